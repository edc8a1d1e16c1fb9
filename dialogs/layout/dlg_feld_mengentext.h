#pragma once
// TDlgFeldMengenText, the property dialog of quantity-text fields: a small word processor (tool
// bar for character and paragraph formats, tab ruler, the rich text editor as wide as the
// field's text column, the character format and special-character dialogs) and the vertical
// alignment, then border and fill, shadow, position and size. The text goes into the field as
// RTF with every change; the page view follows half a second after the last one.

#include "base/colors.h"
#include "dialogs/layout/dlg_feld_text_basis.h"

class QComboBox;
class QMenu;
class QScrollArea;
class QToolButton;
class TFeldMengenText;
class TMyRichEdit;
class TRichParaFormat;

// The background the editor shows a text colour on: white unless the colour's largest channel
// is above 200, then dark grey, so that light text stays readable.
QColor QuantityTextEditorBackground(TColor textColor);

class TDlgFeldMengenText : public TDlgFeldTextBasis {
    Q_OBJECT
public:
    static bool Execute(TFeldMengenText* field, TPreview* preview, int tabIndex);
    static TDlgFeldMengenText& Instance();
    static TDlgFeldClass& Class();

    void LoadControls() override;
    void ButtonAction(QObject* Sender, uint8_t Code) override;

    TFeldMengenText* MengenField() const;

    enum { TabTextInfos = 0, TabRahmenFuellung = 1, TabSchatten = 2, TabLageGroesse = 3 };

    QToolButton* TBFett = nullptr;
    QToolButton* TBKursiv = nullptr;
    QToolButton* TBUnterstr = nullptr;
    QToolButton* TBFarbe = nullptr;
    QToolButton* TBHgFarbe = nullptr;
    QToolButton* TBLinks = nullptr;
    QToolButton* TBZentriert = nullptr;
    QToolButton* TBRechts = nullptr;
    QToolButton* TBBlock = nullptr;
    QToolButton* TBBullet = nullptr;
    QToolButton* TBNummern = nullptr;
    QToolButton* TBSchrift = nullptr;
    QComboBox* CBSize = nullptr;
    QToolButton* TBSonderzeichen = nullptr;
    QToolButton* TBSymbol = nullptr;
    TRichParaFormat* RPFText = nullptr;
    QScrollArea* SBMengenText = nullptr;
    TMyRichEdit* REText = nullptr;
    QComboBox* CBVertAusrichtung = nullptr;

    // Handlers, public so that tests act as the user does.
    void RETextChange();
    void Timer1Timer() override;
    void StyleButtonClick(QToolButton* button);
    void ColorClick(bool highlight);
    void AlignmentClick(int alignment);
    void NumberingClick(QToolButton* button);
    void SchriftClick();
    void SpecialCharClick(bool symbolMode);
    // The size box: an entry chosen, or its text committed by Return or by leaving it.
    void SizeChosen(int index);
    void SizeCommitted();
    void SelectionChanged();
    void UpdateTextWidth();

protected:
    TDlgFeldClass& ClassState() const override { return Class(); }
    void AssignField(TFeldBasis& target, const TFeldBasis& source) override;
    void BindFrames() override;
    void BeforeShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDlgFeldMengenText();
    void StoreText(bool repaint);
    void ApplySize(int points);
    void RefreshCharButtons();
    void RefreshParaButtons();
    void EnsureCaretVisible();

    bool m_sizeTyped = false;
    int m_updating = 0;
};

// The main window's tab submenu for quantity-text fields (see FillTabPagesMenu).
void FillFeldMengenTextTabPagesMenu(QMenu* menu);
