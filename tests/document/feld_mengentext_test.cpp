/*
 * Checks that a quantity text field keeps its content through records and copies, that older text
 * records turn into such fields, and that its text is painted and printed in the right place.
 * Records are written to bytes and read back through ReadFieldWithCode or TFelder; the minor
 * version given to the reader decides how the bytes are understood. Before painting, a field gets
 * its size, has its Dirty and ResizePending flags cleared and is recalculated. The PDF tests let
 * the writer go out of scope before they open its output.
 */
#include "document/feld_mengentext.h"

#include "document/feld_gruppe.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "platform/filer/exceptions.h"
#include "platform/gdiplus/gp_graphics.h"
#include "base/my_graphics.h"
#include "tests/document/field_test_fakes.h"
#include "base/pdf_compactor.h"
#include "tests/pdf_test_tools.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QPdfWriter>

#include <cmath>

using namespace fieldtest;
using doctest::TBytesReader;
using doctest::Written;

namespace {

// Mixes what has to survive storing and painting: two fonts, sizes given in half points (fs40 is
// 20 point), bold, italic, two colours, an escaped umlaut, and centred, default and right-aligned
// paragraphs.
const QString kRichText = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New "
    "Roman;}}{\\colortbl ;\\red200\\green0\\blue0;\\red0\\green0\\blue160;}\\viewkind4\\uc1"
    "\\pard\\qc\\f0\\fs40\\b Herzlichen Gl\\'fcckwunsch\\b0\\par"
    "\\pard\\f1\\fs24 zum \\i Geburtstag\\i0 , lieber \\cf1 Max\\cf0 !\\par"
    "\\pard\\qr\\f0\\fs20\\cf2 Deine Anna\\cf0\\par}");

// Area-field record pieces of a field, as the old text record carries them.
struct TAreaRecord : TFeldFlaeche {
    using TFeldFlaeche::TFeldFlaeche;
    using TFeldFlaeche::WriteAreaRecord;
};

// A text field record of minor 19 or 20 (major 17), the old record form that text fields
// kept until minor 22: old common part, area part, font, effects, layout and the texts.
QByteArray OldTextField(int minor, int32_t textKind, int32_t vertAlignment, const QString& quantityText)
{
    // The reader goes by position, so the order and type of each write are the format itself.
    // Leaving one out or swapping two shifts everything behind it. Position, size, angle, border
    // and fill are the values that ExpectConverted looks for after reading.
    return Written([&](TWriter& w) {
        w.WriteInteger(FieldCodeOfKind(fkText));
        w.WriteInteger(-1); // the first area
        for (int v : { 300, 400, 900, 600 })
            w.WriteInteger(v);
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteInteger(0);
        w.WriteInteger(0);
        // Stored in radians with the sign reversed: -pi / 6 comes back from GetAngle as 30.
        w.WriteFloat(-M_PI / 6); // turned by 30 degrees
        w.WriteBoolean(true);
        TAreaRecord area(nullptr, nullptr, 0, 0);
        area.BorderVisible = true;
        area.Line->Width = 12;
        area.Fill->Visible = true;
        area.WriteAreaRecord(w);
        TFontInfo().WriteToWriter(w);
        w.WriteInteger(0); // effects: none, in the old form
        w.WriteInteger(0);
        w.WriteBoolean(false);
        w.WriteInteger(0);
        w.WriteBoolean(false);
        TSchriftInfo().Fill().WriteToWriter(w);
        w.WriteInteger(0); // layout before minor 22
        w.WriteInteger(vertAlignment);
        w.WriteBoolean(true);
        w.WriteBoolean(true);
        w.WriteFloat(0);
        w.WriteBoolean(false);
        w.WriteBoolean(false);
        w.WriteInteger(1);
        w.WriteFloat(0);
        w.WriteFloat(180);
        w.WriteBoolean(false);
        w.WriteBoolean(true); // InheritFont
        w.WriteString(QStringLiteral("Mengentext"));
        w.WriteFloat(10);
        w.WriteString(QString());
        w.WriteInteger(textKind);
        // The quantity text closes the record up to minor 19; from 20 on it isn't stored, and a
        // string written here would be taken for the start of the next field.
        if (minor < 20)
            w.WriteString(quantityText);
    });
}

class FeldMengenTextTest : public ::testing::Test {
protected:
    // Checks that a record from OldTextField with vertical alignment 2 and kRichText has become a
    // field of the other class with nothing lost. The failed ASSERT leaves this helper but not the
    // calling test, so the caller goes on with its own checks.
    void ExpectConverted(const TFeldBasis* field)
    {
        auto* quantity = dynamic_cast<const TFeldMengenText*>(field);
        ASSERT_NE(quantity, nullptr);
        EXPECT_EQ(quantity->Kind, fkQuantityText);
        EXPECT_EQ(quantity->Bereich, Fixture.Area);
        EXPECT_FLOAT_EQ(quantity->PosX, 300);
        EXPECT_FLOAT_EQ(quantity->PosY, 400);
        EXPECT_FLOAT_EQ(quantity->Width, 900);
        EXPECT_FLOAT_EQ(quantity->Height, 600);
        // The angle has been through radians and a float conversion, so it is compared with a
        // tolerance.
        EXPECT_NEAR(quantity->GetAngle(), 30, 1e-4);
        EXPECT_TRUE(quantity->BorderVisible);
        EXPECT_FLOAT_EQ(quantity->Line->Width, 12);
        EXPECT_TRUE(quantity->Fill->Visible);
        EXPECT_EQ(quantity->RtfText, kRichText);
        EXPECT_EQ(quantity->RtfVertAlign, 2);
        EXPECT_FALSE(quantity->IsNew);
    }

    TSheetFixture Fixture;
};

TEST_F(FeldMengenTextTest, RecordRoundTripAndStoredAlignments)
{
    const struct {
        int Minor;
        int32_t Stored;
        int32_t Read;
    } cases[] = {
        { 27, 2, 2 },
        { 27, 1, 1 },
        { 21, 1, 1 },
        { 21, 5, 0 }, // no meaning: top
        { 27, -1, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Minor << ": " << c.Stored);
        TFeldMengenText field(Fixture.Area, nullptr, 200, 300);
        field.Width = 1200;
        field.Height = 700;
        field.RtfText = kRichText;
        field.InnerMargin = 30;
        field.BorderVisible = true;
        // 5 and -1 are set on purpose. They have no meaning as an alignment, and after the round
        // trip the field must hold 0 and not an unusable number or an error.
        field.RtfVertAlign = c.Stored;
        const QByteArray bytes = Written([&](TWriter& w) { field.WriteToWriter(w); });

        // The bytes come from the present writer in each case; just the version told to the reader
        // changes, so minor 21 and 27 must agree on this record's layout.
        TBytesReader in(bytes, 17, c.Minor);
        auto read = ReadFieldWithCode(in.Reader(), nullptr);
        EXPECT_TRUE(in.AtEnd());
        auto* quantity = dynamic_cast<TFeldMengenText*>(read.get());
        ASSERT_NE(quantity, nullptr);
        EXPECT_EQ(quantity->RtfText, kRichText);
        EXPECT_FLOAT_EQ(quantity->InnerMargin, 30);
        EXPECT_TRUE(quantity->BorderVisible);
        EXPECT_FLOAT_EQ(quantity->Width, 1200);
        EXPECT_EQ(quantity->RtfVertAlign, c.Read);
    }
}

TEST_F(FeldMengenTextTest, TruncatedRecordRaisesAReadError)
{
    TFeldMengenText field(Fixture.Area, nullptr, 200, 300);
    field.RtfText = kRichText;
    const QByteArray bytes = Written([&](TWriter& w) { field.WriteToWriter(w); });
    // Cuts the record at each possible byte, from nothing at all to one byte short. The full
    // length is left out because it reads without an error. A cut anywhere must raise an Exception
    // and not return a half-filled field.
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        TBytesReader in(bytes.left(length), 17, 27);
        EXPECT_THROW(ReadFieldWithCode(in.Reader(), nullptr), Exception) << length;
    }
}

TEST_F(FeldMengenTextTest, NewFieldAndCopy)
{
    TFeldMengenText field(Fixture.Area, nullptr, 0, 0);
    EXPECT_EQ(field.GetKindName(), QStringLiteral("Mengentextfeld"));
    EXPECT_FALSE(field.Fill->Visible);
    EXPECT_FLOAT_EQ(field.InnerMargin, 0);
    EXPECT_EQ(field.RtfText, TFeldMengenText::EmptyRtfText);

    // Moves the copied settings away from the defaults just checked, so a copy that came out as a
    // new field would fail.
    field.RtfText = kRichText;
    field.InnerMargin = 15;
    field.RtfVertAlign = 1;
    auto copy = CreateCopy(field);
    auto* copied = dynamic_cast<TFeldMengenText*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->RtfText, kRichText);
    EXPECT_FLOAT_EQ(copied->InnerMargin, 15);
    EXPECT_EQ(copied->RtfVertAlign, 1);
}

TEST_F(FeldMengenTextTest, OldQuantityTextsBecomeQuantityTextFieldsInTheList)
{
    for (int minor : { 19, 20 }) {
        SCOPED_TRACE(minor);
        // A stored field list starts with its count, and the records follow without separators.
        QByteArray bytes = Written([](TWriter& w) { w.WriteInteger(3); });
        bytes += OldTextField(minor, tkFixed, 0, QString());
        // The quantity text stands between two ordinary ones. If its record were read too short or
        // too long, the third field would start at the wrong byte and the kinds after it would not
        // fit.
        bytes += OldTextField(minor, tkOldQuantity, 2, kRichText);
        bytes += OldTextField(minor, tkMerge, 0, QString());
        TBytesReader in(bytes, 17, minor);
        TFelder fields(nullptr);
        // The conversion happens while the list is read: the caller finds the new field in the old
        // one's place, and the count stays 3.
        fields.ReadFromReader(in.Reader());
        EXPECT_TRUE(in.AtEnd());
        ASSERT_EQ(fields.GetCount(), 3);
        EXPECT_EQ(fields.Items(0)->Kind, fkText);
        EXPECT_EQ(fields.Items(2)->Kind, fkText);
        if (minor == 19) {
            ExpectConverted(fields.Items(1));
        } else {
            // From minor 20 on, text kind 2 is no longer a quantity text.
            auto* text = dynamic_cast<TFeldText*>(fields.Items(1));
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->TextKind, tkOldQuantity);
        }
    }
}

TEST_F(FeldMengenTextTest, OldQuantityTextsBecomeQuantityTextFieldsInAGroup)
{
    const QByteArray bytes = Written([&](TWriter& w) {
        w.WriteInteger(FieldCodeOfKind(fkGroup));
        // A group record is the code, the common part, the number of members and then each member
        // with its own code. TTestFeld supplies the common part. The ordinary text comes after the
        // quantity text, so it shows that reading went on at the right byte.
        TTestFeld(Fixture.Area, nullptr, 300, 400, 900, 600).WriteToWriter(w);
        w.WriteInteger(2);
    }) + OldTextField(19, tkOldQuantity, 2, kRichText)
        + OldTextField(19, tkFixed, 0, QString());
    TBytesReader in(bytes, 17, 19);
    auto field = ReadFieldWithCode(in.Reader(), nullptr);
    EXPECT_TRUE(in.AtEnd());
    auto* group = dynamic_cast<TFeldGruppe*>(field.get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Members.size(), 2u);
    ExpectConverted(group->Members[0].get());
    EXPECT_EQ(group->Members[1]->Kind, fkText);
}

// Pixels that are neither white nor the border's blue-to-cyan.
bool IsTextInk(QRgb p)
{
    // Pure blue has a grey value of only 39 and would count as dark, which is why the second
    // condition takes it out; cyan, at 167, already fails the first. The text's red (200, 0, 0)
    // has a grey value of 68 and counts.
    return qGray(p) < 140 && !(qBlue(p) > 150 && qRed(p) < 80);
}

// Returns the smallest rectangle around the text pixels, or an empty one if there are none. It
// reads scan lines as 32-bit pixels, so the image needs such a format, and it checks no bounds:
// within has to lie inside the image.
QRect InkBox(const QImage& image, const QRect& within)
{
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = within.left(); x <= within.right(); ++x)
            if (IsTextInk(line[x]))
                box |= QRect(x, y, 1, 1);
    }
    return box;
}

QImage PaintedOnCanvas(std::initializer_list<TFeldBasis*> fields, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // 10000 dots per metre are 10 per millimetre. With millimetres as the page unit and a scale of
    // 0.1, one unit is a tenth of a millimetre, which is one pixel.
    image.setDotsPerMeterX(10000); // one layout unit per pixel
    image.setDotsPerMeterY(10000);
    TGPGraphics graphics(&image);
    graphics.SetPageUnit(UnitMillimeter);
    graphics.SetPageScale(0.1f);
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
    for (TFeldBasis* field : fields)
        field->Paint(graphics, TPaintContext());
    return image;
}

TEST_F(FeldMengenTextTest, TextStartsInsideMarginAndBorder)
{
    TFeldMengenText empty(Fixture.Area, nullptr, 50, 50);
    TFeldMengenText text(Fixture.Area, nullptr, 50, 500);
    TFeldMengenText turned(Fixture.Area, nullptr, 500, 1000);
    for (TFeldMengenText* field : { &empty, &text, &turned }) {
        field->Width = 1000;
        field->Height = 380;
        field->BorderVisible = true;
        field->Line->Width = 10;
        field->Dirty = false;
        field->ResizePending = false;
        field->Recalc();
    }
    // Without a border the ink in the turned field comes from its text alone.
    turned.BorderVisible = false;
    text.RtfText = turned.RtfText = kRichText;
    text.InnerMargin = 30;
    turned.RtfVertAlign = 1;
    turned.SetAngle(15);
    const QImage image = PaintedOnCanvas({ &empty, &text, &turned }, QSize(1600, 1600));
    testsupport::SaveArtifact(image, QStringLiteral("feld_mengentext"));

    // The new field paints its border and nothing inside.
    EXPECT_TRUE(InkBox(image, QRect(65, 65, 970, 350)).isEmpty());
    // Margin 30 and border 10: the text starts 40 inside the field.
    const QRect ink = InkBox(image, QRect(62, 512, 976, 356));
    ASSERT_FALSE(ink.isEmpty());
    // The field starts at (50, 500), so the text area starts at (90, 540). One pixel less is
    // allowed for smoothed edges; the room on the other side is for the space between the line's
    // edge and the first glyph.
    EXPECT_GE(ink.top(), 500 + 40 - 1);
    EXPECT_LE(ink.top(), 500 + 40 + 20);
    EXPECT_LE(ink.left(), 50 + 40 + 10);
    EXPECT_GE(ink.left(), 50 + 40 - 1);
    EXPECT_LE(ink.right(), 50 + 1000 - 40 + 1);

    // The text turns with the field, counter-clockwise: its right end lies higher.
    const QRect turnedBounds = turned.BoundsRect.ToQ().toAlignedRect().intersected(QRect(0, 0, 1600, 1600));
    // The outer thirds of the turned field's bounds are compared. The bounds were cut to the image
    // first, because InkBox doesn't check them.
    const QRect leftInk = InkBox(image, turnedBounds.adjusted(0, 0, -2 * turnedBounds.width() / 3, 0));
    const QRect rightInk = InkBox(image, turnedBounds.adjusted(2 * turnedBounds.width() / 3, 0, 0, 0));
    ASSERT_FALSE(leftInk.isEmpty());
    ASSERT_FALSE(rightInk.isEmpty());
    // At 15 degrees a line climbs about 0.27 per unit. The thirds lie some 700 pixels apart, which
    // makes roughly 190, so 50 is well clear of differences between the lines.
    EXPECT_LT(rightInk.top(), leftInk.top() - 50);
}

// A text of about 259,000 characters in a field of 55.9 by 50.2 mm, printed into a PDF: only
// its first lines show, inside the field, as text; the page costs what they cost.
TEST_F(FeldMengenTextTest, LongTextPrintsWhatShowsInsideTheField)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss Arial;}}"
                                 "\\viewkind4\\uc1\\pard\\f0\\fs20 ");
    // Numbered paragraphs are added until the text reaches 259,000 characters. The first number
    // and the closing "Das Ende" later tell which part was printed.
    for (int paragraph = 1; rtf.size() < 259'000; ++paragraph)
        rtf += QStringLiteral("Absatz %1: Liebe Freunde, wir laden euch herzlich zu unserem Fest ein und "
                              "freuen uns auf einen langen Abend mit Musik, Tanz und gutem Essen.\\par ")
                   .arg(paragraph);
    rtf += QStringLiteral("Das Ende\\par}");
    TFeldMengenText field(Fixture.Area, nullptr, 0, 0);
    field.PosX = 200;
    field.PosY = 300;
    field.Width = 559;
    field.Height = 502;
    field.RtfText = rtf;
    field.RtfVertAlign = 2; // overflowing text starts at the top all the same
    field.Dirty = false;
    field.ResizePending = false;
    field.Recalc();

    testsupport::TempDir dir;
    const QString pdf = dir.file(QStringLiteral("lang.pdf"));
    {
        // The block closes the graphics and then the writer, so the PDF is complete before its
        // size and text are read.
        QPdfWriter writer(pdf);
        testsupport::UseA6At300Dpi(writer);
        const auto graphics = TMyGraphics::CreateForPrinter(&writer, true);
        graphics->SetPageScale(0.1f); // tenths of a millimetre, as the printer's graphics
        field.Paint(*graphics, TPaintContext());
    }
    EXPECT_LT(QFileInfo(pdf).size(), 1'000'000);
    const QString text = testsupport::RunPdfTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    // With no text from the tool these checks are skipped, and the size and the rendered page
    // still count.
    if (!text.isEmpty()) {
        // Line breaks in the output depend on where the field wraps, so white space is evened out
        // before comparing.
        EXPECT_TRUE(text.simplified().startsWith(QStringLiteral("Absatz 1: Liebe Freunde,"))) << text.left(200).toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Das Ende")));
        EXPECT_LT(text.size(), 2000);
    }
    const QImage page = testsupport::RenderPdfPage(pdf, dir.file(QStringLiteral("seite")));
    if (page.isNull())
        return; // no PDF rasteriser installed
    testsupport::SaveArtifact(page, QStringLiteral("feld_mengentext_lang"));
    // Ink only inside the field, a pixel of the rasteriser's edges aside; and down to its bottom.
    TGPRectF inner = field.FieldRect;
    field.GetInnerRect(inner);
    // 300 dots per inch and 254 tenths of a millimetre per inch give about 1.18 pixels per unit.
    const double dotsPerUnit = 300 / 254.0;
    // Rounded outwards and widened by one pixel: an X of 200 gives 236.2, so the left edge becomes
    // 235.
    const QRect fieldPixels(QPoint(int(std::floor(inner.X * dotsPerUnit)) - 1, int(std::floor(inner.Y * dotsPerUnit)) - 1),
        QPoint(int(std::ceil((inner.X + inner.Width) * dotsPerUnit)) + 1,
            int(std::ceil((inner.Y + inner.Height) * dotsPerUnit)) + 1));
    QRect ink;
    // The whole page is scanned and not just the field, so text running out anywhere would enlarge
    // the box.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200)
                ink |= QRect(x, y, 1, 1);
    EXPECT_TRUE(fieldPixels.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    // 30 pixels are about 2.5 millimetres: the text has to go on until the field is nearly full,
    // and not merely stay inside it.
    EXPECT_GT(ink.bottom(), fieldPixels.bottom() - 30);
    EXPECT_LT(ink.top(), fieldPixels.top() + 30);
}

} // namespace

// A quantity text goes into a PDF as text found once, in order, by every extractor, with
// characters the RTF font lacks from the face that draws them, shaped scripts and emoji included.
TEST_F(FeldMengenTextTest, TextIsFoundOnceByEveryExtractor)
{
    struct TCase {
        const char* Name;
        const char* Rtf; // the paragraphs
        QString Found; // white space removed
    };
    const TCase cases[] = {
        { "german", "Herzliche Gr\\'fc\\'dfe, Anna!\\par Bis bald", QStringLiteral("HerzlicheGrüße,Anna!Bisbald") },
        { "chinese", "Gr\\'fc\\'dfe \\u20320?\\u22909?\\u19990?\\u30028?", QStringLiteral("Grüße你好世界") },
        { "arabic", "\\u1605?\\u1585?\\u1581?\\u1576?\\u1575?", QStringLiteral("مرحبا") },
        { "emoji", "Party \\u-10180?\\u-8311?\\u-10180?\\u-8318?", QStringLiteral("Party🎉🎂") },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFeldMengenText field(Fixture.Area, nullptr, 0, 0);
        field.PosX = 200;
        field.PosY = 300;
        field.Width = 700;
        field.Height = 300;
        field.RtfText = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}"
                                       "\\pard\\f0\\fs24 ")
            + QString::fromLatin1(c.Rtf) + QStringLiteral("\\par}");
        field.Dirty = false;
        field.ResizePending = false;
        field.Recalc();
        // A folder of its own for each case, so no case can read the PDF of another.
        testsupport::TempDir dir;
        const QString pdf = dir.file(QStringLiteral("menge.pdf"));
        {
            QPdfWriter writer(pdf);
            testsupport::UseA6At300Dpi(writer);
            const auto graphics = TMyGraphics::CreateForPrinter(&writer, true);
            graphics->SetPageScale(0.1f);
            field.Paint(*graphics, TPaintContext());
        }
        EXPECT_TRUE(CompactPdfFile(pdf)); // as the printing backend finishes every PDF
        // Extraction runs on the compacted file, so a loss in that step would show here too.
        for (const auto& [tool, text] : testsupport::ExtractedTexts(pdf)) {
            EXPECT_TRUE(testsupport::FoundOnce(tool, text, c.Found)) << tool.toStdString() << ": " << text.toStdString();
            // True for the emoji case with this one tool: "Party" and two emoji are 7 code points
            // but 9 UTF-16 units. For the other cases the two sizes agree, and a replacement
            // character is an error with any tool.
            const bool halves = tool == QStringLiteral("gs") && c.Found.toUcs4().size() != c.Found.size();
            EXPECT_TRUE(halves || !text.contains(QChar(0xFFFD))) << tool.toStdString(); // see FoundOnce
        }
    }
}
