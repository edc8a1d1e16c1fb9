#pragma once
// The layout dialogs of one area of a side (TDlgBereichLayout: margins, background fill and
// the fields' default font, optionally for all sides) and of one side (TDlgLayoutSeite:
// background fill and font). The fill frame edits a copy of the object's fill that replaces
// it only on "Übernehmen". The font frame edits the object's own font at once, so the font
// and its inherit flag are copied on entry and put back on "Verwerfen".

#include "controls/form.h"

#include <functional>
#include <memory>

class TFloatInput;
class TFontInfo;
class TFraFuellung3;
class TFraSchrift;
class TImgButton;
class TLayoutBereich;
class TLayoutSeite;
class TMyCheckBox;
class TOskGroupBox;
class TExtDialog;

class TDlgBereichLayout : public TForm {
    Q_OBJECT
public:
    // Sets the caption and the font frame's inherit texts for the area (instead of the
    // defaults "Eigenschaften: " + name, "wie Blatt", "Übernehme Blattschrift").
    using TCaptionRoutine = std::function<void(TDlgBereichLayout& Dialog, TLayoutBereich& Area)>;

    // Client heights with and without "Alle Angaben auch auf die anderen Seiten übertragen.".
    static constexpr int HeightWithAllSides = 477;
    static constexpr int HeightWithoutAllSides = 454;

    // Edits the area; true when confirmed. With ShowAllSides the caller reads CBAlleSeiten
    // afterwards and copies the settings to the other sides itself.
    static bool Execute(TLayoutBereich& Area, bool ShowAllSides, const TCaptionRoutine& CaptionRoutine = {});
    // The single instance, made on first use; freed when the program ends.
    static TDlgBereichLayout& Instance();
    // Deletes the instance: tests start each case with a new one.
    static void FreeInstance();

    // The steps of Execute around the modal show, for tests that drive the dialog themselves.
    void Load(TLayoutBereich& area, bool showAllSides, const TCaptionRoutine& captionRoutine);
    bool Finish(int modalResult);
    // Whether "Alle Angaben auch auf die anderen Seiten übertragen." was offered and ticked.
    bool AllSidesChecked() const;
    // The font frame's inherit choice ("wie Blatt") and its take-over button.
    void SetFontParentTexts(const QString& choice, const QString& button);

    TOskGroupBox* GBRaender = nullptr;
    TFloatInput* FILinks = nullptr;
    TFloatInput* FIRechts = nullptr;
    TFloatInput* FIOben = nullptr;
    TFloatInput* FIUnten = nullptr;
    TFraSchrift* FraSchrift = nullptr;
    TFraFuellung3* FraFuellung = nullptr;
    TMyCheckBox* CBAlleSeiten = nullptr;
    TImgButton* BtnUebernehmen = nullptr;
    TImgButton* BtnVerwerfen = nullptr;
    TImgButton* BtnHilfe = nullptr;
    TExtDialog* MsgRangeError = nullptr;

private:
    TDlgBereichLayout();
    ~TDlgBereichLayout() override;

    TLayoutBereich* m_area = nullptr;
    std::unique_ptr<TFontInfo> m_savedFont;
    bool m_savedUseSideFont = true;
};

class TDlgLayoutSeite : public TForm {
    Q_OBJECT
public:
    explicit TDlgLayoutSeite(QWidget* owner = nullptr);
    ~TDlgLayoutSeite() override;

    // The steps of ExecuteLayoutSeiteDlg around the modal show.
    void Load(TLayoutSeite& side);
    bool Finish(int modalResult);

    TFraSchrift* FraSchrift = nullptr;
    TFraFuellung3* FraFuellung = nullptr;
    TImgButton* BtnUebernehmen = nullptr;
    TImgButton* BtnVerwerfen = nullptr;
    TImgButton* BtnHilfe = nullptr;

private:
    TLayoutSeite* m_side = nullptr;
    std::unique_ptr<TFontInfo> m_savedFont;
    bool m_savedUseSheetFont = true;
};

// The side dialog, made for this call and freed afterwards; true when confirmed.
bool ExecuteLayoutSeiteDlg(QWidget* Owner, TLayoutSeite& Side);
