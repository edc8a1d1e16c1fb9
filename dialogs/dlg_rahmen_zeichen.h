#pragma once
// TDlgRahmenZeichen, "Rahmen-Zeichen festlegen ...": the symbol character of a symbol frame, a
// symbol font with its colour and size and one of its characters from a grid. Made anew for
// every call, working on a copy.

#include "controls/form.h"
#include "pictures/frames/feld_rahmen.h"

#include <QFont>

class QLabel;
class QTableWidget;
class TDataComboBox;
class TExtDialog;
class TImgButton;
class TIntInput;
class TOskColorBox;
class TOskPanel;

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

    // The characters of the grid's cells, row by row.
    const QString& GridCharacters() const { return m_gridChars; }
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

    QFont m_font;
    TColor m_color = 0;
    QChar m_zeichen;
    QString m_gridChars;
};
