#include "platform/system/sane_device_helper.h"

#include "platform/system/sane_device_process.h"
#include "platform/system/sane_device_search.h"
#include "platform/system/sane_library.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <unistd.h>

namespace {

// The helper's answers on its standard output; a program that stopped listening ends it.
void Answer(const QByteArray& text)
{
    if (!WriteSanePipe(STDOUT_FILENO, text.constData(), text.size()))
        std::_Exit(1);
}

// The program's requests on the helper's standard input.
class TRequests {
public:
    // The next whole line, waiting for it; false at the end of the input.
    bool Next(QByteArray& line)
    {
        for (;;) {
            const qsizetype end = m_text.indexOf('\n');
            if (end >= 0) {
                line = m_text.left(end);
                m_text.remove(0, end + 1);
                return true;
            }
            if (m_ended || !Fill(-1))
                return false;
        }
    }
    // Whether the program has asked to stop (or gone), without waiting.
    bool StopAsked()
    {
        while (!m_ended && Fill(0)) { }
        return m_ended || m_text.contains('X');
    }

private:
    // Reads what there is, waiting at most `waitMs` (-1: for ever); false when nothing came.
    bool Fill(int waitMs)
    {
        pollfd p { STDIN_FILENO, POLLIN, 0 };
        if (poll(&p, 1, waitMs) <= 0)
            return false;
        char buffer[512];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            return true;
        if (n <= 0) {
            m_ended = true;
            return false;
        }
        m_text.append(buffer, n);
        return true;
    }
    QByteArray m_text;
    bool m_ended = false;
};

// Hands each frame on to the program as it comes.
class TFrameAnswers : public TSaneFrameSink {
public:
    bool BeginFrame(const TSaneFrameParameters& p) override
    {
        Answer(SaneFrameText(p));
        return true;
    }
    bool AddData(const char* data, qsizetype size) override
    {
        if (size > 0)
            Answer("D\t" + QByteArray::number(size) + '\n' + QByteArray(data, size));
        return true;
    }
    void EndFrame() override { Answer("N\n"); }
};

void Scan(TSaneLibrary& sane, TRequests& requests, const TSaneScanSettings& settings, int silenceMs)
{
    sane.SetSilenceTimeout(std::max(1, silenceMs));
    int start = sane.ApplyScanSettings(settings);
    if (start == ssGood)
        start = sane.Start();
    int read = ssGood;
    if (start == ssGood) {
        TFrameAnswers frames;
        auto lastSaid = std::chrono::steady_clock::now();
        read = sane.ReadFrames(frames, [&](qint64, qint64) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastSaid >= std::chrono::milliseconds(200)) {
                Answer("W\n");
                lastSaid = now;
            }
            return !requests.StopAsked();
        });
    }
    Answer("E\t" + QByteArray::number(start) + '\t' + QByteArray::number(read) + '\n');
    if (start == ssGood)
        sane.Cancel(); // one picture: further pages are dropped
}

} // namespace

int RunSaneDeviceHelper(const QString& libraryName, const QString& device)
{
    TSaneLibrary sane(libraryName);
    if (!sane.HasEntryPoints())
        return sane.IsLoaded() ? kSaneHelperNoEntryPoints : kSaneHelperNoLibrary;
    int status = sane.Init();
    if (status == ssGood)
        status = sane.Open(device);
    TSaneScanChoices choices;
    if (status == ssGood)
        status = sane.GetScanChoices(choices);
    QByteArray opened = "O\t" + QByteArray::number(status);
    if (status == ssGood)
        opened += '\t' + SaneChoicesText(choices);
    Answer(opened + '\n');
    if (status != ssGood)
        return 0;
    TRequests requests;
    QByteArray line;
    while (requests.Next(line)) {
        const QList<QByteArray> fields = line.split('\t');
        TSaneScanSettings settings;
        int silenceMs = 0;
        if (fields[0] == "S" && ReadSaneSettingsText(fields, settings, silenceMs))
            Scan(sane, requests, settings, silenceMs);
    }
    // Closed, but SANE not ended: the network backend's farewell would wait for a server that is
    // silent, and the process ends anyway.
    sane.Close();
    return 0;
}

// The local devices first, so that the program can offer them while the network is asked; then
// the whole list. No sane_exit: the network backend's farewell would wait for a server that is
// silent, and the process ends anyway.
int RunSaneDeviceList(const QString& libraryName)
{
    TSaneLibrary sane(libraryName);
    if (!sane.HasEntryPoints())
        return sane.IsLoaded() ? kSaneHelperNoEntryPoints : kSaneHelperNoLibrary;
    QList<TSaneDeviceInfo> devices;
    int status = sane.Init();
    if (status == ssGood)
        status = sane.GetDevices(devices, true);
    Answer(SaneDeviceListText(status, devices, true));
    if (status == ssGood)
        status = sane.GetDevices(devices);
    Answer(SaneDeviceListText(status, devices));
    return 0;
}
