#include "dialogs/printing/pdf_output_file.h"

#include "base/data_folders.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

TSaveFileQuery& Query()
{
    static TSaveFileQuery query;
    return query;
}

} // namespace

void SetPdfSaveFileQuery(TSaveFileQuery query)
{
    Query() = std::move(query);
}

QString PdfSuggestion(const QString& folder, const QString& title)
{
    QString name = title.trimmed();
    // A title must not name another folder.
    for (QChar& c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            c = u'_';
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        name = QStringLiteral("Druck");
    QString base = folder;
    if (!base.isEmpty() && !base.endsWith(u'/'))
        base += u'/';
    return base + name + QStringLiteral(".pdf");
}

QString AskPdfOutputFile(const QString& title, QWidget* owner)
{
    const QString caption = QStringLiteral("Druckausgabe speichern unter ...");
    const QString filter = QStringLiteral("PDF-Dateien (*.pdf)");
    const QString suggestion = PdfSuggestion(GetDocumentsFolder(), title);
    QString file = Query()
        ? Query()(owner, caption, suggestion, filter)
        : QFileDialog::getSaveFileName(owner, caption, suggestion, filter); // asks before overwriting
    if (file.isEmpty())
        return QString();
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    return file;
}
