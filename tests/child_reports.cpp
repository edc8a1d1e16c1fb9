/*
 * Steers the sanitizer reports of child processes into a temporary folder and turns them into test
 * failures. KeepChildReports has to run before a child starts, because the child takes the report
 * path from the inherited environment. TakeChildReports later reads and deletes the files, keeping
 * only the texts that hold a report, and FailOnChildReports drops those that IsKnownLibraryFault
 * recognises. The folders are function-local statics, made at first use and shared by the
 * functions here. Without a sanitizer no options are changed and no reports are looked for.
 */
#include "tests/child_reports.h"
#include "tests/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QHashFunctions>

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro; compilers with __has_feature, such as Clang, are asked
// through it.
constexpr bool kAddress = true;
#elif defined(__has_feature)
constexpr bool kAddress = __has_feature(address_sanitizer);
#else
constexpr bool kAddress = false;
#endif
#if defined(__SANITIZE_THREAD__)
constexpr bool kThread = true;
#elif defined(__has_feature)
constexpr bool kThread = __has_feature(thread_sanitizer);
#else
constexpr bool kThread = false;
#endif

constexpr const char* kOptionVariables[] = { "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS" };

TempDir& ReportFolder()
{
    static TempDir folder;
    return folder;
}

// The scripts of ReportingProgram, beside the reports and not among them.
TempDir& ScriptFolder()
{
    static TempDir folder;
    return folder;
}

// `options` with its log_path, if any, replaced by `path`.
QByteArray WithLogPath(const QByteArray& options, const QByteArray& path)
{
    // "a=1:log_path=/x" with the path "/t/report" becomes "a=1:log_path=/t/report". Empty parts
    // are dropped, so empty options give the log_path alone without a leading colon.
    QByteArrayList kept;
    for (const QByteArray& option : options.split(':'))
        if (!option.isEmpty() && !option.startsWith("log_path="))
            kept << option;
    kept << "log_path=" + path;
    return kept.join(':');
}

// The child a report's name ("report.<pid>", "stderr.<pid>") names has ended: it is gone, or
// a zombie its parent has not reaped yet.
bool ChildEnded(const QString& name)
{
    // "report.4711" gives 4711. A name without a number belongs to no process that could be waited
    // for, so its file may be taken at once.
    bool number = false;
    const qint64 pid = name.mid(name.lastIndexOf(u'.') + 1).toLongLong(&number);
    if (!number)
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The state letter follows the program name, which stands in parentheses and may itself hold
    // spaces or parentheses. Hence the search for the last one: in "4711 (a) b) Z 1" the letter
    // two places after it is Z.
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) == "Z";
}

// What a sanitizer writes at the head of a report; a child's standard error holds one only
// where it reported.
bool HoldsReport(const QByteArray& text)
{
    for (const char* mark : { "ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "WARNING: ThreadSanitizer",
             "ERROR: ThreadSanitizer", "ERROR: UndefinedBehaviorSanitizer", ": runtime error: " })
        if (text.contains(mark))
            return true;
    return false;
}

} // namespace

bool AddressSanitized()
{
    return kAddress;
}

bool ThreadSanitized()
{
    return kThread;
}

void KeepChildReports()
{
    if (!Sanitized())
        return;
    // The leak checker and UndefinedBehaviorSanitizer write where AddressSanitizer does.
    const char* variable = AddressSanitized() ? "ASAN_OPTIONS" : "TSAN_OPTIONS";
    // The sanitizer runtime appends a dot and the process id to log_path, which gives the names
    // ChildEnded takes apart. This process read its own options at startup, so the change reaches
    // only its children.
    qputenv(variable, WithLogPath(qgetenv(variable), QFile::encodeName(ReportFolder().file(QStringLiteral("report")))));
}

QList<QByteArray> TakeChildReports(bool evenOfRunning)
{
    QList<QByteArray> reports;
    if (!Sanitized())
        return reports;
    const QDir folder(ReportFolder().path());
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        // The file of a running child may still grow, so it stays for a later call.
        if (!evenOfRunning && !ChildEnded(name))
            continue;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = file.readAll();
        // Removed whether or not it holds a report, so that no later call delivers it again.
        file.remove();
        if (HoldsReport(text))
            reports << text;
    }
    return reports;
}

void FailOnChildReports(bool evenOfRunning)
{
    for (const QByteArray& report : TakeChildReports(evenOfRunning))
        if (!IsKnownLibraryFault(report))
            ADD_FAILURE() << "sanitizer report of a child process:\n" << report.toStdString();
}

bool IsKnownLibraryFault(const QByteArray& report)
{
#ifdef GAT_CHILD_KNOWN_FAULTS
    // The error line and the first stack frame after it that is not the sanitizer's own. If either
    // is not found, the report counts as unknown and fails the test.
    QByteArray error, frame;
    for (const QByteArray& line : report.split('\n')) {
        if (line.contains("ERROR: AddressSanitizer: ") || line.contains("ERROR: LeakSanitizer: ")
            || line.contains(": runtime error: ") || line.contains("WARNING: ThreadSanitizer: ")) {
            if (!error.isEmpty())
                return false; // more than one report
            error = line;
        } else if (!error.isEmpty() && frame.isEmpty() && line.trimmed().startsWith('#')
            && !line.contains("__interceptor_") && !line.contains("libsanitizer")) {
            frame = line;
        }
    }
    QFile known(QStringLiteral(GAT_CHILD_KNOWN_FAULTS));
    if (error.isEmpty() || frame.isEmpty() || !known.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : known.readAll().split('\n')) {
        // A line reads "frame part: error part", and both parts must occur in the report:
        // "libx.so: SEGV" matches a SEGV whose frame names libx.so. Requiring text before the
        // colon matters, since an empty frame part would match every frame.
        const qsizetype colon = line.indexOf(": ");
        if (line.startsWith('#') || colon <= 0)
            continue;
        if (frame.contains(line.left(colon)) && error.contains(line.mid(colon + 2)))
            return true;
    }
#else
    (void)report;
#endif
    return false;
}

QString ReportingProgram(const QString& program)
{
    const QByteArray name = QFile::encodeName(program);
    // The script puts the name in single quotes, which a quote within it would end early; such a
    // program is started directly.
    if (!Sanitized() || name.contains('\''))
        return program;
    // One script per program, made once: exec keeps the process id that "$$" names.
    const QString script = ScriptFolder().file(QString::number(qHash(name), 16) + QStringLiteral(".sh"));
    if (!QFile::exists(script)) {
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            return program;
        file.write("#!/bin/sh\nexec '" + name + "' \"$@\" 2>>'"
            + QFile::encodeName(ReportFolder().path()) + "stderr.'$$\n");
        if (!file.flush() || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner))
            return program;
    }
    return script;
}

QByteArrayList SanitizerEnvironment()
{
    QByteArrayList environment;
    // Variables that are not set are left out; one that is set but empty is passed on as "NAME=".
    for (const char* variable : kOptionVariables)
        if (qEnvironmentVariableIsSet(variable))
            environment << QByteArray(variable) + '=' + qgetenv(variable);
    return environment;
}

QByteArray ChildStandardErrorPrefix()
{
    // The name ends in the dot, so that appending the child's process id gives a name ChildEnded
    // can read.
    return Sanitized() ? QFile::encodeName(ReportFolder().file(QStringLiteral("stderr."))) : QByteArray();
}

} // namespace testsupport
