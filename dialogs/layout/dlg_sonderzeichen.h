#pragma once
// The special-character dialog: the characters of one font in a grid, the font optionally
// chosen from a list filtered by font class. In symbol mode it offers the symbol faces only
// and opens on "Wingdings" unless the given font is a symbol face. One instance serves the
// whole run; its class filter is set anew on every showing.

#include "base/font_services.h"
#include "controls/form.h"

#include <array>
#include <cstdint>

class TCharListBox;
class TCustomRichEdit2;
class TDataComboBox;
class TExtDialog;
class TImgButton;
class TMyCheckBox;
class TOskGroupBox;

inline constexpr int SonderzeichenHelpContext = 247;
inline constexpr int SymbolHelpContext = 248;

// The text a chosen code stands for in a face: symbol faces keep the code itself (their
// drawing maps it to the face's symbol), other faces read it as Windows-1252.
QString SpecialCharText(uint8_t code, const QString& faceName);

class TDlgSonderzeichen : public TForm {
    Q_OBJECT
public:
    explicit TDlgSonderzeichen(QWidget* owner = nullptr);
    ~TDlgSonderzeichen() override;

    // Shows the dialog. 2: cancelled; 1: a character chosen in the given font (or the other
    // font was not taken over); 6: a character in another font that the user took over, whose
    // name is then in FontName.
    static int SelectChar(QString& FontName, uint8_t& Char, bool SymbolMode, bool AllowFontChange);
    // On the font of the rich edit's selection, font changes allowed; on 1 the selection takes
    // the dialog's face and the character replaces it. Answers the modal result.
    static int InsertIntoRichEdit(TCustomRichEdit2* RichEdit, bool SymbolMode);

    static TDlgSonderzeichen& GetInstance();
    // Deletes the instance: tests start each case with a new one.
    static void FreeInstance();

    // The steps of a showing before the modal run, and what SelectChar makes of its result.
    void Prepare(const QString& fontName, bool symbolMode, bool allowFontChange);
    int Decide(int modalResult, QString& fontName, uint8_t& ch);

    const QString& FontName() const { return m_fontName; }
    TFontClasses ClassFilter() const { return m_classFilter; }

    TDataComboBox* CBFontname = nullptr;
    TOskGroupBox* GBFontFamilies = nullptr;
    std::array<TMyCheckBox*, 7> CBClasses {};
    TImgButton* BtnAllFamilies = nullptr;
    TCharListBox* CharListBox1 = nullptr;
    TImgButton* BtnInsert = nullptr;
    TImgButton* BtnClose = nullptr;
    TImgButton* BtnHelp = nullptr;
    TExtDialog* DlgFontChanged = nullptr;

    // Handlers, public so that tests act as the user does.
    void ClassBoxClick(int fontClass);
    void BtnAllFamiliesClick();
    void CBFontnameChange();

private:
    void ShowFilter();
    void FillFontList();

    QString m_fontName;
    TFontClasses m_classFilter = 0;
    TFontClassList m_listed;
};
