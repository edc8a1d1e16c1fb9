// Rich text in and out of the rich edit: what GetRTF writes must read back through base's reader
// to the runs and paragraphs that went in; other bytes are plain text; hostile RTF is harmless.

#include "base/rtf_reader.h"
#include "controls/rich_edit.h"
#include "tests/controls/controls_test_fixture.h"

namespace {

using controlstest::TControlsTest;

// The bodies build on these tables: \f0 is Arial, \f1 Times New Roman, \cf1 the red and \cf2 the
// yellow; colour 0 is the empty entry before the first semicolon. \fs counts half points, so \fs20
// is 10 pt. The outer group stays open, and whoever appends a body must add the closing brace.
const QString kHeader = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
    "{\\f1\\froman\\fcharset0 Times New Roman;}}{\\colortbl "
    ";\\red200\\green0\\blue0;\\red255\\green255\\blue0;}"
    "\\viewkind4\\uc1\\pard\\f0\\fs20 ");

QString Colour(const TRtfDocument& doc, int index, bool highlight)
{
    // The whole || expression belongs to the highlight branch. A highlight outside the table
    // counts as none, while for text only index 0 does. Comparing colours by value lets the writer
    // number its table differently from the input.
    if (highlight ? index <= 0 || index >= doc.Colors.size() : index == 0)
        return QStringLiteral("-");
    return QString::number(highlight ? doc.HighlightColor(index) : doc.TextColor(index), 16);
}

// The document as lines, fonts and colours by value, runs of one format joined, empty runs
// dropped: what must survive the trip.
QStringList Normalised(const TRtfDocument& doc)
{
    QStringList lines;
    for (const TRtfParagraph& p : doc.Paragraphs) {
        QStringList tabs;
        for (const TRtfTabStop& t : p.Tabs)
            tabs << QStringLiteral("%1/%2/%3").arg(t.Position).arg(t.Kind).arg(t.Leader);
        // The bullet's font is given only when there is a bullet, and trimming drops the tab
        // behind its text, so a numbering of "1." and a tab reads "1.".
        lines << QStringLiteral("P a%1 fi%2 li%3 ri%4 tabs[%5] mark[%6|%7]")
                     .arg(p.Alignment)
                     .arg(p.FirstIndent)
                     .arg(p.LeftIndent)
                     .arg(p.RightIndent)
                     .arg(tabs.join(u' '))
                     .arg(p.BulletText.isEmpty() ? QString() : doc.FontName(p.BulletFont))
                     .arg(p.BulletText.trimmed());
        // The first run of the group being collected, whose format stands for the whole group. It
        // points into the document, which stays unchanged here.
        const TRtfRun* open = nullptr;
        QString text;
        auto flush = [&] {
            if (open && !text.isEmpty())
                lines << QStringLiteral("  R %1 %2pt c%3 h%4 f%5 \"%6\"")
                             .arg(doc.FontName(open->FontNumber))
                             .arg(open->Size)
                             .arg(Colour(doc, open->Color, false))
                             .arg(Colour(doc, open->Highlight, true))
                             .arg(open->Flags)
                             .arg(text);
            text.clear();
        };
        for (const TRtfRun& run : p.Runs) {
            // Two neighbouring runs "ab" and "cd" of the same format become one line "abcd", so it
            // makes no difference where the writer splits its runs.
            if (!open || run.FontNumber != open->FontNumber || run.Size != open->Size
                || run.Color != open->Color || run.Highlight != open->Highlight || run.Flags != open->Flags) {
                flush();
                open = &run;
            }
            text += run.Text;
        }
        // The last group has no following run that would flush it.
        flush();
    }
    return lines;
}

class TRichEditRtfTest : public TControlsTest {
protected:
    TMyRichEdit* MakeEdit()
    {
        // The host is the parent and deletes the edit, so the tests need not.
        auto* edit = new TMyRichEdit(Host());
        edit->resize(360, 200);
        edit->show();
        return edit;
    }
};

TEST_F(TRichEditRtfTest, WhatGoesInComesOutThroughTheReader)
{
    struct TCase {
        const char* Name;
        QString Body;
    };
    const TCase cases[] = {
        { "character flags",
            QStringLiteral("\\b fett\\b0  \\i kursiv\\i0  \\ul unter\\ulnone  \\uld punkt\\ulnone  "
                           "\\strike durch\\strike0  x\\super hoch\\nosupersub  y\\sub tief\\nosupersub  "
                           "\\b\\i\\ul alles\\b0\\i0\\ulnone\\par ") },
        { "fonts, sizes, colour, highlight",
            QStringLiteral("\\f1\\fs40\\cf1 rot \\highlight2 gelb\\highlight0\\cf0\\f0\\fs20 "
                           " normal \\cf2 hell\\par ") },
        { "alignments",
            QStringLiteral("\\qc mitte\\par\\pard\\qr rechts\\par\\pard\\qj block\\par\\pard links\\par ") },
        { "indents",
            QStringLiteral("\\fi-360\\li720\\ri360 h\\'e4ngend\\par\\pard\\fi567\\li0 erste\\par ") },
        { "tab kinds and leaders",
            QStringLiteral(
                "\\tx1000\\tqc\\tldot\\tx2000\\tqr\\tlhyph\\tx3000\\tqdec\\tlul\\tx4000\\tlth\\tx5000"
                "\\tleq\\tx6000 a\\tab b\\tab c\\tab 1,5\\tab e\\tab f\\par ") },
        { "bullets",
            QStringLiteral(
                "{\\pntext\\f0\\'95\\tab}eins\\par{\\pntext\\f0\\'95\\tab}zwei\\par\\pard danach\\par ") },
        { "numbering",
            QStringLiteral("\\fi-360\\li360{\\pntext\\f0 1.\\tab}eins\\par{\\pntext\\f0 2.\\tab}zwei\\par"
                           "{\\pntext\\f0 3.\\tab}drei\\par ") },
        { "soft hyphen, umlauts, euro",
            QStringLiteral("Tren\\u173?nung \\'e4\\'f6\\'fc\\'df \\u196?\\u8364? \\'80\\par ") },
        { "breaks, braces, backslash, empty paragraph",
            QStringLiteral("a\\line b \\{x\\} \\\\ ende\\par\\par nach der Leerzeile\\par ") },
        { "beyond the first plane", QStringLiteral("\\u-10179?\\u-8704? Note\\par ") },
    };
    // The cases share one edit, so a paragraph or character format that SetRTF failed to clear
    // would turn up in the next case.
    auto* edit = MakeEdit();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString input = kHeader + c.Body + u'}';
        edit->SetRTF(input);
        const QString out = edit->GetRTF();
        // RTF is a 7-bit format, so umlauts and the euro sign have to leave as escapes. The
        // assertion ends the test at the first raw character instead of reporting every one.
        for (const QChar ch : out)
            ASSERT_LT(ch.unicode(), 0x80) << "non-ASCII character written raw";
        // Both sides pass through the reader, so the output may be worded differently from the
        // input as long as it means the same.
        EXPECT_EQ(Normalised(ReadRtf(out)), Normalised(ReadRtf(input))) << out.toStdString();
    }
}

TEST_F(TRichEditRtfTest, WritesOnlyWordsTheReaderKnows)
{
    auto* edit = MakeEdit();
    edit->SetRTF(kHeader
        + QStringLiteral(
            "\\qc\\b\\uld\\super x\\nosupersub\\ulnone\\b0\\par\\pard\\tx720\\tqdec\\tleq\\li100 "
            "{\\pntext\\f0 1.\\tab}y\\tab z\\par}"));
    static const QStringList known = { "rtf", "ansi", "ansicpg", "deff", "deflang", "fonttbl", "f", "fnil",
        "fcharset", "colortbl", "red", "green", "blue", "viewkind", "uc", "line", "par", "pard", "fs", "cf",
        "b", "i", "ul", "uld", "ulnone", "super", "sub", "nosupersub", "strike", "highlight", "ql", "qr",
        "qc", "qj", "pntext", "fi", "li", "ri", "tab", "tx", "tqr", "tqc", "tqdec", "tb", "tldot", "tlhyph",
        "tlul", "tlth", "tleq", "u" };
    // Takes the letters alone: \fs20 gives "fs", and escapes such as \'e4 or \{ do not match. The
    // text above holds no backslash of its own, as the letters after an escaped one would look
    // like a control word.
    static const QRegularExpression word(QStringLiteral("\\\\([a-z]+)"));
    const QString rtf = edit->GetRTF();
    for (auto it = word.globalMatch(rtf); it.hasNext();)
        EXPECT_TRUE(known.contains(it.next().captured(1))) << rtf.toStdString();
}

TEST_F(TRichEditRtfTest, BytesThatAreNotRtfArePlainText)
{
    auto* edit = MakeEdit();
    // The text does not begin with an RTF header, so \b is not a switch to bold and the style
    // stays 0. The pair \r\n counts as one line break, which gives two lines.
    edit->SetRTF(QStringLiteral("Hallo {Welt}\r\nzweite \\b Zeile"));
    EXPECT_EQ(edit->Lines().Count(), 2);
    EXPECT_EQ(edit->Lines().Get(0), QStringLiteral("Hallo {Welt}"));
    EXPECT_EQ(edit->Lines().Get(1), QStringLiteral("zweite \\b Zeile"));
    EXPECT_EQ(edit->SelAttributes().Style(), 0);

    // Read back, the braces and the backslash are text again.
    const TRtfDocument doc = ReadRtf(edit->GetRTF());
    // At least two, since the reader may add a closing paragraph. It is an assertion because the
    // code below reaches for index 1.
    ASSERT_GE(doc.Paragraphs.size(), 2);
    QString second;
    // A paragraph may come back in several runs, so they are joined before comparing.
    for (const TRtfRun& run : doc.Paragraphs[1].Runs)
        second += run.Text;
    EXPECT_EQ(second, QStringLiteral("zweite \\b Zeile"));
}

TEST_F(TRichEditRtfTest, EmptyRtfLeavesAnEmptyEdit)
{
    auto* edit = MakeEdit();
    // Gives the next call something to remove.
    edit->SetRTF(kHeader + QStringLiteral("Text\\par}"));
    edit->SetRTF(QString());
    EXPECT_TRUE(edit->Text().isEmpty());
    EXPECT_EQ(edit->Lines().Count(), 0);
    // Loading is not an edit: with an undo step left, the user could bring back the text of the
    // previous content.
    EXPECT_FALSE(edit->document()->isUndoAvailable());
    const TRtfDocument doc = ReadRtf(edit->GetRTF());
    // Paragraphs may remain in what an empty edit writes, but none of their runs may hold text.
    for (const TRtfParagraph& p : doc.Paragraphs)
        for (const TRtfRun& run : p.Runs)
            EXPECT_TRUE(run.Text.isEmpty());
}

TEST_F(TRichEditRtfTest, HostileRtfIsHarmless)
{
    auto* edit = MakeEdit();
    // A reader that called itself once for each brace would run out of stack at this depth.
    const int depth = 200000;
    const QString deep = QStringLiteral("{\\rtf1 ") + QString(depth, u'{') + QStringLiteral("tief")
        + QString(depth, u'}') + QStringLiteral(" oben\\par}");
    // The first \bin claims 999999999 bytes where little more than 5000 follow, so all the rest
    // counts as its data, "nach" and the second \bin included. Only "vor" remains, and the claimed
    // length must not lead to reading past the end.
    const QString bin = QStringLiteral("{\\rtf1 vor{\\pict\\bin999999999 ") + QString(5000, u'x')
        + QStringLiteral("}nach\\bin2147483647 \\par}");
    // The groups are dropped whole: \object together with its \result B, the unknown \*
    // destination with D, and the field instruction with its link. That leaves A, C and E.
    const QString object
        = QStringLiteral("{\\rtf1 A{\\object\\objemb{\\*\\objdata 01050000}{\\result B}}C"
                         "{\\*\\unknown D}{\\fldinst HYPERLINK \"file:///etc/passwd\"}E\\par}");
    // Processor time, so a busy machine cannot fail it: the three read in well under 100 ms.
    const qint64 start = testsupport::ProcessCpuNs();
    // The clock is started after the strings are built, so it covers the loading and the reading
    // back of the text.
    edit->SetRTF(deep);
    EXPECT_FALSE(edit->Text().contains(QStringLiteral("tief")));
    edit->SetRTF(bin);
    EXPECT_EQ(edit->Text(), QStringLiteral("vor"));
    edit->SetRTF(object);
    EXPECT_EQ(edit->Text(), QStringLiteral("ACE"));
    // The limit is 1000 million nanoseconds, one second, which is ten times the expected duration.
    EXPECT_LT(testsupport::ProcessCpuNs() - start, qint64(1000) * 1'000'000);
}

} // namespace
