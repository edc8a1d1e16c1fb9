/*
 * Checks the picture buttons TImgButton and TImgSpeedBtn together with the image lists they draw
 * from: the role a kind brings, the placement of glyph and caption, groups, auto-repeat, actions
 * and help buttons in a modal form. Looks are checked by grabbing a button into an image and
 * searching that for a glyph; behaviour is checked by comparing the fixture's event log, order
 * included, with an expected list. The log keeps growing within a test, so it is cleared between
 * steps. Kinds and strips are tied by one rule: a kind shows the strip glyph at index kind - 1.
 */
#include "controls/form.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/repeat_timer.h"
#include "tests/controls/controls_test_fixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPainter>

#include <set>

using namespace controlstest;

namespace {

class ImageButtons : public TControlsTest { };

// One row of the kind table: what a button must report after SetKind. The caption is UTF-8 and is
// not compared for bkCustom.
struct TKindCase {
    TImgButtonKind Kind;
    const char* Caption;
    int Result;
    bool Default;
    bool Cancel;
};

// True when every opaque pixel of the glyph appears at one place of the picture.
bool ContainsGlyph(const QImage& picture, const QImage& glyph)
{
    const QImage pic = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage g = glyph.convertToFormat(QImage::Format_ARGB32);
    // The glyph is tried at each position where it fits whole, so a picture smaller than the glyph
    // gives no position and the answer is false.
    for (int y = 0; y + g.height() <= pic.height(); ++y)
        for (int x = 0; x + g.width() <= pic.width(); ++x) {
            // Starts as true and is cleared by the first pixel that differs, which also ends both
            // inner loops. A glyph without a fully opaque pixel therefore matches at the first
            // position, so the search only means something for glyphs with solid pixels.
            bool all = true;
            for (int gy = 0; gy < g.height() && all; ++gy)
                for (int gx = 0; gx < g.width() && all; ++gx) {
                    const QRgb want = g.pixel(gx, gy);
                    // Partly transparent pixels are blended with the button's background when
                    // drawn, so their colour in the picture cannot be predicted.
                    if (qAlpha(want) < 255)
                        continue;
                    const QRgb have = pic.pixel(x + gx, y + gy);
                    // Each channel may be off by 2, which absorbs rounding in drawing and
                    // conversion: a wanted 200 accepts 198 to 202.
                    all = std::abs(qRed(want) - qRed(have)) <= 2 && std::abs(qGreen(want) - qGreen(have)) <= 2
                        && std::abs(qBlue(want) - qBlue(have)) <= 2;
                }
            if (all)
                return true;
        }
    return false;
}

// Scales a picture up for viewing, on a light grey ground that makes transparent areas visible.
// The painter has no smoothing hint set, so pixels stay hard-edged blocks; the 396 x 72 strip
// picture becomes 1584 x 288 at factor 4.
QImage Enlarged(const QImage& image, int factor)
{
    QImage big(image.size() * factor, QImage::Format_ARGB32);
    big.fill(QColor(236, 236, 236));
    QPainter painter(&big);
    painter.drawImage(big.rect(), image);
    return big;
}

} // namespace

TEST_F(ImageButtons, KindsBringCaptionResultAndRole)
{
    const TKindCase cases[] = {
        { bkCustom, "", 0, false, false },
        { bkOK, "OK", 1, true, false },
        { bkCancel, "Abbrechen", 2, false, true },
        { bkHelp, "&Hilfe", 11, false, false },
        { bkYes, "&Ja", 6, true, false },
        { bkNo, "&Nein", 7, false, true },
        { bkClose, "S&chließen", 12, false, false },
        { bkAbort, "Abbrechen", 3, false, false },
        { bkAll, "&Alle", 8, false, false },
        { bkDelete, "&Entfernen", 15, false, false },
        { bkErase, "&Löschen", 15, false, false },
        { bkHelpNew, "&Hilfe", 11, false, false },
        { bkChkMarkGreen, "", 21, false, false },
        { bkArrowUp, "", 23, false, false },
        { bkPrntChoise, "Drucker &auswählen", 28, false, false },
        { bkFileOpen, "Ö&ffnen... ", 36, false, false },
        { bkFileAs, "Speichern &unter...", 38, false, false },
        { bkPaste, "E&infügen", 42, false, false },
        { bkArrowEnd, "", 44, false, false },
    };
    for (const TKindCase& c : cases) {
        SCOPED_TRACE(c.Caption);
        TImgButton button(Host());
        // A caption set beforehand shows that SetKind replaces it, even with an empty one, as for
        // bkArrowUp.
        button.SetCaption("vorher");
        button.SetKind(c.Kind);
        if (c.Kind != bkCustom) {
            EXPECT_EQ(button.Caption(), QString::fromUtf8(c.Caption));
        }
        EXPECT_EQ(button.ModalResult(), c.Result);
        EXPECT_EQ(button.Default(), c.Default);
        EXPECT_EQ(button.Cancel(), c.Cancel);
        EXPECT_EQ(button.Kind(), c.Kind);
    }
}

TEST_F(ImageButtons, KindReadsCustomOnceItsRoleChangesAndOwnCaptionIsKept)
{
    // A null caption passed to the constructor asks for the caption that belongs to the kind.
    TImgButton yes(bkYes, QString(), Host());
    EXPECT_EQ(yes.Caption(), "&Ja");
    EXPECT_EQ(yes.Kind(), bkYes);
    // bkYes stands for result 6. With 1 the button no longer fits its kind, and going back to 6
    // does not restore it.
    yes.SetModalResult(1);
    EXPECT_EQ(yes.Kind(), bkCustom);
    yes.SetModalResult(6);
    EXPECT_EQ(yes.Kind(), bkCustom) << "the kind is forgotten once it no longer matched";

    TImgButton cancel(bkCancel, QString(), Host());
    // The cancel flag is part of the match as well, not just the modal result.
    cancel.SetCancel(false);
    EXPECT_EQ(cancel.Kind(), bkCustom);

    // The caption is not part of the match: a caption of its own replaces "OK", while kind and
    // result 1 remain.
    TImgButton own(bkOK, "Übernehmen", Host());
    EXPECT_EQ(own.Caption(), "Übernehmen");
    EXPECT_EQ(own.Kind(), bkOK);
    EXPECT_EQ(own.ModalResult(), 1);

    TImgButton images(bkOK, QString(), Host());
    TImageList list(18, 18);
    images.SetEnabledImages(&list);
    EXPECT_EQ(images.Kind(), bkCustom) << "own glyphs make the button a custom one";
}

TEST_F(ImageButtons, LayoutPlacesGlyphAndCaption)
{
    // Negative numbers are codes. Margin -1 leaves the outer gap to the layout; spacing -1 shares
    // out the free space evenly, and spacing -2 centres the caption in the client whatever the
    // glyph occupies.
    struct TCase {
        const char* Name;
        QRect Client;
        QSize Glyph;
        QSize Caption;
        TButtonLayout Layout;
        int Margin;
        int Spacing;
        QPoint Offset;
        QPoint GlyphAt;
        QPoint TextAt;
    };
    // The margin counts from the side the glyph is on. Right: 100 - 3 - 18 = 79 for the glyph,
    // then 79 - 4 - 40 = 35 for the caption. Bottom: 80 - 3 - 18 = 59, then 59 - 4 - 16 = 39. The
    // pressed case is the first one moved by 2 + 1 across and 3 + 1 down, so 14, 6 becomes 17, 10.
    const TCase cases[] = {
        // Three equal gaps: (100 - 18 - 40) / 3 = 14.
        { "-1/-1", { 0, 0, 100, 30 }, { 18, 18 }, { 40, 16 }, blGlyphLeft, -1, -1, {}, { 14, 6 }, { 46, 7 } },
        // Centred as a block: (100 - 18 - 4 - 40 + 1) / 2 = 19.
        { "-1/4", { 0, 0, 100, 30 }, { 18, 18 }, { 40, 16 }, blGlyphLeft, -1, 4, {}, { 19, 6 }, { 41, 7 } },
        // Caption in the middle of what is left: (100 - 5 - 18 - 40) / 2 = 18.
        { "5/-1", { 0, 0, 100, 30 }, { 18, 18 }, { 40, 16 }, blGlyphLeft, 5, -1, {}, { 5, 6 }, { 41, 7 } },
        // Caption centred in the client: 100 / 2 - 40 / 2 = 30.
        { "5/-2", { 0, 0, 100, 30 }, { 18, 18 }, { 40, 16 }, blGlyphLeft, 5, -2, {}, { 5, 6 }, { 30, 7 } },
        { "top", { 0, 0, 60, 80 }, { 18, 18 }, { 30, 16 }, blGlyphTop, -1, 4, {}, { 21, 21 }, { 15, 43 } },
        { "bottom", { 0, 0, 60, 80 }, { 18, 18 }, { 30, 16 }, blGlyphBottom, 3, 4, {}, { 21, 59 },
            { 15, 39 } },
        { "right", { 0, 0, 100, 30 }, { 18, 18 }, { 40, 16 }, blGlyphRight, 3, 4, {}, { 79, 6 }, { 35, 7 } },
        // No caption: no spacing, the glyph alone is centred.
        { "glyph only", { 0, 0, 100, 30 }, { 18, 18 }, { 0, 0 }, blGlyphLeft, -1, 4, {}, { 41, 6 },
            { 59, 15 } },
        // Client origin and press offset move both.
        { "pressed", { 2, 3, 100, 30 }, { 18, 18 }, { 40, 16 }, blGlyphLeft, -1, -1, { 1, 1 }, { 17, 10 },
            { 49, 11 } },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TButtonPlacement place
            = CalcButtonLayout(c.Client, c.Glyph, c.Caption, c.Layout, c.Margin, c.Spacing, c.Offset);
        EXPECT_EQ(place.GlyphPos, c.GlyphAt);
        EXPECT_EQ(place.TextRect.topLeft(), c.TextAt);
        // The placement only positions the caption; the measured size has to come back unchanged.
        EXPECT_EQ(place.TextRect.size(), c.Caption);
    }
}

// On a screen scaled by 2 a glyph is drawn from its picture at twice the size, not enlarged:
// a pattern of single device pixels survives only that way. Without a sharper picture, and
// on an unscaled screen, the glyph itself is drawn at the list's size.
TEST_F(ImageButtons, ScaledScreensGetTheSharperGlyph)
{
    QImage plain(4, 4, QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::red);
    QImage fine(8, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            fine.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 255) : qRgb(255, 255, 0));
    TImageList list(4, 4);
    list.Add(plain);
    // The second glyph gets no sharper picture and so covers the fallback.
    list.Add(plain);
    list.AddSharper(0, fine, 2);

    // Draws one glyph at logical position 1, 1 on a white ground of 10 x 10 logical pixels. At
    // ratio 2 that is an image of 20 x 20 device pixels with the glyph starting at 2, 2, which is
    // the offset used in the comparison below.
    const auto drawn = [&list](int index, qreal ratio) {
        QImage device(qRound(10 * ratio), qRound(10 * ratio), QImage::Format_ARGB32_Premultiplied);
        device.setDevicePixelRatio(ratio);
        device.fill(Qt::white);
        QPainter painter(&device);
        list.Draw(painter, 1, 1, index);
        // Painting has to be finished before the image is handed out.
        painter.end();
        return device;
    };
    const QImage sharp = drawn(0, 2);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(sharp.pixel(2 + x, 2 + y), fine.pixel(x, y)) << x << "," << y;
    // Four logical pixels at ratio 2 fill device pixels 2 to 9, so 10 is the first one that must
    // still be white.
    EXPECT_EQ(sharp.pixel(10, 10), qRgb(255, 255, 255)) << "drawn at the list's size in logical pixels";
    EXPECT_EQ(drawn(1, 2).pixel(3, 3), qRgb(255, 0, 0));
    // At ratio 1 the plain red glyph is used even though index 0 has a sharper picture.
    EXPECT_EQ(drawn(0, 1).pixel(2, 2), qRgb(255, 0, 0));

    // The button strips carry their glyphs drawn at twice the size.
    for (TImageList* strip : { &DefaultButtonImages(), &DefaultButtonImagesDisabled() }) {
        const QImage twice = strip->ImageFor(3, 2);
        EXPECT_EQ(twice.size(), QSize(36, 36));
        EXPECT_EQ(twice.devicePixelRatio(), 2.0);
        // Differing from a smooth enlargement shows that the larger glyph is a picture in its own
        // right, not the small one scaled up.
        EXPECT_NE(twice, strip->Image(3).scaled(36, 36, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

TEST_F(ImageButtons, StripsHoldFortyFourDistinctGlyphs)
{
    TImageList& enabled = DefaultButtonImages();
    TImageList& disabled = DefaultButtonImagesDisabled();
    ASSERT_EQ(enabled.Count(), 44);
    ASSERT_EQ(disabled.Count(), 44);
    EXPECT_EQ(enabled.Width(), 18);
    EXPECT_EQ(enabled.Height(), 18);
    std::set<QByteArray> seen;
    for (int i = 0; i < enabled.Count(); ++i) {
        const QImage glyph = enabled.Image(i).convertToFormat(QImage::Format_ARGB32);
        // Counts pixels that are more than about half opaque; over 20 of the 324 tells a drawn
        // glyph from a blank one.
        int opaque = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x)
                opaque += qAlpha(glyph.pixel(x, y)) > 128;
        EXPECT_GT(opaque, 20) << "glyph " << i << " is (nearly) empty";
        // The byte array copies the pixels, so the set stays valid after the glyph is gone. All
        // glyphs were converted to one format and share one size, so equal bytes mean equal
        // pictures.
        seen.insert(QByteArray(reinterpret_cast<const char*>(glyph.constBits()), glyph.sizeInBytes()));
        // The disabled glyph keeps the shape and loses the colour.
        const QImage grey = disabled.Image(i).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) {
                const QRgb p = grey.pixel(x, y);
                // Only zero against non-zero alpha is compared, so the disabled glyph may be
                // fainter but must cover exactly the same pixels.
                EXPECT_EQ(qAlpha(p) > 0, qAlpha(glyph.pixel(x, y)) > 0);
                EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
            }
    }
    // The two check marks of the kinds OK and green check mark may share a picture.
    EXPECT_GE(seen.size(), 43u);

    // Two rows of 22 enabled glyphs above the same of the disabled ones.
    QImage strips(18 * 22, 18 * 4, QImage::Format_ARGB32);
    strips.fill(Qt::transparent);
    QPainter painter(&strips);
    for (int i = 0; i < 44; ++i) {
        // Glyph 25 lands in column 3 of row 1, at 54, 18; its disabled twin is drawn 36 lower, at
        // 54, 54.
        enabled.Draw(painter, (i % 22) * 18, (i / 22) * 18, i);
        disabled.Draw(painter, (i % 22) * 18, 36 + (i / 22) * 18, i);
    }
    painter.end();
    testsupport::SaveArtifact(Enlarged(strips, 4), "button_glyph_strips");
}

TEST_F(ImageButtons, NamedGlyphsAnswerTheirKinds)
{
    // Names in lower or mixed case stand among the upper-case ones, and two names may lead to one
    // kind, as bm_help and BBHELP do.
    const std::pair<const char*, TImgButtonKind> names[] = {
        { "BM_EXIT", bkExit },
        { "BM_BACK", bkBack },
        { "bm_help", bkHelp },
        { "BBOK", bkOK },
        { "BBCANCEL", bkCancel },
        { "BBHELP", bkHelp },
        { "BBYES", bkYes },
        { "BBNO", bkNo },
        { "BBCLOSE", bkClose },
        { "BBABORT", bkAbort },
        { "BBRETRY", bkRetry },
        { "BBIGNORE", bkIgnore },
        { "bbAll", bkAll },
    };
    for (const auto& [name, kind] : names)
        EXPECT_EQ(ResButtonGlyph(name), DefaultButtonImages().Image(kind - 1)) << name;
    // An unknown name answers with a null image rather than some default glyph.
    EXPECT_TRUE(ResButtonGlyph("BBFOO").isNull());
}

TEST_F(ImageButtons, DefaultImagesShowStripGlyphsByState)
{
    auto* button = new TImgButton(Host());
    button->SetCaption("Weiter");
    button->SetDefaultImages(true);
    button->SetEnabledIndex(3);
    EXPECT_EQ(button->DisabledIndex(), 3) << "an equal disabled index follows";
    button->SetDisabledIndex(5);
    // The order matters: the disabled index followed while both were equal, but once it was set to
    // 5 a new enabled index leaves it alone.
    button->SetEnabledIndex(4);
    EXPECT_EQ(button->DisabledIndex(), 5) << "a different disabled index stays";
    // Different indexes for the two states, 3 and 5, let the grabs below tell which strip and
    // which index was drawn.
    button->SetEnabledIndex(3);
    button->setGeometry(10, 10, 110, 30);
    button->show();
    Settle();

    const QImage enabledLook = button->grab().toImage();
    EXPECT_TRUE(ContainsGlyph(enabledLook, DefaultButtonImages().Image(3)));
    EXPECT_FALSE(ContainsGlyph(enabledLook, DefaultButtonImagesDisabled().Image(5)));
    SaveGrab(button, "img_button_enabled");

    button->setEnabled(false);
    const QImage disabledLook = button->grab().toImage();
    EXPECT_TRUE(ContainsGlyph(disabledLook, DefaultButtonImagesDisabled().Image(5)));
    EXPECT_FALSE(ContainsGlyph(disabledLook, DefaultButtonImages().Image(3)));
    SaveGrab(button, "img_button_disabled");

    // A kind shows its own glyph, kind - 1.
    auto* ok = new TImgButton(bkOK, QString(), Host());
    ok->setGeometry(10, 50, 110, 30);
    ok->show();
    EXPECT_EQ(ok->GlyphSize(), QSize(18, 18));
    EXPECT_TRUE(ContainsGlyph(ok->grab().toImage(), DefaultButtonImages().Image(0)));
    // Without a list or an index there is no glyph to lay out.
    TImgButton plain(Host());
    EXPECT_EQ(plain.GlyphSize(), QSize(0, 0));
}

TEST_F(ImageButtons, OwnDisabledLookIsTheGlyphShape)
{
    TImageList list(18, 18);
    QImage square(18, 18, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    // The temporary painter is gone at the end of this statement, so the square is complete before
    // it is added to the list.
    QPainter(&square).fillRect(4, 4, 10, 10, Qt::red);
    list.Add(square);
    auto* button = new TImgSpeedBtn(Host());
    // Only enabled images are given, so the button has to derive its disabled look from the
    // glyph's shape.
    button->SetEnabledImages(&list);
    button->SetEnabledIndex(0);
    button->setGeometry(0, 0, 30, 30);
    button->setEnabled(false);
    button->show();
    const QImage look = button->grab().toImage();
    // The red square is drawn in the disabled (shadow) colour instead.
    const QColor shadow = button->palette().color(QPalette::Dark);
    // The 18 x 18 glyph sits centred at 6, 6 in the 30 x 30 button, and the square starts 4
    // further in, covering 10 to 19. Point 15, 15 is well inside it.
    EXPECT_EQ(look.pixelColor(15, 15), shadow);
}

TEST_F(ImageButtons, SpeedButtonGroupsKeepOneButtonDown)
{
    // Makes a button in group 1 whose three events all write to the same log, so the order of
    // events across buttons can be checked. The object name is what identifies the sender in an
    // entry.
    auto make = [&](const QString& name, int x) {
        auto* button = new TImgSpeedBtn(Host());
        button->setObjectName(name);
        button->setGeometry(x, 10, 25, 25);
        button->SetGroupIndex(1);
        button->OnBtnDown = Log.Recorder<bool>("OnBtnDown");
        button->OnBtnUp = Log.Recorder<bool>("OnBtnUp");
        button->OnClick = Log.Notify("OnClick");
        button->show();
        return button;
    };
    TImgSpeedBtn* b1 = make("B1", 10);
    TImgSpeedBtn* b2 = make("B2", 40);

    Click(b1);
    Click(b2);
    EXPECT_TRUE(b2->Down());
    EXPECT_FALSE(b1->Down());
    // A click on B2 first puts it down, then raises B1, and reports OnClick last.
    EXPECT_EQ(Log.Entries(),
        QStringList({ "OnBtnDown(B1, true)", "OnClick(B1)", "OnBtnDown(B2, true)", "OnBtnUp(B1, true)",
            "OnClick(B2)" }));

    // Pressing a down button again keeps it down.
    Log.Clear();
    Click(b2);
    EXPECT_TRUE(b2->Down());
    EXPECT_EQ(b2->State(), TCustomSpeedBtn::bsExclusive);
    // B2 was already down, so neither a down nor an up event is due, only the click.
    EXPECT_EQ(Log.Entries(), QStringList({ "OnClick(B2)" }));

    // From code: the other goes up, then the new one reports going down, not clicked.
    Log.Clear();
    b1->SetDown(true);
    // The flag is false for B1 because no click put it down, yet the button it displaces still
    // reports true.
    EXPECT_EQ(Log.Entries(), QStringList({ "OnBtnUp(B2, true)", "OnBtnDown(B1, false)" }));

    // AllowAllUp is shared by the group; then a down button can be raised.
    b2->SetAllowAllUp(true);
    EXPECT_TRUE(b1->AllowAllUp());
    Log.Clear();
    Click(b1);
    EXPECT_FALSE(b1->Down());
    EXPECT_EQ(Log.Entries(), QStringList({ "OnBtnUp(B1, true)", "OnClick(B1)" }));

    // Released outside: no click, and the state shown again.
    Log.Clear();
    QTest::mousePress(b2, Qt::LeftButton);
    QTest::mouseMove(b2, QPoint(100, 100));
    // The release is built by hand so that its position, 100, 100, lies outside the 25 x 25 button
    // while the event still goes to b2.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(100, 100), b2->mapToGlobal(QPointF(100, 100)),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b2, &release);
    EXPECT_FALSE(b2->Down());
    EXPECT_EQ(b2->State(), TCustomSpeedBtn::bsUp);
    // The down event was already sent on the press. Returning to the up state afterwards sends no
    // matching up event.
    EXPECT_EQ(Log.Entries(), QStringList({ "OnBtnDown(B2, true)" }));
}

TEST_F(ImageButtons, SpeedButtonWithoutGroupNeverStaysDown)
{
    auto* button = new TImgSpeedBtn(Host());
    button->setObjectName("B");
    button->setGeometry(10, 10, 25, 25);
    button->OnBtnDown = Log.Recorder<bool>("OnBtnDown");
    button->OnBtnUp = Log.Recorder<bool>("OnBtnUp");
    button->OnClick = Log.Notify("OnClick");
    button->show();
    // Without a group index SetDown has no effect and logs nothing, as the entries below contain
    // only those of the click.
    button->SetDown(true);
    EXPECT_FALSE(button->Down());
    Click(button);
    EXPECT_FALSE(button->Down());
    // Here the button comes up by itself before OnClick, whereas in a group it stays down.
    EXPECT_EQ(Log.Entries(), QStringList({ "OnBtnDown(B, true)", "OnBtnUp(B, true)", "OnClick(B)" }));

    // The caption's accelerator clicks an enabled button.
    Log.Clear();
    button->SetCaption("&Drucken");
    QTest::keyClick(Host(), Qt::Key_D, Qt::AltModifier);
    button->setEnabled(false);
    QTest::keyClick(Host(), Qt::Key_D, Qt::AltModifier);
    // One entry for two key presses: the disabled button ignored the second. The accelerator also
    // reports no down or up event.
    EXPECT_EQ(Log.Entries(), QStringList({ "OnClick(B)" }));
}

TEST_F(ImageButtons, AutoRepeatClicksAfter400ThenEvery100Milliseconds)
{
    auto* button = new TImgSpeedBtn(Host());
    button->setGeometry(10, 10, 25, 25);
    button->SetAutoRepeat(true);
    button->show();
    int clicks = 0;
    button->OnClick = [&](QObject*) { ++clicks; };
    // The repeat timer is one shared object, so the test can look at its state and drive it
    // directly.
    TRepeatTimer& repeat = TRepeatTimer::Instance();
    QElapsedTimer clock;
    clock.start();
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0) << "no click on the press itself";
    EXPECT_TRUE(repeat.Running());
    EXPECT_EQ(repeat.DelayMs(), 400);
    // The real timer gives the first repeat, never before its delay; a busy machine may give
    // it late, so the later ones are driven by hand.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return clicks == 1; }, 30000));
    // Twenty milliseconds under the delay of 400 allow for a coarse timer.
    EXPECT_GE(clock.elapsed(), 380);
    EXPECT_EQ(repeat.DelayMs(), 100);
    const int held = clicks;
    // Each Tick stands for one expiry of the timer and must give exactly one click.
    repeat.Tick();
    repeat.Tick();
    EXPECT_EQ(clicks, held + 2);
    EXPECT_EQ(repeat.DelayMs(), 100);
    controlstest::SendMouse(button, QEvent::MouseButtonRelease, QPoint(12, 12));
    EXPECT_EQ(clicks, held + 3) << "the release clicks once more";
    EXPECT_FALSE(repeat.Running()) << "the timer stops on release";
    // A tick after the timer has stopped must no longer reach the button.
    repeat.Tick();
    EXPECT_EQ(clicks, held + 3);
}

TEST_F(ImageButtons, AutoSizeFitsGlyphCaptionSpacingAndMargins)
{
    auto* button = new TImgSpeedBtn(Host());
    button->SetKind(bkPrinter);
    button->SetAutoSize(true);
    // The button is resized as soon as AutoSize is on: with no caption there is no spacing, just
    // 18 plus 4 on either side, 26 in all.
    EXPECT_EQ(button->size(), QSize(18 + 8, 18 + 8)) << "margin -1 counts as 4";
    button->SetCaption("Drucken");
    const QSize caption = MeasureButtonCaption(button->fontMetrics(), "Drucken", 1000, false);
    // The new caption resizes the button again; the 4 between the widths is the spacing, the 8 the
    // two default margins.
    EXPECT_EQ(button->width(), 18 + 4 + caption.width() + 8);
    button->SetMargin(2);
    button->SetSpacing(6);
    button->SetLayout(blGlyphTop);
    // With the glyph on top the width follows the wider of glyph and caption, while the heights
    // add up with the spacing of 6. Margin 2 counts on both sides, hence the 4.
    EXPECT_EQ(button->size(), QSize(std::max(18, caption.width()) + 4, 18 + 6 + caption.height() + 4));
}

TEST_F(ImageButtons, ActionsDriveSpeedButtons)
{
    QAction action("Fett");
    action.setCheckable(true);
    auto* button = new TImgSpeedBtn(Host());
    // A group that allows all buttons up is needed for Down to mirror the action's checked state,
    // since a button without a group never stays down.
    button->SetGroupIndex(5);
    button->SetAllowAllUp(true);
    button->SetDefaultImages(true);
    button->SetAction(&action);
    // The index is set after the action was attached, so the button has to follow later changes;
    // one index sets both the enabled and the disabled glyph.
    SetActionImageIndex(&action, 7);
    EXPECT_EQ(button->EnabledIndex(), 7);
    EXPECT_EQ(button->DisabledIndex(), 7);
    action.setChecked(true);
    EXPECT_TRUE(button->Down());
    action.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    action.setEnabled(true);
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    button->setGeometry(0, 0, 25, 25);
    button->show();
    Click(button);
    // A click on the button triggers the action, and does so once.
    EXPECT_EQ(triggered, 1);
}

TEST_F(ImageButtons, HelpButtonsNeverCloseTheirForm)
{
    for (const TImgButtonKind kind : { bkHelp, bkHelpNew }) {
        SCOPED_TRACE(int(kind));
        TForm form;
        auto* help = new TImgButton(kind, QString(), &form);
        help->setObjectName("Help");
        help->OnClick = Log.Notify("OnClick");
        auto* ok = new TImgButton(bkOK, QString(), &form);
        ok->move(100, 0);
        // Starts at -1 so that a callback that never ran differs from a form found closed, which
        // gives 0.
        int stillOpen = -1;
        // ShowModal does not return until the form is closed, so the clicks have to be registered
        // before it is called. The last of them, on OK, ends the wait.
        WhenModalShown([&](QWidget*) {
            Click(help);
            stillOpen = form.isVisible();
            Click(ok);
        });
        EXPECT_EQ(form.ShowModal(), mrOk);
        EXPECT_EQ(stillOpen, 1);
        // The OK button has no recorder, so only the help button's click can appear here.
        EXPECT_EQ(Log.Entries(), QStringList({ "OnClick(Help)" }));
        Log.Clear();
    }

    // With a help context up the parents, bkHelp opens that topic instead of clicking.
    TForm form;
    // The context is set on the form and not on the button, which has to look for it among its
    // parents.
    form.SetHelpContext(HelpTestContext);
    auto* help = new TImgButton(bkHelp, QString(), &form);
    help->OnClick = Log.Notify("OnClick");
    form.show();
    Click(help);
    EXPECT_EQ(OpenedHelp, QStringList({ "kontext.htm" }));
    EXPECT_TRUE(Log.Entries().isEmpty());
}
