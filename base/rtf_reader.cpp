/*
 * Turns rich text markup into a TRtfDocument: paragraphs made of runs of uniformly formatted text,
 * plus the font and colour tables they point into. The tokenizer delivers one token at a time with
 * a look-ahead of one, and the parser's body loop sends characters to the open run and control
 * words to DoWord, which changes the format or hands over to a table or bullet reader. The last
 * run of the last paragraph is the shared state: it collects text and carries the current format,
 * so text has to be closed into a run before its format changes.
 */
#include "base/rtf_reader.h"

#include "platform/filer/cp1252.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Codes without a case in DoWord, such as wcRtf or wcLang, have no effect on the format, but like
// unknown words (wcNone) they still end the open run.
enum TWordCode {
    wcNone = 0,
    wcRtf,
    wcAnsi,
    wcAnsicpg,
    wcDeff,
    wcDeflang,
    wcFonttbl,
    wcF,
    wcFnil,
    wcFcharset,
    wcColortbl,
    wcRed,
    wcGreen,
    wcBlue,
    wcViewkind,
    wcUc,
    wcLine,
    wcPar,
    wcPard,
    wcLang,
    wcFs,
    wcPlain,
    wcCf,
    wcB,
    wcI,
    wcUl,
    wcUld,
    wcUlnone,
    wcSuper,
    wcSub,
    wcNosupersub,
    wcStrike,
    wcHighlight,
    wcQl,
    wcQr,
    wcQc,
    wcQj,
    wcPntext,
    wcPnlvblt,
    wcPnlvlbody,
    wcFi,
    wcLi,
    wcRi,
    wcTab,
    wcTx,
    wcTqr,
    wcTqc,
    wcTqdec,
    wcTb,
    wcTldot,
    wcTlhyph,
    wcTlul,
    wcTlth,
    wcTleq,
    wcBullet,
    wcLquote,
    wcRquote,
    wcLdblquote,
    wcRdblquote,
    wcEmdash,
    wcEndash,
    wcU,
    // Destinations whose content is never text: skipped with their group.
    wcPict,
    wcObject,
    wcFldinst,
    wcBin
};

struct TWordEntry {
    std::string_view Word;
    TWordCode Code;
};

// Sorted by word for the binary search.
constexpr std::array<TWordEntry, 65> kWords = { {
    { "ansi", wcAnsi },
    { "ansicpg", wcAnsicpg },
    { "b", wcB },
    { "bin", wcBin },
    { "blue", wcBlue },
    { "bullet", wcBullet },
    { "cf", wcCf },
    { "colortbl", wcColortbl },
    { "deff", wcDeff },
    { "deflang", wcDeflang },
    { "emdash", wcEmdash },
    { "endash", wcEndash },
    { "f", wcF },
    { "fcharset", wcFcharset },
    { "fi", wcFi },
    { "fldinst", wcFldinst },
    { "fnil", wcFnil },
    { "fonttbl", wcFonttbl },
    { "fs", wcFs },
    { "green", wcGreen },
    { "highlight", wcHighlight },
    { "i", wcI },
    { "lang", wcLang },
    { "ldblquote", wcLdblquote },
    { "li", wcLi },
    { "line", wcLine },
    { "lquote", wcLquote },
    { "nosupersub", wcNosupersub },
    { "object", wcObject },
    { "par", wcPar },
    { "pard", wcPard },
    { "pict", wcPict },
    { "plain", wcPlain },
    { "pnlvblt", wcPnlvblt },
    { "pnlvlbody", wcPnlvlbody },
    { "pntext", wcPntext },
    { "qc", wcQc },
    { "qj", wcQj },
    { "ql", wcQl },
    { "qr", wcQr },
    { "rdblquote", wcRdblquote },
    { "red", wcRed },
    { "ri", wcRi },
    { "rquote", wcRquote },
    { "rtf", wcRtf },
    { "strike", wcStrike },
    { "sub", wcSub },
    { "super", wcSuper },
    { "tab", wcTab },
    { "tb", wcTb },
    { "tldot", wcTldot },
    { "tleq", wcTleq },
    { "tlhyph", wcTlhyph },
    { "tlth", wcTlth },
    { "tlul", wcTlul },
    { "tqc", wcTqc },
    { "tqdec", wcTqdec },
    { "tqr", wcTqr },
    { "tx", wcTx },
    { "u", wcU },
    { "uc", wcUc },
    { "ul", wcUl },
    { "uld", wcUld },
    { "ulnone", wcUlnone },
    { "viewkind", wcViewkind },
} };

// A word added out of order would make the binary search miss entries, so the order is checked
// when compiling.
static_assert(std::is_sorted(
    kWords.begin(), kWords.end(), [](const TWordEntry& a, const TWordEntry& b) { return a.Word < b.Word; }));

// Size of the stack buffer in ReadWord. The longest word in the table, "nosupersub", has 10
// letters, so a word beyond this limit cannot be a known one.
constexpr int kMaxWordLength = 32;

TWordCode LookUpWord(std::string_view word)
{
    // lower_bound gives the first entry not less than the word, which need not be equal: "foo"
    // lands on "fs". Hence the comparison before its code is used.
    const auto it = std::lower_bound(kWords.begin(), kWords.end(), word,
        [](const TWordEntry& e, std::string_view w) { return e.Word < w; });
    return it != kWords.end() && it->Word == word ? it->Code : wcNone;
}

// Words that stand for one character and leave the collected text open.
QChar CharOfWord(TWordCode code)
{
    // The null character in the default case tells DoWord that the word is not a character and has
    // to be handled as a format or structure word.
    switch (code) {
    case wcBullet:
        return QChar(0x2022);
    case wcLquote:
        return QChar(0x2018);
    case wcRquote:
        return QChar(0x2019);
    case wcLdblquote:
        return QChar(0x201C);
    case wcRdblquote:
        return QChar(0x201D);
    case wcEmdash:
        return QChar(0x2014);
    case wcEndash:
        return QChar(0x2013);
    default:
        return QChar();
    }
}

// Value of a hex digit in either case, 'f' and 'F' both giving 15, or -1 for any other character,
// which ReadControl takes as a broken escape.
int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// An escaped byte is a character of the Windows Western code page the rich edit writes in.
QChar Cp1252Char(int byte)
{
    // Built on the first call by decoding all 256 byte values at once, so that a byte is simply
    // the index of its character. This relies on the decoder giving one character for each byte.
    static const QString table = [] {
        char bytes[256];
        for (int i = 0; i < 256; ++i)
            bytes[i] = char(i);
        return DecodeWindows1252(bytes, 256);
    }();
    return table.at(byte & 0xFF);
}

enum class TTokenKind { End, Open, Close, Star, Word, Char };

// Code and Number have a meaning only for Word tokens and Ch only for Char tokens. A word written
// with -1 looks the same as one without a number.
struct TToken {
    TTokenKind Kind = TTokenKind::End;
    TWordCode Code = wcNone;
    int Number = -1; // -1 when the word has none
    QChar Ch;
};

// Splits the text into groups, control words and characters.
class TRtfTokenizer {
public:
    explicit TRtfTokenizer(const QString& text)
        : m_text(text)
    {
    }

    // Leaves a token already peeked in place, so it has to be called before the first Peek or
    // Take.
    void SkipTo(qsizetype pos) { m_pos = pos; }
    // Reading ahead moves m_pos past the peeked token; until Take hands it out, the position is no
    // longer that of the last token taken.
    TToken Peek()
    {
        if (!m_hasPeeked) {
            m_peeked = Read();
            m_hasPeeked = true;
        }
        return m_peeked;
    }
    TToken Take()
    {
        const TToken t = Peek();
        m_hasPeeked = false;
        return t;
    }
    // Passes over count characters of binary data.
    void SkipRaw(int count)
    {
        // Call this right after taking the word that announces the data: m_pos then stands on the
        // first raw character. A token peeked in between would be dropped and its characters not
        // counted. A missing number arrives as -1 and skips nothing.
        m_hasPeeked = false;
        m_pos = std::min<qsizetype>(m_text.size(), m_pos + std::max(count, 0));
    }

private:
    static TToken Of(TTokenKind kind)
    {
        TToken t;
        t.Kind = kind;
        return t;
    }

    TToken Read()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            switch (c.unicode()) {
            case '{':
                return Of(TTokenKind::Open);
            case '}':
                return Of(TTokenKind::Close);
            case '\\': {
                TToken t;
                if (ReadControl(t))
                    return t;
                // The control stood for nothing, so the loop goes on to the next character instead
                // of returning an empty token.
                continue;
            }
            default:
                if (c.unicode() < 0x20) // tabs, line ends and other controls are layout of the file
                    continue;
                return Char(c);
            }
        }
        return Of(TTokenKind::End);
    }

    static TToken Char(QChar c)
    {
        TToken t;
        t.Kind = TTokenKind::Char;
        t.Ch = c;
        return t;
    }

    // Both tests are false past the end of the text, so callers can look ahead without checking
    // the length. Only ASCII letters count, which lets ReadWord narrow them to char without loss.
    bool IsLower(qsizetype i) const { return i < m_text.size() && m_text[i] >= u'a' && m_text[i] <= u'z'; }
    bool IsDigit(qsizetype i) const { return i < m_text.size() && m_text[i] >= u'0' && m_text[i] <= u'9'; }

    // After a backslash; false when it stands for nothing.
    bool ReadControl(TToken& t)
    {
        if (m_pos >= m_text.size())
            return false;
        const QChar c = m_text[m_pos];
        if (IsLower(m_pos)) {
            ReadWord(t);
            return true;
        }
        ++m_pos;
        switch (c.unicode()) {
        case '\'': {
            const int hi = m_pos < m_text.size() ? HexValue(m_text[m_pos]) : -1;
            const int lo = m_pos + 1 < m_text.size() ? HexValue(m_text[m_pos + 1]) : -1;
            // Only the backslash and the quote are dropped here; what follows is read again as
            // ordinary input. A good escape such as \'e4 gives 14 * 16 + 4 = 228, the letter "ä".
            if (hi < 0 || lo < 0)
                return false;
            m_pos += 2;
            t = Char(Cp1252Char(hi * 16 + lo));
            return true;
        }
        case '\\':
        case '{':
        case '}': // escaped, so that the text can hold them
            t = Char(c);
            return true;
        case '~':
            t = Char(QChar(0x00A0));
            return true;
        case '_':
            t = Char(u'-');
            return true;
        case '*':
            t.Kind = TTokenKind::Star;
            return true;
        default:
            // Lower-case ASCII letters went to ReadWord above, so this concerns capitals, digits,
            // other letters and control characters. After the step back, Read returns "A" of "\A"
            // as text and drops a line end as usual. Other symbols vanish together with their
            // backslash.
            if (c.isLetterOrNumber() || c.unicode() < 0x20)
                --m_pos; // not a control symbol: the character is text
            return false;
        }
    }

    void ReadWord(TToken& t)
    {
        const qsizetype start = m_pos;
        while (IsLower(m_pos))
            ++m_pos;
        const qsizetype length = m_pos - start;
        t.Kind = TTokenKind::Word;
        // A longer word keeps wcNone but has been passed over completely, so its letters do not
        // turn up as text.
        if (length <= kMaxWordLength) {
            char word[kMaxWordLength];
            for (qsizetype i = 0; i < length; ++i)
                word[i] = char(m_text[start + i].unicode());
            t.Code = LookUpWord(std::string_view(word, size_t(length)));
        }
        // A hyphen belongs to the word only if a digit follows. In "\b-x" it stays in the input
        // and becomes text.
        const bool negative = m_pos < m_text.size() && m_text[m_pos] == u'-' && IsDigit(m_pos + 1);
        if (negative)
            ++m_pos;
        if (IsDigit(m_pos)) {
            long long n = 0;
            while (IsDigit(m_pos)) {
                // Capped at every digit, so that a number of any length can neither overflow n nor
                // the int it ends in.
                n = std::min<long long>(n * 10 + (m_text[m_pos].unicode() - '0'), TRtfLimits::kMaxNumber);
                ++m_pos;
            }
            t.Number = int(negative ? -n : n);
        }
        // One blank after a word is its delimiter and not text: "\b1 x" gives the word with the
        // number 1 and then "x". A second blank would be text.
        if (m_pos < m_text.size() && m_text[m_pos] == u' ')
            ++m_pos;
    }

    // Held by reference: the text must outlive the tokenizer. ReadRtf ensures this by using the
    // parser only within its own call.
    const QString& m_text;
    qsizetype m_pos = 0;
    TToken m_peeked;
    bool m_hasPeeked = false;
};

class TRtfParser {
public:
    explicit TRtfParser(const QString& text)
        : m_tokens(text)
        , m_start(text.indexOf(u'{'))
    {
    }

    // Moves the document out, so it can run only once for each parser. Text without "{" gives a
    // document without paragraphs; whatever stands before the first "{" is ignored.
    TRtfDocument Run()
    {
        if (m_start < 0)
            return std::move(m_doc);
        m_tokens.SkipTo(m_start);
        // From here on there is a paragraph, and each paragraph has at least one run. Paragraph()
        // and CurrentRun() call last() without a check and depend on it.
        m_doc.Paragraphs.append(TRtfParagraph());
        Paragraph().Runs.append(TRtfRun());
        ReadBody();
        return std::move(m_doc);
    }

private:
    TRtfParagraph& Paragraph() { return m_doc.Paragraphs.last(); }
    TRtfRun& CurrentRun() { return Paragraph().Runs.last(); }

    void ReadBody()
    {
        // Groups are only counted: "{a{b}c}" goes through the depths 1, 2, 1 and 0, and reading
        // ends at 0 whatever follows. No format is saved at "{", so a format set inside a group
        // stays in force after its end.
        int depth = 0;
        for (;;) {
            const TToken t = m_tokens.Take();
            switch (t.Kind) {
            case TTokenKind::End:
                CloseText();
                return;
            case TTokenKind::Open:
                // The test only peeks, so the star or word that marks the group is still there for
                // SkipGroup. Groups nested beyond the limit are dropped with all they hold, and
                // reading goes on behind them.
                if (depth >= TRtfLimits::kMaxDepth || StartsSkippedGroup()) {
                    SkipGroup();
                    if (depth == 0)
                        return; // the whole text was a skipped group
                } else
                    ++depth;
                break;
            case TTokenKind::Close:
                if (--depth <= 0) {
                    CloseText();
                    return;
                }
                break;
            case TTokenKind::Star:
                break;
            case TTokenKind::Char:
                AddText(t.Ch);
                if (t.Ch == u' ') // every word with its trailing blank is a run of its own
                    CloseText();
                break;
            case TTokenKind::Word:
                DoWord(t);
                break;
            }
        }
    }

    // Right after "{": groups marked as optional destinations and those holding pictures,
    // objects or field instructions carry no text of their own.
    bool StartsSkippedGroup()
    {
        const TToken t = m_tokens.Peek();
        if (t.Kind == TTokenKind::Star)
            return true;
        return t.Kind == TTokenKind::Word && (t.Code == wcPict || t.Code == wcObject || t.Code == wcFldinst);
    }

    // Skips to the end of the group whose "{" was just read.
    void SkipGroup()
    {
        // Counts the groups inside with a loop rather than by recursion, so deep nesting costs no
        // stack.
        int depth = 1;
        for (;;) {
            const TToken t = m_tokens.Take();
            switch (t.Kind) {
            case TTokenKind::End:
                return;
            case TTokenKind::Open:
                ++depth;
                break;
            case TTokenKind::Close:
                if (--depth == 0)
                    return;
                break;
            case TTokenKind::Word:
                // Raw data may contain braces and backslashes; unless it is jumped over, they
                // would upset the group count.
                if (t.Code == wcBin)
                    m_tokens.SkipRaw(t.Number);
                break;
            default:
                break;
            }
        }
    }

    // Takes one unit of the text budget; false (and the document marked) when it is spent.
    // The budget holds one unit more than the limit: the paragraph end that closes a text is
    // the rich edit's own and not part of its length.
    bool TakeTextUnit()
    {
        // With a limit of 10, eleven units are granted and the twelfth request sets Truncated.
        // Characters, tabs, line breaks and paragraph ends cost one unit each. Reading goes on
        // after a refusal, but no more text is added.
        if (m_doc.TextLength > TRtfLimits::kMaxText) {
            m_doc.Truncated = true;
            return false;
        }
        ++m_doc.TextLength;
        return true;
    }

    void AddText(QChar c)
    {
        if (TakeTextUnit())
            CurrentRun().Text.append(c);
    }

    // The text collected so far becomes a run; the next one starts in the same format.
    void CloseText()
    {
        // An empty run is reused, so a series of format words adds no runs and the number of runs
        // stays bound to the text budget.
        if (CurrentRun().Text.isEmpty())
            return;
        // A copy, not a reference, because the append below may move the runs. Afterwards the last
        // run is empty and has the old format, and format words can change it without touching
        // finished text: "ab cd" ends as "ab ", "cd" and an empty run.
        TRtfRun next = CurrentRun();
        next.Text.clear();
        Paragraph().Runs.append(std::move(next));
    }

    void AddCharRun(QChar c)
    {
        // Closing before and after puts the tab or line break in a run of its own, never mixed
        // with text.
        CloseText();
        AddText(c);
        CloseText();
    }

    void NewParagraph()
    {
        // With the budget spent no paragraph is started, so paragraph ends cannot make the
        // document grow without limit either.
        if (!TakeTextUnit())
            return;
        TRtfParagraph next;
        // Refers into the list that the append at the end may move, so everything needed is copied
        // first. The bullet is deliberately not among it: a paragraph has one only if its own text
        // brings it.
        const TRtfParagraph& cur = Paragraph();
        next.Alignment = cur.Alignment;
        next.FirstIndent = cur.FirstIndent;
        next.LeftIndent = cur.LeftIndent;
        next.RightIndent = cur.RightIndent;
        next.Tabs = cur.Tabs;
        TRtfRun run = cur.Runs.last();
        run.Text.clear();
        next.Runs.append(std::move(run));
        m_doc.Paragraphs.append(std::move(next));
    }

    void SetFlag(uint8_t flag, bool on)
    {
        if (on)
            CurrentRun().Flags |= flag;
        else
            CurrentRun().Flags &= uint8_t(~flag);
    }

    void AddTabStop(int position)
    {
        // Keeps the stops sorted by position with no position twice; a repeated one replaces the
        // earlier stop, even when the list is full. New stops beyond the limit are dropped.
        QList<TRtfTabStop>& tabs = Paragraph().Tabs;
        const TRtfTabStop stop { position, m_pendingKind, m_pendingLeader };
        // Kind and leader apply to one stop only: "\tqr\tx2880\tx4320" gives a right tab at 2880
        // and a left one at 4320.
        m_pendingKind = rtkLeft;
        m_pendingLeader = rtlNone;
        auto at = std::lower_bound(
            tabs.begin(), tabs.end(), position, [](const TRtfTabStop& s, int p) { return s.Position < p; });
        if (at != tabs.end() && at->Position == position)
            *at = stop;
        else if (tabs.size() < TRtfLimits::kMaxTabs)
            tabs.insert(at, stop);
    }

    // "\u": the code, and then a "?" that older readers show instead; any other character in
    // its place is taken and shown as "?".
    void AddUnicode(int number)
    {
        // Codes above 32767 are commonly written as negative numbers. The double remainder brings
        // them back to 0 to 65535: -10179 becomes 55357.
        QChar c(char16_t(((number % 65536) + 65536) % 65536));
        const TToken next = m_tokens.Peek();
        if (next.Kind == TTokenKind::Char) {
            m_tokens.Take();
            if (next.Ch != u'?')
                c = u'?';
        } else {
            // No character follows, so the token found is left for the caller and the code is
            // replaced by "?".
            c = u'?';
        }
        AddText(c);
    }

    void DoWord(const TToken& t)
    {
        const QChar ch = CharOfWord(t.Code);
        if (!ch.isNull()) {
            AddText(ch);
            return;
        }
        if (t.Code == wcU) {
            AddUnicode(t.Number);
            return;
        }
        // Everything below may change the format or the structure, so the text so far is fixed in
        // its old format first. Words without effect split the text too.
        CloseText();
        // CloseText adds only runs, so this reference holds through the cases that use it.
        // NewParagraph may move the paragraphs; do not use it after that call.
        TRtfParagraph& para = Paragraph();
        // A word without a number has -1 and so switches on: "\b" and "\b1" set bold, "\b0" clears
        // it.
        const bool on = t.Number != 0;
        switch (t.Code) {
        case wcFonttbl:
            ReadFontTable();
            break;
        case wcColortbl:
            ReadColorTable();
            break;
        case wcPntext:
            ReadBullet();
            break;
        case wcF:
            CurrentRun().FontNumber = t.Number;
            break;
        case wcLine:
            AddCharRun(u'\n');
            break;
        case wcTab:
            AddCharRun(u'\t');
            break;
        case wcPar:
            NewParagraph();
            break;
        case wcPard:
            // Resets the character flags along with the paragraph's own settings. Font, size and
            // colours of the run remain.
            CurrentRun().Flags = 0;
            para.Alignment = raLeft;
            para.FirstIndent = para.LeftIndent = para.RightIndent = 0;
            para.Tabs.clear();
            break;
        case wcFs:
            // Sizes are in half points: 24 gives 12 points and 25 gives 12.5.
            if (t.Number > 0) // a missing or negative size keeps the one before
                CurrentRun().Size = std::min(t.Number / 2.0, TRtfLimits::kMaxFontSize);
            break;
        case wcPlain:
            CurrentRun().Flags = 0;
            break;
        case wcCf:
            CurrentRun().Color = t.Number;
            break;
        case wcHighlight:
            CurrentRun().Highlight = t.Number;
            break;
        case wcB:
            SetFlag(rcfBold, on);
            break;
        case wcI:
            SetFlag(rcfItalic, on);
            break;
        case wcStrike:
            SetFlag(rcfStrike, on);
            break;
        case wcUl:
            SetFlag(rcfUnderline, on);
            SetFlag(rcfDottedUnderline, false);
            break;
        case wcUld:
            SetFlag(rcfDottedUnderline, true);
            SetFlag(rcfUnderline, false);
            break;
        case wcUlnone:
            SetFlag(rcfUnderline | rcfDottedUnderline, false);
            break;
        case wcSuper:
            SetFlag(rcfSuperscript, true);
            SetFlag(rcfSubscript, false);
            break;
        case wcSub:
            SetFlag(rcfSubscript, true);
            SetFlag(rcfSuperscript, false);
            break;
        case wcNosupersub:
            SetFlag(rcfSuperscript | rcfSubscript, false);
            break;
        case wcQl:
            para.Alignment = raLeft;
            break;
        case wcQr:
            para.Alignment = raRight;
            break;
        case wcQc:
            para.Alignment = raCentre;
            break;
        case wcQj:
            para.Alignment = raJustified;
            break;
        case wcFi:
            para.FirstIndent = t.Number;
            break;
        case wcLi:
            para.LeftIndent = t.Number;
            break;
        case wcRi:
            para.RightIndent = t.Number;
            break;
        case wcTx:
            AddTabStop(t.Number);
            break;
        case wcTqr:
            m_pendingKind = rtkRight;
            break;
        case wcTqc:
            m_pendingKind = rtkCentre;
            break;
        case wcTqdec:
            m_pendingKind = rtkDecimal;
            break;
        case wcTldot:
            m_pendingLeader = rtlDots;
            break;
        case wcTlhyph:
            m_pendingLeader = rtlHyphens;
            break;
        case wcTlul:
            m_pendingLeader = rtlUnderline;
            break;
        case wcTlth:
            m_pendingLeader = rtlThickLine;
            break;
        case wcTleq:
            m_pendingLeader = rtlEquals;
            break;
        case wcBin:
            m_tokens.SkipRaw(t.Number);
            break;
        default:
            break; // words of no effect here, numbers already skipped
        }
    }

    // The tables and the bullet group read up to the end of the group that holds their word;
    // that "}" is left to the body.
    void ReadFontTable()
    {
        for (;;) {
            // Peeks before taking, so that the closing brace stays for ReadBody, which needs it to
            // bring its depth back down.
            const TToken t = m_tokens.Peek();
            if (t.Kind == TTokenKind::End || t.Kind == TTokenKind::Close)
                return;
            m_tokens.Take();
            if (t.Kind == TTokenKind::Open) {
                if (StartsSkippedGroup())
                    SkipGroup();
                else
                    ReadFontEntry();
            }
        }
    }

    void ReadFontEntry()
    {
        QString name;
        bool named = false;
        for (;;) {
            const TToken t = m_tokens.Take();
            switch (t.Kind) {
            case TTokenKind::End:
                return;
            case TTokenKind::Open:
                SkipGroup(); // alternative names, panose numbers
                break;
            case TTokenKind::Close:
                // The place in the list is the font's number for FontName; the number written in
                // the entry is not looked at. An entry without a name is therefore added too, or
                // the later ones would move up.
                if (m_doc.Fonts.size() < TRtfLimits::kMaxFonts)
                    m_doc.Fonts.append(name.trimmed());
                return;
            case TTokenKind::Char:
                // The semicolon ends the name, and characters after it are ignored: "{\f0\fnil
                // Arial;}" gives "Arial".
                if (t.Ch == u';')
                    named = true;
                else if (!named && name.size() < TRtfLimits::kMaxNameLength)
                    name.append(t.Ch);
                break;
            default:
                break;
            }
        }
    }

    void ReadColorTable()
    {
        int red = 0, green = 0, blue = 0;
        for (;;) {
            const TToken t = m_tokens.Peek();
            if (t.Kind == TTokenKind::End || t.Kind == TTokenKind::Close)
                return;
            m_tokens.Take();
            // A missing part number (-1) counts as 0 and anything above 255 as 255.
            const int part = std::clamp(t.Number, 0, 255);
            if (t.Kind == TTokenKind::Open) {
                SkipGroup();
            } else if (t.Kind == TTokenKind::Word) {
                if (t.Code == wcRed)
                    red = part;
                else if (t.Code == wcGreen)
                    green = part;
                else if (t.Code == wcBlue)
                    blue = part;
            } else if (t.Kind == TTokenKind::Char && t.Ch == u';') {
                // Each semicolon completes one colour, even if no part was given.
                // "{\colortbl;\red255;}" therefore puts black at index 0 and red at index 1, which
                // is what "\cf1" selects.
                if (m_doc.Colors.size() < TRtfLimits::kMaxColors)
                    m_doc.Colors.append(qRgb(red, green, blue));
                red = green = blue = 0;
            }
        }
    }

    void ReadBullet()
    {
        // The font goes to the bullet and not to the current run, so the paragraph's text keeps
        // its own. "{\pntext\f1\'B7\tab}" sets bullet font 1 and the text U+00B7; the tab is
        // ignored. Bullet characters have their own length limit and do not use the text budget.
        TRtfParagraph& para = Paragraph();
        for (;;) {
            const TToken t = m_tokens.Peek();
            if (t.Kind == TTokenKind::End || t.Kind == TTokenKind::Close)
                return;
            m_tokens.Take();
            if (t.Kind == TTokenKind::Open)
                SkipGroup();
            else if (t.Kind == TTokenKind::Word && t.Code == wcF)
                para.BulletFont = t.Number;
            else if (t.Kind == TTokenKind::Char && para.BulletText.size() < TRtfLimits::kMaxNameLength)
                para.BulletText.append(t.Ch);
        }
    }

    TRtfTokenizer m_tokens;
    qsizetype m_start;
    TRtfDocument m_doc;
    // Collected from the words that precede a tab position and reset by AddTabStop once used.
    uint8_t m_pendingKind = rtkLeft;
    uint8_t m_pendingLeader = rtlNone;
};

} // namespace

// A number outside the table, including the -1 of a word without a number, falls back to the first
// font. The name is empty if there are no fonts, or if the entry had none.
QString TRtfDocument::FontName(int number) const
{
    if (Fonts.isEmpty())
        return QString();
    return number >= 0 && number < Fonts.size() ? Fonts[number] : Fonts.first();
}

// Black for an index outside the table, such as the -1 left by a colour word without a number.
QRgb TRtfDocument::TextColor(int index) const
{
    return index >= 0 && index < Colors.size() ? Colors[index] : qRgb(0, 0, 0);
}

// Looks in the same table as the text colour, but falls back to white.
QRgb TRtfDocument::HighlightColor(int index) const
{
    return index >= 0 && index < Colors.size() ? Colors[index] : qRgb(255, 255, 255);
}

TRtfDocument ReadRtf(const QString& rtf)
{
    return TRtfParser(rtf).Run();
}
