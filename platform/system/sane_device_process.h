#pragma once
// One scanner device driven in a process of its own: the helper program gruss-atelier-scanners
// started with "--device <name>" opens the device and makes every SANE call that talks to it
// (init, open, options, start, parameters, read, cancel, close). A backend that crashes, or waits
// for ever on a server that went away, so takes that process, which the program kills, and never
// the program. Nothing the helper says is trusted: a frame is checked before anything is made for
// it, and data beyond the announced frame, a frame that ends short and answers out of form end
// the scan. The program writes requests to the helper's standard input and reads its answers
// from its standard output without waiting (TSaneDeviceProcess::Poll).
//
// Requests, one line each, fields separated by tabs:
//   S <resolution> <mode> <left> <top> <right> <bottom> <silence ms>
//        sets what the settings name (0, an empty mode, or a zero area: the device's own
//        value), starts the device and reads one picture
//   X    stops the running scan
//   the end of the input: the device is closed and the helper ends
// Answers:
//   O <status> [<choices>]   the device opened (SANE's status) and what it offers
//                            (SaneChoicesText)
//   F <format> <last frame> <bytes per line> <pixels per line> <lines> <depth>
//        a frame begins (SANE's parameters)
//   D <length>, a line end and that many bytes of the frame's data (at most its announced
//        length in all)
//   N    the frame is complete
//   W    the helper waits for the device (a few times a second while a scan waits for data;
//        no sign of progress: the program's silence time-out goes on)
//   E <start status> <read status>   the scan has ended (the read status may be one of the
//        program's own, ssShortFrame ...); the device is cancelled afterwards
// Strings are percent-encoded, numbers written as C does.

#include "platform/system/sane_scanner.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <chrono>

#include <sys/types.h>

// The choices as the open answer carries them, and back; false for a garbled text.
QByteArray SaneChoicesText(const TSaneScanChoices& choices);
bool ReadSaneChoicesText(const QList<QByteArray>& fields, TSaneScanChoices& choices);
// The scan request's line and its fields read back; false for a garbled line.
QByteArray SaneSettingsText(const TSaneScanSettings& settings, int silenceMs);
bool ReadSaneSettingsText(const QList<QByteArray>& fields, TSaneScanSettings& settings, int& silenceMs);
// The frame answer's line.
QByteArray SaneFrameText(const TSaneFrameParameters& parameters);
// Every byte of `data` to the pipe `fd`; false when the other end has gone.
bool WriteSanePipe(int fd, const char* data, qsizetype size);

// The program's side: one helper, owned by the window's thread.
class TSaneDeviceProcess {
public:
    using TClock = std::chrono::steady_clock;
    // Starts `program` for `device` of the SANE library `libraryName`; Ended() at once when it
    // cannot start.
    TSaneDeviceProcess(const QString& program, const QString& libraryName, const QString& device);
    // Kills the helper if it still runs.
    ~TSaneDeviceProcess();
    TSaneDeviceProcess(const TSaneDeviceProcess&) = delete;
    TSaneDeviceProcess& operator=(const TSaneDeviceProcess&) = delete;

    // Waits until the helper has answered the open, or has ended, or `deadline` has come; true
    // with the answer (OpenStatus, Choices).
    bool WaitForOpen(TClock::time_point deadline);
    // The open answer came (OpenStatus, Choices).
    bool OpenAnswered() const { return m_opened; }
    int OpenStatus() const { return m_openStatus; }
    const TSaneScanChoices& Choices() const { return m_choices; }

    // Asks for one picture with these settings; the helper ends the scan as broken when no data
    // comes for `silenceMs`.
    void StartScan(const TSaneScanSettings& settings, int silenceMs);
    bool Scanning() const { return m_scanning; }
    // Asks the helper to stop the scan.
    void CancelScan();
    // Closes the helper's input: it closes the device and ends.
    void Finish();
    // Takes what the helper has sent, without waiting; reaps it once it has ended.
    void Poll();
    // The scan has ended with the helper's answer (or with a picture the program cannot take).
    bool ScanEnded() const { return m_scanEnded; }
    int StartStatus() const { return m_startStatus; }
    int ReadStatus() const { return m_readStatus; }
    QImage TakePicture();
    // Progress of the running scan in percent; -1 while its length is unknown, -2 before the
    // first frame.
    int Percent() const { return m_percent; }
    // When the helper last showed progress: opened, a frame or data, the scan's end. "W" alone
    // does not count, so a helper that only ever waits runs into the silence time-out.
    TClock::time_point LastHeard() const { return m_lastHeard; }
    // The helper has ended (or broke the form of its answers).
    bool Ended() const { return m_pid <= 0; }
    bool Garbled() const { return m_garbled; }
    // How the helper ended, for the log ("läuft noch" while it runs).
    QString EndText() const;
    void Kill();
    // Set by the owner: when a helper that is being let go is killed.
    TClock::time_point EndBy;

private:
    void Send(const QByteArray& line);
    void ReadAvailable();
    void TakeAnswers();
    bool TakeAnswer(const QList<QByteArray>& fields);
    void Reap(bool wait);
    void FailScan(int status);
    bool TakeData(const char* data, qsizetype size);

    pid_t m_pid = -1;
    bool m_started = false;
    int m_exitStatus = 0; // as waitpid gave it
    int m_input = -1; // the helper's standard input
    int m_output = -1; // its standard output
    QByteArray m_received;
    TClock::time_point m_lastHeard;
    bool m_garbled = false;
    bool m_opened = false;
    int m_openStatus = ssIoError;
    TSaneScanChoices m_choices;
    bool m_scanning = false;
    bool m_scanEnded = false;
    int m_startStatus = ssGood;
    int m_readStatus = ssGood;
    TSaneImageAssembler m_assembler;
    int m_frame = 0;
    qint64 m_done = 0;
    qint64 m_total = -1;
    int m_percent = -2;
};
