#include "platform/gdi/font_enum.h"
#include "platform/gdi/font_tables.h"
#include "platform/gdi/gdi_font.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_raster_thread.h"
#include "tests/platform/gdi/gdi_test_support.h"
#include "tests/script_samples.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QGlyphRun>
#include <QTextLayout>
#include <QRawFont>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

namespace {

struct TPolygonSummary {
    int Polygons = 0;
    int LineRecords = 0;
    int QSplineRecords = 0;
    int OtherRecords = 0;
    bool WellFormed = true;
};

TPolygonSummary Summarise(const std::vector<uint8_t>& b)
{
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, &b[at], 4);
        return v;
    };
    auto u16 = [&](size_t at) { return uint16_t(b[at] | b[at + 1] << 8); };
    TPolygonSummary s;
    size_t at = 0;
    while (at < b.size()) {
        const uint32_t size = u32(at);
        if (u32(at + 4) != TT_POLYGON_TYPE || size < 16 || at + size > b.size()) {
            s.WellFormed = false;
            return s;
        }
        ++s.Polygons;
        size_t rec = at + 16;
        while (rec < at + size) {
            const uint16_t type = u16(rec), count = u16(rec + 2);
            int& counter = type == TT_PRIM_LINE ? s.LineRecords
                : type == TT_PRIM_QSPLINE       ? s.QSplineRecords
                                                : s.OtherRecords;
            ++counter;
            rec += 4 + 8 * count;
        }
        if (rec != at + size)
            s.WellFormed = false;
        at += size;
    }
    return s;
}

std::vector<uint8_t> Outline(
    const TGdiFont& font, char32_t ch, uint32_t format, TGlyphMetrics& gm, const TMat2& m)
{
    const uint32_t size = font.GetGlyphOutline(ch, format, &gm, 0, nullptr, &m);
    EXPECT_NE(size, GDI_ERROR);
    std::vector<uint8_t> buffer(size);
    if (size) {
        EXPECT_EQ(font.GetGlyphOutline(ch, format, &gm, size, buffer.data(), &m), size);
    }
    return buffer;
}

} // namespace

TEST(GdiFont, TextMetricsOfLiberationSansAtItsDesignSize)
{
    // At an em of 2048 logical units the metrics are the font's own: win ascent 1854,
    // win descent 434, line gap 67, average width 1187.
    const TGdiFont font(LogFontOf("Liberation Sans", -2048));
    const TTextMetric tm = font.GetTextMetrics();
    EXPECT_EQ(tm.tmAscent, 1854);
    EXPECT_EQ(tm.tmDescent, 434);
    EXPECT_EQ(tm.tmHeight, 2288);
    EXPECT_EQ(tm.tmInternalLeading, 2288 - 2048);
    EXPECT_EQ(tm.tmExternalLeading, 67);
    EXPECT_EQ(tm.tmAveCharWidth, 1187);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH); // variable pitch
    EXPECT_EQ(tm.tmPitchAndFamily >> 4, 2); // swiss
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);

    // A positive height is the cell height.
    const TTextMetric cell = TGdiFont(LogFontOf("Liberation Sans", 2288)).GetTextMetrics();
    EXPECT_EQ(cell.tmHeight, 2288);
    EXPECT_EQ(cell.tmInternalLeading, 240);
}

TEST(GdiFont, MonospaceFaceHasFixedPitchAndArialResolvesToLiberationSans)
{
    const TTextMetric mono = TGdiFont(LogFontOf("Liberation Mono", -20)).GetTextMetrics();
    EXPECT_FALSE(mono.tmPitchAndFamily & TMPF_FIXED_PITCH);
    EXPECT_EQ(mono.tmPitchAndFamily >> 4, 3);
    EXPECT_EQ(TGdiFont(LogFontOf("Arial", -20)).FamilyName(), QStringLiteral("Liberation Sans"));
}

TEST(GdiFont, NativeOutlineIsPolygonsOfLinesAndQuadraticSplines)
{
    const TGdiFont font(LogFontOf("Liberation Sans", -100));
    TGlyphMetrics gm;
    const TMat2 identity = TMat2::Make(1, 0, 0, 1);
    const std::vector<uint8_t> o = Outline(font, U'O', GGO_NATIVE | GGO_UNHINTED, gm, identity);
    const TPolygonSummary s = Summarise(o);
    EXPECT_TRUE(s.WellFormed);
    EXPECT_EQ(s.Polygons, 2); // outer and inner contour
    EXPECT_GT(s.QSplineRecords, 0);
    EXPECT_EQ(s.OtherRecords, 0);
    // 'O' stands on the baseline and reaches cap height, y up.
    EXPECT_NEAR(gm.gmptGlyphOrigin.y, 72, 3);
    EXPECT_NEAR(int(gm.gmBlackBoxY), 74, 3);
    EXPECT_NEAR(gm.gmCellIncX, 78, 1);
    EXPECT_EQ(gm.gmCellIncY, 0);

    // The Bezier format has cubic records instead.
    const TPolygonSummary bez = Summarise(Outline(font, U'O', GGO_BEZIER, gm, identity));
    EXPECT_EQ(bez.QSplineRecords, 0);
    EXPECT_GT(bez.OtherRecords, 0);

    // A buffer too small fails; a blank has no outline but an advance.
    std::vector<uint8_t> small(o.size() - 1);
    EXPECT_EQ(font.GetGlyphOutline(U'O', GGO_NATIVE, &gm, uint32_t(small.size()), small.data(), &identity),
        GDI_ERROR);
    EXPECT_EQ(font.GetGlyphOutline(U' ', GGO_NATIVE, &gm, 0, nullptr, &identity), 0u);
    EXPECT_GT(gm.gmCellIncX, 20);
    EXPECT_EQ(font.GetGlyphOutline(U'O', 1 /* bitmap */, &gm, 0, nullptr, &identity), GDI_ERROR);
}

TEST(GdiFont, FlipMatrixTurnsTheOutlineUpsideDown)
{
    const TGdiFont font(LogFontOf("Liberation Sans", -100));
    TGlyphMetrics up, down;
    Outline(font, U'A', GGO_NATIVE, up, TMat2::Make(1, 0, 0, 1));
    Outline(font, U'A', GGO_NATIVE, down, TMat2::Make(1, 0, 0, -1));
    EXPECT_EQ(up.gmBlackBoxY, down.gmBlackBoxY);
    EXPECT_GT(up.gmptGlyphOrigin.y, 50);
    EXPECT_LE(down.gmptGlyphOrigin.y, 1);
}

TEST(GdiFont, KerningPairsOfLiberationSansHaveAVCloser)
{
    const TGdiFont font(LogFontOf("Liberation Sans", -2048));
    const std::vector<TKerningPair> pairs = font.GetKerningPairs();
    ASSERT_FALSE(pairs.empty());
    EXPECT_TRUE(std::is_sorted(pairs.begin(), pairs.end(), [](const TKerningPair& a, const TKerningPair& b) {
        return a.wFirst != b.wFirst ? a.wFirst < b.wFirst : a.wSecond < b.wSecond;
    }));
    const auto av = std::find_if(pairs.begin(), pairs.end(),
        [](const TKerningPair& p) { return p.wFirst == u'A' && p.wSecond == u'V'; });
    ASSERT_NE(av, pairs.end());
    EXPECT_LT(av->iKernAmount, 0);
}

TEST(FontTables, GposPairAdjustmentsAgreeWithTheKernTable)
{
    // DejaVu Sans carries both; kerning read from either must agree for "AV" and "To".
    const TGdiFont font(LogFontOf("DejaVu Sans", -2048));
    QFont qf(font.FamilyName());
    qf.setPixelSize(2048);
    const QRawFont raw = QRawFont::fromFont(qf);
    ASSERT_TRUE(raw.isValid());
    QList<quint32> glyphs = raw.glyphIndexesForString(QStringLiteral("AVTo"));
    ASSERT_EQ(glyphs.size(), 4);
    std::vector<uint16_t> ids(glyphs.begin(), glyphs.end());
    const TGlyphKerning kern = ReadKernTable(raw.fontTable("kern"));
    const TGlyphKerning gpos = ReadGposKerning(raw.fontTable("GPOS"), ids);
    for (auto pair : { std::make_pair(ids[0], ids[1]), std::make_pair(ids[2], ids[3]) }) {
        ASSERT_TRUE(kern.count(pair));
        ASSERT_TRUE(gpos.count(pair));
        EXPECT_EQ(kern.at(pair), gpos.at(pair));
        EXPECT_LT(gpos.at(pair), 0);
    }
}

TEST(FontTables, DamagedTablesReadAsEmptyOrPartial)
{
    QFont qf(QStringLiteral("DejaVu Sans"));
    qf.setPixelSize(2048);
    const QRawFont raw = QRawFont::fromFont(qf);
    const QByteArray kern = raw.fontTable("kern"), gpos = raw.fontTable("GPOS");
    std::vector<uint16_t> glyphs;
    for (uint16_t g = 1; g < 200; ++g)
        glyphs.push_back(g);
    for (int cut : { 0, 1, 3, 7, 9, 13, 40, 333, 1000 }) {
        ReadKernTable(kern.left(cut));
        ReadGposKerning(gpos.left(cut), glyphs);
    }
    QByteArray garbage(4096, '\xff');
    garbage[0] = 0;
    garbage[1] = 1;
    EXPECT_TRUE(ReadGposKerning(garbage, glyphs).empty());
    ReadKernTable(garbage);
    const TFaceMetrics m = ReadFaceMetrics(QByteArray(10, 0), QByteArray(), QByteArray(), QByteArray());
    EXPECT_GT(m.WinAscent + m.WinDescent, 0);
}

// A damaged GPOS whose four thousand kerning lookups each name a list of subtables running on
// to the end of 256 KB: read as if every list were its own, that is 260 million entries.
// It may cost no more than a few readings of a sound font's whole table.
TEST(FontTables, DamagedGposCostsNoMoreThanASoundOne)
{
    QByteArray damaged(1 << 18, '\xff');
    auto put = [&](int at, int value) {
        damaged[at] = char(value >> 8);
        damaged[at + 1] = char(value & 0xff);
    };
    const int lookups = 4000, lookupList = 8100;
    put(0, 1), put(2, 0), put(4, 0), put(6, 10), put(8, lookupList);
    put(10, 1), damaged.replace(12, 4, "kern"), put(16, 8); // one feature, at 18
    put(18, 0), put(20, lookups);
    for (int k = 0; k < lookups; ++k)
        put(22 + 2 * k, k);
    put(lookupList, lookups);
    for (int k = 0; k < lookups; ++k)
        put(lookupList + 2 + 2 * k, 2 + 2 * lookups + 2 * k);

    QFont qf(QStringLiteral("DejaVu Sans"));
    qf.setPixelSize(2048);
    const QByteArray sound = QRawFont::fromFont(qf).fontTable("GPOS");
    ASSERT_FALSE(sound.isEmpty());
    std::vector<uint16_t> glyphs;
    for (uint16_t g = 1; g < 300; ++g)
        glyphs.push_back(g);

    qint64 start = testsupport::ThreadCpuNs();
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(ReadGposKerning(sound, glyphs).empty());
    const qint64 soundNs = testsupport::ThreadCpuNs() - start;
    start = testsupport::ThreadCpuNs();
    EXPECT_TRUE(ReadGposKerning(damaged, glyphs).empty());
    const qint64 damagedNs = testsupport::ThreadCpuNs() - start;
    EXPECT_LT(damagedNs, 10 * soundNs) << "damaged " << damagedNs << " ns, sound " << soundNs / 3 << " ns";
}

TEST(FontEnum, ListsScalableFamiliesWithTheirKind)
{
    const std::vector<TEnumFontFace> faces = EnumFontFamiliesEx();
    auto find = [&](const char* name) {
        return std::find_if(
            faces.begin(), faces.end(), [&](const TEnumFontFace& f) { return f.FaceName == name; });
    };
    for (const char* name : { "Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans" }) {
        const auto it = find(name);
        ASSERT_NE(it, faces.end()) << name;
        EXPECT_EQ(it->FontType, TRUETYPE_FONTTYPE) << name;
    }
    EXPECT_EQ(find("Liberation Serif")->PitchAndFamily >> 4, 1);
}

TEST(GdiFont, RotatedFontCarriesItsAngle)
{
    TLogFontA lf = LogFontOf("Liberation Sans", -30);
    lf.Escapement = lf.Orientation = 900;
    const auto font = CreateFontIndirect(lf);
    EXPECT_DOUBLE_EQ(font->Angle(), 90.0);
    EXPECT_EQ(font->ToQFont().pixelSize(), 30);
}

TEST(GdiFont, LinePitchOfEveryInstalledFaceComesFromItsOwnMetrics)
{
    // The block text's pitch: ascent + descent + internal + external leading. Faces without
    // metric tables (Type 1) once got a guessed cell and a pitch of 3 em. Math faces are left
    // out: their cell holds stacked formulas; so are faces of other scripts only (Arabic,
    // cuneiform ...) and of scripts that stack marks above and below (Indic, Thai), whose own
    // cells are rightly taller.
    const auto tallScripts = [](const QString& family) {
        for (const QFontDatabase::WritingSystem system : QFontDatabase::writingSystems(family))
            if (system >= QFontDatabase::Devanagari && system <= QFontDatabase::Myanmar)
                return true;
        return !QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin);
    };
    QStringList checked;
    for (const QString& family : QFontDatabase::families()) {
        if (family.contains(QStringLiteral("Math")) || tallScripts(family))
            continue;
        const QString name = family.section(QStringLiteral(" ["), 0, 0); // without the foundry
        const TGdiFont font(LogFontOf(name, -1000));
        if (!font.IsValid())
            continue;
        const TTextMetric tm = font.GetTextMetrics();
        const double pitch = (tm.tmAscent + tm.tmDescent + tm.tmInternalLeading + tm.tmExternalLeading) / 1000.0;
        EXPECT_GE(pitch, 1.0) << family.toStdString();
        EXPECT_LE(pitch, 2.0) << family.toStdString();
        checked.append(QStringLiteral("%1 %2").arg(name).arg(pitch, 0, 'f', 2));
    }
    EXPECT_FALSE(checked.isEmpty());
    RecordProperty("pitches", checked.join(QStringLiteral("; ")).toStdString());
}

// A character of a script no installed face has is measured as Qt's shaping sets it: in its box,
// an em wide (so a line of them is as wide as it is drawn and no field cuts it). Judged by Qt's
// own layout, for every script's first letter Qt sets in its box on this machine.
TEST(GdiFont, ACharacterNoFaceHasIsMeasuredAsQtSetsItsBox)
{
    const auto font = CreateFontIndirect(LogFontOf("Liberation Sans", -1000));
    QFont qtFont(QStringLiteral("Liberation Sans"));
    qtFont.setPixelSize(1000);
    int boxed = 0;
    for (const TScriptSample& sample : ScriptSamples()) {
        if (sample.Case != TSampleCase::Letters)
            continue;
        const char32_t ch = sample.Text.toUcs4().value(0);
        QTextLayout layout(QString::fromUcs4(&ch, 1), qtFont);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = line.glyphRuns();
        if (runs.size() != 1 || !IsMissingGlyphBox(runs.first().rawFont()))
            continue;
        ++boxed;
        TGlyphMetrics metrics;
        ASSERT_NE(font->GetGlyphOutline(ch, GGO_METRICS, &metrics, 0, nullptr, nullptr), GDI_ERROR);
        EXPECT_NEAR(metrics.gmCellIncX, line.naturalTextWidth(), 10) << qPrintable(sample.Name);
    }
    if (boxed == 0)
        GTEST_SKIP() << "every script has a face here";
}

namespace {

// A shaped line as a thread's faces give it, told by the faces' names (faces are the thread's).
struct TShapedFacts {
    std::vector<std::tuple<QString, quint32, double, double, double>> Glyphs; // face, glyph, scale, x, y
    double Advance = 0;
    bool operator==(const TShapedFacts&) const = default;
};

TShapedFacts ShapedFacts(const TGdiFont& font, const QString& text, Qt::LayoutDirection direction)
{
    TShapedFacts facts;
    for (const TShapedGlyph& glyph : font.ShapeLine(text, &facts.Advance, direction))
        facts.Glyphs.emplace_back(
            glyph.Face->Raw().familyName(), glyph.Glyph, glyph.Scale, glyph.Origin.x(), glyph.Origin.y());
    return facts;
}

} // namespace

// A line shaped once is kept for its thread: every ask of the same text in another face, style,
// size or paragraph direction still gets its own shaping. Each cell is judged by a thread of its
// own that shapes it first and only (nothing kept there), and asked here in turn with every other
// cell twice over.
TEST(GdiFont, AKeptShapedLineIsTheLineOfItsOwnFaceStyleAndDirection)
{
    const std::vector<std::shared_ptr<TGdiFont>> fonts {
        CreateFontIndirect(LogFontOf(QStringLiteral("Liberation Sans"), -1000)),
        CreateFontIndirect(LogFontOf(QStringLiteral("Liberation Sans"), -1000, FW_BOLD)),
        CreateFontIndirect(LogFontOf(QStringLiteral("Liberation Sans"), -250)),
        CreateFontIndirect(LogFontOf(QStringLiteral("DejaVu Serif"), -1000)),
    };
    const QStringList texts {
        QStringLiteral("Gr\u00FC\u00DFe \u0645\u0631\u062D\u0628\u0627 1 2"),
        QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947 \u2013 \U0001F44D\U0001F3FD Ende"),
        QStringLiteral("\u0BB5\u0BA3\u0B95\u0BCD\u0B95\u0BAE\u0BCD \u05E9\u05DC\u05D5\u05DD"),
    };
    const Qt::LayoutDirection directions[] = { Qt::LeftToRight, Qt::RightToLeft };
    struct TCell {
        size_t Font;
        QString Text;
        Qt::LayoutDirection Direction;
        TShapedFacts Alone;
    };
    std::vector<TCell> cells;
    for (size_t f = 0; f < fonts.size(); ++f)
        for (const QString& text : texts)
            for (const Qt::LayoutDirection direction : directions)
                cells.push_back({ f, text, direction, {} });
    // A join that ThreadSanitizer sees (QThread::wait ends in Qt, which it does not watch).
    for (TCell& cell : cells)
        std::thread([&] {
            const TPaintingAllowedScope mayPaint;
            cell.Alone = ShapedFacts(*fonts[cell.Font], cell.Text, cell.Direction);
        }).join();
    for (int round = 0; round < 2; ++round)
        for (const TCell& cell : cells) {
            ASSERT_FALSE(cell.Alone.Glyphs.empty());
            EXPECT_TRUE(ShapedFacts(*fonts[cell.Font], cell.Text, cell.Direction) == cell.Alone)
                << "font " << cell.Font << ", " << qPrintable(cell.Text) << ", direction " << int(cell.Direction)
                << ", round " << round;
        }
    // The cells differ from one another: what the key leaves out would show.
    EXPECT_FALSE(cells[0].Alone == cells[1].Alone); // the direction
    EXPECT_FALSE(cells[0].Alone == cells[texts.size() * 2].Alone); // the style
    EXPECT_FALSE(cells[0].Alone == cells[texts.size() * 4].Alone); // the size
}

namespace {

// A line's glyphs told by their face's name, glyph and place on the baseline, in pixels of an em
// of 128, from left to right.
using TPlacedGlyphs = std::vector<std::tuple<QString, quint32, double, double>>;

TPlacedGlyphs SortedByPlace(TPlacedGlyphs glyphs)
{
    std::sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<2>(a), std::get<1>(a)) < std::tie(std::get<2>(b), std::get<1>(b));
    });
    return glyphs;
}

// Qt's own text of the line, merging the fallback faces in as it chooses them: a box Qt draws for
// a character no face has counts as the field face's missing glyph.
TPlacedGlyphs QtsOwnLine(const QString& text, const QString& family)
{
    QFont font(family);
    font.setPixelSize(128);
    font.setStyleStrategy(QFont::PreferOutline);
    font.setHintingPreference(QFont::PreferNoHinting);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    TPlacedGlyphs glyphs;
    for (const QGlyphRun& run : line.glyphRuns()) {
        const bool box = IsMissingGlyphBox(run.rawFont());
        const QString face = box ? family : run.rawFont().familyName();
        for (qsizetype g = 0; g < run.glyphIndexes().size(); ++g)
            glyphs.emplace_back(face, box ? 0 : run.glyphIndexes()[g], run.positions()[g].x(),
                run.positions()[g].y() - line.ascent());
    }
    return SortedByPlace(glyphs);
}

bool QtSetsInItsBoxes(const QString& text, const QString& family)
{
    QFont font(family);
    font.setPixelSize(128);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = line.glyphRuns();
    return std::any_of(runs.begin(), runs.end(), [](const QGlyphRun& run) { return IsMissingGlyphBox(run.rawFont()); });
}

TPlacedGlyphs OurShapedLine(const QString& text, const QString& family)
{
    const TFontFace& face = TFontFace::Get(family, false, false);
    const TShapedLine line(text, family, face, false, false, false);
    TPlacedGlyphs glyphs;
    for (const TShapedGlyph& glyph : line.Glyphs(1))
        glyphs.emplace_back(glyph.Face->Raw().familyName(), glyph.Glyph, glyph.Origin.x(), glyph.Origin.y());
    return SortedByPlace(glyphs);
}

} // namespace

// A line of several scripts is shaped as runs of one face each, not by Qt's font merging; what
// it draws is still Qt's own line: the same fallback face for every character, the same glyphs in
// the same places, boxes as wide as Qt's. Every script's letters and joined letters, alone,
// as words and between Latin words, in two field faces. Not judged: symbols and emoji (Qt's
// merged fallback faces take advances hinted at the layout's em, the faces' outlines their
// design advances) and blanks, which show nothing.
TEST(GdiFont, AShapedLineDrawsWhatQtsOwnLineDraws)
{
    const QStringList families { QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans") };
    int judged = 0;
    for (const QString& family : families)
        for (const TScriptSample& sample : ScriptSamples()) {
            if (sample.Case == TSampleCase::Combining || sample.Script <= QChar::Script_Common)
                continue;
            // Qt sets the blanks and punctuation beside a word in boxes where no face has its
            // script and Qt sets the script in one face only: those show their glyphs here (the
            // drawing table judges them), so such scripts are judged alone.
            QStringList texts { sample.Text };
            if (!QtSetsInItsBoxes(sample.Text, family))
                texts << sample.Text + QStringLiteral(" \u00B7 ") + sample.Text
                      << QStringLiteral("Gru\u00DF ") + sample.Text + QStringLiteral(" Ende.");
            for (const QString& text : texts) {
                const TPlacedGlyphs qt = QtsOwnLine(text, family);
                const TPlacedGlyphs ours = OurShapedLine(text, family);
                const auto visible = [](const TPlacedGlyphs& glyphs) {
                    TPlacedGlyphs shown;
                    for (const auto& glyph : glyphs)
                        if (!TFontFace::Get(std::get<0>(glyph), false, false).GlyphPath(std::get<1>(glyph)).isEmpty()
                            || std::get<1>(glyph) == 0)
                            shown.push_back(glyph);
                    return shown;
                };
                const TPlacedGlyphs a = visible(qt), b = visible(ours);
                ++judged;
                ASSERT_EQ(a.size(), b.size()) << qPrintable(sample.Name) << " in " << qPrintable(family) << ": "
                                              << qPrintable(text);
                for (size_t g = 0; g < a.size(); ++g) {
                    EXPECT_EQ(std::get<0>(a[g]), std::get<0>(b[g])) << qPrintable(sample.Name) << " glyph " << g;
                    EXPECT_EQ(std::get<1>(a[g]), std::get<1>(b[g])) << qPrintable(sample.Name) << " glyph " << g;
                    EXPECT_NEAR(std::get<2>(a[g]), std::get<2>(b[g]), 0.05) << qPrintable(sample.Name) << " glyph " << g;
                    EXPECT_NEAR(std::get<3>(a[g]), std::get<3>(b[g]), 0.05) << qPrintable(sample.Name) << " glyph " << g;
                }
            }
        }
    EXPECT_GT(judged, 500);
}

// The overlay marks (a stroke, a slash through the letter) on the faces a card names most, which
// have no anchors for them: placed as Qt's own line places them, in the face Qt takes them from.
TEST(GdiFont, OverlayMarksStandAsQtsOwnLineSetsThem)
{
    const QString text = QString::fromUcs4(U"O\u0334 L\u0335 a\u0336 e\u0337 L\u0338 Ende\u0336");
    for (const QString& family : { QStringLiteral("Arial"), QStringLiteral("Times New Roman") }) {
        const TPlacedGlyphs qt = QtsOwnLine(text, family);
        const TPlacedGlyphs ours = OurShapedLine(text, family);
        ASSERT_EQ(qt.size(), ours.size()) << qPrintable(family);
        for (size_t g = 0; g < qt.size(); ++g) {
            EXPECT_EQ(std::get<0>(qt[g]), std::get<0>(ours[g])) << qPrintable(family) << " glyph " << g;
            EXPECT_EQ(std::get<1>(qt[g]), std::get<1>(ours[g])) << qPrintable(family) << " glyph " << g;
            EXPECT_NEAR(std::get<2>(qt[g]), std::get<2>(ours[g]), 0.05) << qPrintable(family) << " glyph " << g;
            EXPECT_NEAR(std::get<3>(qt[g]), std::get<3>(ours[g]), 0.05) << qPrintable(family) << " glyph " << g;
        }
    }
}
