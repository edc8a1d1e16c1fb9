#include "base/rtf_layout.h"

#include "base/formatting.h"
#include "base/geometry.h"
#include "platform/gdiplus/gp_bidi.h"
#include "platform/gdiplus/gp_font.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr double kTolerance = 1e-6;
constexpr int kLeaderLength = 255;
constexpr double kBulletSize = 8;
constexpr qsizetype kFirstMeasure = 64; // characters measured before more are tried

QChar LeaderChar(uint8_t leader)
{
    switch (leader) {
    case rtlDots:
        return u'.';
    case rtlHyphens:
        return u'-';
    case rtlUnderline:
        return u'_';
    case rtlThickLine:
        return u'~';
    case rtlEquals:
        return u'=';
    default:
        return QChar();
    }
}

// A piece that parts the line's runs of text: a tab's room, a leader, right-aligned text.
bool PartsRuns(const TRtfPiece& piece)
{
    return piece.Aligned || piece.Text.isEmpty();
}

// The piece's level: that of its first character of a strong or number direction (its first
// character where it has none).
unsigned char PieceLevel(const QString& text, const std::vector<unsigned char>& levels, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        switch (text[i].direction()) {
        case QChar::DirL:
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirEN:
        case QChar::DirAN:
            return levels[size_t(i)];
        default:
            break;
        }
    }
    return levels[size_t(from)];
}

// Puts pieces [first, end) of a line, which hold no tab, where they are read: the pieces and
// the gaps between them (a blank each) take the levels the bidirectional algorithm gives the
// line's text and stand in the order those levels give, side by side from the room's left.
// Each piece's own letters are set by the drawing in their order already. The list keeps the
// order they are read in: a PDF holds them so, and readers that go by the file's order (mutool)
// read the words in that order.
void OrderPiecesOfSegment(QList<TRtfPiece>& pieces, qsizetype first, qsizetype end)
{
    constexpr double kGap = 1e-6;
    QString text;
    std::vector<std::pair<qsizetype, qsizetype>> ranges; // each piece's letters in the text
    std::vector<qsizetype> gapAt; // the blank after each piece, -1 where the next one touches it
    for (qsizetype k = first; k < end; ++k) {
        const QString& piece = pieces[k].Text;
        qsizetype length = piece.size();
        while (length > 0 && piece[length - 1] == u' ')
            --length;
        const qsizetype from = text.size();
        text += length > 0 ? piece.left(length) : piece;
        ranges.emplace_back(from, text.size());
        const bool gap = k + 1 < end && pieces[k + 1].X > pieces[k].X + pieces[k].Width + kGap;
        gapAt.push_back(gap ? text.size() : -1);
        if (gap)
            text += u' ';
    }
    const std::vector<unsigned char> levels = BidiLevels(text, Qt::LeftToRight);
    if (levels.empty())
        return; // left to right as placed
    // Items: piece k is 2k, the gap after it 2k + 1 (with no room where there is none).
    std::vector<unsigned char> itemLevels;
    std::vector<double> itemWidths;
    for (size_t k = 0; k < ranges.size(); ++k) {
        const TRtfPiece& piece = pieces[first + qsizetype(k)];
        itemLevels.push_back(PieceLevel(text, levels, ranges[k].first, ranges[k].second));
        itemWidths.push_back(piece.Width);
        if (k + 1 == ranges.size())
            break;
        const double room = pieces[first + qsizetype(k) + 1].X - (piece.X + piece.Width);
        itemLevels.push_back(gapAt[k] >= 0 ? levels[size_t(gapAt[k])] : itemLevels.back());
        itemWidths.push_back(std::max(room, 0.0));
    }
    double x = pieces[first].X;
    for (const int item : VisualOrderOfLevels(itemLevels)) {
        if (item % 2 == 0)
            pieces[first + item / 2].X = x;
        x += itemWidths[size_t(item)];
    }
}

// Orders each stretch of text between the tabs of a line from its piece first on.
void OrderRightToLeftRuns(QList<TRtfPiece>& pieces, qsizetype first)
{
    for (qsizetype i = first; i < pieces.size();) {
        if (PartsRuns(pieces[i])) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < pieces.size() && !PartsRuns(pieces[end]))
            ++end;
        if (end - i > 1)
            OrderPiecesOfSegment(pieces, i, end);
        i = end;
    }
}

int TrailingBlanks(const QString& text)
{
    int n = 0;
    for (qsizetype i = text.size() - 1; i >= 0 && text[i] == u' '; --i)
        ++n;
    return n;
}

QString WithoutTrailingBlanks(const QString& text)
{
    return text.left(text.size() - TrailingBlanks(text));
}

// Sign and digit characters a decimal tab aligns before, thousands separators among them.
qsizetype LeadingNumberLength(const QString& text)
{
    const QChar thousands = DefaultFormatSettings().ThousandSeparator;
    qsizetype i = 0;
    while (
        i < text.size() && (text[i].isDigit() || text[i] == u'+' || text[i] == u'-' || text[i] == thousands))
        ++i;
    return i;
}

TRtfFontRequest FontOfRun(const TRtfRun& run)
{
    TRtfFontRequest font;
    font.FontNumber = run.FontNumber;
    font.Size = run.Size;
    font.Style = ((run.Flags & rcfBold) ? 1 : 0) | ((run.Flags & rcfItalic) ? 2 : 0)
        | ((run.Flags & rcfStrike) ? 8 : 0);
    font.Script = (run.Flags & rcfSuperscript) ? rsSuperscript
        : (run.Flags & rcfSubscript)           ? rsSubscript
                                               : rsNormal;
    return font;
}

uint8_t UnderlineOfRun(const TRtfRun& run)
{
    return (run.Flags & rcfUnderline) ? ruSingle : (run.Flags & rcfDottedUnderline) ? ruDotted : ruNone;
}

bool IsTextRun(const TRtfRun& run)
{
    return run.Text != u"\t" && run.Text != u"\n";
}

class TRtfLayouter {
public:
    TRtfLayouter(const TRtfDocument& doc, double width, double stopBelow, TRtfMeasurer& measurer)
        : m_doc(doc)
        , m_width(width)
        , m_stopBelow(stopBelow)
        , m_measurer(measurer)
    {
    }

    TRtfLayout Run()
    {
        // The last paragraph is the empty one a final paragraph end opens; one that holds text
        // was left unfinished (no closing paragraph end) and is drawn like the others.
        const qsizetype count = m_doc.Paragraphs.size();
        for (qsizetype i = 0; i < count; ++i) {
            if (i + 1 == count && !HoldsText(m_doc.Paragraphs[i]))
                break;
            if (Full())
                break;
            LayoutParagraph(m_doc.Paragraphs[i]);
        }
        m_result.Height = m_top;
        return std::move(m_result);
    }

private:
    static bool HoldsText(const TRtfParagraph& para)
    {
        return std::any_of(
            para.Runs.begin(), para.Runs.end(), [](const TRtfRun& run) { return !run.Text.isEmpty(); });
    }

    void SetFont(const TRtfFontRequest& font)
    {
        if (m_hasFont && font == m_font)
            return;
        m_font = font;
        m_hasFont = true;
        m_metrics = m_measurer.SetFont(font);
    }

    void StartLine()
    {
        m_line = TRtfLine();
        m_line.Top = m_top;
        m_line.Baseline = m_top;
        m_endX = m_x;
    }

    void RaiseLine()
    {
        m_line.Height = std::max(m_line.Height, m_metrics.LineHeight);
        m_line.Baseline = std::max(m_line.Baseline, m_line.Top + m_metrics.Ascent);
    }

    bool LineEmpty() const { return m_line.Pieces.isEmpty(); }

    // The next line would start at or below the height asked for: nothing more can show.
    bool Full()
    {
        if (m_top < m_stopBelow)
            return false;
        m_result.Complete = false;
        return true;
    }

    void LayoutParagraph(const TRtfParagraph& para)
    {
        m_para = &para;
        m_limit = m_width - para.RightIndent;
        m_x = double(para.LeftIndent) + para.FirstIndent;
        m_firstLine = true;
        m_tabPlaced = false;
        m_underlineThickness = 0;
        m_hasBullet = !para.BulletText.isEmpty();
        StartLine();
        if (m_hasBullet)
            PrepareBullet(para);
        for (qsizetype i = 0; i < para.Runs.size(); ++i) {
            if (Full())
                return;
            const TRtfRun& run = para.Runs[i];
            if (run.Text == u"\t")
                PlaceTab(run, i + 1 < para.Runs.size() ? &para.Runs[i + 1] : nullptr);
            else if (run.Text == u"\n")
                EndLine(false);
            else
                PlaceText(run);
        }
        EndLine(true);
    }

    void PrepareBullet(const TRtfParagraph& para)
    {
        TRtfFontRequest font;
        font.FontNumber = para.BulletFont;
        font.Size = kBulletSize;
        SetFont(font);
        m_bullet = TRtfPiece();
        m_bullet.Font = font;
        m_bullet.X = m_x;
        m_bullet.Width = m_measurer.Width(para.BulletText);
        m_bullet.Ascent = m_metrics.Ascent;
        m_bullet.Descent = m_metrics.Descent;
        m_bullet.Text = para.BulletText;
        m_bullet.Color = 0xFF000000;
        const double after = m_x + m_bullet.Width;
        m_x = para.LeftIndent >= after ? double(para.LeftIndent) : after + m_metrics.BlankWidth;
        m_endX = m_x;
    }

    TRtfPiece& AddPiece(const TRtfRun& run, const QString& text, double width)
    {
        TRtfPiece piece;
        piece.X = m_x;
        piece.Width = width;
        piece.Font = FontOfRun(run);
        piece.Color = 0xFF000000 | m_doc.TextColor(run.Color);
        piece.Highlight = run.Highlight;
        piece.Underline = UnderlineOfRun(run);
        piece.UnderlineThickness = m_metrics.UnderlineThickness;
        piece.Ascent = m_metrics.Ascent;
        piece.Descent = m_metrics.Descent;
        piece.Text = text;
        if (piece.Underline != ruNone)
            m_underlineThickness = std::max(m_underlineThickness, piece.UnderlineThickness);
        m_line.Pieces.append(piece);
        m_endX = piece.X + width;
        return m_line.Pieces.last();
    }

    double NextTabStop(const TRtfParagraph& para, TRtfTabStop& used) const
    {
        used = TRtfTabStop();
        for (const TRtfTabStop& stop : para.Tabs)
            if (stop.Position > m_x + kTolerance) {
                used = stop;
                break;
            }
        const bool found = used.Position > m_x + kTolerance;
        // A hanging first line reaches the text of the following lines with one tab.
        if (m_firstLine && para.FirstIndent < 0 && para.LeftIndent > m_x + kTolerance
            && (!found || para.LeftIndent < used.Position)) {
            used = TRtfTabStop { para.LeftIndent, rtkLeft, rtlNone };
            return para.LeftIndent;
        }
        if (found)
            return used.Position;
        used = TRtfTabStop();
        return (std::floor(m_x / kRtfDefaultTabWidth + kTolerance) + 1) * kRtfDefaultTabWidth;
    }

    void PlaceTab(const TRtfRun& run, const TRtfRun* following)
    {
        TRtfTabStop used;
        double stop = NextTabStop(*m_para, used);
        if (used.Kind != rtkLeft && following && IsTextRun(*following)) {
            SetFont(FontOfRun(*following));
            const QString& text = following->Text;
            double shift = 0;
            if (used.Kind == rtkCentre) {
                shift = m_measurer.Width(text) / 2;
            } else if (used.Kind == rtkRight) {
                shift = m_measurer.Width(text);
            } else {
                const qsizetype digits = LeadingNumberLength(text);
                shift = m_measurer.Width(digits > 0 ? text.left(digits) : text);
            }
            stop -= shift;
        }
        SetFont(FontOfRun(run));
        if (stop > m_x + kTolerance) {
            const QChar leader = LeaderChar(used.Leader);
            TRtfPiece& piece
                = AddPiece(run, leader.isNull() ? QString() : QString(kLeaderLength, leader), stop - m_x);
            piece.Aligned = used.Kind == rtkRight || !leader.isNull();
            m_tabPlaced = true;
            m_x = stop;
        }
        // A stop pulled back before x by wide right-aligned text leaves x where it is, so that
        // text never runs back over what the line already holds.
    }

    // Measures from start no more of the text than can fit, so that a long word in a narrow
    // column costs no more than its length. whole tells whether all the rest fits.
    TRtfFit MeasureFitting(const QString& text, qsizetype start, double available, bool& whole)
    {
        const qsizetype rest = text.size() - start;
        qsizetype n = std::min<qsizetype>(rest, kFirstMeasure);
        for (;;) {
            const TRtfFit fit = m_measurer.Measure(n == text.size() ? text : text.mid(start, n), available);
            if (n >= rest || fit.Fitted < n) {
                whole = n >= rest && fit.Fitted >= n && fit.Width <= available + kTolerance;
                return fit;
            }
            n = std::min(rest, 2 * n);
        }
    }

    void PlaceText(const TRtfRun& run)
    {
        SetFont(FontOfRun(run));
        RaiseLine();
        const QString& text = run.Text;
        qsizetype start = 0;
        while (start < text.size()) {
            bool whole = false;
            const TRtfFit fit = MeasureFitting(text, start, m_limit - m_x, whole);
            if (whole) {
                const QString piece = start == 0 ? text : text.mid(start);
                AddPiece(run, piece, fit.Width);
                m_x += fit.Width + TrailingBlanks(piece) * m_metrics.BlankWidth;
                if (m_x >= m_limit - kTolerance)
                    EndLine(false);
                return;
            }
            start = PlaceBrokenText(run, text, start, fit);
            EndLine(false);
            if (Full())
                return;
            if (start < text.size())
                RaiseLine();
        }
    }

    // Places what of the text from start fits before the line ends; answers where the rest
    // begins on the next line.
    qsizetype PlaceBrokenText(const TRtfRun& run, const QString& text, qsizetype start, const TRtfFit& fit)
    {
        const qsizetype rest = text.size() - start;
        const qsizetype fitted = std::clamp<qsizetype>(fit.Fitted, 0, rest);
        qsizetype cut = FindLineBreak(WithoutTrailingBlanks(text.mid(start, fitted)));
        if (cut == 0) {
            // No break opportunity: a word wider than a whole line is cut where it stops
            // fitting, any other moves to the next line. A line start that holds nothing yet
            // takes at least one character, so that every line makes progress.
            const bool atLineStart = LineEmpty() && m_x <= m_para->LeftIndent + kTolerance;
            bool fitsLine = false;
            MeasureFitting(text, start, m_limit - m_para->LeftIndent, fitsLine);
            if (fitsLine && !atLineStart)
                return start;
            cut = LineEmpty() ? std::max<qsizetype>(fitted, 1) : fitted;
            const qsizetype end = start + cut;
            if (cut > 0 && end < text.size() && text[end].isLowSurrogate() && text[end - 1].isHighSurrogate())
                ++cut;
        }
        const QString piece = WithoutTrailingBlanks(text.mid(start, cut));
        if (!piece.isEmpty())
            AddPiece(run, piece, m_measurer.Width(piece));
        qsizetype next = start + cut;
        while (next < text.size() && text[next] == u' ')
            ++next;
        return next;
    }

    void EndLine(bool lastOfParagraph)
    {
        if (lastOfParagraph && m_line.Height <= 0)
            RaiseLine();
        if (m_firstLine && m_hasBullet) {
            m_bullet.Top = m_line.Baseline - m_bullet.Ascent;
            m_line.Pieces.prepend(m_bullet);
        }
        const int textStart = m_firstLine && m_hasBullet ? 1 : 0;
        if (m_para->Alignment == raJustified && !lastOfParagraph && !m_tabPlaced)
            Justify(textStart);
        OrderRightToLeftRuns(m_line.Pieces, textStart);
        double offset = 0;
        if (m_para->Alignment == raRight)
            offset = m_limit - m_endX;
        else if (m_para->Alignment == raCentre)
            offset = (m_limit - m_endX) / 2;
        for (qsizetype i = textStart; i < m_line.Pieces.size(); ++i) {
            TRtfPiece& piece = m_line.Pieces[i];
            piece.X += offset;
            piece.Top = PieceTop(piece);
        }
        CollectHighlights(textStart);
        CollectUnderlines(textStart);
        m_result.Lines.append(std::move(m_line));
        m_top += std::round(m_result.Lines.last().Height);
        m_x = m_para->LeftIndent;
        m_firstLine = false;
        StartLine();
    }

    double PieceTop(const TRtfPiece& piece) const
    {
        switch (piece.Font.Script) {
        case rsSuperscript:
            return m_line.Top;
        case rsSubscript:
            return m_line.Baseline - piece.Ascent + piece.Descent;
        default:
            return m_line.Baseline - piece.Ascent;
        }
    }

    // Spreads the free room of the line evenly over the gaps between its pieces of text.
    void Justify(int textStart)
    {
        int texts = 0;
        for (qsizetype i = textStart; i < m_line.Pieces.size(); ++i)
            texts += m_line.Pieces[i].Text.isEmpty() ? 0 : 1;
        const double free = m_limit - m_endX;
        if (texts < 2 || free <= 0)
            return;
        const double gap = free / (texts - 1);
        int before = 0;
        for (qsizetype i = textStart; i < m_line.Pieces.size(); ++i) {
            TRtfPiece& piece = m_line.Pieces[i];
            if (piece.Text.isEmpty()) {
                piece.X += std::max(before - 1, 0) * gap;
                continue;
            }
            piece.X += before * gap;
            ++before;
        }
    }

    // From the left edge to the right edge of pieces [first, end) (a right-to-left run stands
    // mirrored: its first piece is its rightmost).
    static std::pair<double, double> Extent(const QList<TRtfPiece>& pieces, qsizetype first, qsizetype end)
    {
        double left = pieces[first].X, right = pieces[first].X + pieces[first].Width;
        for (qsizetype k = first + 1; k < end; ++k) {
            left = std::min(left, pieces[k].X);
            right = std::max(right, pieces[k].X + pieces[k].Width);
        }
        return { left, right };
    }

    void CollectHighlights(int textStart)
    {
        const QList<TRtfPiece>& pieces = m_line.Pieces;
        for (qsizetype i = textStart; i < pieces.size();) {
            const int index = pieces[i].Highlight;
            qsizetype j = i + 1;
            while (j < pieces.size() && pieces[j].Highlight == index)
                ++j;
            if (index > 0) {
                TRtfHighlight band;
                const auto [left, right] = Extent(pieces, i, j);
                band.X = left;
                band.Width = right - left;
                band.Top = m_line.Top;
                band.Height = m_line.Height;
                band.Color = 0xFF000000 | m_doc.HighlightColor(index);
                m_line.Highlights.append(band);
            }
            i = j;
        }
    }

    void CollectUnderlines(int textStart)
    {
        const QList<TRtfPiece>& pieces = m_line.Pieces;
        auto sameBar = [](const TRtfPiece& a, const TRtfPiece& b) {
            return a.Underline == b.Underline && a.Color == b.Color && a.Font.Script == b.Font.Script;
        };
        for (qsizetype i = textStart; i < pieces.size();) {
            qsizetype j = i + 1;
            while (j < pieces.size() && sameBar(pieces[i], pieces[j]))
                ++j;
            const TRtfPiece& first = pieces[i];
            if (first.Underline != ruNone) {
                TRtfUnderlineBar bar;
                std::tie(bar.X1, bar.X2) = Extent(pieces, i, j);
                bar.Y = first.Font.Script == rsSubscript
                    ? m_line.Baseline + first.Descent + 1.5 * first.UnderlineThickness
                    : m_line.Baseline + 1.5 * m_underlineThickness;
                bar.PenWidth = m_underlineThickness;
                bar.Dotted = first.Underline == ruDotted;
                bar.Color = first.Color;
                m_line.Underlines.append(bar);
            }
            i = j;
        }
    }

    const TRtfDocument& m_doc;
    double m_width;
    double m_stopBelow;
    TRtfMeasurer& m_measurer;
    TRtfLayout m_result;

    TRtfFontRequest m_font;
    bool m_hasFont = false;
    TRtfFontMetrics m_metrics;

    const TRtfParagraph* m_para = nullptr;
    double m_limit = 0;
    double m_x = 0;
    double m_top = 0;
    double m_endX = 0;
    bool m_firstLine = true;
    bool m_tabPlaced = false;
    bool m_hasBullet = false;
    double m_underlineThickness = 0;
    TRtfPiece m_bullet;
    TRtfLine m_line;
};

} // namespace

TRtfLayout LayoutRtf(const TRtfDocument& doc, double width, TRtfMeasurer& measurer, double stopBelow)
{
    return TRtfLayouter(doc, width, stopBelow, measurer).Run();
}
