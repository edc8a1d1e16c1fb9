#include "base/pdf_compactor.h"

#include "base/compression.h"
#include "base/pdf_cmap.h"
#include "base/pdf_page_content.h"
#include "base/pdf_syntax.h"
#include "platform/filer/file_replacement.h"
#include "platform/gdiplus/gp_glyph_text.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFont>
#include <QRawFont>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <map>
#include <set>
#include <thread>

#include <sched.h>
#include <zlib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Whether a token is the given word: its length first, then its bytes, inline (Qt's comparison
// with a literal measures the literal and hands every pair to memcmp, a tenth of the joining).
template <size_t N> bool IsWord(QByteArrayView word, const char (&literal)[N])
{
    return word.size() == qsizetype(N - 1) && std::memcmp(word.data(), literal, N - 1) == 0;
}

// The blanks between the words of a cross-reference table.
bool IsTableSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v';
}

// The tokens from `at` up to the keyword `stream` or `endobj` (which ends the list); false on
// text that is no PDF object or runs to `size` first.
bool TokensOfObject(const QByteArray& pdf, qsizetype at, qsizetype size, std::vector<TPdfToken>& tokens)
{
    TPdfToken token;
    while (ReadPdfToken(pdf, at, size, token) == TPdfRead::Token) {
        tokens.push_back(token);
        const QByteArrayView word = PdfTokenText(pdf, token);
        if (IsWord(word, "stream") || IsWord(word, "endobj"))
            return true;
    }
    return false;
}

// The bytes of a zlib stream that holds them in one stored block (empty stored blocks aside),
// its checksum right; none for any other stream, which is to be inflated.
std::optional<QByteArrayView> StoredZlibBlock(const char* data, qsizetype size)
{
    const auto byte = [data](qsizetype at) { return quint32(quint8(data[at])); };
    if (size < 2 + 5 + 4 || (byte(0) & 0x0F) != 8 || (byte(0) >> 4) > 7 || (byte(0) * 256 + byte(1)) % 31 != 0
        || (byte(1) & 0x20) != 0)
        return std::nullopt;
    QByteArrayView bytes;
    qsizetype at = 2;
    for (bool last = false; !last;) {
        if (at + 5 > size || ((byte(at) >> 1) & 3) != 0)
            return std::nullopt; // compressed, or cut short
        last = (byte(at) & 1) != 0;
        const quint32 length = byte(at + 1) | byte(at + 2) << 8;
        const quint32 complement = byte(at + 3) | byte(at + 4) << 8;
        at += 5;
        if ((length ^ 0xFFFF) != complement || at + qsizetype(length) > size)
            return std::nullopt;
        if (length > 0 && !bytes.isEmpty())
            return std::nullopt; // several blocks: only inflating puts them together
        if (length > 0)
            bytes = QByteArrayView(data + at, length);
        at += length;
    }
    if (at + 4 > size)
        return std::nullopt;
    const quint32 sum = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    const uLong computed = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()));
    if (computed != sum)
        return std::nullopt;
    return bytes;
}

// The cores this process may run on (a `taskset`, a container's share), not the machine's: more
// threads than cores only take turns on them.
size_t UsableCores()
{
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return size_t(std::max(1, CPU_COUNT(&cores)));
    return std::max(1u, std::thread::hardware_concurrency());
}

struct TLeanJob {
    int Number; // of the content stream
    const TPdfFontWidths* Fonts;
    int Resources; // of its page, where its figures may be forms; 0 where they may not
    std::optional<TLeanFigureContent> Lean; // rewritten, its figures not yet placed
    std::vector<int> Known; // the form of each of its figures that had one before its batch, or -1
    std::vector<QByteArray> Drawn; // what draws each of its figures
    std::vector<int> Forms; // the forms it draws
    std::optional<QByteArray> Packed;
    std::optional<bool> Marked; // holds the marks of step copies: only its rewritten form may go out
    bool Broken = false; // marked, and the rewriting failed
};

// A figure of the file's pages: how often it was placed so far, and its form once it has one.
struct TSharedFigure {
    int Placed = 0;
    int Form = -1;
};

struct TPdfObject {
    qsizetype BodyStart = 0; // just after "obj"
    qsizetype BodyEnd = 0; // where the keyword "stream" or "endobj" starts
    qsizetype StreamEnd = -1; // after "endstream", for a stream
    qsizetype StreamData = 0;
    qsizetype StreamLength = 0;
    std::vector<TPdfToken> Tokens; // of the body
    // The value tokens of the keys every walk over the objects asks for, found as the object is
    // read; -1 where its dictionary has none.
    int TypeAt = -1, SubtypeAt = -1, ToUnicodeAt = -1;
};

// Where the writing is: the offsets of the cross-reference table come from it.
struct TPdfWriter {
    QIODevice& Out;
    qint64 Written = 0;
    bool Ok = true;

    TPdfWriter& append(const char* data, qsizetype size)
    {
        Ok = Ok && Out.write(data, size) == size;
        Written += size;
        return *this;
    }
    TPdfWriter& append(QByteArrayView bytes) { return append(bytes.data(), bytes.size()); }
    TPdfWriter& append(char c) { return append(&c, 1); }
    template <typename A, typename B> TPdfWriter& append(const QStringBuilder<A, B>& built)
    {
        const QByteArray bytes = built;
        return append(bytes.constData(), bytes.size());
    }
    qint64 size() const { return Written; }
};

// The cross-reference table writes offsets with ten digits.
constexpr qint64 kMaxXrefOffset = Q_INT64_C(9999999999);
// The page tree of a joined file.
constexpr int kJoinedPageTree = 1;

// The cross-reference table of the objects at `offsets` (by number; object 0 the free head)
// and the trailer with its size; false where an offset needs more than the table's ten digits.
bool WritePdfTail(TPdfWriter& out, const std::vector<qint64>& offsets, QByteArray trailer)
{
    const qsizetype sizeAt = trailer.indexOf("/Size ");
    if (sizeAt < 0)
        return false;
    qsizetype sizeEnd = sizeAt + 6;
    while (sizeEnd < trailer.size() && trailer[sizeEnd] >= '0' && trailer[sizeEnd] <= '9')
        ++sizeEnd;
    trailer.replace(sizeAt, sizeEnd - sizeAt, QByteArray("/Size ").append(QByteArray::number(offsets.size())));
    const qint64 xref = out.size();
    if (xref > kMaxXrefOffset)
        return false;
    out.append("xref\n0 " + QByteArray::number(offsets.size()) + "\n0000000000 65535 f \n");
    for (size_t number = 1; number < offsets.size(); ++number)
        out.append(QByteArray::number(offsets[number]).rightJustified(10, '0') + " 00000 n \n");
    out.append("trailer");
    out.append(trailer);
    out.append("startxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
    return out.Ok;
}

} // namespace

// What the parts of a joined file share: the writing, the numbers and offsets of the objects
// written so far, the pages in order and the first part's trailer. Object 1 is the page tree,
// written when the last part is in.
struct TPdfJoinState {
    explicit TPdfJoinState(QIODevice& out)
        : Writer { out }
    {
    }
    TPdfWriter Writer;
    std::vector<qint64> Offsets { 0, 0 }; // by number in the joined file
    std::vector<int> Pages;
    std::map<QByteArray, int> Pictures; // by the hash of their bytes
    QByteArray Trailer; // the first part's, renumbered; empty before it
};

namespace {

class TPdfCompaction {
public:
    // A whole file; or, with `join`, a part whose objects and pages go on in the joined file.
    explicit TPdfCompaction(const QByteArray& pdf, TPdfJoinState* join = nullptr)
        : m_pdf(pdf)
        , m_join(join)
    {
    }

    // The file's bytes are a read-only mapping of it: what was read of them may leave the
    // process's memory and be read again from the file.
    TPdfCompaction& Mapped()
    {
        m_mapped = true;
        return *this;
    }

    // False when the file is not in the shape expected or `out` fails; what was written then
    // is to be thrown away.
    bool Run(QIODevice& out)
    {
        TPdfWriter writer { out };
        return Run(writer);
    }

    bool Run(TPdfWriter& writer)
    {
        if (!ReadXref() || !ReadObjects() || !PlanObjects())
            return false;
        PlanLeanContents();
        PlanCharacterMaps();
        return Write(writer) && writer.Ok;
    }

private:
    // The pages of a mapped file before `end` leave the process's memory; they stay in the
    // file's cache and come back when read again. A part of a job is read once, in order, so
    // what was rewritten is not held until the part's end: the memory a part takes does not
    // grow with its size.
    void LetGoOfMappedBefore(qsizetype end) const
    {
        if (!m_mapped)
            return;
        static const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
        const quintptr base = reinterpret_cast<quintptr>(m_pdf.constData());
        const quintptr first = (base + page - 1) / page * page;
        const quintptr last = (base + quintptr(std::min(end, m_pdf.size()))) / page * page;
        if (last > first)
            madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }

    // While the objects are walked in order (reading, planning, writing): a touch of a mapping
    // brings in the file's pages around it, so one walk over the objects held the whole part.
    void LetGoBehind(qsizetype offset)
    {
        if (offset < 0)
            return; // a free object
        if (offset < m_letGoneBefore)
            m_letGoneBefore = 0; // the next walk
        if (offset - m_letGoneBefore < kLetGoStep)
            return;
        LetGoOfMappedBefore(offset);
        m_letGoneBefore = offset;
    }

    // Whether the file holds the word at `at`.
    template <size_t N> bool At(qsizetype at, const char (&literal)[N]) const
    {
        return at >= 0 && at + qsizetype(N - 1) <= m_pdf.size()
            && std::memcmp(m_pdf.constData() + at, literal, N - 1) == 0;
    }

    QByteArrayView Text(const TPdfToken& token) const
    {
        return QByteArrayView(m_pdf.constData() + token.Start, token.End - token.Start);
    }

    bool IsReference(const std::vector<TPdfToken>& tokens, size_t i) const
    {
        return i + 2 < tokens.size() && IsPdfDigits(Text(tokens[i])) && IsPdfDigits(Text(tokens[i + 1]))
            && IsWord(Text(tokens[i + 2]), "R");
    }

    // The classic table: one section from object 0, then a trailer without earlier tables.
    bool ReadXref()
    {
        const qsizetype startXref = m_pdf.lastIndexOf("startxref");
        if (startXref < 0)
            return false;
        bool ok = false;
        const qsizetype xref = m_pdf.mid(startXref + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        if (!ok || xref <= 0 || xref >= startXref || m_pdf.mid(xref, 4) != "xref")
            return false;
        const qsizetype trailer = m_pdf.indexOf("trailer", xref);
        if (trailer < 0 || trailer > startXref)
            return false;
        // Read word by word in place: a part of a thousand pages has some five thousand entries.
        qsizetype at = xref + 4;
        auto word = [&]() {
            while (at < trailer && IsTableSpace(m_pdf[at]))
                ++at;
            const qsizetype start = at;
            while (at < trailer && !IsTableSpace(m_pdf[at]))
                ++at;
            return QByteArrayView(m_pdf.constData() + start, at - start);
        };
        const QByteArrayView first = word(), count = word();
        if (!IsWord(first, "0") || !IsPdfDigits(count))
            return false;
        const qsizetype entries = count.toLongLong();
        m_offsets.reserve(size_t(std::clamp<qsizetype>(entries, 0, (trailer - at) / 6 + 1)));
        for (qsizetype i = 0; i < entries; ++i) {
            const QByteArrayView offset = word(), generation = word(), kind = word();
            const bool used = IsWord(kind, "n");
            if (!IsPdfDigits(offset) || (!used && !IsWord(kind, "f")))
                return false;
            if (used && !IsWord(generation, "00000") && !IsWord(generation, "0"))
                return false;
            m_offsets.push_back(used ? offset.toLongLong() : -1);
        }
        if (!word().isEmpty())
            return false;
        m_trailer.BodyStart = trailer + 7;
        m_trailer.BodyEnd = startXref;
        if (TokensOfObject(m_pdf, m_trailer.BodyStart, startXref, m_trailer.Tokens) || m_trailer.Tokens.empty()
            || m_trailer.Tokens.back().End > startXref)
            return false;
        for (const TPdfToken& token : m_trailer.Tokens) {
            const QByteArrayView word = Text(token);
            if (IsWord(word, "/Prev") || IsWord(word, "/Encrypt") || IsWord(word, "/XRefStm"))
                return false;
        }
        return true;
    }

    bool ReadObjects()
    {
        m_objects.resize(m_offsets.size());
        m_read.assign(m_offsets.size(), 0);
        for (size_t number = 1; number < m_offsets.size(); ++number) {
            if (m_offsets[number] < 0)
                continue;
            LetGoBehind(m_offsets[number]);
            if (!ReadObject(int(number)))
                return false;
        }
        return true;
    }

    // Reads one object (and the length object its stream names first).
    bool ReadObject(int number)
    {
        if (number <= 0 || size_t(number) >= m_offsets.size() || m_offsets[number] < 0)
            return false;
        if (m_read[number] != 0)
            return m_read[number] == 2;
        m_read[number] = 1; // a length that names its own stream fails
        const qsizetype at = m_offsets[number];
        char header[32];
        const int headerSize = std::snprintf(header, sizeof header, "%d 0 obj", number);
        if (at < 0 || at + headerSize > m_pdf.size() || std::memcmp(m_pdf.constData() + at, header, size_t(headerSize)) != 0)
            return false;
        TPdfObject& object = m_objects[number];
        object.BodyStart = at + headerSize;
        // Read into one scratch list and kept at their size: one allocation an object, not one
        // for each doubling.
        m_scratchTokens.clear();
        if (!TokensOfObject(m_pdf, object.BodyStart, m_pdf.size(), m_scratchTokens))
            return false;
        object.Tokens.assign(m_scratchTokens.begin(), m_scratchTokens.end());
        const TPdfToken keyword = object.Tokens.back();
        object.Tokens.pop_back();
        NoteKeys(object);
        object.BodyEnd = keyword.Start;
        if (IsWord(Text(keyword), "stream") && !ReadStream(object, keyword.End))
            return false;
        m_read[number] = 2;
        return true;
    }

    // The first value of each key of the dictionary itself (not of nested ones), as ValueOf finds it.
    void NoteKeys(TPdfObject& object) const
    {
        const std::vector<TPdfToken>& tokens = object.Tokens;
        int depth = 0;
        for (size_t i = 0; i + 1 < tokens.size(); ++i) {
            const QByteArrayView word = Text(tokens[i]);
            const char first = word.isEmpty() ? 0 : word.front();
            if (first == '[' || IsWord(word, "<<")) {
                ++depth;
            } else if (first == ']' || IsWord(word, ">>")) {
                --depth;
            } else if (depth == 1 && first == '/') {
                int other = -1;
                int& at = IsWord(word, "/Type") ? object.TypeAt
                    : IsWord(word, "/Subtype")  ? object.SubtypeAt
                    : IsWord(word, "/ToUnicode") ? object.ToUnicodeAt
                                                 : other;
                if (at < 0)
                    at = int(i + 1);
            }
        }
    }

    static std::optional<size_t> KeyAt(int at)
    {
        return at < 0 ? std::nullopt : std::optional<size_t>(size_t(at));
    }

    bool ReadStream(TPdfObject& object, qsizetype afterKeyword)
    {
        qsizetype data = afterKeyword;
        if (At(data, "\r\n"))
            data += 2;
        else if (At(data, "\n"))
            data += 1;
        else
            return false;
        const std::optional<qsizetype> length = StreamLength(object.Tokens);
        if (!length || *length < 0 || data + *length > m_pdf.size())
            return false;
        qsizetype end = data + *length;
        while (end < m_pdf.size() && IsPdfSpace(m_pdf[end]))
            ++end;
        if (!At(end, "endstream"))
            return false;
        object.StreamData = data;
        object.StreamLength = *length;
        object.StreamEnd = end + 9;
        qsizetype after = object.StreamEnd;
        while (after < m_pdf.size() && IsPdfSpace(m_pdf[after]))
            ++after;
        return At(after, "endobj");
    }

    std::optional<qsizetype> StreamLength(const std::vector<TPdfToken>& tokens)
    {
        for (size_t i = 0; i + 1 < tokens.size(); ++i) {
            if (!IsWord(Text(tokens[i]), "/Length"))
                continue;
            if (IsReference(tokens, i + 1)) {
                const int number = Text(tokens[i + 1]).toInt();
                if (!ReadObject(number) || !IntegerOf(number))
                    return std::nullopt;
                return IntegerOf(number);
            }
            if (IsPdfDigits(Text(tokens[i + 1])))
                return Text(tokens[i + 1]).toLongLong();
            return std::nullopt;
        }
        return std::nullopt;
    }

    // The value of an object that is a bare integer.
    std::optional<qsizetype> IntegerOf(int number) const
    {
        const TPdfObject& object = m_objects[number];
        if (object.StreamEnd >= 0 || object.Tokens.size() != 1 || !IsPdfDigits(Text(object.Tokens[0])))
            return std::nullopt;
        return Text(object.Tokens[0]).toLongLong();
    }

    bool IsEmptyArray(int number) const
    {
        const TPdfObject& object = m_objects[number];
        return object.StreamEnd < 0 && object.Tokens.size() == 2 && IsWord(Text(object.Tokens[0]), "[")
            && IsWord(Text(object.Tokens[1]), "]");
    }

    // Which objects stay, under which numbers; which stand in for identical resources.
    bool PlanObjects()
    {
        QHash<QByteArrayView, int> firstResources; // a part's thousand pages have the same
        m_sameAs.assign(m_objects.size(), 0);
        for (size_t number = 1; number < m_objects.size(); ++number) {
            LetGoBehind(m_offsets[number]);
            const std::vector<TPdfToken>& tokens = m_objects[number].Tokens;
            for (size_t i = 0; i + 1 < tokens.size(); ++i) {
                if (!IsWord(Text(tokens[i]), "/Resources") || !IsReference(tokens, i + 1))
                    continue;
                const int resources = Text(tokens[i + 1]).toInt();
                if (resources <= 0 || size_t(resources) >= m_objects.size() || m_offsets[resources] < 0
                    || m_objects[resources].StreamEnd >= 0)
                    continue;
                const TPdfObject& object = m_objects[resources];
                const QByteArrayView body(m_pdf.constData() + object.BodyStart, object.BodyEnd - object.BodyStart);
                const auto known = firstResources.constFind(body);
                const int first = known != firstResources.cend() ? *known : resources;
                if (known == firstResources.cend())
                    firstResources.insert(body, resources);
                if (first != resources)
                    m_sameAs[resources] = first;
            }
        }
        m_newNumber.assign(m_objects.size(), 0);
        m_skipped.assign(m_objects.size(), false);
        if (m_join && !PlanPart())
            return false;
        m_inEarlierPart.assign(m_objects.size(), false);
        int next = m_join ? int(m_join->Offsets.size()) : 1;
        for (size_t number = 1; number < m_objects.size(); ++number) {
            LetGoBehind(m_offsets[number]);
            if (m_offsets[number] < 0 || m_sameAs[number] != 0 || m_skipped[number] || IntegerOf(int(number))
                || IsEmptyArray(int(number)))
                continue;
            if (m_join && IsPicture(int(number))) {
                const int earlier = PictureOfEarlierPart(int(number), next);
                m_inEarlierPart[number] = earlier != 0;
                m_newNumber[number] = earlier != 0 ? earlier : next++;
                continue;
            }
            m_newNumber[number] = next++;
        }
        m_size = next;
        return true;
    }

    bool IsPicture(int number) const
    {
        const TPdfObject& object = m_objects[number];
        const std::optional<size_t> subtype = KeyAt(object.SubtypeAt);
        return object.StreamEnd >= 0 && subtype && IsWord(Text(object.Tokens[*subtype]), "/Image");
    }

    // A picture an earlier part wrote with the same bytes (each part of a job has its own copy
    // of every picture it draws, a photo's stand-in among them): its number there, or 0; else
    // the picture is remembered under the number it is about to get. Its mask comes first in
    // Qt's files, so a picture with its mask is found as well.
    int PictureOfEarlierPart(int number, int newNumber)
    {
        const TPdfObject& object = m_objects[number];
        for (size_t i = 0; i < object.Tokens.size(); ++i) {
            const int named = IsReference(object.Tokens, i) ? NumberAt(object.Tokens, i) : 0;
            if (named >= number && !IntegerOf(named) && !IsEmptyArray(named))
                return 0; // names what is not numbered yet
        }
        const std::optional<QByteArray> body = Rewritten(object);
        if (!body)
            return 0;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(*body);
        hash.addData(QByteArrayView(m_pdf.constData() + object.BodyEnd, object.StreamEnd - object.BodyEnd));
        const int known = m_join->Pictures.try_emplace(hash.result(), newNumber).first->second;
        return known == newNumber ? 0 : known;
    }

    // A part's page tree gives way to the joined file's (object 1); its pages, the only kids,
    // are found in order. The catalog and the document information of the first part stay,
    // those of later parts are left out.
    bool PlanPart()
    {
        const int catalog = ReferenceOf(m_trailer.Tokens, "/Root");
        const int info = ReferenceOf(m_trailer.Tokens, "/Info");
        const int tree = catalog ? ReferenceOf(m_objects[catalog].Tokens, "/Pages") : 0;
        if (tree == 0 || m_objects[tree].StreamEnd >= 0)
            return false;
        const std::vector<TPdfToken>& tokens = m_objects[tree].Tokens;
        const std::optional<size_t> kids = ValueOf(tokens, "/Kids");
        if (!kids || !IsWord(Text(tokens[*kids]), "["))
            return false;
        size_t i = *kids + 1;
        for (; IsReference(tokens, i); i += 3) {
            const int page = NumberAt(tokens, i);
            LetGoBehind(m_offsets[page]);
            const std::vector<TPdfToken>& pageTokens = page ? m_objects[page].Tokens : tokens;
            const std::optional<size_t> type = page ? KeyAt(m_objects[page].TypeAt) : ValueOf(tokens, "/Type");
            if (page == 0 || page == tree || !type || !IsWord(Text(pageTokens[*type]), "/Page")
                || ReferenceOf(pageTokens, "/Parent") != tree)
                return false;
            m_partPages.push_back(page);
        }
        if (i >= tokens.size() || !IsWord(Text(tokens[i]), "]") || m_partPages.empty())
            return false;
        m_skipped[tree] = true;
        const bool first = m_join->Trailer.isEmpty();
        if (!first) {
            m_skipped[catalog] = true;
            if (info)
                m_skipped[info] = true;
        }
        return true;
    }

    // The body with references renumbered, integers and empty arrays in place and empty
    // annotation entries left out; none for a reference to no object.
    std::optional<QByteArray> Rewritten(const TPdfObject& object) const
    {
        QByteArray out;
        out.reserve(object.BodyEnd - object.BodyStart);
        qsizetype copied = object.BodyStart;
        const std::vector<TPdfToken>& tokens = object.Tokens;
        for (size_t i = 0; i < tokens.size(); ++i) {
            const bool annots = IsWord(Text(tokens[i]), "/Annots") && IsReference(tokens, i + 1);
            const size_t at = annots ? i + 1 : i;
            if (!IsReference(tokens, at))
                continue;
            int number = Text(tokens[at]).toInt();
            if (number <= 0 || size_t(number) >= m_objects.size() || m_offsets[number] < 0)
                return std::nullopt;
            if (m_sameAs[number] != 0)
                number = m_sameAs[number];
            QByteArray replacement;
            qsizetype from = tokens[at].Start;
            if (m_skipped[number]) {
                if (!IsPageTree(number))
                    return std::nullopt; // a later part's catalog or information is named
                replacement = QByteArray::number(kJoinedPageTree) + " 0 R";
            } else if (const std::optional<qsizetype> value = IntegerOf(number)) {
                replacement = QByteArray::number(*value);
            } else if (IsEmptyArray(number)) {
                if (annots)
                    from = tokens[i].Start;
                else
                    replacement = "[]";
            } else {
                replacement = QByteArray::number(m_newNumber[number]) + " 0 R";
            }
            out.append(m_pdf.constData() + copied, from - copied);
            out.append(replacement);
            copied = tokens[at + 2].End;
            i = at + 2;
        }
        out.append(m_pdf.constData() + copied, object.BodyEnd - copied);
        return out;
    }

    // The index of the value after `key` among the tokens of a dictionary (not nested ones).
    std::optional<size_t> ValueOf(const std::vector<TPdfToken>& tokens, QByteArrayView key) const
    {
        // Every object's tokens are walked for several keys: compared by length and first byte
        // before their bytes, which Qt's comparison would hand to memcmp each time.
        int depth = 0;
        for (size_t i = 0; i + 1 < tokens.size(); ++i) {
            const QByteArrayView word = Text(tokens[i]);
            const char first = word.isEmpty() ? 0 : word.front();
            if (word.size() == 1 && first == '[')
                ++depth;
            else if (word.size() == 1 && first == ']')
                --depth;
            else if (word.size() == 2 && first == '<' && word[1] == '<')
                ++depth;
            else if (word.size() == 2 && first == '>' && word[1] == '>')
                --depth;
            else if (depth == 1 && word.size() == key.size() && first == key.front()
                && std::memcmp(word.data(), key.data(), size_t(key.size())) == 0)
                return i + 1;
        }
        return std::nullopt;
    }

    // The object a key names by reference; 0 when it is missing or not a reference.
    int ReferenceOf(const std::vector<TPdfToken>& tokens, QByteArrayView key) const
    {
        const std::optional<size_t> at = ValueOf(tokens, key);
        if (!at || !IsReference(tokens, *at))
            return 0;
        return NumberAt(tokens, *at);
    }

    // The object of the reference starting at token `at`; 0 for none in the file.
    int NumberAt(const std::vector<TPdfToken>& tokens, size_t at) const
    {
        const int number = Text(tokens[at]).toInt();
        return number > 0 && size_t(number) < m_objects.size() && m_offsets[number] >= 0 ? number : 0;
    }

    bool IsPageTree(int number) const
    {
        const std::optional<size_t> type = KeyAt(m_objects[number].TypeAt);
        return type && IsWord(Text(m_objects[number].Tokens[*type]), "/Pages");
    }

    // Page content is rewritten lean where the page's fonts are known and the stream is a plain
    // deflated one; a stream two pages share with different resources is left alone.
    void PlanLeanContents()
    {
        std::map<int, int> resourcesOfContent;
        std::set<int> shared;
        for (size_t number = 1; number < m_objects.size(); ++number) {
            LetGoBehind(m_offsets[number]);
            const std::vector<TPdfToken>& tokens = m_objects[number].Tokens;
            const std::optional<size_t> type = KeyAt(m_objects[number].TypeAt);
            if (m_offsets[number] < 0 || !type || !IsWord(Text(tokens[*type]), "/Page"))
                continue;
            const int content = ReferenceOf(tokens, "/Contents");
            int resources = ReferenceOf(tokens, "/Resources");
            if (content == 0 || resources == 0)
                continue;
            if (m_sameAs[resources] != 0)
                resources = m_sameAs[resources];
            if (!resourcesOfContent.try_emplace(content, resources).second && resourcesOfContent[content] != resources)
                shared.insert(content);
        }
        for (const auto& [content, resources] : resourcesOfContent) {
            LetGoBehind(m_offsets[content]);
            if (shared.count(content) || !IsPlainDeflatedStream(content))
                continue;
            auto fonts = m_fontsOfResources.find(resources);
            if (fonts == m_fontsOfResources.end())
                fonts = m_fontsOfResources.emplace(resources, FontsOf(resources)).first;
            const bool forms = TakesForms(resources);
            if (forms)
                m_formsOfResources.try_emplace(resources);
            m_leanJobs.push_back(
                { content, &fonts->second, forms ? resources : 0, {}, {}, {}, {}, std::nullopt, std::nullopt, false });
        }
    }

    // Resources that can name our forms: a dictionary with its pictures' names in a dictionary of
    // its own (or none yet), none of them of our forms' kind.
    bool TakesForms(int resources) const
    {
        const std::vector<TPdfToken>& tokens = m_objects[resources].Tokens;
        if (m_objects[resources].StreamEnd >= 0 || tokens.size() < 2 || !IsWord(Text(tokens.front()), "<<")
            || !IsWord(Text(tokens.back()), ">>"))
            return false;
        const std::optional<size_t> pictures = ValueOf(tokens, "/XObject");
        if (pictures && !IsWord(Text(tokens[*pictures]), "<<"))
            return false;
        return std::none_of(tokens.begin(), tokens.end(),
            [this](const TPdfToken& token) { return Text(token).startsWith(kFormNamePrefix); });
    }

    // The fonts' character maps, rewritten where Ghostscript would misread them (base/pdf_cmap.h).
    void PlanCharacterMaps()
    {
        for (size_t number = 1; number < m_objects.size(); ++number) {
            if (m_offsets[number] < 0)
                continue;
            LetGoBehind(m_offsets[number]);
            const std::optional<size_t> mapAt = KeyAt(m_objects[number].ToUnicodeAt);
            const std::vector<TPdfToken>& tokens = m_objects[number].Tokens;
            const int map = mapAt && IsReference(tokens, *mapAt) ? NumberAt(tokens, *mapAt) : 0;
            if (map == 0 || m_characterMaps.count(map) || !IsPlainUnfilteredStream(map))
                continue;
            const TPdfObject& object = m_objects[map];
            const QByteArrayView written(m_pdf.constData() + object.StreamData, object.StreamLength);
            std::optional<QByteArray> rewritten = ToUnicodeWithSingleEntries(written);
            const QByteArrayView cmap = rewritten ? QByteArrayView(*rewritten) : written;
            const std::set<unsigned> mapped = MappedCodes(cmap);
            const std::map<unsigned, char32_t> added = SupplementaryCharactersOfFont(int(number), mapped);
            if (std::optional<QByteArray> completed = ToUnicodeWithEntries(cmap, added))
                rewritten = std::move(completed);
            if (std::optional<QByteArray> told = WithTheDrawnText(int(number), rewritten ? QByteArrayView(*rewritten) : written, mapped))
                rewritten = std::move(told);
            if (rewritten)
                m_characterMaps.emplace(map, std::move(*rewritten));
        }
    }

    // The map as the text that drew the glyphs says (TPdfFaceTexts, gp_glyph_text.h): the
    // writer names a glyph by the first character its face maps to it, a twin's or a carrier's
    // glyph by a code of its own. None when the face drew no text here or nothing changes.
    std::optional<QByteArray> WithTheDrawnText(int font, QByteArrayView cmap, const std::set<unsigned>& mapped) const
    {
        const std::optional<QByteArray> face = EmbeddedFaceName(font);
        if (!face)
            return std::nullopt;
        const std::optional<TPdfFaceTexts> texts = PdfFaceTexts(*face);
        if (!texts)
            return std::nullopt;
        std::optional<std::map<unsigned, QString>> entries = ToUnicodeEntries(cmap);
        if (!entries)
            return std::nullopt;
        bool changed = false;
        for (auto& [code, text] : *entries) {
            if (text.size() != 1 || !mapped.count(code))
                continue;
            const auto renamed = texts->Renamed.find(text.at(0).unicode());
            if (renamed != texts->Renamed.end() && renamed->second != text) {
                text = renamed->second;
                changed = true;
            }
        }
        return changed ? ToUnicodeWithOnly(cmap, *entries) : std::nullopt;
    }

    // The PostScript name of the face whose TrueType subset a composite font embeds, without the
    // subset's tag; none for other fonts.
    std::optional<QByteArray> EmbeddedFaceName(int font) const
    {
        const std::vector<TPdfToken>& tokens = m_objects[font].Tokens;
        const std::optional<size_t> descendants = ValueOf(tokens, "/DescendantFonts");
        if (!descendants || !IsWord(Text(tokens[*descendants]), "[") || !IsReference(tokens, *descendants + 1))
            return std::nullopt;
        const int cidFont = Text(tokens[*descendants + 1]).toInt();
        if (cidFont <= 0 || size_t(cidFont) >= m_objects.size() || m_offsets[cidFont] < 0)
            return std::nullopt;
        const int descriptor = ReferenceOf(m_objects[cidFont].Tokens, "/FontDescriptor");
        if (descriptor == 0)
            return std::nullopt;
        const std::vector<TPdfToken>& described = m_objects[descriptor].Tokens;
        const std::optional<size_t> name = ValueOf(described, "/FontName");
        if (ReferenceOf(described, "/FontFile2") == 0 || !name)
            return std::nullopt;
        QByteArray face = Text(described[*name]).sliced(1).toByteArray();
        if (face.size() > 7 && face[6] == '+')
            face = face.sliced(7);
        return face;
    }

    // The characters outside the BMP of the glyphs of a composite font's embedded subset that
    // its map leaves without one (see SupplementaryCharactersOfSubset); none when the map has
    // every glyph the font's widths name.
    std::map<unsigned, char32_t> SupplementaryCharactersOfFont(int font, const std::set<unsigned>& mapped) const
    {
        const std::vector<TPdfToken>& tokens = m_objects[font].Tokens;
        const std::optional<size_t> descendants = ValueOf(tokens, "/DescendantFonts");
        if (!descendants || !IsWord(Text(tokens[*descendants]), "[") || !IsReference(tokens, *descendants + 1))
            return {};
        const int cidFont = Text(tokens[*descendants + 1]).toInt();
        if (cidFont <= 0 || size_t(cidFont) >= m_objects.size() || m_offsets[cidFont] < 0)
            return {};
        const std::optional<TPdfGlyphWidths> widths = WidthsOfCidFont(m_objects[cidFont].Tokens);
        if (!widths)
            return {};
        bool unmapped = false;
        for (auto it = widths->Widths.keyBegin(); it != widths->Widths.keyEnd() && !unmapped; ++it)
            unmapped = *it != 0 && !mapped.count(*it);
        if (!unmapped)
            return {};
        const int descriptor = ReferenceOf(m_objects[cidFont].Tokens, "/FontDescriptor");
        if (descriptor == 0)
            return {};
        const std::vector<TPdfToken>& described = m_objects[descriptor].Tokens;
        const int file = ReferenceOf(described, "/FontFile2");
        const std::optional<size_t> name = ValueOf(described, "/FontName");
        if (file == 0 || !name || !IsPlainDeflatedStream(file, true))
            return {};
        // "/QTAAAA+Symbola": the installed face without the subset's tag.
        QByteArray family = Text(described[*name]).sliced(1).toByteArray();
        if (family.size() > 7 && family[6] == '+')
            family = family.sliced(7);
        const TPdfObject& stream = m_objects[file];
        QByteArray subset;
        try {
            subset = UnpackBuffer(m_pdf.constData() + stream.StreamData, stream.StreamLength, qsizetype(64) << 20);
        } catch (const EDecompressionError&) {
            return {};
        }
        QFont face(QString::fromLatin1(family));
        face.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont raw = QRawFont::fromFont(face);
        if (!raw.isValid())
            return {};
        return SupplementaryCharactersOfSubset(
            subset, [&raw](const char* tag) { return raw.fontTable(tag); }, mapped);
    }

    bool IsPlainUnfilteredStream(int number) const
    {
        const TPdfObject& object = m_objects[number];
        const std::vector<TPdfToken>& tokens = object.Tokens;
        if (object.StreamEnd < 0 || tokens.size() < 4 || !IsWord(Text(tokens.front()), "<<") || !IsWord(Text(tokens.back()), ">>")
            || !IsWord(Text(tokens[1]), "/Length"))
            return false;
        return tokens.size() == (IsReference(tokens, 2) ? 6u : 4u);
    }

    // A stream deflated and nothing else; a font file may say how long it is unpacked.
    bool IsPlainDeflatedStream(int number, bool fontFile = false) const
    {
        const TPdfObject& object = m_objects[number];
        const std::vector<TPdfToken>& tokens = object.Tokens;
        if (object.StreamEnd < 0 || tokens.size() < 2 || !IsWord(Text(tokens.front()), "<<") || !IsWord(Text(tokens.back()), ">>"))
            return false;
        bool deflated = false;
        for (size_t i = 1; i + 1 < tokens.size(); ++i) {
            const QByteArrayView key = Text(tokens[i]);
            if (IsWord(key, "/Length") || (fontFile && IsWord(key, "/Length1"))) {
                i += IsReference(tokens, i + 1) ? 3 : 1;
            } else if (IsWord(key, "/Filter") && IsWord(Text(tokens[i + 1]), "/FlateDecode")) {
                deflated = true;
                ++i;
            } else {
                return false;
            }
        }
        return deflated;
    }

    TPdfFontWidths FontsOf(int resources)
    {
        TPdfFontWidths fonts;
        const std::vector<TPdfToken>& tokens = m_objects[resources].Tokens;
        const std::optional<size_t> at = ValueOf(tokens, "/Font");
        if (!at || !IsWord(Text(tokens[*at]), "<<"))
            return fonts;
        for (size_t i = *at + 1; i + 3 < tokens.size() && Text(tokens[i]).startsWith('/'); i += 4) {
            if (!IsReference(tokens, i + 1))
                break;
            const int font = Text(tokens[i + 1]).toInt();
            if (font <= 0 || size_t(font) >= m_objects.size() || m_offsets[font] < 0)
                continue;
            auto cached = m_fontWidths.find(font);
            if (cached == m_fontWidths.end())
                cached = m_fontWidths.emplace(font, WidthsOfFont(font)).first;
            if (cached->second)
                fonts.insert(Text(tokens[i]).sliced(1).toByteArray(), *cached->second);
        }
        return fonts;
    }

    // The glyph advances of a composite font with two-byte codes; none for any other font.
    std::optional<TPdfGlyphWidths> WidthsOfFont(int font) const
    {
        const std::vector<TPdfToken>& tokens = m_objects[font].Tokens;
        const std::optional<size_t> subtype = ValueOf(tokens, "/Subtype");
        const std::optional<size_t> encoding = ValueOf(tokens, "/Encoding");
        const std::optional<size_t> descendants = ValueOf(tokens, "/DescendantFonts");
        if (!subtype || !IsWord(Text(tokens[*subtype]), "/Type0") || !encoding || !IsWord(Text(tokens[*encoding]), "/Identity-H")
            || !descendants || !IsWord(Text(tokens[*descendants]), "[") || !IsReference(tokens, *descendants + 1))
            return std::nullopt;
        const int cidFont = Text(tokens[*descendants + 1]).toInt();
        if (cidFont <= 0 || size_t(cidFont) >= m_objects.size() || m_offsets[cidFont] < 0)
            return std::nullopt;
        return WidthsOfCidFont(m_objects[cidFont].Tokens);
    }

    // "/W [c [w1 w2 ...] cFirst cLast w ...]" and "/DW w".
    std::optional<TPdfGlyphWidths> WidthsOfCidFont(const std::vector<TPdfToken>& tokens) const
    {
        TPdfGlyphWidths widths;
        if (const std::optional<size_t> dw = ValueOf(tokens, "/DW")) {
            bool ok = false;
            widths.Default = Text(tokens[*dw]).toByteArray().toDouble(&ok);
            if (!ok)
                return std::nullopt;
        }
        const std::optional<size_t> w = ValueOf(tokens, "/W");
        if (!w)
            return widths;
        if (!IsWord(Text(tokens[*w]), "["))
            return std::nullopt;
        size_t i = *w + 1;
        auto number = [&](size_t at, double& value) {
            bool ok = false;
            value = at < tokens.size() ? Text(tokens[at]).toByteArray().toDouble(&ok) : 0;
            return ok;
        };
        while (i < tokens.size() && !IsWord(Text(tokens[i]), "]")) {
            double first = 0;
            if (!number(i, first) || first < 0 || first > 0xFFFF)
                return std::nullopt;
            if (i + 1 < tokens.size() && IsWord(Text(tokens[i + 1]), "[")) {
                quint32 code = quint32(first);
                for (i += 2; i < tokens.size() && !IsWord(Text(tokens[i]), "]"); ++i, ++code) {
                    double width = 0;
                    if (!number(i, width) || code > 0xFFFF)
                        return std::nullopt;
                    widths.Widths.insert(quint16(code), width);
                }
                ++i;
            } else {
                double last = 0, width = 0;
                if (!number(i + 1, last) || !number(i + 2, width) || last < first || last > 0xFFFF)
                    return std::nullopt;
                for (quint32 code = quint32(first); code <= quint32(last); ++code)
                    widths.Widths.insert(quint16(code), width);
                i += 3;
            }
        }
        if (i >= tokens.size())
            return std::nullopt;
        widths.Flatten();
        return widths;
    }

    // The lean form, packed where its figures need no sharing; none where the stream does not
    // inflate or is left as it is.
    void RewriteLean(TLeanJob& job, TBufferPacker& packer) const
    {
        const TPdfObject& object = m_objects[job.Number];
        try {
            const QByteArray content = PageContentOf(object, packer);
            const auto marked = [&] { return IsMarked(job, content); };
            if (job.Resources == 0) {
                if (const std::optional<QByteArray> lean = LeanPageContent(content, *job.Fonts))
                    job.Packed = PackedIfSmaller(*lean, object, packer, marked);
                job.Broken = !job.Packed && marked();
                return;
            }
            job.Lean = LeanPageContentWithFigures(content, *job.Fonts);
            if (job.Lean && job.Lean->Figures.empty()) {
                job.Packed = PackedIfSmaller(job.Lean->Content, object, packer, marked);
                job.Lean.reset();
            } else if (job.Lean) {
                ForgetKnownFigures(job);
            }
            job.Broken = !job.Lean && !job.Packed && marked();
        } catch (...) { // damaged data, or no memory for it: the page keeps its stream
            job.Lean.reset();
            job.Broken = MarkedOrNot(job, packer);
        }
    }

    // The bytes of figures that have their form already are not kept while the batch waits for
    // its sharing: the table is only read while pages are rewritten.
    void ForgetKnownFigures(TLeanJob& job) const
    {
        std::vector<TLeanFigure>& figures = job.Lean->Figures;
        job.Known.assign(figures.size(), -1);
        for (size_t i = 0; i < figures.size(); ++i) {
            const auto shared = m_sharedFigures.constFind(figures[i].Bytes);
            if (shared != m_sharedFigures.constEnd() && shared->Form >= 0) {
                job.Known[i] = shared->Form;
                figures[i].Bytes = QByteArray();
            }
        }
    }

    // Its figures in place, packed.
    void PackWithFigures(TLeanJob& job, TBufferPacker& packer) const
    {
        if (!job.Lean)
            return;
        try {
            const auto marked = [&] { return IsMarked(job, PageContentOf(m_objects[job.Number], packer)); };
            if (const std::optional<QByteArray> placed = PlaceFigures(job.Lean->Content, job.Drawn))
                job.Packed = PackedIfSmaller(*placed, m_objects[job.Number], packer, marked);
            job.Broken = !job.Packed && marked();
        } catch (...) {
            job.Broken = !job.Packed && MarkedOrNot(job, packer);
        }
        job.Lean.reset();
        job.Known = {};
        job.Drawn = {};
    }

    // Qt's writer only stores a job's page content (printing/qt_printer_backend.cpp): its one
    // stored block is read where it lies in the part instead of being inflated into a copy.
    // Anything else is inflated.
    QByteArray PageContentOf(const TPdfObject& object, TBufferPacker& packer) const
    {
        const char* data = m_pdf.constData() + object.StreamData;
        if (const std::optional<QByteArrayView> stored = StoredZlibBlock(data, object.StreamLength))
            return stored->isEmpty() ? QByteArray() : QByteArray::fromRawData(stored->data(), stored->size());
        return packer.Unpack(data, object.StreamLength, kMaxPageContent);
    }

    // `always()` for content whose source cannot stand in for it, asked only where the lean form
    // is not smaller.
    template <typename Always>
    static std::optional<QByteArray> PackedIfSmaller(
        const QByteArray& lean, const TPdfObject& object, TBufferPacker& packer, const Always& always)
    {
        QByteArray packed = packer.Pack(lean);
        if (packed.size() >= object.StreamLength && !always())
            return std::nullopt;
        return packed;
    }

    // Whether the page's source holds marks of step copies, so that only its rewritten form may
    // go out: looked for only where that decides something (the rewritten form is not smaller,
    // or there is none), not in every page's bytes.
    static bool IsMarked(TLeanJob& job, QByteArrayView content)
    {
        if (!job.Marked)
            job.Marked = HasStepCopyMarks(content);
        return *job.Marked;
    }

    // As IsMarked, after a failure: false where the source cannot be read either.
    bool MarkedOrNot(TLeanJob& job, TBufferPacker& packer) const noexcept
    {
        try {
            return IsMarked(job, PageContentOf(m_objects[job.Number], packer));
        } catch (...) {
            return false;
        }
    }

    // A figure placed more than once in the file (on earlier pages, or twice on this one) is drawn
    // from a form from then on; one placed once so far stays in the page. In page order, so the
    // file comes out the same whatever thread rewrote which page.
    void ShareFigures(TLeanJob& job)
    {
        if (!job.Lean)
            return;
        const std::vector<TLeanFigure>& figures = job.Lean->Figures;
        job.Drawn.resize(figures.size());
        for (size_t i = 0; i < figures.size(); ++i) {
            if (job.Known[i] >= 0) {
                job.Drawn[i] = FormName(job.Known[i]) + " Do\n";
                job.Forms.push_back(job.Known[i]);
                continue;
            }
            TSharedFigure& shared = m_sharedFigures[figures[i].Bytes];
            shared.Placed += job.Lean->Placements[i];
            if (shared.Form < 0 && shared.Placed > 1) {
                shared.Form = int(m_forms.size());
                m_forms.push_back(figures[i]);
            }
            if (shared.Form < 0) {
                job.Drawn[i] = figures[i].Bytes;
            } else {
                job.Drawn[i] = FormName(shared.Form) + " Do\n";
                job.Forms.push_back(shared.Form);
            }
        }
    }

    static QByteArray FormName(int form) { return kFormNamePrefix + QByteArray::number(form); }

    // Pages are independent: a batch of them is rewritten on all cores, the next batch only when
    // the writing reaches it, so only one batch is held at a time. Their figures are shared in
    // page order between the rewriting and the packing.
    void LeanBatchFrom(size_t first)
    {
        const size_t end = std::min(m_leanJobs.size(), first + kLeanBatch);
        OnAllCores(first, end, [this](TLeanJob& job, TBufferPacker& packer) { RewriteLean(job, packer); });
        for (size_t i = first; i < end; ++i)
            ShareFigures(m_leanJobs[i]);
        OnAllCores(
            first, end, [this](TLeanJob& job, TBufferPacker& packer) { PackWithFigures(job, packer); });
        for (size_t i = first; i < end; ++i) {
            TLeanJob& job = m_leanJobs[i];
            if (job.Packed && !job.Forms.empty())
                m_formsOfResources[job.Resources].insert(job.Forms.begin(), job.Forms.end());
            job.Forms = {};
        }
        m_leanDoneUpTo = end;
    }

    template <typename Work> void OnAllCores(size_t first, size_t end, Work work)
    {
        std::atomic<size_t> next { first };
        auto worker = [&] {
            TBufferPacker packer(6); // level 9 packs page content hardly smaller, at twice the time
            for (size_t i; (i = next++) < end;)
                work(m_leanJobs[i], packer);
        };
        const size_t threads = std::clamp<size_t>((end - first) / kLeanJobsPerThread, 1,
            std::clamp<size_t>(UsableCores(), 1, kMaxLeanThreads));
        std::vector<std::thread> helpers;
        for (size_t i = 1; i < threads; ++i)
            helpers.emplace_back(worker);
        worker();
        for (std::thread& helper : helpers)
            helper.join();
    }

    // The next lean stream when `number` is the next page content planned; none otherwise.
    std::optional<QByteArray> TakeLeanStream(int number)
    {
        if (m_nextLean >= m_leanJobs.size() || m_leanJobs[m_nextLean].Number != number)
            return std::nullopt;
        if (m_nextLean == m_leanDoneUpTo)
            LeanBatchFrom(m_nextLean);
        m_markedContentBroken = m_markedContentBroken || m_leanJobs[m_nextLean].Broken;
        return std::move(m_leanJobs[m_nextLean++].Packed);
    }

    static constexpr qsizetype kMaxPageContent = qsizetype(256) << 20;
    static constexpr size_t kLeanBatch = 128; // pages wait unpacked while their figures are shared
    static constexpr size_t kLeanJobsPerThread = 16;
    static constexpr size_t kMaxLeanThreads = 8;
    static constexpr char kFormNamePrefix[] = "/Gx";
    // A part of a plain merge (a thousand pages of a few kilobytes) stays mapped through all its
    // walks: letting it go every few megabytes had each walk fault it in again.
    static constexpr qsizetype kLetGoStep = qsizetype(16) << 20;

    bool Write(TPdfWriter& out)
    {
        if (!m_join || m_join->Trailer.isEmpty()) {
            qsizetype firstObject = m_pdf.size();
            for (size_t number = 1; number < m_offsets.size(); ++number)
                if (m_offsets[number] >= 0)
                    firstObject = std::min(firstObject, m_offsets[number]);
            out.append(m_pdf.constData(), firstObject);
        }
        std::vector<qint64> ownOffsets;
        std::vector<qint64>& offsets = m_join ? m_join->Offsets : ownOffsets; // by new number
        offsets.resize(m_size, 0);
        for (size_t number = 1; number < m_objects.size() && out.Ok; ++number) {
            // Resources that may name forms are written last, when every page has named its own.
            if (m_newNumber[number] == 0 || m_skipped[number] || m_inEarlierPart[number]
                || m_formsOfResources.count(int(number)))
                continue;
            const TPdfObject& object = m_objects[number];
            LetGoBehind(m_offsets[number]);
            const std::optional<QByteArray> body = Rewritten(object);
            if (!body)
                return false;
            offsets[m_newNumber[number]] = out.size();
            out.append(QByteArray::number(m_newNumber[number]) + " 0 obj");
            const std::optional<QByteArray> lean = TakeLeanStream(int(number));
            if (m_markedContentBroken)
                return false;
            if (lean) {
                out.append("\n<<\n/Length " + QByteArray::number(lean->size()) + "\n/Filter /FlateDecode\n>>\nstream\n");
                out.append(*lean).append("\nendstream\nendobj\n");
                continue;
            }
            if (const auto map = m_characterMaps.find(int(number)); map != m_characterMaps.end()) {
                out.append("\n<<\n/Length " + QByteArray::number(map->second.size()) + "\n>>\nstream\n");
                out.append(map->second).append("\nendstream\nendobj\n");
                continue;
            }
            out.append(*body);
            if (object.StreamEnd >= 0)
                out.append(m_pdf.constData() + object.BodyEnd, object.StreamEnd - object.BodyEnd).append('\n');
            out.append("endobj\n");
        }
        if (!WriteResourcesWithForms(out, offsets) || !WriteForms(out, offsets))
            return false;
        if (m_join) {
            for (const int page : m_partPages)
                m_join->Pages.push_back(m_newNumber[page]);
            if (!m_join->Trailer.isEmpty())
                return true;
        }
        std::optional<QByteArray> trailer = Rewritten(m_trailer);
        if (!trailer)
            return false;
        if (m_join) {
            m_join->Trailer = std::move(*trailer);
            return true;
        }
        return WritePdfTail(out, offsets, *trailer);
    }

    bool WriteResourcesWithForms(TPdfWriter& out, std::vector<qint64>& offsets)
    {
        for (const auto& [number, forms] : m_formsOfResources) {
            LetGoBehind(m_offsets[number]);
            std::optional<QByteArray> body = Rewritten(m_objects[number]);
            if (!body || !NameForms(*body, forms))
                return false;
            offsets[m_newNumber[number]] = out.size();
            out.append(QByteArray::number(m_newNumber[number]) + " 0 obj");
            out.append(*body).append("endobj\n");
        }
        return true;
    }

    // The forms entered in the resources' dictionary of pictures (made where there is none).
    bool NameForms(QByteArray& resources, const std::set<int>& forms) const
    {
        if (forms.empty())
            return true;
        QByteArray names;
        for (const int form : forms)
            names += FormName(form) + ' ' + QByteArray::number(m_size + form) + " 0 R\n";
        qsizetype at = 0;
        TPdfToken token;
        int depth = 0;
        bool pictures = false;
        qsizetype last = -1; // where the closing ">>" of the resources begins
        while (ReadPdfToken(resources, at, resources.size(), token) == TPdfRead::Token) {
            const QByteArrayView word = PdfTokenText(resources, token);
            if (word == "<<" || word == "[") {
                ++depth;
            } else if (word == ">>" || word == "]") {
                if (--depth == 1 && pictures) {
                    resources.insert(token.Start, names);
                    return true;
                }
                if (depth == 0)
                    last = token.Start;
            } else if (depth == 1 && word == "/XObject") {
                pictures = true;
            }
        }
        if (pictures || last < 0)
            return false;
        resources.insert(last, "/XObject <<\n" + names + ">>\n");
        return true;
    }

    // Each form: its figure, filled with what the page has set where it is drawn.
    bool WriteForms(TPdfWriter& out, std::vector<qint64>& offsets) const
    {
        TBufferPacker packer(6);
        for (size_t form = 0; form < m_forms.size() && out.Ok; ++form) {
            const TLeanFigure& figure = m_forms[form];
            const QByteArray packed = packer.Pack(figure.Bytes);
            offsets.push_back(out.size());
            out.append(QByteArray::number(m_size + int(form))
                + " 0 obj\n<<\n/Type /XObject\n/Subtype /Form\n/BBox [" + QByteArray::number(figure.Box[0])
                + ' ' + QByteArray::number(figure.Box[1]) + ' ' + QByteArray::number(figure.Box[2]) + ' '
                + QByteArray::number(figure.Box[3]) + "]\n/Length " + QByteArray::number(packed.size())
                + "\n/Filter /FlateDecode\n>>\nstream\n");
            out.append(packed).append("\nendstream\nendobj\n");
        }
        return true;
    }

    const QByteArray& m_pdf;
    bool m_mapped = false;
    qsizetype m_letGoneBefore = 0; // by the walk over the objects going on
    std::vector<qsizetype> m_offsets; // by object number; -1 for a free one
    std::vector<TPdfObject> m_objects;
    std::vector<char> m_read; // 0 not yet, 1 being read, 2 read
    std::vector<TPdfToken> m_scratchTokens; // of the object being read
    TPdfObject m_trailer;
    std::vector<int> m_sameAs;
    TPdfJoinState* m_join = nullptr;
    std::vector<char> m_skipped; // a part's page tree, and a later part's catalog and information
    std::vector<char> m_inEarlierPart; // pictures an earlier part of the joined file wrote
    std::vector<int> m_partPages; // a part's pages in order
    std::vector<TLeanJob> m_leanJobs; // page contents in the order of their objects
    bool m_markedContentBroken = false; // a page's step copies could not be written out
    size_t m_nextLean = 0; // the next to write
    size_t m_leanDoneUpTo = 0;
    std::map<int, TPdfFontWidths> m_fontsOfResources;
    std::map<int, std::optional<TPdfGlyphWidths>> m_fontWidths;
    std::vector<int> m_newNumber;
    std::map<int, QByteArray> m_characterMaps; // rewritten ToUnicode streams by object
    QHash<QByteArray, TSharedFigure> m_sharedFigures; // by the figure's bytes
    std::vector<TLeanFigure> m_forms; // object m_size + i is form i
    std::map<int, std::set<int>> m_formsOfResources; // the forms each page's resources name
    int m_size = 0;
};

} // namespace

std::optional<QByteArray> CompactPdf(const QByteArray& pdf)
{
    if (!pdf.startsWith("%PDF-"))
        return std::nullopt;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!TPdfCompaction(pdf).Run(buffer))
        return std::nullopt;
    return buffer.data();
}

bool CompactPdfFile(const QString& pdfFile)
{
    QFile in(pdfFile);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Mapped rather than read, as the photo update does: the pages stay in the file's cache
    // instead of a copy on the heap.
    const qint64 size = in.size();
    uchar* mapped = size > 0 ? in.map(0, size) : nullptr;
    const QByteArray pdf = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size))
                                  : in.readAll();
    if (!pdf.startsWith("%PDF-"))
        return false;
    // Written straight to the file's replacement, which only takes its place when whole.
    QSaveFile out(pdfFile);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    TPdfCompaction compaction(pdf);
    if (mapped)
        compaction.Mapped();
    if (!compaction.Run(out)) {
        out.cancelWriting();
        return false;
    }
    return CommitSaveFile(out);
}

TPdfJoiner::TPdfJoiner(QIODevice& out)
    : m_state(std::make_unique<TPdfJoinState>(out))
{
}

TPdfJoiner::~TPdfJoiner() = default;

bool TPdfJoiner::AddPart(const QByteArray& part)
{
    return Add(part, false);
}

bool TPdfJoiner::Add(const QByteArray& part, bool mapped)
{
    if (m_failed || !part.startsWith("%PDF-")) {
        m_failed = true;
        return false;
    }
    TPdfCompaction compaction(part, m_state.get());
    if (mapped)
        compaction.Mapped();
    m_failed = !compaction.Run(m_state->Writer);
    return !m_failed;
}

bool TPdfJoiner::AddPartFile(const QString& partFile)
{
    QFile in(partFile);
    if (!in.open(QIODevice::ReadOnly)) {
        m_failed = true;
        return false;
    }
    const qint64 size = in.size();
    uchar* mapped = size > 0 ? in.map(0, size) : nullptr;
    const QByteArray part = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(size))
                                   : in.readAll();
    const bool added = Add(part, mapped != nullptr);
    if (mapped)
        in.unmap(mapped);
    return added;
}

bool TPdfJoiner::Finish()
{
    TPdfJoinState& join = *m_state;
    if (m_failed || join.Trailer.isEmpty())
        return false;
    TPdfWriter& out = join.Writer;
    join.Offsets[kJoinedPageTree] = out.size();
    out.append(QByteArray::number(kJoinedPageTree) + " 0 obj\n<<\n/Type /Pages\n/Kids [\n");
    QByteArray kids;
    for (const int page : join.Pages) {
        kids += QByteArray::number(page) + " 0 R\n";
        if (kids.size() > 60000) {
            out.append(kids);
            kids.clear();
        }
    }
    out.append(kids);
    out.append("]\n/Count " + QByteArray::number(qsizetype(join.Pages.size())) + "\n>>\nendobj\n");
    m_failed = !WritePdfTail(out, join.Offsets, join.Trailer);
    return !m_failed;
}

qint64 TPdfJoiner::Written() const
{
    return m_state->Writer.Written;
}

int TPdfJoiner::Pages() const
{
    return int(m_state->Pages.size());
}
