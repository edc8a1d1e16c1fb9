#include "printing/text_data_source.h"

#include "platform/filer/bounded_read.h"
#include "platform/filer/cp1252.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

bool StartsWithUtf8Bom(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF");
}

bool HasNonAscii(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype length = text.size();
    while (start < length) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype next = end < 0 ? length : end + 1;
        if (end < 0)
            end = length;
        qsizetype lineEnd = end;
        if (lineEnd > start && text.at(lineEnd - 1) == QLatin1Char('\r'))
            --lineEnd;
        lines.append(text.mid(start, lineEnd - start));
        start = next;
    }
    return lines;
}

} // namespace

TTextLines DecodeTextLines(const QByteArray& bytes)
{
    TTextLines result;
    const bool bom = StartsWithUtf8Bom(bytes);
    QString text;
    if (bom || HasNonAscii(bytes)) {
        QStringDecoder decoder(QStringConverter::Utf8);
        text = decoder.decode(bom ? bytes.mid(3) : bytes);
        if (!decoder.hasError())
            result.Encoding = bom ? TTextEncoding::Utf8Bom : TTextEncoding::Utf8;
        else if (bom)
            result.Encoding = TTextEncoding::Utf8Bom; // damaged UTF-8 text, kept as UTF-8
        else
            text = DecodeWindows1252(bytes);
    } else {
        text = QString::fromLatin1(bytes); // pure ASCII
    }
    result.Lines = SplitLines(text);
    return result;
}

QByteArray EncodeTextLines(const QStringList& lines, TTextEncoding encoding)
{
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

bool ReadTextFileLines(const QString& path, TTextLines& result)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes;
    if (file.size() > MaxDataFileSize || !ReadAllAtMost(file, MaxDataFileSize, bytes))
        return false;
    result = DecodeTextLines(bytes);
    return true;
}

bool WriteTextFileLines(const QString& path, const QStringList& lines, TTextEncoding encoding)
{
    QSaveFile file(path);
    // Unbuffered, so that a short write (disk full, size limit) shows in write()'s count:
    // a buffered flush at commit would let it pass unnoticed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray bytes = EncodeTextLines(lines, encoding);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
