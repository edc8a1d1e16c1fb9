// Page content rewritten lean: every letter stays where it was (within a sixth of a printer's
// dot, however long the line), groups that show nothing go, and content that is not known to be
// safe is left alone.
#include "base/pdf_page_content.h"
#include "base/pdf_syntax.h"

#include <gtest/gtest.h>

#include <QPointF>
#include <QRandomGenerator>

#include <cmath>

namespace {

struct TPlacedGlyph {
    quint16 Code;
    double X, Y; // text space of a text matrix without scale
};

TPdfGlyphWidths SampleWidths()
{
    TPdfGlyphWidths widths;
    for (quint16 code = 1; code <= 40; ++code)
        widths.Widths.insert(code, 250 + 17 * code);
    widths.Default = 600;
    return widths;
}

// Where a reader puts each glyph of the content (Td, Tj and TJ with hex strings of two-byte
// codes, one font, no text spacing): the parts of PDF text showing the rewriting may use.
std::vector<TPlacedGlyph> PlaceGlyphs(const QByteArray& content, const TPdfGlyphWidths& widths, double fontSize)
{
    std::vector<TPlacedGlyph> glyphs;
    double lineX = 0, lineY = 0, penX = 0;
    std::vector<QByteArrayView> operands;
    auto show = [&](QByteArrayView hex) {
        for (qsizetype i = 1; i + 4 < hex.size(); i += 4) {
            const quint16 code = hex.sliced(i, 4).toByteArray().toUShort(nullptr, 16);
            glyphs.push_back({ code, penX, lineY });
            penX += widths.Of(code) * fontSize / 1000;
        }
    };
    qsizetype at = 0;
    TPdfToken token;
    while (ReadPdfToken(content, at, content.size(), token) == TPdfRead::Token) {
        const QByteArrayView word = PdfTokenText(content, token);
        if (word == "Td") {
            lineX += operands[operands.size() - 2].toByteArray().toDouble();
            lineY += operands.back().toByteArray().toDouble();
            penX = lineX;
        } else if (word == "Tj") {
            show(operands.back());
        } else if (word == "TJ") {
            for (QByteArrayView part : operands)
                if (part.startsWith('<'))
                    show(part);
                else if (part != "[" && part != "]")
                    penX -= part.toByteArray().toDouble() * fontSize / 1000;
        } else if (word == "BT" || word == "ET" || word == "Tf" || word == "cm") {
        } else {
            operands.push_back(word);
            continue;
        }
        operands.clear();
    }
    return glyphs;
}

QByteArray Hex(quint16 code)
{
    return '<' + QByteArray::number(code, 16).rightJustified(4, '0') + '>';
}

TEST(LeanPageContent, EveryLetterStaysWithinTheGridOverLongLinesInFewerCommands)
{
    // As Qt writes it: every glyph its own command, its place given from the line's start,
    // the advances our layout measured (not the font's), page units of 0.0184 pt.
    const TPdfGlyphWidths widths = SampleWidths();
    const double scale = 0.12 * 0.1535;
    QByteArray source = "q 0.12 0 0 -0.12 0 842 cm 0.1535 0 0 0.1535 0 0 cm\nBT\n/F1 1000 Tf\n";
    QRandomGenerator random(7);
    double x = 0;
    for (int line = 0; line < 6; ++line) {
        const double lineStart = 100 + random.bounded(50.0);
        source += QByteArray::number(lineStart - x, 'f', 6) + (line == 0 ? " -2000.123456" : " -1375") + " Td ";
        x = lineStart;
        for (int i = 0; i < 120; ++i) {
            const quint16 code = quint16(1 + random.bounded(42)); // 41 and 42 take the default width
            source += Hex(code) + " Tj\n";
            const double advance = widths.Of(code) + random.bounded(6.0) - 3 + (i % 9 == 8 ? 300 : 0);
            source += QByteArray::number(advance, 'f', 6) + " 0 Td ";
            x += advance;
        }
        source += Hex(3) + " Tj\n";
    }
    source += "ET\nQ\n";

    const std::optional<QByteArray> lean = LeanPageContent(source, { { "F1", widths } });
    ASSERT_TRUE(lean.has_value());
    const std::vector<TPlacedGlyph> was = PlaceGlyphs(source, widths, 1000);
    const std::vector<TPlacedGlyph> is = PlaceGlyphs(*lean, widths, 1000);
    ASSERT_EQ(is.size(), was.size());
    ASSERT_EQ(is.size(), 6u * 121);
    double worst = 0;
    for (size_t i = 0; i < is.size(); ++i) {
        EXPECT_EQ(is[i].Code, was[i].Code) << "glyph " << i;
        worst = std::max({ worst, std::abs(is[i].X - was[i].X), std::abs(is[i].Y - was[i].Y) });
    }
    EXPECT_LE(worst * scale, kLeanContentMaxErrorPt);
    EXPECT_EQ(lean->count("TJ"), 6) << "one command a line";
    EXPECT_EQ(lean->count("Tj"), 0);
    EXPECT_LT(lean->size(), source.size() / 3);
}

// Qt's writer shows each glyph as "x y Td <code> Tj", which the rewriting reads in one step; every
// other way of writing the same steps goes the general way. Each form alone and all of them in
// one text put every glyph where a reader puts it in the source.
TEST(LeanPageContent, GlyphStepsInAnyFormStayWhereTheSourcePutsThem)
{
    const TPdfGlyphWidths widths = SampleWidths();
    struct Case {
        const char* Name;
        QByteArray Steps; // after the first glyph, which stands at 100 -2000
    } cases[] = {
        { "as Qt writes them", "612.5 0 Td <0002> Tj\n275.015625 0 Td <0003> Tj\n" },
        { "blanks and line ends", "  612.5\r\n0\tTd   <0002>\r\nTj\n275 0 Td <0003> Tj " },
        { "signs", "+612.5 -0 Td <0002> Tj\n-275.5 +12.25 Td <0003> Tj\n" },
        { "no blanks between", "612.5 0 Td<0002>Tj 275 0 Td<0003>Tj\n" },
        { "comment between", "612.5 0 Td % a comment\n<0002> Tj\n275 0 Td <0003> % after\nTj\n" },
        { "longer than fifteen digits", "612.50000000000001 0 Td <0002> Tj\n0.1234567890123456 0 Td <0003> Tj\n" },
        { "point first or last", ".5 0 Td <0002> Tj\n612. 0 Td <0003> Tj\n" },
        { "several codes in one string", "612.5 0 Td <00020003> Tj\n600 0 Td <0004> Tj\n" },
        { "line moves", "0 -1375 Td <0002> Tj\n612.5 1375 Td <0003> Tj\n" },
        { "a move with nothing shown", "612.5 0 Td 10 0 Td <0002> Tj\n" },
    };
    const auto text = [](const QByteArray& steps) -> QByteArray {
        return "q 0.12 0 0 -0.12 0 842 cm\nBT\n/F1 1000 Tf 1 0 0 -1 0 0 Tm\n100 -2000 Td <0001> Tj\n" + steps
            + "ET\nQ\n";
    };
    const auto check = [&](const char* name, const QByteArray& source) {
        const std::optional<QByteArray> lean = LeanPageContent(source, { { "F1", widths } });
        ASSERT_TRUE(lean.has_value()) << name;
        const std::vector<TPlacedGlyph> was = PlaceGlyphs(source, widths, 1000);
        const std::vector<TPlacedGlyph> is = PlaceGlyphs(*lean, widths, 1000);
        ASSERT_EQ(is.size(), was.size()) << name;
        for (size_t i = 0; i < is.size(); ++i) {
            EXPECT_EQ(is[i].Code, was[i].Code) << name << ", glyph " << i;
            EXPECT_LE(std::abs(is[i].X - was[i].X) * 0.12, kLeanContentMaxErrorPt) << name << ", glyph " << i;
            EXPECT_LE(std::abs(is[i].Y - was[i].Y) * 0.12, kLeanContentMaxErrorPt) << name << ", glyph " << i;
        }
    };
    QByteArray all;
    for (const Case& c : cases) {
        check(c.Name, text(c.Steps));
        all += c.Steps;
    }
    check("all in one text", text(all));
}

TEST(LeanPageContent, GroupsThatShowNothingGoAndOthersStay)
{
    struct Case {
        const char* Name;
        QByteArray Source;
        QByteArray Lean;
    } cases[] = {
        { "state only", "q 0 0 0 SCN 1 w 2 J 2 j []0  d Q\n", "" },
        { "clip and nothing drawn", "q 1 1 m 5 5 l h W* n q Q Q", "" },
        { "nested empty in drawn", "q q 1 w Q 0 0 1 rg 0 0 10.123456 10 re f Q",
            "q\n0 0 1 rg\n0 0 10.12 10 re\nf\nQ\n" },
        { "colour and point rounding", "q 0.482352942 0.172549024 0.749019622 RG 118.110237 1653.54333 m 2 2 l S Q",
            "q\n0.4824 0.1725 0.749 RG\n118.11 1653.54 m\n2 2 l\nS\nQ\n" },
        { "coarser under a scale", "0.12 0 0 0.12 0 0 cm 118.110237 1653.54333 m 2 2 l S",
            "0.12 0 0 0.12 0 0 cm\n118.1 1653.5 m\n2 2 l\nS\n" },
        { "small and negative", "-0.004 -0.0567 m -1234.5 0.5 l S", "0 -0.06 m\n-1234.5 0.5 l\nS\n" },
        { "picture kept", "q /Im1 Do Q", "q\n/Im1 Do\nQ\n" },
    };
    for (const Case& c : cases) {
        const std::optional<QByteArray> lean = LeanPageContent(c.Source, {});
        ASSERT_TRUE(lean.has_value()) << c.Name;
        EXPECT_EQ(*lean, c.Lean) << c.Name;
    }
}

// The points of every filled path in page space, in the order they are filled: q, Q and cm
// (any matrix) and the path operators Qt writes.
std::vector<std::vector<QPointF>> FilledPoints(const QByteArray& content)
{
    struct TMatrix {
        double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;
        QPointF Map(double x, double y) const { return { A * x + C * y + E, B * x + D * y + F }; }
    };
    std::vector<std::vector<QPointF>> filled;
    std::vector<QPointF> path;
    std::vector<TMatrix> saved;
    TMatrix ctm;
    std::vector<double> operands;
    qsizetype at = 0;
    TPdfToken token;
    while (ReadPdfToken(content, at, content.size(), token) == TPdfRead::Token) {
        const QByteArrayView word = PdfTokenText(content, token);
        bool number = false;
        const double value = word.toByteArray().toDouble(&number);
        if (number) {
            operands.push_back(value);
            continue;
        }
        if (word == "q") {
            saved.push_back(ctm);
        } else if (word == "Q") {
            ctm = saved.back();
            saved.pop_back();
        } else if (word == "cm") {
            const TMatrix m { operands[0], operands[1], operands[2], operands[3], operands[4], operands[5] };
            ctm = { m.A * ctm.A + m.B * ctm.C, m.A * ctm.B + m.B * ctm.D, m.C * ctm.A + m.D * ctm.C,
                m.C * ctm.B + m.D * ctm.D, m.E * ctm.A + m.F * ctm.C + ctm.E, m.E * ctm.B + m.F * ctm.D + ctm.F };
        } else if (word == "m" || word == "l" || word == "c") {
            for (size_t i = 0; i + 1 < operands.size(); i += 2)
                path.push_back(ctm.Map(operands[i], operands[i + 1]));
        } else if (word == "f" || word == "f*") {
            filled.push_back(std::move(path));
            path.clear();
        } else if (word == "n" || word == "S") {
            path.clear();
        }
        operands.clear();
    }
    return filled;
}

// A letter-like figure of curves at (x, y) as Qt writes it: every number with nine digits.
QByteArray Figure(double x, double y, double wobble = 0)
{
    QByteArray path;
    auto point = [&](double px, double py) {
        path += QByteArray::number(x + px, 'g', 9) + ' ' + QByteArray::number(y + py + wobble, 'g', 9) + ' ';
    };
    point(0, 0);
    path += "m\n";
    for (int i = 1; i <= 12; ++i) {
        point(i * 3.1, i * 1.7);
        point(i * 3.3, -i * 2.9);
        point(i * 4.7, i * 0.3);
        path += "c\n";
    }
    path += "h\n";
    return path;
}

// A soft shadow's steps are the same figure moved: each later copy is written as the first
// one's bytes under a move, so deflate finds it whole; every point stays within the grid's
// error. Figures that are no such move stay as they are.
TEST(LeanPageContent, FilledPathsThatRepeatAnEarlierOneMovedAreItsBytesUnderAMove)
{
    const QByteArray page = "q 0.24 0 0 -0.24 0 842 cm\n";
    struct Case {
        const char* Name;
        QByteArray Body;
        int MovedCopies;
    };
    QByteArray steps;
    // Offsets as a sheet unit turns out on the device, the last digits the arithmetic's.
    for (int i = 0; i < 7; ++i)
        steps += "q /GS" + QByteArray::number(i) + " gs 0 0 0 rg\n" + Figure(812.3456789 + i * 11.8110236, 954.1234567 + i * 11.8110236, i * 3e-7)
            + "f\nQ\n";
    const Case cases[] = {
        { "shadow steps", steps, 6 },
        { "same place twice", Figure(500.123456, 700.654321) + "f\n" + Figure(500.123456, 700.654321) + "f\n", 0 },
        { "even-odd fill", Figure(500, 700) + "f*\n" + Figure(520, 720) + "f*\n", 1 },
        // A point off by more than the grid allows is another figure.
        { "one point off", Figure(500, 700) + "f\n" + Figure(520, 720).replace("523.1 ", "523.2 ") + "f\n", 0 },
        { "other fill rule", Figure(500, 700) + "f\n" + Figure(520, 720) + "f*\n", 0 },
        { "stroked, not filled", Figure(500, 700) + "S\n" + Figure(520, 720) + "S\n", 0 },
        { "clip", Figure(500, 700) + "W n\n" + Figure(520, 720) + "W n\n0 0 m 1 1 l S\n", 0 },
        { "other matrix", "q " + Figure(500, 700) + "f\nQ q 2 0 0 2 0 0 cm " + Figure(520, 720) + "f\nQ\n", 0 },
        // Deflate would not find the earlier bytes: written as they are.
        { "beyond deflate's reach", Figure(500, 700) + "f\n" + QByteArray("10 10 m 20 20 l S\n").repeated(3000) + Figure(520, 720) + "f\n", 0 },
        { "small figures", "10 10 m 20 20 l 10 20 l h f\n30 30 m 40 40 l 30 40 l h f\n", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray source = page + c.Body + "Q\n";
        const std::optional<QByteArray> lean = LeanPageContent(source, {});
        ASSERT_TRUE(lean.has_value());
        EXPECT_EQ(lean->count("q\n1 0 0 1 "), c.MovedCopies) << lean->toStdString();
        const std::vector<std::vector<QPointF>> was = FilledPoints(source);
        const std::vector<std::vector<QPointF>> is = FilledPoints(*lean);
        ASSERT_EQ(is.size(), was.size());
        for (size_t f = 0; f < is.size(); ++f) {
            ASSERT_EQ(is[f].size(), was[f].size()) << "figure " << f;
            for (size_t i = 0; i < is[f].size(); ++i) {
                EXPECT_LE(std::abs(is[f][i].x() - was[f][i].x()), kLeanContentMaxErrorPt) << f << ", " << i;
                EXPECT_LE(std::abs(is[f][i].y() - was[f][i].y()), kLeanContentMaxErrorPt) << f << ", " << i;
            }
        }
    }
    // The copies cost little once deflated: seven steps hardly more than one.
    const std::optional<QByteArray> one = LeanPageContent(page + Figure(812.3456789, 954.1234567) + "f\nQ\n", {});
    const std::optional<QByteArray> seven = LeanPageContent(page + steps + "Q\n", {});
    ASSERT_TRUE(one && seven);
    EXPECT_LT(qCompress(*seven).size(), 2 * qCompress(*one).size());
}

// A contour of two curves around (x, y), w wide and h high, as Qt writes it.
QByteArray Contour(double x, double y, double w, double h)
{
    auto n = [](double v) -> QByteArray { return QByteArray::number(v, 'g', 9) + ' '; };
    return n(x) + n(y) + "m\n" + n(x + w) + n(y) + n(x + w) + n(y + h) + n(x + w / 2) + n(y + h) + "c\n"
        + n(x) + n(y + h) + n(x) + n(y + h / 2) + n(x) + n(y) + "c\nh\n";
}

// The points of every filled path one after the other.
std::vector<QPointF> AllFilledPoints(const QByteArray& content)
{
    std::vector<QPointF> points;
    for (const std::vector<QPointF>& figure : FilledPoints(content))
        points.insert(points.end(), figure.begin(), figure.end());
    return points;
}

// A text's outline is glyph after glyph in one path. It is written as figures, each the contours
// that must be filled together, placed by a move: a glyph that comes again is the same figure,
// wherever it stands; a hole and its letter, or letters that touch, are one figure. Drawn from
// their own bytes the points stay within the grid of the source's; the shadow's next step is a
// moved copy of the row, and no figure is placed for it again.
TEST(LeanPageContent, FilledPathsBecomeRowsOfFiguresShapedAlike)
{
    const QByteArray glyph = Figure(100.1234567, 200.7654321);
    const QByteArray again = Figure(260.9876543, 201.0123457);
    const QByteArray letterO
        = Contour(400.11, 190.37, 30, 40) + Contour(408.53, 198.91, 12, 20); // with its hole
    const QByteArray touching
        = Contour(500.77, 190.13, 20, 30) + Contour(521.5, 195.29, 20, 30); // 0.18 pt apart
    const QByteArray path = glyph + letterO + again + touching;
    const QByteArray source
        = "q 0.24 0 0 -0.24 0 842 cm\n0 0 0 rg\n" + path + "f\n" + "0.5 g\n" + path + "f*\n" + "Q\n";
    const std::optional<TLeanFigureContent> lean = LeanPageContentWithFigures(source, {});
    ASSERT_TRUE(lean.has_value());
    // The glyph twice, the "o" with its hole, the touching pair; the same again filled even-odd.
    ASSERT_EQ(lean->Figures.size(), 6u) << lean->Content.toStdString();
    EXPECT_EQ(lean->Placements, (std::vector<int> { 2, 1, 1, 2, 1, 1 }));
    EXPECT_TRUE(lean->Figures[0].Bytes.endsWith(" c\nh\nf\n"));
    EXPECT_TRUE(lean->Figures[3].Bytes.endsWith(" c\nh\nf*\n"));
    EXPECT_EQ(lean->Figures[1].Bytes.count("m\n"), 2);
    EXPECT_EQ(lean->Figures[2].Bytes.count("m\n"), 2);
    for (const TLeanFigure& figure : lean->Figures)
        EXPECT_TRUE(figure.Box[0] < 0 && figure.Box[2] > 0 && figure.Box[1] < figure.Box[3]);
    std::vector<QByteArray> drawn;
    for (const TLeanFigure& figure : lean->Figures)
        drawn.push_back(figure.Bytes);
    const std::optional<QByteArray> placed = PlaceFigures(lean->Content, drawn);
    ASSERT_TRUE(placed.has_value());
    const std::vector<QPointF> was = AllFilledPoints(source);
    const std::vector<QPointF> is = AllFilledPoints(*placed);
    ASSERT_EQ(is.size(), was.size());
    for (size_t i = 0; i < is.size(); ++i) {
        EXPECT_LE(std::abs(is[i].x() - was[i].x()), kLeanContentMaxErrorPt) << i;
        EXPECT_LE(std::abs(is[i].y() - was[i].y()), kLeanContentMaxErrorPt) << i;
    }

    // A shadow's steps: the row of the first step, then its moved copies.
    QByteArray steps = "q 0.24 0 0 -0.24 0 842 cm\n";
    for (int i = 0; i < 7; ++i)
        steps += Figure(812.3456789 + i * 11.8110236, 954.1234567 + i * 11.8110236)
            + Contour(900.5 + i * 11.8110236, 950.25 + i * 11.8110236, 20, 30) + "f\n";
    const std::optional<TLeanFigureContent> shadow = LeanPageContentWithFigures(steps + "Q\n", {});
    ASSERT_TRUE(shadow.has_value());
    EXPECT_EQ(shadow->Placements, (std::vector<int> { 1, 1 }));
    EXPECT_EQ(shadow->Content.count("q\n1 0 0 1 "), 2 + 6 * (1 + 2));
}

// A pattern's space is the default space of the stream that paints with it: drawn from a shared
// form, a blend moved with the figure's place in poppler. A path filled with a pattern stays in
// the page; a plain colour after it, or the end of the group that set it, makes figures again.
TEST(LeanPageContent, PathsFilledWithAPatternAreNeverFigures)
{
    const QByteArray path = Figure(100.1234567, 200.7654321) + "f\n";
    struct TCase {
        const char* Name;
        QByteArray Source;
        size_t Figures;
    };
    const TCase cases[] = {
        { "a pattern", "/PCSp cs\n/Pat1 scn\n" + path, 0 },
        { "a pattern in the path's group", "q\n/PCSp cs\n/Pat1 scn\n" + path + "Q\n", 0 },
        { "a colour after the pattern", "/PCSp cs\n/Pat1 scn\n0 0 1 rg\n" + path, 1 },
        { "a colour space after the pattern", "/PCSp cs\n/Pat1 scn\n/CSp cs\n0 0 1 scn\n" + path, 1 },
        { "the pattern's group ended", "0 g\nq\n/PCSp cs\n/Pat1 scn\n1 0 0 1 5 5 cm\nQ\n" + path, 1 },
        { "a pattern for strokes", "/PCSp CS\n/Pat1 SCN\n" + path, 1 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::optional<TLeanFigureContent> lean
            = LeanPageContentWithFigures("q 0.24 0 0 -0.24 0 842 cm\n" + c.Source + "Q\n", {});
        ASSERT_TRUE(lean.has_value());
        EXPECT_EQ(lean->Figures.size(), c.Figures) << lean->Content.toStdString();
    }
}

TEST(LeanPageContent, LeavesContentItDoesNotKnowAlone)
{
    const TPdfFontWidths fonts { { "F1", SampleWidths() } };
    const char* const sources[] = {
        "q BI /W 1 /H 1 /BPC 8 /CS /G ID \xff EI Q", // inline picture
        "BT /F1 12 Tf 2 Tc 10 10 Td <0001> Tj ET", // letter spacing
        "BT /F1 12 Tf 10 10 Td [<0001> 5 <0002>] TJ ET", // runs already
        "BT /F1 12 Tf 10 10 Td (open Tj ET", // string left open
        "q 0 0 10 10 re f Q Q", // a restore without its save
        "BT /F1 12 Tf 10 10 Td <0001> Tj", // text not ended
        "BT /F1 12 Tf 10 10 Td <0001> <0002> Tj ET", // operands left over
        "BT /F9 12 Tf 10 10 Td (a) Tj (b) Tj ET", // a string after one of unknown advance
    };
    for (const char* source : sources) {
        EXPECT_FALSE(LeanPageContent(source, fonts).has_value()) << source;
        EXPECT_FALSE(LeanPageContentWithFigures(source, fonts).has_value()) << source;
    }
    // Content holding the byte that marks a figure keeps its paths as paths.
    const QByteArray marked = "% \x01\n" + Figure(100, 200) + "f\n" + Figure(300, 200) + "f\n";
    const std::optional<TLeanFigureContent> lean = LeanPageContentWithFigures(marked, fonts);
    ASSERT_TRUE(lean.has_value());
    EXPECT_TRUE(lean->Figures.empty());
    const std::optional<QByteArray> plain = LeanPageContent(marked, fonts);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(lean->Content, *plain);
}

} // namespace
