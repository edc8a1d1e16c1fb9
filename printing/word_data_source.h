#pragma once
// Word-processor documents as mail-merge data sources: which files are read as documents,
// and the external converter that turns an old ".doc" into a ".docx" first.

#include <QString>

// The converter's program (found on the PATH when first asked), or empty without one. Old
// ".doc" documents are offered only when there is one.
QString DocConverter();
// Looks for the converter again (after the PATH changed).
void DetectDocConverter();

// Longest a conversion may take.
inline constexpr int DocConversionTimeoutMs = 60'000;

// True for the files that LoadWordDataSource reads (".docx", ".odt", and ".doc" with a
// converter); other files go to the text import wizard.
bool IsWordDataSourceFile(const QString& path);
