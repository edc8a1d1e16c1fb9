/*
 * Converts between RTF and a QTextDocument in both directions. InsertRtf puts an already parsed
 * TRtfDocument in at a cursor: for each paragraph it sets the block format, then list membership,
 * then the derived Qt layout, and last the text runs. WriteRtf walks the blocks with a TRtfWriter,
 * which writes the body first and collects fonts and colours on the way, then places the header
 * with the finished tables in front. The writer remembers the character format last written and
 * puts out only the changes, so blocks and fragments must be written in document order.
 */
#include "controls/rtf_document.h"

#include "base/rounding.h"
#include "base/rtf_reader.h"
#include "platform/filer/cp1252.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>

// The signature must be the very first characters; leading blanks make the text count as plain.
bool IsRtfText(const QString& text)
{
    return text.startsWith(QLatin1String("{\\rtf"));
}

// The same test on undecoded bytes, for callers that must choose a decoding first.
bool IsRtfText(const QByteArray& bytes)
{
    return bytes.startsWith("{\\rtf");
}

namespace {

// ---- in ----

enum TListKind { lkNone = 0, lkBullet = 1, lkNumber = 2 };

// "1.", "2)" or "3" number a paragraph; any other mark is a bullet.
TListKind ListKindOf(const QString& mark, int* number)
{
    // Six digits at most keep toInt within range; a longer number such as "1234567." counts as a
    // bullet.
    static const QRegularExpression numbered(QStringLiteral("^(\\d{1,6})[.)]?$"));
    const QString text = mark.trimmed();
    if (text.isEmpty())
        return lkNone;
    const QRegularExpressionMatch match = numbered.match(text);
    if (match.hasMatch()) {
        *number = match.captured(1).toInt();
        return lkNumber;
    }
    return lkBullet;
}

// Compares the fields CharFormatOf reads. A field newly used there must be added here, or
// InsertRuns would merge runs that look different.
bool SameFormat(const TRtfRun& a, const TRtfRun& b)
{
    return a.FontNumber == b.FontNumber && a.Size == b.Size && a.Color == b.Color
        && a.Highlight == b.Highlight && a.Flags == b.Flags;
}

// A missing face, a size of 0 or an unusable colour index leaves the property unset, so the
// document's default shows through. Weight, italic, strikeout and underline are set in either
// case. Where flags compete, plain underline wins over dotted and superscript over subscript.
QTextCharFormat CharFormatOf(const TRtfDocument& rtf, const TRtfRun& run)
{
    QTextCharFormat format;
    const QString face = rtf.FontName(run.FontNumber);
    if (!face.isEmpty())
        format.setFontFamilies(QStringList { face });
    if (run.Size > 0)
        format.setFontPointSize(run.Size);
    format.setFontWeight(run.Flags & rcfBold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.Flags & rcfItalic);
    format.setFontStrikeOut(run.Flags & rcfStrike);
    format.setUnderlineStyle(run.Flags & rcfUnderline ? QTextCharFormat::SingleUnderline
            : run.Flags & rcfDottedUnderline          ? QTextCharFormat::DotLine
                                                      : QTextCharFormat::NoUnderline);
    if (run.Flags & rcfSuperscript)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (run.Flags & rcfSubscript)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // Index 0 is the automatic colour of the table's empty first entry.
    const bool explicitColor = run.Color > 0 && run.Color < rtf.Colors.size();
    // Index 0 gets a colour of its own only if the table's first entry is not black; with an empty
    // table or a black first entry the text stays automatic.
    const bool colouredFirst = run.Color == 0 && !rtf.Colors.isEmpty() && qRgb(0, 0, 0) != rtf.Colors.first();
    if (explicitColor || colouredFirst)
        format.setForeground(QColor::fromRgb(rtf.TextColor(run.Color)));
    if (run.Highlight > 0 && run.Highlight < rtf.Colors.size())
        format.setBackground(QColor::fromRgb(rtf.HighlightColor(run.Highlight)));
    return format;
}

// Turns RTF indents into the kept ones: \li720 with \fi-360 gives a start indent of 360 and an
// offset of 360. WriteBlock does the reverse, so the two must change together.
QTextBlockFormat BlockFormatOf(const TRtfParagraph& p)
{
    QTextBlockFormat format;
    // The reader counts alignments from 0, the PFA_ values from 1.
    format.setAlignment(QtAlignmentOf(uint16_t(p.Alignment + 1)));
    // \li is where the following lines start, \fi the first line relative to it.
    SetBlockIndents(format, p.LeftIndent + p.FirstIndent, -p.FirstIndent, p.RightIndent);
    // Positions are limited to the 24 bits of a packed entry; a larger one would spill into the
    // kind and leader bits.
    QList<uint32_t> tabs;
    for (const TRtfTabStop& stop : p.Tabs)
        tabs.append(PackTabStop(std::clamp(stop.Position, 0, 0xFFFFFF), stop.Kind, stop.Leader));
    SetBlockTabStops(format, tabs);
    return format;
}

QTextListFormat ListFormatOf(TListKind kind, int start)
{
    QTextListFormat format;
    // The paragraph's own margins place the text, so the list must add no indent.
    format.setIndent(0);
    if (kind == lkNumber) {
        format.setStyle(QTextListFormat::ListDecimal);
        format.setNumberSuffix(QStringLiteral("."));
        // Kept for ListStart. A mark "5." stores 5; a mark "0." is raised to 1.
        format.setProperty(kRtNumberingStartProperty, std::max(1, start));
    } else {
        format.setStyle(QTextListFormat::ListDisc);
    }
    return format;
}

void InsertRuns(QTextCursor& cursor, const TRtfDocument& rtf, const QList<TRtfRun>& runs)
{
    // The reader ends a run at every blank; runs of one format go in as one piece.
    qsizetype i = 0;
    while (i < runs.size()) {
        QString text = runs[i].Text;
        qsizetype j = i + 1;
        while (j < runs.size() && SameFormat(runs[i], runs[j]))
            text += runs[j++].Text;
        if (!text.isEmpty()) {
            // insertText would start a new paragraph at a line feed; the line separator keeps the
            // break inside this one.
            text.replace(u'\n', QChar::LineSeparator);
            cursor.insertText(text, CharFormatOf(rtf, runs[i]));
        }
        i = j;
    }
}

// ---- out ----

QString EscapedName(const QString& name)
{
    // The result is pure ASCII: bytes from 0x80 up become hex escapes, so 0xFC is written as \'fc.
    QString out;
    const QByteArray bytes = EncodeWindows1252(name);
    for (const char byte : bytes) {
        const auto b = uint8_t(byte);
        if (b == '\\' || b == '{' || b == '}') {
            out += u'\\';
            out += QChar(b);
        } else if (b == ';' || b < 0x20) {
            continue; // would end the entry early
        } else if (b < 0x80) {
            out += QChar(b);
        } else {
            out += QStringLiteral("\\'%1").arg(b, 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

// Writes one document once: Run appends to the body and the counters, so each output needs a new
// object. The document and the defaults are held by reference and must outlive it.
class TRtfWriter {
public:
    TRtfWriter(const QTextDocument& doc, const TRichTextDefaults& defaults, bool endLastParagraph)
        : m_doc(doc)
        , m_defaults(defaults)
        , m_endLast(endLastParagraph)
    {
        FontIndex(doc.defaultFont().family(), defaults.Charset); // the default font is \f0
        m_body.reserve(doc.characterCount() * 11 / 10 + 256);
    }

    QString Run()
    {
        // The body comes first because fonts and colours get their numbers while it is written;
        // the header below needs the complete tables.
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next())
            WriteBlock(block);
        QString out;
        out.reserve(m_body.size() + 512);
        out += QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl");
        for (qsizetype i = 0; i < m_fonts.size(); ++i)
            out += QStringLiteral("{\\f%1\\fnil\\fcharset%2 %3;}")
                       .arg(i)
                       .arg(m_fonts[i].second)
                       .arg(EscapedName(m_fonts[i].first));
        // The lone semicolon is the empty entry 0, the automatic colour, so collected colours
        // count from 1.
        out += QStringLiteral("}\r\n{\\colortbl ;");
        for (const TColor color : m_colors)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;")
                       .arg(color & 0xFF)
                       .arg((color >> 8) & 0xFF)
                       .arg((color >> 16) & 0xFF);
        out += QStringLiteral("}\r\n\\viewkind4\\uc1");
        out += m_body;
        out += QStringLiteral("}\r\n");
        return out;
    }

private:
    // The character format last written to the body. Font and size start at -1, which no real
    // value equals, so the first text writes both; 0 for colours and flags means automatic and
    // plain.
    struct TState {
        int Font = -1;
        int HalfPoints = -1;
        int Color = 0;
        int Highlight = 0;
        uint8_t Flags = 0;
    };

    int FontIndex(const QString& face, int charset)
    {
        // Face and character set together form the key, so one face used with two character sets
        // gets two table entries.
        const QPair<QString, int> key(face, charset);
        const auto it = m_fontIndex.constFind(key);
        if (it != m_fontIndex.constEnd())
            return it.value();
        const int index = int(m_fonts.size());
        m_fonts.append(key);
        m_fontIndex.insert(key, index);
        return index;
    }

    int ColorIndex(TColor color)
    {
        const auto it = m_colorIndex.constFind(color);
        if (it != m_colorIndex.constEnd())
            return it.value();
        m_colors.append(color);
        // Taken after the append, so the first colour gets 1 and 0 stays free for automatic.
        const int index = int(m_colors.size()); // entry 0 is the automatic colour
        m_colorIndex.insert(color, index);
        return index;
    }

    // Appends a control word and notes that plain text right after it needs a blank. Without one,
    // \b followed by "x" would read as the word \bx.
    void Word(QLatin1StringView word)
    {
        m_body += word;
        m_delimit = true;
    }
    // Here the blank also protects the number: \fs24 followed by the text "5" would otherwise read
    // as \fs245.
    void Word(QLatin1StringView word, int number)
    {
        m_body += word;
        m_body += QString::number(number);
        m_delimit = true;
    }

    void WriteBlock(const QTextBlock& block)
    {
        Word(QLatin1StringView("\\pard"));
        // Font, size and colours are not reset and carry over into the next paragraph.
        m_state.Flags = 0; // the reader clears the character flags at \pard
        const TParaFormat2 para = ReadParaFormat(block);
        // Left needs no word, as \pard has already restored it.
        switch (para.Alignment) {
        case PFA_RIGHT:
            Word(QLatin1StringView("\\qr"));
            break;
        case PFA_CENTER:
            Word(QLatin1StringView("\\qc"));
            break;
        case PFA_JUSTIFY:
            Word(QLatin1StringView("\\qj"));
            break;
        default:
            break;
        }
        // \fi is relative to \li, and the kept offset runs the other way, hence the sign. Start
        // 360 and offset 360 give \fi-360 and \li720.
        if (para.Offset)
            Word(QLatin1StringView("\\fi"), -para.Offset);
        if (para.StartIndent + para.Offset)
            Word(QLatin1StringView("\\li"), para.StartIndent + para.Offset);
        if (para.RightIndent)
            Word(QLatin1StringView("\\ri"), para.RightIndent);
        for (int i = 0; i < para.TabCount; ++i)
            WriteTab(para.Tabs[size_t(i)]);

        QTextBlock::iterator it = block.begin();
        // An empty paragraph has no fragment, so its block's character format stands in.
        const QTextCharFormat first = it.atEnd() ? block.charFormat() : it.fragment().charFormat();
        const TCharFormat2 firstFormat = ReadCharFormat(m_doc, first, m_defaults);
        if (const QTextList* list = block.textList())
            WriteListMark(list, firstFormat);
        // Written even without text, so that an empty line keeps its font and size.
        if (it.atEnd())
            WriteCharFormat(firstFormat);
        for (; !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            WriteCharFormat(ReadCharFormat(m_doc, fragment.charFormat(), m_defaults));
            WriteText(fragment.text());
        }
        // With two blocks, two \par are written if the last paragraph is to be ended, otherwise
        // one.
        if (m_endLast || block.next().isValid()) {
            Word(QLatin1StringView("\\par"));
            m_body += QLatin1StringView("\r\n");
        }
    }

    // Kind and leader must come before the position, since \tx or \tb completes the tab stop. A
    // left tab has no kind word, and a bar tab differs by using \tb.
    void WriteTab(uint32_t entry)
    {
        switch (TabStopKind(entry)) {
        case tkCentre:
            Word(QLatin1StringView("\\tqc"));
            break;
        case tkRight:
            Word(QLatin1StringView("\\tqr"));
            break;
        case tkDecimal:
            Word(QLatin1StringView("\\tqdec"));
            break;
        default:
            break;
        }
        static const char* const leaders[] = { nullptr, "\\tldot", "\\tlhyph", "\\tlul", "\\tlth", "\\tleq" };
        const uint8_t leader = TabStopLeader(entry);
        // The packed leader has four bits and can reach 15, but the table ends at 5; other values
        // write no leader.
        if (leader >= 1 && leader <= 5)
            Word(QLatin1StringView(leaders[leader]));
        Word(QLatin1StringView(TabStopKind(entry) == tkBar ? "\\tb" : "\\tx"), TabStopPosition(entry));
    }

    // The list mark as the text a reader without lists shows: "\'95" (a bullet in
    // Windows-1252) or the paragraph's number with a period.
    void WriteListMark(const QTextList* list, const TCharFormat2& format)
    {
        // The font is set inside a group and ends with it, so m_state must not be updated here.
        m_body += QLatin1StringView("{\\pntext");
        Word(QLatin1StringView("\\f"), FontIndex(format.FaceName, format.Charset));
        const QTextListFormat lf = list->format();
        if (lf.style() == QTextListFormat::ListDecimal) {
            // Counts the items written so far for this list: a start of 5 gives 5, 6 and so on,
            // even if other paragraphs lie between.
            const int number = ListStart(lf) + m_listItems[list]++;
            // The text bypasses WriteText, so the blank that ends \f is added by hand; the
            // bullet's backslash needs none.
            m_body += u' ';
            m_body += QString::number(number);
            m_body += u'.';
        } else {
            m_body += QLatin1StringView("\\'95");
        }
        m_body += QLatin1StringView("\\tab}");
        // The closing brace has already ended \tab, so a blank now would show up as text.
        m_delimit = false;
    }

    void WriteCharFormat(const TCharFormat2& f)
    {
        const int font = FontIndex(f.FaceName, f.Charset);
        if (font != m_state.Font)
            Word(QLatin1StringView("\\f"), m_state.Font = font);
        // A half point is 10 twips, so a height of 240 gives \fs24, which is 12 points.
        const int halfPoints = RoundHalfEven(f.Height / 10.0);
        if (halfPoints != m_state.HalfPoints)
            Word(QLatin1StringView("\\fs"), m_state.HalfPoints = halfPoints);
        // Automatic colours map to 0 without a ColorIndex call, so they add nothing to the table.
        const int color = f.Effects & CFE_AUTOCOLOR ? 0 : ColorIndex(f.TextColor);
        if (color != m_state.Color)
            Word(QLatin1StringView("\\cf"), m_state.Color = color);
        const int highlight = f.Effects & CFE_AUTOBACKCOLOR ? 0 : ColorIndex(f.BackColor);
        if (highlight != m_state.Highlight)
            Word(QLatin1StringView("\\highlight"), m_state.Highlight = highlight);

        uint8_t flags = 0;
        if (f.Effects & CFE_BOLD)
            flags |= rcfBold;
        if (f.Effects & CFE_ITALIC)
            flags |= rcfItalic;
        if (f.Effects & CFE_STRIKEOUT)
            flags |= rcfStrike;
        if (f.Effects & CFE_UNDERLINE)
            flags |= f.UnderlineType == CFU_UNDERLINEDOTTED ? rcfDottedUnderline : rcfUnderline;
        if (f.Effects & CFE_SUPERSCRIPT)
            flags |= rcfSuperscript;
        else if (f.Effects & CFE_SUBSCRIPT)
            flags |= rcfSubscript;
        // Holds just the flags that differ. Going from bold to bold italic leaves only italic, so
        // \i is written and \b is not repeated.
        const uint8_t changed = flags ^ m_state.Flags;
        if (!changed)
            return;
        auto toggle = [&](uint8_t flag, const char* on, const char* off) {
            if (changed & flag)
                Word(QLatin1StringView(flags & flag ? on : off));
        };
        toggle(rcfBold, "\\b", "\\b0");
        toggle(rcfItalic, "\\i", "\\i0");
        toggle(rcfStrike, "\\strike", "\\strike0");
        const uint8_t underline = rcfUnderline | rcfDottedUnderline;
        if (changed & underline)
            Word(QLatin1StringView(flags & rcfUnderline ? "\\ul"
                    : flags & rcfDottedUnderline        ? "\\uld"
                                                        : "\\ulnone"));
        // Handled as a pair for the same reason, with one word that ends either position.
        const uint8_t script = rcfSuperscript | rcfSubscript;
        if (changed & script)
            Word(QLatin1StringView(flags & rcfSuperscript ? "\\super"
                    : flags & rcfSubscript                ? "\\sub"
                                                          : "\\nosupersub"));
        m_state.Flags = flags;
    }

    void WriteText(const QString& text)
    {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            switch (u) {
            case u'\\':
            case u'{':
            case u'}':
                // The backslash itself ends a preceding control word, so no blank is needed.
                m_body += u'\\';
                m_body += c;
                m_delimit = false;
                continue;
            case u'\t':
                Word(QLatin1StringView("\\tab"));
                continue;
            // Counterpart of the line separator that InsertRuns puts in.
            case 0x2028: // line break inside the paragraph
                Word(QLatin1StringView("\\line"));
                continue;
            case 0xFFFC: // objects and frame marks carry no text
            case 0xFDD0:
            case 0xFDD1:
            case 0x2029:
                continue;
            default:
                break;
            }
            if (u < 0x20)
                continue;
            if (u < 0x80) {
                // The reader swallows one blank after a control word. Text that itself starts with
                // a blank therefore gets two, and one survives.
                if (m_delimit) {
                    m_body += u' ';
                    m_delimit = false;
                }
                m_body += c;
            } else {
                m_body += QLatin1StringView("\\u");
                // RTF takes a signed 16-bit number: U+20AC is written as 8364, U+F0B7 (61623) as
                // -3913. The question mark then ends the number.
                m_body += QString::number(int(int16_t(u)));
                m_body += u'?';
                m_delimit = false;
            }
        }
    }

    const QTextDocument& m_doc;
    const TRichTextDefaults& m_defaults;
    const bool m_endLast;
    QString m_body;
    // True while the body ends in a control word that following plain text would run into.
    bool m_delimit = false;
    TState m_state;
    // The lists fix the order and numbering of the header tables; the hashes beside them only
    // speed up finding an entry.
    QList<QPair<QString, int>> m_fonts;
    QHash<QPair<QString, int>, int> m_fontIndex;
    QList<TColor> m_colors;
    QHash<TColor, int> m_colorIndex;
    // Marks already written for each numbered list.
    QHash<const QTextList*, int> m_listItems;
};

} // namespace

void InsertRtf(QTextCursor& cursor, const TRtfDocument& rtf, const TRichTextUnits& units)
{
    // Makes the whole insertion one undo step.
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    // Asked only after the selection is gone, because the removal can move the cursor to a
    // paragraph start.
    const bool atBlockStart = cursor.atBlockStart();
    // Neighbouring paragraphs of one kind share a list, and a paragraph without a mark ends it.
    // Marks "1.", "2.", none, "5." give a list of two items and a new one starting at 5. Within a
    // running list the later numbers are ignored.
    QTextList* list = nullptr;
    TListKind listKind = lkNone;
    for (qsizetype i = 0; i < rtf.Paragraphs.size(); ++i) {
        const TRtfParagraph& p = rtf.Paragraphs[i];
        const QTextCharFormat firstChar
            = p.Runs.isEmpty() ? QTextCharFormat() : CharFormatOf(rtf, p.Runs.first());
        // The first paragraph takes over the paragraph it goes into only when it starts it.
        const bool ownsBlock = i > 0 || atBlockStart;
        // Splits the paragraph at the cursor, so any text behind the insertion point ends up in
        // the last inserted paragraph.
        if (i > 0)
            cursor.insertBlock(BlockFormatOf(p), firstChar);
        else if (atBlockStart)
            cursor.setBlockFormat(BlockFormatOf(p));
        if (ownsBlock) {
            int number = 1;
            const TListKind kind = ListKindOf(p.BulletText, &number);
            if (kind == lkNone) {
                list = nullptr;
            } else if (!list || kind != listKind) {
                list = cursor.createList(ListFormatOf(kind, number));
                listKind = kind;
            } else {
                list->add(cursor.block());
            }
            // Read back after the list step, because the block format now carries the list
            // membership; setting a fresh one from BlockFormatOf would take the paragraph out of
            // its list.
            QTextBlockFormat format = cursor.blockFormat();
            DeriveQtBlockLayout(format, kind != lkNone, units);
            cursor.setBlockFormat(format);
            // Only an empty block takes the first run's format; a paragraph that already holds
            // text keeps its own.
            if (cursor.block().length() <= 1)
                cursor.setBlockCharFormat(firstChar);
        }
        InsertRuns(cursor, rtf, p.Runs);
    }
    cursor.endEditBlock();
}

QString WriteRtf(const QTextDocument& doc, const TRichTextDefaults& defaults, bool endLastParagraph)
{
    // A new writer for each call starts with empty tables and counters.
    return TRtfWriter(doc, defaults, endLastParagraph).Run();
}
