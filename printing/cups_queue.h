#pragma once
// The CUPS side of a system printer: whether its queue takes a job now, and handing it a
// finished job. Failures come back as German texts that name the printer and the reason.

#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// Empty when the queue takes jobs; else why not (gone, refusing, paused, CUPS not answering).
QString CupsQueueRefusal(const QString& printer);

// Whether the CUPS server answers at all.
bool CupsServerAnswers();

// The reason a queue gives, in German: its state-reason keywords ("media-empty-error", ...)
// and its own message; a message that no table entry stands for follows in brackets.
QString CupsReasonInGerman(const QStringList& keywords, const QString& message);
// A failed request in German: CUPS's status code and its (English) text.
QString CupsErrorInGerman(int ippStatus, const QString& text);

// Gives the PDF file to the queue with the options (name, value, name, value ...); empty when
// the queue accepted the job, else why not.
QString SubmitCupsJob(
    const QString& printer, const QString& pdfFile, const QString& title, const QStringList& options);

// The unprintable margins the queue reports for a paper (portrait, millimetres) and its
// highest resolution (dots per inch, 0 when unknown); false when the queue tells nothing.
bool CupsMediaMargins(const QString& printer, const QSizeF& paperMM, QMarginsF& marginsMM);
int CupsResolution(const QString& printer);
