#include "platform/gdiplus/gp_picture_lru.h"

#include <gtest/gtest.h>

namespace {

// A picture of 100 bytes (5 x 5 pixels of four bytes) filled with the key's number.
QImage PictureOf(int n)
{
    QImage picture(5, 5, QImage::Format_ARGB32);
    picture.fill(QColor::fromRgba(0xFF000000u | unsigned(n)));
    return picture;
}

QByteArray Key(int n)
{
    return QByteArray::number(n);
}

TEST(PictureLru, KeepsTheLatestPicturesUpToItsBytesAndFindsThemByKey)
{
    TPictureLru lru(3 * 100);
    auto get = [&](int n) { return lru.Get(Key(n), [n] { return PictureOf(n); }); };
    for (int n = 1; n <= 3; ++n)
        get(n);
    EXPECT_EQ(lru.Made(), 3);
    EXPECT_EQ(get(1), PictureOf(1)); // found, and now the latest used
    EXPECT_EQ(lru.Made(), 3);
    get(4); // drops 2, the oldest used
    EXPECT_EQ(lru.Made(), 4);
    get(1);
    get(3);
    get(4);
    EXPECT_EQ(lru.Made(), 4);
    EXPECT_EQ(get(2), PictureOf(2)); // made again, dropping 1
    EXPECT_EQ(lru.Made(), 5);
    get(1);
    EXPECT_EQ(lru.Made(), 6);

    // Many more pictures than it keeps: each found as long as it is kept, the dropped ones gone
    // from the index too (a lookup of a dropped key makes it again).
    TPictureLru many(1000 * 100);
    auto getMany = [&](int n) { return many.Get(Key(n), [n] { return PictureOf(n); }); };
    for (int n = 0; n < 5000; ++n)
        getMany(n);
    for (int n = 4000; n < 5000; ++n)
        EXPECT_EQ(getMany(n), PictureOf(n));
    EXPECT_EQ(many.Made(), 5000);
    EXPECT_EQ(getMany(0), PictureOf(0));
    EXPECT_EQ(many.Made(), 5001);
    many.Clear();
    getMany(4999);
    EXPECT_EQ(many.Made(), 5002);
}

} // namespace
