/*
 * Turns a data file's bytes into text lines and lines back into bytes, detecting the encoding on
 * the way in. Reading gathers the whole file in portions, cuts it into line views, and tries
 * ASCII, then UTF-8, then Windows-1252. The encoding found travels with the lines in TTextLines
 * and has to be handed back when writing if the file is to keep its form. A file with the UTF-8
 * mark but invalid bytes is refused there, since replacement characters cannot be turned back into
 * the bytes they stand for.
 */
#include "printing/text_data_source.h"

#include "platform/filer/cp1252.h"
#include "platform/filer/file_replacement.h"

#include <QFile>
#include <QStringDecoder>


namespace {

bool StartsWithUtf8Bom(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF");
}

bool HasNonAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

// The lines without their ends (CR LF or LF); a final line end opens no further line. Cut in
// the bytes, so that a large file is decoded line by line and never held as one string (no
// byte of a line end occurs inside a UTF-8 sequence).
QList<QByteArrayView> LineViews(QByteArrayView text)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        // next is fixed before the CR is trimmed off end. For "a\r\n\nb" the cuts give "a", an
        // empty line and "b"; without a further LF, next is the text's size and the loop ends.
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        // An empty line has end equal to start; the byte before it belongs to the previous line
        // end or lies outside the text.
        if (end > start && text.at(end - 1) == '\r')
            --end;
        lines.append(text.sliced(start, end - start));
        start = next;
    }
    return lines;
}

} // namespace

TTextLines DecodeTextLines(const QByteArray& bytes)
{
    TTextLines result;
    const bool bom = StartsWithUtf8Bom(bytes);
    const QByteArrayView body = QByteArrayView(bytes).sliced(bom ? 3 : 0);
    const QList<QByteArrayView> lines = LineViews(body);
    result.Lines.reserve(lines.size());
    // Pure ASCII reads the same either way; it keeps the default Windows1252 with NotUtf8 unset,
    // so EncodingNote has nothing to say.
    if (!bom && !HasNonAscii(body)) {
        for (const QByteArrayView line : lines)
            result.Lines.append(QString::fromLatin1(line));
        return result;
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    for (const QByteArrayView line : lines)
        result.Lines.append(utf8.decode(line));
    if (!utf8.hasError()) {
        result.Encoding = bom ? TTextEncoding::Utf8Bom : TTextEncoding::Utf8;
    } else if (bom) {
        result.Encoding = TTextEncoding::Utf8BomDamaged;
    } else {
        // The views still point into the undecoded bytes, so the faulty UTF-8 strings are simply
        // replaced; Encoding keeps its default, Windows1252.
        for (qsizetype i = 0; i < lines.size(); ++i)
            result.Lines[i] = DecodeWindows1252(lines[i].data(), lines[i].size());
        result.NotUtf8 = true;
    }
    return result;
}

QString EncodingNote(const TTextLines& text)
{
    if (text.Encoding == TTextEncoding::Utf8BomDamaged)
        return QStringLiteral("Die Datei ist als UTF-8 gekennzeichnet, enthält aber ungültige Bytes. Sie "
                              "wird nur zum Lesen geöffnet, damit diese Bytes erhalten bleiben.");
    if (text.NotUtf8)
        return QStringLiteral("Die Datei ist kein gültiges UTF-8 und wird als Windows-1252 gelesen. "
                              "Erscheinen Umlaute falsch (etwa \u201EÃ¼\u201C statt \u201Eü\u201C), "
                              "enthält sie einzelne fehlerhafte Bytes.");
    return {};
}

QByteArray EncodeTextLines(const QStringList& lines, TTextEncoding encoding)
{
    if (encoding == TTextEncoding::Utf8BomDamaged)
        return {};
    QString text;
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    if (encoding == TTextEncoding::Windows1252) {
        bool ok = true;
        QByteArray bytes = EncodeWindows1252(text, &ok);
        if (ok)
            return bytes;
        encoding = TTextEncoding::Utf8Bom;
    }
    QByteArray bytes = encoding == TTextEncoding::Utf8Bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += text.toUtf8();
    return bytes;
}

bool ReadTextFileLines(const QString& path, TTextLines& result, const TReadProgress& progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size > MaxDataFileSize)
        return false;
    QByteArray bytes;
    bytes.reserve(qsizetype(size));
    constexpr qint64 portion = qint64(1) << 20;
    for (;;) {
        if (progress && !progress(bytes.size(), size))
            return false;
        const qsizetype before = bytes.size();
        // Up to the size the file had; beyond it only to find its end (or that it grew).
        const qint64 left = size - before;
        // A file of 2.5 MiB is asked for 1, 1 and 0.5 MiB, then for a further portion whose answer
        // of 0 bytes shows the end. The cap lets at most one byte beyond MaxDataFileSize in,
        // enough to notice growth.
        const qint64 want = std::min(left > 0 ? std::min(portion, left) : portion, MaxDataFileSize + 1 - before);
        bytes.resize(before + qsizetype(want));
        const qint64 n = file.read(bytes.data() + before, want);
        if (n < 0)
            return false;
        bytes.resize(before + qsizetype(n));
        if (bytes.size() > MaxDataFileSize)
            return false; // it grew while being read
        if (n == 0)
            break;
    }
    // Assigned only here, so a failed or stopped read leaves the caller's result as it was.
    result = DecodeTextLines(bytes);
    return true;
}

bool WriteTextFileLines(const QString& path, const QStringList& lines, TTextEncoding encoding, QString* error)
{
    const auto fail = [&](const QString& cause) {
        if (error)
            *error = cause;
        return false;
    };
    // Checked before encoding, because EncodeTextLines answers with no bytes for this case and the
    // write would empty the file.
    if (encoding == TTextEncoding::Utf8BomDamaged)
        return fail(QStringLiteral("Die Datei enthält ungültige Bytes und wird nicht überschrieben."));
    QString cause;
    return WriteFileWhole(path, EncodeTextLines(lines, encoding), &cause) || fail(cause);
}
