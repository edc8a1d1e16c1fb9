#pragma once
// The rules of the sheet layout dialog without widgets: which bleed page and couplings a card
// kind needs, the bleed sums, the effective paper, the sheet and card format texts and which
// changes of kind must be confirmed. The dialog edits this state and writes it into the sheet
// in one step.

#include "document/font_info.h"

#include <QString>
#include <QStringList>

#include <array>

#include <cstdint>

class TLayoutKarte;

// The four pages of the bleed inputs; each couples the sides it shows no input for.
enum TBleedPage : uint8_t { bpAlle, bpLinksRechts, bpObenUnten, bpGleich };

struct TBleedPageLayout {
    TBleedPage Page = bpAlle;
    // Which of the four inputs the page shows.
    bool Left = true;
    bool Top = true;
    bool Right = true;
    bool Bottom = true;
};

// Kinds 1 to 24; anything else gives the page of all four inputs.
TBleedPageLayout BleedPageOfKind(int kind);
// The bleeds can be switched on for every kind but the flush long cards 13 and 14.
bool BleedsAllowed(int kind);

// Card kind sets.
bool IsA4SheetKind(int kind);
bool IsA5SheetKind(int kind);
enum TCardFormat : uint8_t { cfNone, cfA4, cfDinLang, cfA5, cfA6 };
TCardFormat CardFormatOfKind(int kind);
bool IsLandscapeCardKind(int kind);

// Two kinds of the same card format and orientation: fields keep their places.
bool IsCompatibleKindChange(int from, int to);
// Whether confirming a change from the starting kind must ask first.
bool AsksKindChange(int startKind, int kind, bool hasFields);

// Bleeds in whole millimetres, as the inputs show them.
struct TBleedMM {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TBleedMM&) const = default;
};

inline constexpr int BleedInputMax = 30;

// The papers the print paper list offers after "automatisch" (0).
extern const std::array<uint8_t, 7> ChoosablePaperFormats;

class TSheetCore {
public:
    // Takes the sheet's values; a new layout starts without kind and with "Arial", 10 points,
    // opaque black.
    void Load(const TLayoutKarte& sheet, bool newLayout);
    // Writes everything into the sheet; keepStartKind leaves the card kind as it was.
    void ApplyTo(TLayoutKarte& sheet, bool keepStartKind);

    void SetKind(int kind);
    void SetInputs(const TBleedMM& inputs);
    void SetBleedsTicked(bool on);
    void SetBleedsAdded(bool on);
    void SetChosenPaper(int paper);

    int StartKind() const { return m_startKind; }
    int Kind() const { return m_kind; }
    TBleedPage Page() const { return m_page; }
    const TBleedMM& Inputs() const { return m_inputs; }
    // The inputs with the page's coupling applied.
    TBleedMM Effective() const;
    bool BleedsTicked() const { return m_bleedsTicked; }
    bool BleedsEnabled() const { return BleedsAllowed(m_kind); }
    bool BleedsActive() const { return m_bleedsTicked && BleedsEnabled(); }
    bool BleedsAdded() const { return m_bleedsAdded; }
    // Left + right and top + bottom in 0.1 mm, doubled where two cards lie side by side.
    int SumH() const { return m_sumH; }
    int SumV() const { return m_sumV; }
    int ChosenPaper() const { return m_chosenPaper; }
    int EffectivePaper() const { return m_effectivePaper; }

    // The current paper line: text and whether it is the red "cannot tell" warning.
    const QString& PaperText() const { return m_paperText; }
    bool PaperError() const { return m_paperError; }
    QString BlattFormatText() const;
    QString KartenFormatText() const;
    // The coupled labels in whole millimetres: the left bleed, the top bleed.
    QString CoupledLeftText() const { return QString::number(m_inputs.Left); }
    QString CoupledTopText() const { return QString::number(m_inputs.Top); }

    // The stored printer when it is installed (as the list spells it), else empty.
    static QString InstalledPrinter(const QStringList& printers, const QString& preferred);

    QString PrinterName;
    bool CropMarks = true;
    ARGB CropMarkColor = 0xFFC0C0C0;
    TFontInfo Font;

private:
    void UpdateSums();
    void UpdatePaper();
    bool Plain() const { return !BleedsActive() || m_bleedsAdded; }

    int m_startKind = 0;
    int m_kind = 0;
    TBleedPage m_page = bpAlle;
    TBleedMM m_inputs;
    bool m_bleedsTicked = false;
    bool m_bleedsAdded = true;
    int m_sumH = 0;
    int m_sumV = 0;
    int m_chosenPaper = 0;
    int m_effectivePaper = 0;
    QString m_paperText;
    bool m_paperError = false;
};
