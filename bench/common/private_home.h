#pragma once
// A benchmark's program runs in a home of its own: HOME and the XDG folders point below root
// (a folder ending in '/'), so it reads and writes nothing of the user's.

#include <QDir>
#include <QString>

namespace benchhome {

inline void UsePrivateHome(const QString& root)
{
    for (const char* folder : { "home", "data", "config", "common", "cache" })
        QDir().mkpath(root + QLatin1String(folder));
    qputenv("HOME", (root + "home").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + "data").toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + "config").toLocal8Bit());
    qputenv("XDG_DATA_DIRS", (root + "common").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (root + "cache").toLocal8Bit());
}

} // namespace benchhome
