// The text of every script, printed into a PDF through each of the program's text roads, is
// found exactly once, as it was written, by the PDF readers' own text extraction: a table of
// scripts by roads, judged by pdftotext, mutool and (within its stated limits) Ghostscript.
#include "base/my_graphics.h"
#include "base/pdf_compactor.h"
#include "document/feld_mengentext.h"
#include "document/feld_text.h"
#include "document/layout_karte.h"
#include "platform/gdi/font_enum.h"
#include "platform/gdiplus/gp_text_carriers.h"
#include "printing/seriendruck_info.h"
#include "tests/document/field_test_fakes.h"
#include "tests/pdf_test_tools.h"
#include "tests/script_samples.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

#include <functional>

using namespace fieldtest;

namespace {

enum class TRoad { Block, OldAlignment, Stacked, Circle, Curve, FillTheLine, Quantity, MergeRecord };

struct TRoadCase {
    TRoad Road;
    const char* Name;
};

constexpr TRoadCase kRoads[] = {
    { TRoad::Block, "block" },
    { TRoad::OldAlignment, "old_alignment" },
    { TRoad::Stacked, "stacked" },
    { TRoad::Circle, "circle" },
    { TRoad::Curve, "curve" },
    { TRoad::FillTheLine, "fill_the_line" },
    { TRoad::Quantity, "quantity" },
    { TRoad::MergeRecord, "merge_record" },
};

// What a fill puts between the repetitions of its text, as a new field has it.
const QString kSeparator = QStringLiteral(" \u00B7 ");

// Whether some installed face has every assigned character of the text that draws ink, as Qt's
// own text finds faces for them (no face has an unassigned one: it is drawn as a box).
bool InstalledFacesCover(const QString& text)
{
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans")));
    for (const char32_t ch : text.toUcs4()) {
        const QChar::Category category = QChar::category(ch);
        if (category != QChar::Other_Format && category != QChar::Other_Control && category != QChar::Other_NotAssigned
            && !QChar::isSpace(ch) && !metrics.inFontUcs4(ch))
            return false;
    }
    return true;
}

// The text as the rich text of a quantity text field writes it.
QString RtfOf(const QString& text)
{
    QString rtf;
    for (const QChar c : text)
        rtf += c == u'\n'                                                ? QStringLiteral("\\par ")
            : c == u'\r'                                                ? QString()
            : c.unicode() < 0x80 && c != u'\\' && c != u'{' && c != u'}' ? QString(c)
                                                                         : QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\\pard\\f0\\fs28 ")
        + rtf + QStringLiteral("\\par}");
}

// Each text on a page of its own, through the road; the file compacted as printing finishes it.
// The texts as the road holds them (a merge record's values as the record keeps them).
std::vector<QString> PrintRoad(const QString& pdf, TRoad road, const std::vector<QString>& texts, TLayoutBereich* area)
{
    TSeriendruckInfo& merge = FixtureMerge();
    std::vector<QString> held = texts;
    if (road == TRoad::MergeRecord) {
        merge.SetFieldNames({ QStringLiteral("Name") });
        for (size_t i = 0; i < texts.size(); ++i) {
            merge.AddRecord();
            merge.SetFieldValue(int(i), 0, texts[i]);
            held[i] = merge.GetFieldValue(int(i), 0);
        }
        merge.ApplyFilterAndSort();
        merge.ShowPlaceholders = false;
    }
    {
        QPdfWriter writer(pdf);
        testsupport::UseA6At300Dpi(writer);
        const auto graphics = TMyGraphics::CreateForPrinter(&writer, true);
        graphics->SetPageScale(0.1f);
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i > 0)
                writer.newPage();
            if (road == TRoad::Quantity) {
                TFeldMengenText field(area, nullptr, 0, 0);
                field.PosX = 100;
                field.PosY = 300;
                field.Width = 850;
                field.Height = 500;
                field.RtfText = RtfOf(texts[i]);
                field.Dirty = false;
                field.ResizePending = false;
                field.Recalc();
                field.Paint(*graphics, TPaintContext());
                continue;
            }
            TFeldText field(area, nullptr, 100, 300);
            field.Width = 850;
            field.Height = 500;
            TPaintContext context;
            if (road == TRoad::MergeRecord) {
                field.TextKind = tkMerge;
                field.SetMergeText(QStringLiteral("\u00BBName\u00AB"));
                context.MergeRecord = int(i);
            } else {
                field.SetFixText(texts[i]);
            }
            field.Layout->UseNewAlignment = road != TRoad::OldAlignment;
            if (road == TRoad::Circle)
                field.Layout->Orientation = toCircular;
            if (road == TRoad::Curve)
                field.Layout->Orientation = toCurved;
            if (road == TRoad::Stacked)
                field.Layout->Orientation = toVertical;
            field.Layout->TextFill = road == TRoad::FillTheLine;
            field.Recalc();
            field.Paint(*graphics, context);
        }
    }
    if (road == TRoad::MergeRecord) {
        merge.SetFieldNames({});
        merge.ShowPlaceholders = true;
        merge.ApplyFilterAndSort();
    }
    EXPECT_TRUE(CompactPdfFile(pdf));
    return held;
}

// The text of each page as the tool extracts it, one entry a page.
QStringList PageTexts(const QString& tool, const QString& pdf, const testsupport::TempDir& dir, int pages)
{
    QStringList texts;
    if (tool == QStringLiteral("pdftotext")) {
        texts = testsupport::RunPdfTool(tool, { pdf, QStringLiteral("-") }).split(u'\f');
    } else {
        const QString pattern = dir.file(tool + QStringLiteral("-%d.txt"));
        if (tool == QStringLiteral("mutool"))
            testsupport::RunTool(tool, { QStringLiteral("draw"), QStringLiteral("-F"), QStringLiteral("txt"),
                QStringLiteral("-o"), pattern, pdf });
        else
            testsupport::RunTool(tool, { QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=txtwrite"), QStringLiteral("-sOutputFile=") + pattern, pdf });
        for (int page = 1; page <= pages; ++page)
            texts.append(QString::fromUtf8(testsupport::ReadFile(QString(pattern).replace(QStringLiteral("%d"), QString::number(page)))));
    }
    while (texts.size() < pages)
        texts.append(QString());
    return texts;
}

// White space as one blank, composed, without the marks of direction pdftotext puts round a
// right-to-left run.
QString Comparable(const QString& text)
{
    static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    return QString(text).remove(marks).normalized(QString::NormalizationForm_C).simplified();
}

bool RightToLeft(char32_t c)
{
    return QChar::direction(c) == QChar::DirR || QChar::direction(c) == QChar::DirAL;
}

// A line of both directions as it is seen: runs of one direction (blanks between two letters of
// a direction take it, other blanks the line's, which its first letter sets), right-to-left runs
// turned round, and all runs in turn on a right-to-left line.
QString MixedSeenOrder(const QString& text, bool turnRightToLeftRuns = true)
{
    const QList<uint> points = text.toUcs4();
    auto strong = [](char32_t c) { return QChar::direction(c) == QChar::DirL || RightToLeft(c); };
    const auto first = std::find_if(points.begin(), points.end(), strong);
    const bool lineRtl = first != points.end() && RightToLeft(*first);
    std::vector<std::pair<bool, QList<uint>>> runs; // right to left, its characters
    for (qsizetype i = 0; i < points.size(); ++i) {
        bool rtl = lineRtl;
        if (strong(points[i])) {
            rtl = RightToLeft(points[i]);
        } else if (QChar::direction(points[i]) == QChar::DirNSM && !runs.empty()) {
            rtl = runs.back().first; // a mark goes with its letter
        } else {
            const auto before = std::find_if(points.rbegin() + (points.size() - i), points.rend(), strong);
            const auto after = std::find_if(points.begin() + i + 1, points.end(), strong);
            if (before != points.rend() && after != points.end() && RightToLeft(*before) == RightToLeft(*after))
                rtl = RightToLeft(*before);
        }
        if (runs.empty() || runs.back().first != rtl)
            runs.push_back({ rtl, {} });
        runs.back().second.append(points[i]);
    }
    if (lineRtl)
        std::reverse(runs.begin(), runs.end());
    QString seen;
    for (auto& [rtl, run] : runs) {
        if (rtl && turnRightToLeftRuns)
            std::reverse(run.begin(), run.end());
        seen += QString::fromUcs4(reinterpret_cast<const char32_t*>(run.constData()), run.size());
    }
    return seen;
}

// The text as it is seen on a line of its own: a line of right-to-left words turned round whole,
// the blanks between them included. A right-to-left cluster's marks stand after its letter or,
// with marksFirst, before it (they stand on it: a reader that goes by the places takes either).
QString SeenOrder(const QString& text, bool marksFirst = false)
{
    const QList<uint> points = text.toUcs4();
    if (std::none_of(points.begin(), points.end(), RightToLeft))
        return text;
    if (!std::all_of(points.begin(), points.end(), [](char32_t c) {
            return RightToLeft(c) || QChar::isSpace(c) || QChar::category(c) == QChar::Mark_NonSpacing;
        }))
        return MixedSeenOrder(text);
    QString seen;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = clusters.toNextBoundary();
        if (to <= from)
            to = text.size();
        QList<uint> cluster = QStringView(text).mid(from, to - from).toUcs4();
        if (marksFirst)
            std::reverse(cluster.begin(), cluster.end());
        seen.prepend(QString::fromUcs4(reinterpret_cast<const char32_t*>(cluster.constData()), cluster.size()));
        from = to;
    }
    return seen;
}

// pdftotext turns back the right-to-left runs of Hebrew and Arabic; those of other scripts
// (N'Ko, ...) it gives as they are seen.
bool PdftotextKnowsTheDirection(const QString& text)
{
    for (const char32_t ch : text.toUcs4()) {
        const QChar::Direction d = QChar::direction(ch);
        const QChar::Script script = QChar::script(ch);
        if ((d == QChar::DirR || d == QChar::DirAL) && script != QChar::Script_Hebrew && script != QChar::Script_Arabic)
            return false;
    }
    return true;
}

bool HasRightToLeft(const QString& text)
{
    const QList<uint> points = text.toUcs4();
    return std::any_of(points.begin(), points.end(), RightToLeft);
}

// Whether the tool found the text once (pdftotext within the limit above). Ghostscript's txtwrite (10.0) gives right-to-left
// words as they are seen and writes the halves of a character beyond the BMP broken, whoever
// wrote the PDF: from it a right-to-left text is taken as seen, and one with such characters
// is not asked for; it drops blanks between words at will, so it is judged without them.
// The text without the blanks that stand beside a right-to-left letter where the line also holds
// left-to-right letters: pdftotext moves such a blank to the other side of the run it turns back.
QString WithoutBlanksBesideRightToLeft(const QString& text)
{
    const QList<uint> points = text.toUcs4();
    if (std::none_of(points.begin(), points.end(), [](char32_t c) { return QChar::direction(c) == QChar::DirL; }))
        return text;
    QList<uint> kept;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const bool besideRtl = (i > 0 && RightToLeft(points[i - 1])) || (i + 1 < points.size() && RightToLeft(points[i + 1]));
        if (!(points[i] == u' ' && besideRtl))
            kept.append(points[i]);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

bool HasLeftToRight(const QString& text)
{
    const QList<uint> points = text.toUcs4();
    return std::any_of(points.begin(), points.end(), [](char32_t c) { return QChar::direction(c) == QChar::DirL; });
}

// The text without the blanks and punctuation that stand beside a right-to-left letter: on a line
// of both directions pdftotext takes such characters into the right-to-left run beside them and
// turns them round with it, to the run's other end (a fill's separators between its repetitions).
QString WithoutNeutralsBesideRightToLeft(const QString& text)
{
    const QList<uint> points = text.toUcs4();
    auto neutral = [](char32_t c) {
        const QChar::Direction d = QChar::direction(c);
        return d == QChar::DirWS || d == QChar::DirON || d == QChar::DirCS || d == QChar::DirES || d == QChar::DirET
            || d == QChar::DirBN;
    };
    QList<uint> kept;
    for (qsizetype i = 0; i < points.size();) {
        qsizetype end = i;
        while (end < points.size() && neutral(points[end]))
            ++end;
        if (end == i) {
            kept.append(points[i++]);
            continue;
        }
        const bool besideRtl = (i > 0 && RightToLeft(points[i - 1])) || (end < points.size() && RightToLeft(points[end]));
        if (!besideRtl)
            kept.append(points.mid(i, end - i));
        i = end;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

// pdftotext reads a line of a page that reads left to right by runs as seen: a right-to-left run
// begins at its first right-to-left letter, so the marks that end the run in the text's order
// (they stand left of its last letter, where the run begins as seen) are read before it. The
// text with each such run's last marks at its start.
QString MarksEndingRightToLeftRunsFirst(const QString& text)
{
    const QList<uint> points = text.toUcs4();
    auto endsRun = [](char32_t c) {
        const QChar::Direction d = QChar::direction(c);
        return d == QChar::DirL || d == QChar::DirEN || d == QChar::DirAN;
    };
    QList<uint> moved;
    for (qsizetype i = 0; i < points.size();) {
        if (!RightToLeft(points[i])) {
            moved.append(points[i++]);
            continue;
        }
        qsizetype end = i;
        while (end < points.size() && !endsRun(points[end]))
            ++end;
        qsizetype marksEnd = end;
        while (marksEnd > i && QChar::direction(points[marksEnd - 1]) != QChar::DirNSM && !RightToLeft(points[marksEnd - 1]))
            --marksEnd;
        qsizetype marks = marksEnd;
        while (marks > i && QChar::direction(points[marks - 1]) == QChar::DirNSM)
            --marks;
        moved.append(points.mid(marks, marksEnd - marks));
        moved.append(points.mid(i, marks - i));
        moved.append(points.mid(marksEnd, end - marksEnd));
        i = end;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(moved.constData()), moved.size());
}

bool FoundOnce(const QString& tool, const QString& page, const QString& want)
{
    QString found = Comparable(page), wanted = Comparable(want);
    if (tool == QStringLiteral("pdftotext") && HasRightToLeft(wanted) && found.count(wanted) != 1) {
        // On a page that reads left to right the runs of a right-to-left line stand as seen,
        // each in the text's order, and the marks that end a run come first.
        const QString bare = QString(found).remove(u' ');
        for (const QString& order :
            { MarksEndingRightToLeftRunsFirst(wanted), MarksEndingRightToLeftRunsFirst(MixedSeenOrder(wanted, false)) })
            if (bare.count(QString(order).remove(u' ')) == 1)
                return true;
        found = WithoutBlanksBesideRightToLeft(found);
        wanted = WithoutBlanksBesideRightToLeft(wanted);
    }
    if (tool == QStringLiteral("pdftotext") && !PdftotextKnowsTheDirection(wanted))
        return found.count(wanted) == 1 || found.count(SeenOrder(wanted)) == 1
            || found.count(SeenOrder(wanted, true)) == 1;
    if (tool != QStringLiteral("gs"))
        return found.count(wanted) == 1;
    if (wanted.toUcs4().size() != wanted.size())
        return true;
    const QString bare = QString(found).remove(u' ');
    return bare.count(QString(wanted).remove(u' ')) == 1 || bare.count(SeenOrder(wanted).remove(u' ')) == 1
        || bare.count(SeenOrder(wanted, true).remove(u' ')) == 1;
}

// Strings the generated samples leave out: words of several scripts and cases with blanks
// between them, as cards hold them.
const std::vector<std::pair<QString, QString>>& WordSamples()
{
    static const std::vector<std::pair<QString, QString>> words {
        { QStringLiteral("german"), QStringLiteral("Grüße aus Köln, Maß") },
        { QStringLiteral("hebrew words"), QStringLiteral("שלום עולם") },
        { QStringLiteral("arabic words"), QStringLiteral("عيد ميلاد سعيد") },
        { QStringLiteral("devanagari vowel signs"), QStringLiteral("जन्मदिन प्रिया") },
        { QStringLiteral("han"), QStringLiteral("生日 小 山田") },
        { QStringLiteral("hangul compatibility jamo"), QStringLiteral("ㅋㅋ 고마워") },
        { QStringLiteral("greek"), QStringLiteral("Καλημέρα Ωραία") },
        { QStringLiteral("combining marks"), QStringLiteral("Cafe\u0301 n\u0303o") },
        { QStringLiteral("flag"), QStringLiteral("Gruß 🇩🇪 aus Berlin") },
        { QStringLiteral("skin tone"), QStringLiteral("Super 👍🏽 gemacht") },
        { QStringLiteral("joined family"), QStringLiteral("Familie 👨\u200D👩\u200D👧 Berg") },
        { QStringLiteral("blanks"), QStringLiteral("Tag\u00A0und  Nacht") },
        { QStringLiteral("box"), QStringLiteral("Anna \u0378\u0379 Berg") },
        // Symbols after a word of a script without a face: Qt sets them in that script's run.
        { QStringLiteral("symbols after tamil"), QStringLiteral("வணக்கம் – ✓☯🎉👍🏽 Ende") },
        // One glyph of a face may stand for several texts: flags share the regional indicators,
        // skin tones stand alone and within joiner sequences, a face maps two characters onto
        // one glyph (U+1100 and U+11A8 in Droid, "-" and the soft hyphen in DejaVu), characters
        // beyond the BMP and format characters have no character of the BMP to name them by.
        { QStringLiteral("three flags"), QStringLiteral("Deutschland 🇩🇪 Frankreich 🇫🇷 Spanien 🇪🇸") },
        { QStringLiteral("skin tones"),
            QStringLiteral("Daumen 👍🏽 Winken 👋🏿 Technik 👩🏽\u200D💻") },
        { QStringLiteral("beyond the bmp"), QStringLiteral("Note 𝄞 Schlüssel") },
        { QStringLiteral("tag sequence"),
            QStringLiteral("Schottland \U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F Ende") },
        { QStringLiteral("lone modifier"), QStringLiteral("Ton 🏽 allein") },
        { QStringLiteral("jamo"), QStringLiteral("Jamo \u1100 und \u11A8") },
        { QStringLiteral("soft hyphen"), QStringLiteral("Binde-strich Trenn\u00ADstrich") },
        { QStringLiteral("format characters"), QStringLiteral("Trenner a\u180Eb und c\u2060d") },
        { QStringLiteral("hebrew ending in a mark"), QStringLiteral("שלום עולם\u0591") },
        { QStringLiteral("thaana ending in a mark"), QStringLiteral("\u078B\u07A8\u0788\u07AC\u0780\u07A8") },
    };
    return words;
}

// Texts of several lines: the lines of a card greeting in five scripts; each word sample over a
// hard line break with the next one; each word sample repeated until the field wraps it. A
// merge record holds no line breaks: there they are blanks, and the lines wrap.
std::vector<std::pair<QString, QString>> LineSamples()
{
    std::vector<std::pair<QString, QString>> rows { { QStringLiteral("lines greeting"),
        QStringLiteral("Grüße aus Köln – schöne Feiertage!\r\nعيد ميلاد سعيد\r\n生日快乐，万事如意\r\n"
                       "வாழ்த்துக்கள்\r\n🇩🇪 👍🏽 👨\u200D👩\u200D👧") } };
    const auto& words = WordSamples();
    for (size_t i = 0; i < words.size(); ++i) {
        const auto& [name, text] = words[i];
        const auto& next = words[(i + 1) % words.size()];
        rows.emplace_back(QStringLiteral("lines ") + name + QStringLiteral(" / ") + next.first,
            text + QStringLiteral("\r\n") + next.second);
        // Every third gap is two blanks wide, so that the lines do not line up as a table
        // (pdftotext reads words standing in columns on every line column by column).
        QString wrapped = text;
        for (int k = 1; wrapped.size() < 120; ++k)
            wrapped += (k % 3 ? QStringLiteral(" ") : QStringLiteral("  ")) + text;
        rows.emplace_back(QStringLiteral("wrapped ") + name, wrapped);
    }
    return rows;
}

// Whether the page holds the wrapped text and nothing else, word by word in order. A line may
// end within a word where Unicode's line breaking allows it (between Han characters, Hangul
// syllables): the word goes on at the start of the next line. Anywhere else a word must stand
// whole.
bool WrappedTextOnPage(const QString& page, const QString& want)
{
    struct TWord {
        QString Text;
        bool EndsLine;
    };
    std::vector<TWord> found;
    for (const QString& line : page.split(u'\n')) {
        const QStringList words = Comparable(line).split(u' ', Qt::SkipEmptyParts);
        for (qsizetype w = 0; w < words.size(); ++w)
            found.push_back({ words[w], w + 1 == words.size() });
    }
    size_t at = 0;
    for (const QString& word : Comparable(want).split(u' ', Qt::SkipEmptyParts)) {
        if (at == found.size())
            return false;
        QString piece = found[at].Text;
        while (piece != word && found[at].EndsLine && word.startsWith(piece) && at + 1 < found.size())
            piece += found[++at].Text;
        if (piece != word)
            return false;
        ++at;
    }
    return at == found.size();
}

// Whether the tool found the text once; a text of hard lines line by line, each once, in order.
// Ghostscript's txtwrite gives right-to-left lines as they are seen: where a wrapped paragraph's
// lines are not known to the test, it is not asked for.
// Whether the page holds what a circle's arcs show of the text: its words in order, whole, each
// arc cut where it is full with an ellipsis after a word or a beginning of one, the words
// after the cut left out; nothing else.
bool ArcTextOnPage(const QString& tool, const QString& page, const QString& want)
{
    QString found = Comparable(page), wanted = Comparable(QString(want).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    if (tool == QStringLiteral("gs")) {
        if (HasRightToLeft(want) || want.toUcs4().size() != want.size())
            return true;
    } else if (tool == QStringLiteral("pdftotext") && HasRightToLeft(want)) {
        found = WithoutBlanksBesideRightToLeft(found);
        wanted = WithoutBlanksBesideRightToLeft(wanted);
    }
    const QStringList words = wanted.split(u' ', Qt::SkipEmptyParts);
    qsizetype next = 0;
    int seen = 0;
    for (const QString& piece : found.split(u' ', Qt::SkipEmptyParts)) {
        const bool cut = piece.endsWith(u'…');
        const QString word = cut ? piece.chopped(1) : piece;
        if (word.isEmpty())
            continue;
        while (next < words.size() && words[next] != word && !(cut && words[next].startsWith(word)))
            ++next;
        if (next == words.size())
            return false;
        ++next;
        ++seen;
    }
    return seen > 0;
}

// The characters of a line of the page in the order the text holds them, where the tool gives
// a right-to-left line as it is seen: clusters turned round, their marks after or before them.
QStringList LogicalOrders(const QString& tool, const QString& line, const QString& want)
{
    QStringList orders { line };
    if (tool == QStringLiteral("pdftotext") && !PdftotextKnowsTheDirection(want)) {
        QList<uint> points = line.toUcs4();
        std::reverse(points.begin(), points.end());
        orders << SeenOrder(line) << QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
    }
    return orders;
}

// Whether the page holds the text repeated with the separator after each repetition, from its
// start on, line by line: each line goes on where the one before it ended (a blank between them
// or, where Unicode's line breaking ends a line within a word, none). The field cuts the fill at
// a line's end.
bool FillOnPage(const QString& tool, const QString& page, const QString& want)
{
    const QString unit = QString(want).replace(QStringLiteral("\r\n"), kSeparator) + kSeparator;
    QString repeated;
    while (repeated.size() < 4 * page.size() + 4 * unit.size())
        repeated += unit;
    repeated = Comparable(repeated);
    if (tool == QStringLiteral("gs")) {
        if (HasRightToLeft(want) || want.toUcs4().size() != want.size())
            return true;
        const QString bare = QString(Comparable(page)).remove(u' ');
        return !bare.isEmpty() && QString(repeated).remove(u' ').startsWith(bare);
    }
    if (tool == QStringLiteral("pdftotext") && HasRightToLeft(want) && HasLeftToRight(want)) {
        const QString found = WithoutNeutralsBesideRightToLeft(Comparable(page)).remove(u' ');
        // The marks that end a right-to-left run go where pdftotext moves the neutrals beside it.
        const auto withoutMarks = [](const QString& text) {
            QString kept;
            for (const QChar c : text)
                if (c.direction() != QChar::DirNSM)
                    kept += c;
            return kept;
        };
        if (found.isEmpty())
            return false;
        if (WithoutNeutralsBesideRightToLeft(repeated).remove(u' ').startsWith(found)
            || WithoutNeutralsBesideRightToLeft(withoutMarks(repeated))
                   .remove(u' ')
                   .startsWith(WithoutNeutralsBesideRightToLeft(withoutMarks(Comparable(page))).remove(u' ')))
            return true;
        // A fill that begins right to left on a page that reads left to right: pdftotext gives
        // each line's runs as seen, so only its words are judged, each a word of the text.
        if (!RightToLeft(QString(want).toUcs4().value(0)))
            return false;
        // pdftotext moves the blanks beside such runs: a word may hold the ends of two runs.
        const QString text = withoutMarks(repeated);
        for (const QString& word : withoutMarks(Comparable(page)).split(u' ', Qt::SkipEmptyParts)) {
            const QList<uint> points = word.toUcs4();
            for (qsizetype from = 0; from < points.size();) {
                qsizetype to = from + 1;
                while (to < points.size() && RightToLeft(points[to]) == RightToLeft(points[from]))
                    ++to;
                const QString piece = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + from), to - from);
                if (piece != kSeparator.trimmed() && !text.contains(piece))
                    return false;
                from = to;
            }
        }
        return true;
    }
    qsizetype at = 0;
    int lines = 0;
    for (const QString& pageLine : page.split(u'\n')) {
        const QString line = Comparable(pageLine);
        if (line.isEmpty())
            continue;
        bool goesOn = false;
        for (const QString& order : LogicalOrders(tool, line, want)) {
            for (const qsizetype from : { at, at + 1 }) {
                if (from > at && (at >= repeated.size() || repeated[at] != u' '))
                    continue;
                if (QStringView(repeated).mid(from).startsWith(order)) {
                    at = from + order.size();
                    goesOn = true;
                    break;
                }
            }
            if (goesOn)
                break;
        }
        if (!goesOn)
            return false;
        ++lines;
    }
    return lines > 0;
}

bool LinesFoundOnceAsRead(const QString& tool, const QString& page, const QString& name, const QString& want, TRoad road);

// pdftotext reads words that stand in a column on every line (a wrapped text of which each line
// holds one repetition, as a line of boxes an em wide each does) column by column: the page holds
// the wanted words, each as often, in another order.
bool SameWordsAsColumns(const QString& page, const QString& want)
{
    QStringList found = Comparable(page).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QStringList wanted = Comparable(want).split(u' ', Qt::SkipEmptyParts);
    found.sort();
    wanted.sort();
    return found == wanted;
}

// As the readers read text: mutool gives U+180E as a blank (Unicode counted it among the blanks
// up to 6.2), and pdftotext joins a word a line ends with a hyphen in to the next line's first,
// leaving the hyphen out; where such a line was wrapped it is judged without hyphens.
bool LinesFoundOnce(const QString& tool, const QString& page, const QString& name, const QString& want, TRoad road)
{
    const QString wanted = tool == QStringLiteral("mutool") ? QString(want).replace(QChar(0x180E), u' ') : want;
    if (LinesFoundOnceAsRead(tool, page, name, wanted, road))
        return true;
    return tool == QStringLiteral("pdftotext") && want.contains(u'-')
        && LinesFoundOnceAsRead(tool, QString(page).remove(u'-'), name, QString(want).remove(u'-'), road);
}

bool LinesFoundOnceAsRead(const QString& tool, const QString& page, const QString& name, const QString& want, TRoad road)
{
    if (road == TRoad::FillTheLine)
        return FillOnPage(tool, page, want);
    // A text longer than its circle shows the cut with an ellipsis.
    if (road == TRoad::Circle && page.contains(u'…') && !want.contains(u'…'))
        return ArcTextOnPage(tool, page, want);
    const bool wrapped = name.startsWith(QStringLiteral("wrapped"));
    if (tool == QStringLiteral("gs") && wrapped && HasRightToLeft(want))
        return true;
    if (tool != QStringLiteral("gs") && wrapped)
        return WrappedTextOnPage(page, want) || (tool == QStringLiteral("pdftotext") && SameWordsAsColumns(page, want));
    const QStringList lines = want.split(QStringLiteral("\r\n"));
    if (lines.size() == 1)
        return FoundOnce(tool, page, want);
    qsizetype at = -1;
    const QString found = Comparable(page);
    for (const QString& line : lines) {
        if (!FoundOnce(tool, page, line))
            return false;
        // In order: pdftotext and mutool keep the lines where they stand; pdftotext reads the arcs
        // of a circle that begins right to left as seen where the page reads left to right.
        if (tool != QStringLiteral("gs") && !(road == TRoad::Circle && tool == QStringLiteral("pdftotext") && HasRightToLeft(want))) {
            qsizetype here = found.indexOf(Comparable(line));
            if (here < 0 && tool == QStringLiteral("pdftotext"))
                here = found.indexOf(MarksEndingRightToLeftRunsFirst(Comparable(line)));
            if (here <= at)
                return false;
            at = here;
        }
    }
    return true;
}

// Samples that share a page: each stands in a field of its own under a field that holds its mark,
// so that the text between its mark and the next one is the sample's.
QString SampleMark(size_t i)
{
    return QStringLiteral("Nr%1x").arg(i);
}

struct TSharedPage {
    std::vector<size_t> Samples; // by their index in the list printed
    int MergeRecord = -1; // the record whose values the page shows; -1: fixed texts
};

// The samples of each page one field under another at 6 points, each under its mark: fixed texts,
// or merge fields whose record holds marks and samples in turn. The page is as tall as its fields.
void PrintSharedPages(const QString& pdf, const std::vector<QString>& texts, const std::vector<TSharedPage>& pages,
    TLayoutBereich* area)
{
    constexpr REAL kPitch = 30; // tenths of a millimetre a field
    size_t most = 0;
    for (const TSharedPage& page : pages)
        most = std::max(most, page.Samples.size());
    QPdfWriter writer(pdf);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QSizeF(105, 20 + double(2 * most) * kPitch / 10), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    const auto graphics = TMyGraphics::CreateForPrinter(&writer, true);
    graphics->SetPageScale(0.1f);
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            writer.newPage();
        REAL y = 100;
        for (size_t k = 0; k < pages[p].Samples.size(); ++k) {
            const size_t i = pages[p].Samples[k];
            for (const bool mark : { true, false }) {
                TFeldText field(area, nullptr, 50, y);
                field.Width = 950;
                field.Height = kPitch;
                field.Font.Size = 6;
                TPaintContext context;
                if (pages[p].MergeRecord >= 0) {
                    field.TextKind = tkMerge;
                    field.SetMergeText(QStringLiteral("\u00BBF%1\u00AB").arg(2 * k + (mark ? 0 : 1)));
                    context.MergeRecord = pages[p].MergeRecord;
                } else {
                    field.SetFixText(mark ? SampleMark(i) : texts[i]);
                }
                field.Recalc();
                field.Paint(*graphics, context);
                y += kPitch;
            }
        }
    }
}

// The samples of each page found once, each between its mark and the next.
void ExpectSharedPagesFound(const QString& pdf, const testsupport::TempDir& dir, const std::vector<QString>& names,
    const std::vector<QString>& texts, const std::vector<TSharedPage>& pages, const char* what)
{
    for (const QString& tool : { QStringLiteral("pdftotext"), QStringLiteral("mutool"), QStringLiteral("gs") }) {
        const QStringList found = PageTexts(tool, pdf, dir, int(pages.size()));
        for (size_t p = 0; p < pages.size(); ++p) {
            const QString& page = found[qsizetype(p)];
            const std::vector<size_t>& samples = pages[p].Samples;
            for (size_t k = 0; k < samples.size(); ++k) {
                const size_t i = samples[k];
                const qsizetype from = page.indexOf(SampleMark(i));
                const qsizetype to = k + 1 < samples.size() ? page.indexOf(SampleMark(samples[k + 1])) : page.size();
                const QString between = from >= 0 && to > from ? page.mid(from + SampleMark(i).size(), to - from - SampleMark(i).size()) : QString();
                EXPECT_TRUE(LinesFoundOnce(tool, between, names[i], texts[i], TRoad::Block))
                    << what << " page " << p + 1 << " " << names[i].toStdString() << " "
                    << (InstalledFacesCover(texts[i]) ? "" : "(drawn as boxes) ") << tool.toStdString() << ": ["
                    << Comparable(between).toStdString() << "] want [" << Comparable(texts[i]).toStdString() << "]";
            }
        }
    }
}

// Every sample on one page, and all of them in one merge file, a few to a record: whatever else a
// page and its file hold, each is found once where it stands.
void RunSamplesTogether(TLayoutBereich* area, const std::vector<std::pair<QString, QString>>& rows)
{
    std::vector<QString> names, texts;
    for (const auto& [name, text] : rows) {
        names.push_back(name);
        texts.push_back(text);
    }
    testsupport::TempDir dir;
    {
        SCOPED_TRACE("one page");
        const QString pdf = dir.file(QStringLiteral("one_page.pdf"));
        TSharedPage all;
        for (size_t i = 0; i < texts.size(); ++i)
            all.Samples.push_back(i);
        PrintSharedPages(pdf, texts, { all }, area);
        EXPECT_TRUE(CompactPdfFile(pdf));
        ExpectSharedPagesFound(pdf, dir, names, texts, { all }, "one page");
    }
    SCOPED_TRACE("merge file");
    constexpr size_t kPerRecord = 8;
    TSeriendruckInfo& merge = FixtureMerge();
    QStringList fields;
    for (size_t k = 0; k < 2 * kPerRecord; ++k)
        fields << QStringLiteral("F%1").arg(k);
    merge.SetFieldNames(fields);
    std::vector<TSharedPage> pages;
    std::vector<QString> held = texts;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i % kPerRecord == 0) {
            merge.AddRecord();
            pages.push_back({ {}, int(pages.size()) });
        }
        const int record = pages.back().MergeRecord, k = int(pages.back().Samples.size());
        merge.SetFieldValue(record, 2 * k, SampleMark(i));
        merge.SetFieldValue(record, 2 * k + 1, texts[i]);
        held[i] = merge.GetFieldValue(record, 2 * k + 1);
        pages.back().Samples.push_back(i);
    }
    merge.ApplyFilterAndSort();
    merge.ShowPlaceholders = false;
    const QString pdf = dir.file(QStringLiteral("merge.pdf"));
    PrintSharedPages(pdf, texts, pages, area);
    merge.SetFieldNames({});
    merge.ShowPlaceholders = true;
    merge.ApplyFilterAndSort();
    EXPECT_TRUE(CompactPdfFile(pdf));
    ExpectSharedPagesFound(pdf, dir, names, held, pages, "merge file");
}

// Every script's samples, generated from Unicode's data, with words of several scripts and emoji.
std::vector<std::pair<QString, QString>> AllSamples()
{
    std::vector<std::pair<QString, QString>> samples = WordSamples();
    const std::vector<std::pair<QString, QString>> emoji = EmojiTestSamples();
    EXPECT_FALSE(emoji.empty()) << "Unicode's emoji test data (" << kEmojiTestFile << ", package unicode-data) is missing";
    samples.insert(samples.end(), emoji.begin(), emoji.end());
    for (const TScriptSample& sample : ScriptSamples())
        samples.emplace_back(sample.Name, sample.Text);
    return samples;
}

// Every sample and every line sample through one road: each found exactly once by every
// extractor. Samples of scripts no installed face covers are drawn as boxes.
void RunRoadTable(const TRoadCase& road)
{
    TSheetFixture fixture;
    std::vector<std::pair<QString, QString>> rows = AllSamples();
    for (auto& row : LineSamples())
        rows.push_back(std::move(row));
    std::vector<QString> texts;
    for (const auto& row : rows)
        texts.push_back(row.second);
    testsupport::TempDir dir;
    const QString pdf = dir.file(QStringLiteral("table.pdf"));
    const std::vector<QString> held = PrintRoad(pdf, road.Road, texts, fixture.Area);
    for (const QString& tool : { QStringLiteral("pdftotext"), QStringLiteral("mutool"), QStringLiteral("gs") }) {
        const QStringList pages = PageTexts(tool, pdf, dir, int(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_TRUE(LinesFoundOnce(tool, pages[qsizetype(i)], rows[i].first, held[i], road.Road))
                << road.Name << " " << rows[i].first.toStdString()
                << (InstalledFacesCover(rows[i].second) ? "" : " (drawn as boxes)") << " " << tool.toStdString() << ": ["
                << Comparable(pages[qsizetype(i)]).toStdString() << "] want [" << Comparable(held[i]).toStdString() << "]";
        }
    }
}

// The check once more in a child whose fonts are DejaVu and Liberation alone, where most scripts
// have no face and are drawn as boxes.
void RunWithoutTheirFaces(const std::function<void()>& check)
{
    if (testsupport::InSmallFontSet()) {
        EXPECT_FALSE(InstalledFacesCover(QStringLiteral("生日"))) << "a face of Han characters in the small font set";
        check();
        return;
    }
    if (!testsupport::RunInSmallFontSet())
        GTEST_SKIP() << "DejaVu and Liberation are not installed";
}

void PrintTo(const TRoadCase& road, std::ostream* out)
{
    *out << road.Name;
}

// A cell per road: each is a process of its own, and the roads run side by side.
class PdfTextTableRoad : public ::testing::TestWithParam<TRoadCase> { };

} // namespace

TEST_P(PdfTextTableRoad, EveryScriptIsFoundOnce)
{
    RunRoadTable(GetParam());
}

TEST_P(PdfTextTableRoad, EveryScriptIsFoundOnceWithoutTheirFaces)
{
    RunWithoutTheirFaces([] { RunRoadTable(GetParam()); });
}

INSTANTIATE_TEST_SUITE_P(Roads, PdfTextTableRoad, ::testing::ValuesIn(kRoads),
    [](const ::testing::TestParamInfo<TRoadCase>& info) { return std::string(info.param.Name); });

// Every sample on one page, and all of them in one merge file, a few to a record.
TEST(PdfTextTable, EverySampleIsFoundOnceAmongTheOthers)
{
    TSheetFixture fixture;
    RunSamplesTogether(fixture.Area, AllSamples());
}

TEST(PdfTextTable, EverySampleIsFoundOnceAmongTheOthersWithoutTheirFaces)
{
    RunWithoutTheirFaces([] {
        TSheetFixture fixture;
        RunSamplesTogether(fixture.Area, AllSamples());
    });
}

// The face that carries characters no face has is the program's own, as are the twins of faces
// whose glyphs stand for other texts: none is offered in a list of fonts a card can choose from.
TEST(PdfTextTable, TheCarrierFaceIsInNoFontList)
{
    ASSERT_TRUE(CarrierFace(12).isValid());
    ASSERT_FALSE(CarrierTwinData(CarrierFace(12), 0, ".GrussTwinOfTest", "GrussTwinOfTest").isEmpty());
    ASSERT_GE(QFontDatabase::addApplicationFontFromData(
                  CarrierTwinData(CarrierFace(12), 0, ".GrussTwinOfTest", "GrussTwinOfTest")),
        0);
    for (const TEnumFontFace& face : EnumFontFamiliesEx())
        EXPECT_FALSE(face.FaceName.contains(QStringLiteral("Gruss"))) << qPrintable(face.FaceName);
}
