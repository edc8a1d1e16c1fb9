#include "base/formatting.h"
#include "base/rtf_layout.h"

#include <gtest/gtest.h>

namespace {

// A font without fonts: every character is 10 twips per point wide, a blank 5, the ascent 16,
// the descent 4 and the line 24.
class TFixedMeasurer : public TRtfMeasurer {
public:
    TRtfFontMetrics SetFont(const TRtfFontRequest& font) override
    {
        ++FontChanges;
        const double size = font.Script == rsNormal ? font.Size : font.Size * 0.6;
        m_char = 10 * size;
        m_blank = 5 * size;
        TRtfFontMetrics m;
        m.Ascent = 16 * size;
        m.Descent = 4 * size;
        m.LineHeight = 24 * font.Size;
        m.UnderlineThickness = m.LineHeight / 14;
        m.BlankWidth = m_blank;
        return m;
    }

    TRtfFit Measure(const QString& text, double available) override
    {
        MeasuredChars += text.size();
        TRtfFit fit;
        if (available <= 0)
            return fit;
        double x = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u' ') { // blanks hang over the end
                x += m_blank;
                fit.Fitted = int(i + 1);
                continue;
            }
            if (x + m_char > available + 1e-9)
                break;
            x += m_char;
            fit.Fitted = int(i + 1);
            fit.Width = x;
        }
        return fit;
    }

    double Width(const QString& text) override
    {
        double x = 0, width = 0;
        for (QChar c : text) {
            x += c == u' ' ? m_blank : m_char;
            if (c != u' ')
                width = x;
        }
        return width;
    }

    int FontChanges = 0;
    qsizetype MeasuredChars = 0;

private:
    double m_char = 120;
    double m_blank = 60;
};

TRtfLayout Layout(const char* rtf, double width)
{
    TFixedMeasurer measurer;
    return LayoutRtf(ReadRtf(QString::fromUtf8(rtf)), width, measurer);
}

QStringList LineTexts(const TRtfLayout& layout)
{
    QStringList lines;
    for (const TRtfLine& line : layout.Lines) {
        QString text;
        for (const TRtfPiece& piece : line.Pieces)
            text += piece.Text;
        lines << text;
    }
    return lines;
}

const TRtfPiece& LastPiece(const TRtfLayout& layout)
{
    return layout.Lines.last().Pieces.last();
}

TEST(RtfLayout, WordsFlowAndAWordThatDoesNotFitMovesToTheNextLine)
{
    const TRtfLayout layout = Layout("{\\fs24 aaa bbb ccc\\par}", 1000);
    ASSERT_EQ(LineTexts(layout), (QStringList { "aaa bbb ", "ccc" }));
    const TRtfLine& first = layout.Lines[0];
    EXPECT_EQ(first.Pieces[0].X, 0);
    EXPECT_EQ(first.Pieces[0].Width, 360); // the trailing blank is not part of the width
    EXPECT_EQ(first.Pieces[1].X, 420); // but x moves over it
    EXPECT_EQ(first.Pieces[0].Top, 0);
    EXPECT_EQ(first.Baseline, 192);
    EXPECT_EQ(layout.Lines[1].Top, 288);
    EXPECT_EQ(layout.Lines[1].Pieces[0].X, 0);
    EXPECT_EQ(layout.Height, 576);
}

TEST(RtfLayout, RectangleNarrowerThanOneCharacterStillEnds)
{
    for (double width : { 50.0, 0.0, -500.0 }) {
        const TRtfLayout layout = Layout("{\\fs24 abc def\\par}", width);
        // One character a line; the paragraph's end keeps a line of its own.
        EXPECT_EQ(LineTexts(layout), (QStringList { "a", "b", "c", "d", "e", "f", "" })) << width;
    }
    // An indent beyond the right limit leaves no room at all.
    EXPECT_EQ(LineTexts(Layout("{\\li5000\\fs24 ab\\par}", 1000)), (QStringList { "a", "b", "" }));
    // A first line with too little room stays empty.
    EXPECT_EQ(LineTexts(Layout("{\\fi5000\\fs24 ab\\par}", 1000)), (QStringList { "", "ab" }));
}

TEST(RtfLayout, LongWordInANarrowColumnIsMeasuredOnlyAsFarAsItFits)
{
    const int length = 20000;
    TFixedMeasurer measurer;
    const TRtfLayout layout = LayoutRtf(ReadRtf("{\\fs24 " + QString(length, u'w') + "\\par}"), 50, measurer);
    EXPECT_EQ(layout.Lines.size(), length + 1);
    EXPECT_LT(measurer.MeasuredChars, 200 * qsizetype(length)); // not the whole rest on every line
}

TEST(RtfLayout, HyphenatedWordBreaksAfterItsHyphen)
{
    EXPECT_EQ(LineTexts(Layout("{\\fs24 Rich-Text\\par}", 700)), (QStringList { "Rich-", "Text" }));
    // A word wider than a whole line without a break is cut where it stops fitting.
    EXPECT_EQ(LineTexts(Layout("{\\fs24 abcdefghij\\par}", 500)), (QStringList { "abcd", "efgh", "ij" }));
    // A surrogate pair is never split.
    const TRtfLayout pair = Layout("{\\fs24 \\u-10179?\\u-8704?\\u-10179?\\u-8703?\\par}", 10);
    ASSERT_GE(pair.Lines.size(), 2);
    EXPECT_EQ(pair.Lines[0].Pieces[0].Text.size(), 2);
    EXPECT_EQ(pair.Lines[1].Pieces[0].Text.size(), 2);
}

TEST(RtfLayout, TabsEndAtTheirStops)
{
    struct Case {
        const char* Rtf;
        double TextX; // of the text after the tab
    } cases[] = {
        { "{\\fs24 a\\tab b\\par}", 720 }, // default stops every 720 twips
        { "{\\fs24 aaaaaa\\tab b\\par}", 1440 }, // a stop must lie beyond x
        { "{\\tx2000\\fs24 a\\tab b\\par}", 2000 },
        { "{\\tx100\\fs24 a\\tab b\\par}", 720 }, // stops behind x do not count
        { "{\\tqr\\tx3000\\fs24 a\\tab 123\\par}", 2640 }, // right: the text ends at the stop
        { "{\\tqc\\tx3000\\fs24 a\\tab 123\\par}", 2820 }, // centre
        { "{\\tqdec\\tx3000\\fs24 a\\tab 12,50\\par}", 2760 }, // decimal: the digits before the comma
        { "{\\tqdec\\tx3000\\fs24 a\\tab -1.200,5\\par}", 2280 }, // signs and thousands count
        { "{\\tqdec\\tx3000\\fs24 a\\tab x,5\\par}", 2640 }, // no digits: the whole width
        { "{\\fi-360\\li1000\\fs24 a\\tab b\\par}", 1000 }, // a hanging line tabs to the indent
        { "{\\fi-360\\li1000\\fs24 a\\line \\tab b\\par}", 1440 }, // only on the first line
    };
    const TFormatSettings saved = DefaultFormatSettings();
    DefaultFormatSettings() = TFormatSettings { u',', u'.' }; // German numbers
    for (const Case& c : cases)
        EXPECT_EQ(LastPiece(Layout(c.Rtf, 10000)).X, c.TextX) << c.Rtf;
    DefaultFormatSettings() = saved;
}

TEST(RtfLayout, TabPiecesSpanToTheStopAndCarryLeaders)
{
    const TRtfLayout layout = Layout("{\\tldot\\tx3000\\tqr\\tx5000\\fs24 a\\tab b\\tab c\\par}", 10000);
    const QList<TRtfPiece>& pieces = layout.Lines[0].Pieces;
    ASSERT_EQ(pieces.size(), 5); // a, tab, b, tab, c
    EXPECT_EQ(pieces[1].X, 120);
    EXPECT_EQ(pieces[1].Width, 2880);
    EXPECT_EQ(pieces[1].Text, QString(255, u'.'));
    EXPECT_TRUE(pieces[1].Aligned);
    EXPECT_EQ(pieces[3].Text, QString()); // right stop without leader
    EXPECT_TRUE(pieces[3].Aligned);
    EXPECT_EQ(pieces[3].X + pieces[3].Width, 4880);
    EXPECT_EQ(pieces[4].X, 4880);
}

TEST(RtfLayout, RightAndCentredAlignmentMoveTheLine)
{
    struct Case {
        const char* Rtf;
        double Width;
        double X;
    } cases[] = {
        { "{\\fs24 abc\\par}", 1000, 0 }, { "{\\qr\\fs24 abc\\par}", 1000, 640 },
        { "{\\qr\\ri100\\fs24 abc\\par}", 1000, 540 }, { "{\\qc\\fs24 abc\\par}", 1000, 320 },
        { "{\\qc\\li720\\fs24 abc\\par}", 2000, 1180 }, // centred between the indent and the limit
    };
    for (const Case& c : cases)
        EXPECT_EQ(LastPiece(Layout(c.Rtf, c.Width)).X, c.X) << c.Rtf;
}

TEST(RtfLayout, JustifiedLinesFillTheWidthButTheLastStaysLeft)
{
    const TRtfLayout layout = Layout("{\\qj\\fs24 aa bb cc dd\\par}", 1000);
    ASSERT_EQ(LineTexts(layout), (QStringList { "aa bb cc ", "dd" }));
    const QList<TRtfPiece>& first = layout.Lines[0].Pieces;
    EXPECT_EQ(first[0].X, 0);
    EXPECT_EQ(first[1].X, 380);
    EXPECT_EQ(first[2].X + first[2].Width, 1000);
    EXPECT_EQ(layout.Lines[1].Pieces[0].X, 0);
    // A tab in the paragraph stops the spreading.
    const TRtfLayout tabbed = Layout("{\\qj\\fs24 aa\\tab bb cc dd\\par}", 1400);
    EXPECT_EQ(tabbed.Lines[0].Pieces[2].X, 720);
}

TEST(RtfLayout, HighlightsAndUnderlinesFollowRunsOfPieces)
{
    const TRtfLayout layout
        = Layout("{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}\\fs24\\highlight1 a b\\highlight0  "
                 "c \\ul d e\\ulnone  f \\uld g\\par}",
            10000);
    const TRtfLine& line = layout.Lines[0];
    ASSERT_EQ(line.Highlights.size(), 1);
    EXPECT_EQ(line.Highlights[0].X, 0);
    EXPECT_EQ(line.Highlights[0].Width, 300); // "a " and "b" as one band
    EXPECT_EQ(line.Highlights[0].Height, 288);
    EXPECT_EQ(line.Highlights[0].Color, 0xFFFFFF00);
    ASSERT_EQ(line.Underlines.size(), 2);
    const TRtfUnderlineBar& bar = line.Underlines[0];
    const double thickness = 288.0 / 14;
    EXPECT_EQ(bar.X2 - bar.X1, 300); // "d " and "e"
    EXPECT_DOUBLE_EQ(bar.Y, 192 + 1.5 * thickness);
    EXPECT_DOUBLE_EQ(bar.PenWidth, thickness);
    EXPECT_FALSE(bar.Dotted);
    EXPECT_TRUE(line.Underlines[1].Dotted);
}

TEST(RtfLayout, RaisedAndLoweredTextKeepTheLineHeight)
{
    const TRtfLayout layout = Layout("{\\fs24 a\\super b\\nosupersub c\\sub d\\par}", 10000);
    const TRtfLine& line = layout.Lines[0];
    EXPECT_EQ(line.Height, 288);
    EXPECT_EQ(line.Baseline, 192);
    EXPECT_EQ(line.Pieces[1].Top, 0); // raised: at the line's top
    EXPECT_EQ(line.Pieces[1].Width, 72); // at 0.6 of the size
    EXPECT_EQ(line.Pieces[2].Top, 0);
    EXPECT_DOUBLE_EQ(line.Pieces[3].Top, 192 - 16 * 7.2 + 4 * 7.2);
}

TEST(RtfLayout, ParagraphsLinesAndTheLastEmptyParagraph)
{
    // A paragraph left without its end is laid out like a finished one.
    EXPECT_EQ(LineTexts(Layout("{\\fs24 ohne Absatzende}", 100000)), QStringList { "ohne Absatzende" });
    EXPECT_EQ(LineTexts(Layout("{\\fs24 eins\\par zwei}", 100000)), (QStringList { "eins", "zwei" }));
    EXPECT_EQ(LineTexts(Layout("{a\\line b\\par}", 1000)), (QStringList { "a", "b" }));
    // Empty paragraphs take the height of their font.
    const TRtfLayout empty = Layout("{\\fs24 a\\par\\par\\fs48\\par}", 1000);
    ASSERT_EQ(empty.Lines.size(), 3);
    EXPECT_EQ(empty.Lines[2].Top, 576);
    EXPECT_EQ(empty.Height, 1152);
}

TEST(RtfLayout, StopsBeforeTheFirstLineBelowTheHeightAskedFor)
{
    // Lines of 288 twips: the third starts at 576, the fourth at 864.
    struct Case {
        const char* What;
        QString Rtf;
        double StopBelow;
        QStringList Lines;
        bool Complete;
    } cases[] = {
        { "many paragraphs", "{\\fs24 a\\par b\\par c\\par d\\par e\\par}", 700, { "a", "b", "c" }, false },
        { "a line cut by the bottom is kept", "{\\fs24 a\\par b\\par c\\par}", 577, { "a", "b", "c" }, true },
        { "one long paragraph", "{\\fs24 " + QString(2000, u'w') + "\\par}", 600, { "w", "w", "w" }, false },
        { "words of one paragraph", "{\\fs24 " + QStringLiteral("w ").repeated(5000) + "\\par}", 300,
            { "w ", "w " }, false },
        { "the final empty paragraph is no more text", "{\\fs24 a\\par b\\par}", 576, { "a", "b" }, true },
    };
    for (const Case& c : cases) {
        TFixedMeasurer measurer;
        const TRtfLayout layout = LayoutRtf(ReadRtf(c.Rtf), 130, measurer, c.StopBelow);
        EXPECT_EQ(LineTexts(layout), c.Lines) << c.What;
        EXPECT_EQ(layout.Complete, c.Complete) << c.What;
        EXPECT_LT(measurer.MeasuredChars, 1000) << c.What; // what lies below is not measured
    }
}

TEST(RtfLayout, BulletStandsBeforeTheIndentedText)
{
    const TRtfLayout hanging = Layout("{\\fi-360\\li360{\\pntext\\f0 1.\\tab}\\fs24 Eins\\par}", 10000);
    const QList<TRtfPiece>& pieces = hanging.Lines[0].Pieces;
    EXPECT_EQ(pieces[0].Text, "1.");
    EXPECT_EQ(pieces[0].X, 0);
    EXPECT_EQ(pieces[0].Top, 192 - 16 * 8); // on the baseline, in 8 points
    EXPECT_EQ(pieces[1].X, 360);
    // Without room before the indent the text follows the bullet after a blank.
    const TRtfLayout tight = Layout("{\\li100{\\pntext\\f0 1.\\tab}\\fs24 Eins\\par}", 10000);
    EXPECT_EQ(tight.Lines[0].Pieces[1].X, 100 + 160 + 40);
}

TEST(RtfLayout, SameFontIsNotSetAgain)
{
    TFixedMeasurer measurer;
    LayoutRtf(ReadRtf("{\\fs24 viele kleine Worte in einer Zeile\\par}"), 100000, measurer);
    EXPECT_EQ(measurer.FontChanges, 1);
}

} // namespace

TEST(RtfLayout, RightToLeftWordsStandInTheOrderTheyAreRead)
{
    // "Alles Gute" and a birthday wish in Arabic, a word a piece: the Arabic words stand from
    // right to left in the room they take, the German ones and the final mark keep their order.
    const TRtfLayout l = Layout("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 Alles Gute "
                                "\\u1593?\\u1610?\\u1583? \\u1605?\\u1610?\\u1604?\\u1575?\\u1583? "
                                "\\u1587?\\u1593?\\u1610?\\u1583? !\\par}",
        100000);
    ASSERT_EQ(l.Lines.size(), 1u);
    const QList<TRtfPiece>& pieces = l.Lines[0].Pieces;
    auto xOf = [&](const QString& word) {
        for (const TRtfPiece& p : pieces)
            if (p.Text.trimmed() == word)
                return p.X;
        ADD_FAILURE() << qPrintable(word);
        return -1.0;
    };
    const QString eid = QString::fromUtf8("\u0639\u064A\u062F"), milad = QString::fromUtf8("\u0645\u064A\u0644\u0627\u062F"),
                  said = QString::fromUtf8("\u0633\u0639\u064A\u062F");
    EXPECT_LT(xOf(QStringLiteral("Alles")), xOf(QStringLiteral("Gute")));
    EXPECT_LT(xOf(QStringLiteral("Gute")), xOf(said));
    EXPECT_LT(xOf(said), xOf(milad));
    EXPECT_LT(xOf(milad), xOf(eid));
    EXPECT_LT(xOf(eid), xOf(QStringLiteral("!")));
    // The pieces keep the order they are read in (a PDF holds them so), none over another, in
    // the same room as before.
    QList<TRtfPiece> standing = pieces;
    std::sort(standing.begin(), standing.end(), [](const TRtfPiece& a, const TRtfPiece& b) { return a.X < b.X; });
    for (qsizetype i = 1; i < standing.size(); ++i)
        EXPECT_GE(standing[i].X, standing[i - 1].X + standing[i - 1].Width) << i;
    EXPECT_DOUBLE_EQ(standing.front().X, 0);
    QStringList read;
    for (const TRtfPiece& p : pieces)
        read << p.Text.trimmed();
    EXPECT_EQ(read.join(u' '), QStringLiteral("Alles Gute ") + eid + u' ' + milad + u' ' + said + QStringLiteral(" !"));
}
