#include "base/pdf_compactor.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <vector>

namespace {

bool IsPdfSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsPdfDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}'
        || c == '/' || c == '%';
}

bool IsDigits(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

struct TPdfToken {
    qsizetype Start;
    qsizetype End;
};

// The tokens from `at` up to the keyword `stream` or `endobj` (which ends the list); false on
// text that is no PDF object or runs to `size` first.
bool TokensOfObject(const QByteArray& pdf, qsizetype at, qsizetype size, std::vector<TPdfToken>& tokens)
{
    while (at < size) {
        const char c = pdf[at];
        if (IsPdfSpace(c)) {
            ++at;
        } else if (c == '%') {
            while (at < size && pdf[at] != '\n' && pdf[at] != '\r')
                ++at;
        } else if (c == '(') {
            const qsizetype start = at++;
            int depth = 1;
            for (; at < size && depth > 0; ++at) {
                if (pdf[at] == '\\')
                    ++at;
                else if (pdf[at] == '(')
                    ++depth;
                else if (pdf[at] == ')')
                    --depth;
            }
            if (depth > 0)
                return false;
            tokens.push_back({ start, at });
        } else if (c == '<' || c == '>') {
            const qsizetype start = at;
            if (at + 1 < size && pdf[at + 1] == c) {
                at += 2;
            } else if (c == '<') {
                at = pdf.indexOf('>', at);
                if (at < 0)
                    return false;
                ++at;
            } else {
                return false;
            }
            tokens.push_back({ start, at });
        } else if (c == '[' || c == ']' || c == '{' || c == '}') {
            tokens.push_back({ at, at + 1 });
            ++at;
        } else if (c == ')') {
            return false;
        } else {
            const qsizetype start = at++;
            while (at < size && !IsPdfSpace(pdf[at]) && !IsPdfDelimiter(pdf[at]))
                ++at;
            tokens.push_back({ start, at });
            const QByteArrayView word(pdf.constData() + start, at - start);
            if (word == "stream" || word == "endobj")
                return true;
        }
    }
    return false;
}

struct TPdfObject {
    qsizetype BodyStart = 0; // just after "obj"
    qsizetype BodyEnd = 0; // where the keyword "stream" or "endobj" starts
    qsizetype StreamEnd = -1; // after "endstream", for a stream
    std::vector<TPdfToken> Tokens; // of the body
};

class TPdfCompaction {
public:
    explicit TPdfCompaction(const QByteArray& pdf)
        : m_pdf(pdf)
    {
    }

    std::optional<QByteArray> Run()
    {
        if (!ReadXref() || !ReadObjects())
            return std::nullopt;
        PlanObjects();
        return Write();
    }

private:
    QByteArrayView Text(const TPdfToken& token) const
    {
        return QByteArrayView(m_pdf.constData() + token.Start, token.End - token.Start);
    }

    bool IsReference(const std::vector<TPdfToken>& tokens, size_t i) const
    {
        return i + 2 < tokens.size() && IsDigits(Text(tokens[i])) && IsDigits(Text(tokens[i + 1]))
            && Text(tokens[i + 2]) == "R";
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
        const QList<QByteArray> words = m_pdf.mid(xref + 4, trailer - xref - 4).simplified().split(' ');
        if (words.size() < 2 || words[0] != "0" || words.size() != 2 + 3 * words[1].toLongLong())
            return false;
        for (qsizetype i = 2; i < words.size(); i += 3) {
            const bool used = words[i + 2] == "n";
            if (!IsDigits(words[i]) || (!used && words[i + 2] != "f"))
                return false;
            if (used && words[i + 1] != "00000" && words[i + 1] != "0")
                return false;
            m_offsets.push_back(used ? words[i].toLongLong() : -1);
        }
        m_trailer.BodyStart = trailer + 7;
        m_trailer.BodyEnd = startXref;
        if (TokensOfObject(m_pdf, m_trailer.BodyStart, startXref, m_trailer.Tokens) || m_trailer.Tokens.empty()
            || m_trailer.Tokens.back().End > startXref)
            return false;
        for (const TPdfToken& token : m_trailer.Tokens) {
            const QByteArrayView word = Text(token);
            if (word == "/Prev" || word == "/Encrypt" || word == "/XRefStm")
                return false;
        }
        return true;
    }

    bool ReadObjects()
    {
        m_objects.resize(m_offsets.size());
        m_read.assign(m_offsets.size(), 0);
        for (size_t number = 1; number < m_offsets.size(); ++number)
            if (m_offsets[number] >= 0 && !ReadObject(int(number)))
                return false;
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
        const QByteArray header = QByteArray::number(number) + " 0 obj";
        if (at >= m_pdf.size() || !m_pdf.mid(at, header.size()).startsWith(header))
            return false;
        TPdfObject& object = m_objects[number];
        object.BodyStart = at + header.size();
        if (!TokensOfObject(m_pdf, object.BodyStart, m_pdf.size(), object.Tokens))
            return false;
        const TPdfToken keyword = object.Tokens.back();
        object.Tokens.pop_back();
        object.BodyEnd = keyword.Start;
        if (Text(keyword) == "stream" && !ReadStream(object, keyword.End))
            return false;
        m_read[number] = 2;
        return true;
    }

    bool ReadStream(TPdfObject& object, qsizetype afterKeyword)
    {
        qsizetype data = afterKeyword;
        if (m_pdf.mid(data, 2) == "\r\n")
            data += 2;
        else if (m_pdf.mid(data, 1) == "\n")
            data += 1;
        else
            return false;
        const std::optional<qsizetype> length = StreamLength(object.Tokens);
        if (!length || *length < 0 || data + *length > m_pdf.size())
            return false;
        qsizetype end = data + *length;
        while (end < m_pdf.size() && IsPdfSpace(m_pdf[end]))
            ++end;
        if (m_pdf.mid(end, 9) != "endstream")
            return false;
        object.StreamEnd = end + 9;
        qsizetype after = object.StreamEnd;
        while (after < m_pdf.size() && IsPdfSpace(m_pdf[after]))
            ++after;
        return m_pdf.mid(after, 6) == "endobj";
    }

    std::optional<qsizetype> StreamLength(const std::vector<TPdfToken>& tokens)
    {
        for (size_t i = 0; i + 1 < tokens.size(); ++i) {
            if (Text(tokens[i]) != "/Length")
                continue;
            if (IsReference(tokens, i + 1)) {
                const int number = Text(tokens[i + 1]).toInt();
                if (!ReadObject(number) || !IntegerOf(number))
                    return std::nullopt;
                return IntegerOf(number);
            }
            if (IsDigits(Text(tokens[i + 1])))
                return Text(tokens[i + 1]).toLongLong();
            return std::nullopt;
        }
        return std::nullopt;
    }

    // The value of an object that is a bare integer.
    std::optional<qsizetype> IntegerOf(int number) const
    {
        const TPdfObject& object = m_objects[number];
        if (object.StreamEnd >= 0 || object.Tokens.size() != 1 || !IsDigits(Text(object.Tokens[0])))
            return std::nullopt;
        return Text(object.Tokens[0]).toLongLong();
    }

    bool IsEmptyArray(int number) const
    {
        const TPdfObject& object = m_objects[number];
        return object.StreamEnd < 0 && object.Tokens.size() == 2 && Text(object.Tokens[0]) == "["
            && Text(object.Tokens[1]) == "]";
    }

    // Which objects stay, under which numbers; which stand in for identical resources.
    void PlanObjects()
    {
        std::map<QByteArrayView, int> firstResources;
        m_sameAs.assign(m_objects.size(), 0);
        for (size_t number = 1; number < m_objects.size(); ++number) {
            const std::vector<TPdfToken>& tokens = m_objects[number].Tokens;
            for (size_t i = 0; i + 1 < tokens.size(); ++i) {
                if (Text(tokens[i]) != "/Resources" || !IsReference(tokens, i + 1))
                    continue;
                const int resources = Text(tokens[i + 1]).toInt();
                if (resources <= 0 || size_t(resources) >= m_objects.size() || m_offsets[resources] < 0
                    || m_objects[resources].StreamEnd >= 0)
                    continue;
                const TPdfObject& object = m_objects[resources];
                const QByteArrayView body(m_pdf.constData() + object.BodyStart, object.BodyEnd - object.BodyStart);
                const int first = firstResources.try_emplace(body, resources).first->second;
                if (first != resources)
                    m_sameAs[resources] = first;
            }
        }
        m_newNumber.assign(m_objects.size(), 0);
        int next = 1;
        for (size_t number = 1; number < m_objects.size(); ++number)
            if (m_offsets[number] >= 0 && m_sameAs[number] == 0 && !IntegerOf(int(number))
                && !IsEmptyArray(int(number)))
                m_newNumber[number] = next++;
        m_size = next;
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
            const bool annots = Text(tokens[i]) == "/Annots" && IsReference(tokens, i + 1);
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
            if (const std::optional<qsizetype> value = IntegerOf(number)) {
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

    std::optional<QByteArray> Write() const
    {
        qsizetype firstObject = m_pdf.size();
        for (size_t number = 1; number < m_offsets.size(); ++number)
            if (m_offsets[number] >= 0)
                firstObject = std::min(firstObject, m_offsets[number]);
        QByteArray out;
        out.reserve(m_pdf.size());
        out.append(m_pdf.constData(), firstObject);
        std::vector<qsizetype> offsets;
        for (size_t number = 1; number < m_objects.size(); ++number) {
            if (m_newNumber[number] == 0)
                continue;
            const TPdfObject& object = m_objects[number];
            const std::optional<QByteArray> body = Rewritten(object);
            if (!body)
                return std::nullopt;
            offsets.push_back(out.size());
            out.append(QByteArray::number(m_newNumber[number]) + " 0 obj");
            out.append(*body);
            if (object.StreamEnd >= 0)
                out.append(m_pdf.constData() + object.BodyEnd, object.StreamEnd - object.BodyEnd).append('\n');
            out.append("endobj\n");
        }
        std::optional<QByteArray> trailer = Rewritten(m_trailer);
        if (!trailer)
            return std::nullopt;
        const qsizetype sizeAt = trailer->indexOf("/Size ");
        if (sizeAt < 0)
            return std::nullopt;
        qsizetype sizeEnd = sizeAt + 6;
        while (sizeEnd < trailer->size() && (*trailer)[sizeEnd] >= '0' && (*trailer)[sizeEnd] <= '9')
            ++sizeEnd;
        trailer->replace(sizeAt, sizeEnd - sizeAt, QByteArray("/Size ").append(QByteArray::number(m_size)));
        const qsizetype xref = out.size();
        out.append("xref\n0 " + QByteArray::number(m_size) + "\n0000000000 65535 f \n");
        for (const qsizetype offset : offsets)
            out.append(QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n");
        out.append("trailer");
        out.append(*trailer);
        out.append("startxref\n" + QByteArray::number(xref) + "\n%%EOF\n");
        return out;
    }

    const QByteArray& m_pdf;
    std::vector<qsizetype> m_offsets; // by object number; -1 for a free one
    std::vector<TPdfObject> m_objects;
    std::vector<char> m_read; // 0 not yet, 1 being read, 2 read
    TPdfObject m_trailer;
    std::vector<int> m_sameAs;
    std::vector<int> m_newNumber;
    int m_size = 0;
};

} // namespace

std::optional<QByteArray> CompactPdf(const QByteArray& pdf)
{
    if (!pdf.startsWith("%PDF-"))
        return std::nullopt;
    return TPdfCompaction(pdf).Run();
}

bool CompactPdfFile(const QString& pdfFile)
{
    QFile in(pdfFile);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const std::optional<QByteArray> compact = CompactPdf(in.readAll());
    in.close();
    if (!compact)
        return false;
    QSaveFile out(pdfFile);
    return out.open(QIODevice::WriteOnly) && out.write(*compact) == compact->size() && out.commit();
}
