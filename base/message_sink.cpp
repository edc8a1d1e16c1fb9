#include "base/message_sink.h"

namespace {

class TSilentMessageSink final : public TMessageSink {
public:
    void Tell(const QString&, const QStringList&) override { }
    bool Confirm(const QString&, const QStringList&) override { return false; }
};

} // namespace

TMessageSink& SilentMessageSink()
{
    static TSilentMessageSink sink;
    return sink;
}
