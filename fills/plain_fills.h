#pragma once
// Plain fills: one kind of paint (a picture, a two-colour blend, a tiled texture or a hatch)
// in one rectangle, with a type code, a stream factory and a shared empty fill that stands for
// no fill. `TFillLine` is the brush of a line and keeps one fill of each line-capable kind.

#include "blends/hatch_blend_info.h"
#include "platform/gdiplus/gp_types.h"

#include <QString>

#include <cstdint>
#include <memory>

class TBildBasis;
class TGPBrush;
class TGPGraphics;
class TGPGraphicsPath;
class TGPTexture;
class TGPTextures;
class TReader;
class TWriter;
class TFillBasic;

// Deletes a fill unless it is the shared empty fill.
struct TFillDeleter {
    void operator()(TFillBasic* fill) const;
};
using TFillPtr = std::unique_ptr<TFillBasic, TFillDeleter>;

enum TFillCode : uint8_t {
    fillNone = 0,
    fillImage = 1,
    fillBlending = 2,
    fillTexture = 3,
    fillHatch = 4,
};

class TFillBasic {
public:
    explicit TFillBasic(uint8_t code = fillNone)
        : Code(code)
    {
    }
    virtual ~TFillBasic() = default;
    TFillBasic(const TFillBasic&) = delete;
    TFillBasic& operator=(const TFillBasic&) = delete;

    // The kind's values after the type code.
    virtual void ReadFromReader(TReader&) { }
    // An independent copy; the base answers the shared empty fill.
    virtual TFillPtr Clone() const;
    // Takes over the settings of a fill of the same kind; other kinds are ignored.
    virtual void Assign(const TFillBasic&) { }
    virtual void Draw(TGPGraphics&, const TGPRectF&) { }
    // One solid colour: a line can then be drawn with a plain pen.
    virtual bool IsSingleColor() const { return false; }
    // The one brush Draw fills rect with, where the kind's whole look is one brush; else nullptr.
    virtual std::unique_ptr<TGPBrush> OneBrushOver(const TGPRectF& rect) const;
    virtual void ClearSourceName() { }
    // The type code; the kinds append their values.
    virtual void WriteToWriter(TWriter& writer) const;

    // Draw clipped to the path; the graphics state is restored also on failure.
    void DrawInPath(TGPGraphics& graphics, const TGPRectF& rect, const TGPGraphicsPath& path);

    uint8_t Code;
};

TFillBasic* EmptyFill();
inline bool IsEmptyFill(const TFillBasic* fill)
{
    return fill == EmptyFill();
}
inline TFillPtr EmptyFillPtr()
{
    return TFillPtr(EmptyFill());
}

// Reads the type code (low eight bits) and the kind; codes other than 1..4 give the shared empty
// fill and read nothing more.
TFillPtr ReadFillFromReader(TReader& reader);

// Fill kind codes of documents before version 13 (low seven bits): 1 -> 2, 2 -> 3, 3 -> 1,
// 4 -> 4, anything else -> 0.
uint8_t RemapOldFillKind(int32_t oldKind);

class TFillImage : public TFillBasic {
public:
    TFillImage(); // an empty picture in the shared pool
    explicit TFillImage(TReader& reader);
    ~TFillImage() override;
    static std::unique_ptr<TFillImage> CreateFromBild(const TBildBasis& picture);
    static std::unique_ptr<TFillImage> CreateFromFile(const QString& fileName);
    static std::unique_ptr<TFillImage> CreateCopy(const TFillBasic& source);

    void ReadFromReader(TReader& reader) override;
    TFillPtr Clone() const override;
    void Assign(const TFillBasic& source) override;
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) override;
    // Forgets the folder, so that the file name is looked up in the default picture folder.
    void ClearSourceName() override;
    void WriteToWriter(TWriter& writer) const override;

    std::unique_ptr<TBildBasis> Bild;
};

class TFillBlending : public TFillBasic {
public:
    TFillBlending();
    explicit TFillBlending(TReader& reader);
    static std::unique_ptr<TFillBlending> CreateWithColors(uint8_t kind, ARGB color1, ARGB color2);
    static std::unique_ptr<TFillBlending> CreateFromOldSettings(const TOldBlendSettings& settings);
    static std::unique_ptr<TFillBlending> CreateCopy(const TFillBasic& source);

    void ReadFromReader(TReader& reader) override;
    TFillPtr Clone() const override;
    void Assign(const TFillBasic& source) override;
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) override;
    // Blend kinds 0 and 1 are one colour.
    bool IsSingleColor() const override;
    std::unique_ptr<TGPBrush> OneBrushOver(const TGPRectF& rect) const override;
    void WriteToWriter(TWriter& writer) const override;

    TBlendInfo Blend;
};

class TFillTexture : public TFillBasic {
public:
    TFillTexture(); // "(Keine Textur)"
    explicit TFillTexture(TReader& reader);
    // The texture of that display name in `textures` (the list of the document it belongs to).
    static std::unique_ptr<TFillTexture> CreateByName(const QString& displayName, const TGPTextures& textures);
    static std::unique_ptr<TFillTexture> CreateCopy(const TFillBasic& source);

    void ReadFromReader(TReader& reader) override;
    TFillPtr Clone() const override;
    void Assign(const TFillBasic& source) override;
    // The tiles are anchored at the world origin, not at the rectangle.
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) override;
    void WriteToWriter(TWriter& writer) const override;

    // The texture of that display name, "(Keine Textur)" when the list has none.
    void SetTextureName(const QString& displayName, const TGPTextures& textures);

    TGPTexture* Texture; // an entry of a document's list or the catalogue, never freed here
};

class TFillHatch : public TFillBasic {
public:
    TFillHatch();
    explicit TFillHatch(TReader& reader);
    static std::unique_ptr<TFillHatch> CreateFromOldSettings(const TOldHatchSettings& settings);
    static std::unique_ptr<TFillHatch> CreateCopy(const TFillBasic& source);

    void ReadFromReader(TReader& reader) override;
    TFillPtr Clone() const override;
    void Assign(const TFillBasic& source) override;
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) override;
    void WriteToWriter(TWriter& writer) const override;

    TGPHatchInfo Hatch;
};

// The brush of a line. Code is the kind chosen (2 blending, 3 texture, 4 hatch; anything else
// paints nothing); all three fills are always there, so switching the kind keeps the others.
class TFillLine : public TFillBasic {
public:
    TFillLine(uint8_t blendKind, ARGB color1, ARGB color2, bool visible);
    explicit TFillLine(TReader& reader);
    ~TFillLine() override;

    // No type code of its own in front: the code, the visible flag, then the three fills' records.
    void ReadFromReader(TReader& reader) override;
    // Copied only through Assign.
    TFillPtr Clone() const override { return EmptyFillPtr(); }
    // Takes over a line brush; other fills are ignored.
    void Assign(const TFillBasic& source) override;
    void Draw(TGPGraphics& graphics, const TGPRectF& rect) override;
    bool IsSingleColor() const override;
    void WriteToWriter(TWriter& writer) const override;

    // Colour 1 or 2 of a single-coloured blend.
    ARGB SingleColor() const;

    bool Visible = false;
    std::unique_ptr<TFillBlending> Blending;
    std::unique_ptr<TFillTexture> Texture;
    std::unique_ptr<TFillHatch> Hatch;
};

// Makes the shared empty fill at start.
void RegisterPlainFillStartup();
