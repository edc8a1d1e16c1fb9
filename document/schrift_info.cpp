#include "document/schrift_info.h"
#include "platform/filer/finite_values.h"

#include "base/block_text.h"
#include "base/colors.h"
#include "base/envelope_text.h"
#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "base/gp_font_info.h"
#include "base/my_graphics.h"
#include "base/path_effects.h"
#include "document/text_info.h"
#include "fills/fill_info.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_figures_apart.h"
#include "platform/gdiplus/gp_glyph_text.h"
#include "platform/gdiplus/gp_font.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_pdf_device.h"
#include "platform/gdiplus/gp_pen.h"
#include "platform/gdiplus/gp_text.h"

#include <QHashFunctions>
#include <QTransform>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

uint8_t CheckedKind(int32_t value, int32_t last, uint8_t otherwise)
{
    return value >= 0 && value <= last ? uint8_t(value) : otherwise;
}

void WriteColor(TWriter& writer, ARGB color)
{
    writer.WriteInteger(int64_t(color));
}

ARGB ReadColor(TReader& reader)
{
    return ARGB(reader.ReadInt64());
}

// A stored size within the range its dialog allows; NaN and infinity give the default.
struct TSizeRange {
    REAL Low, High, Default;
};

REAL Clamped(double value, const TSizeRange& range)
{
    if (!std::isfinite(value))
        return range.Default;
    return REAL(std::clamp(value, double(range.Low), double(range.High)));
}

// Effect sizes and line widths: 0.1 to 6 mm in tenths of a millimetre. The outline of outlined
// letters of the old form is a hairline of 0.1 (ReadOldForm), which is written as it stands and
// must read back so.
constexpr TSizeRange kShadowSize { 1, 60, 2 }, kReliefSize { 1, 60, 2 }, kExtrudeDepth { 1, 60, 4 },
    kGlowSize { 1, 60, 10 }, kOutlineWidth { 0.1f, 60, 1 }, kInnerOutlineWidth { 1, 60, 2 },
    kGlowLineWidth { 1, 60, 1 }, kGlowLineHaloWidth { 1, 60, 3 };
// Background sizes: fractions of the font size.
constexpr TSizeRange kBackGlowSize { 0.01f, 1, 0.5f }, kOversizeSize { 0.01f, 1, 0.25f },
    kPlateOverhang { 0, 1, 0.5f }, kPlateGradientWidth { 0, 1, 0.7f }, kPlateRoundSize { 0.01f, 1, 0.25f },
    kPlateBevelSize { 0.01f, 1, 0.25f }, kPlateHexSize { 0.01f, 1, 0.5f }, kPlateBulgeSize { 0.05f, 1, 0.2f };

void ReadSizes(TReader& reader, std::initializer_list<std::pair<REAL*, const TSizeRange*>> sizes)
{
    for (const auto& [value, range] : sizes)
        *value = Clamped(reader.ReadFloat(), *range);
}

std::vector<TGPPointF> ToVector(const TPointFDynArray& points)
{
    return std::vector<TGPPointF>(points.begin(), points.end());
}

std::vector<REAL> ToVector(const TSingleDynArray& values)
{
    return std::vector<REAL>(values.begin(), values.end());
}

std::vector<ARGB> ToVector(const TGPColors& colors)
{
    return std::vector<ARGB>(colors.begin(), colors.end());
}

void RotatePathAbout(TGPGraphicsPath& path, REAL angle, const TGPPointF& centre)
{
    if (angle == 0)
        return;
    TGPMatrix matrix;
    matrix.RotateAt(angle, centre);
    path.Transform(&matrix);
}

TGPRectF PathBounds(const TGPGraphicsPath& path)
{
    TGPRectF bounds;
    path.GetBounds(&bounds);
    return bounds;
}

// The family of the font description, "Arial" when the face is not installed.
TGPFontFamily FamilyOf(const TGPFontInfo& fontInfo)
{
    TGPFontFamily family(fontInfo.Name());
    return family.IsAvailable() ? family : TGPFontFamily(QStringLiteral("Arial"));
}

TGPPointF EffectOffset(int direction, REAL size)
{
    switch (direction) {
    case 1:
        return TGPPointF(-size, size);
    case 2:
        return TGPPointF(-size, -size);
    case 3:
        return TGPPointF(size, -size);
    default:
        return TGPPointF(size, size);
    }
}

// How closely the merged outline of letters follows their curves.
constexpr REAL kMergeFlatness = 0.1f;

// Tells paths apart by their points, point types and fill mode.
size_t TextPathKey(const TGPGraphicsPath& path)
{
    const std::vector<TGPPointF>& points = path.Points();
    const std::vector<uint8_t>& types = path.Types();
    size_t key = qHashBits(points.data(), points.size() * sizeof(TGPPointF), size_t(path.GetFillMode()));
    return qHashBits(types.data(), types.size(), key);
}

// The bounds, in the frame the text is laid out in (before it turns by minus the text angle about
// the text centre and by minus the field angle about the field centre), of the clip rectangle
// grown by reach; Draw clips to the rectangle turned by minus the field angle.
// The rectangle the linear layout lays the text into: the text rectangle, or for a turned text the
// bounds of the text rectangle turned about its centre.
TGPRectF LinearLayoutRect(const TGPRectF& textRect, REAL textAngle)
{
    TGPRectF layoutRect = textRect;
    if (textAngle != 0) {
        TGPPointF c;
        GPRectFCentre(textRect, c);
        RotatedGPRectFBoundsAbout(c, textRect, layoutRect, textAngle);
    }
    return layoutRect;
}

// A turn by the angle about the point, as RotatePathAbout turns a path.
QTransform TurnAbout(REAL angle, const TGPPointF& c)
{
    return QTransform::fromTranslate(-c.X, -c.Y) * QTransform().rotate(angle) * QTransform::fromTranslate(c.X, c.Y);
}

// Where the linear layout's letters go: turned by the text angle about the text's centre, then by
// the field angle about the field's.
QTransform LayoutToWorld(REAL textAngle, const TGPPointF& textCentre, REAL fieldAngle, const TGPPointF& fieldCentre)
{
    return TurnAbout(-textAngle, textCentre) * TurnAbout(-fieldAngle, fieldCentre);
}

TGPRectF ClipInLayoutFrame(const TGPRectF& clipRect, REAL reach, REAL textAngle, const TGPPointF& textCentre,
    REAL fieldAngle, const TGPPointF& fieldCentre)
{
    const QTransform layoutToClip
        = LayoutToWorld(textAngle, textCentre, fieldAngle, fieldCentre) * QTransform().rotate(fieldAngle);
    const QRectF grown = clipRect.ToQ().adjusted(-reach, -reach, reach, reach);
    return TGPRectF::FromQ(layoutToClip.inverted().mapRect(grown));
}

// Turns the graphics into the text's frame: minus the field angle, then about the centre.
void EnterTextFrame(TGPGraphics& graphics, REAL fieldAngle, const TGPPointF& centre, REAL frameAngle)
{
    graphics.RotateTransform(-fieldAngle);
    RotateGraphicsAbout(graphics, centre, -frameAngle);
}

// The text's frame (where the letters were laid out) in the graphics' world.
QTransform FrameToWorld(TGPGraphics& graphics, REAL fieldAngle, const TGPPointF& centre, REAL frameAngle)
{
    const QTransform worldToDevice = graphics.WorldToDevice();
    const GraphicsState state = graphics.Save();
    EnterTextFrame(graphics, fieldAngle, centre, frameAngle);
    const QTransform frameToWorld = graphics.WorldToDevice() * worldToDevice.inverted();
    graphics.Restore(state);
    return frameToWorld;
}

// The lines' em and baseline lie in the text's frame: they hold in the world where the frame is
// only moved and scaled there.
void LinesIntoWorld(std::vector<TGPLetterLine>& lines, const QTransform& frameToWorld)
{
    const bool upright = frameToWorld.m12() == 0 && frameToWorld.m21() == 0 && frameToWorld.m22() > 0;
    for (TGPLetterLine& line : lines) {
        line.Em = upright ? line.Em * frameToWorld.m22() : 0;
        line.Baseline = upright ? frameToWorld.map(QPointF(0, line.Baseline)).y() : 0;
    }
}

// Whether two maps put every point of a text's frame within a hair of each other (a
// thousandth of a unit across a text a metre long).
bool NearlySameMap(const QTransform& a, const QTransform& b)
{
    constexpr qreal linear = 1e-6, moved = 1e-3;
    return std::abs(a.m11() - b.m11()) <= linear && std::abs(a.m12() - b.m12()) <= linear
        && std::abs(a.m21() - b.m21()) <= linear && std::abs(a.m22() - b.m22()) <= linear
        && std::abs(a.dx() - b.dx()) <= moved && std::abs(a.dy() - b.dy()) <= moved && !a.isAffine() == !b.isAffine();
}

// The key of the outlines a logical font gives its characters.
QByteArray LetterFontKey(const TLogFontA& f)
{
    // Composed in one buffer: every text of a merge's cards makes its key.
    char numbers[7 * 12];
    char* at = numbers;
    for (const long long v : { (long long)f.Height, (long long)f.Width, (long long)f.Weight, (long long)f.Italic,
             (long long)f.CharSet, (long long)f.Escapement, (long long)f.Orientation }) {
        *at++ = '/';
        at = std::to_chars(at, numbers + sizeof numbers, v).ptr;
    }
    QByteArray key;
    key.reserve(f.FaceName.size() + (at - numbers));
    key.append(f.FaceName).append(numbers, at - numbers);
    return key;
}

} // namespace

int ColorCycleIndex(int i, int count, bool oscillate)
{
    if (count <= 1 || i < 0)
        return 0;
    if (!oscillate)
        return i % count;
    const int period = 2 * count - 2;
    const int r = i % period;
    return r < count ? r : period - r;
}

TSchriftInfo::TSchriftInfo(TPaintBackgroundEvent onPaintBackground)
    : OnPaintBackground(std::move(onPaintBackground))
    , m_fill(TFillInfo::CreateWithBlend(0, 0xFFFFFF00, 0xFFFFFFFF, true, fvsByOwner))
{
}

TSchriftInfo::~TSchriftInfo() = default;

void TSchriftInfo::Assign(const TSchriftInfo& source)
{
    if (&source == this)
        return;
    TPaintBackgroundEvent keep = std::move(OnPaintBackground);
    std::unique_ptr<TFillInfo> fill = std::move(m_fill);
    // Plain members by value (the lists are value types), then the fill and the painter back.
    EffectKind = source.EffectKind;
    FillKind = source.FillKind;
    OutlineKind = source.OutlineKind;
    BackgroundKind = source.BackgroundKind;
    PlateForm = source.PlateForm;
    PlateCoversAllLines = source.PlateCoversAllLines;
    FillRotation = source.FillRotation;
    EffectDirection = source.EffectDirection;
    ShadowColor = source.ShadowColor;
    ReliefLightColor = source.ReliefLightColor;
    ReliefDarkColor = source.ReliefDarkColor;
    ExtrudeColor = source.ExtrudeColor;
    GlowColor = source.GlowColor;
    ShadowSize = source.ShadowSize;
    ReliefSize = source.ReliefSize;
    ExtrudeDepth = source.ExtrudeDepth;
    GlowSize = source.GlowSize;
    SoftEdge = source.SoftEdge;
    FillColors = source.FillColors;
    FillColorsOscillate = source.FillColorsOscillate;
    FillColorRange = source.FillColorRange;
    FillGreyAllowed = source.FillGreyAllowed;
    OutlineColor = source.OutlineColor;
    InnerOutlineColor = source.InnerOutlineColor;
    GlowLineColor = source.GlowLineColor;
    GlowLineHaloColor = source.GlowLineHaloColor;
    OutlineColors = source.OutlineColors;
    OutlineColorsOscillate = source.OutlineColorsOscillate;
    OutlineColorRange = source.OutlineColorRange;
    OutlineGreyAllowed = source.OutlineGreyAllowed;
    RoundJoins = source.RoundJoins;
    OutlineWidth = source.OutlineWidth;
    InnerOutlineWidth = source.InnerOutlineWidth;
    GlowLineWidth = source.GlowLineWidth;
    GlowLineHaloWidth = source.GlowLineHaloWidth;
    RotateEachChar = source.RotateEachChar;
    MaxRandomRotation = source.MaxRandomRotation;
    CharRotations = source.CharRotations;
    OffsetEachChar = source.OffsetEachChar;
    MaxRandomOffsetX = source.MaxRandomOffsetX;
    MaxRandomOffsetY = source.MaxRandomOffsetY;
    CharOffsets = source.CharOffsets;
    BackGlowColor = source.BackGlowColor;
    OversizeColor = source.OversizeColor;
    PlateColor = source.PlateColor;
    BackGlowSize = source.BackGlowSize;
    OversizeSize = source.OversizeSize;
    PlateOverhangX = source.PlateOverhangX;
    PlateOverhangY = source.PlateOverhangY;
    PlateGradientWidth = source.PlateGradientWidth;
    PlateRoundSize = source.PlateRoundSize;
    PlateBevelSize = source.PlateBevelSize;
    PlateHexSize = source.PlateHexSize;
    PlateBulgeSize = source.PlateBulgeSize;
    m_fill = std::move(fill);
    m_fill->Assign(*source.m_fill);
    OnPaintBackground = std::move(keep);
}

void TSchriftInfo::WriteToWriter(TWriter& writer) const
{
    for (uint8_t v : { EffectKind, FillKind, OutlineKind, BackgroundKind, PlateForm })
        writer.WriteInteger(int32_t(v));
    writer.WriteBoolean(PlateCoversAllLines);
    writer.WriteInteger(int32_t(FillRotation));
    writer.WriteInteger(int32_t(EffectDirection));
    for (ARGB c : { ShadowColor, ReliefLightColor, ReliefDarkColor, ExtrudeColor, GlowColor })
        WriteColor(writer, c);
    for (REAL v : { ShadowSize, ReliefSize, ExtrudeDepth, GlowSize })
        writer.WriteFloat(v);
    writer.WriteBoolean(SoftEdge);
    WriteGPColorArray(writer, FillColors);
    writer.WriteBoolean(FillColorsOscillate);
    writer.WriteInteger(int32_t(FillColorRange));
    writer.WriteBoolean(FillGreyAllowed);
    for (ARGB c : { OutlineColor, InnerOutlineColor, GlowLineColor, GlowLineHaloColor })
        WriteColor(writer, c);
    WriteGPColorArray(writer, OutlineColors);
    writer.WriteBoolean(OutlineColorsOscillate);
    writer.WriteInteger(int32_t(OutlineColorRange));
    writer.WriteBoolean(OutlineGreyAllowed);
    writer.WriteBoolean(RoundJoins);
    for (REAL v : { OutlineWidth, InnerOutlineWidth, GlowLineWidth, GlowLineHaloWidth })
        writer.WriteFloat(v);
    writer.WriteBoolean(RotateEachChar);
    writer.WriteFloat(MaxRandomRotation);
    WriteSingleArray(writer, CharRotations);
    writer.WriteBoolean(OffsetEachChar);
    writer.WriteFloat(MaxRandomOffsetX);
    writer.WriteFloat(MaxRandomOffsetY);
    WritePointFArray(writer, CharOffsets);
    for (ARGB c : { BackGlowColor, OversizeColor, PlateColor })
        WriteColor(writer, c);
    for (REAL v : { BackGlowSize, OversizeSize, PlateOverhangX, PlateOverhangY, PlateGradientWidth,
             PlateRoundSize, PlateBevelSize, PlateHexSize, PlateBulgeSize })
        writer.WriteFloat(v);
    m_fill->WriteToWriter(writer);
}

void TSchriftInfo::ReadFromReader(TReader& reader)
{
    if (reader.Version.Minor < 23) {
        ReadOldForm(reader);
        return;
    }
    EffectKind = CheckedKind(reader.ReadInteger(), teGlow, teNone);
    FillKind = CheckedKind(reader.ReadInteger(), tfMultiColor, tfFontColor);
    OutlineKind = CheckedKind(reader.ReadInteger(), tolMultiColor, tolNone);
    BackgroundKind = CheckedKind(reader.ReadInteger(), tbPlate, tbNone);
    PlateForm = CheckedKind(reader.ReadInteger(), psBarrel, psStadium);
    PlateCoversAllLines = reader.ReadBoolean();
    FillRotation = CheckedKind(reader.ReadInteger(), 3, 2);
    EffectDirection = CheckedKind(reader.ReadInteger(), 3, 0);
    for (ARGB* c : { &ShadowColor, &ReliefLightColor, &ReliefDarkColor, &ExtrudeColor, &GlowColor })
        *c = ReadColor(reader);
    ReadSizes(reader,
        { { &ShadowSize, &kShadowSize }, { &ReliefSize, &kReliefSize }, { &ExtrudeDepth, &kExtrudeDepth },
            { &GlowSize, &kGlowSize } });
    SoftEdge = reader.ReadBoolean();
    ReadGPColorArray(reader, FillColors);
    FillColorsOscillate = reader.ReadBoolean();
    FillColorRange = CheckedKind(reader.ReadInteger(), 5, 4);
    FillGreyAllowed = reader.ReadBoolean();
    for (ARGB* c : { &OutlineColor, &InnerOutlineColor, &GlowLineColor, &GlowLineHaloColor })
        *c = ReadColor(reader);
    ReadGPColorArray(reader, OutlineColors);
    OutlineColorsOscillate = reader.ReadBoolean();
    OutlineColorRange = CheckedKind(reader.ReadInteger(), 5, 2);
    OutlineGreyAllowed = reader.ReadBoolean();
    RoundJoins = reader.ReadBoolean();
    ReadSizes(reader,
        { { &OutlineWidth, &kOutlineWidth }, { &InnerOutlineWidth, &kInnerOutlineWidth },
            { &GlowLineWidth, &kGlowLineWidth }, { &GlowLineHaloWidth, &kGlowLineHaloWidth } });
    RotateEachChar = reader.ReadBoolean();
    MaxRandomRotation = ReadFiniteAngle(reader);
    ReadSingleArray(reader, CharRotations);
    OffsetEachChar = reader.ReadBoolean();
    MaxRandomOffsetX = ReadFiniteLength(reader);
    MaxRandomOffsetY = ReadFiniteLength(reader);
    ReadPointFArray(reader, CharOffsets);
    for (ARGB* c : { &BackGlowColor, &OversizeColor, &PlateColor })
        *c = ReadColor(reader);
    ReadSizes(reader,
        { { &BackGlowSize, &kBackGlowSize }, { &OversizeSize, &kOversizeSize },
            { &PlateOverhangX, &kPlateOverhang }, { &PlateOverhangY, &kPlateOverhang },
            { &PlateGradientWidth, &kPlateGradientWidth }, { &PlateRoundSize, &kPlateRoundSize },
            { &PlateBevelSize, &kPlateBevelSize }, { &PlateHexSize, &kPlateHexSize },
            { &PlateBulgeSize, &kPlateBulgeSize } });
    m_fill->ReadFromReader(reader);
}

void TSchriftInfo::ReadOldForm(TReader& reader)
{
    EffectKind = teNone;
    FillKind = tfFontColor;
    OutlineKind = tolNone;
    const int code = reader.ReadInteger() & 0xFF;
    switch (code) {
    case 1:
        EffectKind = teShadow;
        FillKind = tfFontColor;
        ShadowSize = Clamped(reader.ReadInteger(), kShadowSize);
        break;
    case 2:
    case 3:
        EffectKind = code == 2 ? teRelief : teEngraved;
        FillKind = tfNone;
        ReliefSize = Clamped(reader.ReadInteger(), kReliefSize);
        break;
    case 4:
        // Outlined letters without fill: with the outline flag off below the text is invisible,
        // which stored layouts rely on.
        OutlineKind = tolSingle;
        FillKind = tfNone;
        OutlineWidth = 0.1f;
        reader.ReadInteger();
        break;
    default:
        reader.ReadInteger();
        break;
    }
    const bool outlined = reader.ReadBoolean();
    OutlineColor = ColorToARGBAlpha(255, TColor(reader.ReadInteger()));
    const int minor = reader.Version.Minor;
    if (minor >= 13) {
        if (reader.ReadBoolean() && OutlineKind == tolSingle)
            FillKind = tfAreaFill;
        m_fill->ReadFromReader(reader);
    } else {
        if (minor >= 3)
            m_fill->ReadOldFormat(reader);
        else
            m_fill->ReadOldestFormat(reader);
        if (!IsEmptyFill(m_fill->BaseFill()) && OutlineKind == tolSingle)
            FillKind = tfAreaFill;
    }
    if (!outlined)
        OutlineKind = tolNone;
}

void TSchriftInfo::MarkFillUsed()
{
    if (FillKind == tfAreaFill)
        m_fill->MarkStructureUsed();
}

bool TSchriftInfo::OnlyFillsPath() const
{
    return OutlineKind == tolNone && BackgroundKind != tbOversize && EffectKind != teGlow;
}

bool TSchriftInfo::MergeMayWait() const
{
    return OutlineKind == tolSingle && FillKind == tfFontColor && BackgroundKind == tbNone
        && (EffectKind == teNone || EffectKind == teShadow);
}

void TSchriftInfo::MergeOutline(TGPGraphicsPath& path, bool evenWhenOnlyFilled, bool mayWait)
{
    m_lettersApart.Reset();
    const bool perCharacter = FillKind == tfMultiColor || OutlineKind == tolMultiColor;
    if (!perCharacter)
        path.SetFillMode(FillModeWinding);
    // The same letters built again under other effects must not find the merge waiting.
    if (!m_waitingMerges.empty())
        std::erase_if(m_waitingMerges, [key = TextPathKey(path)](const TWaitingMerge& w) { return w.Key == key; });
    if (perCharacter)
        return;
    // Filled by the winding rule, overlapping glyph parts look merged already; only a line
    // along the path would show where they overlap.
    if (!evenWhenOnlyFilled && OnlyFillsPath())
        return;
    // Letters apart are their own merged outline but for its flattening, which only a drawing
    // on pixels (or an effect cut along it) needs: it waits for one.
    if (mayWait && !evenWhenOnlyFilled && MergeMayWait() && FiguresSurelyApart(path, kMergeFlatness)) {
        m_waitingMerges.insert(m_waitingMerges.begin(), TWaitingMerge { TextPathKey(path), false, TGPGraphicsPath() });
        m_waitingMerges.resize(std::min<size_t>(m_waitingMerges.size(), 2));
        return;
    }
    // Where the letters lie apart, a single outline along them is the merged one, without its
    // flattening: a PDF takes their curves in far fewer bytes.
    TGPGraphicsPath letters = OutlineKind == tolSingle ? path : TGPGraphicsPath();
    bool apart = false;
    path.Outline(nullptr, kMergeFlatness, apart);
    if (apart && OutlineKind == tolSingle) {
        m_lettersApart = std::move(letters);
        m_lettersApartKey = TextPathKey(path);
    }
}

bool TSchriftInfo::NeedsEveryLine(const TTextInfo& textInfo) const
{
    return textInfo.Orientation == toFillShape || textInfo.Orientation == toDeformToShape
        || BackgroundKind != tbNone || FillKind == tfFieldBackground || FillKind == tfAreaFill
        || FillKind == tfMultiColor || OutlineKind == tolMultiColor || RotateEachChar || OffsetEachChar;
}

REAL TSchriftInfo::InkReach() const
{
    REAL effect = 0;
    switch (EffectKind) {
    case teShadow:
        effect = ShadowSize;
        break;
    case teRelief:
    case teEngraved:
        effect = ReliefSize;
        break;
    case teExtruded:
        effect = ExtrudeDepth;
        break;
    case teGlow:
        effect = GlowSize;
        break;
    default:
        break;
    }
    REAL line = 0;
    if (OutlineKind == tolSingle)
        line = OutlineWidth;
    else if (OutlineKind == tolGlowing)
        line = GlowLineWidth + GlowLineHaloWidth;
    // Offsets reach diagonally, mitred joins as far as the line is wide; a unit for smoothing.
    return 2 * (effect + line) + 1;
}

std::unique_ptr<TGPTextCharPaths> TSchriftInfo::BuildTextPath(TMyGraphics& graphics, const QString& text,
    TGPRectF& fillRect, const TGPPointF& textCentre, const TGPPointF& fieldCentre, TGPGraphicsPath& path,
    REAL fieldAngle, TTextInfo& textInfo, const TGPFontInfo& fontInfo, const TGPRectF& textRect,
    const TGPRectF* clipRect)
{
    RememberPathText(text);
    std::unique_ptr<TGPTextCharPaths> chars;
    const bool canStackOrCurve = textInfo.CanStackOrCurve(text);
    // Letters stacked into a column are no line a reader follows either: their text goes in as
    // one line over them, like that of letters bent round a circle or along a curve.
    m_pathBent = textInfo.Orientation == toCircular
        || ((textInfo.Orientation == toCurved || textInfo.Orientation == toVertical) && canStackOrCurve);
    if (textInfo.Orientation == toCircular)
        chars = BuildCircular(graphics, text, fillRect, path, fieldAngle, textInfo, fontInfo, textRect);
    else if (textInfo.Orientation == toVertical && canStackOrCurve) {
        chars = BuildLinear(graphics, SplitToCharLines(text), fillRect, textCentre, fieldCentre, path,
            fieldAngle, textInfo, fontInfo, textRect);
        m_pathLines.clear(); // a column read as one line keeps its words whole
    } else if (textInfo.Orientation == toCurved && canStackOrCurve)
        chars = BuildCurved(graphics, text, fillRect, path, fieldAngle, textInfo, fontInfo, textRect);
    else
        chars = BuildLinear(graphics, text, fillRect, textCentre, fieldCentre, path, fieldAngle, textInfo,
            fontInfo, textRect, NeedsEveryLine(textInfo) ? nullptr : clipRect);
    // The shape field bends a text deformed to its shape point by point: it gets the merged
    // outline it always had.
    MergeOutline(path, textInfo.Orientation == toDeformToShape, true);
    return chars;
}

std::unique_ptr<TGPTextCharPaths> TSchriftInfo::BuildPlainTextPath(TMyGraphics& graphics, const QString& text,
    TGPRectF& fillRect, const TGPPointF& textCentre, const TGPPointF& fieldCentre, TGPGraphicsPath& path,
    REAL fieldAngle, TTextInfo& textInfo, const TGPFontInfo& fontInfo, const TGPRectF& textRect)
{
    RememberPathText(text);
    const bool stacked = textInfo.Orientation == toVertical && textInfo.CanStackOrCurve(text);
    m_pathBent = stacked;
    auto chars = BuildLinear(graphics, stacked ? SplitToCharLines(text) : text, fillRect, textCentre,
        fieldCentre, path, fieldAngle, textInfo, fontInfo, textRect);
    if (stacked)
        m_pathLines.clear(); // a column read as one line keeps its words whole
    MergeOutline(path, false, false);
    return chars;
}

std::unique_ptr<TGPTextCharPaths> TSchriftInfo::BuildLinear(TMyGraphics& graphics, const QString& text,
    TGPRectF& fillRect, const TGPPointF& textCentre, const TGPPointF& fieldCentre, TGPGraphicsPath& path,
    REAL fieldAngle, TTextInfo& textInfo, const TGPFontInfo& fontInfo, const TGPRectF& textRect,
    const TGPRectF* clipRect)
{
    const REAL textAngle = textInfo.GetTextAngle();
    TGPRectF layoutRect = LinearLayoutRect(textRect, textAngle);
    TGPGraphicsPath text0(FillModeWinding);
    if (textInfo.UseNewAlignment) {
        InflateGPRectF(layoutRect, -0.1f, -0.1f);
        TGPBlockText block;
        TLogFontA logFont;
        fontInfo.GetLogFont(logFont);
        block.SetFont(logFont);
        if (clipRect)
            block.OutlinesWithin = ClipInLayoutFrame(
                *clipRect, InkReach(), textAngle, textCentre, fieldAngle, fieldCentre);
        REAL lineHeight = 0;
        TGPRectF bounds;
        block.LayoutInRect(text0, text, lineHeight, bounds, textInfo.GetLineBreakText(), textInfo.TextFill,
            textInfo.VarCharWidth, textInfo.AddDescent, textInfo.VertAlignment, textInfo.NewHorzAlignment,
            layoutRect);
        if (block.LinesLeftOut || textInfo.TextFill)
            RememberPathText(block.OutlinedGlyphs); // the characters of the letters that are drawn
        RememberPathLines(std::move(block.LetterLines));
    } else {
        const REAL grow = fontInfo.GetSizeTenthMM() * graphics.Scale / 6;
        InflateGPRectF(layoutRect, grow, grow);
        QString plain = text;
        plain.remove(QChar(0xA6));
        const TGPFontFamily family = FamilyOf(fontInfo);
        std::vector<TGPLetterLine> lines;
        text0.AddString(plain, &family, fontInfo.GetGPFontStyle(), fontInfo.GetSizeTenthMM(), layoutRect,
            &textInfo.GetStringFormat(), &lines);
        RememberPathLines(std::move(lines));
    }
    auto chars = std::make_unique<TGPTextCharPaths>();
    chars->CreateFromPath(
        text0, path, ToVector(CharOffsets), ToVector(CharRotations), OffsetEachChar, RotateEachChar);
    if (FillRotation == 2)
        fillRect = PathBounds(path);
    RotatePathAbout(path, -textAngle, textCentre);
    if (FillRotation == 1)
        fillRect = PathBounds(path);
    RotatePathAbout(path, -fieldAngle, fieldCentre);
    if (FillRotation == 0 || FillRotation == 3)
        fillRect = PathBounds(path);
    return chars;
}

// Whether the letters of a text touch their neighbours: joining scripts (Arabic, Syriac ...) and
// scripts whose letters hang from one headline (Devanagari and its kin).
static bool ConnectsItsLetters(const QString& text)
{
    for (const uint ch : text.toUcs4()) {
        const QChar::JoiningType joining = QChar::joiningType(ch);
        const QChar::Script script = QChar::script(ch);
        if (joining == QChar::Joining_Dual || joining == QChar::Joining_Right || joining == QChar::Joining_Left
            || joining == QChar::Joining_Causing
            || (script >= QChar::Script_Devanagari && script <= QChar::Script_Malayalam))
            return true;
    }
    return false;
}

std::unique_ptr<TGPTextCharPaths> TSchriftInfo::BuildCircular(TMyGraphics& graphics, const QString& text,
    TGPRectF& fillRect, TGPGraphicsPath& path, REAL fieldAngle, const TTextInfo& textInfo,
    const TGPFontInfo& fontInfo, const TGPRectF& textRect)
{
    REAL start = textInfo.CircleStartAngle, end = textInfo.CircleEndAngle;
    bool counterClockwise = textInfo.CircleCounterClockwise;
    if (textInfo.CircleKind == 1) {
        start = 181, end = 359, counterClockwise = false;
    } else if (textInfo.CircleKind == 2) {
        start = 179, end = 359, counterClockwise = true;
    }
    if (end > 0)
        end -= 360;
    // The sweep the text runs in its direction; a closed circle is a whole turn.
    REAL sweep = std::fmod(counterClockwise ? start - end : end - start, 360.0f);
    if (sweep <= 0)
        sweep += 360;
    const REAL sign = counterClockwise ? -1 : 1;

    TGPPointF centre;
    GPRectFCentre(textRect, centre);
    const REAL radius = std::min(textRect.Width, textRect.Height) / 2;
    const TGPFontFamily family = FamilyOf(fontInfo);
    const int style = NearestFontStyle(family, fontInfo.GetGPFontStyle());
    const REAL size = fontInfo.GetSizeTenthMM();
    const TGPFont font(&family, size, style, UnitWorld);
    const TGPStringFormat& format = *TGPStringFormat::GenericTypographic();
    TGPRectF box;
    graphics.MeasureString(QStringLiteral("Xy"), &font, TGPPointF(0, 0), &format, &box);
    const REAL lineHeight = box.Height;
    TGPRectF barBox;
    {
        TGPGraphicsPath bar;
        TGPStringFormat centred;
        centred.SetAlignment(StringAlignmentCenter);
        centred.SetLineAlignment(StringAlignmentCenter);
        bar.AddString(QStringLiteral("|"), &family, style, size, TGPPointF(0, 0), &centred);
        bar.GetBounds(&barBox);
    }

    std::vector<TTextLine> lines;
    LayoutTextOnArcs(graphics, font, format, lines, textInfo.WordWrap, 0, sweep, radius, text);
    // The text is what the arcs hold (a text longer than the circle is cut, with its ellipsis):
    // what is not drawn is not found either.
    QStringList drawn;
    for (const TTextLine& line : lines)
        drawn << line.Text;
    RememberPathText(drawn.join(u' '));
    m_pathBent = true;
    auto chars = std::make_unique<TGPTextCharPaths>();
    const int alignment = textInfo.GetStringAlignment();
    const double unitsPerDegree = radius * 2 * std::numbers::pi / 360;
    REAL distance = radius - lineHeight / 2;
    for (const TTextLine& line : lines) {
        // The line is set as one (shaped, with its fallback faces, right-to-left runs in their
        // order) and its clusters go round the arc from left to right, each kept whole.
        const TTextLayout laid = LayoutString(line.Text, family.Face(style), size, TGPRectF(0, 0, 0, 0), format);
        if (laid.Lines.empty())
            continue;
        const TPlacedLine& set = laid.Lines.front();
        // Each cluster advances by what the line breaking measured for it (a ligature of two
        // clusters by both), as circular text always stood; joined letters by their width in
        // the shaped line, so that they keep touching.
        struct TArcCluster {
            const TPlacedChar* Char;
            double Advance;
        };
        const bool joined = ConnectsItsLetters(line.Text);
        std::vector<TArcCluster> clusters;
        size_t measured = 0;
        int measuredEnd = 0;
        double lineWidth = 0;
        for (const TPlacedChar& c : set.Chars) {
            double advance = 0;
            while (measured < line.Advances.size() && measuredEnd < c.Source + c.Length) {
                advance += line.Advances[measured];
                measuredEnd += line.Lengths[measured++];
            }
            if (joined)
                advance = c.Advance;
            lineWidth += advance;
            clusters.push_back({ &c, advance / unitsPerDegree });
        }
        std::stable_sort(clusters.begin(), clusters.end(),
            [](const TArcCluster& a, const TArcCluster& b) { return a.Char->X < b.Char->X; });
        const double width = (joined ? lineWidth : line.Width) / unitsPerDegree;
        double angle = start;
        if (alignment == 1)
            angle = start + sign * sweep - sign * width;
        else if (alignment == 2)
            angle = start + sign * (sweep - width) / 2;
        for (const auto& [c, advance] : clusters) {
            if (!c->Visible) {
                angle += sign * advance;
                continue;
            }
            angle += sign * advance / 2;
            // Centred on the origin as a string centred there would be.
            const QPainterPath outline = QTransform::fromTranslate(-(set.X + c->X + c->Advance / 2), -laid.LineHeight / 2)
                                             .map(laid.CharOutline(set, *c));
            const TGPGraphicsPath glyph = TGPGraphicsPath::FromQPainterPath(outline, FillModeWinding);
            // The angle is measured as the drawing layer does: 0 right, 90 down.
            const double rad = angle * std::numbers::pi / 180;
            const TGPPointF at(
                REAL(centre.X + distance * std::cos(rad)), REAL(centre.Y + distance * std::sin(rad)));
            const REAL turn = REAL(counterClockwise ? -(angle - 90) : 180 - (angle - 90));
            if (!glyph.Points().empty())
                chars->AddChar(glyph, at, barBox, turn);
            angle += sign * advance / 2;
        }
        distance -= lineHeight;
    }
    chars->GetPath(path);
    fillRect = PathBounds(path);
    RotatePathAbout(path, -fieldAngle, centre);
    return chars;
}

std::unique_ptr<TGPTextCharPaths> TSchriftInfo::BuildCurved(TMyGraphics& graphics, const QString& text,
    TGPRectF& fillRect, TGPGraphicsPath& path, REAL fieldAngle, const TTextInfo& textInfo,
    const TGPFontInfo& fontInfo, const TGPRectF& textRect)
{
    QString oneLine = text;
    oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    const TGPFontFamily family = FamilyOf(fontInfo);
    const int style = NearestFontStyle(family, fontInfo.GetGPFontStyle());
    const REAL size = fontInfo.GetSizeTenthMM();
    TGPRectF box;
    {
        const TGPFont font(&family, size, style, UnitWorld);
        graphics.MeasureString(oneLine, &font, TGPPointF(0, 0), TGPStringFormat::GenericTypographic(), &box);
    }
    auto chars = std::make_unique<TGPTextCharPaths>();
    const std::unique_ptr<TGPGraphicsPath> guide = textInfo.CreatePath(textRect, 0.6f * box.Height);
    if (guide) {
        chars->CreateFromText(graphics, *guide, textInfo.GetStringAlignment(), textInfo.RotateChars, style,
            size, family, oneLine);
        if (RotateEachChar || OffsetEachChar)
            chars->ApplyRotationsAndOffsets(
                RotateEachChar, OffsetEachChar, ToVector(CharOffsets), ToVector(CharRotations));
    }
    chars->GetPath(path);
    fillRect = PathBounds(path);
    TGPPointF centre;
    GPRectFCentre(textRect, centre);
    RotatePathAbout(path, -fieldAngle, centre);
    return chars;
}

std::unique_ptr<TGPTextCharPaths> TSchriftInfo::BuildEnvelopeTextPath(TMyGraphics& /*graphics*/,
    const QString& text, TGPRectF& fillRect, TGPGraphicsPath& path, REAL fieldAngle, TTextInfo& textInfo,
    const TGPFontInfo& fontInfo, const TGPGraphicsPath& shapePath, const TGPRectF& textRect)
{
    m_pathText.clear(); // bent letters are no glyphs of the face
    TGPEnvelopeText envelope(shapePath, 2.5f);
    TLogFontA logFont;
    fontInfo.GetLogFont(logFont);
    envelope.SetFont(logFont);
    TGPGraphicsPath text0(FillModeWinding);
    REAL lineHeight = 0;
    envelope.LayoutInEnvelope(text0, text, lineHeight, textInfo.GetLineBreakText(), textInfo.TextFill,
        textInfo.VarCharWidth, textInfo.NewHorzAlignment == laBlockFill);
    auto chars = std::make_unique<TGPTextCharPaths>();
    chars->CreateFromPath(
        text0, path, ToVector(CharOffsets), ToVector(CharRotations), OffsetEachChar, RotateEachChar);
    TGPPointF centre;
    GPRectFCentre(textRect, centre);
    if (FillKind == tfAreaFill && (FillRotation == 1 || FillRotation == 2) && fieldAngle != 0) {
        if (FillRotation == 1)
            fillRect = PathBounds(path);
        RotatePathAbout(path, -fieldAngle, centre);
    } else {
        RotatePathAbout(path, -fieldAngle, centre);
        fillRect = PathBounds(path);
    }
    MergeOutline(path, true, false);
    return chars;
}

void TSchriftInfo::Draw(TMyGraphics& graphics, TGPTextCharPaths* chars, const TGPPointF& centre,
    REAL extraAngle, REAL fieldAngle, const TTextInfo& textInfo, const TGPFontInfo& fontInfo,
    const TGPRectF& textRect, const TGPRectF& clipRect, const TGPRectF& fillRect, const TGPGraphicsPath& path)
{
    const GraphicsState state = graphics.Save();
    if (textInfo.Orientation != toFillShape) {
        graphics.RotateTransform(-fieldAngle);
        graphics.IntersectClip(clipRect);
        graphics.RotateTransform(fieldAngle);
    }
    // A path whose merge waited is the letters themselves; what cuts or fills along the merged
    // outline gets it, merged at the first such use.
    TWaitingMerge* waiting = WaitingMergeOf(path);
    const TMergedSource merged = [this, waiting, &path]() -> const TGPGraphicsPath& {
        return waiting ? MergeNow(*waiting, path) : path;
    };
    const TGPGraphicsPath* apart = waiting ? &path : LettersApart(path);
    const REAL frameAngle = extraAngle + textInfo.GetTextAngle();
    if (OnPaintBackground && FillKind == tfFieldBackground) {
        const GraphicsState inner = graphics.Save();
        graphics.ResetClip();
        graphics.SetClip(&merged(), CombineModeExclude);
        OnPaintBackground(graphics, textRect, fieldAngle);
        graphics.Restore(inner);
    }
    if (BackgroundKind != tbNone)
        DrawBackground(graphics, chars, centre, frameAngle, fieldAngle, fontInfo, merged());
    // Where the device keeps text, letters filled with the font colour or with one brush (a
    // linear blend) are text (an outline is drawn over them as a line, as everywhere); letters of
    // other fills stay outlines and carry text that is found but not seen.
    const TGPGlyphText letters = GlyphText(graphics, chars, centre, frameAngle, fieldAngle, fontInfo, path);
    DrawEffect(graphics, fontInfo, merged, apart);
    const bool fillAsText
        = FillLettersAsText(graphics, letters, centre, frameAngle, fieldAngle, fontInfo, fillRect, path);
    if (!fillAsText)
        DrawLetterFill(graphics, chars, centre, frameAngle, fieldAngle, fontInfo, fillRect, merged());
    DrawOutline(graphics, merged, apart);
    if (!fillAsText)
        AddFindableText(graphics, letters);
    graphics.Restore(state);
}

std::unique_ptr<TPlainLetters> TSchriftInfo::LayOutPlainLetters(TMyGraphics& graphics, const QString& text,
    const TGPPointF& textCentre, const TGPPointF& fieldCentre, REAL fieldAngle, const TTextInfo& textInfo,
    const TGPFontInfo& fontInfo, const TGPRectF& textRect, const TGPRectF& clipRect) const
{
    const bool plain = EffectKind == teNone && FillKind == tfFontColor && OutlineKind == tolNone
        && BackgroundKind == tbNone && !RotateEachChar && !OffsetEachChar && textInfo.UseNewAlignment;
    const uint8_t orientation = textInfo.Orientation;
    const bool inLines = orientation != toCircular && orientation != toFillShape && orientation != toDeformToShape
        && !((orientation == toVertical || orientation == toCurved) && textInfo.CanStackOrCurve(text));
    if (!plain || !inLines || !KeepsVectors(graphics) || NeedsShaping(text)
        || NeedsShaping(textInfo.GetLineBreakText()))
        return nullptr;
    // The layout BuildLinear makes, its letters only placed.
    const REAL textAngle = textInfo.GetTextAngle();
    TGPRectF layoutRect = LinearLayoutRect(textRect, textAngle);
    InflateGPRectF(layoutRect, -0.1f, -0.1f);
    TGPBlockText block;
    TLogFontA logFont;
    fontInfo.GetLogFont(logFont);
    block.SetFont(logFont);
    block.PlacesOnly = true;
    block.OutlinesWithin = ClipInLayoutFrame(clipRect, InkReach(), textAngle, textCentre, fieldAngle, fieldCentre);
    REAL lineHeight = 0;
    TGPRectF bounds;
    TGPGraphicsPath none;
    block.LayoutInRect(none, text, lineHeight, bounds, textInfo.GetLineBreakText(), textInfo.TextFill,
        textInfo.VarCharWidth, textInfo.AddDescent, textInfo.VertAlignment, textInfo.NewHorzAlignment, layoutRect);
    if (block.PlacesMissing)
        return nullptr; // a line was shaped after all
    auto letters = std::make_unique<TPlainLetters>();
    letters->Text = block.LinesLeftOut || textInfo.TextFill ? block.OutlinedGlyphs : text;
    letters->Text.remove(QChar(0xA6)); // a break mark, never drawn
    const TGPFontFamily family = FamilyOf(fontInfo);
    const int style = NearestFontStyle(family, fontInfo.GetGPFontStyle());
    TGPGlyphLetters& placed = letters->Letters;
    placed.Family = family.ResolvedName();
    placed.Bold = (style & FontStyleBold) != 0;
    placed.Italic = (style & FontStyleItalic) != 0;
    placed.Lines = std::move(block.LetterLines);
    placed.Places.reserve(block.LetterPlaces.size());
    for (const TGlyphPlace& p : block.LetterPlaces)
        placed.Places.push_back({ p.Char, QTransform(p.ScaleX, 0, 0, 1, p.At.X, p.At.Y) });
    placed.LetterFont = LetterFontKey(logFont);
    placed.LetterOutline = [logFont](char32_t ch) {
        TGlyphData glyph;
        TCachedGlyphSource(logFont).LoadGlyph(ch, true, glyph);
        return glyph.Path ? glyph.Path->ToQPainterPath() : QPainterPath();
    };
    letters->FrameToWorld = LayoutToWorld(textAngle, textCentre, fieldAngle, fieldCentre);
    return letters;
}

bool TSchriftInfo::DrawPlainLetters(TMyGraphics& graphics, TPlainLetters& letters, REAL fieldAngle,
    const TTextInfo& textInfo, const TGPFontInfo& fontInfo, const TGPRectF& clipRect) const
{
    if (letters.Declined || !KeepsVectors(graphics))
        return false;
    const GraphicsState state = graphics.Save();
    graphics.RotateTransform(-fieldAngle);
    graphics.IntersectClip(clipRect);
    graphics.RotateTransform(fieldAngle);
    // Where the outlines' road would put the characters: it fits them onto the letters only where
    // that frame is where the letters stand.
    const QTransform frameToWorld = FrameToWorld(graphics, fieldAngle, TGPPointF(0, 0), textInfo.GetTextAngle());
    bool drawn = letters.Letters.Places.empty(); // every line lies outside the clip
    if (!drawn && NearlySameMap(frameToWorld, letters.FrameToWorld)) {
        TGPGlyphLetters world = letters.Letters;
        LinesIntoWorld(world.Lines, frameToWorld);
        for (TGPLetterPlace& place : world.Places)
            place.ToWorld = AffineProduct(place.ToWorld, frameToWorld);
        drawn = FillPlacedLetters(graphics, letters.Text, world, fontInfo.Color);
    }
    graphics.Restore(state);
    letters.Declined = !drawn;
    return drawn;
}

bool TSchriftInfo::FillLettersAsText(TMyGraphics& graphics, const TGPGlyphText& letters, const TGPPointF& centre,
    REAL frameAngle, REAL fieldAngle, const TGPFontInfo& fontInfo, const TGPRectF& fillRect,
    const TGPGraphicsPath& path) const
{
    if (FillKind == tfFontColor)
        return FillGlyphText(graphics, letters, TGPSolidBrush(fontInfo.Color));
    if (FillKind != tfAreaFill || FillRotation == 3)
        return false;
    // The fill as DrawLetterFill lays it out: over the letters' bounds, or over the text's own
    // rectangle turned with the field (and the text).
    TGPRectF rect = PathBounds(path);
    QTransform fillToWorld;
    if (FillRotation != 0) {
        rect = fillRect;
        if (FillRotation == 2)
            fillToWorld.translate(centre.X, centre.Y).rotate(-frameAngle).translate(-centre.X, -centre.Y);
        fillToWorld *= QTransform().rotate(-fieldAngle);
    }
    const std::unique_ptr<TGPBrush> brush = m_fill->OneBrushOver(rect);
    return brush && FillGlyphText(graphics, letters, *brush, fillToWorld);
}

bool TSchriftInfo::LettersHideWhatLiesUnder(const TGPFontInfo& fontInfo) const
{
    if (FillKind == tfFontColor)
        return QColor::fromRgba(fontInfo.Color).alpha() == 255;
    if (FillKind != tfAreaFill)
        return false;
    const std::unique_ptr<TGPBrush> brush = m_fill->OneBrushOver(TGPRectF(0, 0, 1, 1));
    QBrush qbrush;
    return brush && brush->GetQBrush(QTransform(), qbrush) && qbrush.isOpaque();
}

void TSchriftInfo::RememberPathLines(std::vector<TGPLetterLine> lines)
{
    m_pathLines = std::move(lines);
}

void TSchriftInfo::RememberPathText(const QString& text)
{
    m_pathLines.clear();
    m_pathBent = false;
    m_pathText = text;
    m_pathText.remove(QChar(0xA6)); // a break mark, never drawn
}

TGPGlyphText TSchriftInfo::GlyphText(TMyGraphics& graphics, TGPTextCharPaths* chars, const TGPPointF& centre,
    REAL frameAngle, REAL fieldAngle, const TGPFontInfo& fontInfo, const TGPGraphicsPath& path) const
{
    TGPGlyphText text;
    if (!chars || chars->GetCount() == 0 || m_pathText.isEmpty())
        return text;
    text.Text = m_pathText;
    text.Drawn = &path;
    text.Bent = m_pathBent;
    text.Letters = [&graphics, chars, centre, frameAngle, fieldAngle, &fontInfo, &lines = m_pathLines] {
        TGPGlyphLetters letters;
        const TGPFontFamily family = FamilyOf(fontInfo);
        const int style = NearestFontStyle(family, fontInfo.GetGPFontStyle());
        letters.Family = family.ResolvedName();
        letters.Bold = (style & FontStyleBold) != 0;
        letters.Italic = (style & FontStyleItalic) != 0;
        // The characters lie in the text's frame; the letters are drawn in the world.
        const QTransform frameToWorld = FrameToWorld(graphics, fieldAngle, centre, frameAngle);
        letters.Lines = lines;
        LinesIntoWorld(letters.Lines, frameToWorld);
        letters.Outlines.reserve(size_t(chars->GetCount()));
        for (int i = 0; i < chars->GetCount(); ++i)
            letters.Outlines.push_back(frameToWorld.map(chars->GetChar(i)->Path.ToQPainterPath()));
        return letters;
    };
    return text;
}

void TSchriftInfo::DrawBackground(TMyGraphics& graphics, TGPTextCharPaths* chars, const TGPPointF& centre,
    REAL frameAngle, REAL fieldAngle, const TGPFontInfo& fontInfo, const TGPGraphicsPath& path)
{
    if (BackgroundKind == tbNone)
        return;
    const GraphicsState state = graphics.Save();
    graphics.ResetClip();
    if (FillKind == tfFieldBackground || FillKind == tfFieldFill)
        graphics.SetClip(&path, CombineModeExclude);
    const REAL fontSize = fontInfo.Size;
    std::vector<TGPRectF> rects;
    switch (BackgroundKind) {
    case tbGlow:
        if (chars && chars->GetLineBounds(rects, true)) {
            EnterTextFrame(graphics, fieldAngle, centre, frameAngle);
            chars->DrawBlurredBand(graphics, rects.front(), 0, fontSize * BackGlowSize, BackGlowColor);
        }
        break;
    case tbOversize:
        FillAndStrokePath(graphics, path, OversizeColor, false, RoundJoins, fontSize * OversizeSize);
        break;
    case tbPlate:
        if (chars && chars->GetLineBounds(rects, PlateCoversAllLines)) {
            EnterTextFrame(graphics, fieldAngle, centre, frameAngle);
            const REAL sizes[6] = { 0, PlateRoundSize, PlateBevelSize, PlateHexSize, 0, PlateBulgeSize };
            for (const TGPRectF& r : rects) {
                const TGPRectF plate(-r.Width / 2, -r.Height / 2, r.Width, r.Height);
                DrawBackgroundPlate(graphics, r, plate, sizes[PlateForm % 6], PlateForm,
                    fontSize * PlateGradientWidth, fontSize * PlateOverhangY, fontSize * PlateOverhangX,
                    PlateColor);
            }
        }
        break;
    default:
        break;
    }
    graphics.Restore(state);
}

void TSchriftInfo::DrawEffect(TMyGraphics& graphics, const TGPFontInfo& fontInfo,
    const TMergedSource& merged, const TGPGraphicsPath* apart)
{
    if (EffectKind == teNone)
        return;
    auto offset = [&](REAL size) { return EffectOffset(EffectDirection, size); };
    // The copies of a shadow, relief or engraving are figures, never text: in a PDF every
    // extractor would find the text again in them.
    if (EffectKind == teShadow) {
        const TGPPointF o = offset(ShadowSize);
        // Under letters that hide what lies beneath them the copies need no clip to stay outside;
        // elsewhere it cuts the letters out itself, kept as a picture for the next paint.
        const bool covered = LettersHideWhatLiesUnder(fontInfo);
        DrawPathStepShadowOutside(graphics, merged(), SoftEdge, o.X, o.Y, ShadowColor, covered, apart);
        return;
    }
    const TGPGraphicsPath& path = merged();
    const GraphicsState state = graphics.Save();
    graphics.SetClip(&path, CombineModeExclude); // effects show only outside the letters
    switch (EffectKind) {
    case teRelief:
    case teEngraved: {
        const TGPPointF o = offset(ReliefSize);
        const ARGB first = EffectKind == teRelief ? ReliefLightColor : ReliefDarkColor;
        const ARGB second = EffectKind == teRelief ? ReliefDarkColor : ReliefLightColor;
        DrawPathStepShadow(graphics, path, SoftEdge, -o.X, -o.Y, first);
        DrawPathStepShadow(graphics, path, SoftEdge, o.X, o.Y, second);
        break;
    }
    case teExtruded:
        FillPathExtruded(graphics, path, ExtrudeColor, EffectDirection, SoftEdge, ExtrudeDepth);
        break;
    case teGlow:
        DrawPathGlow(graphics, path, GlowColor, GlowSize);
        break;
    default:
        break;
    }
    graphics.Restore(state);
}

void TSchriftInfo::DrawLetterFill(TMyGraphics& graphics, TGPTextCharPaths* chars, const TGPPointF& centre,
    REAL frameAngle, REAL fieldAngle, const TGPFontInfo& fontInfo, const TGPRectF& fillRect,
    const TGPGraphicsPath& path)
{
    switch (FillKind) {
    case tfFontColor:
        SharedBrush().SetColor(fontInfo.Color);
        graphics.FillPath(&SharedBrush(), &path);
        return;
    case tfMultiColor:
        TGPTextCharPaths::FillCharsColorCycle(graphics, path, FillColorsOscillate, ToVector(FillColors));
        return;
    case tfAreaFill:
        break;
    default:
        return;
    }
    const GraphicsState state = graphics.Save();
    if (FillRotation == 3 && chars) {
        EnterTextFrame(graphics, fieldAngle, centre, frameAngle);
        for (int i = 0; i < chars->GetCount(); ++i) {
            const TGPTextCharInfo* ch = chars->GetChar(i);
            const GraphicsState one = graphics.Save();
            graphics.SetClip(&ch->Path, CombineModeIntersect);
            TGPPointF c;
            GPRectFCentre(ch->Bounds, c);
            RotateGraphicsAbout(graphics, c, -ch->Angle);
            m_fill->Draw(graphics, ch->Bounds);
            graphics.Restore(one);
        }
    } else {
        graphics.SetClip(&path, CombineModeIntersect);
        if (FillRotation == 0) {
            m_fill->Draw(graphics, PathBounds(path));
        } else {
            graphics.RotateTransform(-fieldAngle);
            if (FillRotation == 2)
                RotateGraphicsAbout(graphics, centre, -frameAngle);
            m_fill->Draw(graphics, fillRect);
        }
    }
    graphics.Restore(state);
}

const TGPGraphicsPath* TSchriftInfo::LettersApart(const TGPGraphicsPath& path) const
{
    return m_lettersApart.GetPointCount() > 0 && TextPathKey(path) == m_lettersApartKey ? &m_lettersApart : nullptr;
}

TSchriftInfo::TWaitingMerge* TSchriftInfo::WaitingMergeOf(const TGPGraphicsPath& path)
{
    if (m_waitingMerges.empty())
        return nullptr;
    const size_t key = TextPathKey(path);
    for (TWaitingMerge& waiting : m_waitingMerges)
        if (waiting.Key == key)
            return &waiting;
    return nullptr;
}

const TGPGraphicsPath& TSchriftInfo::MergeNow(TWaitingMerge& waiting, const TGPGraphicsPath& path)
{
    if (!waiting.Merged) {
        waiting.Outline = path;
        waiting.Outline.Outline(nullptr, kMergeFlatness);
        waiting.Merged = true;
    }
    return waiting.Outline;
}

const TGPGraphicsPath& TSchriftInfo::MergedOutline(const TGPGraphicsPath& path)
{
    TWaitingMerge* waiting = WaitingMergeOf(path);
    return waiting ? MergeNow(*waiting, path) : path;
}

void TSchriftInfo::DrawOutline(TMyGraphics& graphics, const TMergedSource& merged, const TGPGraphicsPath* apart)
{
    if (OutlineKind == tolNone)
        return;
    TGPPen pen(OutlineColor, OutlineWidth);
    if (RoundJoins) {
        pen.SetLineJoin(LineJoinRound);
    } else {
        pen.SetLineJoin(LineJoinMiterClipped);
        pen.SetMiterLimit(2);
    }
    if (OutlineKind == tolSingle && apart && StrokeLettersApart(graphics, pen, *apart))
        return;
    const TGPGraphicsPath& path = merged();
    switch (OutlineKind) {
    case tolSingle:
        graphics.DrawPath(&pen, &path);
        break;
    case tolDouble: {
        const GraphicsState state = graphics.Save();
        graphics.SetClip(&path, CombineModeIntersect); // both lines lie inside the letters
        DrawPathDoubleOutline(
            graphics, path, InnerOutlineColor, RoundJoins, OutlineWidth, InnerOutlineWidth, OutlineColor);
        graphics.Restore(state);
        break;
    }
    case tolGlowing:
        DrawPathHalo(
            graphics, path, GlowLineColor, RoundJoins, GlowLineHaloWidth, GlowLineWidth, GlowLineHaloColor);
        break;
    case tolMultiColor: {
        if (OutlineColors.isEmpty())
            break;
        TGPGraphicsPathIterator sections(&path);
        TGPGraphicsPath section;
        for (int i = 0; sections.NextMarker(&section) > 0; ++i) {
            pen.SetColor(
                OutlineColors[ColorCycleIndex(i, int(OutlineColors.size()), OutlineColorsOscillate)]);
            graphics.DrawPath(&pen, &section);
        }
        break;
    }
    default:
        break;
    }
}
