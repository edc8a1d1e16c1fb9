/*
 * Exercises bevelled, captioned, checkable and file-taking panels by setting their properties and
 * sending them synthetic mouse and drag events. Each test builds its widgets under the fixture's
 * Host(), then checks the result through getters, through callbacks recorded in Log, or through
 * the pixels of a grabbed picture. Log entries read as callback name plus object name and pile up
 * within a test, so Log must be cleared before a step whose entries are compared in full. Where
 * geometry or pixels matter, show() and Settle() come first.
 */
#include "controls/check_boxes.h"
#include "controls/panels.h"
#include "tests/controls/controls_test_fixture.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace controlstest;

namespace {

class Panels : public TControlsTest { };

// A panel that counts the mouse presses it handles.
class TCountingPanel : public TOskPanel {
public:
    using TOskPanel::TOskPanel;
    int Presses = 0;

protected:
    // Counts before forwarding, so the panel's own press handling still runs after the count.
    void mousePressEvent(QMouseEvent* event) override
    {
        ++Presses;
        TOskPanel::mousePressEvent(event);
    }
};

// Renders the widget afresh on each call, so a changed property shows at once. The mask drops
// alpha, so 0xFFA0A0A0 becomes 0xA0A0A0 and compares equal to a value from Rgb(). x and y index
// the picture, which matches widget coordinates at a device pixel ratio of 1.
QRgb PixelAt(QWidget* widget, int x, int y)
{
    return widget->grab().toImage().pixel(x, y) & 0xFFFFFF;
}

QRgb Rgb(const QColor& colour)
{
    return colour.rgb() & 0xFFFFFF;
}

// Pixels of the picture in the colour (within a small tolerance).
int CountColour(const QImage& picture, const QColor& colour)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The tolerance applies to each channel separately and includes its limits: for a
            // wanted value of 128, 120 to 136 match. All three channels must match for the pixel
            // to count.
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= 8 && std::abs(c.green() - colour.green()) <= 8
                && std::abs(c.blue() - colour.blue()) <= 8)
                ++count;
        }
    return count;
}

// Plays a drag as Qt delivers it, enter first and then drop. The events hold only a pointer to the
// mime data, which can live on the stack because sendEvent() returns after the handling is done.
void Drop(QWidget* target, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

} // namespace

TEST_F(Panels, EnabledPassesToContentsWhileThePanelStaysUsable)
{
    auto* panel = new TCountingPanel(Host());
    // The object names matter: Log shows them in brackets, as in "OnChange(Panel)". The widgets
    // themselves belong to their Qt parents and need no delete.
    panel->setObjectName("Panel");
    panel->setGeometry(10, 10, 300, 250);
    auto* layout = new QVBoxLayout(panel);
    auto* edit = new QLineEdit(panel);
    auto* group = new TOskGroupBox(QStringLiteral("Gruppe"), panel);
    group->setObjectName("Gruppe");
    auto* groupButton = new QPushButton(QStringLiteral("Knopf"), group);
    (new QVBoxLayout(group))->addWidget(groupButton);
    auto* check = new TOskCheckPanel(panel);
    check->setObjectName("Check");
    check->SetCaption(QStringLiteral("Füllung"));
    auto* checkEdit = new QLineEdit(check);
    (new QVBoxLayout(check))->addWidget(checkEdit);
    auto* plain = new QWidget(panel); // a plain container: its children are set as well
    auto* plainChild = new QLineEdit(plain);
    // The casts give the braced list a single element type, without which the loop does not
    // compile.
    for (QWidget* w :
        { static_cast<QWidget*>(edit), static_cast<QWidget*>(group), static_cast<QWidget*>(check), plain })
        layout->addWidget(w);
    panel->OnChange = Log.Notify("OnChange");
    group->OnChange = Log.Notify("OnChange");
    check->OnChange = Log.Notify("OnChange");
    panel->show();
    Settle();

    struct TRow {
        const char* Name;
        QWidget* Widget;
    };
    const TRow rows[] = {
        { "edit", edit },
        { "group box button", groupButton },
        { "check panel's edit", checkEdit },
        { "check panel's check box", check->CheckBox() },
        { "child of a plain container", plainChild },
    };

    // Two states are kept apart here: Enabled() is the panel's own property, isEnabled() is Qt's
    // widget state. Nested panels get the property passed on, while ordinary contents lose the Qt
    // state.
    panel->SetEnabled(false);
    EXPECT_FALSE(panel->Enabled());
    EXPECT_FALSE(group->Enabled());
    EXPECT_FALSE(check->Enabled());
    for (const TRow& row : rows)
        EXPECT_FALSE(row.Widget->isEnabled()) << row.Name;
    EXPECT_TRUE(panel->isEnabled()) << "the panel's own window stays enabled";
    EXPECT_TRUE(group->isEnabled());
    // Qt does not pass mouse presses to the handler of a widget whose isEnabled() is false, so the
    // count of 1 depends on the panel keeping its Qt state.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(panel->Presses, 1) << "the mouse still reaches a disabled panel";
    // Nested panels report before the outer one, and each reports once.
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChange(Gruppe)", "OnChange(Check)", "OnChange(Panel)" }));
    SaveGrab(panel, "panel_disabled_contents");

    Log.Clear();
    panel->SetEnabled(false);
    EXPECT_TRUE(Log.Entries().isEmpty()) << "an unchanged value fires no OnChange";

    panel->SetEnabled(true);
    for (const TRow& row : rows)
        EXPECT_TRUE(row.Widget->isEnabled()) << row.Name;
    EXPECT_TRUE(group->Enabled());
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChange(Gruppe)", "OnChange(Check)", "OnChange(Panel)" }));
}

TEST_F(Panels, CheckPanelSwitchesItsContents)
{
    auto* panel = new TOskCheckPanel(Host());
    panel->setObjectName("Check");
    panel->SetCaption(QStringLiteral("Schatten"));
    panel->setGeometry(10, 10, 220, 90);
    auto* edit = new QLineEdit(panel);
    (new QVBoxLayout(panel))->addWidget(edit);
    panel->OnChecked = Log.Notify("OnChecked");
    panel->OnChange = Log.Notify("OnChange");
    panel->show();
    Settle();
    EXPECT_TRUE(panel->Checked());
    EXPECT_GE(edit->y(), panel->CheckBox()->geometry().bottom()) << "contents lie below the heading";
    SaveGrab(panel, "check_panel_on");

    // From code, as a click: contents off, heading usable, OnChecked once.
    panel->SetChecked(false);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(panel->CheckBox()->isEnabled());
    // OnChange comes before OnChecked, and the click further down must give the same pair in the
    // same order.
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChange(Check)", "OnChecked(Check)" }));
    SaveGrab(panel, "check_panel_off");
    Log.Clear();

    panel->SetChecked(false);
    EXPECT_TRUE(Log.Entries().isEmpty());

    // By the user.
    Click(panel->CheckBox());
    EXPECT_TRUE(panel->Checked());
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(Log.Entries(), QStringList({ "OnChange(Check)", "OnChecked(Check)" }));
    Log.Clear();

    // Disabled from outside: the heading too; enabled again while unchecked, the contents
    // stay off.
    panel->SetEnabled(false);
    EXPECT_FALSE(panel->CheckBox()->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    Click(panel->CheckBox());
    EXPECT_TRUE(panel->Checked()) << "a disabled heading takes no click";
    // Code can still change the check mark while the panel is disabled. Contents are on only when
    // the panel is both enabled and checked: enabling it here frees the heading but not the edit,
    // and the edit follows only after SetChecked(true).
    panel->SetChecked(false);
    EXPECT_FALSE(panel->Checked());
    panel->SetEnabled(true);
    EXPECT_TRUE(panel->CheckBox()->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    panel->SetChecked(true);
    EXPECT_TRUE(edit->isEnabled());

    // The heading follows caption and indent.
    const int narrow = panel->CheckBox()->width();
    panel->SetCaption(QStringLiteral("Schatten mit weicher Kante"));
    EXPECT_GT(panel->CheckBox()->width(), narrow);
    EXPECT_EQ(panel->CheckBox()->text(), "Schatten mit weicher Kante");
    panel->SetIndent(20);
    EXPECT_EQ(panel->CheckBox()->x(), 20);
    panel->SetGroupBoxFrame(true);
    SaveGrab(panel, "check_panel_group_frame");
}

TEST_F(Panels, DropPanelTakesLocalFilesWithAllowedExtensions)
{
    auto* panel = new TDropFilesPanel(Host());
    panel->setObjectName("Drop");
    panel->resize(100, 60);
    panel->show();
    panel->OnDropFiles = Log.Notify("OnDropFiles");
    EXPECT_TRUE(panel->acceptDrops());

    // The list is normalised on setting: "JPG" gains a dot and becomes lower case, and the empty
    // entry is dropped.
    panel->SetAllowedFileExt({ "JPG", ".png", "" });
    EXPECT_EQ(panel->AllowedFileExt(), QStringList({ ".jpg", ".png" }));

    // Matching ignores case, so A.JPG passes for ".jpg", yet the stored path keeps its spelling.
    // One refused file does not spoil the rest of the drop.
    Drop(panel, { QUrl::fromLocalFile("/tmp/A.JPG"), QUrl::fromLocalFile("/tmp/b.txt") });
    EXPECT_EQ(panel->DroppedFiles, QStringList({ "/tmp/A.JPG" }));
    EXPECT_EQ(Log.Entries(), QStringList({ "OnDropFiles(Drop)" }));
    Log.Clear();

    struct TCase {
        const char* Name;
        QList<QUrl> Urls;
    };
    const TCase nothingPasses[] = {
        { "no allowed extension", { QUrl::fromLocalFile("/tmp/b.txt") } },
        { "a remote address", { QUrl("https://example.org/bild.jpg") } },
        { "nothing", {} },
    };
    // In the first round DroppedFiles still holds /tmp/A.JPG from the drop above, so a drop in
    // which nothing passes must empty the list, without firing OnDropFiles.
    for (const TCase& c : nothingPasses) {
        Drop(panel, c.Urls);
        EXPECT_TRUE(panel->DroppedFiles.isEmpty()) << c.Name;
    }
    EXPECT_TRUE(Log.Entries().isEmpty());

    // Without extensions every local file passes, in drop order; remote ones still do not.
    panel->SetAllowedFileExt({});
    Drop(panel,
        { QUrl::fromLocalFile("/tmp/z.txt"), QUrl("ftp://example.org/a.jpg"),
            QUrl::fromLocalFile("/tmp/a.gal") });
    EXPECT_EQ(panel->DroppedFiles, QStringList({ "/tmp/z.txt", "/tmp/a.gal" }));

    // A drag of remote addresses only is not even accepted.
    QMimeData remote;
    remote.setUrls({ QUrl("https://example.org/bild.jpg") });
    // Built by hand because Drop() keeps its events to itself, and here the accepted flag has to
    // be read afterwards.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(Panels, BevelsOnChosenEdges)
{
    auto* panel = new TOskPanel(Host());
    panel->resize(60, 40);
    panel->SetBevelWidth(2);
    panel->SetFlat(true);
    panel->SetBevelEdges(beLeft | beTop);
    panel->show();
    Settle();
    const QRgb light = Rgb(panel->palette().color(QPalette::Light));
    const QRgb face = Rgb(panel->Color());
    // Stops the test if both colours are equal, since the pixel checks below could then not tell a
    // bevel line from the bare face.
    ASSERT_NE(light, face);
    // Samples lie at mid-edge, away from the corners; columns 0 and 1 cover the full bevel width
    // of 2.
    EXPECT_EQ(PixelAt(panel, 0, 20), light);
    EXPECT_EQ(PixelAt(panel, 1, 20), light);
    EXPECT_EQ(PixelAt(panel, 30, 0), light);
    EXPECT_EQ(PixelAt(panel, 30, 1), light);
    EXPECT_EQ(PixelAt(panel, 59, 20), face) << "no line on the right";
    EXPECT_EQ(PixelAt(panel, 30, 39), face) << "no line at the bottom";
    // Only edges with a bevel take room: 60 - 2 = 58 wide and 40 - 2 = 38 high, with the right and
    // bottom untouched.
    EXPECT_EQ(panel->InnerRect(), QRect(2, 2, 58, 38));

    // All four edges: lowered outer bevel, raised inner bevel, both of the bevel width.
    panel->SetFlat(false);
    panel->SetBevelEdges(beAllEdges);
    panel->SetBevelOuter(bvLowered);
    panel->SetBevelInner(bvRaised);
    const QRgb dark = Rgb(panel->palette().color(QPalette::Dark));
    // Lowered means dark on the left and light on the right, raised the reverse. The outer bevel
    // fills columns 0-1 and 58-59, the inner one 2-3 and 56-57, hence the samples at 0, 59, 2 and
    // 57.
    EXPECT_EQ(PixelAt(panel, 0, 20), dark);
    EXPECT_EQ(PixelAt(panel, 59, 20), light);
    EXPECT_EQ(PixelAt(panel, 2, 20), light);
    EXPECT_EQ(PixelAt(panel, 57, 20), dark);
    // Two bevels of 2 take 4 pixels per side: 60 - 8 = 52 and 40 - 8 = 32. The client indent of 3
    // then adds to the margins, giving 7, so a layout keeps clear of both.
    EXPECT_EQ(panel->InnerRect(), QRect(4, 4, 52, 32));
    EXPECT_EQ(panel->contentsMargins(), QMargins(4, 4, 4, 4));
    panel->SetClientIndent(3);
    EXPECT_EQ(panel->contentsMargins(), QMargins(7, 7, 7, 7));
}

TEST_F(Panels, DisabledCaptionsAreEmbossed)
{
    auto* host = new QWidget(Host());
    host->setGeometry(0, 0, 400, 300);
    auto* layout = new QVBoxLayout(host);
    auto* panel = new TOskPanel(host);
    panel->SetCaption(QStringLiteral("Erhaben"));
    // This panel and the next one appear only in the two saved pictures; the colour counts look at
    // the first panel and the group box.
    auto* lowered = new TOskPanel(host);
    lowered->SetCaption(QStringLiteral("Vertieft, doppelt"));
    lowered->SetBevelOuter(bvLowered);
    lowered->SetBevelInner(bvRaised);
    lowered->SetBevelWidth(2);
    lowered->SetAlignment(taLeftJustify);
    auto* soft = new TOskPanel(host);
    soft->SetCaption(QStringLiteral("Nur oben und unten"));
    soft->SetBevelEdges(beTop | beBottom);
    soft->SetBevelOuter(bvRaised);
    soft->SetBevelInner(bvLowered);
    auto* group = new TOskGroupBox(QStringLiteral("Gruppe"), host);
    (new QVBoxLayout(group))->addWidget(new QPushButton(QStringLiteral("Knopf"), group));
    for (QWidget* w : { static_cast<QWidget*>(panel), static_cast<QWidget*>(lowered),
             static_cast<QWidget*>(soft), static_cast<QWidget*>(group) })
        layout->addWidget(w);
    host->show();
    Settle();
    SaveGrab(host, "panels_enabled");

    // Read once while enabled and reused after disabling, so both states are measured against the
    // same colours.
    const QColor text = panel->palette().color(QPalette::WindowText);
    const QColor light = panel->palette().color(QPalette::Light);
    const QColor dark = panel->palette().color(QPalette::Dark);
    // Leaves out a rim of 4 pixels, because bevels are drawn in the same light and dark colours
    // that are counted in the caption.
    const QRect caption = panel->rect().adjusted(4, 4, -4, -4);
    EXPECT_GT(CountColour(panel->grab(caption).toImage(), text), 10);
    EXPECT_EQ(CountColour(panel->grab(caption).toImage(), light), 0);

    // Each panel is switched by itself, as the host is a plain QWidget without the panels'
    // SetEnabled().
    for (TOskPanel* p : { panel, lowered, soft })
        p->SetEnabled(false);
    group->SetEnabled(false);
    Settle();
    SaveGrab(host, "panels_disabled");
    const QImage disabled = panel->grab(caption).toImage();
    // Embossing replaces the text colour altogether with dark and light pixels. How many there are
    // depends on font and antialiasing, so only lower bounds are tested.
    EXPECT_EQ(CountColour(disabled, text), 0);
    EXPECT_GT(CountColour(disabled, dark), 10);
    EXPECT_GT(CountColour(disabled, light), 10);
    // Takes the top strip over the full width, one text line plus 2 pixels high: a font height of
    // 15 gives 17 rows.
    const QImage groupCaption
        = group->grab(QRect(0, 0, group->width(), group->fontMetrics().height() + 2)).toImage();
    EXPECT_GT(CountColour(groupCaption, dark), 5);
    EXPECT_GT(CountColour(groupCaption, light), 5);
}
