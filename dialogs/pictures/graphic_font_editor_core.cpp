/*
 * Places the three markers of a character's picture, baseline and left and right trim, and turns
 * mouse drags on them into percentages; further functions plan which file goes to which slot,
 * check the chosen font file name and supply the editor's texts. The marker object takes box size,
 * picture size and percentages first, and LayoutMarkers then turns them into pixel positions. Hit
 * testing and dragging work on those pixels, so they need a layout before them. The percent
 * getters convert back only for a marker that was dragged.
 */
#include "dialogs/pictures/graphic_font_editor_core.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr int Margin = 10; // left, right and bottom of the inner area: room for the handles
constexpr int HandleHalf = 4;

// Ties go to the even number under the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int RoundHalfEven(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

void TCharMarkers::SetBoxSize(QSize client)
{
    m_box = client;
}

void TCharMarkers::SetPictureSize(QSize picture)
{
    m_pictureSize = picture;
}

void TCharMarkers::SetPercents(double baseline, double leftTrim, double rightTrim)
{
    m_baseline = baseline;
    m_left = leftTrim;
    m_right = rightTrim;
    // New percentages end a running drag and make the getters return them unchanged.
    m_baselineDragged = m_leftDragged = m_rightDragged = false;
    m_drag = mhNone;
}

// A 200x100 picture in a 120x110 box has an inner area of 100x100, so the scale is 0.5 and the
// picture spans x 10 to 110, y 25 to 75. A baseline of 20 percent then lies at y 65, since it
// counts upwards from the bottom edge.
void TCharMarkers::LayoutMarkers()
{
    // The lower bounds keep a box smaller than the margins from giving an inverted rectangle.
    m_inner = { Margin, 0, std::max(Margin, m_box.width() - Margin), std::max(0, m_box.height() - Margin) };
    m_picture = m_inner;
    if (HasPicture() && m_inner.Width() > 0 && m_inner.Height() > 0) {
        const double scale = std::min(double(m_inner.Width()) / m_pictureSize.width(),
            double(m_inner.Height()) / m_pictureSize.height());
        // A very flat or narrow picture could round to zero pixels; it keeps at least one.
        const int w = std::max(1, RoundHalfEven(m_pictureSize.width() * scale));
        const int h = std::max(1, RoundHalfEven(m_pictureSize.height() * scale));
        m_picture.Left = m_inner.Left + (m_inner.Width() - w) / 2;
        m_picture.Top = m_inner.Top + (m_inner.Height() - h) / 2;
        m_picture.Right = m_picture.Left + w;
        m_picture.Bottom = m_picture.Top + h;
    }
    m_baselineY = m_picture.Bottom - RoundHalfEven(m_picture.Height() * m_baseline / 100);
    m_leftX = m_picture.Left + RoundHalfEven(m_picture.Width() * m_left / 100);
    m_rightX = m_picture.Right - RoundHalfEven(m_picture.Width() * m_right / 100);
}

TEdgeRect TCharMarkers::HandleRect(TMarkerHandle handle) const
{
    switch (handle) {
    case mhBaselineLeft:
        return { m_picture.Left - Margin, m_baselineY - HandleHalf, m_picture.Left - 1,
            m_baselineY + HandleHalf };
    case mhBaselineRight:
        return { m_picture.Right + 1, m_baselineY - HandleHalf, m_picture.Right + Margin,
            m_baselineY + HandleHalf };
    case mhLeftTrim:
        return { m_leftX - HandleHalf, m_picture.Bottom + 1, m_leftX + HandleHalf,
            m_picture.Bottom + Margin };
    case mhRightTrim:
        return { m_rightX - HandleHalf, m_picture.Bottom + 1, m_rightX + HandleHalf,
            m_picture.Bottom + Margin };
    case mhNone:
        break;
    }
    return {};
}

TMarkerHandle TCharMarkers::HandleAt(QPoint point) const
{
    if (!HasPicture())
        return mhNone;
    // Trim handles overlap when both markers are near the middle; the left one is tested first and
    // wins.
    for (TMarkerHandle h : { mhBaselineLeft, mhBaselineRight, mhLeftTrim, mhRightTrim })
        if (HandleRect(h).Contains(point))
            return h;
    return mhNone;
}

void TCharMarkers::BeginDrag(TMarkerHandle handle, QPoint mouse)
{
    m_drag = handle;
    switch (handle) {
    case mhBaselineLeft:
    case mhBaselineRight:
        m_grab = mouse.y() - m_baselineY;
        break;
    case mhLeftTrim:
        m_grab = mouse.x() - m_leftX;
        break;
    case mhRightTrim:
        m_grab = mouse.x() - m_rightX;
        break;
    case mhNone:
        break;
    }
}

// Baseline drags stay in the lower half of the picture, and each trim stays in its own half, so
// dragged trims can meet but not cross. With the picture at y 25 to 75 and the baseline at 65, a
// grab at 68 stores 3; moving to 60 puts the baseline at 57. The result tells whether the marker
// changed its pixel.
bool TCharMarkers::DragTo(QPoint mouse)
{
    // The grab offset keeps the marker where it was taken hold of, not under the pointer.
    const int middleY = (m_picture.Top + m_picture.Bottom) / 2;
    const int middleX = (m_picture.Left + m_picture.Right) / 2;
    switch (m_drag) {
    case mhBaselineLeft:
    case mhBaselineRight: {
        const int y = std::clamp(mouse.y() - m_grab, middleY, m_picture.Bottom);
        const bool moved = y != m_baselineY;
        m_baselineY = y;
        m_baselineDragged = true;
        return moved;
    }
    case mhLeftTrim: {
        const int x = std::clamp(mouse.x() - m_grab, m_picture.Left, middleX);
        const bool moved = x != m_leftX;
        m_leftX = x;
        m_leftDragged = true;
        return moved;
    }
    case mhRightTrim: {
        const int x = std::clamp(mouse.x() - m_grab, middleX, m_picture.Right);
        const bool moved = x != m_rightX;
        m_rightX = x;
        m_rightDragged = true;
        return moved;
    }
    case mhNone:
        break;
    }
    return false;
}

double TCharMarkers::BaselinePercent() const
{
    // An undragged marker returns the stored value, so rounding to pixels can't alter it. After a
    // drag to y 57 in a picture from 25 to 75 the result is 36.
    if (!m_baselineDragged)
        return m_baseline;
    const int h = m_picture.Height();
    return h > 0 ? (m_picture.Bottom - m_baselineY) * 100.0 / h : 0;
}

double TCharMarkers::LeftTrimPercent() const
{
    if (!m_leftDragged)
        return m_left;
    const int w = m_picture.Width();
    return w > 0 ? (m_leftX - m_picture.Left) * 100.0 / w : 0;
}

double TCharMarkers::RightTrimPercent() const
{
    if (!m_rightDragged)
        return m_right;
    const int w = m_picture.Width();
    return w > 0 ? (m_picture.Right - m_rightX) * 100.0 / w : 0;
}

QList<QPair<int, QString>> PlanFileAssignment(QStringList files, int firstSlot)
{
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names differing only in case are ordered by exact comparison, which keeps the order
        // independent of the input.
        return c != 0 ? c < 0 : a < b;
    });
    QList<QPair<int, QString>> plan;
    // Slots end at 89: four files from slot 88 fill 88 and 89, and the rest are dropped. With a
    // negative start, the files falling before slot 0 are skipped.
    for (int k = 0; k < files.size() && firstSlot + k < 90; ++k)
        if (firstSlot + k >= 0)
            plan.append({ firstSlot + k, files[k] });
    return plan;
}

// `name` is written only on ffOk, without the ".zgs" ending; on the other results it keeps its
// value.
TFontFileCheck CheckFontFileName(const QString& chosenPath, const QString& folder, QString& name)
{
    const QFileInfo info(chosenPath);
    QString file = info.fileName();
    if (file.endsWith(QStringLiteral(".zgs"), Qt::CaseInsensitive))
        file.chop(4);
    // A bare ".zgs" is empty by now and is refused here.
    if (file.isEmpty() || file.startsWith(u'.') || file.contains(u'/') || file.contains(u'\\')
        || file.contains(QStringLiteral("..")))
        return ffBadName;
    QString chosenFolder = info.absolutePath();
    if (!chosenFolder.endsWith(u'/'))
        chosenFolder += u'/';
    // Canonical paths make links and different spellings of the same folder compare equal. They
    // are empty for a folder that doesn't exist, so two missing folders would match without the
    // second test.
    if (QFileInfo(chosenFolder).canonicalFilePath() != QFileInfo(folder).canonicalFilePath()
        || QFileInfo(folder).canonicalFilePath().isEmpty())
        return ffWrongFolder;
    name = file;
    return ffOk;
}

QString GraphicFontEditorCaption(const QString& fontName)
{
    if (fontName.isEmpty())
        return QStringLiteral("Neue Grafik-Schrift festlegen ...");
    return QStringLiteral("Grafik-Schrift \"") + fontName + QStringLiteral("\" verwalten ...");
}

int GraphicFontEditorHelpContext(const QString& fontName)
{
    return fontName.isEmpty() ? HelpGraphicFontNew : HelpGraphicFontEdit;
}

const QStringList& GraphicFontFrameExtensions()
{
    static const QStringList list { QStringLiteral(".wmf"), QStringLiteral(".emf"), QStringLiteral(".png"),
        QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".bmp"), QStringLiteral(".tif") };
    return list;
}

bool NeedsPngConversion(const QString& path)
{
    // The suffix is the part after the last dot, without the dot: "a.b.ICO" gives "ico".
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QStringLiteral("zbf") || suffix == QStringLiteral("ico");
}
