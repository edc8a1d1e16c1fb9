#pragma once
// Records written into bytes, shared by the tests of every stored format.

#include "platform/filer/filer.h"

#include <QBuffer>
#include <QByteArray>

#include <functional>

namespace testsupport {

// The bytes that `write` puts through a writer.
inline QByteArray Written(const std::function<void(TWriter&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    TWriter writer(&buffer);
    write(writer);
    return bytes;
}

} // namespace testsupport
