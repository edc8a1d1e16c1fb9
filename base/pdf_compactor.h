#pragma once
// Leaner PDF files from Qt's writer. Qt gives every page its own copy of the same resource
// dictionary, an empty annotation array and a separate object for each stream's length; the
// finished file is rewritten once, whole: identical resource dictionaries become one object,
// empty annotation arrays and length objects are written in place, the objects renumbered
// and a fresh cross-reference table written. Page content is rewritten lean (base/pdf_page_content.h),
// figures that come back in the file drawn from one form each; other streams stay byte for
// byte, but for the fonts' character maps, whose ranges of listed characters become single
// entries (base/pdf_cmap.h).

#include <QByteArray>
#include <QString>

#include <optional>

// The compacted file; none when the file is not in the shape expected (a single classic
// cross-reference table, every object where it says, no encryption), so the caller keeps it.
std::optional<QByteArray> CompactPdf(const QByteArray& pdf);

// Compacts the file in place; false when it cannot be read, is left as it is (not in the shape
// expected) or cannot be written, and the file is then unchanged.
bool CompactPdfFile(const QString& pdfFile);
