// A SANE backend that breaks its word where a test tells it to: loaded by SANE's dll backend
// through a private dll.conf (as "faulty"), it reads "$SANE_CONFIG_DIR/faulty.conf" at each
// call, so a test can change the device's behaviour between two calls. Lines of that file:
//   fault <entry> <kind>   entry: init, get_devices, open, options, start, parameters, read,
//                          cancel, close; kind: crash, hang, garbage, endless, short
//   lines <n>              lines of the picture (80), grey, 8 bits, 64 pixels wide
// Without a fault it is one well-behaved grey flatbed "faulty:dev0".
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 64;

struct TBehaviour {
    std::string Entry;
    std::string Kind;
    int Lines = 80;
};

TBehaviour Read()
{
    TBehaviour b;
    const char* folder = std::getenv("SANE_CONFIG_DIR");
    if (!folder)
        return b;
    std::string path(folder);
    if (!path.empty() && path.back() == ':')
        path.pop_back();
    FILE* file = std::fopen((path + "/faulty.conf").c_str(), "r");
    if (!file)
        return b;
    char key[64], a[64], c[64];
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        const int n = std::sscanf(line, "%63s %63s %63s", key, a, c);
        if (n == 3 && std::strcmp(key, "fault") == 0) {
            b.Entry = a;
            b.Kind = c;
        } else if (n >= 2 && std::strcmp(key, "lines") == 0) {
            b.Lines = std::atoi(a);
        }
    }
    std::fclose(file);
    return b;
}

// Carries out crash and hang for `entry`; answers the kind otherwise (empty: no fault).
std::string Fault(const char* entry)
{
    const TBehaviour b = Read();
    if (b.Entry != entry)
        return {};
    if (b.Kind == "crash") {
        std::signal(SIGSEGV, SIG_DFL); // a plain crash, past any handler of the process
        std::raise(SIGSEGV);
    }
    if (b.Kind == "hang")
        for (;;)
            pause();
    return b.Kind;
}

constexpr SANE_Status kGarbageStatus = SANE_Status(4711);

SANE_Device g_device { "dev0", "Gruss", "Pruefgeraet", "flatbed scanner" };
std::vector<SANE_Device> g_many;
std::vector<std::string> g_manyNames;
std::vector<const SANE_Device*> g_list;

SANE_Range g_resolutionRange { 50, 600, 0 };
SANE_Range g_badRange { 600, 50, -7 };
SANE_String_Const g_modes[] = { SANE_VALUE_SCAN_MODE_GRAY, nullptr };
SANE_Option_Descriptor g_options[3];
SANE_Option_Descriptor g_badOption;

struct TDevice {
    bool Scanning = false;
    long long Sent = 0;
    int Lines = 80;
    bool Endless = false;
    bool Short = false;
};
TDevice g_handle;

} // namespace

extern "C" {

SANE_Status sane_faulty_init(SANE_Int* version, SANE_Auth_Callback)
{
    const std::string kind = Fault("init");
    if (version)
        *version = SANE_VERSION_CODE(1, 0, 0);
    return kind == "garbage" ? kGarbageStatus : SANE_STATUS_GOOD;
}

void sane_faulty_exit() { }

SANE_Status sane_faulty_get_devices(const SANE_Device*** list, SANE_Bool)
{
    const std::string kind = Fault("get_devices");
    g_list.clear();
    if (kind == "endless") {
        // More devices than any machine has: a list without end, as far as the program goes.
        const int count = 300000;
        g_manyNames.resize(count);
        g_many.resize(count);
        for (int i = 0; i < count; ++i) {
            g_manyNames[i] = "dev" + std::to_string(i) + std::string(40, 'x');
            g_many[i] = { g_manyNames[i].c_str(), "Gruss", "Pruefgeraet", "flatbed scanner" };
            g_list.push_back(&g_many[i]);
        }
    } else if (kind == "garbage") {
        static SANE_Device odd { "dev0", "\t\n\x01", "\n\nS\t0\n", nullptr };
        g_list.push_back(&odd);
    } else {
        g_list.push_back(&g_device);
    }
    g_list.push_back(nullptr);
    *list = g_list.data();
    return SANE_STATUS_GOOD;
}

SANE_Status sane_faulty_open(SANE_String_Const, SANE_Handle* handle)
{
    const std::string kind = Fault("open");
    if (kind == "garbage")
        return kGarbageStatus;
    g_handle = {};
    *handle = &g_handle;
    return SANE_STATUS_GOOD;
}

void sane_faulty_close(SANE_Handle)
{
    Fault("close");
}

const SANE_Option_Descriptor* sane_faulty_get_option_descriptor(SANE_Handle, SANE_Int option)
{
    const std::string kind = Fault("options");
    g_options[0] = { SANE_NAME_NUM_OPTIONS, SANE_TITLE_NUM_OPTIONS, SANE_DESC_NUM_OPTIONS, SANE_TYPE_INT,
        SANE_UNIT_NONE, sizeof(SANE_Word), SANE_CAP_SOFT_DETECT, SANE_CONSTRAINT_NONE, {} };
    g_options[1] = { SANE_NAME_SCAN_RESOLUTION, SANE_TITLE_SCAN_RESOLUTION, SANE_DESC_SCAN_RESOLUTION,
        SANE_TYPE_INT, SANE_UNIT_DPI, sizeof(SANE_Word), SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT,
        SANE_CONSTRAINT_RANGE, {} };
    g_options[1].constraint.range = &g_resolutionRange;
    g_options[2] = { SANE_NAME_SCAN_MODE, SANE_TITLE_SCAN_MODE, SANE_DESC_SCAN_MODE, SANE_TYPE_STRING,
        SANE_UNIT_NONE, 16, SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT, SANE_CONSTRAINT_STRING_LIST, {} };
    g_options[2].constraint.string_list = g_modes;
    if (kind == "garbage" && option > 0) {
        // Types, sizes and ranges that contradict each other.
        g_badOption = { option % 2 ? SANE_NAME_SCAN_RESOLUTION : SANE_NAME_SCAN_MODE, "", "", SANE_Value_Type(99),
            SANE_UNIT_MM, -4, SANE_CAP_SOFT_SELECT, SANE_CONSTRAINT_RANGE, {} };
        g_badOption.constraint.range = &g_badRange;
        return &g_badOption;
    }
    if (kind == "endless")
        return option == 0 ? &g_options[0] : &g_options[1];
    return option >= 0 && option < 3 ? &g_options[option] : nullptr;
}

SANE_Status sane_faulty_control_option(SANE_Handle, SANE_Int option, SANE_Action action, void* value, SANE_Int* info)
{
    const std::string kind = Fault("options");
    if (info)
        *info = 0;
    if (kind == "garbage" && option == 0 && action == SANE_ACTION_GET_VALUE)
        *static_cast<SANE_Word*>(value) = 1000000;
    if (kind == "garbage")
        return option == 0 ? SANE_STATUS_GOOD : kGarbageStatus;
    if (action != SANE_ACTION_GET_VALUE)
        return SANE_STATUS_GOOD; // takes every value and keeps its own
    if (option == 0)
        *static_cast<SANE_Word*>(value) = kind == "endless" ? INT_MAX : 3;
    else if (option == 1 || kind == "endless")
        *static_cast<SANE_Word*>(value) = 72;
    else if (option == 2)
        std::strcpy(static_cast<char*>(value), SANE_VALUE_SCAN_MODE_GRAY);
    else
        return SANE_STATUS_INVAL;
    return SANE_STATUS_GOOD;
}

SANE_Status sane_faulty_get_parameters(SANE_Handle, SANE_Parameters* p)
{
    const std::string kind = Fault("parameters");
    const TBehaviour b = Read();
    *p = { SANE_FRAME_GRAY, SANE_TRUE, kWidth, kWidth, b.Lines, 8 };
    if (kind == "garbage")
        p->depth = 2; // no depth SANE knows
    if (kind == "endless") {
        p->lines = -1; // a length known only at the end, which never comes
        g_handle.Endless = true;
    }
    return SANE_STATUS_GOOD;
}

SANE_Status sane_faulty_start(SANE_Handle)
{
    const std::string kind = Fault("start");
    if (kind == "garbage")
        return kGarbageStatus;
    const TBehaviour b = Read();
    g_handle = {};
    g_handle.Scanning = true;
    g_handle.Lines = b.Lines;
    return SANE_STATUS_GOOD;
}

SANE_Status sane_faulty_read(SANE_Handle, SANE_Byte* data, SANE_Int most, SANE_Int* length)
{
    const std::string kind = Fault("read");
    *length = 0;
    if (kind == "garbage") {
        *length = most + 1000; // more than the buffer holds
        return SANE_STATUS_GOOD;
    }
    const long long whole = (kind == "short" ? 20 : g_handle.Lines) * (long long)kWidth;
    const bool endless = kind == "endless" || g_handle.Endless;
    if (!g_handle.Scanning || (!endless && g_handle.Sent >= whole))
        return SANE_STATUS_EOF;
    const long long left = endless ? most : whole - g_handle.Sent;
    const int n = int(left < most ? left : most);
    for (int i = 0; i < n; ++i) {
        const long long at = g_handle.Sent + i;
        data[i] = SANE_Byte((at % kWidth) * 4 + at / kWidth);
    }
    g_handle.Sent += n;
    *length = n;
    return SANE_STATUS_GOOD;
}

void sane_faulty_cancel(SANE_Handle)
{
    Fault("cancel");
    g_handle.Scanning = false;
}

SANE_Status sane_faulty_set_io_mode(SANE_Handle, SANE_Bool nonBlocking)
{
    return nonBlocking ? SANE_STATUS_UNSUPPORTED : SANE_STATUS_GOOD;
}

SANE_Status sane_faulty_get_select_fd(SANE_Handle, SANE_Int*)
{
    return SANE_STATUS_UNSUPPORTED;
}

} // extern "C"
