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

#include <memory>
#include <optional>

class QIODevice;
struct TPdfJoinState;

// The compacted file; none when the file is not in the shape expected (a single classic
// cross-reference table, every object where it says, no encryption), so the caller keeps it.
std::optional<QByteArray> CompactPdf(const QByteArray& pdf);

// Compacts the file in place; false when it cannot be read, is left as it is (not in the shape
// expected) or cannot be written, and the file is then unchanged.
bool CompactPdfFile(const QString& pdfFile);

// One PDF file from the files of a long job written part by part (each one as Qt's writer
// wrote it): each part is compacted as it comes, its objects numbered on and its pages added in
// order; Finish writes the one page tree, the cross-reference table (offsets of 64 bits, up to
// the table's ten digits) and the first part's trailer. Only one part is held at a time, so
// neither memory nor any offset of Qt's writer grows with the job.
class TPdfJoiner {
public:
    explicit TPdfJoiner(QIODevice& out);
    ~TPdfJoiner();
    TPdfJoiner(const TPdfJoiner&) = delete;
    TPdfJoiner& operator=(const TPdfJoiner&) = delete;

    // False when the part is not in the shape expected (a damaged file among them) or the
    // output failed; the joined file is then to be thrown away.
    bool AddPart(const QByteArray& part);
    // The part from its file, mapped.
    bool AddPartFile(const QString& partFile);
    // False when no part came, the output failed or the file grew past what its table holds.
    bool Finish();
    qint64 Written() const;
    int Pages() const;

private:
    bool Add(const QByteArray& part, bool mapped);

    std::unique_ptr<TPdfJoinState> m_state;
    bool m_failed = false;
};
