#pragma once
// Sanitizer reports of the child processes the tests start (the scanner helper, the program
// itself, a test program run again). Under a sanitizer a test program hands its children its own
// sanitizer options with the reports written into a folder of its own (KeepChildReports, at the
// start of main). The end of every test, and the program's, fail on each report found there that
// is not a library's known fault (tests/pictures/sane_helper_known_faults.txt), so a fault of a
// child fails the test that started it instead of dying unseen on a standard error nobody reads.
#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>

#include <sys/types.h>

namespace testsupport {

// Which sanitizer this build runs under (none in a release build).
bool AddressSanitized();
bool ThreadSanitized();
inline bool Sanitized() { return AddressSanitized() || ThreadSanitized(); }

// Points the sanitizer options of every later child into this process's report folder; nothing
// in a build without a sanitizer. Called once, by main.
void KeepChildReports();
// The reports of children that have ended (every one with `evenOfRunning`), taken out of the
// folder.
QList<QByteArray> TakeChildReports(bool evenOfRunning = false);
// One failure of the running test for each report taken that is not a library's known fault.
void FailOnChildReports(bool evenOfRunning = false);
// One report whose error is one of the known faults' and whose first frame below the
// sanitizer's own lies in that fault's library.
bool IsKnownLibraryFault(const QByteArray& report);

// `program` as a test starts it: under a sanitizer through a small script that sends its standard
// error into the report folder too (UndefinedBehaviorSanitizer writes there whatever log_path
// says when g++ links it beside AddressSanitizer); `program` itself otherwise.
QString ReportingProgram(const QString& program);
// For a child a test forks and starts with an environment of its own: the parent's sanitizer
// options (the report folder named), and where its standard error goes (empty: wherever the
// caller sends it). Both made before the fork.
QByteArrayList SanitizerEnvironment();
QByteArray ChildStandardErrorPrefix();

} // namespace testsupport
