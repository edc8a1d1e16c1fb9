/*
 * Draws RTF text through DrawRtfText into images in memory and judges the result by its pixels. In
 * most tests Wrap puts font and colour tables around a short body, Render returns the picture, and
 * BoxWhere reduces it to the box around the pixels that a colour test accepts. That box is then
 * compared with kRect or with the box of a second drawing, within a few pixels, because glyph
 * edges and bearings depend on the font. Tests that need another transform, page unit or image
 * size set up their own graphics. The last test also saves pictures and changes the program-wide
 * number format while it draws.
 */
#include "base/formatting.h"
#include "base/my_graphics.h"
#include "base/rtf_render.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_string_format.h"
#include "tests/test_support.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Leaves a white margin in the 400 by 260 image, 40 pixels at the sides and 30 above and below, so
// that ink outside the rectangle still shows up in the box. As a QRect it ends at right() 359 and
// bottom() 229.
const QRect kRect(40, 30, 320, 200);

QImage WhiteImage(int w = 400, int h = 260)
{
    // A new QImage holds undefined pixels, so the fill is needed. The 32-bit format is what lets
    // BoxWhere read a line as an array of QRgb.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// Draws on a pixel graphics into the test rectangle.
QImage Render(const QString& rtf, int vertAlignment = rvaTop, REAL angle = 0)
{
    QImage image = WhiteImage();
    TGPGraphics g(&image);
    // With pixels as page unit the numbers of kRect are also image coordinates, and the tests can
    // compare ink with them directly.
    g.SetPageUnit(UnitPixel);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
    DrawRtfText(g, rtf, TGPRectF(kRect.x(), kRect.y(), kRect.width(), kRect.height()), vertAlignment, angle);
    return image;
}

// Unites a 1 by 1 rectangle for each accepted pixel. Without a match the box stays a null QRect,
// which isEmpty() reports; tests ask for that first, because the edges of a null box could pass a
// later comparison by chance.
QRect BoxWhere(const QImage& image, const std::function<bool(QRgb)>& test)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (test(line[x]))
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

// Coloured text counts as dark too: qGray weighs red, green and blue 11, 16 and 5 of 32, so the
// red 220,0,0 of Wrap gives 75 and its blue 25. The yellow highlight gives 215 and stays out of
// the box.
bool IsDark(QRgb p)
{
    return qGray(p) < 128;
}
// The limits for green and blue drop the blended edges: red 220,0,0 mixed half with white has
// about 127 in both and is not counted.
bool IsRed(QRgb p)
{
    return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
}
bool IsYellow(QRgb p)
{
    return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) < 30;
}

// The body starts in Arial at 12 points (\fs24 counts half points). Colour 0 is the empty
// automatic entry, 1 red, 2 yellow, 3 blue; font 2 is Symbol. The closing \par is added here, so a
// body leaves out its own last one. Umlauts must be written as \' escapes, since the body is
// converted as Latin-1.
QString Wrap(const char* body)
{
    return QStringLiteral(
               "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
               "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset2 Symbol;}}"
               "{\\colortbl ;\\red220\\green0\\blue0;\\red255\\green255\\blue0;\\red0\\green0\\blue160;}"
               "\\viewkind4\\uc1\\pard\\f0\\fs24 ")
        + QString::fromLatin1(body) + QStringLiteral("\\par}");
}

TEST(RtfRender, TextWithoutBraceDrawsNothing)
{
    // Looks for any pixel that is not pure white, which is stricter than IsDark and would also
    // find faint edges.
    const QImage image = Render(QStringLiteral("\\b nur Text ohne Gruppe\\par"));
    EXPECT_TRUE(BoxWhere(image, [](QRgb p) { return p != qRgb(255, 255, 255); }).isEmpty());
}

TEST(RtfRender, UnfinishedLastParagraphIsDrawn)
{
    // A paragraph without its closing end is drawn like a finished one, on the line below.
    const QRect open = BoxWhere(Render(QStringLiteral("{\\rtf1\\fs24 Text}")), IsDark);
    // Two empty boxes are equal, so without this check the next comparison would also hold if
    // nothing were drawn.
    ASSERT_FALSE(open.isEmpty());
    EXPECT_EQ(open, BoxWhere(Render(QStringLiteral("{\\rtf1\\fs24 Text\\par}")), IsDark));
    const QRect two = BoxWhere(Render(QStringLiteral("{\\rtf1\\fs24 Eins\\par Zwei}")), IsDark);
    EXPECT_GT(two.height(), open.height() * 3 / 2);
    // The empty paragraph a final paragraph end opens adds no line.
    EXPECT_EQ(BoxWhere(Render(QStringLiteral("{\\rtf1\\fs24 Eins\\par Zwei\\par}")), IsDark), two);
}

TEST(RtfRender, TextStartsAtTheRectangleAndWrapsInsideIt)
{
    // The sentence is wider than the 320 pixels of the rectangle at 12 points, so it has to break
    // into lines.
    const QImage image = Render(Wrap("Ein l\\'e4ngerer Text, der in mehrere Zeilen umbrochen werden muss, "
                                     "weil er nicht in eine passt."));
    const QRect ink = BoxWhere(image, IsDark);
    ASSERT_FALSE(ink.isEmpty());
    // The tolerances leave room for the side bearing of the first letter and, at the top, for the
    // space between the line's top and its capitals.
    EXPECT_NEAR(ink.left(), kRect.left(), 4);
    EXPECT_NEAR(ink.top(), kRect.top(), 8);
    EXPECT_LE(ink.right(), kRect.right());
    EXPECT_GT(ink.height(), 40); // more than two lines of 12 points
}

TEST(RtfRender, FormatChangesKeepTheTextAsOneStringWouldRead)
{
    // The same line drawn as one string in the same font: every run boundary (each word ends
    // one, and every change of format) must add no room of its own.
    const QString line = QStringLiteral("Geburtstag, lieber Max!");
    QImage reference = WhiteImage();
    {
        // The inner block ends the graphics before the image is read.
        TGPGraphics g(&reference);
        g.SetPageUnit(UnitPixel);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.SetTextRenderingHint(TextRenderingHintAntiAlias);
        const TGPFont font(QStringLiteral("Arial"), 12);
        // The typographic format adds no padding at the ends of the string, which the default
        // format of GDI+ does. With padding the reference would be shifted and could not serve as
        // a measure.
        TGPStringFormat format(*TGPStringFormat::GenericTypographic());
        TGPSolidBrush black(0xFF000000);
        g.DrawString(line, &font, TGPPointF(REAL(kRect.x()), REAL(kRect.y())), &format, &black);
    }
    const QRect expected = BoxWhere(reference, IsDark);
    ASSERT_FALSE(expected.isEmpty());
    struct Case {
        const char* What;
        const char* Body;
    } cases[] = {
        { "one run per word", "Geburtstag, lieber Max!" },
        { "colour changes before punctuation", "Geburtstag\\cf1 ,\\cf0  lieber Max\\cf1 !" },
        { "colour changes inside words", "Geb\\cf1 urtstag, lie\\cf0 ber M\\cf1 ax!" },
        { "switches that change nothing", "Geburtstag\\b0 , lieber\\i0  Max\\ulnone !" },
    };
    // A control word swallows one blank, so "\cf0  lieber" with two keeps one in the text and
    // every body reads like the reference line. The red parts still count as dark, so the box
    // spans the whole line. Room added at a run boundary would add up towards the right edge,
    // which is where it would show.
    for (const Case& c : cases) {
        const QRect ink = BoxWhere(Render(Wrap(c.Body)), IsDark);
        EXPECT_NEAR(ink.left(), expected.left(), 1) << c.What;
        EXPECT_NEAR(ink.right(), expected.right(), 2) << c.What;
    }
}

TEST(RtfRender, ColoursAndHighlights)
{
    const QImage image = Render(Wrap("schwarz \\cf1 rot\\cf0  \\highlight2 gelb\\highlight0  hinterlegt"));
    const QRect red = BoxWhere(image, IsRed);
    const QRect yellow = BoxWhere(image, IsYellow);
    // A null QRect has right() -1, so missing red text would pass the order check below.
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(yellow.isEmpty());
    EXPECT_LT(red.right(), yellow.left()); // in reading order
    // 12 points are 16 pixels at 96 dpi, so a band lower than that would not even cover the font
    // size.
    EXPECT_GE(yellow.height(), 16); // the band is as tall as the line
}

TEST(RtfRender, AlignmentsPlaceTheText)
{
    const QRect left = BoxWhere(Render(Wrap("Mitte")), IsDark);
    const QRect centred = BoxWhere(Render(Wrap("\\qc Mitte")), IsDark);
    const QRect right = BoxWhere(Render(Wrap("\\qr Mitte")), IsDark);
    const QRect bottom = BoxWhere(Render(Wrap("Mitte"), rvaBottom), IsDark);
    const QRect middle = BoxWhere(Render(Wrap("Mitte"), rvaCentre), IsDark);
    ASSERT_FALSE(left.isEmpty());
    // Compares centres and not edges, so the width of the word in the installed font does not
    // matter.
    EXPECT_NEAR(centred.center().x(), kRect.center().x(), 4);
    EXPECT_NEAR(right.right(), kRect.right(), 8);
    EXPECT_NEAR(bottom.bottom(), kRect.bottom(), 8);
    EXPECT_NEAR(middle.center().y(), kRect.center().y(), 6);
    // The same text, whole; only the anti-aliased edges differ with the sub-pixel position.
    EXPECT_NEAR(left.width(), right.width(), 1);
    EXPECT_NEAR(left.height(), right.height(), 1);
}

TEST(RtfRender, AngleTurnsAboutTheCentre)
{
    // Centred both ways, the text lies on the point it is turned about. A quarter turn then swaps
    // width and height of its box and leaves the centre in place.
    const QRect flat = BoxWhere(Render(Wrap("\\qc Gedreht"), rvaCentre), IsDark);
    const QRect turned = BoxWhere(Render(Wrap("\\qc Gedreht"), rvaCentre, 90), IsDark);
    ASSERT_FALSE(turned.isEmpty());
    EXPECT_NEAR(turned.width(), flat.height(), 3);
    EXPECT_NEAR(turned.height(), flat.width(), 3);
    EXPECT_NEAR(turned.center().x(), kRect.center().x(), 4);
    EXPECT_NEAR(turned.center().y(), kRect.center().y(), 4);
}

TEST(RtfRender, HalfTurnedWorldAddsHalfATurn)
{
    QImage image = WhiteImage();
    TGPGraphics g(&image);
    g.SetPageUnit(UnitPixel);
    // Turned fields draw about their centre: a half turn and the offset to the centre.
    const REAL cx = kRect.x() + kRect.width() / 2.f, cy = kRect.y() + kRect.height() / 2.f;
    // Maps (x, y) to (cx - x, cy - y) with cx = 200 and cy = 130. The top left corner of the
    // rectangle drawn below, (-160, -100), lands on (360, 230), the bottom right corner of kRect.
    const TGPMatrix halfTurn(-1, 0, 0, -1, cx, cy);
    g.SetTransform(&halfTurn);
    DrawRtfText(g, Wrap("Oben"),
        TGPRectF(-kRect.width() / 2.f, -kRect.height() / 2.f, kRect.width(), kRect.height()), rvaTop, 0);
    const QRect ink = BoxWhere(image, IsDark);
    ASSERT_FALSE(ink.isEmpty());
    // Upside down: the first line stands at the bottom, its start at the right.
    EXPECT_GT(ink.top(), cy);
    EXPECT_GT(ink.left(), cx);
    EXPECT_NEAR(ink.right(), kRect.right(), 4);
    EXPECT_NEAR(ink.bottom(), kRect.bottom(), 8);
    // DrawRtfText may change the transform while it draws, but the caller must find its own one
    // again afterwards.
    TGPMatrix after;
    g.GetTransform(&after);
    EXPECT_TRUE(after.Equals(&halfTurn)); // the graphics state is restored
}

TEST(RtfRender, MillimetreGraphicsScaleWithTheirZoom)
{
    // The program's graphics: tenths of a millimetre at the screen's zoom of 25.4 / 96 per unit.
    QImage image = WhiteImage(1200, 600);
    {
        TMyGraphics g(&image, true, false);
        DrawRtfText(g, Wrap("Hg"), TGPRectF(10, 10, 1100, 500), rvaTop, 0);
    }
    const QRect big = BoxWhere(image, IsDark);
    const QRect small = BoxWhere(Render(Wrap("Hg")), IsDark);
    ASSERT_FALSE(big.isEmpty());
    // 12 points are 16 pixels at 96 dpi, or 4.233 mm. That makes 42.33 tenths of a millimetre,
    // drawn here at one pixel each, and 42.33 / 16 is the expected factor of about 2.65.
    EXPECT_NEAR(double(big.height()) / small.height(), 10 * 25.4 / 96, 0.25);
    EXPECT_NEAR(
        big.left() - 10, (small.left() - kRect.left()) * 10 * 25.4 / 96, 3); // padding and bearing grow too
}

TEST(RtfRender, EveryCutOfADocumentDrawsInWideAndNarrowRectangles)
{
    const QString sample
        = Wrap("\\tqr\\tldot\\tx2000 a\\tab 1,5 \\ul\\highlight2 b\\super c\\sub d\\line "
               "{\\pntext\\f2\\'B7\\tab}\\qj\\fi-200\\li300 Wort-Trennung\\u8364?\\par\\qc x");
    QImage image = WhiteImage(120, 120);
    TGPGraphics g(&image);
    g.SetPageUnit(UnitPixel);
    // The cuts run from the empty text to the whole sample and also fall inside the tables,
    // control words and escapes. Each is drawn at three widths, down to 0, where no character fits
    // and the line breaking must still come to an end. All drawings pile up on one image, so the
    // check after the loop only asks for some ink.
    for (qsizetype n = 0; n <= sample.size(); ++n)
        for (REAL width : { 100.f, 2.f, 0.f })
            DrawRtfText(g, sample.left(n), TGPRectF(5, 5, width, 100), rvaBottom, 30);
    EXPECT_FALSE(BoxWhere(image, IsDark).isEmpty());
}

TEST(RtfRender, UnitScales)
{
    // An inch has 1440 twips, which gives 1440 / 72 = 20 for a point, 1440 / 96 = 15 for a pixel
    // at 96 dpi and 1440 / 300 = 4.8 for a document unit. UnitMillimeter is expected as a tenth of
    // a millimetre, 254 to the inch, as TMyGraphics uses it.
    struct Case {
        Unit PageUnit;
        double TwipsPerUnit;
    } cases[] = {
        { UnitInch, 1440 },
        { UnitDocument, 4.8 },
        { UnitMillimeter, 1440 / 254.0 },
        { UnitPoint, 20 },
        { UnitPixel, 15 },
        { UnitDisplay, 15 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(RtfTwipsPerUnit(c.PageUnit, 96), c.TwipsPerUnit, 1e-6) << c.PageUnit;
}

TEST(RtfRender, SamplesForThePictureArtifacts)
{
    struct Sample {
        const char* Name;
        const char* Body;
        int VertAlignment;
        REAL Angle;
    } samples[] = {
        { "rtf_formats",
            "Normal \\b fett\\b0  \\i kursiv\\i0  \\ul unterstrichen\\ulnone  \\uld gepunktet\\ulnone  "
            "\\strike durch\\strike0\\par "
            "\\cf1 Rot\\cf3  Blau\\cf0  \\highlight2 markiert\\highlight0  x\\super 2\\nosupersub  H\\sub "
            "2\\nosupersub O "
            "\\'80 \\'e4\\'f6\\'fc\\'df \\u8364? \\ldblquote Zitat\\rdblquote\\par "
            "\\f1\\fs32 Times 16 Punkt\\f0\\fs24\\par "
            "\\qc zentriert\\par\\qr rechtsb\\'fcndig\\par\\qj Blocksatz verteilt den freien Platz "
            "gleichm\\'e4\\'dfig "
            "auf die L\\'fccken zwischen den W\\'f6rtern, nur die letzte Zeile bleibt links.",
            rvaTop, 0 },
        { "rtf_tabs",
            "\\tx1440\\tqc\\tx3000\\tqr\\tldot\\tx4600 Links\\tab Tab\\tab Mitte\\tab 12,50\\par "
            "\\tab Eins\\tab Zwei\\tab 1.234,00\\par\\pard\\fs24 Standard\\tab stopps\\tab alle\\tab "
            "720\\par "
            "\\tqdec\\tx2500 Betrag\\tab 1.234,56\\par Betrag\\tab 7,5\\par "
            "\\pard{\\pntext\\f0 1.\\tab}\\fi-360\\li360 Aufz\\'e4hlung mit h\\'e4ngendem Einzug, die "
            "\\'fcber "
            "mehr als eine Zeile l\\'e4uft.\\par{\\pntext\\f2\\'B7\\tab}Punkt "
            "eins\\par{\\pntext\\f2\\'B7\\tab}Punkt zwei",
            rvaTop, 0 },
        { "rtf_bottom_turned", "\\qc\\fs36 Herzlichen\\line Gl\\'fcckwunsch!", rvaBottom, 20 },
    };
    // The settings are shared by the whole program and must be put back for later tests. The loop
    // therefore uses EXPECT_, which goes on after a failure; an ASSERT_ would return before the
    // settings are restored.
    const TFormatSettings saved = DefaultFormatSettings();
    DefaultFormatSettings() = TFormatSettings { u',', u'.' }; // German numbers for the decimal tabs
    for (const Sample& s : samples) {
        const QImage image = Render(Wrap(s.Body), s.VertAlignment, s.Angle);
        // Only ink is asked for here; the layout is there to be looked at in the saved picture.
        EXPECT_FALSE(BoxWhere(image, IsDark).isEmpty()) << s.Name;
        testsupport::SaveArtifact(image, QString::fromLatin1(s.Name));
    }
    DefaultFormatSettings() = saved;
    // A rectangle narrower than a character still ends.
    QImage narrow = WhiteImage(60, 260);
    TGPGraphics g(&narrow);
    g.SetPageUnit(UnitPixel);
    DrawRtfText(g, Wrap("schmal"), TGPRectF(10, 10, 3, 240), rvaTop, 0);
    testsupport::SaveArtifact(narrow, QStringLiteral("rtf_narrow"));
    EXPECT_FALSE(BoxWhere(narrow, IsDark).isEmpty());
}

} // namespace
