// gruss-atelier-scanners: the program's SANE helper, the only process that loads SANE, in two
// roles.
//   gruss-atelier-scanners <library>
//       lists the SANE devices, the local ones first, then network included, for the program's
//       scanner menu and ends
//       (platform/system/sane_device_search.h);
//   gruss-atelier-scanners <library> --device <name>
//       opens that device and carries out the program's requests on it until its input ends
//       (platform/system/sane_device_process.h).
// The program starts it from its main thread and kills it when it takes too long or the
// program ends.
#include "platform/system/sane_device_helper.h"

#include <sys/prctl.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    // Ends with the program that started it (from its main thread): a network server that takes
    // the connection and never answers could hold it for ever.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGPIPE, SIG_IGN); // a program that stopped listening is a failed write
    const QString library = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("libsane.so.1");
    const int result = argc > 3 && std::strcmp(argv[2], "--device") == 0
        ? RunSaneDeviceHelper(library, QString::fromUtf8(argv[3]))
        : RunSaneDeviceList(library);
    // No sane_exit: the network backend's farewell would wait for a server that is silent.
    std::_Exit(result);
}
