#pragma once
// Looking into PDF files the tests wrote, through the poppler tools.

#include "tests/test_support.h"

#include <QList>
#include <QRegularExpression>
#include <QSize>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace testsupport {

// What a poppler tool prints for the file (pdftotext to standard output, pdffonts ...); empty
// when the tool is missing.
inline QString RunPdfTool(const QString& tool, const QStringList& arguments)
{
    QString output;
    RunTool(tool, arguments, &output);
    return output;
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

// What each text extractor finds in the PDF, white space and the marks of direction pdftotext
// puts round a right-to-left run removed: pdftotext, mutool's text device and Ghostscript's
// txtwrite, as (tool, text). All three are installed by scripts/install-deps.sh; a missing one
// fails the calling test.
inline std::vector<std::pair<QString, QString>> ExtractedTexts(const QString& pdf)
{
    std::vector<std::pair<QString, QString>> texts;
    auto run = [&](const QString& tool, const QStringList& arguments) {
        EXPECT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
            << tool.toStdString() << " is missing (scripts/install-deps.sh installs it)";
        QString text = RunPdfTool(tool, arguments);
        static const QRegularExpression blank(QStringLiteral("[\\s\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
        texts.emplace_back(tool, text.remove(blank));
    };
    run(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
    run(QStringLiteral("mutool"),
        { QStringLiteral("draw"), QStringLiteral("-F"), QStringLiteral("txt"), QStringLiteral("-o"), QStringLiteral("-"), pdf });
    run(QStringLiteral("gs"),
        { QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
            QStringLiteral("-sDEVICE=txtwrite"), QStringLiteral("-sOutputFile=-"), pdf });
    return texts;
}

// The string as it stands on the page: each right-to-left run turned round.
inline QString VisualOrder(const QString& logical)
{
    QString visual;
    QString run;
    for (const QChar c : logical) {
        const bool rtl = c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
        if (rtl) {
            run.prepend(c);
            continue;
        }
        visual += run + c;
        run.clear();
    }
    return visual + run;
}

// Whether an extractor of ExtractedTexts found the text (white space removed, composed) exactly
// once. Ghostscript's txtwrite (10.0) reads each line in the order it stands, right-to-left words
// as they are seen, and keeps characters as 16-bit units, writing the halves of one beyond the
// BMP broken, whoever wrote the PDF: from it a right-to-left word is taken as seen, and a text
// with such characters is not asked for.
inline bool FoundOnce(const QString& tool, const QString& text, const QString& want)
{
    const QString found = text.normalized(QString::NormalizationForm_C);
    const QString wanted = want.normalized(QString::NormalizationForm_C);
    if (tool != QStringLiteral("gs"))
        return found.count(wanted) == 1;
    if (wanted.toUcs4().size() != wanted.size())
        return true;
    return found.count(wanted) == 1 || found.count(VisualOrder(wanted)) == 1;
}

} // namespace testsupport
