#pragma once
// TDlgRahmenZeichen, "Rahmen-Zeichen festlegen ...": the symbol character of a symbol frame, a
// symbol font with its colour and size and one of its characters from a grid. Made anew for
// every call, working on a copy.

#include "base/colors.h"
#include "controls/form.h"
#include "document/frames/feld_rahmen.h"

#include <QFont>
#include <QList>
#include <QStringList>

#include <functional>

class QTableWidget;
class TDataComboBox;
class TExtDialog;
class TImgButton;
class TIntInput;
class TOskColorBox;
class TOskPanel;

// The program's list of symbol fonts, installed at start; empty without a source.
void SetSymbolFontListSource(std::function<QStringList()> source);
QStringList SymbolFontListOf();

// The text that shows the one-byte code of a symbol frame's character in a font: a symbol face
// through its private-use glyphs, or through its code map when it is not installed; any other
// face as Windows-1252. Empty when the code stands for nothing.
QString FrameSymbolText(const QString& fontName, int code);
// The code 0..255 of a record's character; -1 for a character that is no such code.
int FrameSymbolCode(QChar zeichen);

class TDlgRahmenZeichen : public TForm {
    Q_OBJECT
public:
    explicit TDlgRahmenZeichen(QWidget* parent = nullptr);
    ~TDlgRahmenZeichen() override;

    // Edits the symbol character; on "Übernehmen" font name, size, colour and character go
    // back into it and the answer is true.
    static bool Execute(TRZeichenInfo& zeichen);

    // The steps of Execute around the modal run.
    void Load(const TRZeichenInfo& zeichen);
    void Store(TRZeichenInfo& zeichen) const;

    // The codes in the grid's cells, row by row.
    const QList<int>& GridCodes() const { return m_gridCodes; }
    QChar Character() const { return m_zeichen; }
    const QFont& SymbolFont() const { return m_font; }
    TColor FontColor() const { return m_color; }

    TDataComboBox* CBFontName = nullptr;
    TOskColorBox* CBFontColor = nullptr;
    TIntInput* IIFontSize = nullptr;
    TOskPanel* PnFontPreview = nullptr;
    QTableWidget* SGZeichen = nullptr;
    TImgButton* BtnUebernehmen = nullptr;
    TImgButton* BtnVerwerfen = nullptr;
    TImgButton* BtnHilfe = nullptr;
    TExtDialog* MsgRangeError = nullptr;

    // Handlers, public so that tests act as the user does.
    void CellClicked(int row, int column);
    void CBFontNameChange();
    void IIFontSizeChange();

private:
    void ShowFont();
    void FillGrid();
    void ShowPreviewText();

    QFont m_font;
    TColor m_color = clBlack;
    QChar m_zeichen;
    QList<int> m_gridCodes;
    bool m_loading = false;
};
