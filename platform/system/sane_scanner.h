#pragma once
// The scanner source manager of the program: SANE, loaded at run time so that a machine
// without it simply has no scanner. Gives the device list and one scanned picture.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include <signal.h>

struct TSaneApi;

// Status codes as SANE defines them.
enum TSaneStatus : int {
    ssGood = 0,
    ssUnsupported = 1,
    ssCancelled = 2,
    ssDeviceBusy = 3,
    ssInval = 4,
    ssEof = 5,
    ssJammed = 6,
    ssNoDocs = 7,
    ssCoverOpen = 8,
    ssIoError = 9,
    ssNoMem = 10,
    ssAccessDenied = 11,
};

struct TSaneDeviceInfo {
    QString Name; // what opening the device takes, e.g. "test:0"
    QString Vendor;
    QString Model;
    QString Type;
};

// What an open device offers for a scan, read from its options. A value the device does
// not offer is left out (Has... false, empty list).
struct TSaneScanChoices {
    bool HasResolution = false;
    QList<int> Resolutions; // the device's own list of values, dpi; empty for a range
    int ResolutionMin = 0;
    int ResolutionMax = 0;
    int Resolution = 0; // the device's current value
    QStringList Modes; // colour modes as the device names them ("Color", "Gray", ...)
    QString Mode;
    bool HasArea = false; // scan area in millimetres
    QRectF MaxArea;
    QRectF Area;
    // The steps the device sets its values in (0: any value): an area edge lands on the step
    // nearest to what was asked, and the picture has the size of that area.
    double AreaStep = 0;
    int ResolutionStep = 0;
};

// What a scan is set to. Zero, empty or null values leave the device's own setting.
struct TSaneScanSettings {
    int Resolution = 0;
    QString Mode;
    QRectF Area; // millimetres
    bool operator==(const TSaneScanSettings&) const = default;
};

// The largest picture a scan may give: the program's limit for decoded pictures.
inline constexpr qint64 MaxScanPixels = qint64(1) << 26;
inline constexpr int MaxScanSide = 65535;

// Bytes read of a picture and the bytes expected (-1 when unknown); false stops the reading.
using TSaneProgress = std::function<bool(qint64 done, qint64 total)>;

// Frame kinds as SANE defines them.
enum TSaneFrameFormat : int { sfGray = 0, sfRGB = 1, sfRed = 2, sfGreen = 3, sfBlue = 4 };

struct TSaneFrameParameters {
    int Format = sfGray;
    bool LastFrame = true;
    int BytesPerLine = 0;
    int PixelsPerLine = 0;
    int Lines = -1; // -1: unknown until the data ends
    int Depth = 8;
};

// Takes the frames of one scan as the device delivers them.
class TSaneFrameSink {
public:
    virtual ~TSaneFrameSink() = default;
    // False when the frame cannot be taken.
    virtual bool BeginFrame(const TSaneFrameParameters& parameters) = 0;
    // False when the data cannot be taken.
    virtual bool AddData(const char* data, qsizetype size) = 0;
    virtual void EndFrame() = 0;
};

// Puts the frames of one scan together into a 32-bit RGB picture: one grey or RGB frame,
// or a red, a green and a blue frame. Sizes are checked before anything is allocated.
class TSaneImageAssembler : public TSaneFrameSink {
public:
    // False when the frame cannot be taken (unknown format or depth, lying sizes, a
    // frame that does not fit the earlier ones).
    bool BeginFrame(const TSaneFrameParameters& parameters) override;
    // False when the data grows beyond what the frame may hold.
    bool AddData(const char* data, qsizetype size) override;
    void EndFrame() override;
    const QImage& Result() const { return m_image; }

private:
    void ConvertLine(const uchar* line, int y);

    TSaneFrameParameters m_frame;
    QImage m_image;
    QByteArray m_pending; // bytes of an incomplete line
    int m_nextLine = 0;
    qsizetype m_lineBytes = 0;
};

// Held around every call into SANE and every write to a pipe: a write to a connection that
// broke must never end the program. SIGPIPE is blocked in the calling thread (and so in every
// thread a backend starts from it); one raised meanwhile is taken away before the thread lets
// signals in again; and the disposition is put back where a backend changed it (SANE's
// reader-thread helper sets it to the default when its reader ends, whatever the program had
// chosen).
class TBrokenPipeGuard {
public:
    TBrokenPipeGuard();
    ~TBrokenPipeGuard();
    TBrokenPipeGuard(const TBrokenPipeGuard&) = delete;
    TBrokenPipeGuard& operator=(const TBrokenPipeGuard&) = delete;

private:
    static bool Pending();
    sigset_t m_pipe;
    sigset_t m_mask;
    struct sigaction m_action {};
    bool m_wasPending = false;
};

// One loaded SANE library. Every call answers a TSaneStatus.
class TSaneLibrary {
public:
    explicit TSaneLibrary(const QString& libraryName = QStringLiteral("libsane.so.1"));
    // Entry points given by the caller (a test's stand-in); nothing is loaded.
    explicit TSaneLibrary(const TSaneApi& api);
    ~TSaneLibrary();
    TSaneLibrary(const TSaneLibrary&) = delete;
    TSaneLibrary& operator=(const TSaneLibrary&) = delete;

    bool IsLoaded() const { return m_handle != nullptr || m_given; }
    // The library's name as loaded; empty for entry points given by the caller.
    const QString& LibraryName() const { return m_libraryName; }
    // True when the library has every entry point this layer calls.
    bool HasEntryPoints() const;
    void Unload();

    int Init();
    void Exit();
    // All devices, those on the network included; or only the local ones, which no network
    // server can hold up.
    int GetDevices(QList<TSaneDeviceInfo>& devices, bool localOnly = false);

    // One open device; an empty name opens the first device there is.
    int Open(const QString& name);
    void Close();
    // Lets go of a device whose connection broke without asking it anything: cancelling or
    // closing would wait for ever on a server that stopped answering. Ending SANE frees it.
    void Abandon() { m_device = nullptr; }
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
    // byte, or sends nothing for the silence time-out ends the reading with ssIoError.
    int ReadImage(QImage& image, const TSaneProgress& progress = {});
    // The same reading, each frame handed to `sink` as it comes (ssGood once the last frame
    // has ended).
    int ReadFrames(TSaneFrameSink& sink, const TSaneProgress& progress = {});
    void SetSilenceTimeout(int ms) { m_silenceMs = ms; }

private:
    // Bytes of one frame into the assembler; ssEof when the frame is complete.
    int ReadFrame(TSaneFrameSink& sink, QByteArray& buffer, qint64& done, qint64 total,
        const TSaneProgress& progress);
    // The descriptor to wait on in non-blocking mode, -1 when the device reads blocking.
    int UseNonBlockingReads();
    const void* FindOption(const char* name, int* index) const;
    int SetNumber(const char* name, double value);
    void* m_handle = nullptr;
    QString m_libraryName;
    std::unique_ptr<TSaneApi> m_entry;
    bool m_given = false; // entry points from the caller
    void* m_device = nullptr;
    int m_silenceMs = 30000;
};
