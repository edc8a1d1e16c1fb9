#include "base/pdf_page_content.h"

#include "base/pdf_syntax.h"
#include "platform/gdiplus/gp_pdf_device.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace {

struct TContentMatrix {
    double A = 1, B = 0, C = 0, D = 1, E = 0, F = 0;

    // This transformation, then `outer` (PDF's row-vector order: this × outer).
    TContentMatrix Then(const TContentMatrix& outer) const
    {
        return { A * outer.A + B * outer.C, A * outer.B + B * outer.D, C * outer.A + D * outer.C,
            C * outer.B + D * outer.D, E * outer.A + F * outer.C + outer.E, E * outer.B + F * outer.D + outer.F };
    }

    // The length of a unit step in the direction this stretches most.
    double Stretch() const
    {
        const double half = (A * A + B * B + C * C + D * D) / 2;
        const double det = A * D - B * C;
        return std::sqrt(half + std::sqrt(std::max(0.0, half * half - det * det)));
    }
};

// Decimal places that keep a rounded coordinate within the allowed error on the page when one
// unit is `stretch` points long.
int DecimalsFor(double stretch)
{
    if (!(stretch > 0) || !std::isfinite(stretch))
        return 6;
    const double decimals = std::ceil(std::log10(stretch / (2 * kLeanContentMaxErrorPt)) - 1e-9);
    return int(std::clamp(decimals, 0.0, 6.0));
}

double PowerOfTen(int decimals)
{
    static const double powers[] = { 1, 10, 100, 1e3, 1e4, 1e5, 1e6 };
    return powers[decimals];
}

// The grid count as a decimal at `at` (at most kMaxGridNumberBytes); the end of what was written.
constexpr qsizetype kMaxGridNumberBytes = 40;
char* WriteGridNumber(char* at, long long count, int decimals)
{
    char digits[24];
    const bool negative = count < 0;
    unsigned long long magnitude = negative ? 0ull - (unsigned long long)count : (unsigned long long)count;
    // Trailing zeros of the fraction are not written.
    while (decimals > 0 && magnitude % 10 == 0) {
        magnitude /= 10;
        --decimals;
    }
    const int length = int(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    if (negative)
        *at++ = '-';
    if (length <= decimals) {
        *at++ = '0';
        *at++ = '.';
        at = std::fill_n(at, decimals - length, '0');
        return std::copy_n(digits, length, at);
    }
    at = std::copy_n(digits, length - decimals, at);
    if (decimals > 0) {
        *at++ = '.';
        at = std::copy_n(digits + length - decimals, decimals, at);
    }
    return at;
}

void AppendGridNumber(QByteArray& out, long long count, int decimals)
{
    char number[kMaxGridNumberBytes];
    const char* end = WriteGridNumber(number, count, decimals);
    // Composed whole and appended once: QByteArray's append is an insert, many times the cost of
    // a copy into room already there.
    const qsizetype size = out.size();
    out.resize(size + (end - number));
    std::memcpy(out.data() + size, number, size_t(end - number));
}

// Bytes put at the end of the output, whose room is reserved: QByteArray's append is an insert,
// several times the cost of the copy, and a page's content is written a few bytes at a time.
void Put(QByteArray& out, QByteArrayView bytes)
{
    const qsizetype size = out.size();
    out.resize(size + bytes.size());
    std::memcpy(out.data() + size, bytes.data(), size_t(bytes.size()));
}

void Put(QByteArray& out, char c)
{
    Put(out, QByteArrayView(&c, 1));
}

long long GridCount(double value, int decimals)
{
    return std::llround(value * PowerOfTen(decimals));
}

bool IsNumberToken(QByteArrayView text)
{
    const char c = text.front();
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

// A number as Qt's writer puts it (a sign, at most 15 digits and a point), read exactly: the
// digits as a whole number and the power of ten below it are both exact in a double, so their
// quotient is the nearest double to the decimal, as from_chars gives it, at a fraction of the
// cost (every point of every path on a page is read). None for anything else.
std::optional<double> PlainDecimal(const char* at, const char* end)
{
    static constexpr double powers[]
        = { 1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
    const bool negative = at != end && *at == '-';
    if (negative || (at != end && *at == '+'))
        ++at;
    long long digits = 0;
    int count = 0, fraction = -1;
    for (; at != end; ++at) {
        if (*at >= '0' && *at <= '9') {
            digits = digits * 10 + (*at - '0');
            ++count;
            if (fraction >= 0)
                ++fraction;
        } else if (*at == '.' && fraction < 0) {
            fraction = 0;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0 || count > 15)
        return std::nullopt;
    const double value = double(digits) / powers[std::max(fraction, 0)];
    return negative ? -value : value;
}

// A number as PlainDecimal reads it, from `at` (moved past it) up to the first byte that is no
// digit or point: read in the one pass that finds its end.
std::optional<double> ReadPlainDecimal(const char* data, qsizetype& at, qsizetype size)
{
    static constexpr double powers[]
        = { 1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
    const bool negative = at < size && data[at] == '-';
    if (negative || (at < size && data[at] == '+'))
        ++at;
    long long digits = 0;
    int count = 0, fraction = -1;
    for (; at < size; ++at) {
        const char c = data[at];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + (c - '0');
            if (++count > 15)
                return std::nullopt;
            if (fraction >= 0)
                ++fraction;
        } else if (c == '.' && fraction < 0) {
            fraction = 0;
        } else {
            break;
        }
    }
    if (count == 0)
        return std::nullopt;
    const double value = double(digits) / powers[std::max(fraction, 0)];
    return negative ? -value : value;
}

std::optional<double> NumberOf(QByteArrayView text)
{
    if (const std::optional<double> plain = PlainDecimal(text.data(), text.data() + text.size()))
        return plain;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool IsOperatorToken(QByteArrayView text)
{
    const char c = text.front();
    if (IsNumberToken(text) || c == '/' || c == '(' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{'
        || c == '}')
        return false;
    // Of the words that are no operators, each starts with one of these.
    if (c != 't' && c != 'f' && c != 'n')
        return true;
    return text != "true" && text != "false" && text != "null";
}

constexpr quint32 OpKey(const char* op)
{
    quint32 key = 0;
    for (; *op; ++op)
        key = key << 8 | quint8(*op);
    return key;
}

enum class TOpKind {
    Other, // draws, or is passed on as it stands
    State, // sets state only
    PathPoint,
    Colour,
    Save,
    Restore,
    Transform,
    BeginText,
    EndText,
    MoveLine,
    Show,
    TextMatrix,
    Font,
    InlinePicture,
    TextSpacing, // text operators Qt does not write
};

TOpKind KindOf(QByteArrayView op)
{
    if (op.size() > 3)
        return TOpKind::Other;
    quint32 key = 0;
    for (char c : op)
        key = key << 8 | quint8(c);
    switch (key) {
    case OpKey("w"): case OpKey("J"): case OpKey("j"): case OpKey("M"): case OpKey("d"): case OpKey("ri"):
    case OpKey("i"): case OpKey("gs"): case OpKey("CS"): case OpKey("cs"): case OpKey("h"): case OpKey("W"):
    case OpKey("W*"): case OpKey("n"):
        return TOpKind::State;
    case OpKey("m"): case OpKey("l"): case OpKey("c"): case OpKey("v"): case OpKey("y"): case OpKey("re"):
        return TOpKind::PathPoint;
    case OpKey("SC"): case OpKey("SCN"): case OpKey("sc"): case OpKey("scn"): case OpKey("G"): case OpKey("g"):
    case OpKey("RG"): case OpKey("rg"): case OpKey("K"): case OpKey("k"):
        return TOpKind::Colour;
    case OpKey("q"):
        return TOpKind::Save;
    case OpKey("Q"):
        return TOpKind::Restore;
    case OpKey("cm"):
        return TOpKind::Transform;
    case OpKey("BT"):
        return TOpKind::BeginText;
    case OpKey("ET"):
        return TOpKind::EndText;
    case OpKey("Td"):
        return TOpKind::MoveLine;
    case OpKey("Tj"):
        return TOpKind::Show;
    case OpKey("Tm"):
        return TOpKind::TextMatrix;
    case OpKey("Tf"):
        return TOpKind::Font;
    case OpKey("BI"): case OpKey("ID"): case OpKey("EI"):
        return TOpKind::InlinePicture;
    case OpKey("TJ"): case OpKey("'"): case OpKey("\""): case OpKey("T*"): case OpKey("TD"): case OpKey("Tc"):
    case OpKey("Tw"): case OpKey("Tz"): case OpKey("TL"): case OpKey("Ts"):
        return TOpKind::TextSpacing;
    default:
        return TOpKind::Other;
    }
}

// A group of nothing but these shows nothing.
bool ShowsNothing(TOpKind kind)
{
    return kind == TOpKind::State || kind == TOpKind::PathPoint || kind == TOpKind::Colour
        || kind == TOpKind::Transform;
}

constexpr int kColourDecimals = 4;

// One letter or string shown by its own command in the source, waiting to join a run.
struct TShownString {
    TPdfToken String; // a hex string of two-byte codes, or any string where its advance is unknown
    double X; // where the source shows it, in text space
    double Advance; // how far the pen moves after it, in text space
};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The advance of a hex string of two-byte codes in thousandths of the font size; none when it
// is not one (written with blanks inside, an odd length).
std::optional<double> HexStringAdvance(QByteArrayView text, const TPdfGlyphWidths& widths)
{
    if (text.size() < 6 || text.front() != '<' || (text.size() - 2) % 4 != 0)
        return std::nullopt;
    double advance = 0;
    for (qsizetype at = 1; at + 1 < text.size(); at += 4) {
        int code = 0;
        for (qsizetype i = at; i < at + 4; ++i) {
            const int digit = HexValue(text[i]);
            if (digit < 0)
                return std::nullopt;
            code = code * 16 + digit;
        }
        advance += widths.Of(quint16(code));
    }
    return advance;
}

// Whether the operator is the word, compared inline (Qt's comparison with a literal goes out of
// line for every operator of a page).
template <size_t N> bool IsOp(QByteArrayView op, const char (&word)[N])
{
    return op.size() == qsizetype(N - 1) && std::memcmp(op.data(), word, N - 1) == 0;
}

// The fill operators whose paths may be written as a moved copy of an earlier one.
bool IsFill(QByteArrayView op)
{
    return IsOp(op, "f") || IsOp(op, "f*");
}

// A path written out shorter than this is not worth its moved copy's "q … cm … Q".
constexpr qsizetype kMinMovedPathBytes = 160;
// A new path is compared with this many of the latest paths of its shape only.
constexpr size_t kMovedPathCandidates = 8;
// Deflate finds repeated bytes only this far back: a path last written before that gains nothing
// by a move, and is no longer kept.
constexpr qsizetype kDeflateWindow = 32768;
// At most the "q", the move and its "cm" before a moved copy's bytes.
constexpr qsizetype kMovePrefixBytes = 48;
// Contours whose boxes come this close are filled together: filled apart, the edge pixels they
// share would be painted twice, darker under a half-transparent colour.
constexpr double kFigureGapPt = 0.25;
// What stands in a figure's place until it is known how the file draws it.
constexpr char kFigureMarkBegin = '\x01';
constexpr char kFigureMarkEnd = '\x02';

size_t NumbersOfPathOp(char op)
{
    return op == 'm' || op == 'l' ? 2 : op == 'c' ? 6 : op == 'v' || op == 'y' ? 4 : 0;
}

// A filled path as the source gives it and as it went into the output.
struct TWrittenPath {
    std::vector<double> Numbers; // the points as the source has them, x and y in turn
    QByteArray Bytes; // as written: its points and its fill operator
    std::vector<double> Written; // where the output puts each point
    TContentMatrix Ctm;
    int Decimals;
    qsizetype LastAt; // where its bytes were last written in the output
};

// One contour of a path: its operators and numbers, and the box around its points.
struct TContour {
    size_t FirstOp, EndOp, FirstNumber;
    double Box[4];
};

class TContentRewriter {
public:
    TContentRewriter(const QByteArray& content, const TPdfFontWidths& fonts, bool figures)
        : m_content(content)
        , m_fonts(fonts)
        , m_figures(figures && !content.contains(kFigureMarkBegin))
    {
        m_out.reserve(content.size());
    }

    TLeanFigureContent TakeFigures(QByteArray content)
    {
        return { std::move(content), std::move(m_figureList), std::move(m_placements) };
    }

    std::optional<QByteArray> Run()
    {
        qsizetype at = 0;
        TPdfToken token;
        std::vector<TPdfToken> operands;
        for (;;) {
            if (m_inText && operands.empty() && ShowGlyphStep(at))
                continue;
            const TPdfRead read = ReadPdfToken(m_content, at, m_content.size(), token);
            if (read == TPdfRead::Broken)
                return std::nullopt;
            if (read == TPdfRead::End)
                break;
            if (!IsOperatorToken(Text(token))) {
                operands.push_back(token);
                continue;
            }
            if (!Handle(Text(token), KindOf(Text(token)), operands))
                return std::nullopt;
            operands.clear();
        }
        if (!operands.empty() || m_inText)
            return std::nullopt;
        return m_out;
    }

private:
    QByteArrayView Text(const TPdfToken& token) const { return PdfTokenText(m_content, token); }

    bool Handle(QByteArrayView op, TOpKind kind, const std::vector<TPdfToken>& operands)
    {
        if (kind == TOpKind::InlinePicture)
            return false; // inline pictures hold binary data the tokens cannot skip
        if (m_inText) {
            m_path.Start = -1;
            return HandleInText(op, kind, operands);
        }
        const bool pathPart = kind == TOpKind::PathPoint || IsOp(op, "h");
        if (pathPart)
            NotePathPart(op, operands);
        else if (m_path.Start >= 0 && !IsFill(op))
            m_path.Start = -1;
        switch (kind) {
        case TOpKind::Save:
            return Save();
        case TOpKind::Restore:
            return Restore(operands);
        case TOpKind::BeginText:
            return BeginText(operands);
        case TOpKind::PathPoint:
            return EmitRounded(op, kind, operands, m_pathDecimals);
        case TOpKind::Colour:
            NoteFillColour(op, operands);
            return EmitRounded(op, kind, operands, kColourDecimals);
        case TOpKind::Transform:
            if (!Transform(operands))
                return false;
            break;
        case TOpKind::State:
            if (IsOp(op, "cs"))
                m_fillIsPattern = false; // a new colour space starts without a pattern
            break;
        default:
            break;
        }
        if (IsFill(op) && m_path.Start >= 0) {
            if (IsStepCopyMark())
                return WriteStepCopy(op, kind, operands);
            m_lastFill = { m_path.Shape, m_path.Numbers, m_path.Ops, m_path.Movable, m_ctm };
        }
        EmitVerbatim(op, kind, operands);
        if (!pathPart && m_path.Start >= 0)
            WriteAsMovedCopy(op);
        return true;
    }

    // --- the marks of a soft shadow's copies (platform/gdiplus/gp_pdf_device.h) ---

    bool IsStepCopyMark() const
    {
        const std::vector<char>& ops = m_path.Ops;
        const std::vector<double>& n = m_path.Numbers;
        return (ops.size() == 3 || (ops.size() == 4 && ops[3] == 'h')) && ops[0] == 'm' && ops[1] == 'l'
            && ops[2] == 'l' && n.size() == 6 && n[2] == kStepCopyMarkA[0] && n[3] == kStepCopyMarkA[1]
            && n[4] == kStepCopyMarkB[0] && n[5] == kStepCopyMarkB[1];
    }

    // The mark becomes its copy: the last filled path moved onto the mark's first point. That is
    // a moved copy of the path as written, so it is written as one straight away; only where it
    // is not (the path was let go, or rounding puts a point too far) is it written as the source
    // would have had it, and compared at its fill as any path. False where there is no such path
    // to copy.
    bool WriteStepCopy(QByteArrayView fill, TOpKind kind, const std::vector<TPdfToken>& operands)
    {
        const TFilledPath& last = m_lastFill;
        if (last.Numbers.size() < 2 || !last.Movable || !SameMatrix(last.Ctm, m_ctm))
            return false;
        const double move[2] = { m_path.Numbers[0] - last.Numbers[0], m_path.Numbers[1] - last.Numbers[1] };
        m_out.truncate(m_path.Start);
        m_path.Shape = last.Shape;
        m_path.Ops = last.Ops;
        m_path.Numbers = last.Numbers;
        size_t count = 0;
        for (const char op : m_path.Ops)
            count += NumbersOfPathOp(op);
        if (count != m_path.Numbers.size())
            return false;
        for (size_t n = 0; n < count; ++n)
            m_path.Numbers[n] += move[n % 2];
        if (operands.empty() && WroteMovedCopy(QByteArray(m_path.Shape).append(fill), m_path.Start)) {
            m_path.Start = -1;
            MarkShown();
            return true;
        }
        size_t n = 0;
        for (const char op : m_path.Ops) {
            for (size_t k = NumbersOfPathOp(op); k > 0; --k, ++n) {
                AppendGridNumber(m_out, GridCount(m_path.Numbers[n], m_pathDecimals), m_pathDecimals);
                m_out.append(' ');
            }
            m_out.append(op).append('\n');
        }
        EmitVerbatim(fill, kind, operands);
        WriteAsMovedCopy(fill);
        return true;
    }

    // --- filled paths that repeat an earlier one moved ---

    void NotePathPart(QByteArrayView op, const std::vector<TPdfToken>& operands)
    {
        if (m_path.Start < 0) {
            m_path.Start = m_out.size();
            m_path.Shape.clear();
            m_path.Numbers.clear();
            m_path.Ops.clear();
            m_path.Movable = true;
        }
        m_path.Shape.append(op).append(' ');
        m_path.Ops.push_back(op.size() == 1 ? op.front() : '?');
        // Every point an x and a y: a rectangle's width and height do not move with it.
        if (IsOp(op, "re") || operands.size() != NumbersOfPathOp(m_path.Ops.back())) {
            m_path.Movable = false;
            return;
        }
        for (const TPdfToken& operand : operands) {
            const std::optional<double> number = NumberOf(Text(operand));
            if (!number) {
                m_path.Movable = false;
                return;
            }
            m_path.Numbers.push_back(*number);
        }
    }

    // The steps of a soft shadow are one figure at several small offsets, and the source has
    // every copy's points moved, so no two copies share a byte that deflate could match. A filled
    // path that is an earlier one moved (within the allowed error of every point, as written) is
    // written as that path's bytes under a move: deflate then takes the copy nearly for free.
    void WriteAsMovedCopy(QByteArrayView fill)
    {
        const qsizetype start = std::exchange(m_path.Start, -1);
        const double stretch = m_ctm.Stretch();
        if (!m_path.Movable || m_path.Numbers.empty() || m_out.size() - start < kMinMovedPathBytes
            || !(stretch > 0) || !std::isfinite(stretch))
            return;
        m_path.Shape.append(fill);
        if (WroteMovedCopy(m_path.Shape, start))
            return;
        std::vector<size_t>& alike = m_pathsByShape[m_path.Shape];
        std::vector<double> written;
        if (!m_figures || m_fillIsPattern || !WriteAsFigures(start, fill, stretch, written)) {
            written.reserve(m_path.Numbers.size());
            for (const double number : m_path.Numbers)
                written.push_back(double(GridCount(number, m_pathDecimals)) / PowerOfTen(m_pathDecimals));
        }
        alike.push_back(m_writtenPaths.size());
        m_pathsInWindow.push_back(m_writtenPaths.size());
        m_writtenPaths.push_back({ std::move(m_path.Numbers), m_out.sliced(start), std::move(written), m_ctm,
            m_pathDecimals, start });
        ForgetPathsBehindTheWindow();
    }

    // The path being read (written from `start` on), as a moved copy of a written path of its shape
    // (operators and fill) in deflate's reach, in place of what is written of it; false where it
    // is no such copy, and nothing changed.
    bool WroteMovedCopy(const QByteArray& shape, qsizetype start)
    {
        const double stretch = m_ctm.Stretch();
        const auto found = m_pathsByShape.constFind(shape);
        if (found == m_pathsByShape.constEnd() || !(stretch > 0) || !std::isfinite(stretch))
            return false;
        const std::vector<size_t>& alike = *found;
        for (size_t i = alike.size(); i > 0 && alike.size() - i < kMovedPathCandidates; --i) {
            TWrittenPath& earlier = m_writtenPaths[alike[i - 1]];
            if (earlier.Bytes.isEmpty() || start + kMovePrefixBytes - earlier.LastAt > kDeflateWindow)
                continue;
            if (const std::optional<TMove> move = MoveOnto(earlier, stretch)) {
                m_out.truncate(start);
                AppendMovedCopy(earlier, *move);
                return true;
            }
        }
        return false;
    }

    // --- figures shared through the file ---

    // A text's outline is one path of glyph after glyph, and the same glyphs come back on every
    // card of a merge. The path is written as its figures (contours filled together), each placed
    // by a move and marked, so that the file can draw each figure from one form. False, with
    // nothing written, where a point would move more than the grid allows.
    bool WriteAsFigures(qsizetype start, QByteArrayView fill, double stretch, std::vector<double>& written)
    {
        std::vector<TContour> contours;
        if (!ContoursOfPath(contours))
            return false;
        const std::vector<std::vector<size_t>> figures = FiguresOf(contours, kFigureGapPt / stretch);
        const int figureDecimals = std::min(m_pathDecimals + 1, 6);
        const int placeDecimals = figureDecimals;
        const double allowed = kLeanContentMaxErrorPt / stretch;
        const std::vector<double>& numbers = m_path.Numbers;
        written.assign(numbers.size(), 0);
        QByteArray placed;
        for (const std::vector<size_t>& figure : figures) {
            const size_t origin = contours[figure.front()].FirstNumber;
            const long long place[2] = { GridCount(numbers[origin], placeDecimals),
                GridCount(numbers[origin + 1], placeDecimals) };
            const double placeAt[2] = { double(place[0]) / PowerOfTen(placeDecimals),
                double(place[1]) / PowerOfTen(placeDecimals) };
            TLeanFigure shape {};
            long long low[2] = { LLONG_MAX, LLONG_MAX }, high[2] = { LLONG_MIN, LLONG_MIN };
            for (const size_t c : figure) {
                size_t n = contours[c].FirstNumber;
                for (size_t op = contours[c].FirstOp; op < contours[c].EndOp; ++op) {
                    for (size_t k = NumbersOfPathOp(m_path.Ops[op]); k > 0; --k, ++n) {
                        const long long count
                            = GridCount(numbers[n] - numbers[origin + n % 2], figureDecimals);
                        written[n] = double(count) / PowerOfTen(figureDecimals) + placeAt[n % 2];
                        if (!(std::abs(written[n] - numbers[n]) <= allowed))
                            return false;
                        low[n % 2] = std::min(low[n % 2], count);
                        high[n % 2] = std::max(high[n % 2], count);
                        AppendGridNumber(shape.Bytes, count, figureDecimals);
                        shape.Bytes.append(' ');
                    }
                    shape.Bytes.append(m_path.Ops[op]).append('\n');
                }
            }
            shape.Bytes.append(fill).append('\n');
            for (int axis = 0; axis < 2; ++axis) {
                shape.Box[axis] = (long long)std::floor(double(low[axis]) / PowerOfTen(figureDecimals)) - 1;
                shape.Box[axis + 2]
                    = (long long)std::ceil(double(high[axis]) / PowerOfTen(figureDecimals)) + 1;
            }
            placed.append("q\n1 0 0 1 ");
            AppendGridNumber(placed, place[0], placeDecimals);
            placed.append(' ');
            AppendGridNumber(placed, place[1], placeDecimals);
            placed.append(" cm\n").append(kFigureMarkBegin);
            placed.append(QByteArray::number(FigureNumber(std::move(shape))))
                .append(kFigureMarkEnd)
                .append("Q\n");
        }
        m_out.truncate(start);
        m_out.append(placed);
        return true;
    }

    // The path's contours, each from its "m"; false for a path that does not start with one.
    bool ContoursOfPath(std::vector<TContour>& contours) const
    {
        size_t n = 0;
        for (size_t op = 0; op < m_path.Ops.size(); ++op) {
            const char kind = m_path.Ops[op];
            if (kind == 'm') {
                if (!contours.empty())
                    contours.back().EndOp = op;
                contours.push_back({ op, op, n,
                    { m_path.Numbers[n], m_path.Numbers[n + 1], m_path.Numbers[n], m_path.Numbers[n + 1] } });
            } else if (contours.empty()) {
                return false;
            }
            for (size_t k = 0; k < NumbersOfPathOp(kind); ++k, ++n) {
                double* box = contours.back().Box;
                box[n % 2] = std::min(box[n % 2], m_path.Numbers[n]);
                box[n % 2 + 2] = std::max(box[n % 2 + 2], m_path.Numbers[n]);
            }
        }
        if (contours.empty())
            return false;
        contours.back().EndOp = m_path.Ops.size();
        return true;
    }

    // The contours grouped into figures, each figure the contours whose boxes come within `gap`
    // of one another, directly or through others (the holes of an "o", touching script letters);
    // each figure in the order of its first contour.
    static std::vector<std::vector<size_t>> FiguresOf(const std::vector<TContour>& contours, double gap)
    {
        std::vector<size_t> root(contours.size());
        for (size_t i = 0; i < root.size(); ++i)
            root[i] = i;
        auto find = [&root](size_t i) {
            while (root[i] != i)
                i = root[i] = root[root[i]];
            return i;
        };
        std::vector<size_t> byLeft(root);
        std::sort(byLeft.begin(), byLeft.end(),
            [&contours](size_t a, size_t b) { return contours[a].Box[0] < contours[b].Box[0]; });
        for (size_t i = 0; i < byLeft.size(); ++i) {
            const double* a = contours[byLeft[i]].Box;
            for (size_t j = i + 1; j < byLeft.size() && contours[byLeft[j]].Box[0] <= a[2] + gap; ++j) {
                const double* b = contours[byLeft[j]].Box;
                if (b[1] <= a[3] + gap && a[1] <= b[3] + gap) {
                    const size_t x = find(byLeft[i]), y = find(byLeft[j]);
                    root[std::max(x, y)] = std::min(x, y);
                }
            }
        }
        std::vector<std::vector<size_t>> figures;
        std::vector<size_t> figureOf(contours.size());
        for (size_t i = 0; i < contours.size(); ++i) {
            const size_t r = find(i);
            if (r == i) {
                figureOf[i] = figures.size();
                figures.emplace_back();
            }
            figures[figureOf[r]].push_back(i);
        }
        return figures;
    }

    int FigureNumber(TLeanFigure&& figure)
    {
        const auto [known, added] = m_figureNumbers.try_emplace(figure.Bytes, int(m_figureList.size()));
        if (added) {
            m_figureList.push_back(std::move(figure));
            m_placements.push_back(0);
        }
        ++m_placements[known->second];
        return known->second;
    }

    // Paths deflate can no longer reach are let go, oldest first, so that a page of many paths
    // holds only the last window's.
    void ForgetPathsBehindTheWindow()
    {
        while (!m_pathsInWindow.empty()) {
            TWrittenPath& oldest = m_writtenPaths[m_pathsInWindow.front()];
            if (m_out.size() - oldest.LastAt <= kDeflateWindow)
                return;
            oldest.Bytes = QByteArray();
            oldest.Numbers = std::vector<double>();
            oldest.Written = std::vector<double>();
            m_pathsInWindow.pop_front();
        }
    }

    struct TMove {
        long long X, Y; // in units of the last decimal
        int Decimals;
    };

    // The move that takes the earlier path, as written, onto the new one's points within the
    // error allowed for rounding; none where the new path is no such move of it.
    std::optional<TMove> MoveOnto(const TWrittenPath& earlier, double stretch) const
    {
        const std::vector<double>& now = m_path.Numbers;
        if (earlier.Numbers.size() != now.size() || earlier.Decimals != m_pathDecimals
            || !SameMatrix(earlier.Ctm, m_ctm))
            return std::nullopt;
        // Finer than the points: the move adds hardly anything to their rounding.
        const int decimals = std::min(m_pathDecimals + 2, 6);
        const TMove move { GridCount(now[0] - earlier.Numbers[0], decimals),
            GridCount(now[1] - earlier.Numbers[1], decimals), decimals };
        const double moved[2] = { double(move.X) / PowerOfTen(decimals), double(move.Y) / PowerOfTen(decimals) };
        const double allowed = kLeanContentMaxErrorPt / stretch;
        for (size_t i = 0; i < now.size(); ++i) {
            if (!(std::abs(earlier.Written[i] + moved[i % 2] - now[i]) <= allowed))
                return std::nullopt;
        }
        return move;
    }

    static bool SameMatrix(const TContentMatrix& a, const TContentMatrix& b)
    {
        return a.A == b.A && a.B == b.B && a.C == b.C && a.D == b.D && a.E == b.E && a.F == b.F;
    }

    void AppendMovedCopy(TWrittenPath& earlier, const TMove& move)
    {
        const bool moved = move.X != 0 || move.Y != 0;
        if (moved) {
            m_out.append("q\n1 0 0 1 ");
            AppendGridNumber(m_out, move.X, move.Decimals);
            m_out.append(' ');
            AppendGridNumber(m_out, move.Y, move.Decimals);
            m_out.append(" cm\n");
        }
        earlier.LastAt = m_out.size();
        m_out.append(earlier.Bytes);
        if (moved)
            m_out.append("Q\n");
    }

    // A pattern's space is the default space of the content stream that paints with it: in a form,
    // the form's space where it is drawn (poppler reads it so, mupdf takes the page's). A figure
    // filled with a pattern therefore stays in the page, under its move, which every reader
    // leaves out of the pattern's space; drawn from a shared form, its blend was shifted by the
    // figure's place (flat colour from the blend's extended ends).
    void NoteFillColour(QByteArrayView op, const std::vector<TPdfToken>& operands)
    {
        if (IsOp(op, "scn") || IsOp(op, "sc") || IsOp(op, "rg") || IsOp(op, "g") || IsOp(op, "k"))
            m_fillIsPattern = IsOp(op, "scn") && !operands.empty() && Text(operands.back()).startsWith('/');
    }

    bool Save()
    {
        m_groups.push_back({ m_out.size(), false, m_ctm, m_pathDecimals, m_fillIsPattern });
        Put(m_out, "q\n");
        return true;
    }

    // A group that showed nothing goes whole: what it set is undone by its end anyway.
    bool Restore(const std::vector<TPdfToken>& operands)
    {
        if (!operands.empty() || m_groups.empty())
            return false;
        const TGroup group = m_groups.back();
        m_groups.pop_back();
        m_ctm = group.Ctm;
        m_pathDecimals = group.PathDecimals;
        m_fillIsPattern = group.FillIsPattern;
        if (!group.Shows) {
            m_out.truncate(group.Start);
            return true;
        }
        Put(m_out, "Q\n");
        MarkShown();
        return true;
    }

    bool Transform(const std::vector<TPdfToken>& operands)
    {
        const std::optional<TContentMatrix> matrix = MatrixOf(operands);
        if (!matrix)
            return false;
        m_ctm = matrix->Then(m_ctm);
        m_pathDecimals = DecimalsFor(m_ctm.Stretch());
        return true;
    }

    std::optional<TContentMatrix> MatrixOf(const std::vector<TPdfToken>& operands) const
    {
        if (operands.size() != 6)
            return std::nullopt;
        double v[6];
        for (int i = 0; i < 6; ++i) {
            const std::optional<double> number = NumberOf(Text(operands[i]));
            if (!number)
                return std::nullopt;
            v[i] = *number;
        }
        return TContentMatrix { v[0], v[1], v[2], v[3], v[4], v[5] };
    }

    void MarkShown()
    {
        if (!m_groups.empty())
            m_groups.back().Shows = true;
    }

    void EmitVerbatim(QByteArrayView op, TOpKind kind, const std::vector<TPdfToken>& operands)
    {
        for (const TPdfToken& operand : operands) {
            Put(m_out, Text(operand));
            Put(m_out, ' ');
        }
        Put(m_out, op);
        Put(m_out, '\n');
        if (!ShowsNothing(kind))
            MarkShown();
    }

    bool EmitRounded(QByteArrayView op, TOpKind kind, const std::vector<TPdfToken>& operands, int decimals)
    {
        for (const TPdfToken& operand : operands) {
            const QByteArrayView text = Text(operand);
            if (IsNumberToken(text)) {
                const std::optional<double> number = NumberOf(text);
                if (!number)
                    return false;
                AppendGridNumber(m_out, GridCount(*number, decimals), decimals);
            } else {
                Put(m_out, text);
            }
            Put(m_out, ' ');
        }
        Put(m_out, op);
        Put(m_out, '\n');
        if (!ShowsNothing(kind))
            MarkShown();
        return true;
    }

    // --- text ---

    bool BeginText(const std::vector<TPdfToken>& operands)
    {
        if (!operands.empty())
            return false;
        m_inText = true;
        SetTextMatrix(TContentMatrix());
        Put(m_out, "BT\n");
        MarkShown();
        return true;
    }

    void SetTextMatrix(const TContentMatrix& matrix)
    {
        m_lineX = m_lineY = m_penX = 0;
        m_penKnown = true;
        m_shownLineX = m_shownLineY = 0;
        m_textDecimals = DecimalsFor(TContentMatrix { matrix.A, matrix.B, matrix.C, matrix.D, 0, 0 }.Then(m_ctm).Stretch());
        m_run.clear();
    }

    bool HandleInText(QByteArrayView op, TOpKind kind, const std::vector<TPdfToken>& operands)
    {
        switch (kind) {
        case TOpKind::TextSpacing:
        case TOpKind::Save:
        case TOpKind::Restore:
        case TOpKind::Transform:
        case TOpKind::BeginText:
            return false;
        case TOpKind::MoveLine:
            return MoveLine(operands);
        case TOpKind::Show:
            return Show(operands);
        default:
            break;
        }
        FlushRun();
        if (kind == TOpKind::EndText) {
            m_inText = false;
        } else if (kind == TOpKind::TextMatrix) {
            const std::optional<TContentMatrix> matrix = MatrixOf(operands);
            if (!matrix)
                return false;
            SetTextMatrix(*matrix);
        } else if (kind == TOpKind::Font && !SelectFont(operands)) {
            return false;
        }
        if (kind == TOpKind::Colour)
            return EmitRounded(op, kind, operands, kColourDecimals);
        EmitVerbatim(op, kind, operands);
        return true;
    }

    bool SelectFont(const std::vector<TPdfToken>& operands)
    {
        if (operands.size() != 2 || !Text(operands[0]).startsWith('/'))
            return false;
        const std::optional<double> size = NumberOf(Text(operands[1]));
        if (!size)
            return false;
        m_fontSize = *size;
        const auto font = m_fonts.constFind(Text(operands[0]).sliced(1).toByteArray());
        m_widths = font != m_fonts.constEnd() && m_fontSize > 0 ? &*font : nullptr;
        return true;
    }

    // Td moves the line's start; it is written only when a string is shown there.
    bool MoveLine(const std::vector<TPdfToken>& operands)
    {
        if (operands.size() != 2)
            return false;
        const std::optional<double> x = NumberOf(Text(operands[0]));
        const std::optional<double> y = NumberOf(Text(operands[1]));
        if (!x || !y)
            return false;
        MoveLineBy(*x, *y);
        return true;
    }

    void MoveLineBy(double x, double y)
    {
        m_lineX += x;
        m_lineY += y;
        m_penX = m_lineX;
        m_penKnown = true;
    }

    // Qt's writer shows every glyph of a run by itself, "x y Td <code> Tj": where the bytes are
    // that (plain decimals, one hex string) they are read as one step, as the general reading
    // would take them, without its tokens, list of operands and dispatch five times a glyph.
    // False, with nothing read, for anything else.
    bool ShowGlyphStep(qsizetype& at)
    {
        const char* data = m_content.constData();
        const qsizetype size = m_content.size();
        qsizetype i = at;
        const auto skipBlanks = [&] {
            while (i < size && IsPdfSpace(data[i]))
                ++i;
        };
        const auto number = [&]() -> std::optional<double> {
            skipBlanks();
            const std::optional<double> value = ReadPlainDecimal(data, i, size);
            if (!value || i == size || !IsPdfSpace(data[i]))
                return std::nullopt;
            return value;
        };
        const auto word = [&](char a, char b) {
            skipBlanks();
            if (i + 2 > size || data[i] != a || data[i + 1] != b || (i + 2 < size && !IsPdfSpace(data[i + 2])))
                return false;
            i += 2;
            return true;
        };
        const std::optional<double> x = number();
        if (!x)
            return false;
        const std::optional<double> y = number();
        if (!y || !word('T', 'd'))
            return false;
        skipBlanks();
        if (i + 1 >= size || data[i] != '<' || data[i + 1] == '<')
            return false;
        const void* close = std::memchr(data + i, '>', size_t(size - i));
        if (!close)
            return false;
        const TPdfToken string { i, static_cast<const char*>(close) - data + 1 };
        i = string.End;
        if (!word('T', 'j'))
            return false;
        at = i;
        m_path.Start = -1;
        MoveLineBy(*x, *y);
        ShowString(string);
        return true;
    }

    bool Show(const std::vector<TPdfToken>& operands)
    {
        if (operands.size() != 1 || !m_penKnown)
            return false;
        ShowString(operands[0]);
        return true;
    }

    void ShowString(const TPdfToken& string)
    {
        const std::optional<double> width = m_widths ? HexStringAdvance(Text(string), *m_widths) : std::nullopt;
        if (!width) {
            // A string of unknown advance: shown by itself, and the pen after it is not known.
            FlushRun();
            m_run.push_back({ string, m_penX, 0 });
            m_runY = m_lineY;
            FlushRun();
            m_penKnown = false;
            return;
        }
        if (!m_run.empty() && m_runY != m_lineY)
            FlushRun();
        const double advance = *width * m_fontSize / 1000;
        m_run.push_back({ string, m_penX, advance });
        m_runY = m_lineY;
        m_penX += advance;
    }

    // The waiting strings as one command: the line moved to the first, and each further
    // string placed by the gap between where the pen is and where the source shows it.
    void FlushRun()
    {
        if (m_run.empty())
            return;
        const long long x = GridCount(m_run.front().X, m_textDecimals);
        const long long y = GridCount(m_runY, m_textDecimals);
        if (x != m_shownLineX || y != m_shownLineY) {
            AppendGridNumber(m_out, x - m_shownLineX, m_textDecimals);
            Put(m_out, ' ');
            AppendGridNumber(m_out, y - m_shownLineY, m_textDecimals);
            Put(m_out, " Td\n");
            m_shownLineX = x;
            m_shownLineY = y;
        }
        if (m_run.size() == 1) {
            Put(m_out, Text(m_run.front().String));
            Put(m_out, " Tj\n");
        } else {
            AppendRunArray();
        }
        m_run.clear();
        MarkShown();
    }

    // A run's gaps are in thousandths of the font size; their places keep the text grid's.
    // Written into room made for the whole array at once: a run puts a few bytes for each glyph.
    void AppendRunArray()
    {
        const int adjustDecimals
            = int(std::clamp(std::ceil(m_textDecimals + std::log10(m_fontSize / 1000) - 1e-9), 0.0, 6.0));
        const double adjustUnit = 1 / PowerOfTen(adjustDecimals);
        double pen = double(m_shownLineX) / PowerOfTen(m_textDecimals);
        qsizetype room = 8;
        for (const TShownString& shown : m_run)
            room += shown.String.End - shown.String.Start + kMaxGridNumberBytes + 2;
        const qsizetype start = m_out.size();
        m_out.resize(start + room);
        char* const begin = m_out.data() + start;
        char* at = begin;
        const auto put = [&at](QByteArrayView bytes) {
            std::memcpy(at, bytes.data(), size_t(bytes.size()));
            at += bytes.size();
        };
        put("[<");
        put(HexDigits(m_run.front()));
        for (size_t i = 1; i < m_run.size(); ++i) {
            pen += m_run[i - 1].Advance;
            const long long adjust = GridCount((pen - m_run[i].X) * 1000 / m_fontSize, adjustDecimals);
            if (adjust != 0) {
                *at++ = '>';
                at = WriteGridNumber(at, adjust, adjustDecimals);
                *at++ = '<';
                pen -= double(adjust) * adjustUnit * m_fontSize / 1000;
            }
            put(HexDigits(m_run[i]));
        }
        put(">]TJ\n");
        m_out.truncate(start + (at - begin));
    }

    QByteArrayView HexDigits(const TShownString& shown) const
    {
        const QByteArrayView text = Text(shown.String);
        return text.sliced(1, text.size() - 2);
    }

    struct TGroup {
        qsizetype Start;
        bool Shows;
        TContentMatrix Ctm;
        int PathDecimals;
        bool FillIsPattern;
    };

    // The path being read: where its bytes begin in the output, its operators and its points.
    struct TPathRead {
        qsizetype Start = -1;
        QByteArray Shape;
        std::vector<double> Numbers;
        std::vector<char> Ops; // one letter each: m, l, c, v, y, h; '?' for any other
        bool Movable = true;
    };
    // The last filled path that was no mark, as the source has it, with the matrix it was under.
    struct TFilledPath {
        QByteArray Shape;
        std::vector<double> Numbers;
        std::vector<char> Ops;
        bool Movable = false;
        TContentMatrix Ctm;
    };

    const QByteArray& m_content;
    const TPdfFontWidths& m_fonts;
    QByteArray m_out;
    TPathRead m_path;
    TFilledPath m_lastFill;
    std::vector<TWrittenPath> m_writtenPaths;
    std::deque<size_t> m_pathsInWindow; // the kept paths, oldest first
    QHash<QByteArray, std::vector<size_t>> m_pathsByShape;
    std::vector<TGroup> m_groups;
    const bool m_figures;
    std::map<QByteArray, int> m_figureNumbers;
    std::vector<TLeanFigure> m_figureList;
    std::vector<int> m_placements;
    TContentMatrix m_ctm;
    int m_pathDecimals = DecimalsFor(1);
    bool m_fillIsPattern = false; // the fill colour is a pattern (a blend's shading)

    bool m_inText = false;
    int m_textDecimals = 0;
    double m_fontSize = 0;
    const TPdfGlyphWidths* m_widths = nullptr;
    // Where the source has the line's start and the pen, in text space; where ours has the line.
    double m_lineX = 0, m_lineY = 0, m_penX = 0;
    bool m_penKnown = true;
    long long m_shownLineX = 0, m_shownLineY = 0;
    std::vector<TShownString> m_run;
    double m_runY = 0;
};

} // namespace

bool HasStepCopyMarks(QByteArrayView content)
{
    static const QByteArray mark = QByteArray::number(qint64(kStepCopyMarkA[0]));
    return content.contains(mark);
}

std::optional<QByteArray> LeanPageContent(const QByteArray& content, const TPdfFontWidths& fonts)
{
    return TContentRewriter(content, fonts, false).Run();
}

std::optional<TLeanFigureContent> LeanPageContentWithFigures(
    const QByteArray& content, const TPdfFontWidths& fonts)
{
    TContentRewriter rewriter(content, fonts, true);
    std::optional<QByteArray> lean = rewriter.Run();
    if (!lean)
        return std::nullopt;
    return rewriter.TakeFigures(std::move(*lean));
}

std::optional<QByteArray> PlaceFigures(const QByteArray& content, const std::vector<QByteArray>& drawn)
{
    QByteArray out;
    out.reserve(content.size() + content.size() / 4);
    qsizetype copied = 0;
    for (qsizetype mark = content.indexOf(kFigureMarkBegin); mark >= 0;
         mark = content.indexOf(kFigureMarkBegin, copied)) {
        const qsizetype end = content.indexOf(kFigureMarkEnd, mark);
        bool ok = false;
        const size_t figure = end > mark ? content.mid(mark + 1, end - mark - 1).toULongLong(&ok) : 0;
        out.append(content.constData() + copied, mark - copied);
        if (!ok || figure >= drawn.size())
            return std::nullopt; // not our marks
        out.append(drawn[figure]);
        copied = end + 1;
    }
    out.append(content.constData() + copied, content.size() - copied);
    return out;
}
