// The pattern pages' groups of the fill dialog: where they are made (once, with the dialog)
// and where they are loaded (step 8 of every run, in this order: flowers, polygons and stars,
// circles, rays, stripes, threads, gingham, tartan, then the six tile shapes). Each group is a
// TFuellungPages entered with AddPages; see the seam described in dlg_fuellung.h.
#include "dialogs/layout/dlg_fuellung.h"

#include "dialogs/layout/fuellung_page_motifs.h"
#include "dialogs/layout/fuellung_page_stripes.h"
#include "dialogs/layout/fuellung_page_tiles.h"
#include "dialogs/layout/fuellung_page_weave.h"
#include "fills/pattern_flowers_stars.h"
#include "fills/pattern_rays_stripes.h"
#include "fills/pattern_threads.h"
#include "fills/pattern_tile_shapes.h"
#include "fills/pattern_vichy_tartan.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A page that shows whole wherever the screen has room, and scrolls sideways where it has
// not (a narrow screen, large fonts): the dialog then fits the screen and keeps its buttons.
// It never scrolls up and down; while its bar shows, it asks for the bar's height besides.
class TSidewaysScroll final : public QScrollArea {
public:
    explicit TSidewaysScroll(QWidget* page, QWidget* parent)
        : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("SBSeitwaerts"));
        // No Tab stop of its own: the page's controls are, and it scrolls to the one in focus.
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setWidget(page);
    }

    QSize sizeHint() const override
    {
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(0, BarHeight());
    }

    QSize minimumSizeHint() const override
    {
        const QSize page = widget()->minimumSizeHint();
        return { std::min(page.width(), kLeastWidth), page.height() + BarHeight() };
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        const bool bar = width() < widget()->minimumSizeHint().width();
        if (bar != m_bar) {
            m_bar = bar;
            updateGeometry();
        }
    }

private:
    static constexpr int kLeastWidth = 240;
    int BarHeight() const { return m_bar ? horizontalScrollBar()->sizeHint().height() : 0; }

    bool m_bar = false;
};

// Every pattern page of the dialog, each a frame filling its tab.
class TPatternPageGroup : public TFuellungPages {
public:
    explicit TPatternPageGroup(TDlgFuellung& dialog)
        : m_dialog(dialog)
    {
        Flower = Place(new TFuellungPageFlower, dialog.PatternPage(patFlower));
        Star = Place(new TFuellungPageStar, dialog.PatternPage(patStar));
        Circles = Place(new TFuellungPageCircles, dialog.PatternPage(patCircles));
        Rays = Place(new TFuellungPageRays, dialog.PatternPage(patRays));
        Stripes = Place(new TFuellungPageStripes, dialog.PatternPage(patStripes));
        Threads = Place(new TFuellungPageThreads, dialog.PatternPage(patThreads));
        Vichy = Place(new TFuellungPageVichy, dialog.PatternPage(patVichy));
        Tartan = Place(new TFuellungPageTartan, dialog.PatternPage(patTartan));
        Tartan->DlgDeleteTartanBand = dialog.DlgDeleteTartanBand;
        Rechteck = Place(new TFuellungTileRechteck, dialog.TilePage(tileRechteck));
        Raute = Place(new TFuellungTileRaute, dialog.TilePage(tileRaute));
        Sechseck = Place(new TFuellungTileSechseck, dialog.TilePage(tileSechseck));
        Achteck = Place(new TFuellungTileAchteck, dialog.TilePage(tileAchteck));
        Ellenbogen = Place(new TFuellungTileEllenbogen, dialog.TilePage(tileEllenbogen));
        Parkett = Place(new TFuellungTileParkett, dialog.TilePage(tileParkett));
    }

    void Load() override
    {
        TFuellungWork& work = m_dialog.Work();
        Flower->LoadFlower(work.Flower.get());
        Star->LoadStar(work.Star.get());
        Circles->LoadCircles(work.Circles.get());
        Rays->LoadRays(work.Rays.get());
        Stripes->LoadStripes(work.Stripes.get());
        Threads->LoadThreads(work.Threads.get());
        Vichy->LoadVichy(work.Vichy.get());
        Tartan->LoadTartan(work.Tartan.get());
        if (auto* tile = dynamic_cast<TPatternTileRechteck*>(work.Tiles[tileRechteck].get()))
            Rechteck->LoadTileRechteck(tile);
        if (auto* tile = dynamic_cast<TPatternTileRaute*>(work.Tiles[tileRaute].get()))
            Raute->LoadTileRaute(tile);
        if (auto* tile = dynamic_cast<TPatternTileSechseck*>(work.Tiles[tileSechseck].get()))
            Sechseck->LoadTileSechseck(tile);
        if (auto* tile = dynamic_cast<TPatternTileAchteck*>(work.Tiles[tileAchteck].get()))
            Achteck->LoadTileAchteck(tile);
        if (auto* tile = dynamic_cast<TPatternTileEllenbogen*>(work.Tiles[tileEllenbogen].get()))
            Ellenbogen->LoadTileEllenbogen(tile);
        if (auto* tile = dynamic_cast<TPatternTileParkett*>(work.Tiles[tileParkett].get()))
            Parkett->LoadTileParkett(tile);
    }

    TFuellungPageFlower* Flower;
    TFuellungPageStar* Star;
    TFuellungPageCircles* Circles;
    TFuellungPageRays* Rays;
    TFuellungPageStripes* Stripes;
    TFuellungPageThreads* Threads;
    TFuellungPageVichy* Vichy;
    TFuellungPageTartan* Tartan;
    TFuellungTileRechteck* Rechteck;
    TFuellungTileRaute* Raute;
    TFuellungTileSechseck* Sechseck;
    TFuellungTileAchteck* Achteck;
    TFuellungTileEllenbogen* Ellenbogen;
    TFuellungTileParkett* Parkett;

private:
    template <class TPage> TPage* Place(TPage* page, QWidget* tab)
    {
        auto* layout = tab->layout() ? tab->layout() : new QVBoxLayout(tab);
        layout->setContentsMargins(0, 0, 0, 0);
        // Every page fits its tab whole where the screen has room: the largest page sets the
        // pattern area's size. A narrower screen lets the pages scroll sideways.
        layout->addWidget(new TSidewaysScroll(page, tab));
        page->OnChange = [this](QObject*) { m_dialog.RepaintPreview(); };
        return page;
    }

    TDlgFuellung& m_dialog;
};

} // namespace

void TDlgFuellung::CreatePatternPages()
{
    AddPages(std::make_unique<TPatternPageGroup>(*this));
}

void TDlgFuellung::LoadPatternPages()
{
    for (const std::unique_ptr<TFuellungPages>& pages : m_pages)
        pages->Load();
}
