#include "platform/gdiplus/gp_unmapped_face.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

QRawFont FaceAt(const QString& family, bool bold)
{
    QFont font(family);
    font.setPixelSize(1000);
    font.setBold(bold);
    font.setStyleStrategy(QFont::NoFontMerging);
    return QRawFont::fromFont(font);
}

} // namespace

// The copy of a face draws each glyph as the face does, under the same number, maps no
// character to any glyph, is made once per face and stays out of the font lists' way.
TEST(UnmappedFace, CopyHasTheGlyphsButNoCharacters)
{
    for (const bool bold : { false, true }) {
        SCOPED_TRACE(bold);
        const QRawFont face = FaceAt(QStringLiteral("DejaVu Sans"), bold);
        ASSERT_TRUE(face.isValid());
        const QString family = UnmappedFaceFamily(face);
        ASSERT_FALSE(family.isEmpty());
        EXPECT_TRUE(IsHiddenFontFamily(family));
        EXPECT_EQ(UnmappedFaceFamily(face), family) << "made once";
        const QRawFont copy = FaceAt(family, bold);
        ASSERT_EQ(copy.familyName(), family);
        const QList<quint32> glyphs = face.glyphIndexesForString(QStringLiteral("Grüße"));
        for (const quint32 glyph : glyphs)
            EXPECT_EQ(copy.pathForGlyph(glyph), face.pathForGlyph(glyph)) << glyph;
        for (const quint32 glyph : copy.glyphIndexesForString(QStringLiteral("Grüße")))
            EXPECT_EQ(glyph, 0u);
    }
    EXPECT_NE(UnmappedFaceFamily(FaceAt(QStringLiteral("DejaVu Sans"), false)),
        UnmappedFaceFamily(FaceAt(QStringLiteral("DejaVu Sans"), true)));
}
