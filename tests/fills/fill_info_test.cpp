/*
 * Checks how a fill is stored, copied and painted. Records are written to bytes and read back,
 * older layouts are built value by value, and painted canvases are probed at single pixels. The
 * fixture first fills the shared texture and structure lists, then registers TTestPattern under
 * patFlower, so that patterns read from a record are objects whose value and draw counts a test
 * can inspect. That registration changes a table shared by the whole program, so TearDown has to
 * undo it before the next test runs.
 */
#include "fills/fill_info.h"
#include "pictures/bild_basis.h"
#include "tests/fills/fills_test_support.h"
#include "tests/old_records.h"

#include "platform/gdiplus/gp_path.h"

#include <QPainter>

using namespace fillstest;

namespace {

// A pattern kind for the tests: one integer of its own, and a record of what was drawn.
class TTestPattern : public TPatternBasic {
public:
    // The second argument starts UseSecondFill as true; the round trip expects it back and the
    // drawing test switches it off by hand.
    TTestPattern()
        : TPatternBasic(patFlower, true)
    {
    }
    // Copies the shared part from any source, but Value only from another TTestPattern: the
    // pointer form of dynamic_cast gives null for other kinds, and Value then keeps its old
    // content. The draw counters are not copied, so a clone counts only its own drawing.
    void Assign(const TPatternBasic& source) override
    {
        TPatternBasic::Assign(source);
        if (auto* p = dynamic_cast<const TTestPattern*>(&source))
            Value = p->Value;
    }
    // Takes the values in the order WriteToWriter puts them, the shared part first and Value last.
    // Changing one of the two methods alone would shift everything read after it.
    void ReadFromReader(TReader& reader) override
    {
        TPatternBasic::ReadFromReader(reader);
        Value = reader.ReadInteger();
    }
    void WriteToWriter(TWriter& writer) const override
    {
        TPatternBasic::WriteToWriter(writer);
        writer.WriteInteger(Value);
    }
    // Paints nothing and only counts, so a test can tell which of the two drawing methods the fill
    // chose.
    void Draw(TGPGraphics&, const TGPRectF&) override { ++Drawn; }
    void DrawWithBackground(TGPGraphics&, const TGPRectF&, TFillBasic&) override { ++DrawnWithBackground; }

    int32_t Value = 0;
    int Drawn = 0;
    int DrawnWithBackground = 0;

protected:
    // Goes through Assign, so the copy has the source's shared part and Value while both counters
    // start at zero.
    TPatternPtr CreateCopy() const override
    {
        auto copy = new TTestPattern;
        copy->Assign(*this);
        return TPatternPtr(copy);
    }
};

class FillInfoTest : public ListsFixture {
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        // Takes the place of the program's own kind for patFlower. The factory creates the pattern
        // and also reads its values, because its caller gets only the finished TPatternPtr.
        RegisterPatternKind(patFlower, [](TReader& r) {
            auto p = new TTestPattern;
            p->ReadFromReader(r);
            return TPatternPtr(p);
        });
    }
    void TearDown() override
    {
        // Also brings back the kinds that the pattern code test unregisters, so no test depends on
        // which one ran before it.
        RegisterProgramPatternKinds();
        ListsFixture::TearDown();
    }
};

// Writes the fill and reads it into a fresh one, as minor version 27. The storage must be the one
// the fill was written with, since it decides whether the record carries Visible. The fresh fill
// starts visible, so a false afterwards can only come from the record.
std::unique_ptr<TFillInfo> RoundTrip(const TFillInfo& fill, uint8_t storage, bool* atEnd)
{
    const QByteArray bytes = Written([&](TWriter& w) { fill.WriteToWriter(w); });
    return ReadBack(
        bytes, 27,
        [&](TReader& r) {
            auto f = std::make_unique<TFillInfo>(true, storage);
            f->ReadFromReader(r);
            return f;
        },
        atEnd);
}

// Draws the fill over a white 40 x 40 canvas. A smaller rectangle leaves a white margin in which
// painting outside it would show.
QImage Paint(TFillInfo& fill, const TGPRectF& rect = TGPRectF(0, 0, 40, 40))
{
    QImage image = Canvas(40, 40);
    TGPGraphics graphics(&image);
    fill.Draw(graphics, rect);
    return image;
}

} // namespace

TEST_F(FillInfoTest, RoundTripsOfBothStorages)
{
    for (uint8_t storage : { fvsByOwner, fvsInRecord }) {
        SCOPED_TRACE(int(storage));
        auto fill = TFillInfo::CreateWithBlend(bfToOuter, 0xFF8A2BE2, 0xFF6495ED, false, storage);
        fill->SetSecondHatch(TFillHatch());
        TTestPattern pattern;
        pattern.Value = 42;
        fill->SetPattern(&pattern);
        fill->StructureOn = true;
        fill->Structure = Strukturen().Get(0);
        bool atEnd = false;
        auto back = RoundTrip(*fill, storage, &atEnd);
        // Being at the end shows that the reader took exactly as many bytes as the writer
        // produced.
        EXPECT_TRUE(atEnd);
        // With fvsInRecord the stored false replaces the true of the fresh fill; with fvsByOwner
        // the record leaves Visible alone and the true stays.
        EXPECT_EQ(back->Visible, storage == fvsInRecord ? false : true);
        EXPECT_EQ(static_cast<TFillBlending*>(back->BaseFill())->Blend,
            TBlendInfo(bfToOuter, 0xFF8A2BE2, 0xFF6495ED));
        EXPECT_EQ(back->SecondFill()->Code, fillHatch);
        // An ASSERT, because the static_cast on the next line is only valid if the pattern really
        // is a TTestPattern.
        ASSERT_EQ(back->Pattern()->Code, patFlower);
        EXPECT_EQ(static_cast<TTestPattern*>(back->Pattern())->Value, 42);
        EXPECT_TRUE(back->Pattern()->UseSecondFill);
        EXPECT_TRUE(back->StructureOn);
        // The structure comes back as the list's own entry, so comparing pointers is enough.
        EXPECT_EQ(back->Structure, Strukturen().Get(0));
    }
}

TEST_F(FillInfoTest, EmptyFillRecordAndUnlistedStructure)
{
    TFillInfo fill(false, fvsInRecord);
    const QByteArray bytes = Written([&](TWriter& w) { fill.WriteToWriter(w); });
    // Compares the exact bytes, so a change in the order or the encoding of the values shows up
    // here even if reader and writer still agree with each other.
    EXPECT_EQ(bytes, testsupport::Hex("08 08 02 00 02 00 02 00 02 00 02 00"));

    // A structure that is not in the list reads back as the empty one.
    TStruktur* listed = Strukturen().Get(0);
    fill.StructureOn = true;
    fill.Structure = listed;
    const QByteArray withStructure = Written([&](TWriter& w) { fill.WriteToWriter(w); });
    // Cleared after writing and before reading: the record has to name a listed structure that can
    // no longer be found when it is read.
    Strukturen().Clear();
    bool atEnd = false;
    auto back = ReadBack(
        withStructure, 27,
        [](TReader& r) {
            auto f = std::make_unique<TFillInfo>(true, fvsInRecord);
            f->ReadFromReader(r);
            return f;
        },
        &atEnd);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(back->Structure, EmptyStructure());
    // The switch keeps its stored value although the structure itself was not found.
    EXPECT_TRUE(back->StructureOn);
}

TEST_F(FillInfoTest, PatternCodesAndKindsNotInThisProgram)
{
    // Puts a 77 behind the code, so that the value read next shows how much of the stream the
    // pattern reader used up.
    auto bytesOf = [](int32_t code) {
        return Written([&](TWriter& w) {
            w.WriteInteger(code);
            w.WriteInteger(int32_t(77));
        });
    };
    // These codes read as the empty pattern and take nothing but the code itself, so the next
    // integer is still the 77.
    for (int32_t code : { 0, 10, 127, 128 + 10 }) {
        QBuffer buffer;
        buffer.setData(bytesOf(code));
        buffer.open(QIODevice::ReadOnly);
        TReader reader(&buffer);
        EXPECT_TRUE(IsEmptyPattern(ReadPatternFromReader(reader).get())) << code;
        EXPECT_EQ(reader.ReadInteger(), 77) << code;
    }
    // The code 129 is read as patFlower. The boolean then belongs to the shared part of the
    // pattern and the 5 becomes TTestPattern's Value.
    const QByteArray flower = Written([](TWriter& w) {
        w.WriteInteger(int32_t(129));
        w.WriteBoolean(false);
        w.WriteInteger(int32_t(5));
    });
    auto pattern = ReadBack(flower, 27, [](TReader& r) { return ReadPatternFromReader(r); });
    EXPECT_EQ(pattern->Code, patFlower);
    EXPECT_EQ(static_cast<TTestPattern*>(pattern.get())->Value, 5);

    // Unlike the codes above, these must not turn into an empty pattern once their kind is
    // unregistered: reading throws, and the message names the kind. ADD_FAILURE is reached only if
    // nothing was thrown.
    for (int32_t code : { 2, 7, 9 }) {
        UnregisterPatternKind(uint8_t(code)); // as a program without that kind
        const QByteArray bytes = Written([&](TWriter& w) {
            w.WriteInteger(code);
            w.WriteBoolean(true);
        });
        try {
            ReadBack(bytes, 27, [](TReader& r) { return ReadPatternFromReader(r); });
            ADD_FAILURE() << code;
        } catch (const EReadError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Musterart %1").arg(code)));
        }
    }
    // Cloning the empty pattern gives back the one shared object. The temporary TPatternPtr must
    // not delete it, since the next line uses it again.
    EXPECT_EQ(EmptyPattern()->Clone().get(), EmptyPattern());
    EXPECT_EQ(Written([](TWriter& w) { EmptyPattern()->WriteToWriter(w); }), testsupport::Hex("02 00"));
}

TEST_F(FillInfoTest, SettersOwnershipAndCopies)
{
    TFillInfo fill(true, fvsByOwner);
    // The argument is a temporary that dies at the end of the statement, so the setter has to copy
    // from it and may not keep a pointer to it.
    fill.SetBaseBlending(*TFillBlending::CreateWithColors(bfColor1, Red, Red));
    TFillBasic* base = fill.BaseFill();
    fill.SetBaseBlending(*TFillBlending::CreateWithColors(bfColor2, Red, 0xFF00FF00));
    EXPECT_EQ(fill.BaseFill(), base); // assigned in place
    EXPECT_EQ(static_cast<TFillBlending*>(base)->Blend.Kind, bfColor2);
    TFillHatch hatch;
    // Another kind of fill needs another object, so the pointer in base is not used after this
    // call.
    fill.SetBaseHatch(hatch);
    EXPECT_EQ(fill.BaseFill()->Code, fillHatch);
    EXPECT_NE(fill.BaseFill(), &hatch);
    // Null stands for no fill: BaseFill() then returns the empty fill, which callers can still
    // query.
    fill.SetBaseFill(nullptr);
    EXPECT_TRUE(IsEmptyFill(fill.BaseFill()));
    fill.SetSecondTexture(*TFillTexture::CreateByName("Rot", GPTextures()));
    EXPECT_EQ(static_cast<TFillTexture*>(fill.SecondFill())->Texture, GPTextures().FindByName("Rot"));

    TTestPattern pattern;
    fill.SetPattern(&pattern);
    EXPECT_NE(fill.Pattern(), &pattern); // a clone; the caller keeps its own
    TPatternBasic* held = fill.Pattern();
    // Handing the fill its own pattern must change nothing. Dropping the held pattern before
    // cloning the argument would read a destroyed object.
    fill.SetPattern(held);
    EXPECT_EQ(fill.Pattern(), held);
    fill.SetPattern(nullptr);
    EXPECT_TRUE(IsEmptyPattern(fill.Pattern()));

    // SetBaseFill takes over the object it is given, hence the release(). SetPattern clones its
    // argument, so the local pattern can be passed again on the next line.
    fill.SetBaseFill(TFillBlending::CreateWithColors(bfColor1, Red, Red).release());
    fill.SetPattern(&pattern);
    fill.StructureOn = true;
    fill.Structure = Strukturen().Get(0);
    // The clone gets its own fills and pattern but shares the structure, which belongs to the
    // list.
    auto copy = fill.Clone();
    EXPECT_NE(copy->BaseFill(), fill.BaseFill());
    EXPECT_NE(copy->SecondFill(), fill.SecondFill());
    EXPECT_NE(copy->Pattern(), fill.Pattern());
    EXPECT_EQ(copy->Structure, fill.Structure);
    EXPECT_EQ(copy->VisibleStorage, fvsByOwner);
    // Assigning an empty fill clears what the copy held and also takes over the storage mode, from
    // fvsByOwner to fvsInRecord.
    TFillInfo empty(false, fvsInRecord);
    copy->Assign(empty);
    EXPECT_TRUE(IsEmptyFill(copy->BaseFill()));
    EXPECT_TRUE(IsEmptyPattern(copy->Pattern()));
    EXPECT_EQ(copy->VisibleStorage, fvsInRecord);

    testsupport::TempDir dir;
    QImage photo(4, 4, QImage::Format_RGB32);
    photo.fill(0xFF0000FF);
    WriteFile(dir.file("a.png"), PngOf(photo));
    fill.SetBaseImageFile(dir.file("a.png"));
    TFillBasic* image = fill.BaseFill();
    ASSERT_EQ(image->Code, fillImage);
    // Setting the same file again keeps the existing image fill instead of building a new one.
    fill.SetBaseImageFile(dir.file("a.png"));
    EXPECT_EQ(fill.BaseFill(), image);

    fill.ClearSourceNames();
    EXPECT_TRUE(static_cast<TFillImage*>(image)->Bild->Ordner.isEmpty());
    // The flag is lowered first, so that a later true can only come from MarkStructureUsed. An
    // invisible fill does not count as using its structure, even with StructureOn set.
    fill.Structure->Used = false;
    fill.Visible = false;
    fill.MarkStructureUsed();
    EXPECT_FALSE(fill.Structure->Used);
    fill.Visible = true;
    fill.MarkStructureUsed();
    EXPECT_TRUE(fill.Structure->Used);
}

TEST_F(FillInfoTest, DrawingLayersAndVisibility)
{
    auto fill = TFillInfo::CreateWithBlend(bfColor1, Red, Red, false, fvsInRecord);
    fill->StructureOn = true;
    fill->Structure = Strukturen().Get(0); // half-transparent black columns
    QImage image = Paint(*fill);
    EXPECT_EQ(image.pixel(20, 20), White); // nothing, not even the overlay

    fill->Visible = true;
    image = Paint(*fill, TGPRectF(8, 8, 16, 16));
    EXPECT_EQ(image.pixel(4, 12), White); // clipped to the rectangle
    EXPECT_EQ(image.pixel(30, 12), White);
    // The structure tile is 4 pixels wide, its left half black at alpha 0x80 and its right half
    // transparent. Over red the dark columns come to about 255 * 127 / 255 = 127, inside the 100
    // to 160 window, and the others stay pure red. The 12 probed pixels span three tiles, so about
    // six of each are expected.
    int overlaid = 0, plain = 0;
    for (int x = 10; x < 22; ++x) {
        const QRgb p = image.pixel(x, 12);
        overlaid += qRed(p) < 160 && qRed(p) > 100;
        plain += p == Red;
    }
    EXPECT_GT(overlaid, 3);
    EXPECT_GT(plain, 3);

    TTestPattern pattern;
    fill->SetPattern(&pattern);
    // SetPattern stored a clone, so the counts have to be read from the fill's pattern and not
    // from the local one.
    auto* held = static_cast<TTestPattern*>(fill->Pattern());
    Paint(*fill);
    EXPECT_EQ(held->Drawn, 1); // no second fill: the pattern's own elements
    fill->SetSecondBlending(*TFillBlending::CreateWithColors(bfColor1, 0xFF0000FF, 0));
    Paint(*fill);
    EXPECT_EQ(held->DrawnWithBackground, 1);
    // With the flag off, the second fill is ignored although it is still set, and the pattern
    // draws its own elements again: Drawn goes from 1 to 2.
    held->UseSecondFill = false;
    Paint(*fill);
    EXPECT_EQ(held->Drawn, 2);
}

TEST_F(FillInfoTest, DrawInPathWithLineByPosition)
{
    auto fill = TFillInfo::CreateWithBlend(bfColor1, Red, Red, true, fvsByOwner);
    struct Case {
        uint8_t position;
        std::vector<std::pair<int, QRgb>> probes; // distance from the middle of the box
    };
    // The path's edge is 30 from the middle, the line 10 wide: outer edge 35, inner edge 25.
    const Case cases[] = {
        { 0, { { 33, White }, { 28, Red }, { 0, Red } } },
        { 1, { { 37, White }, { 33, Red }, { 28, Red } } },
        { 2, { { 28, White }, { 23, Red }, { 0, Red } } },
    };
    // A square and a circle (its line's sides convex curves): along the middle row, and for the
    // circle at 45 degrees too.
    for (const bool circle : { false, true }) {
        // Only the fill is drawn, so its reach shows where it stops under the line. Position 0
        // fills to the path's edge at 30, position 1 to the line's outer edge at 35 and position 2
        // to the inner edge at 25. Each case therefore has a white probe just beyond its limit and
        // a red one just within.
        for (const Case& c : cases) {
            QImage image = Canvas(100, 100);
            {
                TGPGraphics graphics(&image);
                // Without smoothing the pixels near an edge are pure red or pure white, which the
                // exact comparisons need.
                graphics.SetSmoothingMode(SmoothingModeNone);
                TGPGraphicsPath path;
                if (circle)
                    path.AddEllipse(TGPRectF(20, 20, 60, 60));
                else
                    path.AddRectangle(TGPRectF(20, 20, 60, 60));
                fill->DrawInPathWithLine(graphics, TGPRectF(20, 20, 60, 60), path, 10, c.position);
            }
            for (const auto& [d, colour] : c.probes) {
                EXPECT_EQ(image.pixel(50 - d, 50), colour) << circle << " " << int(c.position) << " at " << d;
                // A point at distance d along the diagonal lies d / sqrt(2) away on each axis: 33
                // gives 23, so pixel (73, 73). This holds for the circle only, as the square's
                // corner is about 42 from the middle.
                const int diagonal = int(std::lround(d / std::sqrt(2.0)));
                if (circle) {
                    EXPECT_EQ(image.pixel(50 + diagonal, 50 + diagonal), colour)
                        << int(c.position) << " at " << d << " on the diagonal";
                }
            }
        }
    }
}

TEST_F(FillInfoTest, OldRecordsValueByValue)
{
    struct Case {
        const char* what;
        int version;
        int32_t oldKind;
        uint8_t code;
    };
    const Case cases[] = {
        { "version 12 blending", 12, 1, fillBlending },
        { "version 12 texture with an unknown name", 12, 2, fillTexture },
        { "version 11 picture", 11, 3, fillImage },
        { "version 10 hatch", 10, 4, fillHatch },
        { "version 5 blending", 5, 1, fillBlending },
        { "version 7 nothing", 7, 9, fillNone },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = Written([&](TWriter& w) {
            // All kinds write the same full set of values, whichever one is chosen, so the reader
            // has to pass over the parts it does not use to reach the end. Versions from 10 on add
            // the two alphas and the hatch.
            w.WriteBoolean(true);
            w.WriteInteger(c.oldKind);
            // Colours are stored with red in the lowest byte, so 0x0000FF reads back as
            // 0xFFFF0000.
            w.WriteInteger(int32_t(0x0000FF));
            w.WriteInteger(int32_t(0x00FF00));
            if (c.version >= 10) {
                w.WriteInteger(int32_t(255));
                w.WriteInteger(int32_t(128));
            }
            w.WriteInteger(int32_t(bfVert));
            w.WriteString("Unbekannte Textur");
            if (c.version >= 10) {
                w.WriteInteger(int32_t(HatchStyleSolidColor));
                w.WriteInteger(int32_t(0xFF0000));
                w.WriteInteger(int32_t(255));
                w.WriteInteger(int32_t(0));
                w.WriteInteger(int32_t(255));
            }
            oldrecords::WritePicture(w, c.version);
        });
        bool atEnd = false;
        auto fill = ReadBack(
            bytes, c.version,
            [](TReader& r) {
                auto f = std::make_unique<TFillInfo>(false, fvsInRecord);
                // Set before reading to show that the old formats leave the second fill and the
                // structure switch as they were.
                f->SetSecondHatch(TFillHatch());
                f->StructureOn = true;
                f->ReadOldFormat(r);
                return f;
            },
            &atEnd);
        EXPECT_TRUE(atEnd);
        EXPECT_TRUE(fill->Visible);
        EXPECT_EQ(fill->BaseFill()->Code, c.code);
        EXPECT_EQ(fill->SecondFill()->Code, fillHatch); // not part of these versions
        EXPECT_TRUE(fill->StructureOn);
        if (c.code == fillBlending) {
            // The stored alpha of 128 gives 0x80; before version 10 no alpha is stored and the
            // colour becomes opaque.
            const ARGB second = c.version >= 10 ? 0x8000FF00 : 0xFF00FF00;
            EXPECT_EQ(
                static_cast<TFillBlending*>(fill->BaseFill())->Blend, TBlendInfo(bfVert, 0xFFFF0000, second));
        }
        if (c.code == fillTexture) {
            EXPECT_EQ(static_cast<TFillTexture*>(fill->BaseFill())->Texture, DefaultTexture());
        }
        if (c.code == fillHatch) {
            EXPECT_EQ(static_cast<TFillHatch*>(fill->BaseFill())->Hatch,
                TGPHatchInfo(HatchStyleSolidColor, 0xFF0000FF, 0xFF000000));
        }
    }

    const QByteArray oldest = Written([](TWriter& w) {
        w.WriteInteger(int32_t(0x0000FF));
        w.WriteInteger(int32_t(0xFF0000));
        w.WriteInteger(int32_t(6)); // old kind 6: circle
    });
    bool atEnd = false;
    auto fill = ReadBack(
        oldest, 1,
        [](TReader& r) {
            auto f = std::make_unique<TFillInfo>(true, fvsByOwner);
            f->ReadOldestFormat(r);
            return f;
        },
        &atEnd);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(
        static_cast<TFillBlending*>(fill->BaseFill())->Blend, TBlendInfo(bfCircular, 0xFFFF0000, 0xFF0000FF));
}

TEST_F(FillInfoTest, PreviewOfNoFillAndOfAnInvisibleFill)
{
    auto silverPixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == 0xFFC0C0C0;
        return n;
    };
    // Silver has a red of 192 and counts here too, so this finds the text and, where it is drawn,
    // the cross.
    auto greyPixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qRed(image.pixel(x, y)) < 200;
        return n;
    };
    struct Case {
        QSize size;
        bool cross;
    };
    // The cross appears at 300 x 100 only; reducing either the width to 250 or the height to 50
    // leaves it out.
    for (const Case& c :
        { Case { { 300, 100 }, true }, Case { { 250, 100 }, false }, Case { { 300, 50 }, false } }) {
        // Starts black so that a background the preview failed to paint would stand out.
        QImage image = Canvas(c.size.width(), c.size.height(), 0xFF000000);
        {
            QPainter painter(&image);
            TFillInfo::PaintPreview(nullptr, painter, image.rect());
        }
        EXPECT_EQ(silverPixels(image) > 100, c.cross) << c.size.width() << "x" << c.size.height();
        EXPECT_GT(greyPixels(image), 20); // "Kein Füllung"
        // The OR masks the top two bits of each colour channel. White passes, while an untouched
        // black pixel gives 0xFFC0C0C0 and does not.
        EXPECT_EQ(image.pixel(c.size.width() / 2, 2) | 0x00C0C0C0, 0xFFFFFFFF);
    }

    auto fill = TFillInfo::CreateWithBlend(bfColor1, Red, Red, false, fvsByOwner);
    QImage image = Canvas(100, 60);
    {
        QPainter painter(&image);
        TFillInfo::PaintPreview(fill.get(), painter, QRect(10, 10, 80, 40));
    }
    EXPECT_EQ(image.pixel(5, 5), White); // outside the box
    EXPECT_NE(image.pixel(50, 30), Red); // only the checkerboard
    fill->Visible = true;
    image = Canvas(100, 60);
    {
        QPainter painter(&image);
        TFillInfo::PaintPreview(fill.get(), painter, QRect(10, 10, 80, 40));
    }
    EXPECT_EQ(image.pixel(50, 30), Red);
    EXPECT_EQ(image.pixel(88, 48), Red); // the whole box
    EXPECT_EQ(image.pixel(95, 55), White);
}
