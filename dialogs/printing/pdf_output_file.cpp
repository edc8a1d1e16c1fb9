/*
 * Asks for the file a PDF print job is written to. AskPdfOutputFile builds a suggestion from the
 * job title, passes it to the installed query or else to the Qt save dialog, and completes the
 * extension of the answer. The query is a single program-wide function kept in Query().
 */
#include "dialogs/printing/pdf_output_file.h"

#include "base/data_folders.h"
#include "controls/file_filters.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

TSaveFileQuery& Query()
{
    // Created on first use, so it can be set before or after other static objects exist.
    static TSaveFileQuery query;
    return query;
}

QString RunPdfSaveDialog(QWidget* owner, const QString& caption, const QString& suggestion, const QString& filter)
{
    QFileDialog dialog(owner, caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave); // asks before overwriting
    dialog.setFileMode(QFileDialog::AnyFile);
    SetStoredFileFilter(dialog, filter);
    dialog.selectFile(suggestion);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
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
    // An empty title, "." and ".." would not give a usable name, so a fixed one takes their place.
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
    const QString suggestion = PdfSuggestion(GetDocumentsFolder(), title);
    QString file = Query() ? Query()(owner, caption, suggestion, PdfOutputFilter)
                           : RunPdfSaveDialog(owner, caption, suggestion, PdfOutputFilter);
    if (file.isEmpty())
        return QString();
    // Only a name without a suffix is completed: "list" becomes "list.pdf", while "list.txt" stays
    // as it is.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    return file;
}
