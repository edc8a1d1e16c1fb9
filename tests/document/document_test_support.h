#pragma once
// Shared pieces of the document tests: a fake printer as the program's printer, and value
// streams in memory with a chosen document version.

#include "document/font_info.h"
#include "fills/fill_info.h"
#include "platform/filer/filer.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "tests/platform/filer/filer_test_support.h"

#include <QBuffer>
#include <QByteArray>
#include <QMargins>

#include <functional>
#include <memory>

class TLayoutBasis;

namespace doctest {

// A 254-dpi printer (one pixel is a tenth of a millimetre) with the given unprintable
// margins, made the program's printer.
inline void SetFakePrinter(const QMargins& margins)
{
    TFakePrinter printer;
    printer.Name = QStringLiteral("Testdrucker");
    printer.ResolutionX = 254;
    printer.ResolutionY = 254;
    printer.Margins = margins;
    UseFakePrinters({ printer });
}

// The tests' usual printer, with margins of 40, 50, 30 and 60 tenths (left, top, right,
// bottom), installed as the program's printer at each call: a test before may have left
// another printer (a PDF file, a two-sided one, none at all).
inline const QMargins FakePrinterMargins(40, 50, 30, 60);

inline void InstallFakePrinter()
{
    SetFakePrinter(FakePrinterMargins);
}

// Another printer for the lifetime of the guard; the usual one comes back after.
class TOtherPrinter {
public:
    explicit TOtherPrinter(const QMargins& margins) { SetFakePrinter(margins); }
    ~TOtherPrinter() { SetFakePrinter(FakePrinterMargins); }
    TOtherPrinter(const TOtherPrinter&) = delete;
    TOtherPrinter& operator=(const TOtherPrinter&) = delete;
};

// ---- records of the present version written value by value (older ones: tests/old_records.h)

// A hidden fill without anything in it, as sides and areas store it.
inline void WriteNoFill(TWriter& w)
{
    const TFillInfo fill(false, fvsInRecord);
    fill.WriteToWriter(w);
}

inline void WriteFont(TWriter& w, const QString& name, double size = 10)
{
    TFontInfo font(name, 0xFF000000, REAL(size));
    font.WriteToWriter(w);
}

// An area record of a side: margins `margin` to `margin` + 3, no fill, Arial 10.
inline void WriteAreaRecord(TWriter& w, double margin)
{
    for (int i = 0; i < 4; ++i)
        w.WriteFloat(margin + i);
    w.WriteBoolean(false);
    WriteNoFill(w);
    WriteFont(w, QStringLiteral("Arial"), 10);
}

// A side record with its three areas, their margins 10 apart from `firstMargin` on.
inline void WriteSideRecord(TWriter& w, double firstMargin)
{
    WriteNoFill(w);
    WriteFont(w, QStringLiteral("Arial"), 10);
    w.WriteBoolean(true);
    for (int i = 0; i < 3; ++i)
        WriteAreaRecord(w, firstMargin + 10 * i);
}

using testsupport::Written;

// The sheet the records a test reads land on (TSheetFixture's while it lives), as a document's
// reader carries its own sheet; none: the fields lie in no area.
inline TLayoutBasis*& RecordSheet()
{
    static TLayoutBasis* sheet = nullptr;
    return sheet;
}

// A reader over a copy of the bytes, with the version of the data, onto RecordSheet().
class TBytesReader {
public:
    TBytesReader(const QByteArray& bytes, int major, int minor)
        : m_bytes(bytes)
        , m_buffer(&m_bytes)
    {
        m_buffer.open(QIODevice::ReadOnly);
        m_reader = std::make_unique<TReader>(&m_buffer, TDocVersion { major, minor });
        m_reader->Target.Sheet = RecordSheet();
    }
    TReader& Reader() { return *m_reader; }
    qint64 Position() const { return m_buffer.pos(); }
    bool AtEnd() const { return m_buffer.atEnd(); }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    std::unique_ptr<TReader> m_reader;
};

} // namespace doctest
