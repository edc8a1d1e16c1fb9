#pragma once
// TFraText, the text entry of the form and shape field dialogs: a memo for the field's text
// and a row of buttons for a quick font choice (another font, plain, bold, italic, back to the
// area's font), special characters, symbols and the conditional hyphen "¦". The text goes
// into the field at once; the dialog's preview and the text layout frame's single-line
// options follow half a second after the last keystroke. It keeps the dialog's font frame in
// step with the field's font.

#include "controls/control_events.h"
#include "document/font_info.h"

#include <QImage>
#include <QWidget>

#include <array>

class QTimer;
class TFeldTextBasis;
class TFraSchrift;
class TFraTextInfos;
class TImgSpeedBtn;
class TOskGroupBox;
class TPromptMemo;

// The conditional hyphen of field texts.
inline constexpr char16_t ConditionalHyphen = 0x00A6; // "¦"

// Field texts end their lines with "\r\n"; the memo with "\n".
QString MemoTextOfField(const QString& text);
QString FieldTextOfMemo(const QString& text);

// The pictures of the quick-font buttons, 16 by 16, in the order of TFraText::Buttons.
QImage QuickFontGlyph(int index);

class TFraText : public QWidget {
    Q_OBJECT
public:
    explicit TFraText(QWidget* parent = nullptr);
    ~TFraText() override;

    // Binds the frame to the field and the dialog's font and layout frames (none owned).
    void LoadText(TFeldTextBasis* field, TFraSchrift* fraSchrift, TFraTextInfos* fraTextInfos);
    TFeldTextBasis* Field() const { return m_field; }

    // The embedding dialog closes: the half-second step still waiting runs now when the changes
    // are kept, and is dropped otherwise, so that it never reaches a field the caller freed.
    void DialogClosed(bool applied);
    bool StepPending() const;

    // The face the memo shows its text in: the field's symbol face, else "Arial".
    QString MemoFontName() const;

    TNotifyEvent OnChange;

    TOskGroupBox* GBText = nullptr;
    TPromptMemo* MmText = nullptr;
    QTimer* Timer1 = nullptr;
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

    // Handlers, public so that tests act as the user does.
    void MmTextChange();
    void Timer1Timer();
    void BtnFSSchriftClick();
    void BtnFSNormalClick();
    void StyleButtonClick(TImgSpeedBtn* button);
    void BtnFSBereichSchriftClick();
    void InsertSpecialChar(bool symbolMode);
    void InsertHyphen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ReloadFontFrame();
    void AnnounceChange();
    void UpdateButtons();
    void UpdateMemoFont();

    TFeldTextBasis* m_field = nullptr;
    TFraSchrift* m_fraSchrift = nullptr;
    TFraTextInfos* m_fraTextInfos = nullptr;
    // What the font frame shows as the area's font; it keeps a reference, so it lives here.
    TFontInfo m_parentFont;
    QString m_memoFontName = QStringLiteral("Arial");
    int m_loading = 0;
    bool m_pending = false;
};
