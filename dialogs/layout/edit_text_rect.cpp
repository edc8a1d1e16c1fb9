/*
 * Builds a small tool window that edits a shape's text rectangle in place. The shape is bound when
 * the window is shown, and its rectangle and standard flag are copied as the state to go back to.
 * The edge, centring and reset buttons pass a shape method to one shared function, which runs it
 * on the bound shape and then has the preview repaint. Apply therefore has nothing left to write,
 * while discard copies the saved state back. Hiding ends the binding, so anything that needs the
 * shape must happen before the window is hidden.
 */
#include "dialogs/layout/edit_text_rect.h"

#include "base/help_viewer.h"
#include "base/program_state.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "document/feld_handles.h"
#include "shapes/ext_polygons.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Shared by the form's own help context and the help button, so both lead to the same topic.
constexpr int RectHelpContext = 116;

// The glyphs of the positioning buttons: the standard rectangle grey and dashed, the text
// rectangle or the edge being moved red.
enum TGlyph { gLeft, gUp, gRight, gDown, gCentre, gHCentre, gVCentre, gCopy, gCount };

QImage DrawGlyph(int glyph)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QPen grey(QColor(96, 96, 96), 1, Qt::DotLine);
    const QColor red(208, 0, 0);
    const QRect standard(1, 1, 13, 13);
    // The copy glyph shows two sheets of paper and has no standard rectangle behind it.
    if (glyph != gCopy) {
        p.setPen(grey);
        p.drawRect(standard);
    }
    p.setPen(QPen(red, 2));
    // Draws an arrow ending at tip and pointing along the unit vector dir. The head is three cross
    // lines that widen going back from the tip, the first being a single point. For gLeft, tip
    // (4,8) and dir (-1,0) give side (0,1), so the lines are (4,8), then (5,9) to (5,7), then
    // (6,10) to (6,6), and the shaft runs from (4,8) to (10,8).
    const auto arrow = [&p, &red](QPoint tip, QPoint dir) {
        p.setPen(QPen(red, 1));
        const QPoint side(dir.y(), -dir.x());
        for (int i = 0; i < 3; ++i)
            p.drawLine(tip - dir * i + side * i, tip - dir * i - side * i);
        p.drawLine(tip, tip - dir * 6);
    };
    switch (glyph) {
    case gLeft:
        p.drawLine(2, 2, 2, 13);
        arrow(QPoint(4, 8), QPoint(-1, 0));
        break;
    case gUp:
        p.drawLine(2, 2, 13, 2);
        arrow(QPoint(8, 4), QPoint(0, -1));
        break;
    case gRight:
        p.drawLine(13, 2, 13, 13);
        arrow(QPoint(11, 8), QPoint(1, 0));
        break;
    case gDown:
        p.drawLine(2, 13, 13, 13);
        arrow(QPoint(8, 11), QPoint(0, 1));
        break;
    case gCentre:
        // Back to a one pixel pen, because the two pixel pen set above is meant for the edge
        // lines.
        p.setPen(QPen(red, 1));
        p.drawRect(5, 5, 5, 5);
        p.drawLine(7, 3, 7, 12);
        p.drawLine(3, 7, 12, 7);
        break;
    case gHCentre:
        p.setPen(QPen(red, 1));
        p.drawRect(5, 4, 5, 7);
        p.drawLine(7, 2, 7, 13);
        break;
    case gVCentre:
        p.setPen(QPen(red, 1));
        p.drawRect(4, 5, 7, 5);
        p.drawLine(2, 7, 13, 7);
        break;
    case gCopy:
        p.setPen(QPen(Qt::black, 1));
        // The white brush makes the second sheet cover the corner of the first where they overlap.
        p.setBrush(Qt::white);
        p.drawRect(1, 1, 8, 10);
        p.drawRect(6, 4, 8, 10);
        break;
    default:
        break;
    }
    return image;
}

TImgSpeedBtn* MakeButton(QWidget* parent, const char* name, const QString& hint)
{
    auto* button = new TImgSpeedBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->SetFlat(false);
    button->setFixedSize(30, 26);
    return button;
}

// The glyph number is used directly as the index into the list, for the enabled and the disabled
// state alike.
TImgSpeedBtn* GlyphButton(QWidget* parent, const char* name, const QString& hint, TImageList* list, int glyph)
{
    TImgSpeedBtn* button = MakeButton(parent, name, hint);
    button->SetEnabledImages(list);
    button->SetDisabledImages(list);
    button->SetEnabledIndex(glyph);
    button->SetDisabledIndex(glyph);
    return button;
}

// Takes its picture from the control's default images instead of m_glyphs, so standardImage is not
// a TGlyph value.
TImgSpeedBtn* StandardButton(QWidget* parent, const char* name, const QString& hint, int standardImage)
{
    TImgSpeedBtn* button = MakeButton(parent, name, hint);
    button->SetDefaultImages(true);
    button->SetEnabledIndex(standardImage);
    button->SetDisabledIndex(standardImage);
    return button;
}

} // namespace

TFrmEditTextRect::TFrmEditTextRect(QWidget* parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("FrmEditTextRect"));
    setWindowTitle(QStringLiteral("Ausgaberechteck für die Textausgabe bearbeiten:"));
    // The customised title bar has a caption but no close button, which leaves apply and discard
    // as the regular ways out. Not being modal is essential too, since the edges are dragged in
    // the page view while this window is open.
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    SetHelpContext(RectHelpContext);
    m_glyphs = new TImageList(16, 16, this);
    // Filled in enum order before the first button is made, so that a TGlyph value is also its
    // list index. A new glyph belongs before gCount, with its own case in DrawGlyph.
    for (int glyph = 0; glyph < gCount; ++glyph)
        m_glyphs->Add(DrawGlyph(glyph));

    auto* rows = new QVBoxLayout(this);
    Label1 = new QLabel(
        QStringLiteral("Die (roten) Ränder des Ausgaberechtecks können mit der Maus verschoben werden."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    rows->addWidget(Label1);
    auto* middle = new QHBoxLayout;
    auto* edges = new QGridLayout;
    edges->setSpacing(2);
    BtnMoveLeft = GlyphButton(this, "BtnMoveLeft",
        QStringLiteral("Verschiebt den linken Rand\nauf den Rand des Standard-Rechtecks."), m_glyphs, gLeft);
    BtnMoveUp = GlyphButton(this, "BtnMoveUp",
        QStringLiteral("Verschiebt den oberen Rand\nauf den Rand des Standard-Rechtecks."), m_glyphs, gUp);
    BtnMoveRight = GlyphButton(this, "BtnMoveRight",
        QStringLiteral("Verschiebt den rechten Rand\nauf den Rand des Standard-Rechtecks."), m_glyphs,
        gRight);
    BtnMoveDown = GlyphButton(this, "BtnMoveDown",
        QStringLiteral("Verschiebt den unteren Rand\nauf den Rand des Standard-Rechtecks."), m_glyphs, gDown);
    BtnCenter = GlyphButton(this, "BtnCenter",
        QStringLiteral("Zentriert das Ausgaberechteck\ninnerhalb des Standard-Rechtecks."), m_glyphs,
        gCentre);
    BtnHCenter = GlyphButton(this, "BtnHCenter",
        QStringLiteral("Zentriert das Ausgaberechteck horizontal\ninnerhalb des Standard-Rechtecks."),
        m_glyphs, gHCentre);
    BtnVCenter = GlyphButton(this, "BtnVCenter",
        QStringLiteral("Zentriert das Ausgaberechteck vertikal\ninnerhalb des Standard-Rechtecks."), m_glyphs,
        gVCentre);
    // A cross of edge buttons around the centring one, the two one-way centrings beside it.
    edges->addWidget(BtnMoveUp, 0, 1);
    edges->addWidget(BtnMoveLeft, 1, 0);
    edges->addWidget(BtnCenter, 1, 1);
    edges->addWidget(BtnMoveRight, 1, 2);
    edges->addWidget(BtnMoveDown, 2, 1);
    edges->addWidget(BtnHCenter, 0, 3);
    edges->addWidget(BtnVCenter, 2, 3);
    middle->addLayout(edges);
    auto* whole = new QVBoxLayout;
    BtnStandard = MakeButton(
        this, "BtnStandard", QStringLiteral("Setzt das Ausgaberechteck\nauf das Standard-Rechteck"));
    BtnStandard->SetCaption(QStringLiteral("Standard-Rechteck"));
    BtnStandard->setFixedSize(140, 26);
    BtnFeldRand
        = MakeButton(this, "BtnFeldRand", QStringLiteral("Setzt das Ausgaberechteck\nauf die Feldränder."));
    BtnFeldRand->SetCaption(QStringLiteral("Äußerer Feldrand"));
    BtnFeldRand->setFixedSize(140, 26);
    BtnCopy = GlyphButton(this, "BtnCopy", QString(), m_glyphs, gCopy);
    whole->addWidget(BtnStandard);
    whole->addWidget(BtnFeldRand);
    whole->addWidget(BtnCopy);
    whole->addStretch();
    middle->addSpacing(12);
    middle->addLayout(whole);
    middle->addStretch();
    auto* buttons = new QVBoxLayout;
    BtnUebernehmen
        = StandardButton(this, "BtnUebernehmen", QStringLiteral("Übernehmen und\nFenster schließen"), 9);
    BtnVerwerfen
        = StandardButton(this, "BtnVerwerfen", QStringLiteral("Verwerfen und\nFenster schließen"), 4);
    BtnHilfe = StandardButton(this, "BtnHilfe", QStringLiteral("Hilfe"), 2);
    buttons->addWidget(BtnUebernehmen);
    buttons->addWidget(BtnVerwerfen);
    buttons->addWidget(BtnHilfe);
    middle->addLayout(buttons);
    rows->addLayout(middle);

    // The handlers only choose the shape method; Apply looks up the bound shape at the time of the
    // click, so they need no reconnecting when ShowFor binds another shape.
    BtnMoveLeft->OnClick = [this](QObject*) { Apply(&TGPExtPolygons::TextRectLeftToStandard); };
    BtnMoveUp->OnClick = [this](QObject*) { Apply(&TGPExtPolygons::TextRectTopToStandard); };
    BtnMoveRight->OnClick = [this](QObject*) { Apply(&TGPExtPolygons::TextRectRightToStandard); };
    BtnMoveDown->OnClick = [this](QObject*) { Apply(&TGPExtPolygons::TextRectBottomToStandard); };
    BtnCenter->OnClick = [this](QObject*) { Apply(&TGPExtPolygons::CentreTextRect); };
    BtnHCenter->OnClick = [this](QObject*) { Apply(&TGPExtPolygons::CentreTextRectH); };
    BtnVCenter->OnClick = [this](QObject*) { Apply(&TGPExtPolygons::CentreTextRectV); };
    BtnStandard->OnClick = [this](QObject*) { Apply(&TGPExtPolygons::ResetTextRect); };
    BtnFeldRand->OnClick = [this](QObject*) { Apply(&TGPExtPolygons::SetTextRectFull); };
    BtnUebernehmen->OnClick = [this](QObject*) { BtnUebernehmenClick(); };
    BtnVerwerfen->OnClick = [this](QObject*) { BtnVerwerfenClick(); };
    BtnHilfe->OnClick = [](QObject*) { ShowHelpContext(RectHelpContext); };
    BtnCopy->OnClick = [this](QObject*) { BtnCopyClick(); };
    BtnCopy->setVisible(false);
}

// Binds first and shows last. Called while the window is already visible, it replaces the binding
// and the saved state without a hide event, so OnHide does not run in between. With a null shape
// the window still opens, but its editing buttons do nothing.
void TFrmEditTextRect::ShowFor(TGPExtPolygons* shape, TPreview* preview)
{
    m_shape = shape;
    m_preview = preview;
    if (shape) {
        // Copied by value, because the buttons change the shape itself and discard needs the state
        // from before.
        m_savedRect = shape->TextRect;
        m_savedStandard = shape->StandardTextRect;
    }
    // The catalogue's shapes carry no names, so only the copy aid of the design mode is shown.
    BtnCopy->setVisible(ShapeDesignMode);
    show();
    raise();
}

// Runs one editing step directly on the live shape and informs the preview afterwards, so that it
// repaints with the new rectangle. After a hide m_shape is null and the call does nothing; a
// missing preview only skips the repaint.
void TFrmEditTextRect::Apply(void (TGPExtPolygons::*operation)())
{
    if (!m_shape)
        return;
    (m_shape->*operation)();
    if (m_preview)
        m_preview->InvalidateSheetRect(QRectF());
}

QString TFrmEditTextRect::TextRectLine(const TGPRectF& rect)
{
    // Formatted without the locale, so the separator is a point everywhere.
    const auto number = [](float value) { return QString::number(double(value), 'f', 3); };
    // All four numbers go into a single arg call, which fills the places in one pass. A rectangle
    // at 1.5, 2 with the size 30 by 12.25 gives "FInnerRect :=
    // MakeRectF(1.500,2.000,30.000,12.250);".
    return QStringLiteral("FInnerRect := MakeRectF(%1,%2,%3,%4);")
        .arg(number(rect.X), number(rect.Y), number(rect.Width), number(rect.Height));
}

void TFrmEditTextRect::BtnCopyClick()
{
    // The line break is added here so that lines pasted one after another stay separate.
    if (m_shape)
        QApplication::clipboard()->setText(TextRectLine(m_shape->TextRect) + u'\n');
}

// The edits are already in the shape, so only the layout has to be marked as changed. That comes
// before hide(), which runs OnHide before it returns.
void TFrmEditTextRect::BtnUebernehmenClick()
{
    MarkLayoutChanged();
    hide();
}

void TFrmEditTextRect::BtnVerwerfenClick()
{
    // Restoring has to come before hide(), because the hide event sets m_shape to null and the
    // saved values would then have no target.
    if (m_shape) {
        m_shape->TextRect = m_savedRect;
        m_shape->StandardTextRect = m_savedStandard;
    }
    hide();
}

void TFrmEditTextRect::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Beside the main window's tool bars, out of the page's way.
    if (QWidget* owner = parentWidget())
        move(owner->mapToGlobal(QPoint(412, 0)));
}

void TFrmEditTextRect::hideEvent(QHideEvent* event)
{
    TForm::hideEvent(event);
    // The binding is dropped before OnHide runs, so the handler finds Shape() already null, and no
    // pointer to an object the window does not own is kept while it is hidden.
    m_shape = nullptr;
    m_preview = nullptr;
    if (OnHide)
        OnHide();
}
