#pragma once
// The SANE device list asked for in a process of its own (the helper program
// gruss-atelier-scanners): the local devices first, then the whole list, network included. A
// backend that crashes or never answers while devices are listed (USB backends probe their
// devices there; a network server may take the connection and never answer) so takes that
// process, which the program kills, and never the program, which loads no SANE at all.

#include "platform/system/sane_scanner.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>

#include <sys/types.h>

// What the search program writes, twice: one line per device and a last line with SANE's status,
// "L" for the local part, "S" for the whole list.
QByteArray SaneDeviceListText(int status, const QList<TSaneDeviceInfo>& devices, bool local = false);
// Reads one part; false when it is incomplete (the program ended early) or garbled.
bool ReadSaneDeviceListText(const QByteArray& text, int& status, QList<TSaneDeviceInfo>& devices, bool local = false);

// The search program: beside the running program (the build tree), else in the installation's
// libexec/gruss-atelier/. Empty when there is none. Tests name the one of their build.
QString SaneSearchProgram();
void SetSaneSearchProgram(const QString& program);
// Starts `arguments` (the program first) with `input` as its standard input (-1: /dev/null) and
// `output` as its standard output, no signal blocked whatever the calling thread blocks; -1
// when it cannot start. Only those two and standard error are open in it: whatever else the
// program holds (its own descriptors, or ones it inherited without close-on-exec) stays out.
pid_t StartSaneProgram(QList<QByteArray> arguments, int input, int output);
// Appends what the non-blocking pipe holds to `into`, about `most` bytes at the most (the rest
// waits for the next call); at the pipe's end, or a failed read, closes it and sets it to -1.
// Answers how many bytes came.
qsizetype ReadSaneProgramOutput(int& pipe, QByteArray& into, qsizetype most);
// Whether the program ended (waitpid, again when a signal interrupts it): its pid with `status`
// set, 0 while it runs (only without `wait`), -1 when it cannot be waited for.
pid_t ReapSaneProgram(pid_t pid, int& status, bool wait);

// One run of the search program. Owned by one thread; nothing waits unless asked to.
class TSaneSearchProcess {
public:
    // Starts `program` for the SANE library `libraryName`; Ended() at once when it cannot start.
    TSaneSearchProcess(const QString& program, const QString& libraryName);
    // Kills the program if it still runs.
    ~TSaneSearchProcess();
    TSaneSearchProcess(const TSaneSearchProcess&) = delete;
    TSaneSearchProcess& operator=(const TSaneSearchProcess&) = delete;

    // Takes what the program has written so far, without waiting; true once it has ended.
    bool Poll();
    // Waits until the program has ended or `deadline` has come; true when it has ended.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);
    bool Ended() const { return m_pid <= 0; }
    // The local devices came (LocalStatus and LocalDevices hold them).
    bool LocalAnswered() const { return m_localAnswered; }
    int LocalStatus = -1;
    QList<TSaneDeviceInfo> LocalDevices;
    // A whole list came (Status and Devices hold it).
    bool Answered() const { return m_answered; }
    int Status = -1;
    QList<TSaneDeviceInfo> Devices;
    // The program found no SANE library, or one without SANE's entry points.
    bool LibraryMissing() const { return m_libraryMissing; }
    bool EntryPointsMissing() const { return m_entryPointsMissing; }
    // It ended without a whole list: crashed, killed, or its answer broken.
    bool Failed() const { return Ended() && !m_answered && !m_libraryMissing && !m_entryPointsMissing; }
    std::chrono::steady_clock::time_point StartedAt() const { return m_started; }

private:
    void ReadAvailable();
    void TakeLocalPart();
    void Reap(bool wait);
    pid_t m_pid = -1;
    int m_output = -1;
    QByteArray m_text;
    qsizetype m_localEnd = -1; // where the whole list begins in m_text
    bool m_localAnswered = false;
    bool m_answered = false;
    bool m_libraryMissing = false;
    bool m_entryPointsMissing = false;
    std::chrono::steady_clock::time_point m_started;
};
