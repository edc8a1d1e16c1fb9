#pragma once
// The font dialog: the installed families filtered by font class, a sample of every style the
// chosen family offers, size, colour and a free preview text. One instance serves the whole
// run, so that the class filter the user left stays for the next call.

#include "base/font_services.h"
#include "controls/form.h"

#include <array>
#include <functional>
#include <memory>

class QGridLayout;
class QLabel;
class QPainter;
class QRect;
class TDataComboBox;
class TFloatInput;
class TGPFontInfo;
class TImgButton;
class TMyCheckBox;
class TMyRadioButton;
class TOskColorBox;
class TOskGroupBox;
class TOskScrollBox;
class TPromptEdit;

// The character sample drawn for every style.
QString FontStyleSample();

// An entry of a font list (items carry their font class): the class icon, the name in its own
// face at 5 points (symbol faces and families without a usable style in "Arial"), and the name
// again in "Arial" at 4 points for script and decorative faces or when the measured top of the
// name lies above plainCaptionTop.
void DrawFontListEntry(TDataComboBox* list, QPainter& painter, int index, const QRect& rect, unsigned state,
    int plainCaptionTop);

// The font-class filter of both font dialogs: the group "Schriftklassen in Aufklappliste
// "Schriftart":" with a box and picture per class in two columns of its grid. clicked runs with
// the class of a box the user clicked.
struct TFontClassGroup {
    TOskGroupBox* Group;
    QGridLayout* Grid;
    std::array<TMyCheckBox*, 7> Boxes;
};
TFontClassGroup MakeFontClassGroup(QWidget* parent, std::function<void(int fontClass)> clicked);
// Checks the boxes of the filter's classes, firing nothing.
void ShowFontClassFilter(const std::array<TMyCheckBox*, 7>& boxes, TFontClasses filter);
// The filter with the class added or taken out.
TFontClasses SwitchFontClass(TFontClasses filter, int fontClass, bool on);
// Lists the faces of the filter's classes in listed and in the name list, with the current face
// shown and listed even when it is not installed.
void FillFontNameList(
    TDataComboBox* names, TFontClassList& listed, TFontClasses filter, const QString& current);

class TDlgSchriften : public TForm {
public:
    explicit TDlgSchriften(QWidget* owner = nullptr);
    ~TDlgSchriften() override;

    // Shows the dialog on the font; on "Übernehmen" face, style, size and colour go back into
    // it (underline and strike-out kept) and the answer is true.
    static bool Execute(
        const QString& Caption, TGPFontInfo& FontInfo, const QString& PreviewText, QWidget* Owner = nullptr);
    // Deletes the instance: tests start each case with a new one (the run frees it at its end).
    static void FreeInstance();

    // The steps of Execute for callers that drive the dialog themselves.
    void LoadFont(const QString& caption, const TGPFontInfo& font, const QString& previewText);
    void StoreFont(TGPFontInfo& font) const;

    TFontClasses ClassFilter() const { return m_classFilter; }
    const QString& FaceName() const { return m_faceName; }
    const std::array<bool, 4>& OfferedStyles() const { return m_offered; }
    bool StyleUnavailable() const { return m_styleUnavailable; }
    const QString& PreviewText() const { return m_previewText; }
    int PreviewStyle() const { return m_previewStyle; }
    // The style bits of the selected radio button (0, 2, 1 or 3).
    int ChosenStyle() const;

    TOskGroupBox* GBFontFamilies = nullptr;
    std::array<TMyCheckBox*, 7> CBClasses {}; // by class: CBDontCare .. CBSymbol
    TMyCheckBox* CBDontCare = nullptr;
    TMyCheckBox* CBRoman = nullptr;
    TMyCheckBox* CBSwiss = nullptr;
    TMyCheckBox* CBModern = nullptr;
    TMyCheckBox* CBScript = nullptr;
    TMyCheckBox* CBDecorative = nullptr;
    TMyCheckBox* CBSymbol = nullptr;
    TDataComboBox* CBFontname = nullptr;
    TImgButton* BtnAllFamilies = nullptr;
    TMyRadioButton* RBNormal = nullptr;
    TMyRadioButton* RBKursiv = nullptr;
    TMyRadioButton* RBFett = nullptr;
    TMyRadioButton* RBFettKursiv = nullptr;
    std::array<TOskScrollBox*, 4> SBStyles {}; // regular, italic, bold, bold italic
    std::array<QWidget*, 4> PBStyles {};
    QWidget* PBNormal = nullptr;
    QWidget* PbKursiv = nullptr;
    QWidget* PBFett = nullptr;
    QWidget* PBFettKursiv = nullptr;
    TFloatInput* FIFontSize = nullptr;
    TOskColorBox* CBFontColor = nullptr;
    TOskScrollBox* SBVorschau = nullptr;
    QWidget* PBVorschau = nullptr;
    TPromptEdit* PEVorschau = nullptr;
    TMyCheckBox* CBUnderline = nullptr;
    TMyCheckBox* CBStrikeOut = nullptr;
    TImgButton* BtnOK = nullptr;
    TImgButton* BtnCancel = nullptr;
    TImgButton* ImgButton1 = nullptr;

    // Handlers, public so that tests can act as the user does.
    void ClassBoxClick(int fontClass);
    void BtnAllFamiliesClick();
    void CBFontnameChange();
    void SelectFamily(const QString& name);
    void StyleCheck();

private:
    void FillFontList();
    void ShowFilter();
    void LayoutPreview();
    void PaintSample(QPainter& painter, int slot);
    void PaintPreview(QPainter& painter);
    void DrawListEntry(QPainter& painter, int index, const QRect& rect, unsigned state);
    TMyRadioButton* StyleRadio(int slot) const;

    QString m_faceName;
    QString m_storedName; // the loaded font's name
    QString m_shownForStored; // the face shown for it
    std::array<bool, 4> m_offered {}; // regular, italic, bold, bold italic
    TFontClasses m_classFilter = 0;
    bool m_filterSet = false;
    bool m_styleUnavailable = false;
    QString m_previewText;
    double m_previewSize = 10;
    int m_previewStyle = 0;
    TFontClassList m_listed;
};
