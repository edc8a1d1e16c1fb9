#pragma once
// Shared pieces of the document tests: a fake printer as the program's printer, and value
// streams in memory with a chosen document version.

#include "platform/filer/filer.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "tests/platform/filer/filer_test_support.h"

#include <QBuffer>
#include <QByteArray>
#include <QMargins>

#include <functional>
#include <memory>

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

// The blend (colours, opacities, kind 2) and the empty hatch of the fill records of versions
// 10 to 12.
inline void WriteV10Blend(TWriter& w)
{
    w.WriteInteger(int32_t(0x0000FF));
    w.WriteInteger(int32_t(0x00FF00));
    w.WriteInteger(int32_t(255));
    w.WriteInteger(int32_t(255));
    w.WriteInteger(int32_t(2));
}

inline void WriteV10Hatch(TWriter& w)
{
    w.WriteInteger(int32_t(0));
    w.WriteInteger(int32_t(0));
    w.WriteInteger(int32_t(255));
    w.WriteInteger(int32_t(0));
    w.WriteInteger(int32_t(255));
}

// The fill record of versions 10 to 12: kind, blend, texture name, hatch, then an empty
// picture record.
inline void WriteV10Fill(TWriter& w, int32_t kind)
{
    w.WriteInteger(kind);
    WriteV10Blend(w);
    w.WriteString("");
    WriteV10Hatch(w);
    w.WriteBoolean(false);
    w.WriteString("");
    w.WriteString("");
    w.WriteInteger(int32_t(3));
    w.WriteBoolean(false);
    w.WriteInteger(int32_t(0));
    w.WriteBoolean(false);
    w.WriteInteger(int32_t(0));
    w.WriteInteger(int32_t(0));
    w.WriteBoolean(false);
    w.WriteInteger(int32_t(0));
    w.WriteBoolean(true);
    for (int i = 0; i < 4; ++i)
        w.WriteInteger(int32_t(0));
    w.WriteBoolean(false);
    w.WriteBoolean(true);
    w.WriteInteger(int32_t(0));
    w.WriteInteger(int32_t(0));
    w.WriteInteger(int32_t(50));
}

using testsupport::Written;

// A reader over a copy of the bytes, with the version of the data.
class TBytesReader {
public:
    TBytesReader(const QByteArray& bytes, int major, int minor)
        : m_bytes(bytes)
        , m_buffer(&m_bytes)
    {
        m_buffer.open(QIODevice::ReadOnly);
        m_reader = std::make_unique<TReader>(&m_buffer, TDocVersion { major, minor });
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
