// Fuzz target: the table reader of word-processor documents. The first byte chooses what
// the rest is: 0 a whole archive; 1 the XML of a .docx and 2 that of an .odt, packed into an
// archive here, so that the XML is fuzzed without the fuzzer having to forge checksums.
#include "platform/system/word_tables.h"

#include <QByteArray>

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

QByteArray Packed(const char* name, const QByteArray& xml)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    QByteArray bytes;
    if (zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error)) {
        zip_source_t* data = zip_source_buffer(archive, xml.constData(), zip_uint64_t(xml.size()), 0);
        if (zip_file_add(archive, name, data, 0) < 0)
            zip_source_free(data);
        zip_close(archive);
        if (zip_source_open(buffer) == 0) {
            zip_source_seek(buffer, 0, SEEK_END);
            bytes.resize(qsizetype(zip_source_tell(buffer)));
            zip_source_seek(buffer, 0, SEEK_SET);
            zip_source_read(buffer, bytes.data(), zip_uint64_t(bytes.size()));
            zip_source_close(buffer);
        }
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QByteArray document;
    switch (data[0] % 3) {
    case 0:
        document = rest;
        break;
    case 1:
        document = Packed("word/document.xml", rest);
        break;
    default:
        document = Packed("content.xml", rest);
        break;
    }
    TWordTable table;
    if (ReadWordTable(document, table, 100'000) == TWordTableResult::Ok)
        WordTableLines(table);
    return 0;
}
