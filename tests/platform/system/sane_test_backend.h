#pragma once
// A private SANE configuration with only the "test" backend, for the scanner tests.

#include "tests/test_support.h"

#include <QFile>
#include <QString>

#include <dlfcn.h>

#include <memory>

namespace testsupport {

class TSaneTestBackend {
public:
    // `extraOptions`: further lines of the test backend's configuration.
    explicit TSaneTestBackend(const QByteArray& extraOptions = {})
    {
        WriteFile("dll.conf", "test\n");
        Reconfigure(extraOptions);
        qputenv("SANE_CONFIG_DIR", m_dir.path().toLocal8Bit());
        qunsetenv("SANE_DEFAULT_DEVICE");
        KeepBackendLoaded();
    }
    // New configuration lines, read at the next start of SANE (a scanner switched on or off
    // meanwhile). SANE keeps the configuration folder it found first, so the folder stays.
    void Reconfigure(const QByteArray& extraOptions)
    {
        WriteFile("test.conf",
            "number_of_devices 3\nmode Color\ndepth 8\nresolution 72\n"
            "test-picture \"Color pattern\"\nbr_x 40.0\nbr_y 30.0\n"
                + extraOptions);
    }
    // Pixels of a scan with the settings above: 40 mm x 30 mm at 72 dpi.
    static constexpr int kWidth = 113;
    static constexpr int kHeight = 85;

private:
    // The test backend loses its read buffer when a scan is cancelled. SANE unloads it on exit,
    // before the leak check runs, which would leave that frame nameless and unsuppressible;
    // held open here it stays named (fuzz/lsan.supp) for the whole test process.
    static void KeepBackendLoaded()
    {
        static const bool held = [] {
            void* sane = dlopen("libsane.so.1", RTLD_NOW);
            char folder[4096] = {};
            if (!sane || dlinfo(sane, RTLD_DI_ORIGIN, folder) != 0)
                return false;
            const QByteArray backend = QByteArray(folder) + "/sane/libsane-test.so.1";
            return dlopen(backend.constData(), RTLD_NOW | RTLD_NODELETE) != nullptr;
        }();
        (void)held;
    }
    void WriteFile(const char* name, const QByteArray& content)
    {
        QFile file(m_dir.file(QString::fromLatin1(name)));
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }
    TempDir m_dir;
};

inline const char* kNoSaneTestBackend
    = "SANE or its \"test\" backend is not installed (packages libsane1 and sane-utils)";

} // namespace testsupport
