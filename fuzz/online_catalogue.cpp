// Fuzz target: the template catalogue the server sends (after descrambling), and the scrambled
// text and stream forms of the server's replies.
#include "base/server_replies.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ReadTemplateCatalogue(bytes);
    const QByteArray table = DefaultQueryScrambleTable();
    QByteArray plain;
    DescrambleReplyText(bytes, table, plain);
    DescrambleReplyStream(bytes, table);
    return 0;
}
