#pragma once
// Fields on the system clipboard: the copy block is, for each field, Boolean true, the type
// code and the field record, closed by Boolean false.

#include <QString>

class TFelder;
class TLayoutBereich;
class TSelection;

inline const QString GdwFieldFormat = QStringLiteral("TSW: GDW-Field");
inline const QString GatFieldFormat = QStringLiteral("TSW: GAT-Field");

// The status window as the clipboard copy shows it; its steps advance through the progress
// reporter as each field record is written. The main window installs the real one.
class TCopyStatus {
public:
    virtual ~TCopyStatus() = default;
    virtual void ShowProgress(const QString& message, int steps) = 0;
    virtual void HideStatus() = 0;
};

// Installs a status window (not owned); nullptr reinstates one that shows nothing.
void SetCopyStatus(TCopyStatus* status);

// Writes the selection (object fields left out) under "TSW: GDW-Field", or under `altFormat`
// when a selected field needs it. The status window shows "Kopieren in Zwischenablage ..."
// with the selection's object count as steps, and pictures write their full data; both end
// with the copy, also when writing fails (the failure then reaches the caller and the
// clipboard keeps what it held).
void CopyToClipboard(const TSelection& selection, const QString& altFormat = GatFieldFormat);

// Reads every field of the clipboard block first: only a complete block pushes the undo step
// and adds the fields (selected, in `area`). False, with nothing changed, when no field format
// is there or the block is damaged.
bool PasteFromClipboard(TFelder& fields, TSelection& selection, TLayoutBereich* area);
