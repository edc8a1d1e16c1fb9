#pragma once
// The question for the file a PDF-file printer writes: a save dialog in the documents folder
// with the job title as the suggested name. The application installs it with
// TPrinter::SetOutputFileRequest.

#include <QString>

#include <functional>

class QWidget;

// The chooser's filter, in the stored form "Name|patterns".
inline const QString PdfOutputFilter = QStringLiteral("PDF-Dateien (*.pdf)|*.pdf");

// The save dialog; answers the chosen file or empty on Cancel. Tests replace it.
using TSaveFileQuery = std::function<QString(
    QWidget* owner, const QString& caption, const QString& suggestion, const QString& filter)>;
void SetPdfSaveFileQuery(TSaveFileQuery query); // an empty function restores the program's dialog

// The suggested file for a job title: the title (characters a file name cannot hold replaced)
// with ".pdf" in the folder.
QString PdfSuggestion(const QString& folder, const QString& title);

// Asks for the PDF file; ".pdf" is added when the name has no extension. Empty on Cancel.
QString AskPdfOutputFile(const QString& title, QWidget* owner = nullptr);
