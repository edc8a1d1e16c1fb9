#pragma once
// Graphic fonts made in code for the tests: characters are plain coloured rectangles (PNG).

#include "document/graphicfonts/graphic_font.h"

#include <QBuffer>
#include <QImage>

namespace gftest {

inline QByteArray PngOf(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A font holding the given characters, each a w x h picture of one colour.
inline std::unique_ptr<TGraphicFont> MakeFont(const QString& name, const QString& chars, int w = 100,
    int h = 100, QRgb colour = 0xFFFF0000, double trim = 0)
{
    auto font = std::make_unique<TGraphicFont>();
    font->Name = name;
    for (QChar c : chars) {
        const int slot = int(GraphicFontCharTable().indexOf(c));
        auto info = TGFCharInfo::CreateFromBytes(PngOf(w, h, colour));
        info->FileName = QStringLiteral("/bilder/") + c + QStringLiteral(".png");
        info->LeftTrimPercent = trim;
        info->RightTrimPercent = trim;
        font->SetSlot(slot, std::move(info));
    }
    font->UpdateMetrics();
    return font;
}

} // namespace gftest
