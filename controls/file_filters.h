#pragma once
// File dialog filters in the program's stored form "Name|patterns|Name|patterns..." (patterns
// separated by ';'), made into what Qt's file dialog takes. Qt reads a filter's patterns from its
// last parentheses, separated by blanks: a name such as "Datenquellen (*.txt; *.csv)" read as it
// stands would match "*.txt;" and hide every .txt file.

#include <QString>
#include <QStringList>

class QFileDialog;

// The filter of the choosers of a metafile (graphic field, symbol frame).
inline const QString MetafileFileFilter = QStringLiteral(
    "Alle (*.emf;*.wmf)|*.emf;*.wmf|Erweiterte Metadateien (*.emf)|*.emf|Metadateien (*.wmf)|*.wmf");

// One entry per pair: the name, then its patterns in parentheses separated by blanks. "*.*"
// stands for every file, as the stored form means it (on this system it would miss names
// without a dot).
QStringList FileDialogNameFilters(const QString& stored);

// Gives the dialog the filters with each name shown exactly as stored (the appended patterns
// hidden) and selects the first.
void SetStoredFileFilter(QFileDialog& dialog, const QString& stored);
