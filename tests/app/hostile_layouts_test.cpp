// Hostile layouts: each row crafts a layout whose stored values once made saving, reading or
// painting freeze or exhaust memory. Saved, read back and painted as a page, it must stay within
// a budget measured against a plain layout in the same run and within a memory cap; what is read
// keeps its values within their ranges and every float finite.

#include "services/layout_file.h"
#include "services/layout_format.h"
#include "app/layout_file_program.h"
#include "base/my_graphics.h"
#include "base/program_state.h"
#include "bench/common/peak_memory.h"
#include "document/document.h"
#include "document/feld_bild.h"
#include "document/feld_flaeche.h"
#include "document/feld_linie.h"
#include "document/feld_text.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/text_info.h"
#include "document/undo.h"
#include "fills/fill_info.h"
#include "fills/pattern_vichy_tartan.h"
#include "document/frames/feld_rahmen.h"
#include "pictures/mem_bilder.h"
#include "printing/seriendruck_info.h"
#include "tests/app/app_test_support.h"
#include "tests/document/document_test_support.h"
#include "tests/platform/system/compound_file_builder.h"
#include "tests/test_support.h"

#include <QBuffer>
#include <QImage>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// WMF records of rectangles, as a placeable WMF of a box of w x h units at `inch` units per inch.
class TWmfRectangles {
public:
    TWmfRectangles(uint16_t w, uint16_t h)
        : W(w)
        , H(h)
    {
        Record(0x020B, { 0, 0 }); // SETWINDOWORG
        Record(0x020C, { h, w }); // SETWINDOWEXT
    }
    void Record(uint16_t function, std::initializer_list<uint16_t> params)
    {
        cfbtest::Append32(Records, uint32_t(3 + params.size()));
        cfbtest::Append16(Records, function);
        for (uint16_t v : params)
            cfbtest::Append16(Records, v);
    }
    void Brush(int i) // CREATEBRUSHINDIRECT, SELECTOBJECT
    {
        Record(0x02FC, { 0, uint16_t(i * 37), uint16_t(i & 0xFF), 0 });
        Record(0x012D, { 0 });
    }
    void Rectangle(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom)
    {
        Record(0x041B, { bottom, right, top, left });
    }
    QByteArray Placeable(uint16_t inch)
    {
        Record(0x0000, {});
        QByteArray wmf;
        cfbtest::Append32(wmf, 0x9AC6CDD7);
        for (uint16_t v : { uint16_t(0), uint16_t(0), uint16_t(0), W, H, inch })
            cfbtest::Append16(wmf, v);
        cfbtest::Append32(wmf, 0);
        uint16_t checksum = 0;
        for (int i = 0; i < 20; i += 2)
            checksum ^= uint16_t(uint8_t(wmf[i]) | uint8_t(wmf[i + 1]) << 8);
        cfbtest::Append16(wmf, checksum);
        for (uint16_t v : { 1, 9, 0x300 })
            cfbtest::Append16(wmf, v);
        cfbtest::Append32(wmf, uint32_t((18 + Records.size()) / 2));
        cfbtest::Append16(wmf, 1);
        cfbtest::Append32(wmf, 7);
        cfbtest::Append16(wmf, 0);
        return wmf + Records;
    }

    uint16_t W, H;
    QByteArray Records;
};

// `count` rectangles over the whole box in changing colours: 14 bytes a rectangle, so 5,000 of
// them make a file of 70 KB.
QByteArray FullBoxRectanglesWmf(int count, uint16_t w, uint16_t h, uint16_t inch)
{
    TWmfRectangles wmf(w, h);
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 0)
            wmf.Brush(i);
        wmf.Rectangle(0, 0, w, h);
    }
    return wmf.Placeable(inch);
}

// `count` rectangles of 2 x 2 units scattered over a box of 2000 x 2828 units.
QByteArray SmallRectanglesWmf(int count, uint16_t inch)
{
    TWmfRectangles wmf(2000, 2828);
    for (int i = 0; i < count; ++i) {
        const auto x = uint16_t(i * 7 % 1998), y = uint16_t(i * 13 % 2826);
        wmf.Rectangle(x, y, uint16_t(x + 2), uint16_t(y + 2));
    }
    return wmf.Placeable(inch);
}

// Words and line breaks, or one unbroken run of letters.
QString LongText(int length, bool blanks)
{
    QString text;
    text.reserve(length);
    for (int i = 0; text.size() < length; ++i) {
        if (!blanks)
            text += QChar(u'a' + i % 26);
        else
            text += (i % 12 == 11) ? QStringLiteral("Zeile\n") : QStringLiteral("Grüße ");
    }
    text.truncate(length);
    return text;
}

struct TCost {
    qint64 SaveNs = 0;
    qint64 ReadNs = 0;
    qint64 PaintNs = 0;
};


class HostileLayoutsTest : public ::testing::Test {
public:
    HostileLayoutsTest()
    {
        doctest::InstallFakePrinter();
        Doc.MakeCurrent();
        Sheet.SetCardType(4);
        ConnectLayoutFileToProgram(File);
    }
    ~HostileLayoutsTest() override
    {
        Fields.Clear();
        MemBilder().Clear();
        MarkLayoutSaved();
        Sheet.Merge().CloseDataSource();
    }

    template <typename T> T& AddField(int kind)
    {
        auto field = CreateFieldFromCode(FieldCodeOfKind(kind), nullptr);
        field->SetBereich(Sheet.GetBereich1());
        field->PosX = 50;
        field->PosY = 50;
        field->Width = 1400;
        field->Height = 2000;
        T& typed = static_cast<T&>(*field);
        Fields.Add(std::move(field));
        return typed;
    }
    void AddFrame(const std::function<void(TFeldRahmen&)>& set) { set(AddField<TFeldRahmen>(fkFrame)); }
    void AddTartanArea(int bands, int stripes)
    {
        TPatternTartan tartan;
        tartan.Bands.clear();
        for (int b = 0; b < bands; ++b) {
            auto band = std::make_unique<TPatternTartanBand>(ARGB(0x90000000 | (b * 0x0A1B2C & 0xFFFFFF)));
            band->Width = 40;
            band->ClearStripes();
            for (int s = 0; s < stripes; ++s)
                band->AddStripe(std::make_unique<TPatternTartanStripe>(0x90FFFFFF, 2.0f, float(s) / stripes));
            tartan.AddBand(std::move(band));
        }
        auto& area = AddField<TFeldFlaeche>(fkArea);
        area.Fill->Visible = true;
        area.Fill->SetPattern(&tartan);
    }
    void AddMetafilePicture(const QByteArray& wmf)
    {
        const QString file = Dir.file(QStringLiteral("rechtecke.wmf"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(wmf);
        out.close();
        AddField<TFeldBild>(fkPicture).LoadPictureFile(file);
    }
    // A frame of small graphic pieces, each a metafile of many records.
    void AddSymbolFrame(const QByteArray& piece)
    {
        AddFrame([&](TFeldRahmen& f) {
            f.Art = 2;
            f.SRQuelle = 1;
            f.SRGrafikH = std::make_unique<TRSMetaInfo>(piece, 50, 50);
            f.SRGrafikV.reset();
        });
    }
    void AddText(int length, bool blanks) { AddField<TFeldText>(fkText).SetText(LongText(length, blanks)); }

    // The fields as a downloaded file brings them: written as they are and read back, so that
    // what the program holds afterwards passed its readers.
    void ReadFieldsBack()
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        {
            TWriter writer(&out);
            Fields.WriteToWriter(writer);
        }
        Fields.Clear();
        QByteArray bytes = out.data();
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        TReader reader(&in, TDocVersion { LayoutMajorVersion, LayoutMinorVersion });
        reader.Target = Doc.ReadTarget();
        Fields.ReadFromReader(reader);
    }

    // Saves (which paints the stored preview), reads back and paints the page at the page
    // view's scale; the costs are processor time of every thread, so a busy machine does not
    // count.
    TCost SaveReadPaint()
    {
        for (int i = 0; i < Fields.GetCount(); ++i)
            Fields.Items(i)->Recalc();
        TCost cost;
        qint64 start = testsupport::ProcessCpuNs();
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        WriteLayout(Doc, out);
        cost.SaveNs = testsupport::ProcessCpuNs() - start;
        start = testsupport::ProcessCpuNs();
        QByteArray bytes = out.data();
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        EXPECT_TRUE(File.LoadLayoutFromStream(in, QStringLiteral("Feindlich"), true));
        cost.ReadNs = testsupport::ProcessCpuNs() - start;
        start = testsupport::ProcessCpuNs();
        QImage page(800, 1130, QImage::Format_ARGB32_Premultiplied);
        page.fill(Qt::white);
        {
            TMyGraphics graphics(&page, false, false);
            graphics.SetSmoothingMode(SmoothingModeAntiAlias);
            graphics.ScaleTransform(0.38f, 0.38f);
            for (int i = 0; i < Fields.GetCount(); ++i)
                Fields.Items(i)->Paint(graphics, TPaintContext());
        }
        cost.PaintNs = testsupport::ProcessCpuNs() - start;
        return cost;
    }

    TDocument Doc;
    TLayoutKarte& Sheet = Doc.Sheet();
    TFelder& Fields = Doc.Fields();
    TUndoList& Undo = Doc.Undo();
    TLayoutFile File { Doc };
    TMessageRecorder Messages;
    testsupport::TempDir Dir;
};

struct THostileCase {
    const char* Name;
    // What the row may cost, in multiples of the plain card measured in the same run: about five
    // times what it costs on a quiet machine, so that a fivefold slowdown fails.
    double Budget;
    std::function<void(HostileLayoutsTest&)> Build;
};

qint64 TotalNs(const TCost& cost)
{
    return cost.SaveNs + cost.ReadNs + cost.PaintNs;
}

} // namespace

TEST_F(HostileLayoutsTest, EveryCaseSavesReadsAndPaintsWithinItsBudget)
{
    // The plain card is the yardstick: its median of a few runs, so that one slow run on a loaded
    // machine does not shrink every budget.
    AddField<TFeldFlaeche>(fkArea).Fill->Visible = true;
    std::vector<qint64> plainRuns;
    for (int i = 0; i < 5; ++i)
        plainRuns.push_back(TotalNs(SaveReadPaint()));
    Fields.Clear();
    std::nth_element(plainRuns.begin(), plainRuns.begin() + 2, plainRuns.end());
    const qint64 plainNs = std::max<qint64>(plainRuns[2], 1'000'000);
#ifdef __SANITIZE_THREAD__
    const qint64 shadowFactor = 4; // ThreadSanitizer keeps shadow memory beside every byte touched
#else
    const qint64 shadowFactor = 1;
#endif
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    // The sanitizers slow the rows unevenly against the plain card: our code, which they
    // instrument, many times more than Qt's filling, which they do not (a row that plays 100,000
    // records of our own, or takes locks or atomics per piece as pattern lines do). So the time
    // budgets are the release build's: here every row is still saved, read and painted within
    // the memory cap.
    const bool budgetsHold = false;
    std::printf("[ hostile  ] time budgets not checked under a sanitizer\n");
#else
    const bool budgetsHold = true;
#endif
    const qint64 memoryCap = refcard::PeakResidentBytes() + shadowFactor * 700LL * 1024 * 1024;

    const THostileCase cases[] = {
        { "frame pattern heights and thickness near INT_MAX", 10,
            [](HostileLayoutsTest& t) {
                t.AddFrame([](TFeldRahmen& f) {
                    f.Art = 3;
                    f.Muster[0].HoeheO = f.Muster[0].HoeheU = 2'000'000'000;
                    f.Muster[0].Dicke = f.Muster[0].Abstand = 1'000'000'000;
                });
            } },
        { "frame of 1000 pattern lines of repeat 1, thickness and gap 0", 80,
            [](HostileLayoutsTest& t) {
                t.AddFrame([](TFeldRahmen& f) {
                    f.Art = 3;
                    f.Muster.assign(1000, TRMusterInfo());
                    for (TRMusterInfo& m : f.Muster) {
                        m.Laenge = 1;
                        m.Dicke = m.Abstand = 0;
                    }
                });
            } },
        { "frame of 100 colour-band lines of band length 1", 120,
            [](HostileLayoutsTest& t) {
                t.AddFrame([](TFeldRahmen& f) {
                    f.Art = 3;
                    f.Muster.assign(100, TRMusterInfo());
                    for (TRMusterInfo& m : f.Muster) {
                        m.Farbverlauf = true;
                        m.FarbAbstand = 1;
                    }
                });
            } },
        { "turned line field of thickness INT_MAX", 10,
            [](HostileLayoutsTest& t) {
                auto& line = t.AddField<TFeldLinie>(fkLine);
                line.LinienArt = laRahmen;
                line.Dicke = INT_MAX;
                line.SetAngle(30);
            } },
        { "line frame with corner size, thickness and gap INT_MAX", 10,
            [](HostileLayoutsTest& t) {
                t.AddFrame([](TFeldRahmen& f) {
                    f.Art = 0;
                    for (TRLinienInfo& l : f.Linien) {
                        l.Ecke = 2;
                        l.Groesse = l.Dicke = l.Abstand = INT_MAX;
                    }
                });
            } },
        { "tartan of 100 bands with 1000 stripes each", 120, [](HostileLayoutsTest& t) { t.AddTartanArea(100, 1000); } },
        { "picture field showing a 70 KB WMF of full-box rectangles", 10,
            [](HostileLayoutsTest& t) { t.AddMetafilePicture(FullBoxRectanglesWmf(5000, 2000, 2000, 1440)); } },
        { "picture field showing a 70 KB A4 WMF of full-page rectangles", 30,
            [](HostileLayoutsTest& t) { t.AddMetafilePicture(FullBoxRectanglesWmf(5000, 2000, 2828, 240)); } },
        { "picture field showing an A4 WMF of 300,000 small rectangles", 130,
            [](HostileLayoutsTest& t) { t.AddMetafilePicture(SmallRectanglesWmf(300000, 240)); } },
        { "symbol frame of pieces with 100,000 small rectangles each", 85,
            [](HostileLayoutsTest& t) { t.AddSymbolFrame(SmallRectanglesWmf(100000, 240)); } },
        { "tartan of 1000 bands with 1000 stripes each", 200, [](HostileLayoutsTest& t) { t.AddTartanArea(1000, 1000); } },
        { "frame of 1000 mixed pattern and colour-band lines of length 1", 80,
            [](HostileLayoutsTest& t) {
                t.AddFrame([](TFeldRahmen& f) {
                    f.Art = 3;
                    f.Muster.assign(1000, TRMusterInfo());
                    for (size_t i = 0; i < f.Muster.size(); ++i) {
                        f.Muster[i].Laenge = 1;
                        f.Muster[i].Farbverlauf = i % 2 == 1;
                        f.Muster[i].FarbAbstand = 1;
                    }
                });
            } },
        { "text field of 100,000 characters", 25, [](HostileLayoutsTest& t) { t.AddText(100000, true); } },
        { "text field of 100,000 characters without a blank", 25,
            [](HostileLayoutsTest& t) { t.AddText(100000, false); } },
    };
    for (const THostileCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Build(*this);
        const qint64 start = testsupport::ProcessCpuNs();
        ReadFieldsBack();
        const qint64 firstReadNs = testsupport::ProcessCpuNs() - start;
        const TCost cost = SaveReadPaint();
        const qint64 totalNs = firstReadNs + TotalNs(cost);
        if (budgetsHold) {
            EXPECT_LE(double(totalNs), c.Budget * double(plainNs))
                << "read " << firstReadNs / 1'000'000 << " ms, save " << cost.SaveNs / 1'000'000 << " ms, read "
                << cost.ReadNs / 1'000'000 << " ms, paint " << cost.PaintNs / 1'000'000 << " ms";
        }
        EXPECT_LE(refcard::PeakResidentBytes(), memoryCap);
        std::printf("[ hostile  ] %-64s %7.1f plain cards (budget %5.0f): read %5lld ms, save %5lld ms, "
                    "read %5lld ms, paint %5lld ms (plain %.1f ms)\n",
            c.Name, double(totalNs) / double(plainNs), c.Budget, static_cast<long long>(firstReadNs / 1'000'000),
            static_cast<long long>(cost.SaveNs / 1'000'000), static_cast<long long>(cost.ReadNs / 1'000'000),
            static_cast<long long>(cost.PaintNs / 1'000'000), double(plainNs) / 1e6);
        Fields.Clear();
        MemBilder().Clear();
    }
}

// Values read from a file stay within the frame dialogs' ranges, and every float read is finite:
// what saving writes after reading is what the rule left.
TEST_F(HostileLayoutsTest, ReadValuesAreInRangeAndFinite)
{
    AddFrame([](TFeldRahmen& f) {
        f.Art = 3;
        f.Muster[0].HoeheO = INT_MAX;
        f.Muster[0].Laenge = 1;
        f.Muster[0].FarbAbstand = 0;
        f.Muster[0].Dicke = -5;
    });
    auto& text = AddField<TFeldText>(fkText);
    text.SetText(QStringLiteral("Hallo"));
    text.Font.Size = float(kInf);
    text.Layout->Angle = float(-kInf);
    text.Layout->CircleStartAngle = std::numeric_limits<float>::quiet_NaN();
    auto& line = AddField<TFeldLinie>(fkLine);
    line.Dicke = INT_MAX;
    line.MusterDicke = 0;
    line.MusterLaenge = -3;
    line.MusterAbstand = INT_MAX;
    ReadFieldsBack();
    Sheet.GetBereich1()->MarginLeft = float(kInf);
    Sheet.BleedTop = float(-kInf);
    SaveReadPaint();

    ASSERT_EQ(Fields.GetCount(), 3);
    const TRMusterInfo& m = static_cast<TFeldRahmen&>(*Fields.Items(0)).Muster.at(0);
    EXPECT_EQ(m.HoeheO, 100);
    EXPECT_EQ(m.Laenge, 10);
    EXPECT_EQ(m.FarbAbstand, 10);
    EXPECT_EQ(m.Dicke, 1);
    const auto& read = static_cast<TFeldText&>(*Fields.Items(1));
    const std::pair<const char*, double> values[] = { { "font size", read.Font.Size },
        { "text angle", read.Layout->Angle }, { "circle start", read.Layout->CircleStartAngle },
        { "area margin", Sheet.GetBereich1()->MarginLeft }, { "bleed", Sheet.BleedTop } };
    for (const auto& [name, v] : values)
        EXPECT_TRUE(std::isfinite(v)) << name << " " << v;
    const auto& readLine = static_cast<TFeldLinie&>(*Fields.Items(2));
    EXPECT_EQ(readLine.Dicke, TFeldLinie::kMaxDicke);
    EXPECT_EQ(readLine.MusterDicke, 0);
    EXPECT_EQ(readLine.MusterLaenge, 0);
    EXPECT_EQ(readLine.MusterAbstand, TFeldLinie::kMaxMusterSchritt);
}
