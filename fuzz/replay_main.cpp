// Replays a fuzz target over files without libFuzzer: `fuzz_replay <target> <file or folder>...`.
// Each file is fed to the target once, in name order; a crash, a sanitizer report, an exception
// that escapes the target or an input that takes more than its CPU time limit fails the run. The
// limit counts the processor time of the whole process (every thread), not the time on the
// clock, so that a busy machine cannot fail a fast input. A folder without files fails as well,
// so a lost corpus does not pass unnoticed.
#include "fuzz/replay_targets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <csignal>

#include <ctime>

#include <sys/mman.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The slowest input of every corpus takes at most 0.35 s of processor time in a release build
// (the first one of a run pays the start-up), so a tenfold regression of any of them breaks
// this limit. Under a sanitizer it only catches a hang: the sanitizers slow inputs unevenly
// (AddressSanitizer, unwinding every allocation's stack the slow way as the leak suppressions
// need, some fifteen times, allocation-heavy ones far more), and how fast an input runs is the
// release run's business.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long kCpuMillisecondsPerInput = 60000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr long kCpuMillisecondsPerInput = 60000;
#else
constexpr long kCpuMillisecondsPerInput = 2000;
#endif
#else
constexpr long kCpuMillisecondsPerInput = 2000;
#endif

// The input under way, for the report of the watchdog; written before each input, read only in
// the signal handler.
char g_currentInput[512];

// A slow input is a finding like a crash: the run ends at once, naming it.
extern "C" void InputTookTooLong(int)
{
    static const char head[] = "input used more than its processor time limit: ";
    [[maybe_unused]] ssize_t w = write(STDERR_FILENO, head, sizeof head - 1);
    w = write(STDERR_FILENO, g_currentInput, strnlen(g_currentInput, sizeof g_currentInput));
    w = write(STDERR_FILENO, "\n", 1);
    _exit(1);
}

// A timer on the process's processor-time clock that raises SIGXCPU when an input has used up
// its share.
class TCpuWatchdog {
public:
    TCpuWatchdog()
    {
        std::signal(SIGXCPU, InputTookTooLong);
        sigevent event {};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGXCPU;
        if (timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &m_timer) != 0) {
            std::perror("timer_create");
            std::exit(1);
        }
    }
    ~TCpuWatchdog() { timer_delete(m_timer); }
    TCpuWatchdog(const TCpuWatchdog&) = delete;
    TCpuWatchdog& operator=(const TCpuWatchdog&) = delete;

    // A relative time on a CPU clock counts from the clock's present value.
    void Arm(long milliseconds) { Set(milliseconds); }
    void Disarm() { Set(0); }

private:
    void Set(long milliseconds)
    {
        itimerspec expiry {};
        expiry.it_value.tv_sec = milliseconds / 1000;
        expiry.it_value.tv_nsec = (milliseconds % 1000) * 1000000L;
        timer_settime(m_timer, 0, &expiry, nullptr);
    }

    timer_t m_timer {};
};

long CpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return long(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::vector<fs::path> FilesOf(const fs::path& path)
{
    std::vector<fs::path> files;
    if (fs::is_directory(path)) {
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(path)) {
        files.push_back(path);
    }
    return files;
}

// The input placed at the very end of its pages, in front of a page that may not be touched,
// so that a read past its end crashes the replay even without a sanitizer.
class TGuardedInput {
public:
    explicit TGuardedInput(const std::vector<char>& bytes)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        m_length = (bytes.size() + page - 1) / page * page + page;
        m_base = static_cast<uint8_t*>(
            mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (m_base == MAP_FAILED) {
            std::perror("mmap");
            std::exit(1);
        }
        mprotect(m_base + m_length - page, page, PROT_NONE);
        m_data = m_base + m_length - page - bytes.size();
        std::copy(bytes.begin(), bytes.end(), m_data);
    }
    ~TGuardedInput() { munmap(m_base, m_length); }
    TGuardedInput(const TGuardedInput&) = delete;
    TGuardedInput& operator=(const TGuardedInput&) = delete;
    const uint8_t* Data() const { return m_data; }

private:
    uint8_t* m_base = nullptr;
    uint8_t* m_data = nullptr;
    size_t m_length = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <target> <file or folder>...\n", argv[0]);
        return 2;
    }
    const auto& targets = FuzzTargets();
    const auto target = std::find_if(targets.begin(), targets.end(),
        [&](const TFuzzTarget& t) { return std::strcmp(t.Name, argv[1]) == 0; });
    if (target == targets.end()) {
        std::fprintf(stderr, "unknown fuzz target '%s'\n", argv[1]);
        return 2;
    }
    TCpuWatchdog watchdog;
    // GAT_FUZZ_CPU_LIMIT_MS replaces the limit, to measure what a slow input costs.
    const char* limitSetting = std::getenv("GAT_FUZZ_CPU_LIMIT_MS");
    const long limitMs = limitSetting ? std::atol(limitSetting) : kCpuMillisecondsPerInput;
    int replayed = 0;
    for (int i = 2; i < argc; ++i) {
        const auto files = FilesOf(argv[i]);
        if (files.empty()) {
            std::fprintf(stderr, "no input files in '%s'\n", argv[i]);
            return 1;
        }
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> bytes { std::istreambuf_iterator<char>(in),
                std::istreambuf_iterator<char>() };
            const TGuardedInput input(bytes);
            std::fprintf(stderr, "%s", file.filename().c_str());
            std::snprintf(g_currentInput, sizeof g_currentInput, "%s", file.c_str());
            const long before = CpuMilliseconds();
            watchdog.Arm(limitMs);
            target->Run(input.Data(), bytes.size());
            watchdog.Disarm();
            std::fprintf(stderr, " %ld ms CPU\n", CpuMilliseconds() - before);
            ++replayed;
        }
    }
    std::printf("%s: %d inputs replayed\n", target->Name, replayed);
    return 0;
}
