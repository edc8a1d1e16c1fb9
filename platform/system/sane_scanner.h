#pragma once
// What the program knows of SANE without loading it: status codes, devices, what a device
// offers and how a scan is set, and the frames of a picture put together. SANE itself is loaded
// and called only by the scanner helper program (platform/system/sane_library.h).

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <signal.h>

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
    // The program's own outcomes of a scan, beyond SANE's codes.
    ssShortFrame = 100, // the data ended before the announced picture was whole
    ssUnreadableFrame = 101, // a frame the program cannot read (format, depth, sizes that lie)
    ssTooLarge = 102, // a picture beyond MaxScanPixels or MaxScanSide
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

// ssGood for a frame the program can take; ssTooLarge for one beyond the picture limit, and
// ssUnreadableFrame for any other that cannot be read.
int CheckSaneFrame(const TSaneFrameParameters& parameters);
// Bytes of a frame of known length; -1 while its length is unknown.
qint64 SaneFrameBytes(const TSaneFrameParameters& parameters);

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
// or a red, a green and a blue frame. Sizes are checked before anything is allocated, and the
// memory never grows beyond the announced picture (or the picture limit, length unknown).
class TSaneImageAssembler : public TSaneFrameSink {
public:
    // False when the frame cannot be taken (CheckSaneFrame, or a frame that does not fit the
    // earlier ones); Refusal() says why.
    bool BeginFrame(const TSaneFrameParameters& parameters) override;
    // False when the data goes beyond the announced frame, or beyond the picture limit.
    bool AddData(const char* data, qsizetype size) override;
    void EndFrame() override;
    // The frame that ended held every announced line (always for a frame of unknown length).
    bool FrameWhole() const;
    // Why the last frame or data was refused: ssUnreadableFrame or ssTooLarge.
    int Refusal() const { return m_refusal; }
    const QImage& Result() const { return m_image; }

private:
    void ConvertLine(const uchar* line, int y);

    TSaneFrameParameters m_frame;
    QImage m_image;
    QByteArray m_pending; // bytes of an incomplete line
    int m_nextLine = 0;
    qsizetype m_lineBytes = 0;
    int m_refusal = ssUnreadableFrame;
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
