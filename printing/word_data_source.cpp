// Reading a word-processor document's table into the mail-merge settings.

#include "printing/word_data_source.h"

#include "platform/filer/exceptions.h"
#include "platform/system/word_tables.h"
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

bool TSeriendruckInfo::LoadWordDataSource(const QString& file)
{
    LoadError = leNone;
    TWordTable table;
    const TWordTableResult result = SuffixOf(file) == u"doc"
        ? ReadConvertedDoc(file, table)
        : ReadWordTableFile(file, table, MaxRecordCells, MaxCellLength);
    if (result != TWordTableResult::Ok) {
        LoadError = uint8_t(result);
        return false;
    }
    const QStringList lines = WordTableLines(table);
    table.Rows.clear();

    // Built aside and taken over whole, so that a failure leaves the previous source.
    TSeriendruckInfo source(*this);
    try {
        source.SetFieldNamesFromTabLine(lines.isEmpty() ? QString() : lines.first());
        source.LoadTabRows(lines);
    } catch (const Exception&) {
        LoadError = leNotReadable; // a row with two or more cells beyond the header
        return false;
    }
    source.SourceFile = file;
    source.SourceKind = skWordDocument;
    source.DataChanged = false;
    source.m_valuesCut = source.m_valuesCut || table.CellsCut;
    source.LoadNote.clear();
    source.NoteLoadLimits();
    *this = std::move(source);
    return true;
}
