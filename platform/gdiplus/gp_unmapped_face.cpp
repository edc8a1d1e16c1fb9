#include "platform/gdiplus/gp_unmapped_face.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QRawFont>
#include <QTemporaryDir>
#include <QtEndian>

#include <map>
#include <mutex>

namespace {

void AppendBigEndian16(QByteArray& bytes, quint16 value)
{
    char b[2];
    qToBigEndian(value, b);
    bytes.append(b, 2);
}

void AppendBigEndian32(QByteArray& bytes, quint32 value)
{
    char b[4];
    qToBigEndian(value, b);
    bytes.append(b, 4);
}

QByteArray Utf16BigEndian(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text)
        AppendBigEndian16(bytes, c.unicode());
    return bytes;
}

// A naming table of Windows Unicode names: family, subfamily, full name, PostScript name.
QByteArray UnmappedNameTable(const QString& family, const QString& postScriptName)
{
    const std::pair<quint16, QByteArray> names[] = { { 1, Utf16BigEndian(family) },
        { 2, Utf16BigEndian(QStringLiteral("Regular")) }, { 4, Utf16BigEndian(family) },
        { 6, Utf16BigEndian(postScriptName) } };
    QByteArray table, strings;
    AppendBigEndian16(table, 0);
    AppendBigEndian16(table, quint16(std::size(names)));
    AppendBigEndian16(table, quint16(6 + 12 * std::size(names)));
    for (const auto& [id, text] : names) {
        for (const quint16 v : { quint16(3), quint16(1), quint16(0x409), id, quint16(text.size()), quint16(strings.size()) })
            AppendBigEndian16(table, v);
        strings += text;
    }
    return table + strings;
}

// The face's TrueType file without its character map and its glyph names (FreeType would make
// a character map of the names), named anew; empty for faces without TrueType outlines.
QByteArray UnmappedFontFile(const QRawFont& face, const QString& family, const QString& postScriptName)
{
    static const char* const kept[]
        = { "OS/2", "cvt ", "fpgm", "gasp", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep" };
    std::map<QByteArray, QByteArray> tables; // sorted by tag, as the table directory must be
    for (const char* tag : kept) {
        const QByteArray table = face.fontTable(tag);
        if (!table.isEmpty())
            tables[QByteArray(tag, 4)] = table;
    }
    for (const char* needed : { "glyf", "head", "hhea", "hmtx", "loca", "maxp" })
        if (!tables.count(QByteArray(needed, 4)))
            return QByteArray();
    QByteArray post = face.fontTable("post").left(32);
    if (post.size() < 32)
        return QByteArray();
    post[0] = 0, post[1] = 3, post[2] = 0, post[3] = 0; // version 3: no glyph names
    tables[QByteArrayLiteral("post")] = post;
    tables[QByteArrayLiteral("name")] = UnmappedNameTable(family, postScriptName);

    QByteArray file, body;
    AppendBigEndian32(file, 0x00010000);
    AppendBigEndian16(file, quint16(tables.size()));
    for (int i = 0; i < 3; ++i) // search hints, not needed to read the file
        AppendBigEndian16(file, 0);
    const quint32 first = quint32(12 + 16 * tables.size());
    for (const auto& [tag, table] : tables) {
        file += tag;
        AppendBigEndian32(file, 0); // check sum, not checked by readers
        AppendBigEndian32(file, first + quint32(body.size()));
        AppendBigEndian32(file, quint32(table.size()));
        body += table;
        while (body.size() % 4)
            body.append('\0');
    }
    return file + body;
}

struct TUnmappedFaces {
    std::mutex Mutex;
    QTemporaryDir Folder;
    QHash<QString, QString> Families; // by the face's family and style
};

TUnmappedFaces& UnmappedFaces()
{
    static TUnmappedFaces faces;
    return faces;
}

} // namespace

QString UnmappedFaceFamily(const QRawFont& face)
{
    if (!face.isValid())
        return QString();
    const QString key = face.familyName() + QLatin1Char('\n') + face.styleName();
    TUnmappedFaces& faces = UnmappedFaces();
    std::lock_guard lock(faces.Mutex);
    if (const auto found = faces.Families.constFind(key); found != faces.Families.cend())
        return *found;
    QString& family = faces.Families[key];
    const int number = int(faces.Families.size());
    const QString wanted = QStringLiteral(".Kopie %1").arg(number);
    const QByteArray file = UnmappedFontFile(face, wanted, QStringLiteral("Kopie%1").arg(number));
    if (file.isEmpty() || !faces.Folder.isValid())
        return family;
    const QString path = faces.Folder.filePath(QStringLiteral("kopie%1.ttf").arg(number));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
        return family;
    out.close();
    // Installed from a file: a PDF embeds only faces that have one.
    const int id = QFontDatabase::addApplicationFont(path);
    if (QFontDatabase::applicationFontFamilies(id).contains(wanted))
        family = wanted;
    return family;
}
