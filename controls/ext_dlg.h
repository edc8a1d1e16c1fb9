#pragma once
// The program's message dialog TExtDialog: configured on its owning form (title, text lines,
// type, standard and own glyph buttons, default button, optional check box) and shown
// modally by Run or RunFmt, which answer the modal result of the button that closed it.
// The window is built anew for every run and freed before the run returns.
//
// ExtInputQuery asks for one line of text.

#include "base/formatting.h"
#include "controls/bevel.h"
#include "controls/control_types.h"
#include "controls/form.h"
#include "controls/image_buttons.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <initializer_list>
#include <span>

class QCheckBox;
class QLabel;
class QLineEdit;

enum TBevelSize { bsNone, bsTextOnly, bsAll };
enum TBtnSize { bsNeededSize, bsDefaultSize, bsSameSize };
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TBtnSystem { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll };
enum TDlgPos { poDefault, poScreenCenter, poAppCenter, poParentCenter, poActiveCenter };

class TBtnSystemSet {
public:
    TBtnSystemSet() = default;
    TBtnSystemSet(std::initializer_list<TBtnSystem> members)
    {
        for (TBtnSystem member : members)
            Include(member);
    }
    bool Contains(TBtnSystem member) const { return m_bits & (1u << member); }
    void Include(TBtnSystem member) { m_bits |= 1u << member; }
    void Exclude(TBtnSystem member) { m_bits &= ~(1u << member); }
    bool IsEmpty() const { return m_bits == 0; }
    int Count() const;
    bool operator==(const TBtnSystemSet&) const = default;

private:
    unsigned m_bits = 0;
};

// One of the dialog's own buttons.
class TExtDlgButton {
public:
    QString Caption;
    bool DefaultImages = true;
    int DisabledIndex = -1;
    int EnabledIndex = -1;
    TImgButtonKind Kind = bkCustom;
    // Escape presses it (an own "Abbrechen").
    bool Cancel = false;

    // The caption, or the default item name when it is empty.
    QString DisplayName() const;
};

class TExtDlgButtons {
public:
    TExtDlgButton& Add();
    TExtDlgButton& Add(const QString& caption, TImgButtonKind kind = bkCustom);
    void Clear() { m_items.clear(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    TExtDlgButton& operator[](int index) { return m_items[index]; }
    const TExtDlgButton& operator[](int index) const { return m_items[index]; }

private:
    QList<TExtDlgButton> m_items;
};

class TExtDialog : public QObject {
public:
    // The owner's font becomes the dialog's font and button font.
    explicit TExtDialog(QWidget* owner = nullptr);
    ~TExtDialog() override;

    TAlignment Alignment = taLeftJustify;
    QStringList BtnCaptions; // kept; not used to build the dialog
    TBevelSize Bevel = bsNone;
    TBevelShape BevelShape = bsBox;
    TBevelStyle BevelStyle = bsLowered;
    TExtDlgButtons DlgButtons;
    QStringList BtnGlyphs; // kept; not used to build the dialog
    TBtnSize BtnSize = bsSameSize;
    bool CheckBoxChecked = false;
    QString CheckBoxCaption; // empty: no check box
    TMsgDlgType DialogType = mtCustom;
    QPointer<TImageList> DisabledImages;
    QPointer<TImageList> EnabledImages;
    QImage Icon; // shown for mtCustom when it holds a picture
    QPointer<TImageList> Images; // kept; not used to build the dialog
    QStringList Info;
    bool ModulSound = true;
    TDlgPos Position = poScreenCenter;
    bool ShowAccelChar = true;
    bool Sound = true;
    QString Title;
    int HelpContext = 0;
    // A message of one button, which only acknowledges it, closes on Escape through that button.
    bool EscapeAcknowledges = false;

    // 1-based position of the default button in the row; at least 1, at most the button count.
    int BtnDefault() const { return m_btnDefault; }
    void SetBtnDefault(int value);
    TBtnSystemSet BtnSystem() const { return m_btnSystem; }
    // The empty set without own buttons stores OK alone.
    void SetBtnSystem(TBtnSystemSet buttons);
    // Standard buttons and own buttons.
    int ButtonCount() const { return m_btnSystem.Count() + DlgButtons.Count(); }

    QFont Font() const { return m_font; }
    void SetFont(const QFont& font);
    bool ParentFont() const { return m_parentFont; }
    void SetParentFont(bool on);
    QFont BtnFont() const { return m_btnFont; }
    void SetBtnFont(const QFont& font);
    bool BtnParentFont() const { return m_btnParentFont; }
    void SetBtnParentFont(bool on);

    // Shows the dialog with the Info lines as text; answers the modal result.
    int Run();
    // The Info text used as a format with the arguments; a mismatch raises EFormatError
    // before any window is built.
    template <typename... Args> int RunFmt(const Args&... args)
    {
        const std::array<TFormatArg, sizeof...(Args)> list { TFormatArg(args)... };
        return RunFmtArgs(list);
    }
    int RunFmtArgs(std::span<const TFormatArg> args);

    // The window while a run shows it (nullptr otherwise), with its parts, for callers and
    // tests that look at the dialog.
    TForm* Form() const { return m_form; }
    QRect TextRect() const { return m_textRect; }
    QRect IconRect() const { return m_iconRect; }
    QCheckBox* CheckBox() const { return m_checkBox; }
    QList<TImgButton*> Buttons() const { return m_buttons; }

private:
    QWidget* OwnerWidget() const;
    int RunText(const QString& text);
    void BuildForm();
    void Paint(QPainter& painter);

    int m_btnDefault = 1;
    TBtnSystemSet m_btnSystem { mbOK };
    QFont m_font;
    bool m_parentFont = true;
    QFont m_btnFont;
    bool m_btnParentFont = true;

    // While shown.
    TForm* m_form = nullptr;
    QString m_text;
    QRect m_textRect;
    int m_textFlags = 0;
    QRect m_iconRect;
    QImage m_shownIcon;
    QRect m_bevelRect;
    QCheckBox* m_checkBox = nullptr;
    QList<TImgButton*> m_buttons;
};

// The picture of a dialog type (warning, error, information, confirmation); null for mtCustom.
QImage MessageIcon(TMsgDlgType type);

// The form of ExtInputQuery.
class TDlgForm : public TForm {
    Q_OBJECT

public:
    using TForm::TForm;
    QLabel* Label = nullptr;
    QLineEdit* Edit = nullptr;
    TImgButton* BtnOK = nullptr;
};

// Asks for one line of text: caption, prompt above the edit (may hold line breaks), the
// value (replaced by the entered text on OK, as typed), the least client width and the most
// characters. OK is possible only while the text holds more than blanks. True on OK.
bool ExtInputQuery(
    const QString& caption, const QString& prompt, QString& value, int minWidth, int maxLength);

// The range message of the dialogs and frames: title "Fehlerhafter Wert!", information look,
// filled by RunFmt with the minimum and the maximum; `firstLine` differs between the dialogs
// ("Der eingegebene Wert muss" / "Der eingegeben Wert muss").
TExtDialog* MakeRangeErrorDialog(
    QWidget* owner, const QString& firstLine = QStringLiteral("Der eingegebene Wert muss"));
