#include "base/rtf_reader.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

// What the rich edit writes for two formatted paragraphs.
const char* const kRichEditSample
    = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
      "{\\f1\\froman\\fcharset0 Times New Roman;}}\r\n"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
      "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
      "\\pard\\qc\\li720\\f0\\fs20 Liebe \\b Gr\\'fc\\'dfe\\b0  an \\cf1\\i alle\\cf0\\i0\\par\r\n"
      "\\pard\\f1\\fs28 Zweite\\par\r\n}\r\n";

QStringList RunTexts(const TRtfParagraph& para)
{
    QStringList texts;
    for (const TRtfRun& run : para.Runs)
        texts << run.Text;
    return texts;
}

QString Text(const TRtfParagraph& para)
{
    return RunTexts(para).join(QString());
}

QString FirstParagraphText(const QString& rtf)
{
    const TRtfDocument doc = ReadRtf(rtf);
    return doc.Paragraphs.isEmpty() ? QStringLiteral("<none>") : Text(doc.Paragraphs.first());
}

TEST(RtfReader, ReadsTablesFormatsAndParagraphsOfTheRichEdit)
{
    const TRtfDocument doc = ReadRtf(QString::fromLatin1(kRichEditSample));
    EXPECT_EQ(doc.Fonts, (QStringList { "Arial", "Times New Roman" }));
    ASSERT_EQ(doc.Colors.size(), 3);
    EXPECT_EQ(doc.Colors[0], qRgb(0, 0, 0)); // the empty automatic entry
    EXPECT_EQ(doc.Colors[1], qRgb(255, 0, 0));
    EXPECT_EQ(doc.Colors[2], qRgb(0, 0, 255));

    ASSERT_EQ(doc.Paragraphs.size(), 3); // the last one is the empty one after the final \par
    const TRtfParagraph& p0 = doc.Paragraphs[0];
    EXPECT_EQ(p0.Alignment, raCentre);
    EXPECT_EQ(p0.LeftIndent, 720);
    // Every word with its trailing blank is a run of its own.
    EXPECT_EQ(RunTexts(p0), (QStringList { "Liebe ", QString::fromUtf8("Grüße"), " ", "an ", "alle", "" }));
    EXPECT_EQ(p0.Runs[0].Size, 10);
    EXPECT_EQ(p0.Runs[0].Flags, 0);
    EXPECT_EQ(p0.Runs[1].Flags, rcfBold);
    EXPECT_EQ(p0.Runs[3].Flags, 0);
    EXPECT_EQ(p0.Runs[4].Flags, rcfItalic);
    EXPECT_EQ(p0.Runs[4].Color, 1);
    EXPECT_EQ(p0.Runs[5].Color, 0);

    const TRtfParagraph& p1 = doc.Paragraphs[1];
    EXPECT_EQ(p1.Alignment, raLeft); // \pard
    EXPECT_EQ(p1.LeftIndent, 0);
    EXPECT_EQ(Text(p1), "Zweite");
    EXPECT_EQ(p1.Runs[0].FontNumber, 1);
    EXPECT_EQ(p1.Runs[0].Size, 14);
}

TEST(RtfReader, BoldSwitchesOnAndOffByItsNumber)
{
    const TRtfDocument doc = ReadRtf("{\\rtf1 \\b fett \\b0 normal\\par}");
    const TRtfParagraph& p = doc.Paragraphs.first();
    ASSERT_GE(p.Runs.size(), 2);
    EXPECT_EQ(p.Runs[0].Text, "fett ");
    EXPECT_EQ(p.Runs[0].Flags, rcfBold);
    EXPECT_EQ(p.Runs[1].Text, "normal");
    EXPECT_EQ(p.Runs[1].Flags, 0);
}

TEST(RtfReader, CharactersFromEscapesAndWords)
{
    struct Case {
        const char* Rtf;
        const char* Expected; // UTF-8
    } cases[] = {
        { "{\\'80 \\'e4}", "€ ä" }, // Windows-1252, not Latin-1
        { "{\\'9f\\'A9}", "Ÿ©" }, { "{\\u8364?x}", "€x" },
        { "{\\u8364\\'80x}", "?x" }, // the byte in place of "?" is taken and shown as "?"
        { "{\\u8364 ?x}", "€x" }, // the blank after the number belongs to the word
        { "{\\u8364x}", "?" }, // no "?": the code is lost, the character taken
        { "{\\u8364\\par}", "?" }, // a following word stays a word
        { "{\\u-4064?}", "\xef\x80\xa0" }, // negative numbers count from 65536
        { "{a\\{b\\}c\\\\d}", "a{b}c\\d" }, { "{\\lquote x\\rquote \\ldblquote y\\rdblquote}", "‘x’“y”" },
        { "{\\bullet\\emdash\\endash}", "•—–" },
        { "{a\r\nb\tc}", "abc" }, // line ends and tabs of the file are no text
        { "{\\'zz}", "zz" }, // not hexadecimal: the escape stands for nothing
        { "{\\'8}", "8" }, { "vorher {drin}", "drin" }, // text before the first group is skipped
        { "{\\unbekannt42 Wort}", "Wort" }, // unknown words are ignored with their number
        { "{\\parx}", "" }, // one word, not \par and "x"
        { "{A\\par\r\nb}", "A" }, // a line end ends a word
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstParagraphText(QString::fromLatin1(c.Rtf)), QString::fromUtf8(c.Expected)) << c.Rtf;
}

TEST(RtfReader, TextWithoutGroupHasNoParagraph)
{
    EXPECT_TRUE(ReadRtf("nur Text \\par ohne Gruppe").Paragraphs.isEmpty());
    EXPECT_TRUE(ReadRtf("").Paragraphs.isEmpty());
}

TEST(RtfReader, LineBreaksTabsAndCharacterFlags)
{
    const TRtfDocument doc = ReadRtf("{\\ul a\\uld b\\ulnone c\\super d\\sub e\\nosupersub f\\strike "
                                     "g\\plain h\\line i\\tab j\\highlight2 k\\par}");
    const TRtfParagraph& p = doc.Paragraphs.first();
    QMap<QString, uint8_t> flags;
    QMap<QString, int> highlight;
    for (const TRtfRun& r : p.Runs) {
        flags[r.Text] = r.Flags;
        highlight[r.Text] = r.Highlight;
    }
    EXPECT_EQ(flags["a"], rcfUnderline);
    EXPECT_EQ(flags["b"], rcfDottedUnderline);
    EXPECT_EQ(flags["c"], 0);
    EXPECT_EQ(flags["d"], rcfSuperscript);
    EXPECT_EQ(flags["e"], rcfSubscript);
    EXPECT_EQ(flags["f"], 0);
    EXPECT_EQ(flags["g"], rcfStrike);
    EXPECT_EQ(flags["h"], 0);
    EXPECT_EQ(highlight["k"], 2);
    EXPECT_EQ(RunTexts(p).mid(7, 5), (QStringList { "h", "\n", "i", "\t", "j" }));
}

TEST(RtfReader, TabStopsKeepTheirOrderKindAndLeader)
{
    const TRtfDocument doc
        = ReadRtf("{\\tqr\\tldot\\tx5000\\tx1000\\tqc\\tx3000\\tqdec\\tleq\\tx3000 a\\par b\\par}");
    ASSERT_EQ(doc.Paragraphs.size(), 3);
    const QList<TRtfTabStop>& tabs = doc.Paragraphs[0].Tabs;
    ASSERT_EQ(tabs.size(), 3);
    EXPECT_EQ(tabs[0].Position, 1000);
    EXPECT_EQ(tabs[0].Kind, rtkLeft); // the pending kind and leader went to the stop set before
    EXPECT_EQ(tabs[1].Position, 3000); // set twice: the later one counts
    EXPECT_EQ(tabs[1].Kind, rtkDecimal);
    EXPECT_EQ(tabs[1].Leader, rtlEquals);
    EXPECT_EQ(tabs[2].Position, 5000);
    EXPECT_EQ(tabs[2].Kind, rtkRight);
    EXPECT_EQ(tabs[2].Leader, rtlDots);
    // A new paragraph copies indents, alignment and tab stops, and \pard clears them.
    EXPECT_EQ(doc.Paragraphs[1].Tabs.size(), 3);
    const TRtfDocument cleared = ReadRtf("{\\qj\\fi-360\\li360\\ri100\\tx500 a\\pard b\\par}");
    const TRtfParagraph& p = cleared.Paragraphs.first();
    EXPECT_EQ(p.Alignment, raLeft);
    EXPECT_EQ(p.FirstIndent, 0);
    EXPECT_EQ(p.LeftIndent, 0);
    EXPECT_EQ(p.RightIndent, 0);
    EXPECT_TRUE(p.Tabs.isEmpty());
}

TEST(RtfReader, BulletGroupOfAList)
{
    const TRtfDocument doc = ReadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
                                     "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{"
                                     "\\pntxtb\\'B7}}\\fi-360\\li360 Eins\\par}");
    const TRtfParagraph& p = doc.Paragraphs.first();
    EXPECT_EQ(p.BulletFont, 1);
    EXPECT_EQ(p.BulletText, QString(QChar(0xB7)));
    EXPECT_EQ(Text(p), "Eins");
    EXPECT_EQ(p.FirstIndent, -360);
    EXPECT_EQ(doc.FontName(1), "Symbol");
}

TEST(RtfReader, PicturesObjectsAndFieldInstructionsAreSkipped)
{
    const QString rtf = QStringLiteral(
        "{\\rtf1 A{\\pict\\wmetafile8\\picw100 0102{ff}\\bin3 }{}} B{\\object\\objemb{\\*\\objdata 0102}"
        "{\\result R}} C {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Link}}{\\fldinst X}\\par}");
    EXPECT_EQ(FirstParagraphText(rtf), "A B C Link");
}

TEST(RtfReader, TablesFallBackForMissingEntries)
{
    const TRtfDocument doc = ReadRtf("{\\colortbl\\red10;\\green20\\blue30;}a\\par}");
    EXPECT_EQ(doc.Colors, (QList<QRgb> { qRgb(10, 0, 0), qRgb(0, 20, 30) }));
    EXPECT_EQ(doc.TextColor(7), qRgb(0, 0, 0));
    EXPECT_EQ(doc.HighlightColor(-1), qRgb(255, 255, 255));
    EXPECT_EQ(doc.FontName(3), QString());
    const TRtfDocument fonts = ReadRtf("{{\\fonttbl{\\f0 Courier New;}{\\f1{\\*\\falt Alt}Georgia;}}a\\par}");
    EXPECT_EQ(fonts.Fonts, (QStringList { "Courier New", "Georgia" }));
    EXPECT_EQ(fonts.FontName(9), "Courier New");
    EXPECT_EQ(fonts.FontName(-1), "Courier New");
}

TEST(RtfReader, NumbersAndSizesAreBounded)
{
    const TRtfDocument doc
        = ReadRtf("{\\fs99999999999999 a\\fs-4 b\\fs c\\li-99999999999 d\\colortbl\\red999;}");
    const TRtfParagraph& p = doc.Paragraphs.first();
    EXPECT_EQ(p.Runs[0].Size, TRtfLimits::kMaxFontSize);
    EXPECT_EQ(p.Runs[1].Size, TRtfLimits::kMaxFontSize); // negative or missing sizes keep the last one
    EXPECT_EQ(p.Runs[2].Size, TRtfLimits::kMaxFontSize);
    EXPECT_EQ(p.LeftIndent, -TRtfLimits::kMaxNumber);
    EXPECT_EQ(doc.Colors, (QList<QRgb> { qRgb(255, 0, 0) }));
}

TEST(RtfReader, HostileInputStaysBounded)
{
    // Deep nesting: groups below the limit are skipped, the text above stays.
    const QString deep = "{a" + QString(200000, u'{') + "x" + QString(200000, u'}') + "b\\par}";
    EXPECT_EQ(FirstParagraphText(deep), "ab");
    // Text and paragraph ends share one budget; what lies beyond it is not read, and the
    // document says so.
    // The paragraph end that closes the text is not counted.
    const TRtfDocument fits = ReadRtf("{" + QString(TRtfLimits::kMaxText, u'x') + "\\par}");
    EXPECT_EQ(fits.TextLength, TRtfLimits::kMaxText + 1);
    EXPECT_EQ(fits.Paragraphs.size(), 2);
    EXPECT_FALSE(fits.Truncated);
    const TRtfDocument big = ReadRtf("{" + QString(TRtfLimits::kMaxText + 5000, u'x') + "\\par}");
    EXPECT_EQ(Text(big.Paragraphs.first()).size(), TRtfLimits::kMaxText + 1);
    EXPECT_EQ(big.Paragraphs.size(), 1);
    EXPECT_TRUE(big.Truncated);
    QString pars = "{ab";
    for (int i = 0; i < TRtfLimits::kMaxText + 100; ++i)
        pars += "\\par";
    const TRtfDocument many = ReadRtf(pars + "}");
    EXPECT_EQ(many.Paragraphs.size(), TRtfLimits::kMaxText);
    EXPECT_EQ(many.TextLength, TRtfLimits::kMaxText + 1);
    EXPECT_TRUE(many.Truncated);
    QString tabs = "{";
    for (int i = 0; i < 100; ++i)
        tabs += QStringLiteral("\\tx%1").arg(i * 10);
    EXPECT_EQ(ReadRtf(tabs + "a\\par}").Paragraphs.first().Tabs.size(), TRtfLimits::kMaxTabs);
    QString colours = "{\\colortbl";
    for (int i = 0; i < 3000; ++i)
        colours += ";";
    EXPECT_EQ(ReadRtf(colours + "}}").Colors.size(), TRtfLimits::kMaxColors);
    // A binary block longer than the text ends the reading quietly.
    EXPECT_EQ(FirstParagraphText("{a{\\pict\\bin999999999 }}"), "a");
    EXPECT_EQ(FirstParagraphText("{a\\bin999999999 x}"), "a");
}

TEST(RtfReader, EveryCutOfADocumentReads)
{
    const QString sample = QString::fromLatin1(kRichEditSample)
        + QStringLiteral("{\\pntext\\f1\\'B7\\tab}{\\pict 00}\\u8364?\\tqr\\tx9");
    for (qsizetype n = 0; n <= sample.size(); ++n) {
        const TRtfDocument doc = ReadRtf(sample.left(n));
        EXPECT_EQ(doc.Paragraphs.isEmpty(), n == 0);
        for (const TRtfParagraph& p : doc.Paragraphs)
            EXPECT_FALSE(p.Runs.isEmpty());
    }
}

} // namespace
