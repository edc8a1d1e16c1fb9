#pragma once
// Small .docx and .odt documents for tests, written with libzip into memory.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <zip.h>

#include <cstdio>

namespace wordtest {

struct TEntry {
    QString Name;
    QByteArray Data;
    bool Stored = false; // no compression
};

inline QByteArray ZipBytes(const QList<TEntry>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const TEntry& entry : entries) {
        zip_source_t* data
            = zip_source_buffer(archive, entry.Data.constData(), zip_uint64_t(entry.Data.size()), 0);
        const zip_int64_t index = zip_file_add(
            archive, entry.Name.toUtf8().constData(), data, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (entry.Stored)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    zip_close(archive);
    QByteArray bytes;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        bytes.resize(qsizetype(zip_source_tell(buffer)));
        zip_source_seek(buffer, 0, SEEK_SET);
        zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size()));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

inline QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// ---- .docx

inline QByteArray DocxBytes(const QString& body)
{
    const QByteArray document = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><w:body>%1"
        "<w:sectPr/></w:body></w:document>")
                                    .arg(body)
                                    .toUtf8();
    return ZipBytes({
        { "[Content_Types].xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>" },
        { "word/document.xml", document },
    });
}

inline QString DocxParagraph(const QString& text)
{
    return QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">%1</w:t></w:r></w:p>").arg(Escaped(text));
}

// Cells are plain texts; a cell holding "\n" gets one paragraph per line.
inline QString DocxTable(const QList<QStringList>& rows)
{
    QString xml = QStringLiteral("<w:tbl><w:tblPr/><w:tblGrid/>");
    for (const QStringList& row : rows) {
        xml += QStringLiteral("<w:tr>");
        for (const QString& cell : row) {
            xml += QStringLiteral("<w:tc><w:tcPr/>");
            for (const QString& line : cell.split(QLatin1Char('\n')))
                xml += DocxParagraph(line);
            xml += QStringLiteral("</w:tc>");
        }
        xml += QStringLiteral("</w:tr>");
    }
    return xml + QStringLiteral("</w:tbl>");
}

// ---- .odt

inline QByteArray OdtBytes(const QString& body)
{
    const QByteArray content = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" office:version=\"1.3\">"
        "<office:body><office:text>%1</office:text></office:body></office:document-content>")
                                   .arg(body)
                                   .toUtf8();
    return ZipBytes({
        { "mimetype", "application/vnd.oasis.opendocument.text", true },
        { "content.xml", content },
    });
}

inline QString OdtTable(const QList<QStringList>& rows)
{
    QString xml = QStringLiteral("<table:table table:name=\"Tabelle1\"><table:table-column/>");
    for (const QStringList& row : rows) {
        xml += QStringLiteral("<table:table-row>");
        for (const QString& cell : row) {
            xml += QStringLiteral("<table:table-cell office:value-type=\"string\">");
            for (const QString& line : cell.split(QLatin1Char('\n')))
                xml += QStringLiteral("<text:p>%1</text:p>").arg(Escaped(line));
            xml += QStringLiteral("</table:table-cell>");
        }
        xml += QStringLiteral("</table:table-row>");
    }
    return xml + QStringLiteral("</table:table>");
}

// ---- damage

// Sets the uncompressed size that the local header and the central directory give for the
// entry of that name.
inline void PatchUncompressedSize(QByteArray& zip, const QByteArray& name, quint32 size)
{
    for (qsizetype at = 0; at + 46 <= zip.size(); ++at) {
        const quint32 signature = qFromLittleEndian<quint32>(zip.constData() + at);
        if (signature == 0x04034b50 && zip.mid(at + 30, name.size()) == name)
            qToLittleEndian<quint32>(size, zip.data() + at + 22);
        else if (signature == 0x02014b50 && zip.mid(at + 46, name.size()) == name)
            qToLittleEndian<quint32>(size, zip.data() + at + 24);
    }
}

} // namespace wordtest
