// Fuzz target: the template catalogue the server sends (after descrambling), and the scrambled
// text and stream forms of the server's replies.
#include "app/online_templates.h"
#include "app/server_client.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TVorlagenInfos catalogue(QStringLiteral("GAT"), QStringLiteral(".gal"), false);
    if (catalogue.ReadCatalogue(bytes)) {
        catalogue.FolderListItems();
        for (int i = 0; i < catalogue.FolderCount(); ++i)
            for (const auto& info : catalogue.Folder(i)->Templates)
                info->TemplateName();
    }
    const QByteArray table = DefaultQueryScrambleTable();
    QByteArray plain;
    DescrambleReplyText(bytes, table, plain);
    DescrambleReplyStream(bytes, table);
    return 0;
}
