#pragma once
// One loaded SANE library, for the scanner helper program gruss-atelier-scanners only: the
// program itself never loads SANE, so that no backend (a crash, a call that never returns,
// data without end) can reach it. Built into a library of its own that only the helper (and the
// tests) link.

#include "platform/system/sane_scanner.h"

#include <functional>
#include <memory>

struct TSaneApi;

// Bytes read of a picture and the bytes expected (-1 when unknown); false stops the reading.
using TSaneProgress = std::function<bool(qint64 done, qint64 total)>;

// Every call answers a TSaneStatus.
class TSaneLibrary {
public:
    explicit TSaneLibrary(const QString& libraryName = QStringLiteral("libsane.so.1"));
    ~TSaneLibrary();
    TSaneLibrary(const TSaneLibrary&) = delete;
    TSaneLibrary& operator=(const TSaneLibrary&) = delete;

    bool IsLoaded() const { return m_handle != nullptr; }
    // True when the library has every entry point this layer calls.
    bool HasEntryPoints() const;

    int Init();
    void Exit();
    // All devices, those on the network included; or only the local ones, which no network
    // server can hold up.
    int GetDevices(QList<TSaneDeviceInfo>& devices, bool localOnly = false);

    // One open device; an empty name opens the first device there is.
    int Open(const QString& name);
    void Close();
    bool DeviceOpen() const { return m_device != nullptr; }
    // The open device's resolution, colour mode and scan area.
    int GetScanChoices(TSaneScanChoices& choices);
    // Sets what the settings name, each value fitted to what the device allows.
    int ApplyScanSettings(const TSaneScanSettings& settings);
    int Start();
    void Cancel();
    // Reads the frames of one picture after Start; the device stays started until Cancel.
    // `progress`, called after every piece of data and while waiting for it, can stop the
    // reading (ssCancelled). A device that reports an error, ends a frame before its first
    // byte, or sends nothing for the silence time-out ends the reading with ssIoError; one that
    // ends a frame of known length early with ssShortFrame; a frame the program cannot read, or
    // more than three band frames, with ssUnreadableFrame; one beyond the picture limit with
    // ssTooLarge. A frame of known length ends when its bytes are in: what the device would
    // send beyond it is never read.
    int ReadImage(QImage& image, const TSaneProgress& progress = {});
    // The same reading, each frame handed to `sink` as it comes (ssGood once the last frame
    // has ended).
    int ReadFrames(TSaneFrameSink& sink, const TSaneProgress& progress = {});
    void SetSilenceTimeout(int ms) { m_silenceMs = ms; }

private:
    // Bytes of one frame into the sink; ssEof when the frame is complete.
    int ReadFrame(TSaneFrameSink& sink, const TSaneFrameParameters& frame, QByteArray& buffer, qint64& done,
        qint64 total, const TSaneProgress& progress);
    // After the bytes of a band frame that is not the last: the device's end of the frame, so
    // that the next band can start; a little more data than announced is dropped.
    int ReadFrameEnd(QByteArray& buffer);
    // The descriptor to wait on in non-blocking mode, -1 when the device reads blocking.
    int UseNonBlockingReads();
    const void* FindOption(const char* name, int* index) const;
    int SetNumber(const char* name, double value);
    void* m_handle = nullptr;
    std::unique_ptr<TSaneApi> m_entry;
    void* m_device = nullptr;
    int m_silenceMs = 30000;
};
