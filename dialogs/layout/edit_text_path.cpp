/*
 * Edits the path settings of a curved text in place, in a modeless window. ShowFor binds a layout
 * and preview and takes a copy; from then on the controls write straight into the layout and
 * invalidate the preview. Applying drops the copy and marks the layout changed, discarding assigns
 * the copy back, and hiding unbinds both pointers, so the layout must outlive the time the window
 * is shown. The add and delete buttons change nothing in the layout themselves: they hold a mode,
 * set by click or by Shift and Ctrl, and report changes through OnPointButtons.
 */
#include "dialogs/layout/edit_text_path.h"

#include "base/help_viewer.h"
#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "document/feld_handles.h"
#include "document/text_info.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Enabled and disabled state share one index into the standard images, so the button keeps its
// picture when it is disabled.
TImgSpeedBtn* WindowButton(QWidget* parent, const char* name, const QString& hint, int standardImage)
{
    auto* button = new TImgSpeedBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->SetFlat(false);
    button->SetDefaultImages(true);
    button->SetEnabledIndex(standardImage);
    button->SetDisabledIndex(standardImage);
    button->setFixedSize(30, 26);
    return button;
}

// The point glyphs: a stretch of curve with an anchor point and a plus or a minus.
QImage PointGlyph(bool add)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath curve(QPointF(1, 14));
    curve.cubicTo(QPointF(3, 4), QPointF(8, 4), QPointF(10, 9));
    p.setPen(QPen(QColor(0, 0, 160), 1.2));
    p.drawPath(curve);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 4.5, 3, 3));
    // Without antialiasing the straight two-pixel strokes stay crisp; the curve above needs it.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(add ? QColor(0, 128, 0) : QColor(192, 0, 0), 2));
    p.drawLine(10, 13, 15, 13);
    if (add)
        p.drawLine(12, 10, 12, 15);
    return image;
}

// Built on the first call and then shared by the buttons. The order of the Add calls fixes the
// indices that ToggleButton gets: 0 is the plus, 1 the minus.
TImageList* PointGlyphs()
{
    static TImageList* list = [] {
        auto* images = new TImageList(16, 16);
        images->Add(PointGlyph(true));
        images->Add(PointGlyph(false));
        return images;
    }();
    return list;
}

// AllowAllUp lets a second click release the button. The two buttons get different groups, so the
// groups do not make them exclude each other; the click handlers and SetPointButtons do that.
TImgSpeedBtn* ToggleButton(QWidget* parent, const char* name, int glyph, const QString& hint, int group)
{
    auto* button = new TImgSpeedBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->SetEnabledImages(PointGlyphs());
    button->SetDisabledImages(PointGlyphs());
    button->SetEnabledIndex(glyph);
    button->SetDisabledIndex(glyph);
    button->setToolTip(hint);
    button->SetFlat(false);
    button->SetGroupIndex(group);
    button->SetAllowAllUp(true);
    button->setFixedSize(30, 26);
    return button;
}

} // namespace

TFrmEditTextPath::TFrmEditTextPath(QWidget* parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("FrmEditTextPath"));
    setWindowTitle(QStringLiteral("Verlauf des geschwungenen Textes bearbeiten:"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    SetHelpContext(121);
    auto* rows = new QVBoxLayout(this);
    auto* label1 = new QLabel(
        QStringLiteral("Mit der Maus können die Anker- und Kontrollpunkte verschoben werden."), this);
    label1->setObjectName(QStringLiteral("Label1"));
    rows->addWidget(label1);
    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Der Verlauf des Textes wird bestimmt durch:"), this));
    CBTextPfadTyp = new TDataComboBox(this);
    CBTextPfadTyp->setObjectName(QStringLiteral("CBTextPfadTyp"));
    CBTextPfadTyp->SetStyle(csDropDownList);
    // Only kinds 4 to 8 are offered. The kind is stored as the entry's data, so selection and
    // reading go by kind and not by position in the list.
    for (const auto& [name, kind] : TextPathKindNames())
        if (kind >= 4 && kind <= 8)
            CBTextPfadTyp->Items().AddObject(name, kind);
    left->addWidget(CBTextPfadTyp);
    CBRotateChars
        = new TMyCheckBox(QStringLiteral("Zeichen werden entsprechend dem Pfadverlauf gedreht"), this);
    CBRotateChars->setObjectName(QStringLiteral("CBRotateChars"));
    left->addWidget(CBRotateChars);
    middle->addLayout(left, 1);
    PnAnkerpunkte = new QWidget(this);
    PnAnkerpunkte->setObjectName(QStringLiteral("PnAnkerpunkte"));
    auto* points = new QHBoxLayout(PnAnkerpunkte);
    points->setContentsMargins(0, 0, 0, 0);
    BtnPointAdd = ToggleButton(PnAnkerpunkte, "BtnPointAdd", 0,
        QStringLiteral("Fügt einen neuen Kontrollpunkt ein.\n(<Umschalttaste> + Mausklick)"), 1);
    BtnPointDel = ToggleButton(PnAnkerpunkte, "BtnPointDel", 1,
        QStringLiteral("Löscht den angeklickten Kontrollpunkt\n(<Strg-/Ctrl-Taste> + Mausklick)"), 2);
    points->addWidget(BtnPointAdd);
    points->addWidget(BtnPointDel);
    middle->addWidget(PnAnkerpunkte, 0, Qt::AlignTop);
    auto* buttons = new QVBoxLayout;
    BtnUebernehmen
        = WindowButton(this, "BtnUebernehmen", QStringLiteral("Übernehmen und\nFenster schließen"), 9);
    BtnVerwerfen = WindowButton(this, "BtnVerwerfen", QStringLiteral("Verwerfen und\nFenster schließen"), 4);
    BtnHilfe = WindowButton(this, "BtnHilfe", QStringLiteral("Hilfe"), 2);
    buttons->addWidget(BtnUebernehmen);
    buttons->addWidget(BtnVerwerfen);
    buttons->addWidget(BtnHilfe);
    middle->addLayout(buttons);
    rows->addLayout(middle);

    // While ShowFor fills the controls, m_loading keeps their change events from writing back into
    // the layout. After hiding, the null layout has the same effect. PathKind is written before
    // EnablePoints, which reads it.
    CBTextPfadTyp->OnChange = [this](QObject*) {
        if (m_loading || !m_layout)
            return;
        m_layout->PathKind = uint8_t(CBTextPfadTyp->GetValue());
        EnablePoints();
        Changed();
    };
    CBRotateChars->OnClick = [this](QObject*) {
        if (m_loading || !m_layout)
            return;
        m_layout->RotateChars = CBRotateChars->Checked();
        Changed();
    };
    // The click has already toggled this button; the other one is released before the callback, so
    // a listener never finds both down.
    BtnPointAdd->OnClick = [this](QObject*) {
        BtnPointDel->SetDown(false);
        if (OnPointButtons)
            OnPointButtons();
    };
    BtnPointDel->OnClick = [this](QObject*) {
        BtnPointAdd->SetDown(false);
        if (OnPointButtons)
            OnPointButtons();
    };
    BtnUebernehmen->OnClick = [this](QObject*) { BtnUebernehmenClick(); };
    BtnVerwerfen->OnClick = [this](QObject*) { BtnVerwerfenClick(); };
    BtnHilfe->OnClick = [](QObject*) { ShowHelpContext(121); };
    // Must follow the creation of the controls, because findChildren returns only those that exist
    // by now. A control added later would need the filter installed separately for Shift and Ctrl
    // to work while it has the focus.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

TFrmEditTextPath::~TFrmEditTextPath() = default;

// The copy is taken before the user can edit anything, so discarding returns to the state at this
// call. The binding comes before RefreshPointCount and EnablePoints, which read m_layout. A null
// layout is accepted: no copy is made, the count shows 0 and the point buttons are disabled.
void TFrmEditTextPath::ShowFor(TTextInfo* layout, TPreview* preview)
{
    m_layout = layout;
    m_preview = preview;
    m_saved = layout ? std::make_unique<TTextInfo>(*layout) : nullptr;
    ++m_loading;
    BtnPointAdd->SetDown(false);
    BtnPointDel->SetDown(false);
    if (layout) {
        CBTextPfadTyp->SelectData(layout->PathKind);
        CBRotateChars->SetChecked(layout->RotateChars);
    }
    RefreshPointCount();
    EnablePoints();
    --m_loading;
    show();
    raise();
}

// Starts again from the name in the table each time, since the entry in the list has lost its "%d"
// after the first replacement. With 12 points the placeholder becomes "12"; the table's own text
// is untouched because a copy is edited. Without an entry of kind 4 nothing happens.
void TFrmEditTextPath::RefreshPointCount()
{
    const int index = CBTextPfadTyp->Items().IndexOfObject(4);
    if (index < 0)
        return;
    const int count = m_layout ? int(m_layout->FreeCurvePoints.size()) : 0;
    for (const auto& [name, kind] : TextPathKindNames())
        if (kind == 4)
            CBTextPfadTyp->Items().Put(
                index, QString(name).replace(QStringLiteral("%d"), QString::number(count)));
}

bool TFrmEditTextPath::AddDown() const
{
    return BtnPointAdd->Down();
}

bool TFrmEditTextPath::DeleteDown() const
{
    return BtnPointDel->Down();
}

// Returns early when nothing would change, so a held key that repeats does not fire the callback
// again once its button is down. If both are requested, adding wins; with the panel disabled both
// end up released.
void TFrmEditTextPath::SetPointButtons(bool add, bool remove)
{
    if (BtnPointAdd->Down() == add && BtnPointDel->Down() == remove)
        return;
    BtnPointAdd->SetDown(add && PnAnkerpunkte->isEnabled());
    BtnPointDel->SetDown(remove && !add && PnAnkerpunkte->isEnabled());
    if (OnPointButtons)
        OnPointButtons();
}

// Points can be added or deleted only on the free curve. For other kinds, or with no layout, the
// buttons are also released, as a disabled button left down would still be reported by AddDown or
// DeleteDown.
void TFrmEditTextPath::EnablePoints()
{
    const bool free = m_layout && m_layout->PathKind == kFreeCurvePath;
    PnAnkerpunkte->setEnabled(free);
    if (!free) {
        BtnPointAdd->SetDown(false);
        BtnPointDel->SetDown(false);
    }
}

void TFrmEditTextPath::Changed()
{
    if (m_preview)
        m_preview->InvalidateSheetRect(QRectF());
}

// The edits are already in the layout, so nothing is copied here. The change is marked before
// hide, whose event runs the OnHide handler.
void TFrmEditTextPath::BtnUebernehmenClick()
{
    MarkLayoutChanged();
    m_saved.reset();
    hide();
}

// Restoring must come before hide, because hideEvent clears m_layout. The copy is assigned into
// the same object, so pointers that others hold to the layout stay valid.
void TFrmEditTextPath::BtnVerwerfenClick()
{
    if (m_layout && m_saved)
        m_layout->Assign(*m_saved);
    m_saved.reset();
    hide();
}

// Runs on every showing, so a position the user dragged the window to is not kept. The offset is
// 412 pixels to the right of the parent's top left corner, converted to screen coordinates.
void TFrmEditTextPath::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Beside the main window's tool bars, out of the page's way.
    if (QWidget* owner = parentWidget())
        move(owner->mapToGlobal(QPoint(412, 0)));
}

// Unbinds before calling OnHide, so the handler already finds the window without a layout, and
// later control events cannot write through a pointer the window no longer has a claim to.
void TFrmEditTextPath::hideEvent(QHideEvent* event)
{
    TForm::hideEvent(event);
    m_layout = nullptr;
    m_preview = nullptr;
    if (OnHide)
        OnHide();
}

// Only looks at the keys and passes the event on, so the focused control still gets its input.
bool TFrmEditTextPath::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        KeyDown(*static_cast<QKeyEvent*>(event));
    else if (event->type() == QEvent::KeyRelease)
        KeyUp(*static_cast<QKeyEvent*>(event));
    return TForm::eventFilter(watched, event);
}

// Tests the modifiers and not the key, so any key pressed with Shift held also selects adding.
// Shift is checked first: with Shift and Ctrl together, adding wins.
void TFrmEditTextPath::KeyDown(const QKeyEvent& event)
{
    if (event.modifiers() & Qt::ShiftModifier)
        SetPointButtons(true, false);
    else if (event.modifiers() & Qt::ControlModifier)
        SetPointButtons(false, true);
}

// Auto-repeat releases are skipped, or the button would flicker while a key is held. The released
// key is taken from key(), as its modifier is already gone from the flags. Each key releases only
// its own button: letting go of Ctrl while adding is down leaves adding down.
void TFrmEditTextPath::KeyUp(const QKeyEvent& event)
{
    if (event.isAutoRepeat())
        return;
    if (event.key() == Qt::Key_Shift)
        SetPointButtons(false, DeleteDown());
    else if (event.key() == Qt::Key_Control)
        SetPointButtons(AddDown(), false);
}
