// The rich edit: attributes of the selection and the paragraphs, protected text, keys,
// clipboard, lines, files, the default menu and DrawRichText.

#include "base/font_services.h"
#include "base/rtf_reader.h"
#include "controls/rich_edit.h"
#include "tests/controls/controls_test_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {

using controlstest::Settle;
using controlstest::TControlsTest;

const QString kSample = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset0 "
    "Times New "
    "Roman;}}{\\colortbl ;\\red200\\green0\\blue0;\\red255\\green255\\blue0;}\\viewkind4\\uc1"
    "\\pard\\qc\\f1\\fs36\\cf1 Herzliche Einladung\\par"
    "\\pard\\f0\\fs20\\cf0 Liebe G\\'e4ste, wir feiern am \\b Samstag\\b0  mit \\highlight2 "
    "Musik\\highlight0 , "
    "\\ul Tanz\\ulnone , \\uld Spiel\\ulnone  und \\strike Regen\\strike0 . m\\super 2\\nosupersub  H\\sub "
    "2\\nosupersub O\\par"
    "\\pard\\tx1440\\tqr\\tldot\\tx4320 Beginn\\tab 18:00 Uhr\\par"
    "\\pard\\fi-360\\li360{\\pntext\\f0\\'95\\tab}Musik\\par{\\pntext\\f0\\'95\\tab}Tanz\\par"
    "\\pard\\fi-360\\li360{\\pntext\\f0 1.\\tab}Essen\\par{\\pntext\\f0 2.\\tab}Trinken\\par"
    "\\pard\\qr\\i Familie Schneider \\u8364?\\i0\\par}");

class TRichEditTest : public TControlsTest {
protected:
    // The edit is a child of Host(), so a test need not delete it. With an empty rtf nothing is
    // loaded and the edit keeps the state it was constructed with.
    TMyRichEdit* MakeEdit(const QString& rtf = QString())
    {
        auto* edit = new TMyRichEdit(Host());
        edit->setObjectName(QStringLiteral("Edit"));
        edit->SetWantTabs(true);
        edit->resize(380, 260);
        edit->show();
        edit->setFocus();
        if (!rtf.isEmpty())
            edit->SetRTF(rtf);
        Settle();
        return edit;
    }

    // The start is set before the length, as the length is counted from it. Positions are in
    // characters, and a paragraph break counts as one: "eins\rzwei" is 4 + 1 + 4 = 9 long.
    static void Select(TCustomRichEdit2* edit, int start, int length)
    {
        edit->SetSelStart(start);
        edit->SetSelLength(length);
    }
};

// ---- character attributes ----

TEST_F(TRichEditTest, ConsistentAttributesFollowTheSelection)
{
    auto* edit = MakeEdit();
    edit->SetSelText(QStringLiteral("fett normal"));
    Select(edit, 0, 4);
    edit->SelAttributes().SetStyle(esBold);

    // Eleven characters take in the bold "fett" and the plain rest. The bold bit drops out of the
    // mask while italic and face, the same throughout, keep theirs. So Style() alone can't tell
    // whether the whole selection is bold.
    Select(edit, 0, 11); // partly bold: not consistent, the first character's effect reported
    TTextAttributes2& mixed = edit->SelAttributes();
    EXPECT_FALSE(mixed.ConsistentAttributes() & caBold);
    EXPECT_TRUE(mixed.ConsistentAttributes() & caItalic);
    EXPECT_TRUE(mixed.ConsistentAttributes() & caFace);
    EXPECT_EQ(mixed.Style(), esBold);

    // Only "normal" is selected. A set bit means the attribute is uniform, not that it is on: bold
    // counts as consistent here although Style() is 0.
    Select(edit, 5, 6);
    EXPECT_TRUE(edit->SelAttributes().ConsistentAttributes() & caBold);
    EXPECT_EQ(edit->SelAttributes().Style(), 0);

    // The default attributes describe no range of text, so their mask stays empty.
    EXPECT_EQ(edit->DefAttributes().ConsistentAttributes(), 0);
}

TEST_F(TRichEditTest, CharacterAttributeWrites)
{
    auto* edit = MakeEdit();
    edit->SetSelText(QStringLiteral("Beispieltext"));
    Select(edit, 0, 12);
    TTextAttributes2& a = edit->SelAttributes();

    a.SetName(QStringLiteral("Arial"));
    EXPECT_EQ(edit->SelAttributes().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(edit->SelAttributes().Charset(), SYMBOL_CHARSET); // sent with the name, harmless for Unicode
    EXPECT_TRUE(edit->GetRTF().contains(QStringLiteral("\\fcharset2 Arial;")));
    // Face names are cut to 31 characters, which is what a Windows face name buffer of 32 holds
    // beside its terminator.
    a.SetName(QString(40, u'N'));
    EXPECT_EQ(edit->SelAttributes().Name(), QString(31, u'N'));

    a.SetSize(14);
    a.SetColor(0x0000FF); // red in the low byte
    // Colours have red in the low byte, then green, then blue, so 0x00FFFF is yellow.
    a.SetBackColor(0x00FFFF);
    TTextAttributes2& read = edit->SelAttributes();
    EXPECT_EQ(read.Size(), 14);
    EXPECT_EQ(read.Color(), 0x0000FFu);
    EXPECT_EQ(read.BackColor(), 0x00FFFFu);

    a.SetBackColor(clNoColor); // the no-highlight marker, not a colour
    a.SetColor(clWindowText);
    EXPECT_EQ(edit->SelAttributes().BackColor(), clNoColor);
    EXPECT_EQ(edit->SelAttributes().Color(), clWindowText);
    EXPECT_FALSE(edit->GetRTF().contains(QStringLiteral("\\highlight")));

    // Written and Read differ where two styles exclude each other: a plain underline wins over a
    // dotted one, superscript over subscript. Each write replaces the styles of the case before,
    // so {0, 0} has to clear the strikeout and bold left by the fourth case.
    struct TStyleCase {
        TExtStyles Written, Read;
    };
    for (const TStyleCase& c : { TStyleCase { esUnderline | esDottedUnderline, esUnderline },
             TStyleCase { esDottedUnderline | esItalic, esDottedUnderline | esItalic },
             TStyleCase { esSubscript | esSuperscript, esSuperscript },
             TStyleCase { esStrikeOut | esBold, esStrikeOut | esBold }, TStyleCase { 0, 0 } }) {
        a.SetStyle(c.Written);
        EXPECT_EQ(edit->SelAttributes().Style(), c.Read) << int(c.Written);
    }

    a.SetStyle(esUnderline);
    // A copy taken before the call, so that the comparison below is with the old state and not
    // with whatever SetPitch leaves behind.
    const TCharFormat2 before = edit->GetCharFormat(true);
    a.SetPitch(fpFixed); // sends nothing the edit takes
    EXPECT_EQ(edit->GetCharFormat(true).FaceName, before.FaceName);
    EXPECT_EQ(edit->SelAttributes().Style(), esUnderline);

    TCanvasFont font;
    font.Name = QStringLiteral("Liberation Serif");
    font.SetSize(20);
    font.Style = fsItalic;
    font.Charset = ANSI_CHARSET;
    font.Color = 0x008000;
    // Assign replaces the style instead of adding to it: the underline set above is gone, and
    // AssignTo gives back italic alone.
    edit->SelAttributes().Assign(font);
    TCanvasFont back;
    edit->SelAttributes().AssignTo(back);
    EXPECT_EQ(back.Name, font.Name);
    EXPECT_EQ(back.Size(), 20);
    EXPECT_EQ(back.Style, fsItalic);
    EXPECT_EQ(back.Charset, ANSI_CHARSET); // the font's set replaces the name's
    EXPECT_EQ(back.Color, 0x008000u);
}

// With nothing selected, the writes go to the format of the text typed next and leave the existing
// "normal " as it was.
TEST_F(TRichEditTest, AttributesWithoutSelectionSetTheTypingFormat)
{
    auto* edit = MakeEdit();
    edit->SetSelText(QStringLiteral("normal "));
    edit->SelAttributes().SetStyle(esBold);
    edit->SelAttributes().SetProtected(true);
    // No handler is set yet, and without one a change to protected text is refused, so the "x"
    // must not arrive.
    QTest::keyClicks(edit, QStringLiteral("x")); // protected typing is refused without a handler
    EXPECT_EQ(edit->Text(), QStringLiteral("normal "));
    int asked = 0;
    // Counts the questions and agrees to each one, since the counter is already above zero when it
    // is compared.
    edit->OnProtectChange = [&](QObject*, int, int, bool& allow) { allow = ++asked > 0; };
    QTest::keyClicks(edit, QStringLiteral("fett"));
    // One question per character typed, not one for the whole word.
    EXPECT_EQ(asked, 4);
    // "normal " is 7 characters long, so "fett" is at 7 to 11. The selection from 0 to 11 further
    // down covers both formats, and therefore neither bold nor protection is consistent there.
    Select(edit, 7, 4);
    EXPECT_EQ(edit->SelAttributes().Style(), esBold);
    EXPECT_TRUE(edit->SelAttributes().Protected());
    EXPECT_TRUE(edit->SelAttributes().ConsistentAttributes() & caProtected);
    Select(edit, 0, 11);
    TTextAttributes2& all = edit->SelAttributes();
    EXPECT_FALSE(all.ConsistentAttributes() & caBold) << edit->GetRTF().toStdString();
    EXPECT_FALSE(all.ConsistentAttributes() & caProtected);
}

// Text that does not start as RTF is taken as plain text and gets the default attributes. The
// result is read back through GetRTF and the RTF reader, which shows that the format is really in
// the document and not just in the attribute object.
TEST_F(TRichEditTest, DefaultAttributesFormatPlainText)
{
    auto* edit = MakeEdit();
    TTextAttributes2& def = edit->DefAttributes();
    def.SetName(QStringLiteral("Liberation Serif"));
    def.SetSize(16);
    def.SetStyle(esBold);
    edit->SetRTF(QStringLiteral("ohne Format"));
    const TRtfDocument doc = ReadRtf(edit->GetRTF());
    ASSERT_FALSE(doc.Paragraphs.isEmpty());
    const TRtfRun& run = doc.Paragraphs.first().Runs.last();
    EXPECT_EQ(doc.FontName(run.FontNumber), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(run.Size, 16);
    EXPECT_TRUE(run.Flags & rcfBold);
    // Loading a text must not reset the defaults, or the next plain text would come in with
    // another format.
    EXPECT_EQ(edit->DefAttributes().Size(), 16);
}

// ---- paragraph attributes ----

TEST_F(TRichEditTest, ParagraphAttributesInPixels)
{
    auto* edit = MakeEdit();
    // All the pixel values below depend on this: at 96 pixels per inch one pixel is 1440 / 96 = 15
    // twips.
    ASSERT_EQ(edit->Resolution(), 96);
    edit->SetSelText(QStringLiteral("eins\rzwei"));
    Select(edit, 0, 9);
    // The left indent is relative to the first line, not to the margin. In RTF it is the other way
    // round: \li is the indent of the following lines and \fi the offset of the first one. The
    // values therefore have to be converted when the RTF is written.
    TParaAttributes2& p = edit->Paragraph();
    p.SetAlignment(2);
    p.SetFirstIndent(48); // 720 twips
    p.SetLeftIndent(-24);
    p.SetRightIndent(12);
    TParaAttributes2& read = edit->Paragraph();
    EXPECT_EQ(read.Alignment(), 2);
    EXPECT_EQ(read.FirstIndent(), 48);
    EXPECT_EQ(read.LeftIndent(), -24);
    EXPECT_EQ(read.RightIndent(), 12);
    EXPECT_EQ(read.ConsistentAttributes() & (paAlignment | paFirstIndent | paLeftIndent | paRightIndent),
        paAlignment | paFirstIndent | paLeftIndent | paRightIndent);
    // Start 720, offset -360: the following lines at \li360, the first one \fi360 further.
    const TRtfDocument doc = ReadRtf(edit->GetRTF());
    EXPECT_EQ(doc.Paragraphs[0].LeftIndent, 360);
    EXPECT_EQ(doc.Paragraphs[0].FirstIndent, 360);
    EXPECT_EQ(doc.Paragraphs[1].Alignment, raCentre);

    // A selection of length 0 still changes the paragraph that holds the caret. The two paragraphs
    // then differ in alignment while the first indent, untouched, stays consistent over both.
    Select(edit, 0, 0);
    edit->Paragraph().SetAlignment(1); // only the first paragraph
    Select(edit, 0, 9);
    EXPECT_FALSE(edit->Paragraph().ConsistentAttributes() & paAlignment);
    EXPECT_TRUE(edit->Paragraph().ConsistentAttributes() & paFirstIndent);
}

TEST_F(TRichEditTest, NumberingMakesRoomAndNumbersWithAPeriod)
{
    auto* edit = MakeEdit();
    edit->SetSelText(QStringLiteral("Essen\rTrinken"));
    Select(edit, 0, 13);
    // Counted because numbering changes the indent as well as the number format, and the caller is
    // to see this as one selection change.
    int selectionChanges = 0;
    edit->OnSelectionChange = [&](QObject*) { ++selectionChanges; };
    ASSERT_EQ(edit->Paragraph().LeftIndent(), 0);
    edit->Paragraph().SetNumbering(2);
    EXPECT_EQ(selectionChanges, 1);
    TParaAttributes2& p = edit->Paragraph();
    // The paragraphs had no left indent, so numbering makes room for the number itself: 24 pixels
    // are 360 twips.
    EXPECT_EQ(p.LeftIndent(), 24); // a quarter inch at 96 dpi
    EXPECT_EQ(p.Numbering(), 2);
    EXPECT_EQ(p.Format().NumberingStart, 1);
    EXPECT_EQ(p.Format().NumberingStyle, PFNS_PERIOD);
    // The numbering must exist as a real list in the document. Both paragraphs have to share one
    // list, or the last block would not be counted as "2.".
    const QTextList* list = edit->document()->firstBlock().textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->itemText(edit->document()->lastBlock()), QStringLiteral("2."));

    const TRtfDocument doc = ReadRtf(edit->GetRTF());
    EXPECT_EQ(doc.Paragraphs[0].BulletText.trimmed(), QStringLiteral("1."));
    EXPECT_EQ(doc.Paragraphs[1].BulletText.trimmed(), QStringLiteral("2."));

    // Changes the kind of numbering directly, without going through 0 first.
    edit->Paragraph().SetNumbering(1);
    EXPECT_EQ(edit->Paragraph().Numbering(), 1);
    // Switching numbering off also takes back the indent it had added and detaches the block from
    // its list. A left indent that stayed at 24 would leave plain paragraphs hanging.
    edit->Paragraph().SetNumbering(0);
    EXPECT_EQ(edit->Paragraph().Numbering(), 0);
    EXPECT_EQ(edit->Paragraph().LeftIndent(), 0);
    EXPECT_EQ(edit->document()->firstBlock().textList(), nullptr);
}

// A tab stop is one 32-bit word: the position in the low 24 bits, the kind in the next four and
// the leader in the top four. 1440 is 0x5A0, so with kind 3 and leader 1 the entry is 0x130005A0.
TEST_F(TRichEditTest, TabStopsPackKindAndLeader)
{
    const uint32_t entry = PackTabStop(1440, tkDecimal, tlDots);
    EXPECT_EQ(TabStopPosition(entry), 1440);
    EXPECT_EQ(TabStopKind(entry), tkDecimal);
    EXPECT_EQ(TabStopLeader(entry), tlDots);
    EXPECT_EQ((entry >> 24) & 15, 3u);
    EXPECT_EQ(entry >> 28, 1u);
    EXPECT_EQ(TabStopLeader(PackTabStop(100, tkLeft, tlDoubleLine)), tlDoubleLine);

    auto* edit = MakeEdit();
    edit->SetSelText(QStringLiteral("a\tb\tc"));
    // Positions are given in pixels here and stored in twips: 48 becomes 720 and 192 becomes 2880
    // in the RTF. The first entry, at 96, is overwritten by the third call, so the count stays at
    // two.
    edit->Paragraph().SetTab(0, { 96, tkDecimal, tlDots });
    edit->Paragraph().SetTab(1, { 192, tkRight, tlThickLine });
    edit->Paragraph().SetTab(0, { 48, tkCentre, tlNone }); // replaces, keeps the other
    TParaAttributes2& p = edit->Paragraph();
    ASSERT_EQ(p.TabCount(), 2);
    EXPECT_EQ(p.Tab(0).Position, 48);
    EXPECT_EQ(p.Tab(0).Kind, tkCentre);
    EXPECT_EQ(p.Tab(1).Position, 192);
    EXPECT_EQ(p.Tab(1).Leader, tlThickLine);
    const TRtfDocument doc = ReadRtf(edit->GetRTF());
    ASSERT_EQ(doc.Paragraphs[0].Tabs.size(), 2);
    EXPECT_EQ(doc.Paragraphs[0].Tabs[0].Position, 720);
    EXPECT_EQ(doc.Paragraphs[0].Tabs[0].Kind, rtkCentre);
    EXPECT_EQ(doc.Paragraphs[0].Tabs[1].Position, 2880);
    EXPECT_EQ(doc.Paragraphs[0].Tabs[1].Leader, rtlThickLine);
}

TEST_F(TRichEditTest, TwipsAndPixelsRoundHalvesToEven)
{
    auto* edit = MakeEdit();
    struct TCase {
        // ToTwipsOfFrom is the way back from the rounded value, not the original number: 1448 / 15
        // = 96.53 gives 97 pixels, and 97 * 15 = 1455. A round trip can thus move a position by a
        // few twips.
        int Unit, Resolution, Twips, From, ToTwipsOfFrom;
    };
    for (const TCase& c : { TCase { 2, 96, 360, 24, 360 }, TCase { 2, 96, 1448, 97, 1455 },
             TCase { 2, 96, 7, 0, 0 }, TCase { 2, 96, 15, 1, 15 }, TCase { 2, 120, 6, 0, 0 },
             TCase { 2, 120, 18, 2, 24 }, TCase { 2, 120, 30, 2, 24 }, TCase { 1, 96, 1450, 72, 1440 },
             TCase { 0, 96, 1450, 1450, 1450 } }) {
        edit->SetMeasureUnit(c.Unit);
        edit->SetResolution(c.Resolution);
        EXPECT_EQ(edit->FromTwips(c.Twips), c.From) << c.Unit << " " << c.Resolution << " " << c.Twips;
        EXPECT_EQ(edit->ToTwips(c.From), c.ToTwipsOfFrom) << c.Unit << " " << c.Resolution << " " << c.Twips;
    }
}

// ---- the control ----

// The ruler's side of the link, as the tab ruler keeps it.
class TFakeRuler : public TRichEditRuler {
public:
    void Refresh() override { Log << QStringLiteral("Refresh"); }
    void SetTextWidth(int width) override { Log << QStringLiteral("TextWidth %1").arg(width); }
    void AssociateGone() override { Log << QStringLiteral("Gone"); }
    // One list for all three calls, so that their order is checked along with their arguments.
    QStringList Log;
};

TEST_F(TRichEditTest, TextWidthInMillimetresGivesTheClientWidthAndTellsTheRuler)
{
    auto* edit = MakeEdit();
    ASSERT_EQ(edit->Resolution(), 96);
    TFakeRuler ruler;
    edit->SetRuler(&ruler);
    edit->SetTextWidth(100);
    Settle();
    // 100 mm at 96 dpi are 377.95 pixels, rounded up to 378, and the 2 pixels added make 380. The
    // ruler is told this same figure, not the millimetres.
    EXPECT_EQ(edit->ClientWidth(), 380); // Ceil(100 * 96 / 25.4) + 2
    EXPECT_EQ(edit->viewport()->width(), 380);
    edit->SetSelText(QStringLiteral("x"));
    // The edit holds a plain pointer to the ruler and reports its own end to it. It is deleted
    // here while the ruler, a local, still exists; left to the host it would outlive the ruler.
    delete edit;
    EXPECT_EQ(ruler.Log, QStringList({ "TextWidth 380", "Refresh", "Gone" }));
}

TEST_F(TRichEditTest, CtrlMinusInsertsASoftHyphenWithoutKeyDown)
{
    auto* edit = MakeEdit();
    QStringList keys;
    // QTest sends a press of the Ctrl key itself before a key with that modifier. That press is
    // left out, so the list shows just whether the minus reached OnKeyDown.
    edit->OnKeyDown = [&](QObject*, int& key, TShiftState) {
        if (key != Qt::Key_Control)
            keys << QString::number(key);
    };
    edit->SetSelText(QStringLiteral("Trennung"));
    Select(edit, 4, 1); // "n" is replaced
    QTest::keyClick(edit, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), QStringLiteral("Tren\u00ADung"));
    EXPECT_TRUE(keys.isEmpty());
    // Without Ctrl the same key takes the normal way: the handler sees it and an ordinary hyphen
    // goes in behind the soft one.
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_EQ(edit->Text(), QStringLiteral("Tren\u00AD-ung"));
    EXPECT_EQ(keys, QStringList { QString::number(Qt::Key_Minus) });
}

// Each way of changing text runs against the field twice, once refused and once allowed. The range
// asked about is half open: Delete at 6 asks for 6-7, and an insertion at 8 asks for the empty
// range 8-8. Removing the spaces at 5 and 12, just outside the field, asks nobody.
TEST_F(TRichEditTest, ProtectedTextAsksBeforeEveryChange)
{
    // "Hallo »Name« Welt": the field runs from 6 to 11.
    struct TCase {
        const char* Name;
        int Start, Length;
        std::function<void(TMyRichEdit*)> Act;
        QString Refused; // the text when the handler refuses
        QString Asked; // the range asked about; empty when nobody is asked
    };
    const QString text = QStringLiteral("Hallo \u00BBName\u00AB Welt");
    // The key is captured by value because the returned function runs long after this call and its
    // parameter are gone.
    auto key = [](Qt::Key k) { return [k](TMyRichEdit* e) { QTest::keyClick(e, k); }; };
    const TCase cases[] = {
        { "typing inside", 8, 0, [](TMyRichEdit* e) { QTest::keyClicks(e, QStringLiteral("x")); }, text,
            "8-8" },
        { "Delete before the field", 6, 0, key(Qt::Key_Delete), text, "6-7" },
        { "Backspace after the field", 12, 0, key(Qt::Key_Backspace), text, "11-12" },
        { "Delete after the field", 12, 0, key(Qt::Key_Delete), QStringLiteral("Hallo \u00BBName\u00ABWelt"),
            "" },
        { "Backspace before the field", 6, 0, key(Qt::Key_Backspace),
            QStringLiteral("Hallo\u00BBName\u00AB Welt"), "" },
        { "Enter inside", 9, 0, key(Qt::Key_Return), text, "9-9" },
        { "cut over the field", 4, 6, [](TMyRichEdit* e) { e->CutToClipboard(); }, text, "4-10" },
        { "Ctrl+X over the field", 4, 6,
            [](TMyRichEdit* e) { QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier); }, text, "4-10" },
        { "paste over the field", 0, 12, [](TMyRichEdit* e) { e->PasteFromClipboard(); }, text, "0-12" },
        { "delete from the menu", 5, 3, [](TMyRichEdit* e) { e->ClearSelection(); }, text, "5-8" },
        { "soft hyphen inside", 7, 0,
            [](TMyRichEdit* e) { QTest::keyClick(e, Qt::Key_Minus, Qt::ControlModifier); }, text, "7-7" },
        { "input method inside", 7, 0,
            [](TMyRichEdit* e) {
                // Input methods deliver text as a commit string, without a key press, so this path
                // needs its own protection check.
                QInputMethodEvent ime;
                ime.setCommitString(QStringLiteral("é"));
                QCoreApplication::sendEvent(e, &ime);
            },
            text, "7-7" },
        { "replacing the selection from code", 7, 2,
            [](TMyRichEdit* e) { e->SetSelText(QStringLiteral("x")); }, text, "7-9" },
        { "typing elsewhere", 2, 0, [](TMyRichEdit* e) { QTest::keyClicks(e, QStringLiteral("x")); },
            QStringLiteral("Haxllo \u00BBName\u00AB Welt"), "" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const bool allow : { false, true }) {
            // A new edit for each round, as an allowed change or a deleted space would spoil the
            // text and the positions for the next one.
            auto* edit = MakeEdit();
            // The text goes in before the field is protected and before the handler is set, so
            // preparing the case asks no question.
            edit->SetSelText(text);
            ProtectMergeFieldsInRichEdit(*edit);
            // Set anew in each round because the cut cases may replace what the paste case expects
            // to find.
            QGuiApplication::clipboard()->setText(QStringLiteral("neu"));
            QString asked;
            edit->OnProtectChange = [&](QObject* sender, int start, int end, bool& allowChange) {
                EXPECT_EQ(sender, edit);
                asked = QStringLiteral("%1-%2").arg(start).arg(end);
                allowChange = allow;
            };
            Select(edit, c.Start, c.Length);
            c.Act(edit);
            EXPECT_EQ(asked, c.Asked);
            // Where nobody is asked, the change happens in both rounds and Refused holds the
            // changed text. Where the handler agrees, the test checks just that the text is
            // different.
            if (!allow || c.Asked.isEmpty())
                EXPECT_EQ(edit->Text(), c.Refused) << "allowed " << allow;
            else
                EXPECT_NE(edit->Text(), text) << "the allowed change did not happen";
            delete edit;
        }
    }
}

// "»Vorname«" takes 0 to 9, " und " 9 to 14, "»Name«" 14 to 20, and the rest starts at 20. The
// last mark has no closing partner, so "»offen" is no field and stays plain.
TEST_F(TRichEditTest, MergeFieldsAreUnderlinedAndProtected)
{
    auto* edit = MakeEdit();
    edit->SetSelText(QStringLiteral("\u00BBVorname\u00AB und \u00BBName\u00AB \u00BBoffen"));
    ProtectMergeFieldsInRichEdit(*edit);
    // The function ends with the caret at the start and nothing selected, although inserting the
    // text had left the caret at its end.
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(edit->SelLength(), 0);
    struct TCase {
        int Start, Length;
        bool Protected;
    };
    for (const TCase& c :
        { TCase { 0, 9, true }, TCase { 9, 5, false }, TCase { 14, 6, true }, TCase { 20, 7, false } }) {
        Select(edit, c.Start, c.Length);
        TTextAttributes2& a = edit->SelAttributes();
        // First checks that the whole range is uniform. Without this, Protected() could describe
        // its first character alone and a field protected in part would pass.
        EXPECT_TRUE(a.ConsistentAttributes() & caProtected) << c.Start;
        EXPECT_EQ(a.Protected(), c.Protected) << c.Start;
        EXPECT_EQ(a.Style() == esUnderline, c.Protected) << c.Start;
    }
}

TEST_F(TRichEditTest, PasteTakesPlainTextAndRtfButNeverHtml)
{
    auto* edit = MakeEdit();
    // The clipboard takes ownership of the object in setMimeData, so the test never deletes it.
    auto* html = new QMimeData;
    html->setHtml(QStringLiteral(
        "<b>fett</b><img src=\"file:///etc/passwd\"><link rel=stylesheet href=\"/etc/x.css\">"));
    html->setText(QStringLiteral("fett"));
    QGuiApplication::clipboard()->setMimeData(html);
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), QStringLiteral("fett"));
    Select(edit, 0, 4);
    EXPECT_EQ(edit->SelAttributes().Style(), 0);
    // A loose upper bound on the formats in the document. Formats taken over from the markup would
    // show here even where the visible text looks plain.
    EXPECT_TRUE(edit->document()->allFormats().size() < 10);

    // With HTML as the only offer, its text is used: entities are decoded, paragraphs and <br>
    // become line breaks, and the contents of style and script are dropped.
    auto* onlyHtml = new QMimeData;
    onlyHtml->setHtml(
        QStringLiteral("<html><head><style>p{}</style></head><body><p>A &amp; B</p><p>zwei<br>drei</p>"
                       "<script>x()</script></body></html>"));
    QGuiApplication::clipboard()->setMimeData(onlyHtml);
    edit->SetRTF(QString());
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), QStringLiteral("A & B\r\nzwei\r\ndrei"));

    // The two formats carry different texts to show which one is used: RTF comes before plain
    // text, so "falsch" must not appear.
    auto* rtf = new QMimeData;
    rtf->setData(QStringLiteral("text/rtf"), "{\\rtf1 normal \\b fett\\b0}");
    rtf->setText(QStringLiteral("falsch"));
    QGuiApplication::clipboard()->setMimeData(rtf);
    edit->SetRTF(QString());
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), QStringLiteral("normal fett"));
    Select(edit, 7, 4);
    EXPECT_EQ(edit->SelAttributes().Style(), esBold);

    // Copying carries our RTF, so formats survive the way through the clipboard.
    Select(edit, 5, 6);
    // The selection from 5 to 11 is "l fett", plain in front and bold behind. Pasted at 0, its
    // bold part is at 2 to 6, which the last selection checks. No HTML is offered along with it.
    edit->CopyToClipboard();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied->hasFormat(QStringLiteral("text/rtf")));
    EXPECT_EQ(copied->text(), QStringLiteral("l fett"));
    EXPECT_FALSE(copied->hasHtml());
    Select(edit, 0, 0);
    edit->PasteFromClipboard();
    EXPECT_EQ(edit->Text(), QStringLiteral("l fettnormal fett"));
    Select(edit, 2, 4);
    EXPECT_EQ(edit->SelAttributes().Style(), esBold);
}

TEST_F(TRichEditTest, SelectedTextStartingAsRtfGoesInFormatted)
{
    auto* edit = MakeEdit();
    edit->SetSelText(QStringLiteral("vor nach"));
    Select(edit, 4, 0);
    // In RTF the space after \i ends the control word and disappears, while the one after "mitte"
    // is text. That one space separates the inserted word from "nach".
    edit->SetSelText(QStringLiteral("{\\rtf1 \\i mitte \\i0}"));
    EXPECT_EQ(edit->Text(), QStringLiteral("vor mitte nach"));
    Select(edit, 4, 5);
    EXPECT_EQ(edit->SelAttributes().Style(), esItalic);
}

TEST_F(TRichEditTest, LinesAreWholeParagraphs)
{
    auto* edit = MakeEdit();
    // Far wider than the edit, so it wraps on screen. It must still count as a single line,
    // because lines here are paragraphs and do not depend on the window's width.
    const QString longLine(5000, u'x');
    // The trailing break ends the second line and does not start an empty third one.
    edit->SetRTF(longLine + QStringLiteral("\r\nzwei\r\n"));
    TRichEditStrings& lines = edit->Lines();
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.Get(0), longLine);
    EXPECT_EQ(lines.Text(), longLine + QStringLiteral("\r\nzwei\r\n"));

    // With x for the long line, the list goes from x, zwei to x, 2, then 0, x, 2, then 0, x, 2, 3,
    // and Delete(1) removes the long line from its new place.
    lines.Put(1, QStringLiteral("2"));
    lines.Insert(0, QStringLiteral("0"));
    lines.Add(QStringLiteral("3"));
    lines.Delete(1);
    EXPECT_EQ(lines.Text(), QStringLiteral("0\r\n2\r\n3\r\n"));
    // An index outside the list is ignored without an exception, both past the end and below zero.
    lines.Insert(7, QStringLiteral("weit weg"));
    lines.Put(-1, QStringLiteral("nie"));
    EXPECT_EQ(lines.Count(), 3);

    int changes = 0;
    edit->OnChange = [&](QObject*) { ++changes; };
    // Replacing the whole text from code does not count as a change by the user, so OnChange stays
    // silent.
    lines.SetText(QStringLiteral("a\r\nb"));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(lines.Count(), 2);
    int selections = 0;
    edit->OnSelectionChange = [&](QObject*) { ++selections; };
    lines.AddStrings({ QStringLiteral("c"), QStringLiteral("d") });
    EXPECT_EQ(selections, 0);
    // AddStrings may not report selection changes while it appends, but the handler must still be
    // in place afterwards.
    EXPECT_TRUE(edit->OnSelectionChange);
    // "b" was set without a break at its end. "c" must nevertheless start a line of its own, and
    // Text() closes every line with a break.
    EXPECT_EQ(lines.Text(), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
    lines.Clear();
    EXPECT_EQ(lines.Count(), 0);
    EXPECT_FALSE(edit->Modified());
}

TEST_F(TRichEditTest, FilesLoadAndSaveOrFailInGerman)
{
    testsupport::TempDir dir;
    auto* edit = MakeEdit(kSample);
    const QString rtfFile = dir.file(QStringLiteral("karte.rtf"));
    edit->Lines().SaveToFile(rtfFile);
    // Taken before Clear so that the loaded file can be compared with the complete RTF, not just
    // with its text.
    const QString formatted = edit->GetRTF();
    edit->Clear();
    edit->Lines().LoadFromFile(rtfFile);
    EXPECT_EQ(edit->GetRTF(), formatted);
    EXPECT_EQ(edit->MaxLength(), 0x7FFFFFF0);

    edit->SetPlainText(true);
    const QString txtFile = dir.file(QStringLiteral("karte.txt"));
    edit->Lines().SaveToFile(txtFile);
    QFile saved(txtFile);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // In plain text mode the file holds no formatting. Paragraphs end with CR LF, and the "ä" is
    // written as the two UTF-8 bytes C3 A4.
    EXPECT_TRUE(saved.readAll().startsWith("Herzliche Einladung\r\nLiebe G\xC3\xA4ste"));
    edit->Lines().LoadFromFile(txtFile); // plain text, even RTF-looking bytes would stay text
    EXPECT_EQ(edit->Lines().Get(0), QStringLiteral("Herzliche Einladung"));
    edit->SetPlainText(false);

    QFile latin(dir.file(QStringLiteral("alt.txt")));
    ASSERT_TRUE(latin.open(QIODevice::WriteOnly));
    // These bytes are not valid UTF-8, so they have to be read as Windows-1252, where 0x80 is the
    // euro sign. The "e" is written as \x65 because a plain e would be taken as another digit of
    // \xDF.
    latin.write("Gr\xFC\xDF\x65 \x80\r\n");
    latin.close();
    edit->Lines().LoadFromFile(latin.fileName());
    EXPECT_EQ(edit->Lines().Get(0), QStringLiteral("Grüße €"));

    try {
        // The failure has to come before the old text is touched, as the check after the handler
        // shows.
        edit->Lines().LoadFromFile(dir.file(QStringLiteral("fehlt.rtf")));
        ADD_FAILURE() << "no exception";
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Das Laden des Streams ist misslungen"));
    }
    EXPECT_EQ(edit->Lines().Get(0), QStringLiteral("Grüße €")); // unchanged
    try {
        // The folder "kein" does not exist, so the file can't be created and saving has to fail.
        edit->Lines().SaveToFile(dir.file(QStringLiteral("kein/ordner.rtf")));
        ADD_FAILURE() << "no exception";
    } catch (const EOutOfResources& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Das Speichern des Streams ist misslungen"));
    }
}

TEST_F(TRichEditTest, DefaultMenuItemsFollowTheEdit)
{
    auto* edit = MakeEdit();
    QMenu* menu = edit->DefaultPopup();
    EXPECT_EQ(menu->objectName(), QStringLiteral("RichEditDefaultPopup"));
    EXPECT_EQ(edit->GetPopupMenu(), menu);
    QStringList captions;
    for (const QAction* a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions,
        QStringList({ "&Rückgängig", "-", "&Ausschneiden", "&Kopieren", "&Einfügen", "&Löschen", "-",
            "Alles &markieren" }));
    // One digit per item, in the order undo, cut, copy, paste, delete, select all.
    // UpdateDefaultPopup runs first to bring the flags in line with the edit and the clipboard.
    auto states = [&] {
        edit->UpdateDefaultPopup();
        QString s;
        for (const QAction* a : menu->actions())
            if (!a->isSeparator())
                s += a->isEnabled() ? u'1' : u'0';
        return s;
    };
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(states(), QStringLiteral("000000"));
    QTest::keyClicks(edit, QStringLiteral("Text"));
    // Typing gives something to undo and something to select. Cut, copy and delete still wait for
    // a selection, and paste for a clipboard with content.
    EXPECT_EQ(states(), QStringLiteral("100001"));
    Select(edit, 0, 2);
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    EXPECT_EQ(states(), QStringLiteral("111111"));

    // Separators count in the positions, so delete is at 5 and select all at 7. With "Te"
    // selected, deleting leaves "xt".
    menu->actions().at(5)->trigger(); // "&Löschen"
    EXPECT_EQ(edit->Text(), QStringLiteral("xt"));
    menu->actions().at(7)->trigger();
    EXPECT_EQ(edit->SelLength(), 2);

    QMenu own;
    // A menu set by the caller takes precedence over the default one.
    edit->SetPopupMenu(&own);
    EXPECT_EQ(edit->GetPopupMenu(), &own);
}

TEST_F(TRichEditTest, NotificationsAndScrollBars)
{
    auto* edit = MakeEdit();
    QList<QRect> requests;
    QList<int> selections;
    edit->OnResizeRequest = [&](QObject*, const QRect& r) { requests << r; };
    edit->OnSelectionChange
        = [&](QObject* sender) { selections << static_cast<TCustomRichEdit2*>(sender)->SelStart(); };
    edit->SetSelText(QStringLiteral("eins\rzwei\rdrei"));
    Settle();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_GT(requests.last().height(), 40);
    EXPECT_EQ(requests.last().width(), edit->ClientWidth());
    // Inserting the text has moved the caret and may have been reported, so the list starts again
    // empty.
    selections.clear();
    Select(edit, 2, 0);
    // The start is already 2 and reports nothing; only the new length does. Together with the
    // first call this makes exactly two reports, both with start 2.
    Select(edit, 2, 3);
    EXPECT_EQ(selections, QList<int>({ 2, 2 }));

    edit->SetScrollBars(ssVertical);
    EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(edit->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Set before the policy changes, because switching the scroll bars must lose neither the text
    // nor the modified flag.
    edit->SetModified(true);
    edit->SetHideScrollBars(false);
    EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(edit->Text(), QStringLiteral("eins\r\nzwei\r\ndrei"));
    EXPECT_TRUE(edit->Modified());
}

// The hidden edit is created on demand and then shared, so code that uses it must not delete it or
// leave text in it.
TEST_F(TRichEditTest, HiddenRichEditIsMadeOnce)
{
    TMyRichEdit* hidden = GetHiddenRichEdit();
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(GetHiddenRichEdit(), hidden);
    EXPECT_FALSE(hidden->isVisible());
}

// ---- DrawRichText ----

// Rows with ink (dark pixels) between the columns of the rectangle.
QPair<int, int> InkRows(const QImage& image)
{
    // Both stay at -1 when the image has no ink at all.
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (top < 0)
                    top = y;
                bottom = y;
                // One dark pixel is enough for a row, so the scan goes on with the next row.
                break;
            }
    return { top, bottom };
}

TEST_F(TRichEditTest, DrawRichTextAlignsVertically)
{
    const QString rtf
        = QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Erste Zeile\\par Letzte Zeile\\par}");
    const QRect rect(10, 10, 280, 180);
    int heights[3] = {};
    QPair<int, int> ink[3];
    for (int alignment = 0; alignment < 3; ++alignment) {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Alignment 0 is top, 1 centre and 2 bottom. The return value is the height of the text,
        // which must not depend on where it is placed.
        heights[alignment] = DrawRichText(painter, rtf, rect, alignment, 0);
        // Drawing has to be finished before the pixels are read and the image is saved.
        painter.end();
        ink[alignment] = InkRows(image);
        testsupport::SaveArtifact(image, QStringLiteral("rich_edit_draw_alignment_%1").arg(alignment));
    }
    const int h = heights[0];
    EXPECT_GT(h, 30); // two lines of 12 points
    EXPECT_LT(h, 60);
    EXPECT_EQ(heights[1], h);
    EXPECT_EQ(heights[2], h);
    EXPECT_GE(ink[0].first, rect.top());
    EXPECT_LE(ink[0].second, rect.top() + h);
    EXPECT_GE(ink[2].first, rect.bottom() - h);
    // QRect::bottom() is the last row inside, 10 + 180 - 1 = 189, so the check allows one row
    // more.
    EXPECT_LE(ink[2].second, rect.bottom() + 1);
    // Each of the two lines takes about h / 2. Ink in the lowest quarter shows that the closing
    // \par adds no empty line below the text.
    EXPECT_GT(ink[2].second, rect.bottom() - h / 4); // the last line sits on the bottom
    const int middle = (ink[1].first + ink[1].second) / 2;
    EXPECT_NEAR(middle, rect.center().y(), h / 4);

    // At 192 pixels per inch the text is twice as tall.
    QImage large(300, 200, QImage::Format_RGB32);
    large.fill(Qt::white);
    QPainter painter(&large);
    // The height in pixels follows the resolution passed in; the tolerance of 2 is for rounding in
    // the line heights.
    EXPECT_NEAR(DrawRichText(painter, rtf, rect, 0, 192), 2 * h, 2);
    // Plain text is drawn in the hidden edit's default format.
    EXPECT_GT(DrawRichText(painter, QStringLiteral("nur Text"), rect, 0, 0), 10);
    // Drawing must leave the shared edit empty, so that no text is carried over to its next user.
    EXPECT_TRUE(GetHiddenRichEdit()->Text().isEmpty());
}

TEST_F(TRichEditTest, FormattedSampleArtifact)
{
    auto* edit = MakeEdit(kSample);
    edit->resize(380, 300);
    Settle();
    controlstest::SaveGrab(edit, QStringLiteral("rich_edit_sample"));
    // The same text as the printed field draws it, top, centre and bottom aligned.
    QImage drawn(3 * 340, 320, QImage::Format_RGB32);
    // Three columns of 340 pixels, each with a rectangle 320 wide and a margin of 10 on both
    // sides.
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    for (int alignment = 0; alignment < 3; ++alignment) {
        const QRect rect(alignment * 340 + 10, 10, 320, 300);
        painter.setPen(Qt::lightGray);
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle. Moving
        // just the top left corner out therefore puts the frame around the text area on all four
        // sides.
        painter.drawRect(rect.adjusted(-1, -1, 0, 0));
        EXPECT_GT(DrawRichText(painter, edit->GetRTF(), rect, alignment, 0), 120);
    }
    painter.end();
    testsupport::SaveArtifact(drawn, QStringLiteral("rich_edit_sample_drawn"));
    EXPECT_EQ(edit->Lines().Count(), 8);
    EXPECT_EQ(edit->Lines().Get(7), QStringLiteral("Familie Schneider €"));
}

} // namespace
