#pragma once
// The font frame of the property dialogs: the object's own font ("wie angegeben:") or the
// font it takes over from its area or sheet, with face, style, size, colour, underline and
// strike-out, a one-line preview, a button that copies the parent's font and one that opens
// the font dialog. Every edit goes straight into the own font; the parent font is only shown.

#include "controls/control_events.h"
#include "controls/font_style_lists.h"

#include <QWidget>

#include <memory>

class QLabel;
class TDataComboBox;
class TFloatInput;
class TFontInfo;
class TGPFontInfo;
class TImgButton;
class TImgSpeedBtn;
class TMyCheckBox;
class TMyRadioButton;
class TOskColorBox;
class TOskGroupBox;
class TOskPanel;

// The entry of a style list that shows the style bits: the entry with the bold bit alone, or
// the exact combination of bold and italic when it stands at a position above 0. Without
// either the first entry, and fellBack is set.
int SelectStyleIndex(const TFontStyleList& list, int styleBits, bool* fellBack = nullptr);
// The bold and italic bits of an entry; 0 outside the list and for an entry without number.
int StyleBitsOfEntry(const TFontStyleList& list, int index);

// Fills a drop-down list with a family's styles (each entry carrying its style number).
void FillStyleBox(TDataComboBox* box, const QString& familyName, TFontStyleList& list);

inline constexpr const char* FontPreviewSample = "AaBbCc ÄäÖöÜüß 01234";

class TFraSchrift : public QWidget {
public:
    explicit TFraSchrift(QWidget* parent = nullptr);
    ~TFraSchrift() override;

    // Binds the frame to the two fonts (neither owned) and shows the one in use. An empty
    // caption keeps the font dialog's previous caption.
    void LoadFont(TGPFontInfo& OwnFont, TGPFontInfo& ParentFont, bool UseParent, const QString& PreviewText,
        const QString& Caption);
    // The field moved to another area: shown at once while the parent's font is used.
    void SetParentFont(TGPFontInfo& ParentFont);
    bool UseParentFont() const { return m_useParentFont; }
    const TFontInfo& PreviewFont() const { return *m_previewFont; }

    TNotifyEvent OnChange;
    TNotifyEvent OnSizeTextChange;

    TOskGroupBox* GBSchrift = nullptr;
    TMyRadioButton* RBFontDefined = nullptr;
    TMyRadioButton* RBFontParent = nullptr;
    TImgButton* BtnBereich = nullptr;
    TOskPanel* PnFontInfos = nullptr;
    TDataComboBox* CBFontName = nullptr;
    TDataComboBox* CBFontStyle = nullptr;
    TImgSpeedBtn* BtnSchrift = nullptr;
    TOskColorBox* CBFontColor = nullptr;
    TFloatInput* FIFontSize = nullptr;
    TMyCheckBox* CBUnderline = nullptr;
    TMyCheckBox* CBStrikeOut = nullptr;
    QWidget* PBVorschau = nullptr;

    // Handlers, public so that tests can act as the user does.
    void RBFontParentClick();
    void RBFontDefinedClick();
    void CBFontNameChange();
    void CBFontStyleChange();
    void CBUnderlineClick();
    void CBStrikeOutClick();
    void FIFontSizeCommit();
    void BtnBereichClick();
    void BtnSchriftClick();
    void FontColorChanged(ARGB color);

    void PaintPreview(QPainter& painter);

private:
    void ShowFont(const TGPFontInfo& font);
    void SetPanelEnabled(bool enabled);
    void Changed();

    std::unique_ptr<TFontInfo> m_previewFont;
    TGPFontInfo* m_ownFont = nullptr;
    TGPFontInfo* m_parentFont = nullptr;
    bool m_useParentFont = true;
    bool m_loading = false;
    TFontStyleList m_styles;
    QString m_previewText;
    QString m_caption;
};
