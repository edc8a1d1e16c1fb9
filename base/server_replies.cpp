/*
 * Builds query strings, scrambles them, undoes the same scrambling in replies and reads a folder
 * catalogue from a byte stream. Scrambling XORs each byte with a table entry; the start index
 * travels ahead of the data, and the index wraps at ScrambleTableSize. XOR undoes itself, so both
 * directions need the same table. No function keeps state between calls, so the caller passes
 * table and start index along.
 */
#include "base/server_replies.h"

#include "platform/filer/filer.h"

#include <QBuffer>
#include <QUrl>

#include <algorithm>

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Gives 0 to 255, so -1 can't be mistaken for a byte: "4C" is 4 * 16 + 12 = 76.
int HexByteAt(const QByteArray& text, qsizetype pos)
{
    if (pos + 1 >= text.size())
        return -1;
    const int hi = HexDigit(text[pos]);
    const int lo = HexDigit(text[pos + 1]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

} // namespace

QByteArray DefaultQueryScrambleTable()
{
    QByteArray table(ScrambleTableSize, Qt::Uninitialized);
    uint32_t x = 0x47415431u;
    for (int i = 0; i < ScrambleTableSize; ++i) {
        // Unsigned overflow wraps by definition, so each call gives the same table; a signed type
        // would lose that guarantee.
        x = x * 1103515245u + 12345u;
        table[i] = char((x >> 16) & 0xFF);
    }
    return table;
}

// ---- the query form ---------------------------------------------------------------------------

QString BuildCommandQuery(const QString& params, const QString& command)
{
    // Both parts go in as they are, so params must already be encoded, as AddQueryParam does.
    QString query = QStringLiteral("CMD=") + command;
    if (!params.isEmpty())
        query += QLatin1Char('&') + params;
    return query;
}

QString AddQueryParam(const QString& params, const QString& name, const QString& value)
{
    // Encoding keeps "&" and "=" inside a value from splitting the pair: "b&c" becomes "b%26c".
    const QString pair = QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('=')
        + QString::fromLatin1(QUrl::toPercentEncoding(value));
    return params.isEmpty() ? pair : params + QLatin1Char('&') + pair;
}

// The caller must pass a start from 0 to ScrambleTableSize - 1 and a full table, as neither is
// checked here. With start 5 and table[5] = 0x0F, "C" (0x43) gives "%05%4C".
QString ScrambleQuery(const QString& query, int start, const QByteArray& table)
{
    const QByteArray bytes = query.toUtf8();
    QByteArray out;
    out.reserve(3 * (bytes.size() + 1));
    const auto put = [&out](int value) {
        static const char digits[] = "0123456789ABCDEF";
        out += '%';
        out += digits[(value >> 4) & 15];
        out += digits[value & 15];
    };
    put(start);
    int i = start;
    for (const char b : bytes) {
        put((uchar(b) ^ uchar(table[i])) & 0xFF);
        i = (i + 1) % ScrambleTableSize;
    }
    return QString::fromLatin1(out);
}

// Accepts only whole "%XX" triplets and leaves plain empty on failure. A lone start triplet
// succeeds with empty text, so the result tells the two apart.
bool DescrambleReplyText(const QByteArray& scrambled, const QByteArray& table, QByteArray& plain)
{
    plain.clear();
    // Tolerates a line break the server may end its reply with.
    const QByteArray text = scrambled.trimmed();
    if (table.size() != ScrambleTableSize || text.size() < 3 || text[0] != '%' || (text.size() % 3) != 0)
        return false;
    int i = HexByteAt(text, 1);
    if (i < 0 || i >= ScrambleTableSize)
        return false;
    plain.reserve(text.size() / 3);
    for (qsizetype pos = 3; pos < text.size(); pos += 3) {
        const int value = text[pos] == '%' ? HexByteAt(text, pos + 1) : -1;
        if (value < 0) {
            plain.clear();
            return false;
        }
        plain += char(value ^ uchar(table[i]));
        i = (i + 1) % ScrambleTableSize;
    }
    return true;
}

QByteArray DescrambleReplyStream(const QByteArray& reply, const QByteArray& table)
{
    // Here the start index is a raw byte, not hex. An empty result can mean no data or a wrong
    // table size.
    if (reply.size() <= 1 || table.size() != ScrambleTableSize)
        return {};
    QByteArray out = reply.mid(1);
    int i = uchar(reply[0]);
    for (char& b : out) {
        b = char(uchar(b) ^ uchar(table[i]));
        i = (i + 1) % ScrambleTableSize;
    }
    return out;
}

QString EncodeUrlSpaces(const QString& url)
{
    QString out = url;
    return out.replace(QLatin1Char(' '), QStringLiteral("%20"));
}

// ---- the template catalogue -------------------------------------------------------------------

bool LessIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

std::optional<QList<TCatalogueFolder>> ReadTemplateCatalogue(const QByteArray& stream)
{
    // QBuffer takes a pointer to a non-const array, hence the copy.
    QByteArray bytes = stream;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QList<TCatalogueFolder> folders;
    try {
        TReader reader(&buffer);
        if (reader.ReadString() != CatalogueMarker)
            return std::nullopt;
        const QString t = QStringLiteral("T");
        // Any string but "T" ends a list: after the marker, "T", "A", "T", "x.jpg", "E", "E" gives
        // folder A with one preview.
        for (QString item = reader.ReadString(); item == t; item = reader.ReadString()) {
            TCatalogueFolder folder { reader.ReadString(), {} };
            // The string that ends the file list is read and dropped.
            for (QString next = reader.ReadString(); next == t; next = reader.ReadString()) {
                const QString file = reader.ReadString();
                // The size test drops a bare ".jpg"; "x.JPG" is dropped too. A folder without
                // previews is still kept.
                if (file.size() > 4 && file.endsWith(QLatin1String(".jpg"), Qt::CaseSensitive))
                    folder.Previews.append(file);
            }
            std::stable_sort(folder.Previews.begin(), folder.Previews.end(), LessIgnoringCase);
            folders.append(std::move(folder));
        }
    } catch (const Exception&) {
        // Folders already read are discarded too; an empty list means a valid catalogue without
        // folders.
        return std::nullopt; // cut short or not made of strings
    }
    std::stable_sort(folders.begin(), folders.end(),
        [](const TCatalogueFolder& a, const TCatalogueFolder& b) { return LessIgnoringCase(a.Name, b.Name); });
    return folders;
}
