/*
 * Runs the font dialog of the rich text editor on one instance that is kept between calls. Load
 * turns the attributes into widget states, where a blank edit or a greyed box stands for a
 * property that varies within the selection; WriteBack skips such properties, so they stay mixed.
 * Face and size go straight into the attributes, while the style goes into a result pair of style
 * and mask, the form that ApplyExtStyle takes. The preview has its own face and style members,
 * which the click handlers update. m_loading is a counter that silences handlers while code
 * changes the widgets.
 */
#include "dialogs/layout/dlg_rich_edit_font.h"

#include "base/font_services.h"
#include "base/gp_font_info.h"
#include "controls/ext_dlg.h"
#include "controls/font_style_lists.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "controls/num_edit.h"
#include "controls/num_input.h"
#include "controls/paint_box.h"
#include "controls/rich_edit.h"
#include "dialogs/layout/dialog_instance.h"
#include "dialogs/layout/dialog_widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The comparison is case-sensitive and covers the whole text. The -1 for no match can go straight
// to setCurrentRow, which then leaves no row current.
int FindExact(const QListWidget* list, const QString& text)
{
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text() == text)
            return row;
    return -1;
}

} // namespace

TExtStyles StyleBitsOfItemValue(int value)
{
    // Value 0 is the regular style, 1 italic, 2 bold and 3 both.
    return TExtStyles(((value & 2) ? esBold : 0) | ((value & 1) ? esItalic : 0));
}

QList<TRichFontStyleItem> RichFontFamilyStyles(const QString& face)
{
    TFontStyleList styles;
    ListFontFamilyStyles(face, styles);
    QList<TRichFontStyleItem> items;
    for (const TFontStyleEntry& entry : styles) {
        // Style numbers count 1 bold, 2 italic; the list's values 1 italic, 2 bold.
        const int number = std::max(entry.Style, 0);
        items.append({ entry.Name, ((number & 1) ? 2 : 0) | ((number & 2) ? 1 : 0) });
    }
    // The order becomes regular, italic, bold, bold italic, and SelectStyleOfBits builds on it.
    // Entries with the same value keep the order in which the family listed them.
    std::stable_sort(items.begin(), items.end(),
        [](const TRichFontStyleItem& a, const TRichFontStyleItem& b) { return a.Value < b.Value; });
    return items;
}

// The mask says which properties are touched, the style says what they become. With esBold in the
// style and esBold | esItalic in the mask, the text turns bold and loses its italics, while
// underline and the rest stay as they are.
void ApplyExtStyle(TCustomRichEdit2& edit, TExtStyles style, TExtStyles mask)
{
    TCharFormat2 r;
    if (mask & esBold) {
        r.Mask |= CFM_BOLD;
        if (style & esBold)
            r.Effects |= CFE_BOLD;
    }
    if (mask & esItalic) {
        r.Mask |= CFM_ITALIC;
        if (style & esItalic)
            r.Effects |= CFE_ITALIC;
    }
    if (mask & esStrikeOut) {
        r.Mask |= CFM_STRIKEOUT;
        if (style & esStrikeOut)
            r.Effects |= CFE_STRIKEOUT;
    }
    // Sub- and superscript exclude each other and share one mask bit here, so either of them in
    // the mask settles both. If the style holds both, subscript wins.
    if (mask & (esSubscript | esSuperscript)) {
        r.Mask |= CFM_SUBSCRIPT;
        if (style & esSubscript)
            r.Effects |= CFE_SUBSCRIPT;
        else if (style & esSuperscript)
            r.Effects |= CFE_SUPERSCRIPT;
    }
    // Both kinds of underline are one property with a type. If the style has neither, the mask
    // without the effect removes the underline; if it has both, the solid line wins.
    if (mask & (esUnderline | esDottedUnderline)) {
        r.Mask |= CFM_UNDERLINE | CFM_UNDERLINETYPE;
        if (style & (esUnderline | esDottedUnderline)) {
            r.Effects |= CFE_UNDERLINE;
            r.UnderlineType = (style & esUnderline) ? CFU_UNDERLINE : CFU_UNDERLINEDOTTED;
        }
    }
    // With an empty mask there is nothing to change, and the edit is not called.
    if (r.Mask)
        edit.SetCharFormat(true, r);
}

TDlgRichEditFont& TDlgRichEditFont::Instance()
{
    if (!InstanceSlot<TDlgRichEditFont>())
        InstanceSlot<TDlgRichEditFont>() = new TDlgRichEditFont;
    return *InstanceSlot<TDlgRichEditFont>();
}

void TDlgRichEditFont::FreeInstance()
{
    // The slot is not reset here, so Instance relies on it reading as null once the dialog is
    // deleted.
    delete InstanceSlot<TDlgRichEditFont>().data();
}

bool TDlgRichEditFont::Execute(
    TTextAttributes2& attributes, const QString& previewText, const QStringList& faceNames)
{
    // The instance still holds the state of the previous run, so Load has to set every input again
    // before the dialog is shown.
    TDlgRichEditFont& dialog = Instance();
    dialog.Load(attributes, previewText, faceNames);
    const bool confirmed = dialog.ShowModal() == mrYes;
    if (confirmed)
        dialog.WriteBack(attributes);
    return confirmed;
}

TDlgRichEditFont::TDlgRichEditFont()
    : TForm(MainForm())
{
    setObjectName(QStringLiteral("DlgRichEditFont"));
    setWindowTitle(QStringLiteral("Schrift / Zeichen"));
    auto* grid = new QGridLayout(this);

    const auto column = [this, grid](int col, const QString& caption, QWidget* edit, QListWidget* list) {
        auto* label = new QLabel(caption, this);
        // The buddy makes the caption's shortcut key lead to the edit and not to the list.
        label->setBuddy(edit);
        // The list below the edit offers the same choice.
        list->setAccessibleName(QString(caption).remove(u'&').remove(u':'));
        grid->addWidget(label, 0, col);
        grid->addWidget(edit, 1, col);
        grid->addWidget(list, 2, col);
    };
    EdtArt = new QLineEdit(this);
    EdtArt->setObjectName(QStringLiteral("EdtArt"));
    LBArt = new QListWidget(this);
    LBArt->setObjectName(QStringLiteral("LBArt"));
    LBArt->setMinimumWidth(190);
    // This is room for seven rows of the 22 pixels that Load gives each face.
    LBArt->setMinimumHeight(22 * 7);
    column(0, QStringLiteral("&Schriftart:"), EdtArt, LBArt);
    EdtSchnitt = new QLineEdit(this);
    EdtSchnitt->setObjectName(QStringLiteral("EdtSchnitt"));
    // The edit only mirrors the list's choice. An empty text means that no style is chosen, and
    // WriteBack tests for it.
    EdtSchnitt->setReadOnly(true);
    LBSchnitt = new QListWidget(this);
    LBSchnitt->setObjectName(QStringLiteral("LBSchnitt"));
    LBSchnitt->setFixedWidth(120);
    EdtSchnitt->setFixedWidth(120);
    column(1, QStringLiteral("Schrift&schnitt:"), EdtSchnitt, LBSchnitt);
    IIGrad = new TIntInput(this);
    IIGrad->setObjectName(QStringLiteral("IIGrad"));
    IIGrad->SetMin(4);
    IIGrad->SetMax(72);
    // A blank size is a valid state: it stands for mixed sizes and leaves them alone.
    IIGrad->SetBlankAllowed(true);
    IIGrad->SetValue(6);
    LBGrad = new QListWidget(this);
    LBGrad->setObjectName(QStringLiteral("LBGrad"));
    LBGrad->addItems(FontSizeItems());
    LBGrad->setFixedWidth(70);
    IIGrad->setFixedWidth(70);
    column(2, QStringLiteral("Schrift&grad:"), IIGrad, LBGrad);

    auto* effects = new QGroupBox(QStringLiteral(" Effekte: "), this);
    auto* effectColumn = new QVBoxLayout(effects);
    const auto box = [effects, effectColumn](const char* name, const QString& caption) {
        auto* check = new QCheckBox(caption, effects);
        check->setObjectName(QLatin1String(name));
        effectColumn->addWidget(check);
        return check;
    };
    CBUnderline = box("CBUnderline", QStringLiteral("Normal Unterstrichen"));
    CBDotted = box("CBDotted", QStringLiteral("Punktiert unterstrichen"));
    CBStrikeOut = box("CBStrikeOut", QStringLiteral("Durchgestrichen"));
    CBSuperScript = box("CBSuperScript", QStringLiteral("Hochgestellt"));
    CBSubScript = box("CBSubScript", QStringLiteral("Tiefgestellt"));
    grid->addWidget(effects, 3, 0);

    auto* preview = new QGroupBox(QStringLiteral(" Vorschau: "), this);
    auto* previewColumn = new QVBoxLayout(preview);
    PBVorschau = new TPaintBox(preview, [this](QPainter&) { PaintPreview(); });
    PBVorschau->setObjectName(QStringLiteral("PBVorschau"));
    PBVorschau->setMinimumSize(260, 110);
    previewColumn->addWidget(PBVorschau);
    grid->addWidget(preview, 3, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnUebernehmen = new TImgButton(bkYes, QStringLiteral("Übernehmen"), this);
    BtnUebernehmen->setObjectName(QStringLiteral("BtnUebernehmen"));
    BtnUebernehmen->SetModalResult(mrYes);
    BtnVerwerfen = new TImgButton(bkNo, QStringLiteral("Verwerfen"), this);
    BtnVerwerfen->setObjectName(QStringLiteral("BtnVerwerfen"));
    BtnVerwerfen->SetModalResult(mrNo);
    buttons->addWidget(BtnUebernehmen);
    buttons->addWidget(BtnVerwerfen);
    grid->addLayout(buttons, 4, 0, 1, 3);

    connect(LBArt, &QListWidget::itemClicked, this, [this] { LBArtClick(); });
    // Keyboard moves arrive here. The test for a selected item keeps out a row that is current
    // without being selected.
    connect(LBArt, &QListWidget::currentRowChanged, this, [this] {
        if (!m_loading && LBArt->currentItem() && LBArt->currentItem()->isSelected())
            LBArtClick();
    });
    // textEdited reports typing only, so the setText calls in Load and LBArtClick do not come back
    // here.
    connect(EdtArt, &QLineEdit::textEdited, this, [this] { EdtArtChange(); });
    connect(LBSchnitt, &QListWidget::itemClicked, this, [this] { LBSchnittClick(); });
    connect(LBGrad, &QListWidget::itemClicked, this, [this] { LBGradClick(); });
    IIGrad->OnChangeValue = [this](QObject*) { IIGradCommitted(); };
    // A size outside 4..72 is said, and "Verwerfen" never stops at it.
    IIGrad->SetCancelButton(BtnVerwerfen);
    MsgRangeError = MakeRangeErrorDialog(this);
    IIGrad->OnRangeError = [this](QObject*, const QString& min, const QString& max, const QString&) {
        MsgRangeError->RunFmt(min, max);
    };
    // clicked is sent for user actions, not for setCheckState, so the boxes can be set by code
    // without running EffectClick.
    for (QCheckBox* check : { CBUnderline, CBDotted, CBStrikeOut, CBSuperScript, CBSubScript })
        connect(check, &QCheckBox::clicked, this, [this, check] { EffectClick(check); });
}

int TDlgRichEditFont::PreviewSize() const
{
    // A blank size has no value to draw with, so the preview uses 10 points.
    return IIGrad->Edit()->text().trimmed().isEmpty() ? 10 : IIGrad->Value();
}

void TDlgRichEditFont::Load(
    TTextAttributes2& attributes, const QString& previewText, const QStringList& faceNames)
{
    ++m_loading;
    m_previewText = previewText;
    LBArt->clear();
    QStringList faces = faceNames;
    faces.sort(Qt::CaseInsensitive);
    for (const QString& face : faces) {
        auto* item = new QListWidgetItem(face, LBArt);
        // Symbol faces are listed in the default font, because their own glyphs would make the
        // name unreadable.
        QFont font(GetFontClass(face) == fcSymbol ? DefaultFontName() : face);
        font.setPointSize(10);
        item->setFont(font);
        item->setSizeHint(QSize(0, 22));
    }
    const uint16_t consistent = attributes.ConsistentAttributes();
    const TExtStyles style = attributes.Style();
    m_previewStyle = style;

    if (consistent & caFace) {
        EdtArt->setText(attributes.Name());
        const int row = FindExact(LBArt, attributes.Name());
        LBArt->setCurrentRow(row);
    } else {
        EdtArt->clear();
        LBArt->setCurrentRow(-1);
        LBArt->clearSelection();
    }
    // The counter is lowered for this call, since LBArtClick returns at once while it is raised.
    // The call fills the style list for the face; without a current face it only updates the
    // button and the preview.
    --m_loading;
    LBArtClick();
    ++m_loading;
    if ((consistent & caBold) && (consistent & caItalic)) {
        // The local style is used because LBArtClick has just rewritten the bold and italic bits
        // of m_previewStyle, perhaps from the style item left by the previous run.
        SelectStyleOfBits(style);
    } else {
        // With mixed bold or italic the list offers the styles of Arial and selects none. The
        // empty edit then keeps WriteBack from touching these two bits.
        FillStyles(QStringLiteral("Arial"));
        LBSchnitt->setCurrentRow(-1);
        LBSchnitt->clearSelection();
        EdtSchnitt->clear();
    }
    --m_loading;
    LBSchnittClick();
    ++m_loading;
    if (consistent & caSize) {
        IIGrad->SetValue(attributes.Size());
        // A size that is not in the list leaves the list without a current row; the input still
        // shows it.
        LBGrad->setCurrentRow(FindExact(LBGrad, QString::number(attributes.Size())));
    } else {
        IIGrad->Edit()->clear();
        LBGrad->setCurrentRow(-1);
        LBGrad->clearSelection();
    }
    // A property that varies gets a third, greyed state, which WriteBack reads as "leave
    // unchanged". A uniform one gets a plain two-state box.
    const auto tri = [](QCheckBox* box, bool uniform, bool on) {
        box->setTristate(!uniform);
        box->setCheckState(!uniform ? Qt::PartiallyChecked : on ? Qt::Checked : Qt::Unchecked);
    };
    // One consistency bit covers both kinds of underline, so these two boxes are greyed together.
    const bool underline = consistent & caUnderline;
    tri(CBUnderline, underline, style & esUnderline);
    tri(CBDotted, underline, style & esDottedUnderline);
    tri(CBSubScript, consistent & caSubscript, style & esSubscript);
    tri(CBSuperScript, consistent & caSuperscript, style & esSuperscript);
    tri(CBStrikeOut, consistent & caStrikeOut, style & esStrikeOut);
    --m_loading;
    UpdateApplyAndFace();
    PBVorschau->update();
}

void TDlgRichEditFont::WriteBack(TTextAttributes2& attributes)
{
    TExtStyles style = attributes.Style();
    TExtStyles mask = 0;
    const QString face = EdtArt->text().trimmed();
    if (!face.isEmpty())
        attributes.SetName(face);
    if (!EdtSchnitt->text().isEmpty() && LBSchnitt->currentItem()) {
        const TExtStyles bits = StyleBitsOfItemValue(LBSchnitt->currentItem()->data(Qt::UserRole).toInt());
        // Bold and italic are replaced as a pair. An underlined italic style with item value 2
        // becomes underlined bold, and both bits enter the mask so that the italics are really
        // removed.
        style = TExtStyles((style & ~(esBold | esItalic)) | bits);
        mask |= esBold | esItalic;
    }
    if (!IIGrad->Edit()->text().trimmed().isEmpty())
        attributes.SetSize(IIGrad->Value());
    // An unticked box still enters the mask, which is how an effect gets switched off; only a
    // greyed box stays out.
    const auto effect = [&style, &mask](QCheckBox* box, TExtStyles bit) {
        if (box->checkState() == Qt::PartiallyChecked)
            return;
        mask |= bit;
        style = box->checkState() == Qt::Checked ? TExtStyles(style | bit) : TExtStyles(style & ~bit);
    };
    effect(CBUnderline, esUnderline);
    effect(CBDotted, esDottedUnderline);
    effect(CBSuperScript, esSuperscript);
    effect(CBSubScript, esSubscript);
    effect(CBStrikeOut, esStrikeOut);
    // The style is not written to the attributes here; it is kept with its mask, so the properties
    // that were left mixed remain known.
    m_resultStyle = style;
    m_resultMask = mask;
}

void TDlgRichEditFont::FillStyles(const QString& face)
{
    LBSchnitt->clear();
    for (const TRichFontStyleItem& entry : RichFontFamilyStyles(face)) {
        auto* item = new QListWidgetItem(entry.Name, LBSchnitt);
        // The value travels with the entry, since names differ between families and cannot tell
        // bold from italic.
        item->setData(Qt::UserRole, entry.Value);
    }
}

void TDlgRichEditFont::SelectStyleOfBits(TExtStyles style)
{
    // By value, not by position: a family without some styles has fewer entries.
    const auto rowOf = [this](int value) {
        for (int row = 0; row < LBSchnitt->count(); ++row)
            if (LBSchnitt->item(row)->data(Qt::UserRole).toInt() == value)
                return row;
        return -1;
    };
    // The row without italics is the fallback for an italic style. For bold italic, value 3 is
    // wanted; a family with only 0 and 2 ends on the bold row. There is no fallback from bold to
    // regular: without a bold entry nothing is selected.
    const int base = (style & esBold) ? 2 : 0;
    int row = rowOf(base);
    if (style & esItalic) {
        const int italic = rowOf(base + 1);
        // The list is sorted by value, so an italic entry can be in row 0 only if its upright
        // partner is missing, as in a family with nothing but italics.
        if (italic > 0 || (italic == 0 && row < 0))
            row = italic;
    }
    LBSchnitt->setCurrentRow(row);
    if (row < 0)
        LBSchnitt->clearSelection();
}

void TDlgRichEditFont::LBArtClick()
{
    if (m_loading)
        return;
    QListWidgetItem* item = LBArt->currentItem();
    if (item && LBArt->currentRow() >= 0) {
        // The current style has to be read before FillStyles clears the list. It carries over to
        // the new face; without a chosen style the bits of the preview decide.
        const TExtStyles bits = LBSchnitt->currentItem()
            ? StyleBitsOfItemValue(LBSchnitt->currentItem()->data(Qt::UserRole).toInt())
            : TExtStyles(m_previewStyle & (esBold | esItalic));
        ++m_loading;
        EdtArt->setText(item->text());
        FillStyles(item->text());
        SelectStyleOfBits(bits);
        --m_loading;
        // This has to wait until the counter is lowered, or it would return without updating the
        // style edit and the preview.
        LBSchnittClick();
    }
    UpdateApplyAndFace();
    PBVorschau->update();
}

void TDlgRichEditFont::EdtArtChange()
{
    const QString text = EdtArt->text();
    const int exact = FindExact(LBArt, text);
    if (exact >= 0) {
        // The raised counter keeps the row change from running LBArtClick, which would write into
        // the edit while the user is typing.
        ++m_loading;
        LBArt->setCurrentRow(exact);
        --m_loading;
    } else if (!text.isEmpty()) {
        for (int row = 0; row < LBArt->count(); ++row) {
            // The prefix test ignores case, unlike the exact one: "arial" only scrolls to "Arial",
            // and "Arial" selects it.
            if (LBArt->item(row)->text().startsWith(text, Qt::CaseInsensitive)) {
                // Only scrolled there: the selection, the apply button and the preview stay.
                LBArt->scrollToItem(LBArt->item(row), QAbstractItemView::PositionAtTop);
                return;
            }
        }
        ++m_loading;
        LBArt->setCurrentRow(-1);
        LBArt->clearSelection();
        --m_loading;
    } else {
        ++m_loading;
        LBArt->setCurrentRow(-1);
        LBArt->clearSelection();
        --m_loading;
    }
    UpdateApplyAndFace();
    PBVorschau->update();
}

void TDlgRichEditFont::UpdateApplyAndFace()
{
    const QString typed = EdtArt->text().trimmed();
    // Qt keeps the current row and the selection apart, so both are tested.
    const bool selected
        = LBArt->currentRow() >= 0 && LBArt->currentItem() && LBArt->currentItem()->isSelected();
    // An empty name is allowed because it leaves the faces unchanged; any other text needs a
    // selected list entry. A face from Load that is not in the list therefore disables the button
    // until one is picked or the edit is cleared.
    const bool enabled = typed.isEmpty() || selected;
    BtnUebernehmen->setEnabled(enabled);
    if (enabled)
        m_previewFace = selected ? LBArt->currentItem()->text() : typed;
    else
        m_previewFace = typed;
    if (m_previewFace.isEmpty())
        m_previewFace = QStringLiteral("Times New Roman");
}

void TDlgRichEditFont::LBSchnittClick()
{
    if (m_loading)
        return;
    QListWidgetItem* item = LBSchnitt->currentItem();
    // Only bold and italic are replaced, so underline and the other effects stay in the preview.
    // Without a chosen style both bits remain off.
    m_previewStyle = TExtStyles(m_previewStyle & ~(esBold | esItalic));
    if (!item || LBSchnitt->currentRow() < 0) {
        EdtSchnitt->clear();
    } else {
        EdtSchnitt->setText(item->text());
        m_previewStyle |= StyleBitsOfItemValue(item->data(Qt::UserRole).toInt());
    }
    PBVorschau->update();
}

void TDlgRichEditFont::LBGradClick()
{
    if (QListWidgetItem* item = LBGrad->currentItem())
        IIGrad->SetText(item->text());
    PBVorschau->update();
}

void TDlgRichEditFont::IIGradCommitted()
{
    if (m_loading)
        return;
    // The list follows the typed size, and a size it does not contain clears its current row.
    LBGrad->setCurrentRow(FindExact(LBGrad, IIGrad->Edit()->text().trimmed()));
    PBVorschau->update();
}

void TDlgRichEditFont::EffectClick(QCheckBox* box)
{
    // A click moves a greyed box on to ticked; the boxes are two-state from then on.
    box->setTristate(false);
    const bool on = box->checkState() == Qt::Checked;
    // The partner box becomes two-state as well, so it no longer counts as mixed: WriteBack puts
    // it into the mask as switched off.
    const auto untick = [](QCheckBox* other) {
        other->setTristate(false);
        other->setCheckState(Qt::Unchecked);
    };
    TExtStyles bit = 0;
    if (box == CBUnderline) {
        bit = esUnderline;
        if (on) {
            untick(CBDotted);
            m_previewStyle &= TExtStyles(~esDottedUnderline);
        }
    } else if (box == CBDotted) {
        bit = esDottedUnderline;
        if (on) {
            untick(CBUnderline);
            m_previewStyle &= TExtStyles(~esUnderline);
        }
    } else if (box == CBSuperScript) {
        bit = esSuperscript;
        if (on) {
            untick(CBSubScript);
            m_previewStyle &= TExtStyles(~esSubscript);
        }
    } else if (box == CBSubScript) {
        bit = esSubscript;
        if (on) {
            untick(CBSuperScript);
            m_previewStyle &= TExtStyles(~esSuperscript);
        }
    } else {
        // Only the strike-out box is left here. It has no partner, so nothing else is unticked.
        bit = esStrikeOut;
    }
    m_previewStyle = on ? TExtStyles(m_previewStyle | bit) : TExtStyles(m_previewStyle & ~bit);
    PBVorschau->update();
}

void TDlgRichEditFont::PaintPreview()
{
    QPainter painter(PBVorschau);
    const QRect all = PBVorschau->rect();
    painter.fillRect(all, Qt::white);
    painter.setPen(Qt::black);
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's size, so it is
    // made smaller to keep the right and bottom edges visible.
    painter.drawRect(all.adjusted(0, 0, -1, -1));
    TMyRichEdit* hidden = GetHiddenRichEdit();
    // The text goes through a hidden rich edit, which is refilled on every paint: set the text,
    // format it, then draw its RTF. An empty preview text is replaced by the face name and a
    // sample line.
    hidden->SetText(m_previewText.isEmpty()
            ? m_previewFace + QStringLiteral("\r\nABCD abcd ÄÖÜ äöüß 01234567890")
            : m_previewText);
    // The selection has to follow SetText and precede the formatting, because SelAttributes works
    // on the selected text. The whole preview thus gets one format, even if the edited text is
    // mixed.
    hidden->SelectAllText();
    TParaAttributes2& paragraph = hidden->Paragraph();
    paragraph.SetAlignment(2);
    TTextAttributes2& attributes = hidden->SelAttributes();
    attributes.SetName(m_previewFace);
    attributes.SetSize(PreviewSize());
    attributes.SetStyle(m_previewStyle);
    // The inset of 3 pixels keeps the text off the frame drawn above.
    DrawRichText(painter, hidden->GetRTF(), all.adjusted(3, 3, -3, -3), 1, 0);
}
