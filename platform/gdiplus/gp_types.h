/*
 * Supplies the plain values that the drawing classes exchange: packed 32-bit colours, status
 * codes, mode enumerations, pixel format codes, and small point, size and rectangle structs. The
 * structs check nothing, so a rectangle can carry a negative size until the code using it tests or
 * normalises it. ToQ and FromQ carry the float types to Qt's types and back. The colour helpers
 * and GetPixelFormatSize are constexpr and work on bit positions alone, so the layout of those
 * numbers is the contract between callers.
 */
#pragma once
// Basic value types and enumerations of the GDI+-shaped drawing layer. The numeric values of
// the enumerations are GDI+'s own, because stored documents and callers use them as numbers.

#include <QPointF>
#include <QRectF>

#include <cstdint>

using ARGB = uint32_t;
using REAL = float;
using GraphicsState = uint32_t;

constexpr ARGB MakeARGB(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    // The channels are widened to ARGB before the shift; a uint8_t would be promoted to int, and
    // 0xFF shifted by 24 would reach its sign bit. Example: (0xFF, 0x80, 0, 0) gives 0xFF800000.
    return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
}

constexpr bool IsOpaqueColor(ARGB color)
{
    // The unsigned shift leaves just the alpha byte, so 0xFF000000 is opaque and 0xFE000000 is
    // not.
    return (color >> 24) == 0xFF;
}

// Success is zero, so a Status used as a condition is true on failure; compare it with Ok instead.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20
};

enum Unit {
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6
};

enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };

enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5
};

// The value 1 is left out: round and triangle keep the numbers they have in LineCap, and a square
// dash cap does not exist.
enum DashCap { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };

// Bit 0x10 tells the anchors from the plain caps, and LineCapCustom has that bit set as well.
enum LineCap {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
    LineCapNoAnchor = 0x10,
    LineCapSquareAnchor = 0x11,
    LineCapRoundAnchor = 0x12,
    LineCapDiamondAnchor = 0x13,
    LineCapArrowAnchor = 0x14,
    LineCapCustom = 0xff
};

enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };

enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };

// Values 0 to 4 agree with BrushType, so a pen's type can be matched with that of its brush by
// number.
enum PenType {
    PenTypeSolidColor = 0,
    PenTypeHatchFill = 1,
    PenTypeTextureFill = 2,
    PenTypePathGradient = 3,
    PenTypeLinearGradient = 4,
    PenTypeUnknown = -1
};

enum BrushType {
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill = 1,
    BrushTypeTextureFill = 2,
    BrushTypePathGradient = 3,
    BrushTypeLinearGradient = 4
};

enum CombineMode {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5
};

// Prepend applies the new transform before the existing one, append after it; the two differ as
// soon as, say, a scaling meets a translation.
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

enum CoordinateSpace { CoordinateSpaceWorld = 0, CoordinateSpacePage = 1, CoordinateSpaceDevice = 2 };

enum QualityMode { QualityModeInvalid = -1, QualityModeDefault = 0, QualityModeLow = 1, QualityModeHigh = 2 };

enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4
};

enum PixelOffsetMode {
    PixelOffsetModeInvalid = -1,
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4
};

enum InterpolationMode {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7
};

enum CompositingQuality {
    CompositingQualityInvalid = -1,
    CompositingQualityDefault = 0,
    CompositingQualityHighSpeed = 1,
    CompositingQualityHighQuality = 2,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4
};

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5
};

// The first four values work as two bits, 1 for mirroring in x and 2 for mirroring in y, so 3 is
// both. Clamp, 4, stands outside that scheme.
enum WrapMode {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4
};

// The low three bits hold the kind of point and the higher bits are flags, so mask with 0x07
// before comparing: 0x83 is a Bezier point that also closes its figure.
enum PathPointType : uint8_t {
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    PathPointTypeBezier = 3,
    PathPointTypePathTypeMask = 0x07,
    PathPointTypeDashMode = 0x10,
    PathPointTypePathMarker = 0x20,
    PathPointTypeCloseSubpath = 0x80,
    PathPointTypeBezier3 = 3
};

using PixelFormat = int32_t;
// A format code has three fields: an index in the low byte, the bits per pixel in the next byte,
// and these flags from bit 16 upwards.
constexpr PixelFormat PixelFormatIndexed = 0x00010000;
constexpr PixelFormat PixelFormatGDI = 0x00020000;
constexpr PixelFormat PixelFormatAlpha = 0x00040000;
constexpr PixelFormat PixelFormatPAlpha = 0x00080000;
constexpr PixelFormat PixelFormatExtended = 0x00100000;
constexpr PixelFormat PixelFormatCanonical = 0x00200000;
constexpr PixelFormat PixelFormatUndefined = 0;
constexpr PixelFormat PixelFormatDontCare = 0;
// Worked out: 1, plus 1 shifted to 0x100, plus the flags 0x10000 and 0x20000, makes 0x00030101.
constexpr PixelFormat PixelFormat1bppIndexed = 1 | (1 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr PixelFormat PixelFormat4bppIndexed = 2 | (4 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr PixelFormat PixelFormat8bppIndexed = 3 | (8 << 8) | PixelFormatIndexed | PixelFormatGDI;
constexpr PixelFormat PixelFormat16bppRGB555 = 5 | (16 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat16bppRGB565 = 6 | (16 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat24bppRGB = 8 | (24 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat32bppRGB = 9 | (32 << 8) | PixelFormatGDI;
constexpr PixelFormat PixelFormat32bppARGB
    = 10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical;
// Differs from PixelFormat32bppARGB by more than the index: it sets the PAlpha flag and lacks the
// Canonical one, giving 0x000E200B against 0x0026200A.
constexpr PixelFormat PixelFormat32bppPARGB
    = 11 | (32 << 8) | PixelFormatAlpha | PixelFormatPAlpha | PixelFormatGDI;

constexpr int GetPixelFormatSize(PixelFormat format)
{
    // The result is in bits, not bytes. For 0x0026200A the shift gives 0x2620 and the mask 0x20,
    // which is 32; PixelFormatUndefined gives 0.
    return (format >> 8) & 0xff;
}

enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };

enum ImageType { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };

// Sixteen names share eight values, because turning by 180 degrees equals mirroring in both axes.
// A switch needs the cases 0 to 7 alone, and two names of one value in it would not compile.
enum RotateFlipType {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
    RotateNoneFlipY = Rotate180FlipX,
    Rotate90FlipY = Rotate270FlipX,
    Rotate180FlipY = RotateNoneFlipX,
    Rotate270FlipY = Rotate90FlipX,
    RotateNoneFlipXY = Rotate180FlipNone,
    Rotate90FlipXY = Rotate270FlipNone,
    Rotate180FlipXY = RotateNoneFlipNone,
    Rotate270FlipXY = Rotate90FlipNone
};

struct TGPPointF {
    REAL X = 0;
    REAL Y = 0;
    TGPPointF() = default;
    TGPPointF(REAL x, REAL y)
        : X(x)
        , Y(y)
    {
    }
    QPointF ToQ() const { return QPointF(X, Y); }
    // Narrows double to float, so a Qt point taken through here and back may come out slightly
    // moved.
    static TGPPointF FromQ(const QPointF& p) { return TGPPointF(REAL(p.x()), REAL(p.y())); }
    bool operator==(const TGPPointF& o) const { return X == o.X && Y == o.Y; }
};

struct TGPPoint {
    int X = 0;
    int Y = 0;
    TGPPoint() = default;
    TGPPoint(int x, int y)
        : X(x)
        , Y(y)
    {
    }
    bool operator==(const TGPPoint& o) const { return X == o.X && Y == o.Y; }
};

struct TGPSizeF {
    REAL Width = 0;
    REAL Height = 0;
};

struct TGPRectF {
    REAL X = 0;
    REAL Y = 0;
    REAL Width = 0;
    REAL Height = 0;
    TGPRectF() = default;
    TGPRectF(REAL x, REAL y, REAL w, REAL h)
        : X(x)
        , Y(y)
        , Width(w)
        , Height(h)
    {
    }
    REAL GetLeft() const { return X; }
    REAL GetTop() const { return Y; }
    REAL GetRight() const { return X + Width; }
    REAL GetBottom() const { return Y + Height; }
    // A negative side counts as empty too, so normalise a rectangle drawn backwards before asking.
    bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    // The left and top edges belong to the rectangle, the right and bottom ones do not, so
    // neighbours share no point: (0, 0, 10, 10) contains (0, 0) but not (10, 5).
    bool Contains(REAL x, REAL y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    QRectF ToQ() const { return QRectF(X, Y, Width, Height); }
    static TGPRectF FromQ(const QRectF& r)
    {
        return TGPRectF(REAL(r.x()), REAL(r.y()), REAL(r.width()), REAL(r.height()));
    }
    bool operator==(const TGPRectF& o) const
    {
        return X == o.X && Y == o.Y && Width == o.Width && Height == o.Height;
    }
};

struct TGPRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    TGPRect() = default;
    TGPRect(int x, int y, int w, int h)
        : X(x)
        , Y(y)
        , Width(w)
        , Height(h)
    {
    }
    bool operator==(const TGPRect& o) const
    {
        return X == o.X && Y == o.Y && Width == o.Width && Height == o.Height;
    }
};

// The rectangle GDI+ reports for an infinite region.
constexpr REAL kInfiniteRegionOrigin = -4194304.0f;
// Twice the distance of the origin from zero, so the rectangle runs from -4194304 to 4194304. Both
// numbers are powers of two, which float holds exactly.
constexpr REAL kInfiniteRegionSize = 8388608.0f;

// Flatness GDI+ uses when none is given.
constexpr REAL FlatnessDefault = 0.25f;
