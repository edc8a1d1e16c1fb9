// A child with a planted fault, started by the test of the child reports the way the scanner
// helper is started: its first argument names the fault (use-after-free, overflow, leak,
// leaked-copy, race, race-in-pool; anything else: none). It has to be reported by the sanitizer of
// the build it was built in; the race in a task of Qt's pool shows that what tests/tsan.supp says
// about Qt does not hide a race of ours that Qt calls.
#include <QThreadPool>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

int* volatile g_kept = nullptr;
volatile int g_shared = 0;

[[gnu::noinline]] void UseAfterFree()
{
    g_kept = new int[4] {};
    delete[] g_kept;
    g_shared = g_kept[1];
}

[[gnu::noinline]] void Overflow()
{
    volatile int big = INT_MAX;
    g_shared = big + 1;
}

[[gnu::noinline]] void Leak()
{
    g_kept = static_cast<int*>(std::malloc(64));
    g_kept = nullptr;
}

// A copy made by strdup and never freed: the leak suppressions name the frames of SANE's and
// fontconfig's caches, never the copying function itself, so this must be reported too.
[[gnu::noinline]] void LeakedCopy(const char* text)
{
    char* copy = strdup(text);
    g_shared = copy[0];
}

void Race()
{
    std::thread other([] { g_shared = g_shared + 1; });
    g_shared = g_shared + 1;
    other.join();
}

// A task of Qt's pool and the main thread write one int. The task waits until the main thread
// has written, through an atomic that orders nothing for the int itself, so the two writes
// always overlap in time and never in ThreadSanitizer's order.
void RaceInPool()
{
    std::atomic<bool> mainWrote { false };
    QThreadPool::globalInstance()->start([&] {
        while (!mainWrote.load(std::memory_order_relaxed)) { }
        g_shared = g_shared + 1;
    });
    g_shared = g_shared + 1;
    mainWrote.store(true, std::memory_order_relaxed);
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace

int main(int argc, char** argv)
{
    const char* fault = argc > 1 ? argv[1] : "";
    if (std::strcmp(fault, "use-after-free") == 0)
        UseAfterFree();
    else if (std::strcmp(fault, "overflow") == 0)
        Overflow();
    else if (std::strcmp(fault, "leak") == 0)
        Leak();
    else if (std::strcmp(fault, "leaked-copy") == 0)
        LeakedCopy(fault);
    else if (std::strcmp(fault, "race") == 0)
        Race();
    else if (std::strcmp(fault, "race-in-pool") == 0)
        RaceInPool();
    return 0;
}
