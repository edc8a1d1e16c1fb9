#include "base/my_graphics.h"

#include "base/gdip_stuff.h"
#include "base/geometry.h"
#include "base/gp_bitmap_pixels.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_image_attributes.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {

StringAlignment ToAlignment(int align)
{
    return align == 1 ? StringAlignmentCenter : align == 2 ? StringAlignmentFar : StringAlignmentNear;
}

} // namespace

int ScreenPixelsPerInch()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? int(std::lround(screen->logicalDotsPerInchX())) : 96;
}

// ---- construction -----------------------------------------------------------------------------

TMyGraphics::TMyGraphics(QPaintDevice* canvas, bool clearWhite, bool pixelUnit)
    : TGPGraphics(canvas)
{
    SetUp(clearWhite, pixelUnit);
}

TMyGraphics::TMyGraphics(QPainter* canvas, bool clearWhite, bool pixelUnit)
    : TGPGraphics(canvas)
{
    SetUp(clearWhite, pixelUnit);
}

TMyGraphics::TMyGraphics(QPaintDevice* printer, bool clearWhite, PrinterTag)
    : TGPGraphics(printer)
{
    SetUp(clearWhite, false);
}

TMyGraphics::TMyGraphics(TGPBitmap* bitmap)
    : TGPGraphics(static_cast<TGPImage*>(bitmap))
{
    Scale = 25.4f / REAL(ScreenPixelsPerInch());
    SetPageUnit(UnitPixel);
}

void TMyGraphics::SetUp(bool clearWhite, bool pixelUnit)
{
    Scale = 25.4f / (GetDpiX() > 0 ? GetDpiX() : 96.0f);
    if (pixelUnit) {
        SetPageUnit(UnitPixel);
    } else {
        SetPageUnit(UnitMillimeter);
        SetPageScale(Scale);
    }
    SetTextRenderingHint(TextRenderingHintAntiAlias);
    SetSmoothingMode(SmoothingModeAntiAlias);
    if (clearWhite)
        Clear(0xFFFFFFFF);
}

std::unique_ptr<TMyGraphics> TMyGraphics::CreateForPrinter(QPaintDevice* printer, bool clearWhite)
{
    return std::unique_ptr<TMyGraphics>(new TMyGraphics(printer, clearWhite, PrinterTag()));
}

std::unique_ptr<TMyGraphics> TMyGraphics::CreateForBitmap(TGPBitmap* bitmap)
{
    return std::unique_ptr<TMyGraphics>(new TMyGraphics(bitmap));
}

// ---- fonts ------------------------------------------------------------------------------------

std::unique_ptr<TGPFont> TMyGraphics::CreateFont(const QString& name, int style, REAL sizePt) const
{
    const TGPFontFamily family(name);
    return std::make_unique<TGPFont>(
        &family, REAL(PointsToTenthMM(sizePt)) * Scale, style & 3, UnitMillimeter);
}

std::unique_ptr<TGPFont> TMyGraphics::CreateFamilyFont(
    const TGPFontFamily& family, int fontStyle, REAL size) const
{
    return std::make_unique<TGPFont>(&family, size * Scale, fontStyle, UnitMillimeter);
}

std::unique_ptr<TGPFont> TMyGraphics::CreatePixelFont(
    const QString& name, bool bold, bool italic, REAL size) const
{
    const TFontFamilyFacts facts = FontFamilyFacts(name);
    auto offered = [&](bool b, bool i) { return facts.Styles[size_t((b ? 1 : 0) | (i ? 2 : 0))]; };
    const std::pair<bool, bool> order[]
        = { { bold, italic }, { true, italic }, { bold, true }, { false, false }, { true, false } };
    std::pair<bool, bool> chosen(false, true);
    for (const auto& candidate : order)
        if (offered(candidate.first, candidate.second)) {
            chosen = candidate;
            break;
        }
    const int style = (chosen.first ? FontStyleBold : 0) | (chosen.second ? FontStyleItalic : 0);
    const TGPFontFamily family(name);
    return std::make_unique<TGPFont>(&family, size, style, UnitPixel);
}

// ---- pictures ---------------------------------------------------------------------------------

Status TMyGraphics::DrawBitmapEx(
    TGPBitmap* bitmap, const TGPRectF& destRect, bool keyNearWhite, bool grey, bool keyInPlace)
{
    if (!bitmap)
        return InvalidParameter;
    const REAL w = REAL(bitmap->GetWidth()), h = REAL(bitmap->GetHeight());
    if (keyInPlace) {
        if (keyNearWhite)
            MakeColorRangeTransparent(bitmap, 0xFFF0F0F0, 0xFFFFFFFF);
        return DrawImage(bitmap, destRect, 0, 0, w, h, UnitPixel, grey ? &SharedGreyAttributes() : nullptr);
    }
    if (!grey && !keyNearWhite)
        return DrawImage(bitmap, destRect, 0, 0, w, h, UnitPixel);
    // Settings for bitmaps hide the default ones, so grey and key go to the same type.
    TGPImageAttributes attributes;
    const ColorAdjustType type = keyNearWhite ? ColorAdjustTypeBitmap : ColorAdjustTypeDefault;
    if (grey)
        attributes.SetColorMatrix(&GreyscaleColorMatrix(), ColorMatrixFlagsDefault, type);
    if (keyNearWhite)
        attributes.SetColorKey(0xFFF0F0F0, 0xFFFFFFFF, type);
    return DrawImage(bitmap, destRect, 0, 0, w, h, UnitPixel, &attributes);
}

Status TMyGraphics::DrawImageFittedEx(const TGPImage* image, const TGPRectF& destRect, TGPRectF& usedRect)
{
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0)
        return InvalidParameter;
    const TGPRectF source(0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()));
    FitGPRectFKeepAspect(source, destRect, usedRect);
    return DrawImage(image, usedRect, 0, 0, source.Width, source.Height, UnitPixel);
}

// ---- text -------------------------------------------------------------------------------------

void TMyGraphics::SetTypographicAlignment(int hAlign, int vAlign)
{
    SharedTypographicFormat().SetAlignment(ToAlignment(hAlign));
    SharedTypographicFormat().SetLineAlignment(ToAlignment(vAlign));
}

void TMyGraphics::DrawTextInRect(const QString& text, const TGPFont& font, ARGB color,
    const TGPRectF& layoutRect, int hAlign, int vAlign, TGPRectF& bounds)
{
    SetTypographicAlignment(hAlign, vAlign);
    SharedBrush().SetColor(color);
    DrawString(text, &font, layoutRect, &SharedTypographicFormat(), &SharedBrush());
    MeasureString(text, &font, layoutRect, &SharedTypographicFormat(), &bounds);
}

void TMyGraphics::DrawTextAtPoint(const QString& text, const TGPFont& font, ARGB color, REAL x, REAL y,
    int hAlign, int vAlign, TGPRectF& bounds)
{
    SetTypographicAlignment(hAlign, vAlign);
    SharedBrush().SetColor(color);
    DrawString(text, &font, TGPPointF(x, y), &SharedTypographicFormat(), &SharedBrush());
    MeasureString(text, &font, TGPPointF(x, y), &SharedTypographicFormat(), &bounds);
}

void TMyGraphics::DrawTextAtPointOnColor(const QString& text, const TGPFont& font, ARGB textColor,
    ARGB backColor, REAL x, REAL y, int hAlign, int vAlign, TGPRectF& bounds)
{
    SetTypographicAlignment(hAlign, vAlign);
    MeasureString(text, &font, TGPPointF(x, y), &SharedTypographicFormat(), &bounds);
    SharedBrush().SetColor(backColor);
    FillRectangle(&SharedBrush(), bounds);
    SharedBrush().SetColor(textColor);
    DrawString(text, &font, TGPPointF(x, y), &SharedTypographicFormat(), &SharedBrush());
}

void TMyGraphics::DrawTextCentredAt(
    const QString& text, const TGPFont& font, ARGB color, REAL x, REAL y, ARGB backColor, TGPRectF& bounds)
{
    TGPRectF measured;
    MeasureTextRangeBoundsFree(*this, text, font, measured);
    const REAL centreY = y + (font.GetHeight(this) - measured.Height) / 2;
    if (backColor != 0)
        DrawTextAtPointOnColor(text, font, color, backColor, x, centreY, 1, 1, bounds);
    else
        DrawTextAtPoint(text, font, color, x, centreY, 1, 1, bounds);
}

void TMyGraphics::DrawTextCentredInRect(const QString& text, const TGPFont& font, ARGB color,
    const TGPRectF& rect, ARGB backColor, TGPRectF& bounds)
{
    DrawTextCentredAt(
        text, font, color, rect.X + rect.Width / 2, rect.Y + rect.Height / 2, backColor, bounds);
}

void TMyGraphics::DrawFontInfoTextCentred(
    const QString& text, const TGPFontInfo& fontInfo, const TGPRectF& rect, TGPRectF& bounds)
{
    const std::unique_ptr<TGPFont> font = fontInfo.CreateGPFont(*this);
    DrawTextCentredInRect(text, *font, fontInfo.Color, rect, 0, bounds);
}

void TMyGraphics::DrawTextFamily(const QString& text, const TGPFontFamily& family, int fontStyle, REAL size,
    ARGB color, const TGPRectF& layoutRect, int hAlign, int vAlign, TGPRectF& bounds)
{
    const std::unique_ptr<TGPFont> font = CreateFamilyFont(family, fontStyle, size);
    DrawTextInRect(text, *font, color, layoutRect, hAlign, vAlign, bounds);
}

void TMyGraphics::DrawTextFamilyPt(const QString& text, const TGPFontFamily& family, int fontStyle,
    REAL sizePt, ARGB color, const TGPRectF& layoutRect, int hAlign, int vAlign, TGPRectF& bounds)
{
    const TGPFont font(&family, REAL(PointsToTenthMM(sizePt)) * Scale, fontStyle, UnitMillimeter);
    DrawTextInRect(text, font, color, layoutRect, hAlign, vAlign, bounds);
}

void TMyGraphics::DrawTextFamilyPtFormat(const QString& text, const TGPFontFamily& family, int fontStyle,
    REAL sizePt, const TGPStringFormat& format, ARGB color, const TGPRectF& layoutRect, TGPRectF& bounds)
{
    const TGPFont font(&family, REAL(PointsToTenthMM(sizePt)) * Scale, fontStyle, UnitMillimeter);
    SharedBrush().SetColor(color);
    DrawString(text, &font, layoutRect, &format, &SharedBrush());
    MeasureString(text, &font, layoutRect, &format, &bounds);
}

void TMyGraphics::DrawLabelBox(
    const QString& text, const TGPRectF& layoutRect, REAL pixelSize, ARGB color, TGPRectF& bounds)
{
    const TGPFont font = GetPageUnit() == UnitPixel
        ? TGPFont(&SharedSansSerifFamily(), pixelSize, FontStyleRegular, UnitPixel)
        : TGPFont(&SharedSansSerifFamily(), 10 / Scale, FontStyleRegular, UnitPoint);
    MeasureString(text, &font, layoutRect, &SharedCentredFormat(), &bounds);
    FillRectangle(&SharedWhiteBrush(), bounds);
    SharedBrush().SetColor(color);
    DrawString(text, &font, layoutRect, &SharedCentredFormat(), &SharedBrush());
}

void TMyGraphics::DrawLabelBoxInRect(
    const QString& text, const QRect& layoutRect, REAL pixelSize, ARGB color, TGPRectF& bounds)
{
    const TGPRectF rect(
        REAL(layoutRect.x()), REAL(layoutRect.y()), REAL(layoutRect.width()), REAL(layoutRect.height()));
    DrawLabelBox(text, rect, pixelSize, color, bounds);
}

void TMyGraphics::MeasureTextFamily(const QString& text, const TGPFontFamily& family, int fontStyle,
    REAL size, const TGPRectF& layoutRect, TGPRectF& bounds) const
{
    const std::unique_ptr<TGPFont> font = CreateFamilyFont(family, fontStyle, size);
    MeasureString(text, font.get(), layoutRect, &SharedWordTrimFormat(), &bounds);
}

void TMyGraphics::MeasureTextSize(const QString& text, const TGPFont& font, TGPSizeF& size) const
{
    TGPRectF box;
    MeasureString(text, &font, TGPPointF(0, 0), TGPStringFormat::GenericTypographic(), &box);
    size.Width = box.Width;
    size.Height = box.Height;
}

void TMyGraphics::MeasureTextSizeFamilyPt(
    const QString& text, const TGPFontFamily& family, int fontStyle, REAL sizePt, QSize& result) const
{
    const TGPFont font(&family, REAL(PointsToTenthMM(sizePt)) * Scale, fontStyle, UnitMillimeter);
    TGPSizeF size;
    MeasureTextSize(text, font, size);
    result = QSize(int(std::ceil(size.Width)), int(std::ceil(size.Height)));
}

void DrawLabelBoxOn(
    TMyGraphics& graphics, const QString& text, const TGPRectF& layoutRect, ARGB color, TGPRectF& bounds)
{
    const TGPFont font(&SharedSansSerifFamily(), 10 / graphics.Scale, FontStyleRegular, UnitPoint);
    TGPStringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    graphics.MeasureString(text, &font, layoutRect, &format, &bounds);
    graphics.FillRectangle(&SharedWhiteBrush(), bounds);
    SharedBrush().SetColor(color);
    graphics.DrawString(text, &font, layoutRect, &format, &SharedBrush());
}
