// The pictures of the font classes: seven distinct 16 x 16 pictures and the class mapping.
#include "controls/font_class_icons.h"

#include "tests/test_support.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(FontClassIcons, SevenDistinctPicturesOneForEachClass)
{
    const auto& pictures = FontClassBitmaps();
    for (int i = 0; i < FontClassBitmapCount; ++i) {
        EXPECT_EQ(pictures[i].size(), QSize(16, 16));
        for (int j = 0; j < i; ++j)
            EXPECT_NE(pictures[i], pictures[j]) << i << " " << j;
        testsupport::SaveArtifact(pictures[i].scaled(64, 64), QString("font_class_%1").arg(i));
    }
    EXPECT_EQ(FontClassBitmap(6), pictures[5]); // symbol class
    EXPECT_EQ(FontClassBitmap(0), pictures[6]); // don't care
    EXPECT_EQ(FontClassBitmap(42), pictures[6]);
}

} // namespace
