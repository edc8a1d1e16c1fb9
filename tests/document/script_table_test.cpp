// Every script Qt knows through every text road, with the tests' fonts and again in a program of
// its own whose font configuration holds DejaVu and Liberation alone (most scripts without a
// face). The roads: block text, old alignment, stacked, circle, curve, fill-the-line, dancing,
// quantity text and a merge record's value through a text field. Each cell: the program goes on, no replacement character is drawn, a character that an
// installed face has (as Qt's own font database tells) is not drawn as the missing-glyph box,
// and the page shows ink.
#include "document/schrift_info.h"

#include "base/geometry.h"
#include "base/my_graphics.h"
#include "document/feld_geometry.h"
#include "document/font_info.h"
#include "document/feld_text.h"
#include "document/paint_context.h"
#include "document/text_info.h"
#include "printing/seriendruck_info.h"
#include "tests/document/field_test_fakes.h"
#include "tests/script_samples.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <functional>

namespace script_table {

const QString kFace = QStringLiteral("Liberation Sans");

struct TCase {
    QString Name;
    QString Text;
};

std::vector<TCase> Cases()
{
    std::vector<TCase> cases;
    for (const TScriptSample& s : ScriptSamples()) {
        cases.push_back({ s.Name, s.Text });
        // Its letters as words: blanks and a middle dot between them, which every face has,
        // stay what they are where no face has the script.
        if (s.Case == TSampleCase::Letters)
            cases.push_back({ s.Name + QStringLiteral(" words"), s.Text + QStringLiteral(" · ") + s.Text });
        // A dash and symbols after a cluster that only other faces have (DejaVu, not the
        // field's Liberation): Qt's text sets them in the script's run, in its box where no face
        // has the script.
        else
            cases.push_back({ s.Name + QStringLiteral(" symbols after"), s.Text + QStringLiteral(" – ✓☯ Ende") });
    }
    for (const auto& [name, text] : OddTextSamples())
        cases.push_back({ name, text });
    return cases;
}

// Whether some installed face has the character, by Qt's own font database.
class TCoverage {
public:
    TCoverage()
    {
        for (const QString& family : QFontDatabase::families()) {
            QFont font(family);
            font.setStyleStrategy(QFont::NoFontMerging);
            const QRawFont raw = QRawFont::fromFont(font);
            if (raw.isValid() && !raw.fontTable("cmap").isEmpty())
                m_faces.push_back(raw);
        }
    }
    bool Covers(const QString& text) const { return Uncovered(text) == 0; }
    // How many characters of the text no face has (half a surrogate pair counts as one).
    int Uncovered(const QString& text) const
    {
        int uncovered = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t ch = text[i].unicode();
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                ch = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            }
            else if (text[i].isSurrogate()) {
                ++uncovered; // half a pair: no face has it
                continue;
            }
            if (QChar::category(ch) == QChar::Other_Format || QChar::isSpace(ch))
                continue;
            if (std::none_of(m_faces.begin(), m_faces.end(), [ch](const QRawFont& f) { return f.supportsCharacter(ch); }))
                ++uncovered;
        }
        return uncovered;
    }

private:
    std::vector<QRawFont> m_faces;
};

int InkedPixels(const QImage& image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            inked += qGray(line[x]) < 160;
    }
    return inked;
}

// Whether Qt's own text of the string in the face leaves ink on a picture.
bool QtShowsInk(const QString& text)
{
    QImage image(900, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QFont font(kFace);
    font.setPixelSize(48);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(10, 80), text);
    painter.end();
    return InkedPixels(image) > 0;
}

// A glyph outline told apart by its elements and the proportions of its box, whatever its size.
struct TShape {
    int Elements = 0;
    qreal Aspect = 0;
    bool operator==(const TShape& o) const { return Elements == o.Elements && std::abs(Aspect - o.Aspect) < 0.01; }
};

TShape ShapeOf(const QPainterPath& path)
{
    const QRectF box = path.boundingRect();
    return { path.elementCount(), box.height() > 0 ? box.width() / box.height() : 0 };
}

// The missing-glyph box of the field's face, the replacement character as Qt's text draws it and
// the face's own visible glyphs for the joiners (Qt's text hides joiners).
struct TForbiddenShapes {
    TShape MissingBox;
    TShape Replacement;
    std::vector<TShape> Joiners;
    TForbiddenShapes()
    {
        QFont font(kFace);
        font.setPixelSize(1000);
        const QRawFont raw = QRawFont::fromFont(font);
        MissingBox = ShapeOf(raw.pathForGlyph(0));
        for (const char16_t joiner : { u'\u200D', u'\u200C' })
            for (const quint32 glyph : raw.glyphIndexesForString(QString(QChar(joiner))))
                if (glyph != 0 && raw.pathForGlyph(glyph).elementCount() > 0)
                    Joiners.push_back(ShapeOf(raw.pathForGlyph(glyph)));
        QTextLayout layout(QString(QChar(0xFFFD)), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns())
            for (const quint32 glyph : run.glyphIndexes())
                Replacement = ShapeOf(run.rawFont().pathForGlyph(glyph));
    }
};

struct TRoad {
    const char* Name;
    std::function<void(TTextInfo&, TSchriftInfo&)> Set;
};

const std::vector<TRoad>& Roads()
{
    static const std::vector<TRoad> roads {
        { "block", [](TTextInfo& l, TSchriftInfo&) { l.WordWrap = true; } },
        { "old_alignment", [](TTextInfo& l, TSchriftInfo&) { l.UseNewAlignment = false; } },
        { "stacked", [](TTextInfo& l, TSchriftInfo&) { l.Orientation = toVertical; } },
        { "circle",
            [](TTextInfo& l, TSchriftInfo&) {
                l.Orientation = toCircular;
                l.CircleKind = 1;
            } },
        { "curve", [](TTextInfo& l, TSchriftInfo&) { l.Orientation = toCurved; } },
        { "fill_the_line", [](TTextInfo& l, TSchriftInfo&) { l.TextFill = true; } },
        { "dancing",
            [](TTextInfo&, TSchriftInfo& e) {
                e.RotateEachChar = true;
                e.OffsetEachChar = true;
            } },
    };
    return roads;
}


// One road with one string: what went wrong, empty when nothing did.
QString RunCell(const TRoad& road, const TCase& c, const TCoverage& coverage, const TForbiddenShapes& forbidden)
{
    QImage image(480, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    TSchriftInfo effects;
    TTextInfo layout;
    road.Set(layout, effects);
    const TFontInfo font(kFace, 0xFF000000, 24);
    const TGPRectF rect(-220, -100, 440, 200);
    TGPGraphicsPath path;
    TGPRectF fillRect;
    QStringList faults;
    {
        TMyGraphics graphics(&image, false, true);
        graphics.TranslateTransform(240, 120);
        TGPPointF centre;
        GPRectFCentre(rect, centre);
        auto chars = effects.BuildTextPath(graphics, c.Text, fillRect, centre, centre, path, 0, layout, font, rect);
        const int uncovered = coverage.Uncovered(c.Text);
        int boxes = 0;
        for (int i = 0; chars && i < chars->GetCount(); ++i) {
            const TGPTextCharInfo& ch = *chars->GetChar(i);
            const QTransform upright = QTransform::fromTranslate(ch.Centre.X, ch.Centre.Y)
                                           .rotate(ch.Angle)
                                           .translate(-ch.Centre.X, -ch.Centre.Y);
            const TShape shape = ShapeOf(upright.map(ch.Path.ToQPainterPath()));
            if (shape.Elements > 0 && shape == forbidden.Replacement)
                faults << QStringLiteral("replacement character drawn");
            boxes += shape.Elements > 0 && shape == forbidden.MissingBox ? 1 : 0;
            if (std::find(forbidden.Joiners.begin(), forbidden.Joiners.end(), shape) != forbidden.Joiners.end())
                faults << QStringLiteral("joiner drawn visibly");
        }
        // A fill repeats the text: there only a text whose characters all have a face is asked.
        if (layout.TextFill ? uncovered == 0 && boxes > 0 : boxes > uncovered)
            faults << QStringLiteral("missing-glyph box for a character a face has");
        TGPRectF clip(-240, -120, 480, 240);
        effects.Draw(graphics, chars.get(), centre, 0, 0, layout, font, rect, clip, fillRect, path);
    }
    if (InkedPixels(image) < 20 && QtShowsInk(c.Text))
        faults << QStringLiteral("no ink");
    if (!faults.isEmpty())
        testsupport::SaveArtifact(image, QStringLiteral("script_table_%1_%2").arg(QString::fromLatin1(road.Name), c.Name));
    return faults.join(QStringLiteral(", "));
}

// The quantity text road: the string as rich text, at 36 points (an em of 48 pixels, as Qt's own
// text for the judgement).
QString RunQuantityCell(const TCase& c)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}\\pard\\f0\\fs72 ");
    for (const QChar u : c.Text) {
        if (u.unicode() < 0x80 && u != u'\\' && u != u'{' && u != u'}')
            rtf += u;
        else
            rtf += QStringLiteral("\\u%1?").arg(int(int16_t(u.unicode())));
    }
    rtf += QStringLiteral("\\par}");
    QImage image(480, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        TMyGraphics graphics(&image, false, true);
        DrawRtfTextTurned(graphics, rtf, TGPRectF(0, 0, 480, 240), 0, 0);
    }
    return InkedPixels(image) < 20 && QtShowsInk(c.Text) ? QStringLiteral("no ink") : QString();
}

// The merge print's road: the record's value in a text field's placeholder, drawn for that
// record on a card as the print draws it (the records hold the cases, one each).
class TMergeRoad {
public:
    explicit TMergeRoad(const std::vector<TCase>& cases)
    {
        TSeriendruckInfo& merge = fieldtest::FixtureMerge();
        merge.SetFieldNames({ QStringLiteral("Name") });
        for (size_t i = 0; i < cases.size(); ++i) {
            merge.AddRecord();
            merge.SetFieldValue(int(i), 0, cases[i].Text);
        }
        merge.ApplyFilterAndSort();
        merge.ShowPlaceholders = false;
    }
    ~TMergeRoad()
    {
        TSeriendruckInfo& merge = fieldtest::FixtureMerge();
        merge.SetFieldNames({});
        merge.ShowPlaceholders = true;
        merge.ApplyFilterAndSort();
    }
    QString RunCell(const TCase& c, int record)
    {
        QImage image(480, 240, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            TMyGraphics graphics(&image, false, true);
            graphics.ScaleTransform(0.25f, 0.25f);
            TFeldText field(m_sheet.Area, nullptr, 100, 100);
            field.Width = 1700;
            field.Height = 760;
            field.InheritFont = false;
            field.Font = TFontInfo(kFace, 0xFF000000, 54); // an em of 48 pixels, as Qt's own text for the judgement
            field.TextKind = tkMerge;
            field.SetMergeText(QStringLiteral("\u00BBName\u00AB"));
            field.Recalc();
            field.Paint(graphics, TPaintContext { record });
        }
        if (InkedPixels(image) < 20 && QtShowsInk(c.Text)) {
            testsupport::SaveArtifact(image, QStringLiteral("script_table_merge_record_%1").arg(c.Name));
            return QStringLiteral("no ink");
        }
        return {};
    }

private:
    fieldtest::TSheetFixture m_sheet;
};

void RunTable()
{
    const TCoverage coverage;
    const TForbiddenShapes forbidden;
    ASSERT_GT(forbidden.MissingBox.Elements, 0);
    const std::vector<TCase> cases = Cases();
    ASSERT_GT(cases.size(), 150u); // every script Qt knows
    TMergeRoad merge(cases);
    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        for (const TRoad& road : Roads()) {
            const QString fault = RunCell(road, c, coverage, forbidden);
            EXPECT_TRUE(fault.isEmpty()) << road.Name << " | " << qPrintable(c.Name) << " | " << qPrintable(fault);
        }
        const QString fault = RunQuantityCell(c);
        EXPECT_TRUE(fault.isEmpty()) << "quantity_text | " << qPrintable(c.Name) << " | " << qPrintable(fault);
        const QString merged = merge.RunCell(c, int(i));
        EXPECT_TRUE(merged.isEmpty()) << "merge_record | " << qPrintable(c.Name) << " | " << qPrintable(merged);
    }
}

} // namespace script_table

using namespace script_table;

TEST(ScriptTable, EveryScriptThroughEveryTextRoad)
{
    RunTable();
}

// The same table where most scripts have no face: the program that draws it must end normally.
TEST(ScriptTable, EveryScriptThroughEveryTextRoadWithoutTheirFaces)
{
    if (testsupport::InSmallFontSet()) {
        EXPECT_FALSE(QFontDatabase::hasFamily(QStringLiteral("Droid Sans Fallback")));
        RunTable();
        return;
    }
    if (!testsupport::RunInSmallFontSet())
        GTEST_SKIP() << "DejaVu and Liberation are not installed";
}

// Stacked text: a family joined by U+200D stands on one row, its joiners unseen (a face may
// draw them as visible marks), a letter with its accent and a conjunct a row each.
TEST(ScriptTable, StackedFamilyIsOneRowWithoutVisibleJoiners)
{
    TSchriftInfo effects;
    TTextInfo layout;
    layout.Orientation = toVertical;
    const TFontInfo font(script_table::kFace, 0xFF000000, 60);
    const TGPRectF rect(-100, -400, 200, 800);
    QImage image(480, 900, QImage::Format_ARGB32_Premultiplied);
    TMyGraphics graphics(&image, false, true);
    TGPGraphicsPath path;
    TGPRectF fillRect;
    TGPPointF centre;
    GPRectFCentre(rect, centre);
    // With a Devanagari conjunct in the same text, where Qt's own boundaries fall inside the emoji.
    const QString text = QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u0915\u094D\u0937e\u0301");
    auto chars = effects.BuildTextPath(graphics, text, fillRect, centre, centre, path, 0, layout, font, rect);
    ASSERT_TRUE(chars);
    ASSERT_GE(chars->GetCount(), 5); // three faces, the accented letter, the conjunct (in glyphs)
    const QRectF first = chars->GetChar(0)->Path.ToQPainterPath().boundingRect();
    int onFirstRow = 0;
    for (int i = 0; i < chars->GetCount(); ++i) {
        const QRectF box = chars->GetChar(i)->Path.ToQPainterPath().boundingRect();
        if (std::abs(box.center().y() - first.center().y()) < first.height() / 2)
            ++onFirstRow;
        else
            EXPECT_GT(box.top(), first.bottom()) << i;
    }
    EXPECT_EQ(onFirstRow, 3); // the faces, no joiner
}

namespace script_table {

// The quantity text of a text drawn in a 480 × 400 pixel field at 18 points.
QImage QuantityTextPicture(const QString& text)
{
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}\\pard\\f0\\fs36 ");
    for (const QChar u : text)
        rtf += u.unicode() < 0x80 ? QString(u) : QStringLiteral("\\u%1?").arg(int(int16_t(u.unicode())));
    rtf += QStringLiteral("\\par}");
    QImage image(480, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        TMyGraphics graphics(&image, false, true);
        DrawRtfTextTurned(graphics, rtf, TGPRectF(0, 0, 480, 400), 0, 0);
    }
    return image;
}

// The bounds of the ink of each of the drawn characters, upright.
std::vector<QRectF> CharBounds(const TGPTextCharPaths* chars)
{
    std::vector<QRectF> bounds;
    for (int i = 0; chars && i < chars->GetCount(); ++i)
        bounds.push_back(chars->GetChar(i)->Path.ToQPainterPath().boundingRect());
    return bounds;
}

struct TRoadPaths {
    std::unique_ptr<TGPTextCharPaths> Chars;
    QRectF Bounds; // of the whole drawn path
};

TRoadPaths BuildRoad(const TRoad& road, const QString& text, const QString& face, double size)
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    TMyGraphics graphics(&image, false, true);
    TSchriftInfo effects;
    TTextInfo layout;
    road.Set(layout, effects);
    const TFontInfo font(face, 0xFF000000, size);
    const TGPRectF rect(-220, -100, 440, 200);
    TGPGraphicsPath path;
    TGPRectF fillRect;
    TGPPointF centre;
    GPRectFCentre(rect, centre);
    TRoadPaths result;
    result.Chars = effects.BuildTextPath(graphics, text, fillRect, centre, centre, path, 0, layout, font, rect);
    result.Bounds = path.ToQPainterPath().boundingRect();
    return result;
}

const TRoad& RoadNamed(const char* name)
{
    for (const TRoad& road : Roads())
        if (std::string_view(road.Name) == name)
            return road;
    return Roads().front();
}

} // namespace script_table

// A run of 40 Thai characters without blanks where no face has Thai (boxes, vowel signs among
// them): the quantity text breaks it into lines as wide as the field and shows all of it, as
// much ink as its clusters drawn one by one.
TEST(ScriptTable, QuantityTextWrapsARunOfBoxesLikeLetters)
{
    if (!testsupport::InSmallFontSet()) {
        if (!testsupport::RunInSmallFontSet())
            GTEST_SKIP() << "DejaVu and Liberation are not installed";
        return;
    }
    const QString run = QString::fromUtf8("กินข้าวแล้วหรือยัง").repeated(3).left(40);
    if (script_table::TCoverage().Uncovered(run) != 40)
        GTEST_SKIP() << "a face of the small set has Thai";
    int clustersInk = 0;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, run);
    for (qsizetype from = 0, to = clusters.toNextBoundary(); to > from; from = to, to = clusters.toNextBoundary())
        clustersInk += script_table::InkedPixels(script_table::QuantityTextPicture(run.mid(from, to - from)));
    const QImage all = script_table::QuantityTextPicture(run);
    const int ink = script_table::InkedPixels(all);
    EXPECT_GT(ink, clustersInk * 0.9);
    EXPECT_LT(ink, clustersInk * 1.1);
    if (ink < clustersInk * 0.9)
        testsupport::SaveArtifact(all, QStringLiteral("script_table_quantity_box_run"));
}

// Circular text of letters no face has (boxes, vowel signs among them): each box stands on the
// arc, in the band of the first line, and no two characters overlap.
TEST(ScriptTable, CircleSetsBoxesAlongTheArc)
{
    if (!testsupport::InSmallFontSet()) {
        if (!testsupport::RunInSmallFontSet())
            GTEST_SKIP() << "DejaVu and Liberation are not installed";
        return;
    }
    const QString thai = QString::fromUtf8("กินข้าว");
    if (script_table::TCoverage().Uncovered(thai) != thai.size())
        GTEST_SKIP() << "a face of the small set has Thai";
    const script_table::TRoadPaths drawn = script_table::BuildRoad(
        script_table::RoadNamed("circle"), QStringLiteral("Kreis ") + thai, script_table::kFace, 8);
    ASSERT_TRUE(drawn.Chars);
    ASSERT_GE(drawn.Chars->GetCount(), 10); // "Kreis" and the five clusters
    // The field's circle has a radius of 100 about the origin; the first line stands inside it.
    std::vector<QPainterPath> outlines;
    for (int i = 0; i < drawn.Chars->GetCount(); ++i)
        outlines.push_back(drawn.Chars->GetChar(i)->Path.ToQPainterPath());
    const QRectF k = outlines.front().boundingRect();
    const double radius = std::hypot(k.center().x(), k.center().y());
    const double em = std::max(k.width(), k.height());
    ASSERT_LT(radius, 100);
    for (size_t i = 0; i < outlines.size(); ++i) {
        const QPointF at = outlines[i].boundingRect().center();
        EXPECT_NEAR(std::hypot(at.x(), at.y()), radius, em / 2) << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(outlines[i].intersects(outlines[j])) << j << " and " << i;
    }
}

namespace script_table {

// A run of about 40 characters without blanks of each script no face of the small set has: its
// letters, and letters with their marks where the script has some (the samples' first case of
// each, as Unicode's data gives them), of at least ten clusters.
std::vector<TCase> BoxRuns(const TCoverage& coverage)
{
    std::vector<TCase> runs;
    for (const TScriptSample& s : ScriptSamples()) {
        if (s.Case == TSampleCase::Joining)
            continue;
        const QList<uint> chars = s.Text.toUcs4();
        if (chars.empty() || coverage.Uncovered(s.Text) != int(chars.size()))
            continue;
        // Boxes that show: not a variation selector (Mongolian's first "mark"), which shows nothing.
        if (std::any_of(chars.begin(), chars.end(), [](uint ch) { return ch >= 0x180B && ch <= 0x180F; }))
            continue;
        QList<uint> run;
        while (run.size() < 40)
            run += chars;
        const QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(run.constData()), run.size());
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
        int count = 0;
        while (clusters.toNextBoundary() > 0)
            ++count;
        if (count >= 10) // Hangul's leading jamo join into one cluster, which no line parts
            runs.push_back({ s.Name, text });
    }
    return runs;
}

QRectF Unite(const std::vector<QRectF>& boxes)
{
    QRectF all;
    for (const QRectF& box : boxes)
        all |= box;
    return all;
}

// The drawn characters' outlines grouped into lines by where they stand, top to bottom, each
// line's from left to right.
std::vector<std::vector<QRectF>> DrawnLines(const TGPTextCharPaths& chars)
{
    std::vector<QRectF> boxes;
    for (int i = 0; i < chars.GetCount(); ++i) {
        const QRectF box = chars.GetChar(i)->Path.ToQPainterPath().boundingRect();
        if (!box.isEmpty())
            boxes.push_back(box);
    }
    // Top to bottom; a mark set above its letter belongs to the letter's line.
    std::sort(boxes.begin(), boxes.end(), [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
    std::vector<std::vector<QRectF>> lines;
    double bottom = 0;
    for (const QRectF& box : boxes) {
        if (lines.empty() || box.top() > bottom) {
            lines.emplace_back();
            bottom = box.bottom();
        }
        lines.back().push_back(box);
        bottom = std::max(bottom, box.bottom());
    }
    for (std::vector<QRectF>& line : lines)
        std::sort(line.begin(), line.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    return lines;
}

// The lines of a picture (bands of rows with ink), each as the ink boxes of its glyphs (runs of
// columns with ink, apart by a clear column), left to right.
std::vector<std::vector<QRectF>> InkedLines(const QImage& image)
{
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const bool ink = std::any_of(row, row + image.width(), [](QRgb p) { return qGray(p) < 160; });
        if (ink && (bands.empty() || bands.back().second != y - 1))
            bands.emplace_back(y, y);
        else if (ink)
            bands.back().second = y;
    }
    std::vector<std::vector<QRectF>> lines;
    for (const auto& [top, bottom] : bands) {
        lines.emplace_back();
        for (int x = 0; x < image.width(); ++x) {
            bool ink = false;
            for (int y = top; y <= bottom && !ink; ++y)
                ink = qGray(image.pixel(x, y)) < 160;
            if (!ink)
                continue;
            if (!lines.back().empty() && lines.back().back().right() == x)
                lines.back().back().setRight(x + 1);
            else
                lines.back().push_back(QRectF(x, top, 1, bottom - top + 1));
        }
    }
    return lines;
}

// What is wrong with lines of drawn boxes set from `start` in `width`: a line that stands beyond
// it, or one (not the last) that broke where `unit` more of its widest steps (the most a line
// must keep together) would still have fitted.
QStringList LineFaults(
    const std::vector<std::vector<QRectF>>& lines, double start, double width, int unit, const char* road)
{
    QStringList faults;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::vector<QRectF>& line = lines[i];
        const QRectF ink = Unite(line);
        if (ink.left() < start - 0.5 || ink.right() > start + width + 0.5)
            faults << QStringLiteral("%1 line %2 beyond the field: %3 .. %4").arg(road).arg(i).arg(ink.left()).arg(ink.right());
        double step = 0; // the widest step from one glyph to the next: the room it takes
        for (size_t k = 1; k < line.size(); ++k)
            step = std::max(step, line[k].left() - line[k - 1].left());
        // Where the last glyph's room begins, its ink as far in as the first glyph's.
        const double lastOrigin = line.back().left() - (line.front().left() - start);
        if (i + 1 < lines.size() && lastOrigin + (1 + unit) * step < start + width - 0.5)
            faults << QStringLiteral("%1 line %2 broken with room for more: %3 of %4 used, steps of %5, %6 kept together")
                          .arg(road)
                          .arg(i)
                          .arg(lastOrigin + step - start)
                          .arg(width)
                          .arg(step)
                          .arg(unit);
    }
    return faults;
}

// The most characters a line keeps together in the text: a cluster (a character and the marks,
// joiners and selectors after it), or the clusters between two places where Unicode's rules let
// a line break.
int LongestUnit(const QString& text)
{
    const auto joinsPrevious = [](char32_t ch) {
        const QChar::Category category = QChar::category(ch);
        return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing || ch == 0x200D || (ch >= 0xFE00 && ch <= 0xFE0F);
    };
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    int longestCluster = 0, longestUnit = 0, cluster = 0, unit = 0, units = 0;
    for (qsizetype i = 0; i < text.size();) {
        const char32_t ch = QStringView(text).mid(i).toUcs4().first();
        if (i > 0 && !joinsPrevious(ch)) {
            cluster = 0;
            breaks.setPosition(i);
            if (breaks.isAtBoundary()) {
                unit = 0;
                ++units;
            }
        }
        longestCluster = std::max(longestCluster, ++cluster);
        longestUnit = std::max(longestUnit, ++unit);
        i += ch > 0xFFFF ? 2 : 1;
    }
    return units > 0 ? longestUnit : longestCluster; // no break: a line is cut between clusters
}

// Qt's own lines of a text in the face at an em of `pixels` in `width` pixels: how many glyphs
// with ink each shows.
std::vector<int> QtLineGlyphs(const QString& text, int pixels, double width)
{
    QFont font(kFace);
    font.setPixelSize(pixels);
    font.setHintingPreference(QFont::PreferNoHinting);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
    std::vector<int> glyphs;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        int inked = 0;
        for (const QGlyphRun& run : line.glyphRuns())
            for (const quint32 glyph : run.glyphIndexes())
                inked += run.rawFont().pathForGlyph(glyph).isEmpty() ? 0 : 1;
        glyphs.push_back(inked);
    }
    return glyphs;
}

TRoad BlockRoad(uint8_t alignment)
{
    return { "block", [alignment](TTextInfo& l, TSchriftInfo&) {
                l.WordWrap = true;
                l.NewHorzAlignment = alignment;
            } };
}

// What went wrong with a run of boxes, judged by the drawn outlines and pixels: the text field
// and the quantity text set no box beyond the field and break a line only where the next box (or
// what a line must keep together) would not have fitted; the text field's lines hold the glyphs
// Qt's own lines of the same width hold; on the circle the clusters stand on the arc, evenly and
// apart.
QStringList BoxRunFaults(const TCase& c)
{
    QStringList faults;
    constexpr double kSize = 10; // some 15 to 25 boxes to a line of the field's 440
    const TRoadPaths left = BuildRoad(BlockRoad(0), c.Text, kFace, kSize);
    if (!left.Chars)
        return { QStringLiteral("no characters") };
    const std::vector<std::vector<QRectF>> lines = DrawnLines(*left.Chars);
    if (lines.size() < 2)
        faults << QStringLiteral("one line: %1 wide").arg(left.Bounds.width());
    faults << LineFaults(lines, -219.9, 439.8, LongestUnit(c.Text), "text field");
    // Its lines hold the glyphs Qt's own lines of the same width in ems hold (the field's em is
    // the font's 10 points, 35 tenths of a millimetre): of letters alone, where a box's room is
    // Qt's (a mark no face has takes the room this program's shaped line gives it).
    std::vector<int> ours;
    for (const std::vector<QRectF>& line : lines)
        ours.push_back(int(line.size()));
    const std::vector<int> qtLines = QtLineGlyphs(c.Text, 350, 4398);
    if (c.Name.endsWith(QStringLiteral("letters")) && ours != qtLines) {
        QStringList a, b;
        for (const int n : ours)
            a << QString::number(n);
        for (const int n : qtLines)
            b << QString::number(n);
        faults << QStringLiteral("text field lines of %1 glyphs, Qt's of %2").arg(a.join(u' '), b.join(u' '));
    }
    faults << LineFaults(InkedLines(QuantityTextPicture(c.Text)), 0, 480, LongestUnit(c.Text), "quantity text");
    // The circle: "Kreis" and six clusters of the run.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, c.Text);
    qsizetype end = 0;
    for (int k = 0; k < 6 && end >= 0; ++k)
        end = clusters.toNextBoundary();
    const QString onCircle = c.Text.left(end);
    const TRoadPaths circle = BuildRoad(RoadNamed("circle"), QStringLiteral("Kreis ") + onCircle, kFace, 8);
    if (!circle.Chars || circle.Chars->GetCount() < 6)
        return faults << QStringLiteral("circle: %1 characters").arg(circle.Chars ? circle.Chars->GetCount() : 0);
    std::vector<QPointF> middles;
    std::vector<QPainterPath> outlines;
    for (int i = 0; i < circle.Chars->GetCount(); ++i) {
        const TGPTextCharInfo& ch = *circle.Chars->GetChar(i);
        outlines.push_back(ch.Path.ToQPainterPath());
        const QTransform upright = QTransform::fromTranslate(ch.Centre.X, ch.Centre.Y)
                                       .rotate(ch.Angle)
                                       .translate(-ch.Centre.X, -ch.Centre.Y);
        middles.push_back(upright.map(ch.Path.ToQPainterPath()).boundingRect().center());
    }
    const double radius = std::hypot(middles.front().x(), middles.front().y());
    const auto angleOf = [&](size_t i) { return std::atan2(middles[i].x(), -middles[i].y()); };
    const double letterStep = angleOf(1) - angleOf(0); // "K" to "r"
    std::vector<double> steps;
    for (size_t i = 5; i < middles.size(); ++i) {
        if (std::abs(std::hypot(middles[i].x(), middles[i].y()) - radius) > radius * std::abs(letterStep))
            faults << QStringLiteral("circle: cluster %1 off the arc").arg(i - 5);
        if (i > 5)
            steps.push_back(angleOf(i) - angleOf(i - 1));
        // Clusters of a box each never stand on one another (the road sets clusters closer on
        // the arc than in a line, and wider ones touch on its inside).
        for (size_t j = 5; j < i && c.Name.endsWith(QStringLiteral("letters")); ++j)
            if (outlines[i].intersects(outlines[j]))
                faults << QStringLiteral("circle: clusters %1 and %2 overlap").arg(j - 5).arg(i - 5);
    }
    // Alike clusters stand evenly along the arc, in the direction the letters go.
    for (const double step : steps)
        if (step * letterStep <= 0 || std::abs(step - steps.front()) > 0.1 * std::abs(steps.front()))
            faults << QStringLiteral("circle: clusters %1 degrees apart where the first two stand %2 apart")
                          .arg(step * 180 / M_PI)
                          .arg(steps.front() * 180 / M_PI);
    return faults;
}

} // namespace script_table

// Runs of characters no face has (drawn as boxes) are measured as they are drawn on every road.
TEST(ScriptTable, BoxRunsAreMeasuredAsTheyAreDrawn)
{
    if (!testsupport::InSmallFontSet()) {
        if (!testsupport::RunInSmallFontSet())
            GTEST_SKIP() << "DejaVu and Liberation are not installed";
        return;
    }
    const script_table::TCoverage coverage;
    const std::vector<script_table::TCase> runs = script_table::BoxRuns(coverage);
    ASSERT_GT(runs.size(), 10u);
    for (const script_table::TCase& c : runs) {
        const QStringList faults = script_table::BoxRunFaults(c);
        EXPECT_TRUE(faults.isEmpty()) << qPrintable(c.Name) << " | " << qPrintable(faults.join(QStringLiteral("; ")));
    }
}

// A soft hyphen inside a line of quantity text shows nothing and takes no room: the word with
// soft hyphens is drawn as the word without them.
TEST(ScriptTable, QuantityTextHidesSoftHyphensInsideALine)
{
    const QImage plain = script_table::QuantityTextPicture(QStringLiteral("Geburtstag"));
    const QImage shy = script_table::QuantityTextPicture(QString::fromUtf16(u"Ge\u00ADburts\u00ADtag"));
    EXPECT_EQ(shy, plain);
}
