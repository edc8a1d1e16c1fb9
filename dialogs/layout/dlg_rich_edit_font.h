#pragma once
// TDlgRichEditFont, the character format dialog of the rich text editor: face, style, size and
// the effects underline, dotted underline, strike-out, superscript and subscript of the
// selection, with a live preview. What is not uniform over the selection shows empty or greyed
// and stays as it is in every part unless the user sets it.

#include "controls/form.h"
#include "controls/rich_edit_attributes.h"

#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QListWidget;
class TCustomRichEdit2;
class TExtDialog;
class TImgButton;
class TIntInput;
class TPaintBox;

// A style entry of the style list: 1 italic plus 2 bold (the style bits are 1 bold, 2 italic).
struct TRichFontStyleItem {
    QString Name;
    int Value = 0;
    bool operator==(const TRichFontStyleItem&) const = default;
};
// The styles the family offers, sorted by value (regular, italic, bold, bold italic).
QList<TRichFontStyleItem> RichFontFamilyStyles(const QString& face);
TExtStyles StyleBitsOfItemValue(int value);

// Applies the bits of `mask` from `style` to the edit's selection; the other bits stay as each
// part has them.
void ApplyExtStyle(TCustomRichEdit2& edit, TExtStyles style, TExtStyles mask);

class TDlgRichEditFont : public TForm {
    Q_OBJECT
public:
    // Shows the dialog on the selection's attributes; on true the face and size are set in
    // the attributes already, and the caller applies ResultStyle with ResultMask (ApplyExtStyle).
    static bool Execute(
        TTextAttributes2& attributes, const QString& previewText, const QStringList& faceNames);
    static TDlgRichEditFont& Instance();
    // Deletes the instance: tests start each case with a new one.
    static void FreeInstance();

    // The steps of Execute around the modal run, for tests.
    void Load(TTextAttributes2& attributes, const QString& previewText, const QStringList& faceNames);
    void WriteBack(TTextAttributes2& attributes);

    TExtStyles ResultStyle() const { return m_resultStyle; }
    TExtStyles ResultMask() const { return m_resultMask; }
    // The preview's face, size and style as the choices stand.
    QString PreviewFace() const { return m_previewFace; }
    int PreviewSize() const;
    TExtStyles PreviewStyle() const { return m_previewStyle; }

    QLineEdit* EdtArt = nullptr;
    QListWidget* LBArt = nullptr;
    QLineEdit* EdtSchnitt = nullptr;
    QListWidget* LBSchnitt = nullptr;
    TIntInput* IIGrad = nullptr;
    QListWidget* LBGrad = nullptr;
    QCheckBox* CBUnderline = nullptr;
    QCheckBox* CBDotted = nullptr;
    QCheckBox* CBStrikeOut = nullptr;
    QCheckBox* CBSuperScript = nullptr;
    QCheckBox* CBSubScript = nullptr;
    TPaintBox* PBVorschau = nullptr;
    TImgButton* BtnUebernehmen = nullptr;
    TImgButton* BtnVerwerfen = nullptr;
    TExtDialog* MsgRangeError = nullptr;

    // Handlers, public so that tests act as the user does.
    void LBArtClick();
    void EdtArtChange();
    void LBSchnittClick();
    void LBGradClick();
    void IIGradCommitted();
    void EffectClick(QCheckBox* box);

private:
    TDlgRichEditFont();
    void FillStyles(const QString& face);
    void SelectStyleOfBits(TExtStyles style);
    void UpdateApplyAndFace();
    void PaintPreview();

    QString m_previewText;
    QString m_previewFace;
    TExtStyles m_previewStyle = 0;
    TExtStyles m_resultStyle = 0;
    TExtStyles m_resultMask = 0;
    int m_loading = 0;
};
