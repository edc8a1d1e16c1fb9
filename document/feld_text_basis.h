#pragma once
// The base of every field that carries a text: font, text layout, font effects, the cached
// character paths built from them and the painting order fill, border, text.

#include "document/feld_flaeche.h"
#include "document/font_info.h"
#include "document/path_point_editor.h"
#include "document/schrift_info.h"
#include "document/text_info.h"
#include "platform/gdiplus/gp_path.h"

#include <memory>

class TGPTextCharPaths;
struct TPlainLetters;
class TMyGraphics;

class TFeldTextBasis : public TFeldFlaeche {
public:
    TFeldTextBasis(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y);
    ~TFeldTextBasis() override;

    virtual void PaintText(
        TGPGraphics&, const TPaintContext&, const TGPRectF& /*fieldRect*/, const TGPRectF& /*innerRect*/) { }

    void ReadFromReader(TReader& reader) override;
    void ReadFromReaderPlain(TReader& reader) override;
    void WriteToWriter(TWriter& writer) override;
    bool HasTextPath() const override { return Layout->HasEditablePath(); }
    QString GetTreeCaption() const override { return Text; }
    void AddUsedFont(QStringList& fonts) override;
    void PaintEditOverlay(TGPGraphics& graphics, bool showPath, REAL zoom) override;
    void DrawSelectionOutline() override;
    bool EditPathPoint(const TGPPointF& point, bool insert, bool remove) override;
    int GetPathPointCursor(const TGPPointF& point, bool insertAllowed, bool deleteAllowed) override;
    void DragPathPoint(const TGPPointF& point) override;
    void Paint(TGPGraphics& graphics, const TPaintContext& context) override;
    void ResetCache() override;
    void MarkStructuresUsed() override;

    void Assign(const TFeldTextBasis& source);
    // The effective font: the area's when inherited, else the field's own.
    const TFontInfo& GetFontInfo() const;
    const TFontInfo& GetInheritedFontInfo() const;
    void SetText(const QString& text);
    // Builds CharPaths when missing and the text is not blank; with a shape path and the
    // fill-shape orientation the text flows into the shape.
    void EnsureCharPaths(TMyGraphics& graphics, const TGPGraphicsPath* shapePath);
    // The same for owners without circular or curved text; stacked text becomes one
    // character per line. textAngle turns the text about TextOrigin beyond the layout's angle.
    void EnsurePlainCharPaths(TMyGraphics& graphics, REAL textAngle = 0);
    // Half the size of a path point's handle in sheet units: 50 / the view's zoom.
    REAL PathHandleSize() const;

    TPathPointEditor PathPoints;
    TFontInfo Font;
    bool InheritFont = true;
    std::unique_ptr<TSchriftInfo> Effects;
    QString Text;
    std::unique_ptr<TTextInfo> Layout;
    TGPRectF TextRect;
    REAL TextInset = 0;
    TGPGraphicsPath TextPath;
    std::unique_ptr<TGPTextCharPaths> CharPaths;
    // The letters' places where they go out as text without outlines (TSchriftInfo::LayOutPlainLetters);
    // kept, like CharPaths, until the text or the field changes.
    std::unique_ptr<TPlainLetters> PlainLetters;
    TGPRectF TextBounds;
    TGPPointF TextOrigin;

protected:
    void ReadTextBaseRecord(TReader& reader);
    void WriteTextBaseRecord(TWriter& writer) const;
};
