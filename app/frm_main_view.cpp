// The main window's layout view: page tabs, painting on screen, display toggles, zoom,
// scrolling, the card-kind picture and the field panel.
#include "app/frm_main.h"

#include "app/field_ui.h"
#include "app/main_window_dialogs.h"
#include "app/main_window_glyphs.h"
#include "base/my_graphics.h"
#include "base/program_state.h"
#include "controls/scroll_bar95.h"
#include "controls/tab_control.h"
#include "controls/zoom_track_bar.h"
#include "document/card_kinds.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/page_canvas.h"
#include "document/selection.h"
#include "platform/gdiplus/gp_pen.h"
#include "views/layout_window.h"

#include <QAction>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStackedWidget>

#include <cmath>
#include <utility>

namespace {

// The fold lines of the whole-side views, drawn one screen pixel wide on the view's graphics.
class TGraphicsPageCanvas : public TPageCanvas {
public:
    // The canvas keeps a reference to the graphics, so it must not outlive the paint call that
    // made it. `pixel` is the length of one screen pixel in the units the graphics draws in.
    TGraphicsPageCanvas(TGPGraphics& graphics, REAL pixel)
        : m_graphics(graphics)
        , m_pixel(pixel)
    {
    }
    void SetPen(TColor color, TCanvasPenStyle style, int width) override
    {
        // A width of 0 or 1 gives a line one screen pixel wide, a width of 3 one of three pixels,
        // whatever the zoom, because the pen is measured in `pixel` and not in sheet units.
        m_pen = std::make_unique<TGPPen>(ColorToArgb(color), REAL(std::max(width, 1)) * m_pixel);
        switch (style) {
        case TCanvasPenStyle::Dash:
            m_pen->SetDashStyle(DashStyleDash);
            break;
        case TCanvasPenStyle::Dot:
            m_pen->SetDashStyle(DashStyleDot);
            break;
        case TCanvasPenStyle::DashDot:
            m_pen->SetDashStyle(DashStyleDashDot);
            break;
        case TCanvasPenStyle::DashDotDot:
            m_pen->SetDashStyle(DashStyleDashDotDot);
            break;
        default:
            break;
        }
        // A clear pen is still built, but Line then draws nothing until another style is set.
        m_clear = style == TCanvasPenStyle::Clear;
    }
    // Lines need no brush, so the call is accepted and has no effect.
    void SetSolidBrush(TColor) override { }
    void Line(int x1, int y1, int x2, int y2) override
    {
        // Before the first SetPen there is no pen, and the line is left out.
        if (m_pen && !m_clear)
            m_graphics.DrawLine(m_pen.get(), REAL(x1), REAL(y1), REAL(x2), REAL(y2));
    }

private:
    static ARGB ColorToArgb(TColor color)
    {
        // TColor carries red in its lowest byte and ARGB carries blue there, so the two swap
        // places and full opacity is added: 0x112233 becomes 0xFF332211.
        return 0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
    }
    TGPGraphics& m_graphics;
    REAL m_pixel;
    std::unique_ptr<TGPPen> m_pen;
    bool m_clear = false;
};

// Paints an area turned by 180 degrees about its own middle, as it lies above page 1.
void TurnAboutArea(TGPGraphics& graphics, const TLayoutBereich& area)
{
    // Together the two steps map x to 2 * PosX + Width - x, and y likewise. With PosX 100 and
    // Width 50 the left edge 100 lands on 150 and 150 on 100, so the area keeps its place. The
    // order matters, and the caller has to save and restore the graphics state around it.
    graphics.TranslateTransform(2 * area.PosX + area.Width, 2 * area.PosY + area.Height);
    graphics.ScaleTransform(-1, -1);
}

} // namespace

// ---- tabs ---------------------------------------------------------------------------------

void TFrmMain::FillPageTabs()
{
    // Read before the tabs are cleared, so that the choice can be put back afterwards.
    const int index = TCPreview->TabIndex();
    QList<std::pair<QString, int>> tabs;
    m_karte->GetBereichList(tabs);
    TCPreview->Tabs().Clear();
    // m_tabCodes runs parallel to the tabs: the code at an index belongs to the tab at that index.
    // Both lists must be filled in the same order.
    m_tabCodes.clear();
    for (const auto& [name, code] : tabs) {
        TCPreview->Tabs().Add(name);
        m_tabCodes.append(code);
    }
    // The old choice is fitted to the new count: index 5 with three tabs becomes 2, and -1 becomes
    // 0. With no tabs nothing is selected.
    if (!m_tabCodes.isEmpty())
        TCPreview->SetTabIndex(std::clamp(index, 0, int(m_tabCodes.size()) - 1));
}

// Derives the current view from the chosen tab and passes it to the preview, the layout actions,
// the scroll ranges and the card picture. m_view is set first, since the painting and scrolling
// code reads it.
void TFrmMain::TCPreviewChange()
{
    const int index = TCPreview->TabIndex();
    TPreview* preview = LWPreview->Preview();
    QAction* bereich = Action(QStringLiteral("AcLayoutBereich"));
    // An index without a code gives an empty view, so that neither m_view nor the preview keeps a
    // pointer to an area of the earlier tab.
    if (index < 0 || index >= m_tabCodes.size()) {
        m_view = TViewInfo();
        preview->CurrentBereich = nullptr;
        preview->ShownPositions = 0;
        bereich->setEnabled(false);
    } else {
        m_view = ViewInfoFor(*m_karte, m_tabCodes[index]);
        preview->CurrentBereich = m_view.Area;
        preview->ShownPositions = m_view.ShownPositions;
        if (const TKartenSeite* page = m_karte->GetSeite(m_view.Page)) {
            QAction* seite = Action(QStringLiteral("AcLayoutSeite"));
            seite->setText(page->Name);
            seite->setToolTip(QStringLiteral("Layout: ") + page->Name);
            seite->setStatusTip(seite->toolTip());
        }
        // Codes 0 to 3 are the views of a single area; 4 and 5 show a whole side and have no one
        // area to set up. A card kind must be chosen and the dialog must exist.
        bereich->setEnabled(m_view.Code >= 0 && m_view.Code <= 3 && m_karte->CardKind != 0
            && MainDialogs().LayoutBereich != nullptr);
    }
    // The ranges are taken from the new m_view, so this has to follow the assignment above.
    RefreshScrollRanges();
    RepaintLayout();
    ShowCardKindPicture();
}

void TFrmMain::ShowPageTab(int position)
{
    // The top bit of the position is masked off before the search: 0x82 looks for code 2. A
    // position without a tab leaves the view as it is.
    const int index = m_tabCodes.indexOf(position & 0x7F);
    if (index < 0)
        return;
    // Selecting another tab reports the change itself.
    if (TCPreview->TabIndex() == index)
        TCPreviewChange();
    else
        TCPreview->SetTabIndex(index);
}

// ---- painting -----------------------------------------------------------------------------

void TFrmMain::RepaintLayout()
{
    LWPreview->InvalidatePreview();
}

// Paints one of three views: code 4 the outer side, code 5 the inner side, otherwise the single
// area of m_view. The order is the stacking order: backgrounds first, then fields, then guides and
// printing aids on top.
void TFrmMain::PaintLayoutView(TGPGraphics& graphics)
{
    TLayoutKarte& karte = *m_karte;
    // Draft leaves out the backgrounds of the areas. In the whole-side views the side's own
    // background is still painted.
    const bool draft = DraftViewActive();
    const bool marks = DisplayOptions.InnereMarkierungen;
    const TPaintContext shown; // the page view shows the document's own record
    // Paints one area at its place on the whole side. `turned` goes to the fields and guides as
    // well, so they know that the graphics is upside down.
    const auto paintShifted = [&](TLayoutBereich* area, bool turned) {
        area->ResetWorkRectShifted();
        if (!draft)
            area->PaintBackground(graphics);
        m_felder->PaintFieldsOfBereich(graphics, shown, area, turned);
        if (marks)
            area->PaintMarginGuides(graphics, false, turned);
    };
    // Drawn after the areas, so that their backgrounds do not cover the lines.
    const auto sideAids = [&](TKartenSeite* side) {
        if (DisplayOptions.Blattanschnitte)
            side->PaintBleedLines(graphics);
        // The option may stay switched on while no printer is present; the margin is then not
        // drawn.
        if (DisplayOptions.UnbedruckbarerBereich && PrinterPresent)
            side->PaintNonPrintable(graphics);
    };

    if (m_view.Code == 4) {
        TKartenSeite* side = karte.GetOutside();
        side->PaintBackground(graphics);
        if (IsTwoPageKind(karte.CardKind)) {
            // Position 3 is painted before position 0, so where the two overlap, position 0 lies
            // on top.
            TLayoutBereich* back = karte.GetBereichByPosition(3);
            if (back && back->HeadOverOnSide) {
                // The turn must end with this area; without the restore, position 0 and the side's
                // aids would be painted upside down too.
                const GraphicsState state = graphics.Save();
                TurnAboutArea(graphics, *back);
                paintShifted(back, true);
                graphics.Restore(state);
            } else if (back) {
                paintShifted(back, false);
            }
            if (TLayoutBereich* front = karte.GetBereichByPosition(0))
                paintShifted(front, false);
        } else {
            // LastArea is the last index itself, not a count, hence the `<=`. Empty places and
            // areas of the inner side are skipped.
            for (int i = 0; i <= side->LastArea; ++i)
                if (TLayoutBereich* area = side->GetBereich(i); area && area->OnOutside)
                    paintShifted(area, false);
        }
        sideAids(side);
        return;
    }
    if (m_view.Code == 5) {
        TKartenSeite* side = karte.GetInside();
        side->PaintBackground(graphics);
        for (int i = 0; i <= side->LastArea; ++i)
            if (TLayoutBereich* area = side->GetBereich(i); area && !area->OnOutside)
                paintShifted(area, false);
        sideAids(side);
        return;
    }
    // The single view has no area when the tab had no code, and then nothing is painted.
    TLayoutBereich* area = m_view.Area;
    if (!area)
        return;
    area->ResetWorkRect();
    const bool turnedOutside = area->HeadOverOnSide && area->OnOutside;
    if (!draft) {
        // What lies behind the area depends on its direction. An area that is not turned on the
        // outer side gets the side behind it; a turned one gets the turned page, and that only if
        // the card turns its inner page. The area's own background follows on top in each case.
        if (!turnedOutside)
            karte.PaintSideBehindBereich(graphics, *area, area->OnOutside);
        else if (karte.TurnsInnerPage())
            karte.PaintTurnedPage(graphics, *area);
        area->PaintBackground(graphics);
    }
    m_felder->PaintFieldsOfBereich(graphics, shown, area);
    if (DisplayOptions.Blattanschnitte)
        area->PaintBleedLines(graphics);
    if (marks)
        area->PaintMarginGuides(graphics, false, false);
    if (DisplayOptions.UnbedruckbarerBereich && PrinterPresent)
        area->PaintNonPrintable(graphics);
}

void TFrmMain::PaintNoCardHint(TMyGraphics& graphics)
{
    QPainter* painter = graphics.Painter();
    if (!painter)
        return;
    painter->save();
    // PageRect is in pixels of the view, so the sheet's mapping and clipping have to go before the
    // text is placed. The save and restore pair gives the painter back unchanged.
    painter->resetTransform();
    painter->setClipping(false);
    const QString hint = QStringLiteral("Klicken Sie auf diese Fläche, um eine Kartenart auszuwählen.");
    const QRect page = LWPreview->Preview()->Geometry().PageRect;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setItalic(true);
    // 24 points, smaller only where the sheet is too narrow for the line.
    double points = 24;
    font.setPointSizeF(points);
    const int width = QFontMetrics(font).horizontalAdvance(hint);
    if (width > page.width() - 8 && width > 0)
        font.setPointSizeF(std::max(6.0, points * (page.width() - 8) / width));
    painter->setFont(font);
    painter->setPen(QColor(128, 128, 128));
    painter->drawText(page, Qt::AlignCenter | Qt::TextSingleLine, hint);
    painter->restore();
}

// Chooses what the view shows, in order of precedence: the hint without a card, nothing while
// printing, the edit mode's own picture, and otherwise the layout with fold lines and selection
// handles on top.
void TFrmMain::LWPreviewPaint(TMyGraphics& graphics)
{
    if (m_karte->CardKind == 0) {
        PaintNoCardHint(graphics);
        return;
    }
    if (PrintingActive)
        return;
    // When the edit mode has painted, the normal layout, fold lines and handles are left out.
    if (FieldUi && FieldUi->PaintEditMode(graphics))
        return;
    PaintLayoutView(graphics);
    const bool sideView = m_view.Code == 4 || m_view.Code == 5;
    if (sideView && DisplayOptions.Falzlinien) {
        // The pen width is worked out from the mapping in force now, which keeps the fold lines
        // equally thin at each zoom.
        TGraphicsPageCanvas canvas(graphics, REAL(SheetUnitsPerPixel(LWPreview->Preview()->SheetMapping())));
        m_karte->DrawFoldLines(canvas, m_view.Code);
    }
    // Handles go by exclusive-or into the screen image (collected while painting); the marks
    // image costs a full-size picture, so it is asked for only when something is selected.
    if (m_selection->Selection.empty())
        return;
    TPagePreview* preview = LWPreview->Preview();
    QImage& screen = preview->ScreenImage();
    const QTransform mapping = preview->SheetMapping();
    const int kind = m_karte->CardKind;
    // For these kinds the outer view draws the handles of position 3 and then of position 0, as
    // the masks 8 and 1, without asking whether the inner marks are shown.
    if (m_view.Code == 4 && (kind == 5 || kind == 7 || kind == 9 || kind == 10)) {
        m_felder->DrawHandlesForPositions(screen, mapping, 1u << 3);
        m_felder->DrawHandlesForPositions(screen, mapping, 1u << 0);
    } else if (m_view.Code == 4 || m_view.Code == 5) {
        // In the other side views the handles appear together with the inner marks and are hidden
        // with them.
        if (DisplayOptions.InnereMarkierungen)
            m_felder->DrawHandlesForPositions(screen, mapping, m_view.ShownPositions);
    } else if (m_view.Area) {
        m_felder->DrawHandlesOfBereich(screen, mapping, m_view.Area);
    }
}

void TFrmMain::ShowCardKindPicture()
{
    const int kind = m_karte ? m_karte->CardKind : 0;
    // The kind is checked against the name table before it is used as an index; 0 and kinds beyond
    // the table are announced as none.
    PBLayout->setAccessibleName(kind > 0 && kind < int(CardKindNames().size())
            ? QStringLiteral("Kartenart: ") + CardKindNames()[size_t(kind)]
            : QStringLiteral("Kartenart: keine"));
    PBLayout->update();
}

void TFrmMain::PBLayoutPaint(QPainter& painter)
{
    // The whole picture is cleared first, so that without a card no earlier picture stays behind.
    painter.fillRect(QRect(0, 0, CardKindPictureWidth, CardKindPictureHeight), palette().window());
    if (!m_karte || m_karte->CardKind == 0)
        return;
    DrawCardTypeBitmap(painter, m_karte->CardKind);
    // A MarkerX of 0 or less means no check mark. The mark's corner lies left of and above the
    // marker: a marker at (20, 30) draws at (17, 26).
    if (m_view.Area && m_view.Area->MarkerX > 0)
        DrawPageCheckMark(painter, QPoint(m_view.Area->MarkerX - 3, m_view.Area->MarkerY - 4));
}

// ---- display ------------------------------------------------------------------------------

void TFrmMain::ApplyDisplayActions()
{
    // Brings the actions into line with the options. Preview and draft are two faces of one flag,
    // so exactly one of them is checked.
    Action(QStringLiteral("AcAnzeigeVorschau"))->setChecked(!DisplayOptions.Entwurf);
    Action(QStringLiteral("AcAnzeigeEntwurf"))->setChecked(DisplayOptions.Entwurf);
    QAction* markB = Action(QStringLiteral("AcAnzeigeMarkB"));
    markB->setEnabled(PrinterPresent);
    // Without a printer the action is shown unchecked and disabled, but the option keeps its value
    // and shows again when a printer is present.
    markB->setChecked(DisplayOptions.UnbedruckbarerBereich && PrinterPresent);
    Action(QStringLiteral("AcAnzeigeMarkI"))->setChecked(DisplayOptions.InnereMarkierungen);
    Action(QStringLiteral("AcAnzeigeAnschnitte"))->setChecked(DisplayOptions.Blattanschnitte);
    Action(QStringLiteral("AcAnzeigeTrenner"))->setChecked(DisplayOptions.Falzlinien);
    MIAnzAutoUpdate->setChecked(DlgAutoUpdate);
}

void TFrmMain::AcAnzeigeVorschauExecute()
{
    DisplayOptions.Entwurf = false;
    // Needed because the choice also has to uncheck the opposite action.
    ApplyDisplayActions();
    RepaintLayout();
}

void TFrmMain::AcAnzeigeEntwurfExecute()
{
    DisplayOptions.Entwurf = true;
    ApplyDisplayActions();
    RepaintLayout();
}

void TFrmMain::AcAnzeigeMarkBExecute()
{
    // The action already carries its new check state when this runs, so the option is copied from
    // it and not flipped.
    DisplayOptions.UnbedruckbarerBereich = Action(QStringLiteral("AcAnzeigeMarkB"))->isChecked();
    RepaintLayout();
}

void TFrmMain::AcAnzeigeMarkIExecute()
{
    DisplayOptions.InnereMarkierungen = Action(QStringLiteral("AcAnzeigeMarkI"))->isChecked();
    RepaintLayout();
}

void TFrmMain::AcAnzeigeAnschnitteExecute()
{
    DisplayOptions.Blattanschnitte = Action(QStringLiteral("AcAnzeigeAnschnitte"))->isChecked();
    RepaintLayout();
}

void TFrmMain::AcAnzeigeTrennerExecute()
{
    DisplayOptions.Falzlinien = Action(QStringLiteral("AcAnzeigeTrenner"))->isChecked();
    RepaintLayout();
}

void TFrmMain::MIAnzAutoUpdateClick()
{
    DlgAutoUpdate = MIAnzAutoUpdate->isChecked();
}

void TFrmMain::AcAnzeigeAktualisierenExecute()
{
    RepaintLayout();
}

void TFrmMain::AcAnzeigeFeldExecute()
{
    // A focused field may lie on no area; there is then no page to show.
    const TFeldBasis* field = m_selection->FocusedField;
    if (!field || !field->Bereich)
        return;
    if (!m_view.Area || m_view.Area != field->Bereich) {
        // ShownPositions has one bit for each position code: position 2 is bit value 4. A side
        // view that already shows the field's position is kept, and the tab changes only when the
        // bit is missing.
        if (!(m_view.ShownPositions & (1u << field->Bereich->PositionCode)))
            ShowPageTab(field->Bereich->PositionCode);
    }
    ScrollToField();
}

// ---- zoom and scrolling -------------------------------------------------------------------

void TFrmMain::RefreshScrollRanges()
{
    // With a card chosen, an empty size means the view has nothing to measure, and the earlier
    // ranges stay.
    QSize size = ViewSheetSizeMM(*m_karte, m_view);
    if (size.isEmpty() && m_karte->CardKind != 0)
        return;
    // Without a card the view shows a landscape sheet that carries the hint in one line.
    if (size.isEmpty())
        size = QSize(297, 210);
    LWPreview->SetUserPage(size, 0, 0);
}

namespace {

// Gives the field's rectangle in pixels of the zoomed sheet, without the page's offset in the
// window and without the scroll position; callers that need window pixels add both.
QRect FieldPixels(const TFeldBasis& field, const TPagePreview& preview)
{
    const TGPRectF& r = field.FieldRect;
    // The corner is rounded down and the size up: X 10.4 with Width 5.2 gives 10 and 6.
    const QRect sheet(
        int(std::floor(r.X)), int(std::floor(r.Y)), int(std::ceil(r.Width)), int(std::ceil(r.Height)));
    return preview.SheetRectToPixels(sheet);
}

// A name wraps in the narrow field panel between its words, never inside its brackets:
// "Außenseite" over "(4 + 1)".
QString PanelText(QString text)
{
    // Counts open brackets, so nested ones work too, and a stray closing bracket cannot push the
    // count below 0. In "Außenseite (4 + 1)" the first space stays breakable and the two inside
    // become no-break spaces.
    int depth = 0;
    for (QChar& c : text) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            depth = std::max(depth - 1, 0);
        else if (c == u' ' && depth > 0)
            c = QChar(0x00A0);
    }
    return text;
}

} // namespace

// Sets the zoom in percent, held between 100 and 400, and brings the track bar, the text, the
// preview and the scroll ranges into line with it.
void TFrmMain::ZoomTo(int percent)
{
    percent = std::clamp(percent, 100, 400);
    TPagePreview* preview = LWPreview->Preview();
    bool keepInSight = false;
    if (percent > 100 && m_selection->FocusedField) {
        // Whether the field is in sight must be judged before the zoom changes, with the old
        // scaling and scroll position. A field that was out of sight does not pull the view
        // towards it.
        const QRect pixels = FieldPixels(*m_selection->FocusedField, *preview)
                                 .translated(preview->Geometry().PageRect.topLeft())
                                 .translated(-preview->ScrollX(), -preview->ScrollY());
        keepInSight = pixels.intersects(preview->rect());
    }
    if (ZTBZoom->Position() != percent) {
        // The track bar reports the new position as the end of a drag: not once more here.
        const bool zooming = std::exchange(m_zooming, true);
        ZTBZoom->SetPosition(percent);
        // The earlier value is put back, not simply false, so that a call made while m_zooming is
        // already set does not end that state too soon.
        m_zooming = zooming;
    }
    TxtZoom->setText(QString::number(percent) + u'%');
    LWPreview->SetZoom(percent);
    // ScrollToField limits itself by the maxima of the scroll bars, so the ranges have to fit the
    // new zoom first.
    RefreshScrollRanges();
    if (keepInSight)
        ScrollToField();
}

void TFrmMain::ScrollToField()
{
    const TFeldBasis* field = m_selection->FocusedField;
    if (!field)
        return;
    TPagePreview* preview = LWPreview->Preview();
    TScrollBar95* horz = LWPreview->HorzScrollBar();
    TScrollBar95* vert = LWPreview->VertScrollBar();
    // The maxima of the bars bound the position, so a field near the sheet's edge may end up off
    // centre.
    const QPoint pos = CentreScrollPosition(
        FieldPixels(*field, *preview), preview->size(), QSize(horz->Max(), vert->Max()));
    horz->SetPosition(pos.x());
    vert->SetPosition(pos.y());
    // Read back from the bars, so that the preview follows the position they really hold.
    preview->SetScrollX(horz->Position());
    preview->SetScrollY(vert->Position());
    LWPreview->update();
}

// ---- field panel --------------------------------------------------------------------------

void TFrmMain::UpdateSelectionStatus()
{
    const int n = int(m_selection->Selection.size());
    const TFeldBasis* focused = m_selection->FocusedField;
    // A focused field that is not selected is passed as none, so the panel does not describe a
    // field outside the selection.
    const TFieldPanelTexts texts = FieldPanelTextsFor(
        n, focused && focused->Selected ? focused : nullptr, m_selection->SelectionSummary());
    // Page 1 lists the selection as lines of text; otherwise the panel's single labels are filled
    // below.
    NBAuswahl->setCurrentIndex(texts.Page);
    if (texts.Page == 1) {
        GBAuswahl->setTitle(texts.GroupCaption);
        LBAuswahl->clear();
        LBAuswahl->addItems(texts.Lines);
        return;
    }
    TxtFeldArt->setText(PanelText(texts.Kind));
    TxtFeldSeite->setText(PanelText(texts.Page_));
    TxtFeldBereich->setText(PanelText(texts.Area));
    TxtFeldPosition->setText(texts.Position);
    TxtFeldGroesse->setText(texts.Size);
    for (QLabel* label : { TxtFeldArt, TxtFeldSeite, TxtFeldBereich, TxtFeldPosition, TxtFeldGroesse })
        label->setEnabled(texts.LabelsEnabled);
}
