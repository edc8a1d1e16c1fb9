// The zoom track bar: position changes pass OnScroll once, labels stand at the style's ticks,
// the disabled look, and the layout for every side of the tick marks.

#include "controls/zoom_track_bar.h"
#include "tests/controls/controls_test_fixture.h"

#include <QSlider>

using namespace controlstest;

namespace {

// Builds the bar used by several tests and measures what was drawn by counting pixels, so that
// text can be checked without comparing whole pictures.
class ZoomTrackBar : public TControlsTest {
protected:
    // The main window's zoom control.
    TZoomTrackBar* MakeZoom()
    {
        auto* zoom = new TZoomTrackBar(Host());
        zoom->setObjectName(QStringLiteral("ZTBZoom"));
        zoom->setGeometry(10, 10, 220, 45);
        zoom->SetMin(100);
        zoom->SetMax(400);
        zoom->SetFrequency(50);
        // One label for each tick: 100 to 400 in steps of 50 are seven ticks, so the empty strings
        // stand at 150, 250 and 350.
        zoom->SetLabels({ "100", "", "200", "", "300", "", "400" });
        zoom->SetPageSize(50);
        zoom->SetPosition(110);
        zoom->show();
        // Connected after the first position is set, so the log starts empty for the test.
        zoom->OnScroll = Log.Recorder<TScrollCode, int&>(QStringLiteral("OnScroll"));
        Settle();
        return zoom;
    }

    // Dark enough to be label text, on a lightness scale of 0 to 255.
    static bool IsInk(const QColor& c) { return c.lightness() < 90; }

    // Counts the pixels of a rectangle of the picture that the test accepts.
    template <typename Test> static int Count(const QImage& image, const QRect& rect, Test test)
    {
        // A QRect includes its right and bottom edges, hence the <= in both loops. Points outside
        // the picture are skipped, so a rectangle may reach beyond it.
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (image.rect().contains(x, y) && test(image.pixelColor(x, y)))
                    ++n;
        return n;
    }
};

// A position set by code is limited to the range, offered to the handler once, and only then kept.
// The handler may change it through its reference parameter.
TEST_F(ZoomTrackBar, SettingThePositionFiresOnScrollOnceAtTheEnd)
{
    TZoomTrackBar* zoom = MakeZoom();
    zoom->SetPosition(160);
    EXPECT_EQ(Log.Entries(), QStringList({ "OnScroll(ZTBZoom, 8, 160)" })); // scEndScroll
    EXPECT_EQ(zoom->Position(), 160);

    Log.Clear();
    zoom->SetPosition(160);
    EXPECT_TRUE(Log.Entries().isEmpty()) << "the same value fires nothing";

    zoom->SetPosition(1000); // the track bar limits it first
    EXPECT_EQ(Log.Entries(), QStringList({ "OnScroll(ZTBZoom, 8, 400)" }));

    // Writes 250 whatever was asked for. Both the panel and the inner slider have to end up there,
    // or they would show different values.
    zoom->OnScroll = [](QObject*, TScrollCode, int& pos) { pos = 250; };
    zoom->SetPosition(300);
    EXPECT_EQ(zoom->Position(), 250) << "the handler has the last word";
    EXPECT_EQ(zoom->TrackBar()->value(), 250);
}

// Each key gives two events, its own code and then the end code 8. From 110 the right arrow adds
// 10 and the page key the page size of 50, giving 120 and 170.
TEST_F(ZoomTrackBar, UserStepsReportTheirCodeThenTheEnd)
{
    TZoomTrackBar* zoom = MakeZoom();
    zoom->TrackBar()->setFocus();
    Key(Qt::Key_Right);
    Key(Qt::Key_PageUp); // the desktop's keys: a page up is a larger value
    EXPECT_EQ(Log.Entries(),
        QStringList({ "OnScroll(ZTBZoom, 1, 120)", "OnScroll(ZTBZoom, 8, 120)", "OnScroll(ZTBZoom, 3, 170)",
            "OnScroll(ZTBZoom, 8, 170)" }));
    EXPECT_EQ(zoom->Position(), 170);
}

TEST_F(ZoomTrackBar, LabelsStandUnderTheTicks)
{
    // Made without MakeZoom() to check the labels a bar numbers by itself, when none are given.
    auto* bar = new TZoomTrackBar(Host());
    bar->setGeometry(10, 10, 260, 45);
    bar->show();
    Settle();
    const auto places = bar->LabelPlaces();
    QStringList texts;
    for (const auto& place : places)
        texts << place.Text;
    EXPECT_EQ(texts, QStringList({ "0", "20", "40", "60", "80", "100" }));

    // The style draws its tick marks at the same places.
    QSlider* slider = bar->TrackBar();
    const QImage track = slider->grab().toImage();
    const QImage shot = bar->grab().toImage();
    // A row close to the slider's lower edge, where the tick marks are drawn.
    const int tickRow = slider->height() - 3;
    for (const auto& place : places) {
        // Tick is in the panel's coordinates, but the picture of the slider starts at the slider's
        // own left edge.
        const int centre = place.Tick - slider->x();
        // A label at either end may be shifted inwards to stay whole, so its centre may be off the
        // tick by up to half its width.
        EXPECT_LE(std::abs(place.Rect.center().x() - place.Tick), place.Rect.width() / 2) << "near its tick";
        EXPECT_TRUE(bar->contentsRect().contains(place.Rect)) << "whole";
        // The limit of 200 is much looser than IsInk, so that grey tick marks count too.
        EXPECT_GT(Count(track, QRect(centre - 1, tickRow - 2, 3, 3),
                      [](const QColor& c) { return c.lightness() < 200; }),
            0)
            << "no tick under " << place.Text.toStdString();
        // bottom() is the last row inside the slider, so the labels start in the row directly
        // below it.
        EXPECT_EQ(place.Rect.top(), slider->geometry().bottom() + 1);
        EXPECT_GT(Count(shot, place.Rect, IsInk), 0) << place.Text.toStdString() << " drawn";
    }
    SaveGrab(bar, QStringLiteral("zoom_track_bar_numbers"));

    bar->SetLabelsVisible(false);
    Settle();
    // The two end rectangles united cover the whole row of labels. The places were taken before
    // the labels were hidden.
    EXPECT_EQ(Count(bar->grab().toImage(), places.first().Rect.united(places.last().Rect), IsInk), 0);
}

TEST_F(ZoomTrackBar, MainWindowLabelsOnlyAtTheHundreds)
{
    TZoomTrackBar* zoom = MakeZoom();
    const QImage shot = zoom->grab().toImage();
    QStringList shown;
    // Goes by the drawn pixels and not by the text, so places with an empty label drop out.
    // Joining text and value shows that each label stands at its own number.
    for (const auto& place : zoom->LabelPlaces())
        if (Count(shot, place.Rect, IsInk) > 0)
            shown << QStringLiteral("%1@%2").arg(place.Text).arg(place.Value);
    EXPECT_EQ(shown, QStringList({ "100@100", "200@200", "300@300", "400@400" }));
    SaveGrab(zoom, QStringLiteral("zoom_track_bar_enabled"));
}

// A large font (14 pt) on a short bar: the labels between are left out rather than drawn over
// each other, the largest value stays, and the panel asks for the height its labels need.
TEST_F(ZoomTrackBar, LargeFontsLeaveLabelsOutInsteadOfOverlapping)
{
    TZoomTrackBar* zoom = MakeZoom();
    QFont large = zoom->font();
    large.setPointSize(14);
    zoom->setFont(large);
    for (const int width : { 120, 90 }) {
        SCOPED_TRACE(width);
        // The height follows the hint for the large font, so that only the width is short.
        zoom->resize(width, zoom->sizeHint().height());
        Settle();
        QList<TZoomTrackBar::TLabelPlace> shown;
        for (const auto& place : zoom->LabelPlaces())
            if (!place.Text.isEmpty())
                shown << place;
        // Two at least, so that the first and the last label checked below are different ones.
        ASSERT_GE(shown.size(), 2);
        EXPECT_EQ(shown.first().Text, "100");
        EXPECT_EQ(shown.last().Text, "400");
        // right() is the last column inside a label, so a greater left() means that neighbours
        // share no pixel.
        for (qsizetype i = 1; i < shown.size(); ++i)
            EXPECT_GT(shown[i].Rect.left(), shown[i - 1].Rect.right())
                << shown[i - 1].Text.toStdString() << " and " << shown[i].Text.toStdString() << " overlap";
        for (const auto& place : shown)
            EXPECT_TRUE(zoom->contentsRect().contains(place.Rect)) << place.Text.toStdString() << " cut";
    }
    EXPECT_GE(zoom->minimumSizeHint().height(),
        zoom->TrackBar()->height() + QFontMetrics(large).height());
}

// The panel's own SetEnabled() turns off the slider and changes the look of the labels, while the
// widget's Qt flag isEnabled() stays on.
TEST_F(ZoomTrackBar, DisabledDrawsEmbossedLabelsAndDisablesTheTrackBar)
{
    TZoomTrackBar* zoom = MakeZoom();
    zoom->SetEnabled(false);
    Settle();
    EXPECT_FALSE(zoom->Enabled());
    EXPECT_FALSE(zoom->TrackBar()->isEnabled());
    EXPECT_TRUE(zoom->isEnabled()) << "the panel itself still gets the mouse";

    const QImage shot = zoom->grab().toImage();
    const QColor light = zoom->palette().color(QPalette::Light);
    const QColor dark = zoom->palette().color(QPalette::Dark);
    // Enlarged by one pixel to the right and below, to take in the highlight drawn one pixel off
    // the text.
    const QRect label = zoom->LabelPlaces().first().Rect.adjusted(0, 0, 1, 1);
    EXPECT_EQ(Count(shot, label, IsInk), 0);
    EXPECT_GT(Count(shot, label, [&](const QColor& c) { return c == light; }), 0)
        << "highlight, moved by one";
    // Adds up the differences of the three channels, to accept slightly blended edges: 7 in each
    // gives 21 and passes, 8 in each gives 24 and does not.
    const auto nearDark = [&](const QColor& c) {
        return std::abs(c.red() - dark.red()) + std::abs(c.green() - dark.green())
            + std::abs(c.blue() - dark.blue())
            < 24;
    };
    EXPECT_GT(Count(shot, label, nearDark), 0) << "shadow on top";
    SaveGrab(zoom, QStringLiteral("zoom_track_bar_disabled"));

    zoom->SetEnabled(true);
    EXPECT_TRUE(zoom->TrackBar()->isEnabled());
}

// The tick side decides at which edge of the panel the slider sits, how thick it is and where the
// labels go. With ticks on both sides the labels go below or to the right.
TEST_F(ZoomTrackBar, TickSideDecidesTheLayout)
{
    const struct {
        TTrackBarOrientation Orientation;
        TTickMark Ticks;
        int Thickness; // of the track bar, with the thumb length 20
        const char* Side; // where the track bar sits in the panel
    } cases[] = {
        { trHorizontal, tmBottomRight, 27, "top" },
        { trHorizontal, tmTopLeft, 30, "bottom" },
        { trHorizontal, tmBoth, 35, "top" },
        { trVertical, tmBottomRight, 29, "left" },
        { trVertical, tmTopLeft, 32, "right" },
        { trVertical, tmBoth, 35, "left" },
    };
    for (const auto& c : cases) {
        // A new bar for each case, deleted at the end of the round, so no case inherits settings
        // from the one before.
        auto* bar = new TZoomTrackBar(Host());
        bar->SetOrientation(c.Orientation);
        bar->SetTickMarks(c.Ticks);
        bar->setGeometry(
            0, 0, c.Orientation == trHorizontal ? 200 : 70, c.Orientation == trHorizontal ? 70 : 200);
        bar->show();
        Settle();
        // Both rectangles are in the panel's coordinates and can be compared directly. The panel
        // is 70 pixels across, more than any thickness in the table, so sitting at the wrong edge
        // would show.
        const QRect inner = bar->contentsRect();
        const QRect track = bar->TrackBar()->geometry();
        const QString side = QString::fromLatin1(c.Side);
        SCOPED_TRACE(side.toStdString() + " " + std::to_string(c.Ticks));
        if (c.Orientation == trHorizontal) {
            EXPECT_EQ(track.height(), c.Thickness);
            EXPECT_EQ(track.width(), inner.width());
            EXPECT_EQ(
                side == "top" ? track.top() : track.bottom(), side == "top" ? inner.top() : inner.bottom());
        } else {
            EXPECT_EQ(track.width(), c.Thickness);
            EXPECT_EQ(track.height(), inner.height());
            EXPECT_EQ(
                side == "left" ? track.left() : track.right(), side == "left" ? inner.left() : inner.right());
        }
        // The labels lie beside the track bar, on the side of the ticks (or below / right).
        for (const auto& place : bar->LabelPlaces()) {
            if (c.Orientation == trHorizontal)
                EXPECT_TRUE(c.Ticks == tmTopLeft ? place.Rect.bottom() < track.top()
                                                 : place.Rect.top() > track.bottom());
            else
                EXPECT_TRUE(c.Ticks == tmTopLeft ? place.Rect.right() < track.left()
                                                 : place.Rect.left() > track.right());
        }
        if (c.Orientation == trVertical && c.Ticks == tmBottomRight) {
            const auto places = bar->LabelPlaces();
            EXPECT_LT(places.first().Rect.top(), places.last().Rect.top()) << "smallest value at the top";
            SaveGrab(bar, QStringLiteral("zoom_track_bar_vertical"));
        }
        delete bar;
    }
}

// With a frequency of 1 this range has ten million and one ticks. The places have to be thinned to
// the pixels available, or working them out and painting them would take far too long.
TEST_F(ZoomTrackBar, AHugeRangeGetsNoMoreLabelsThanTheBarHasPixels)
{
    auto* bar = new TZoomTrackBar(Host());
    bar->setGeometry(10, 10, 260, 45);
    bar->SetMax(10000000);
    bar->SetFrequency(1);
    bar->show();
    Settle();
    const auto places = bar->LabelPlaces();
    ASSERT_FALSE(places.isEmpty());
    // The limit is the slider's width in pixels, since more labels than that could not have a
    // column each.
    EXPECT_LE(places.size(), bar->TrackBar()->width());
    EXPECT_EQ(places.first().Text, "0");
    bar->grab(); // paints the labels of the thinned ticks
    delete bar;
}

} // namespace
