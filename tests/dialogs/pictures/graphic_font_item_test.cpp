/*
 * Paints a font's list item unselected above and selected below in one image, then checks that the
 * selected one really contains a picture.
 */
#include "dialogs/pictures/graphic_font_item.h"

#include "document/graphicfonts/graphic_font.h"
#include "document/graphicfonts/graphic_font_pool.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

TEST(GraphicFontItem, ShowsTheFirstCharacterInTheSelectedItem)
{
    auto font = MakeSampleGraphicFont(QStringLiteral("Sonnenschein"), 30, 48);
    QImage items(300, 80, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&items);
        DrawGraphicFontItem(font.get(), p, QRect(0, 0, 300, 40), false);
        DrawGraphicFontItem(font.get(), p, QRect(0, 40, 300, 40), true);
    }
    testsupport::SaveArtifact(items, QStringLiteral("graphic_font_items"));
    // The first character's picture in the square of the selected item.
    const QRgb background = items.pixel(299, 79);
    int picture = 0;
    for (int y = 42; y < 78; ++y)
        for (int x = 2; x < 38; ++x)
            picture += items.pixel(x, y) != background;
    EXPECT_GT(picture, 50);
}

} // namespace
