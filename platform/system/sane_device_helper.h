#pragma once
// The two roles of the scanner helper program gruss-atelier-scanners, the only process that
// loads SANE: listing the devices (platform/system/sane_device_search.h) and driving one device
// (platform/system/sane_device_process.h). Built into the helper's own library.

#include <QString>

// Exit codes the program reads.
inline constexpr int kSaneHelperNoLibrary = 3; // the library cannot be loaded
inline constexpr int kSaneHelperNoEntryPoints = 4; // it lacks SANE's entry points

// Lists the devices of `libraryName` on standard output, the local ones first; answers the
// process's exit code.
int RunSaneDeviceList(const QString& libraryName);
// Opens `device` of the library, answers, and carries out the requests on standard input until
// it ends; answers the process's exit code.
int RunSaneDeviceHelper(const QString& libraryName, const QString& device);
