// Word-processor documents as mail-merge sources: reading a document's single table, and
// the converter that turns an old ".doc" into a ".docx" first.

#include "printing/word_data_source.h"

#include "platform/filer/exceptions.h"
#include "platform/system/word_tables.h"
#include "printing/merge_sources.h"
#include "printing/seriendruck_info.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace {

struct TConverter {
    bool Detected = false;
    QString Program;
};

TConverter& Converter()
{
    static TConverter converter;
    return converter;
}

QString SuffixOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

// Converts into a private temporary folder and reads the result there; the folder goes
// with everything in it. The arguments are a list (no shell), the path absolute so that it
// cannot pass for an option.
TWordTableResult ReadConvertedDoc(const QString& file, TWordTable& table)
{
    const QString program = DocConverter();
    const QFileInfo info(file);
    if (program.isEmpty() || !info.isFile())
        return TWordTableResult::NotReadable;
    QTemporaryDir folder;
    if (!folder.isValid())
        return TWordTableResult::NotReadable;
    QProcess process;
    process.setProgram(program);
    // An own profile, so that a running instance of the converter does not take the job over.
    process.setArguments({ QStringLiteral("-env:UserInstallation=")
            + QUrl::fromLocalFile(folder.filePath(QStringLiteral("profil"))).toString(QUrl::FullyEncoded),
        QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("docx"),
        QStringLiteral("--outdir"), folder.path(), info.absoluteFilePath() });
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(DocConversionTimeoutMs))
        return TWordTableResult::NotReadable;
    if (!process.waitForFinished(DocConversionTimeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return TWordTableResult::NotReadable;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return TWordTableResult::NotReadable;
    return ReadWordTableFile(folder.filePath(info.completeBaseName() + QStringLiteral(".docx")), table,
        MaxRecordCells, MaxCellLength);
}

} // namespace

QString DocConverter()
{
    TConverter& converter = Converter();
    if (!converter.Detected) {
        converter.Program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        converter.Detected = true;
    }
    return converter.Program;
}

void DetectDocConverter()
{
    Converter().Detected = false;
    DocConverter();
}

bool IsWordDataSourceFile(const QString& path)
{
    const QString suffix = SuffixOf(path);
    return suffix == u"docx" || suffix == u"odt" || (suffix == u"doc" && !DocConverter().isEmpty());
}

QString TSeriendruckInfo::GetDataSourceFileFilter() const
{
    if (DocConverter().isEmpty())
        return QStringLiteral(
            "Datenquellen (*.txt; *.csv; *.tab; *.docx; *.odt)|*.txt;*.csv;*.tab;*.docx;*.odt|"
            "Textdateien (*.txt *.csv *.tab)|*.txt;*.csv;*.tab|"
            "Dokumente mit Tabelle (*.docx; *.odt)|*.docx;*.odt|Alle Dateien (*.*)|*.*");
    return QStringLiteral(
        "Datenquellen (*.txt; *.csv; *.tab; *.docx; *.odt; *.doc)|*.txt;*.csv;*.tab;*.docx;*.odt;*.doc|"
        "Textdateien (*.txt *.csv *.tab)|*.txt;*.csv;*.tab|"
        "Dokumente mit Tabelle (*.docx; *.odt; *.doc)|*.docx;*.odt;*.doc|Alle Dateien (*.*)|*.*");
}

TDocumentTableSource::TDocumentTableSource(const QString& file)
    : TMergeSource(file)
{
}

bool TDocumentTableSource::Open()
{
    m_loadError = leNone;
    m_note.clear();
    TWordTable table;
    const TWordTableResult result = SuffixOf(m_file) == u"doc"
        ? ReadConvertedDoc(m_file, table)
        : ReadWordTableFile(m_file, table, MaxRecordCells, MaxCellLength);
    if (result != TWordTableResult::Ok)
        return Fail(uint8_t(result));
    const QStringList lines = WordTableLines(table);
    table.Rows.clear();
    try {
        ReadTabLines(lines);
    } catch (const Exception&) {
        return Fail(leNotReadable); // a row with two or more cells beyond the header
    }
    m_valuesCut = m_valuesCut || table.CellsCut;
    NoteLimits(false);
    return true;
}

void TDocumentTableSource::ReadTabLines(const QStringList& lines)
{
    // The piece after the last Tab is the last name; a closing Tab (or no line) makes none.
    QStringList names = lines.value(0).split(QLatin1Char('\t'));
    if (names.last().isEmpty())
        names.removeLast();
    SetFieldNames(names);
    AppendRecords(lines, 1);
}

void TDocumentTableSource::ReadRecord(const QString& line, int record)
{
    SplitDelimited(line, record, QChar(0), QLatin1Char('\t'));
}
