#pragma once
// Looking into PDF files the tests wrote, through the poppler tools.

#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace testsupport {

// What a poppler tool prints for the file (pdftotext to standard output, pdffonts ...); empty
// when the tool is missing.
inline QString RunPdfTool(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page sizes of a PDF in millimetres, from pdfinfo; empty when pdfinfo is missing or fails.
inline QList<QSizeF> PdfPageSizesMM(const QString& pdf)
{
    const QString info = RunPdfTool(QStringLiteral("pdfinfo"),
        { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9999"), pdf });
    QList<QSizeF> sizes;
    static const QRegularExpression line(QStringLiteral("Page +\\d+ size: +([0-9.]+) x ([0-9.]+) pts"));
    for (auto it = line.globalMatch(info); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sizes.append(QSizeF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72));
    }
    return sizes;
}

// Every use of a picture on a page of the PDF, as pdfimages -list gives it; empty when pdfimages
// is missing or fails.
struct TPdfPictureUse {
    int Page = 0;
    QString Kind; // "image", "smask"
    QSize Size;
    int Object = 0;
};

inline QList<TPdfPictureUse> PdfPictureUses(const QString& pdf)
{
    QList<TPdfPictureUse> uses;
    const QStringList lines
        = RunPdfTool(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf }).split(u'\n');
    for (const QString& line : lines.mid(2)) {
        const QStringList columns = line.simplified().split(u' ');
        if (columns.size() > 10)
            uses.append({ columns[0].toInt(), columns[2], QSize(columns[3].toInt(), columns[4].toInt()),
                columns[10].toInt() });
    }
    return uses;
}

} // namespace testsupport
