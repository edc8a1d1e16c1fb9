// Fuzz target: the common record of a field on a sheet of the card kind the first byte picks,
// in the form of the version the second byte picks, then an embedded block.
#include "document/feld_basis.h"
#include "document/feld_geometry.h"
#include "document/layout_karte.h"
#include "fuzz/fuzz_document_start.h"
#include "platform/filer/filer.h"

#include <QBuffer>
#include <QByteArray>

namespace {

class TFuzzFeld : public TFeldBasis {
public:
    TFuzzFeld()
        : TFeldBasis(nullptr, nullptr, 0, 0)
    {
        CanRotate = true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartDocumentFuzzing();
    if (size < 2)
        return 0;
    TLayoutKarte sheet;
    sheet.SetCardType(data[0] % 24);
    SetLayoutKarte(&sheet);
    const int version = data[1] % 28;
    QByteArray bytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    TReader reader(&stream, TDocVersion { version < 17 ? version : 17, version });
    try {
        TFuzzFeld field;
        field.ReadFromReader(reader);
        field.Dirty = true;
        field.NormalizeGeometry(false);
        ReadEmbeddedStream(reader, [](QIODevice& device) { device.readAll(); });
    } catch (const Exception&) {
    }
    SetLayoutKarte(nullptr);
    return 0;
}
