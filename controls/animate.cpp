/*
 * Plays short clips as a series of still images: a frame is either painted in code by the helpers
 * below or taken from a picture file decoded in advance. Opening a clip sets the frame count, size
 * and playing range, and the rest of the class treats a frame count above zero as "open". While
 * playing, the timer drives NextFrame, which picks a frame; ShowFrame caches its image and
 * paintEvent draws that cache. StartFrame and StopFrame count from 1 while the shown frame counts
 * from 0, hence the "- 1" in the calls. A clip must be open before playing is switched on.
 */
#include "controls/animate.h"

#include "platform/filer/exceptions.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTimer>

#include <cmath>

namespace {

constexpr int ClipWidth = 272;
constexpr int ClipHeight = 60;
constexpr int FlightFrames = 32;
constexpr int SearchFrames = 16;
constexpr double Pi = 3.14159265358979323846;

const QString OpenError = QStringLiteral("AVI kann nicht geöffnet werden");

void DrawFolder(QPainter& p, const QRectF& r)
{
    const QColor outline(150, 110, 30);
    p.setPen(QPen(outline, 1.2));
    QPainterPath back;
    back.moveTo(r.left(), r.top() + 6);
    back.lineTo(r.left(), r.top() + 2);
    back.quadTo(r.left(), r.top(), r.left() + 2, r.top());
    back.lineTo(r.left() + r.width() * 0.35, r.top());
    back.lineTo(r.left() + r.width() * 0.42, r.top() + 5);
    back.lineTo(r.right(), r.top() + 5);
    back.lineTo(r.right(), r.bottom());
    back.lineTo(r.left(), r.bottom());
    back.closeSubpath();
    p.setBrush(QColor(214, 168, 62));
    p.drawPath(back);
    QLinearGradient front(r.topLeft(), r.bottomLeft());
    front.setColorAt(0, QColor(250, 214, 110));
    front.setColorAt(1, QColor(232, 184, 74));
    p.setBrush(front);
    p.drawRoundedRect(QRectF(r.left(), r.top() + 10, r.width(), r.height() - 10), 2, 2);
}

// The sheet is laid out around the origin, so after the translation it turns and shrinks about its
// own centre. Save and restore keep the opacity and transform from leaking into whatever is drawn
// next.
void DrawSheet(QPainter& p, const QPointF& centre, double angle, double scale = 1.0, double opacity = 1.0)
{
    p.save();
    p.setOpacity(opacity);
    p.translate(centre);
    p.rotate(angle);
    p.scale(scale, scale);
    const QRectF page(-9, -11, 18, 22);
    QPainterPath outline;
    outline.moveTo(page.left(), page.top());
    outline.lineTo(page.right() - 5, page.top());
    outline.lineTo(page.right(), page.top() + 5);
    outline.lineTo(page.right(), page.bottom());
    outline.lineTo(page.left(), page.bottom());
    outline.closeSubpath();
    p.setPen(QPen(QColor(110, 110, 120), 1));
    p.setBrush(Qt::white);
    p.drawPath(outline);
    p.setBrush(QColor(220, 220, 228));
    p.drawPolygon(QPolygonF({ QPointF(page.right() - 5, page.top()),
        QPointF(page.right() - 5, page.top() + 5), QPointF(page.right(), page.top() + 5) }));
    p.setPen(QPen(QColor(90, 120, 190), 1.4));
    for (int line = 0; line < 4; ++line) {
        // The four text lines lie at y = -3, 0.5, 4 and 7.5 on a page reaching from -11 to 11; the
        // last one ends 5 units earlier, like the end of a paragraph.
        const double y = page.top() + 8 + 3.5 * line;
        p.drawLine(QPointF(page.left() + 3, y), QPointF(page.right() - (line == 3 ? 8 : 3), y));
    }
    p.restore();
}

void DrawBin(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(80, 90, 100), 1.2));
    QLinearGradient body(r.topLeft(), r.topRight());
    body.setColorAt(0, QColor(160, 175, 190));
    body.setColorAt(0.5, QColor(220, 230, 240));
    body.setColorAt(1, QColor(150, 165, 180));
    p.setBrush(body);
    QPolygonF can({ QPointF(r.left() + 4, r.top() + 6), QPointF(r.right() - 4, r.top() + 6),
        QPointF(r.right() - 8, r.bottom()), QPointF(r.left() + 8, r.bottom()) });
    p.drawPolygon(can);
    for (int i = 1; i < 4; ++i) {
        // The ribs stand at the quarters of the can's bottom width. For a bin 36 wide that width
        // is 20, so they lie 13, 18 and 23 from the left edge.
        const double x = r.left() + 8 + (r.width() - 16) * i / 4.0;
        p.drawLine(QPointF(x, r.top() + 10), QPointF(x, r.bottom() - 3));
    }
    p.setBrush(QColor(190, 200, 212));
    p.drawRoundedRect(QRectF(r.left(), r.top(), r.width(), 6), 2, 2);
}

void DrawComputer(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(QColor(70, 70, 80), 1.2));
    p.setBrush(QColor(205, 205, 210));
    const QRectF monitor(r.left(), r.top(), r.width(), r.height() - 10);
    p.drawRoundedRect(monitor, 3, 3);
    QLinearGradient screen(monitor.topLeft(), monitor.bottomRight());
    screen.setColorAt(0, QColor(60, 130, 220));
    screen.setColorAt(1, QColor(20, 60, 150));
    p.setBrush(screen);
    p.drawRect(monitor.adjusted(4, 4, -4, -4));
    p.setBrush(QColor(180, 180, 188));
    p.drawRect(QRectF(r.center().x() - 5, monitor.bottom(), 10, 5));
    p.drawRoundedRect(QRectF(r.center().x() - 14, r.bottom() - 5, 28, 5), 2, 2);
}

void DrawMagnifier(QPainter& p, const QPointF& centre)
{
    p.setPen(QPen(QColor(90, 60, 30), 4, Qt::SolidLine, Qt::RoundCap));
    // The handle goes first so that the lens rim covers its inner end; the lens fill is
    // translucent and lets the searched object show through.
    p.drawLine(centre + QPointF(7, 7), centre + QPointF(16, 16));
    p.setPen(QPen(QColor(60, 60, 70), 2));
    p.setBrush(QColor(200, 230, 255, 140));
    p.drawEllipse(centre, 10, 10);
}

// Both places must fit the 272 x 60 clip; their centres, (38, 36) and (234, 36), set the
// horizontal ends of the flight.
const QRectF LeftPlace(8, 16, 60, 40);
const QRectF RightPlace(204, 16, 60, 40);

// A sheet on its way from the left place (t = 0) to the right one (t = 1), in an arc.
QPointF FlightPoint(double t)
{
    const double x = LeftPlace.center().x() + (RightPlace.center().x() - LeftPlace.center().x()) * t;
    // The height is 34 at both ends and 14 at t = 0.5, where an upright sheet of half height 11
    // still keeps 3 units to the top edge.
    const double y = 34 - 20 * std::sin(Pi * t);
    return QPointF(x, y);
}

void DrawFlight(QPainter& p, TCommonAVI clip, int frame)
{
    // Dividing by one less than the frame count lets the last frame, 31, reach t = 1 exactly, so
    // the sheet lands fully or has faded out completely.
    const double t = double(frame) / (FlightFrames - 1);
    switch (clip) {
    case aviCopyFiles:
        DrawFolder(p, LeftPlace);
        DrawFolder(p, RightPlace);
        // Two sheets half a round apart, so that the clip repeats without a jump.
        for (const int offset : { 0, FlightFrames / 2 }) {
            // Here the division is by the full count, because the motion is cyclic and s = 1 would
            // repeat s = 0. At frame 0 the sheets are at 0 and 0.5, at frame 16 at 0.5 and 0.
            const double s = double((frame + offset) % FlightFrames) / FlightFrames;
            DrawSheet(p, FlightPoint(s), -25 + 50 * s);
        }
        break;
    case aviCopyFile:
        DrawFolder(p, LeftPlace);
        DrawFolder(p, RightPlace);
        DrawSheet(p, FlightPoint(t), -25 + 50 * t);
        break;
    case aviRecycleFile:
        DrawFolder(p, LeftPlace);
        DrawBin(p, RightPlace.adjusted(12, -4, -12, 0));
        DrawSheet(p, FlightPoint(t), 30 * t, 1.0 - 0.4 * t);
        break;
    case aviEmptyRecycle:
        DrawBin(p, LeftPlace.adjusted(12, -4, -12, 0));
        DrawSheet(p, FlightPoint(t), 90 * t, 1.0 - 0.5 * t, 1.0 - t);
        break;
    default: // aviDeleteFile
        DrawFolder(p, LeftPlace);
        DrawSheet(p, FlightPoint(t), 120 * t, 1.0 - 0.6 * t, 1.0 - t);
        break;
    }
}

void DrawSearch(QPainter& p, TCommonAVI clip, int frame)
{
    const QRectF place(116, 12, 44, 44);
    if (clip == aviFindFolder)
        DrawFolder(p, place);
    else if (clip == aviFindFile)
        DrawSheet(p, place.center(), 0, 1.6);
    else
        DrawComputer(p, place);
    // One full turn takes 16 frames, and frame 16 would equal frame 0, so the loop closes evenly.
    // At frame 4 the lens centre is at (138, 42) and the handle tip at y = 58, just inside the
    // clip height of 60.
    const double a = 2 * Pi * frame / SearchFrames;
    DrawMagnifier(p, QPointF(138 + 44 * std::cos(a), 30 + 12 * std::sin(a)));
}

// Both the frame count and the choice of drawing routine depend on this test, which keeps the two
// in step.
bool IsSearch(TCommonAVI clip)
{
    return clip == aviFindFolder || clip == aviFindFile || clip == aviFindComputer;
}

} // namespace

int TWin7Animate::CommonClipFrameCount(TCommonAVI clip)
{
    if (clip == aviNone)
        return 0;
    return IsSearch(clip) ? SearchFrames : FlightFrames;
}

QSize TWin7Animate::CommonClipSize(TCommonAVI clip)
{
    return clip == aviNone ? QSize() : QSize(ClipWidth, ClipHeight);
}

QImage TWin7Animate::CommonClipFrame(TCommonAVI clip, int frame)
{
    // This also turns away aviNone, whose count is 0, before it could fall into the default branch
    // of DrawFlight.
    if (frame < 0 || frame >= CommonClipFrameCount(clip))
        return {};
    QImage image(CommonClipSize(clip), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (IsSearch(clip))
        DrawSearch(p, clip, frame);
    else
        DrawFlight(p, clip, frame);
    return image;
}

TWin7Animate::TWin7Animate(QWidget* parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
    , m_color(palette().color(QPalette::Base))
{
    resize(100, 80);
    m_timer->setInterval(FrameInterval());
    QObject::connect(m_timer, &QTimer::timeout, this, [this] { NextFrame(); });
}

TWin7Animate::~TWin7Animate() = default;

int TWin7Animate::FrameInterval() const
{
    // Standard clips, and files that report no usable delay, run at 60 ms a frame: a flight of 32
    // frames takes about 1.9 seconds.
    return m_fileInterval > 0 ? m_fileInterval : 60;
}

QSize TWin7Animate::sizeHint() const
{
    return m_autoSize && IsOpen() ? m_clipSize : size();
}

void TWin7Animate::SetActive(bool active)
{
    if (active) {
        if (!IsOpen())
            throw Exception(OpenError);
        // The state is set before OnStart fires, so a handler already sees the control playing.
        // Switching on during play starts over from the start frame with the rounds at zero, and
        // reports a start again.
        m_active = true;
        m_playedRounds = 0;
        ShowFrame(m_startFrame - 1);
        m_timer->start();
        if (OnStart)
            OnStart(this);
        return;
    }
    StopPlaying();
}

// Stopping shows the start frame again and reports one stop.
void TWin7Animate::StopPlaying()
{
    m_timer->stop();
    ShowFrame(m_startFrame - 1);
    if (!m_active)
        return;
    // Cleared before OnStop, so a handler that switches off again causes no second report.
    m_active = false;
    if (OnStop)
        OnStop(this);
}

void TWin7Animate::NextFrame()
{
    if (!m_active)
        return;
    // The stop frame is limited to the clip and never falls before the start frame. With 32
    // frames, a stop of 100 gives index 31; a start of 1 with a stop of 0 gives index 0, so each
    // tick counts as a round.
    const int last = std::max(m_startFrame, std::min(m_stopFrame, m_frameCount)) - 1;
    if (m_frame < last) {
        ShowFrame(m_frame + 1);
        return;
    }
    ++m_playedRounds;
    // With two repetitions the first end counts 1 and jumps back to the start frame, the second
    // counts 2 and stops. Zero repetitions never meet this condition.
    if (m_repetitions > 0 && m_playedRounds >= m_repetitions) {
        // The clip ended by itself: it stays on its last frame.
        m_timer->stop();
        m_active = false;
        if (OnStop)
            OnStop(this);
        return;
    }
    ShowFrame(m_startFrame - 1);
}

void TWin7Animate::SetCommonAVI(TCommonAVI clip)
{
    // The file's frames have to go, since ClipFrame prefers them to a standard clip as long as the
    // list is not empty.
    m_fileName.clear();
    m_fileFrames.clear();
    m_fileInterval = 0;
    m_timer->setInterval(FrameInterval());
    if (clip == aviNone) {
        CloseClip();
        return;
    }
    OpenClip(clip);
}

void TWin7Animate::SetFileName(const QString& fileName)
{
    if (fileName.compare(m_fileName, Qt::CaseInsensitive) == 0)
        return;
    if (fileName.isEmpty()) {
        m_fileName.clear();
        if (m_common == aviNone)
            CloseClip();
        return;
    }
    // AVI clips are not decoded; animated pictures are, all frames at once (they are small).
    if (QFileInfo(fileName).suffix().compare(QStringLiteral("avi"), Qt::CaseInsensitive) == 0)
        throw Exception(OpenError);
    // The reader, not QMovie: QMovie shortens its frame delay by the time spent decoding.
    QImageReader reader(fileName);
    if (!reader.canRead())
        throw Exception(OpenError);
    QList<QImage> frames;
    int interval = 0;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
        frames.append(frame);
        // The first delay that is not zero applies to the whole clip; differing delays of later
        // frames are not kept.
        if (interval == 0)
            interval = reader.nextImageDelay();
        // An image count of 0 means the format cannot tell, and then a null read ends the loop.
        if (reader.imageCount() > 0 && frames.size() >= reader.imageCount())
            break;
    }
    if (frames.isEmpty() || frames.first().isNull())
        throw Exception(OpenError);
    // Members change from here on, after the last check, which is why a failed open leaves the
    // previous clip untouched.
    OpenFile(fileName, std::move(frames), interval);
}

// Expects at least one frame, as the first one gives the clip size. A playing clip is stopped
// while its own frames and count are still in place; OnOpen then fires before the resize and
// before the first new frame is shown. Replacing a clip fires no OnClose.
void TWin7Animate::OpenFile(const QString& fileName, QList<QImage> frames, int interval)
{
    if (m_active)
        StopPlaying();
    m_common = aviNone;
    m_fileName = fileName;
    m_fileFrames = std::move(frames);
    m_fileInterval = interval;
    m_timer->setInterval(FrameInterval());
    m_frameCount = int(m_fileFrames.size());
    m_clipSize = m_fileFrames.first().size();
    m_startFrame = 1;
    m_stopFrame = m_frameCount;
    if (OnOpen)
        OnOpen(this);
    if (m_autoSize)
        resize(m_clipSize);
    ShowFrame(0);
}

QImage TWin7Animate::ClipFrame(int frame) const
{
    if (!m_fileFrames.isEmpty())
        return m_fileFrames.value(frame);
    return CommonClipFrame(m_common, frame);
}

void TWin7Animate::OpenClip(TCommonAVI clip)
{
    if (m_active)
        StopPlaying();
    m_common = clip;
    m_frameCount = CommonClipFrameCount(clip);
    m_clipSize = CommonClipSize(clip);
    m_startFrame = 1;
    m_stopFrame = m_frameCount;
    if (OnOpen)
        OnOpen(this);
    if (m_autoSize)
        resize(m_clipSize);
    ShowFrame(0);
}

void TWin7Animate::CloseClip()
{
    if (m_active)
        StopPlaying();
    // Must be read before the frame count is reset, because IsOpen depends on it; closing an
    // already closed control thus fires no OnClose.
    const bool wasOpen = IsOpen();
    m_common = aviNone;
    m_fileName.clear();
    m_fileFrames.clear();
    m_fileInterval = 0;
    m_frameCount = 0;
    m_clipSize = QSize();
    m_frameImage = QImage();
    m_frame = 0;
    if (wasOpen && OnClose)
        OnClose(this);
    update();
}

void TWin7Animate::SetStopFrame(int frame)
{
    // The value is not checked against the clip's length here; NextFrame limits it while playing.
    m_stopFrame = std::clamp(frame, 0, 65535);
    if (m_active)
        StopPlaying();
}

void TWin7Animate::SetRepetitions(int count)
{
    m_repetitions = std::max(count, 0);
    if (m_active)
        StopPlaying();
}

void TWin7Animate::ShowFrame(int frame)
{
    if (!IsOpen())
        return;
    // The open check above guarantees at least one frame, so the upper bound is not below the
    // lower one, as std::clamp requires.
    m_frame = std::clamp(frame, 0, m_frameCount - 1);
    m_frameImage = ClipFrame(m_frame);
    update();
}

QRect TWin7Animate::ClipRect() const
{
    if (!m_center)
        return QRect(QPoint(0, 0), m_clipSize);
    // A clip larger than the control gets a negative offset and is cropped on both sides: 272 wide
    // in a control of 100 starts at x = -86.
    return QRect(
        QPoint((width() - m_clipSize.width()) / 2, (height() - m_clipSize.height()) / 2), m_clipSize);
}

void TWin7Animate::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), m_color);
    if (!m_frameImage.isNull())
        p.drawImage(ClipRect().topLeft(), m_frameImage);
}
