/*
 * Turns raw scanner frames into one 32-bit picture, and shields the calling thread from SIGPIPE
 * while a guard object lives. BeginFrame checks a frame's parameters and sets up the picture and
 * line counter, AddData cuts the incoming bytes into whole lines for ConvertLine, and EndFrame
 * trims a picture of unknown length. BeginFrame has to succeed before AddData, which relies on the
 * line size and picture it prepares. Separate colour bands are successive frames written into the
 * same picture.
 */
#include "platform/system/sane_scanner.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr qint64 kMaxSide = MaxScanSide;
constexpr qint64 kMaxPixels = MaxScanPixels;

int ChannelsOf(int format)
{
    return format == sfRGB ? 3 : 1;
}

} // namespace

// --- TBrokenPipeGuard ---

TBrokenPipeGuard::TBrokenPipeGuard()
{
    sigemptyset(&m_pipe);
    sigaddset(&m_pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &m_pipe, &m_mask);
    // Looked up only after blocking, so a signal cannot slip in between. One already waiting
    // belongs to the caller and is left for it.
    m_wasPending = Pending();
    sigaction(SIGPIPE, nullptr, &m_action);
}

TBrokenPipeGuard::~TBrokenPipeGuard()
{
    struct sigaction now {};
    if (sigaction(SIGPIPE, nullptr, &now) == 0 && now.sa_handler != m_action.sa_handler)
        sigaction(SIGPIPE, &m_action, nullptr);
    if (!m_wasPending && Pending()) {
        // The zero time-out makes this take the pending signal without waiting. It must happen
        // before the old mask returns, or the signal would be delivered there.
        const timespec none {};
        sigtimedwait(&m_pipe, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
}

bool TBrokenPipeGuard::Pending()
{
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

// --- TSaneImageAssembler ---

int CheckSaneFrame(const TSaneFrameParameters& p)
{
    if (p.Format < sfGray || p.Format > sfBlue || (p.Depth != 1 && p.Depth != 8 && p.Depth != 16))
        return ssUnreadableFrame;
    if (p.PixelsPerLine <= 0 || p.Lines < -1 || p.Lines == 0)
        return ssUnreadableFrame;
    // Rounded up to whole bytes: 10 one-bit grey pixels need (10 + 7) / 8 = 2. The product is
    // 64-bit because the width has not been limited yet.
    const qint64 needed = (qint64(p.PixelsPerLine) * ChannelsOf(p.Format) * p.Depth + 7) / 8;
    if (p.BytesPerLine < needed || p.BytesPerLine > needed + 4096)
        return ssUnreadableFrame;
    // An unknown length (-1) counts as one line here; AddData checks the limit again as the
    // picture grows.
    if (p.PixelsPerLine > kMaxSide || p.Lines > kMaxSide
        || qint64(p.PixelsPerLine) * std::max(p.Lines, 1) > kMaxPixels)
        return ssTooLarge;
    return ssGood;
}

qint64 SaneFrameBytes(const TSaneFrameParameters& p)
{
    return p.Lines > 0 ? qint64(p.Lines) * p.BytesPerLine : -1;
}

bool TSaneImageAssembler::BeginFrame(const TSaneFrameParameters& p)
{
    m_refusal = CheckSaneFrame(p);
    if (m_refusal != ssGood)
        return false;
    // Preset for the refusals that follow, here and in AddData; only the picture limit replaces
    // it.
    m_refusal = ssUnreadableFrame;
    // Of a picture of unknown length a first few lines; it grows with the data.
    const qint64 lines = p.Lines < 0 ? 16 : p.Lines;
    if (m_image.isNull()) {
        m_image = QImage(p.PixelsPerLine, int(lines), QImage::Format_RGB32);
        m_image.fill(Qt::white);
    } else if (m_image.width() != p.PixelsPerLine || (p.Lines >= 0 && p.Lines != m_image.height())
        || p.Format == sfGray || p.Format == sfRGB) {
        return false; // a later frame of a picture is one of its colour bands
    }
    m_frame = p;
    m_lineBytes = p.BytesPerLine;
    m_nextLine = 0;
    m_pending.clear();
    return true;
}

bool TSaneImageAssembler::AddData(const char* data, qsizetype size)
{
    m_pending.append(data, size);
    qsizetype used = 0;
    // With 300-byte lines, 700 bytes give two lines, and the last 100 wait in m_pending for the
    // next call.
    while (m_pending.size() - used >= m_lineBytes) {
        if (m_nextLine >= m_image.height()) {
            if (m_frame.Lines >= 0)
                return false; // more than announced
            if (qint64(m_image.height() + 1) * m_image.width() > kMaxPixels || m_image.height() >= kMaxSide) {
                m_refusal = ssTooLarge;
                return false;
            }
            // Unknown length: grow in steps so that appending stays linear.
            const int grown = int(std::min<qint64>(kMaxSide, std::max(16, m_image.height() * 2)));
            QImage bigger(m_image.width(), grown, QImage::Format_RGB32);
            bigger.fill(Qt::white);
            for (int y = 0; y < m_image.height(); ++y)
                std::memcpy(bigger.scanLine(y), m_image.constScanLine(y), size_t(m_image.bytesPerLine()));
            m_image = bigger;
        }
        ConvertLine(reinterpret_cast<const uchar*>(m_pending.constData() + used), m_nextLine++);
        used += m_lineBytes;
    }
    m_pending.remove(0, used);
    // A part line beyond the announced lines is more than announced as well.
    return m_frame.Lines < 0 || m_nextLine < m_image.height() || m_pending.isEmpty();
}

bool TSaneImageAssembler::FrameWhole() const
{
    return m_frame.Lines < 0 || m_nextLine >= m_frame.Lines;
}

void TSaneImageAssembler::EndFrame()
{
    // Cuts off the white spare lines: 10 lines received into the initial 16 leave a height of 10.
    if (m_frame.Lines < 0 && m_nextLine < m_image.height())
        m_image = m_image.copy(0, 0, m_image.width(), m_nextLine);
    m_pending.clear();
}

void TSaneImageAssembler::ConvertLine(const uchar* line, int y)
{
    auto* out = reinterpret_cast<QRgb*>(m_image.scanLine(y));
    const int width = m_image.width();
    const int depth = m_frame.Depth;
    const int channels = ChannelsOf(m_frame.Format);
    // Sample c of pixel x as 8 bits. 16-bit samples are in the machine's byte order.
    auto sample = [&](int x, int c) -> int {
        const qint64 index = qint64(x) * channels + c;
        if (depth == 8)
            return line[index];
        if (depth == 16) {
            quint16 v;
            std::memcpy(&v, line + 2 * index, 2);
            return v >> 8;
        }
        // Bits run from the highest down: index 10 is byte 1, mask 0x20.
        const bool set = line[index >> 3] & (0x80 >> (index & 7));
        // Grey bits mark black; colour bits mark full intensity.
        return m_frame.Format == sfGray ? (set ? 0 : 255) : (set ? 255 : 0);
    };
    switch (m_frame.Format) {
    case sfGray:
        for (int x = 0; x < width; ++x) {
            const int v = sample(x, 0);
            out[x] = qRgb(v, v, v);
        }
        break;
    case sfRGB:
        for (int x = 0; x < width; ++x)
            out[x] = qRgb(sample(x, 0), sample(x, 1), sample(x, 2));
        break;
    default: {
        const int shift = m_frame.Format == sfRed ? 16 : m_frame.Format == sfGreen ? 8 : 0;
        // Clears just this band's byte, 0xFFFF00FF for green, so bands already stored survive and
        // their order does not matter.
        const QRgb keep = ~(QRgb(0xFF) << shift);
        for (int x = 0; x < width; ++x)
            out[x] = (out[x] & keep) | (QRgb(sample(x, 0)) << shift);
        break;
    }
    }
}

