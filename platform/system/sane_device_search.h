#pragma once
// The full SANE device list, network included, asked for in a process of its own (the small
// program gruss-atelier-scanners). A network scanner that takes the connection and never
// answers then holds that process, which can be killed, and never the program's own SANE, which
// stays free for the local devices.

#include "platform/system/sane_scanner.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>

#include <sys/types.h>

// What the search program writes: one line per device and a last line with SANE's status.
QByteArray SaneDeviceListText(int status, const QList<TSaneDeviceInfo>& devices);
// Reads that text; false when it is incomplete (the program ended early) or garbled.
bool ReadSaneDeviceListText(const QByteArray& text, int& status, QList<TSaneDeviceInfo>& devices);

// The search program: beside the running program (the build tree), else in the installation's
// libexec/gruss-atelier/. Empty when there is none. Tests name the one of their build.
QString SaneSearchProgram();
void SetSaneSearchProgram(const QString& program);
// Starts `arguments` (the program first) with `input` as its standard input (-1: /dev/null) and
// `output` as its standard output, no signal blocked whatever the calling thread blocks; -1
// when it cannot start.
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
    // A whole list came (Status and Devices hold it).
    bool Answered() const { return m_answered; }
    int Status = -1;
    QList<TSaneDeviceInfo> Devices;
    std::chrono::steady_clock::time_point StartedAt() const { return m_started; }

private:
    void ReadAvailable();
    void Reap(bool wait);
    pid_t m_pid = -1;
    int m_output = -1;
    QByteArray m_text;
    bool m_answered = false;
    std::chrono::steady_clock::time_point m_started;
};
