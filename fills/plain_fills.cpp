/*
 * Paints a rectangle with a picture, a blend, a texture or a hatch, and saves, reads and copies
 * such fills. A saved record is the type code followed by the kind's own values;
 * ReadFillFromReader consumes the code and the constructor of that kind reads on from there, so
 * each writer and its reader must keep the same order. Assign tells kinds apart by dynamic_cast
 * and not by Code, because a line brush carries the same codes as the plain kinds. One shared
 * object stands for the empty fill, and the deleter of TFillPtr spares it.
 */
#include "fills/plain_fills.h"

#include "base/startup.h"
#include "blends/gp_blend_painting.h"
#include "blends/gp_hatch_painting.h"
#include "fills/textures.h"
#include "pictures/bild_basis.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_path.h"

namespace {

// A line brush's slot keeps a fill of its own kind; a record of another kind leaves defaults.
template <class T> std::unique_ptr<T> ReadSlot(TReader& reader)
{
    // The whole record is read even when its kind is the wrong one, so that the stream stands at
    // the start of the next slot afterwards. A fill of another kind is freed on return, while the
    // shared empty fill survives through its deleter.
    TFillPtr fill = ReadFillFromReader(reader);
    if (auto* typed = dynamic_cast<T*>(fill.get())) {
        // Ownership moves only after the cast succeeded. The result may use plain delete, because
        // the shared empty fill is a bare TFillBasic and cannot pass a cast to a derived kind.
        fill.release();
        return std::unique_ptr<T>(typed);
    }
    return std::make_unique<T>();
}

} // namespace

// --- TFillBasic ------------------------------------------------------------------------

void TFillDeleter::operator()(TFillBasic* fill) const
{
    // With this test a TFillPtr can hold the shared fill like an owned one, and its holder need
    // not know which of the two it has.
    if (fill != EmptyFill())
        delete fill;
}

TFillPtr TFillBasic::Clone() const
{
    return EmptyFillPtr();
}

void TFillBasic::WriteToWriter(TWriter& writer) const
{
    // The image, blending, texture and hatch writers call this first and then append their values.
    // For the empty fill the code 0 is the whole record.
    writer.WriteInteger(int32_t(Code));
}

std::unique_ptr<TGPBrush> TFillBasic::OneBrushOver(const TGPRectF&) const
{
    return nullptr;
}

void TFillBasic::DrawInPath(TGPGraphics& graphics, const TGPRectF& rect, const TGPGraphicsPath& path)
{
    // The guard must stand before SetClip, so that the state it restores still has the caller's
    // clip. Intersecting keeps that clip in force: only what lies inside both it and the path is
    // painted.
    TGPStateGuard guard(graphics);
    graphics.SetClip(&path, CombineModeIntersect);
    Draw(graphics, rect);
}

TFillBasic* EmptyFill()
{
    // Made on the first call and never freed, so it stays valid even while other static objects
    // are destroyed at exit. The address must not change, since IsEmptyFill and the deleter
    // compare pointers.
    static auto* fill = new TFillBasic(fillNone);
    return fill;
}

TFillPtr ReadFillFromReader(TReader& reader)
{
    // Only the low byte decides: a stored 258 (0x102) gives 2 and is read as a blend.
    switch (uint8_t(reader.ReadInteger() & 0xFF)) {
    case fillImage:
        return TFillPtr(new TFillImage(reader));
    case fillBlending:
        return TFillPtr(new TFillBlending(reader));
    case fillTexture:
        return TFillPtr(new TFillTexture(reader));
    case fillHatch:
        return TFillPtr(new TFillHatch(reader));
    default:
        return EmptyFillPtr();
    }
}

uint8_t RemapOldFillKind(int32_t oldKind)
{
    // Bit 7 and everything above it are dropped first: 131 (0x83) gives 3 and so fillImage. Apply
    // this once only, as the result is already a present-day code: old 1 becomes 2, and a second
    // pass would turn that into 3.
    switch (oldKind & 0x7F) {
    case 1:
        return fillBlending;
    case 2:
        return fillTexture;
    case 3:
        return fillImage;
    case 4:
        return fillHatch;
    default:
        return fillNone;
    }
}

// --- TFillImage ------------------------------------------------------------------------

TFillImage::TFillImage()
    : TFillBasic(fillImage)
    , Bild(std::make_unique<TBildBasis>(false))
{
}

TFillImage::TFillImage(TReader& reader)
    : TFillImage()
{
    ReadFromReader(reader);
}

TFillImage::~TFillImage() = default;

std::unique_ptr<TFillImage> TFillImage::CreateFromBild(const TBildBasis& picture)
{
    auto fill = std::make_unique<TFillImage>();
    fill->Bild->Assign(picture);
    return fill;
}

std::unique_ptr<TFillImage> TFillImage::CreateFromFile(const QString& fileName)
{
    auto fill = std::make_unique<TFillImage>();
    fill->Bild->LoadFromFile(fileName);
    return fill;
}

std::unique_ptr<TFillImage> TFillImage::CreateCopy(const TFillBasic& source)
{
    auto fill = std::make_unique<TFillImage>();
    fill->Assign(source);
    return fill;
}

void TFillImage::ReadFromReader(TReader& reader)
{
    Bild->ReadFromReader(reader, reader.Version.Minor, false);
}

TFillPtr TFillImage::Clone() const
{
    // CreateCopy returns a pointer with the standard deleter, so the object is released and
    // wrapped again in a TFillPtr.
    return TFillPtr(CreateCopy(*this).release());
}

void TFillImage::Assign(const TFillBasic& source)
{
    // Another kind fails the cast and leaves the picture as it was; the second test keeps the
    // picture from being assigned to itself.
    if (auto* image = dynamic_cast<const TFillImage*>(&source); image && image != this)
        Bild->Assign(*image->Bild);
}

void TFillImage::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    Bild->Draw(graphics, rect, false, false);
}

void TFillImage::ClearSourceName()
{
    Bild->Ordner.clear();
}

void TFillImage::WriteToWriter(TWriter& writer) const
{
    TFillBasic::WriteToWriter(writer);
    Bild->WriteToWriter(writer, false);
}

// --- TFillBlending ---------------------------------------------------------------------

TFillBlending::TFillBlending()
    : TFillBasic(fillBlending)
{
}

TFillBlending::TFillBlending(TReader& reader)
    : TFillBlending()
{
    ReadFromReader(reader);
}

std::unique_ptr<TFillBlending> TFillBlending::CreateWithColors(uint8_t kind, ARGB color1, ARGB color2)
{
    auto fill = std::make_unique<TFillBlending>();
    fill->Blend = TBlendInfo(kind, color1, color2);
    return fill;
}

std::unique_ptr<TFillBlending> TFillBlending::CreateFromOldSettings(const TOldBlendSettings& settings)
{
    auto fill = std::make_unique<TFillBlending>();
    fill->Blend.SetFromOldSettings(settings);
    return fill;
}

std::unique_ptr<TFillBlending> TFillBlending::CreateCopy(const TFillBasic& source)
{
    auto fill = std::make_unique<TFillBlending>();
    fill->Assign(source);
    return fill;
}

void TFillBlending::ReadFromReader(TReader& reader)
{
    Blend.ReadFromReader(reader);
}

TFillPtr TFillBlending::Clone() const
{
    return TFillPtr(CreateCopy(*this).release());
}

void TFillBlending::Assign(const TFillBasic& source)
{
    if (auto* blending = dynamic_cast<const TFillBlending*>(&source))
        Blend = blending->Blend;
}

void TFillBlending::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    PaintBlendInfo(graphics, rect, Blend);
}

bool TFillBlending::IsSingleColor() const
{
    return Blend.Kind == bfColor1 || Blend.Kind == bfColor2;
}

std::unique_ptr<TGPBrush> TFillBlending::OneBrushOver(const TGPRectF& rect) const
{
    return BlendBrushOver(rect, Blend);
}

void TFillBlending::WriteToWriter(TWriter& writer) const
{
    TFillBasic::WriteToWriter(writer);
    Blend.WriteToWriter(writer);
}

// --- TFillTexture ----------------------------------------------------------------------

TFillTexture::TFillTexture()
    : TFillBasic(fillTexture)
    , Texture(DefaultTexture())
{
}

TFillTexture::TFillTexture(TReader& reader)
    : TFillTexture()
{
    ReadFromReader(reader);
}

std::unique_ptr<TFillTexture> TFillTexture::CreateByName(const QString& displayName, const TGPTextures& textures)
{
    auto fill = std::make_unique<TFillTexture>();
    fill->SetTextureName(displayName, textures);
    return fill;
}

std::unique_ptr<TFillTexture> TFillTexture::CreateCopy(const TFillBasic& source)
{
    auto fill = std::make_unique<TFillTexture>();
    fill->Assign(source);
    return fill;
}

void TFillTexture::ReadFromReader(TReader& reader)
{
    // The record holds a reference that is resolved through the textures belonging to this reader.
    // The fill keeps the bare pointer, so the entry must outlive it.
    Texture = TexturesOf(reader).ReadReference(reader);
}

TFillPtr TFillTexture::Clone() const
{
    return TFillPtr(CreateCopy(*this).release());
}

void TFillTexture::Assign(const TFillBasic& source)
{
    // Only the pointer is copied: source and copy then draw with the same texture entry.
    if (auto* texture = dynamic_cast<const TFillTexture*>(&source))
        Texture = texture->Texture;
}

void TFillTexture::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    // Texture must point to an entry here; having no texture is expressed by the default entry,
    // not by null.
    Texture->FillRect(graphics, rect, false);
}

void TFillTexture::WriteToWriter(TWriter& writer) const
{
    TFillBasic::WriteToWriter(writer);
    Texture->WriteReference(writer);
}

void TFillTexture::SetTextureName(const QString& displayName, const TGPTextures& textures)
{
    Texture = textures.FindByName(displayName);
}

// --- TFillHatch ------------------------------------------------------------------------

TFillHatch::TFillHatch()
    : TFillBasic(fillHatch)
{
}

TFillHatch::TFillHatch(TReader& reader)
    : TFillHatch()
{
    ReadFromReader(reader);
}

std::unique_ptr<TFillHatch> TFillHatch::CreateFromOldSettings(const TOldHatchSettings& settings)
{
    auto fill = std::make_unique<TFillHatch>();
    fill->Hatch.Style = settings.Style;
    // The first alpha and colour make the foreground, the second pair the background.
    fill->Hatch.ForeColor = ColorToARGBAlpha(settings.Alpha1, TColor(settings.Color1));
    fill->Hatch.BackColor = ColorToARGBAlpha(settings.Alpha2, TColor(settings.Color2));
    return fill;
}

std::unique_ptr<TFillHatch> TFillHatch::CreateCopy(const TFillBasic& source)
{
    auto fill = std::make_unique<TFillHatch>();
    fill->Assign(source);
    return fill;
}

void TFillHatch::ReadFromReader(TReader& reader)
{
    Hatch.ReadFromReader(reader);
}

TFillPtr TFillHatch::Clone() const
{
    return TFillPtr(CreateCopy(*this).release());
}

void TFillHatch::Assign(const TFillBasic& source)
{
    if (auto* hatch = dynamic_cast<const TFillHatch*>(&source))
        Hatch = hatch->Hatch;
}

void TFillHatch::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    PaintHatchInfoInRect(graphics, rect, Hatch, false, false);
}

void TFillHatch::WriteToWriter(TWriter& writer) const
{
    TFillBasic::WriteToWriter(writer);
    Hatch.WriteToWriter(writer);
}

// --- TFillLine -------------------------------------------------------------------------

TFillLine::TFillLine(uint8_t blendKind, ARGB color1, ARGB color2, bool visible)
    : TFillBasic(fillBlending)
    , Visible(visible)
    , Blending(TFillBlending::CreateWithColors(blendKind, color1, color2))
    , Texture(std::make_unique<TFillTexture>())
    , Hatch(std::make_unique<TFillHatch>())
{
}

TFillLine::TFillLine(TReader& reader)
    : TFillLine(TBlendInfo::DefaultKind, TBlendInfo::DefaultColor1, TBlendInfo::DefaultColor2, false)
{
    Code = fillNone;
    ReadFromReader(reader);
}

TFillLine::~TFillLine() = default;

void TFillLine::ReadFromReader(TReader& reader)
{
    // Same order as in WriteToWriter. The three slots are replaced by new objects, so pointers to
    // the former ones are invalid after this call; a slot whose record is of another kind gets
    // that fill's defaults.
    Code = uint8_t(reader.ReadInteger() & 0xFF);
    Visible = reader.ReadBoolean();
    Blending = ReadSlot<TFillBlending>(reader);
    Texture = ReadSlot<TFillTexture>(reader);
    Hatch = ReadSlot<TFillHatch>(reader);
}

void TFillLine::Assign(const TFillBasic& source)
{
    auto* line = dynamic_cast<const TFillLine*>(&source);
    if (!line || line == this)
        return;
    Code = line->Code;
    Visible = line->Visible;
    // The settings are copied into the existing slots, so pointers to this line's fills stay
    // valid, unlike after ReadFromReader. Slots that Code does not select are copied as well.
    Blending->Assign(*line->Blending);
    Texture->Assign(*line->Texture);
    Hatch->Assign(*line->Hatch);
}

void TFillLine::Draw(TGPGraphics& graphics, const TGPRectF& rect)
{
    // Code and Visible are independent: a hidden line keeps its kind and settings and merely
    // paints nothing. The codes for a picture and for no fill end in the default branch.
    if (!Visible)
        return;
    switch (Code) {
    case fillBlending:
        Blending->Draw(graphics, rect);
        break;
    case fillTexture:
        Texture->Draw(graphics, rect);
        break;
    case fillHatch:
        Hatch->Draw(graphics, rect);
        break;
    default:
        break;
    }
}

bool TFillLine::IsSingleColor() const
{
    return Code == fillBlending && Blending->IsSingleColor();
}

ARGB TFillLine::SingleColor() const
{
    // Meaningful only when IsSingleColor is true. Code is not looked at, and a blend of two
    // colours answers its first one.
    return Blending->Blend.Kind == bfColor2 ? Blending->Blend.Color2 : Blending->Blend.Color1;
}

void TFillLine::WriteToWriter(TWriter& writer) const
{
    // All three fills are written whatever Code says, each with its own type code in front. The
    // line's leading code is the chosen kind, so ReadFillFromReader cannot read this record: a
    // line with code 2 would be taken for a plain blend.
    writer.WriteInteger(int32_t(Code));
    writer.WriteBoolean(Visible);
    Blending->WriteToWriter(writer);
    Texture->WriteToWriter(writer);
    Hatch->WriteToWriter(writer);
}

void RegisterPlainFillStartup()
{
    // Creates the fill at a fixed place in the startup order; an earlier call to EmptyFill would
    // simply have made the same object sooner.
    RegisterStartupStep(StartupOrder::EmptyPlainFill, "fills: empty plain fill", [] { EmptyFill(); });
}
