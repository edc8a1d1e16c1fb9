#pragma once
// The rules of the graphic-font editor without widgets: where a character's picture and its
// three markers (baseline, left and right trim) lie in the frame's paint box, how dragging
// moves them, the percentages they give, which files go to which slots when several are
// loaded at once, and which names and folders a font may be saved under.

#include <QList>
#include <QPair>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

// A rectangle with exclusive right and bottom edges, as the marker arithmetic counts.
struct TEdgeRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Contains(QPoint p) const
    {
        return p.x() >= Left && p.x() <= Right && p.y() >= Top && p.y() <= Bottom;
    }
    bool operator==(const TEdgeRect&) const = default;
};

enum TMarkerHandle { mhNone = 0, mhBaselineLeft = 1, mhBaselineRight = 2, mhLeftTrim = 3, mhRightTrim = 4 };

class TCharMarkers {
public:
    // The paint box's client size and the picture's size in pixels (empty: no picture).
    void SetBoxSize(QSize client);
    void SetPictureSize(QSize picture);
    // Stored percentages; they are kept as they are until their marker is dragged.
    void SetPercents(double baseline, double leftTrim, double rightTrim);
    // Places the picture rectangle and the markers from the percentages.
    void LayoutMarkers();

    const TEdgeRect& Inner() const { return m_inner; }
    const TEdgeRect& Picture() const { return m_picture; }
    bool HasPicture() const { return m_pictureSize.width() > 0 && m_pictureSize.height() > 0; }
    int BaselineY() const { return m_baselineY; }
    int LeftTrimX() const { return m_leftX; }
    int RightTrimX() const { return m_rightX; }

    TEdgeRect HandleRect(TMarkerHandle handle) const;
    // Baseline handles first, then the left trim, then the right trim.
    TMarkerHandle HandleAt(QPoint point) const;
    void BeginDrag(TMarkerHandle handle, QPoint mouse);
    // Moves the grabbed marker within its bounds; answers whether it moved.
    bool DragTo(QPoint mouse);
    void EndDrag() { m_drag = mhNone; }
    TMarkerHandle Dragging() const { return m_drag; }

    // The percentages to store: a dragged marker's from its position, the others as given.
    double BaselinePercent() const;
    double LeftTrimPercent() const;
    double RightTrimPercent() const;

private:
    QSize m_box;
    QSize m_pictureSize;
    TEdgeRect m_inner;
    TEdgeRect m_picture;
    double m_baseline = 0;
    double m_left = 0;
    double m_right = 0;
    bool m_baselineDragged = false;
    bool m_leftDragged = false;
    bool m_rightDragged = false;
    int m_baselineY = 0;
    int m_leftX = 0;
    int m_rightX = 0;
    TMarkerHandle m_drag = mhNone;
    int m_grab = 0;
};

// The slots that several files loaded at `firstSlot` go to: the names sorted, the k-th to slot
// firstSlot + k; files beyond the last slot are left out.
QList<QPair<int, QString>> PlanFileAssignment(QStringList files, int firstSlot);

// The answer to the editor's save question.
enum TFontFileCheck { ffOk, ffWrongFolder, ffBadName };
// Checks a chosen file against the graphic-fonts folder (ending in "/"); with ffOk `name`
// is the font's name: the file name without ".zgs". A name that could leave the folder or
// hide the file (empty, a separator, "..", a leading dot) is refused.
TFontFileCheck CheckFontFileName(const QString& chosenPath, const QString& folder, QString& name);

// The caption of the editor for a font's name (empty for a new font) and its help context.
QString GraphicFontEditorCaption(const QString& fontName);
int GraphicFontEditorHelpContext(const QString& fontName);

// Help contexts of the graphic-font dialogs.
inline constexpr int HelpGraphicFontManager = 103;
inline constexpr int HelpGraphicFontNew = 89;
inline constexpr int HelpGraphicFontEdit = 83;
inline constexpr int HelpGraphicFontChars = 99;

// Picture files a character frame accepts by drop; the open dialog also offers ".zbf" and ".ico".
const QStringList& GraphicFontFrameExtensions();
// Formats whose bytes do not decode without their file name; they are stored as PNG.
bool NeedsPngConversion(const QString& path);
