#pragma once
// TDlgFeldText, the property dialog of text fields: a fixed text or a mail-merge text whose
// placeholders ("»name«", underlined and protected) take the values of the current record,
// with record navigation and the merge preview; the quick font buttons; text layout, font
// effects, font, border and fill, shadow, position and size. The texts go into the field at
// once; the page view follows half a second after the last keystroke.

#include "dialogs/layout/dlg_feld_text_basis.h"
#include "document/font_info.h"

#include <functional>

class QAction;
class QMenu;
class QTabWidget;
class QToolButton;
class TFeldText;
class TFraSchrift;
class TFraSchriftEffekte;
class TFraTextInfos;
class TImgSpeedBtn;
class TMyRichEdit;
class TNumEdit;
class TPromptMemo;
class TSeriendruckInfo;

// The merged texts of every field of the layout are refreshed after the record or the merge
// preview changed; the main window installs the refresher (the dialog reaches only its field).
void SetSerialTextsRefresher(std::function<void()> refresher);

// The characters of a text whose code is above 32, but at least 4: the number of values the
// font effects' count buttons offer.
int TextFieldCharCount(const QString& text);

class TDlgFeldText : public TDlgFeldTextBasis {
    Q_OBJECT
public:
    static bool Execute(TFeldText* field, TPreview* preview, int tabIndex);
    static TDlgFeldText& Instance();
    static TDlgFeldClass& Class();

    void LoadControls() override;

    TFeldText* TextField() const;
    // The merge the dialog shows and navigates: that of the edited field's sheet.
    TSeriendruckInfo* Merge() const;

    // Tabs of PageControl1 and of PCText.
    enum {
        TabTextInfos = 0,
        TabTextFormat = 1,
        TabSchriftEffekte = 2,
        TabSchrift = 3,
        TabRahmenFuellung = 4,
        TabSchatten = 5,
        TabLageGroesse = 6
    };
    enum { TextPageFix = 0, TextPageSerie = 1 };

    QTabWidget* PCText = nullptr;
    QWidget* TSFixText = nullptr;
    QWidget* TSSerDruck = nullptr;
    TPromptMemo* MmFixText = nullptr;
    QWidget* TBSerDruck1 = nullptr;
    QToolButton* TBSerInsert = nullptr;
    QMenu* PMFields = nullptr;
    TMyRichEdit* RESDText = nullptr;
    QWidget* TBSerDruck2 = nullptr;
    QToolButton* TBSDEditMode = nullptr;
    QToolButton* TBSDFirst = nullptr;
    QToolButton* TBSDPrev = nullptr;
    TNumEdit* NESDRecNo = nullptr;
    QToolButton* TBSDNext = nullptr;
    QToolButton* TBSDLast = nullptr;
    QToolButton* TBSDEdit = nullptr;
    QWidget* PnSchrift = nullptr;
    TImgSpeedBtn* BtnFSSchrift = nullptr;
    TImgSpeedBtn* BtnFSNormal = nullptr;
    TImgSpeedBtn* BtnFSFett = nullptr;
    TImgSpeedBtn* BtnFSKursiv = nullptr;
    TImgSpeedBtn* BtnFSUnterstrichen = nullptr;
    TImgSpeedBtn* BtnFSDurchgestrichen = nullptr;
    TImgSpeedBtn* BtnFSSonderzeichen = nullptr;
    TImgSpeedBtn* BtnFSSymbole = nullptr;
    TImgSpeedBtn* BtnFSBereichSchrift = nullptr;
    TImgSpeedBtn* BtnTrennstelle = nullptr;
    TFraTextInfos* FraTextInfos = nullptr;
    TFraSchriftEffekte* FraSchriftEffekte = nullptr;
    TFraSchrift* FraSchrift = nullptr;

    // Handlers, public so that tests act as the user does.
    void PCTextChange();
    void MmFixTextChange();
    void RESDTextChange();
    void Timer1Timer() override;
    void InsertMergeField(int fieldIndex);
    void Navigate(int position);
    void NESDRecNoExit();
    void EditModeClick();
    void EditRecordsClick();
    void BtnFSSchriftClick();
    void BtnFSNormalClick();
    void StyleButtonClick(TImgSpeedBtn* button);
    void BtnFSBereichSchriftClick();
    void InsertSpecialChar(bool symbolMode);
    void InsertHyphen();
    // Whether a timer step is waiting.
    bool StepPending() const;

    // The record editor of the mail merge, given the merge of the edited field's sheet; tests
    // replace it.
    static std::function<bool(TSeriendruckInfo& merge, QWidget* parent)>& RecordEditor();

protected:
    TDlgFeldClass& ClassState() const override { return Class(); }
    void AssignField(TFeldBasis& target, const TFeldBasis& source) override;
    void BindFrames() override;
    void BeforeShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDlgFeldText();
    void LoadMergeText();
    void LoadMergeState();
    void UpdateNavigation();
    void AfterNavigation();
    void ShowTextPage(int page);
    void ReloadFontFrame();
    void UpdateQuickButtons();
    void UpdateMemoFont();
    void InsertIntoEditor(const QString& text);
    void MergeKeyDown(int& key, bool ctrl);
    void MergeKeyPress(QChar& ch);
    void SetPlainInsertion();
    bool MergeProtectAllows(int start, int end);

    TFontInfo m_parentFont;
    QString m_memoFontName = QStringLiteral("Arial");
};

// The main window's tab submenu for text fields (see FillTabPagesMenu).
void FillFeldTextTabPagesMenu(QMenu* menu);
