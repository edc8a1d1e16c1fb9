#pragma once
// The base of every layout field: its place in an area (anchors, offsets, size and turn),
// the rectangle, turned corners, bounds and hit region derived from them, the common part of
// the field record, and the table of operations through which the field list, the editing
// commands, the mouse handling and the dialogs drive every kind. Lengths are tenths of a
// millimetre of the sheet.

#include "base/rect_helpers.h"
#include "document/feld_schatten.h"
#include "document/paint_context.h"
#include "platform/gdiplus/gp_types.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

class TFieldTreeNode;
class TGPGraphics;
class TLayoutBereich;
class TLayoutSeite;
class TPreview;
class TReader;
class TRegion;
class TWriter;
class QImage;
class QPainterPath;
class QTransform;

// Anchor kinds of both axes.
enum : uint8_t { akAbsolute = 0, akNear = 1, akCentre = 2, akFar = 3 };

// Edges of a resize by handle.
enum : uint8_t { reLeft = 1, reTop = 2, reRight = 4, reBottom = 8 };

// Field kinds.
enum : uint8_t {
    fkGroup = 1,
    fkText = 2,
    fkPicture = 4,
    fkArea = 5,
    fkForm = 6,
    fkLine = 7,
    fkGraphic = 8,
    fkObject = 9,
    fkFrame = 10,
    fkQuantityText = 18,
    fkShape = 19,
    fkGraphicText = 20,
};

// Display name of a field kind; empty for kinds never created, "???" for 0 and out of range.
QString FieldKindName(int kind);

class TFeldBasis {
public:
    TFeldBasis(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y);
    virtual ~TFeldBasis();
    TFeldBasis(const TFeldBasis&) = delete;
    TFeldBasis& operator=(const TFeldBasis&) = delete;

    // Bounds of the (turned) field.
    virtual REAL GetBottom() const;
    virtual REAL GetCenterX() const;
    virtual REAL GetCenterY() const;
    virtual REAL GetBoundsHeight() const;
    virtual REAL GetLeft() const;
    virtual REAL GetRight() const;
    virtual REAL GetTop() const;
    virtual REAL GetBoundsWidth() const;
    virtual QString GetKindName() const;
    virtual void PaintShadow(TGPGraphics& graphics);
    virtual void GetInnerRect(TGPRectF& rect) const;
    virtual void SetBottom(REAL value);
    virtual void SetCenterX(REAL value);
    virtual void SetCenterY(REAL value);
    virtual void SetBoundsHeight(REAL value);
    virtual void SetLeft(REAL value);
    virtual void SetRight(REAL value);
    virtual void SetTop(REAL value);
    virtual void SetBoundsWidth(REAL value);
    virtual void SetBereich(TLayoutBereich* bereich);
    virtual void SetHeight(REAL value);
    virtual void SetPosX(REAL value);
    virtual void SetPosY(REAL value);
    virtual void SetWidth(REAL value);
    virtual void ReadFromReader(TReader& reader);
    virtual void ReadFromReaderPlain(TReader& reader);
    virtual void WriteToWriter(TWriter& writer);
    virtual void WriteToWriterPlain(TWriter& writer);
    virtual int GetObjectCount() const { return 1; }
    virtual bool HasTextPath() const { return false; }
    virtual bool HasTextRect() const { return false; }
    virtual QString GetTreeCaption() const { return QString(); }
    virtual void MoveBy(bool turnedView, REAL dx, REAL dy);
    virtual void ResizeByHandle(uint8_t edges, bool turnedView, REAL dx, REAL dy);
    virtual void PaintEditOverlay(TGPGraphics&, bool /*showPath*/, REAL /*zoom*/) { }
    virtual void PaintShapeOverlay(TGPGraphics&, bool /*showText*/) { }
    virtual void DrawSelectionOutline();
    virtual bool EditPathPoint(const TGPPointF&, bool /*insert*/, bool /*remove*/) { return false; }
    virtual int GetPathPointCursor(const TGPPointF&, bool /*insertAllowed*/, bool /*deleteAllowed*/)
    {
        return 0;
    }
    virtual void DragPathPoint(const TGPPointF&) { }
    virtual bool HitShapeHandle(const TGPPointF&) { return false; }
    // The cursor the shape asks for at the point; 0 is the normal one.
    virtual int GetShapeHandleCursor(const TGPPointF&) { return 0; }
    virtual void DragShapeHandle(const TGPPointF&) { }
    virtual void Commit();
    virtual void NormalizeGeometry(bool turnedView);
    virtual void SideChanged(TLayoutSeite*) { }
    virtual void AddUsedFont(QStringList&) { }
    virtual bool HasFill() const { return false; }
    virtual void SetFillPicture(const QString&) { }
    virtual bool NeedsAltClipFormat() const { return false; }
    virtual void AlignLeftInArea(bool alignText);
    virtual void CenterHorzInArea(bool alignText);
    virtual void AlignRightInArea(bool alignText);
    virtual void AlignTopInArea(bool alignText);
    virtual void CenterVertInArea(bool alignText);
    virtual void AlignBottomInArea(bool alignText);
    // Paints the field; the context names what the painting road shows (the record of merge texts).
    virtual void Paint(TGPGraphics& graphics, const TPaintContext& context);
    virtual void ClearSourceNames() { }
    virtual void SizeChanged() { }
    virtual void ResetCache() { }
    virtual void FitWidthToArea();
    virtual void FitHeightToArea();
    virtual void MarkStructuresUsed() { }
    virtual bool IsFlagged() const { return false; }
    virtual bool HasOleObject() const { return false; }

    void Assign(const TFeldBasis& source);
    REAL GetPosXAbs() const;
    REAL GetPosYAbs() const;
    void SetPosXAbs(REAL value);
    void SetPosYAbs(REAL value);
    void SetHorzAnchor(uint8_t kind);
    void SetVertAnchor(uint8_t kind);
    REAL GetAngle() const;
    void SetAngle(REAL degrees);
    void SetRotation(double radians);
    void Recalc();
    // Saves the state and moves the origin to the centre; the caller turns and restores.
    int BeginRotatedPaint(TGPGraphics& graphics);
    void PaintDefault(TGPGraphics& graphics);
    // A dotted exclusive-or outline (sheet coordinates) on the preview; drawn twice it is gone.
    void XorDottedOutline(const QPainterPath& sheetPath, ARGB color) const;
    // The draft view's label (the kind name unless given) centred in LocalRect.
    void PaintDraftLabel(TGPGraphics& graphics, const QString& text = QString());
    void PaintRectShadow(TGPGraphics& graphics, const TGPRectF& rect);
    TLayoutSeite* GetSide() const;
    TGPPointF ToLocalPoint(const TGPPointF& point) const;
    void SetSelected(bool value)
    {
        Selected = value;
        if (value)
            RotateMode = false;
    }

    // Handles, hit tests and the tree entry.
    void DrawHandles(QImage& screen, const QTransform& sheetToPixels);
    void DrawHandlesOnPreview();
    int HitTestHandles(int x, int y) const;
    bool FindHandle(int x, int y, int& index) const;
    bool ContainsPoint(const TGPPointF& point) const;
    bool HitTestInBereich(int x, int y, const TLayoutBereich* bereich) const;
    bool HitTestForBereichKinds(int x, int y, uint8_t kinds) const;
    bool LiesInBand(const TGPRectF& band) const;
    TRect FieldRectToRect() const;
    void UpdateHoverHandle(int hitCode);
    bool IsRotatableSelection() const { return CanRotate; }
    void UpdateTreeNode();
    void MarkTreeNodeSelected(bool selectNode);
    void DeselectTreeNode();
    int GetTreeImageIndex() const;
    void InvalidatePreview();
    TPoint TurnPoint(REAL x, REAL y) const;

    bool FitWidth = false;
    bool FitHeight = false;
    uint8_t AnchorH = akAbsolute;
    uint8_t AnchorV = akAbsolute;
    static constexpr TRect NoHandle { -1, -1, -1, -1 };
    std::array<TRect, 9> HandleRects; // 1..8 used; NoHandle when not shown
    bool IsNew = true;
    TFieldTreeNode* TreeNode = nullptr;
    REAL PosX = 0;
    REAL PosY = 0;
    REAL Width = 0;
    REAL Height = 0;
    bool Locked = false;
    TLayoutBereich* Bereich = nullptr;
    uint8_t Kind = 0;
    std::unique_ptr<TFeldSchatten> Shadow;
    bool KeepSquare = false;
    REAL InnerMargin = 0;
    TPreview* Preview = nullptr;
    TGPRectF RefRect;
    TGPRectF FieldRect;
    std::array<TPoint, 4> Corners {}; // top-left, top-right, bottom-right, bottom-left
    TGPRectF BoundsRect;
    bool RotateContents = true;
    std::unique_ptr<TRegion> RotRegion;
    double Rotation = 0; // radians, sign reversed against the shown angle
    bool IsRotated = false;
    double RotSin = 0;
    double RotCos = 1;
    REAL Angle = 0;
    REAL CommittedAngle = 0;
    TGPPointF Centre;
    bool CanRotate = false;
    bool RotateMode = false;
    bool ResizePending = true;
    bool Dirty = true;
    TGPRectF LocalRect;
    bool Selected = false;
    uint8_t HoverHandle = 0;

protected:
    // Old text field records kept the old common record form in every version.
    void ReadFromReaderOldForm(TReader& reader);
    void ClearHandleRects();

private:
    void ReadCurrentForm(TReader& reader);
    void ReadOldForm(TReader& reader);
    void FinishReading(TReader& reader);
    void RebuildCorners();
    void RecomputeBounds();
    void OffsetsFromRect(bool turnedView);
    void ClampToWorkRect();
    void SetAnchorAligned(bool horizontal, uint8_t kind);
    void DrawTurnedHandles(QImage& screen, const QTransform& map, int s);
    void DrawLockedTurnedHandles(QImage& screen, const QTransform& map, int s);
    void DrawUnturnedHandles(QImage& screen, const QTransform& map, int s);
    void DrawRotateModeHandles(QImage& screen, const QTransform& map, int s);
    void DrawHoverGlyph(QImage& screen, const QTransform& map, int index, int s, bool hot) const;
};

// Absolute position from an anchor offset and back, on one axis: `origin` is the reference
// for kind 0, [markNear, markFar] the mark rectangle on that axis, `size` the field size.
REAL AnchorToAbs(uint8_t kind, REAL offset, REAL origin, REAL markNear, REAL markFar, REAL size);
REAL AbsToAnchor(uint8_t kind, REAL abs, REAL origin, REAL markNear, REAL markFar, REAL size);
