#pragma once
// The main window's mail-merge commands: choosing, making and editing the data source, the
// query options, envelopes, the merge preview, record navigation and detaching the source,
// with the rules that enable them.

#include "app/main_window_core.h"

#include <functional>

class QWidget;
class TFelder;
class TLayoutKarte;
class TSeriendruckInfo;
class TUndoList;

struct TMergeActionState {
    int FieldCount = 0;
    int RecordCount = 0; // after filtering
    int SourceKind = 0;
    bool Preview = false; // merge preview on (placeholders off)
    bool FirstRecord = true;
    bool LastRecord = true;
    bool PrinterPresent = true;
};
TMergeActionState MergeActionStateOf(const TSeriendruckInfo& info, bool printerPresent);

// Enabled and checked states of the mail-merge actions, navigation included.
void MailMergeRules(const TMergeActionState& state, TActionRules& rules);
// The navigation actions alone.
void RecordNavRules(const TMergeActionState& state, TActionRules& rules);
// The record box of the tool bar: usable while there is a record to print or to go to.
bool RecordBoxEnabled(const TMergeActionState& state);

// Before merged records are printed or shown: reads the source again when another program
// changed its file since it was read here, so they are the file as it is now. Tells when the file
// cannot be read now (the records read before stay) and what reading noted. True when the
// records were read again.
bool RereadChangedMergeSource(TSeriendruckInfo& info);

class TMergeCommands {
public:
    TMergeCommands(TLayoutKarte& sheet, TFelder& fields, TUndoList& undo);

    QWidget* Owner = nullptr;
    bool PrinterPresent = true;
    std::function<void()> Repaint;
    // Applies enabled and checked states to the actions.
    std::function<void(const TActionRules& rules)> ApplyRules;
    // Shows a record number (position + 1) in the record box.
    std::function<void(int number)> ShowRecordNumber;
    // Enables or greys the record box.
    std::function<void(bool enabled)> EnableRecordBox;

    // Seams, set to the program's dialogs; tests replace them.
    std::function<bool(bool newSource)> StructureDialog;
    std::function<bool()> RecordEditor;
    std::function<bool()> QueryOptions;
    std::function<bool()> Envelopes;
    std::function<bool(const QString& file)> TextImport;

    void UpdateMailMergeActions();
    void UpdateRecordNavActions();

    void AcSDQuelleNeu();
    void AcSDQuelleVorhanden();
    void AcSDBearbeiten();
    void AcSDOptionen();
    void AcSDUmschlaege();
    void AcSDEditModus(bool previewChecked);
    void AcSDFirst();
    void AcSDPrev();
    void AcSDNext();
    void AcSDLast();
    // The record box left or Enter pressed.
    void RecordNumberEntered(int number);
    void ACSDTrennen();

    // An undo has put the sheet and its merge back: the menus and texts follow.
    void Restored();

private:
    // Every command that may change what the layout stores is one undo step; one that changed
    // nothing leaves neither a step nor the changed mark.
    bool RunAsStep(const QString& caption, const std::function<bool()>& command);
    void GoTo(int position);
    void Finish();
    void TellDroppedConditions();

    TLayoutKarte& m_sheet;
    TFelder& m_fields;
    TUndoList& m_undo;
};
