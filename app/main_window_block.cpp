// The main block: the application object, the module start in its fixed order, the main
// window made hidden, the two idle steps, the message loop and the end in reverse order.
#include "app/app_settings.h"
#include "app/command_line.h"
#include "app/frm_main.h"
#include "app/gat_application.h"
#include "app/main_window_dialogs.h"
#include "app/messages.h"
#include "app/module_registration.h"
#include "app/product.h"
#include "app/end_signal.h"
#include "base/formatting.h"
#include "base/startup.h"
#include "platform/gdiplus/gp_raster_thread.h"
#include "platform/system/http_get.h"

#include <QThreadPool>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

namespace {

// Qt draws a window through shared memory whose handle comes over the display's connection;
// with no handle left to take it, Qt waits for the display's answer for ever (under
// `ulimit -n 20` the program showed no window at all, and a file dialog hung). The soft limit
// goes up towards the hard one; where that stays small, Qt draws without shared memory.
rlim_t KeepFileHandlesForTheDisplay()
{
    constexpr rlim_t Wanted = 1024; // no higher: code using select() cannot take more
    constexpr rlim_t EnoughForSharedMemory = 256;
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return RLIM_INFINITY;
    if (limit.rlim_cur < Wanted && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = std::min(Wanted, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur < EnoughForSharedMemory && !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    return limit.rlim_cur;
}

// A start with fewer handles than this ends at once with a word: Qt's threads, the display
// and the message loop take about twenty, and a thread that finds none left ends the program
// without one (GLib's "Creating pipes for GWakeup").
constexpr rlim_t MinimumFileHandles = 64;

// Under a limit on the address space (ulimit -v) glibc's heaps of their own for threads took most
// of it: 64 MB of address space each, one for every thread that allocates, so at 600 MB the
// start failed with less than 300 MB in use. Two heaps shared by the threads leave the room to
// the program. A reserve of address space is held through the start as well: the first
// allocation that fails, in any thread (Qt's session bus ends the program when one fails in
// its thread), lets it go and tries again, and a start that does not fit finds room for its
// message's window.
class TAddressSpaceReserve {
public:
    TAddressSpaceReserve()
    {
        rlimit limit {};
        if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
            return;
        ::mallopt(M_ARENA_MAX, 2);
        void* reserve = ::mmap(nullptr, Size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (reserve == MAP_FAILED)
            return;
        Reserve.store(reserve);
        std::set_new_handler(&LetGo);
    }
    ~TAddressSpaceReserve() { Release(); }
    TAddressSpaceReserve(const TAddressSpaceReserve&) = delete;
    TAddressSpaceReserve& operator=(const TAddressSpaceReserve&) = delete;

    static bool Held() { return Reserve.load() != nullptr; }

    static void Release()
    {
        if (void* reserve = Reserve.exchange(nullptr)) {
            std::set_new_handler(nullptr);
            ::munmap(reserve, Size);
        }
    }

private:
    // The new-handler: once room was made the allocation is tried again; after that a failing
    // allocation throws as usual.
    static void LetGo()
    {
        if (!Reserve.load())
            throw std::bad_alloc();
        Release();
    }

    static constexpr size_t Size = size_t(32) << 20;
    static inline std::atomic<void*> Reserve = nullptr;
};

void PutTooLittleMemoryLine()
{
    std::fputs("Nicht genug Arbeitsspeicher, um das Programm zu starten. Es wird beendet, ohne etwas zu "
               "verändern.\n",
        stderr);
}

std::terminate_handler EndingBeforeTheStart = nullptr;

// An allocation that fails in one of Qt's own threads during the start (its session bus) ends the
// program there: the line on standard error says why. Any other end goes as it went before.
[[noreturn]] void EndTooLittleMemoryAtStart()
{
    try {
        if (const std::exception_ptr error = std::current_exception())
            std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        PutTooLittleMemoryLine();
        std::abort();
    } catch (...) {
    }
    if (EndingBeforeTheStart)
        EndingBeforeTheStart();
    std::abort();
}

void TellTooLittleMemoryAtStart()
{
    PutTooLittleMemoryLine();
    // The message's window is painted without the pool's threads: threads Qt could not make
    // leave its painting waiting for ever.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    if (!ThreadCanBeStarted())
        return;
    try {
        RunMessage(QStringLiteral("MsgOutOfMemoryAtStart"));
    } catch (const std::bad_alloc&) {
        // The line on standard error has said it.
    }
}

} // namespace

int RunMainBlock(int argc, char** argv)
{
    // German numbers from the first line on, whatever the system's locale.
    InitDefaultFormatSettings();
    TAddressSpaceReserve reserve;
    const rlim_t fileHandles = KeepFileHandlesForTheDisplay();
    TGatApplication app(argc, argv);
    // Qt has taken its own options out of the arguments by now.
    const QString unknown = UnknownOption(
        QCoreApplication::arguments().mid(1), { AppSettings().DesignSwitch, AppSettings().ServiceSwitch });
    if (!unknown.isEmpty()) {
        std::fputs(RefusedOptionMessage(unknown).toLocal8Bit().constData(), stderr);
        return 2;
    }
    // Ended from outside before the main window watches: every event loop ends, a start
    // dialog's too, and the start gives up at its next step below. Its exit must not reach
    // app.exec(), which would start over and wait.
    WatchEndSignals(&app, [] { QCoreApplication::exit(0); });
    QApplication::processEvents();
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    InstallGermanQtTexts(app);
    if (fileHandles < MinimumFileHandles) {
        const QStringList values { QString::number(fileHandles), QString::number(MinimumFileHandles) };
        std::fputs(QStringLiteral(
                       "Das System erlaubt diesem Programm nur %1 gleichzeitig geöffnete Dateien; es braucht "
                       "mindestens %2. Es wird beendet, ohne etwas zu verändern.\n")
                       .arg(values[0], values[1])
                       .toLocal8Bit()
                       .constData(),
            stderr);
        RunMessage(QStringLiteral("MsgTooFewFileHandles"), values);
        return 1;
    }
    RegisterProgramModules();
    int result = 0;
    if (!EndSignalled()) {
        EndingBeforeTheStart = std::set_terminate(&EndTooLittleMemoryAtStart);
        try {
            RunStartup();
            InstallProgramDialogs();
            if (reserve.Held())
                PrepareProxyLookUp();
            reserve.Release(); // the room is the program's now
            std::set_terminate(EndingBeforeTheStart);
        } catch (const std::bad_alloc&) {
            // A limit on the address space (ulimit -v) the start does not fit into: said so,
            // and the steps that ran are undone, instead of an abort without a word.
            reserve.Release();
            TellTooLittleMemoryAtStart();
            RunShutdown();
            return 1;
        }
    }
    if (!EndSignalled()) {
        // Shown by the second idle step, or never when the start is given up.
        TFrmMain window;
        window.StartIdleSteps();
        if (!EndSignalled())
            result = app.exec();
    }
    // The steps that ran are undone however the run ended: the temporary folders go.
    RunShutdown();
    return result;
}
