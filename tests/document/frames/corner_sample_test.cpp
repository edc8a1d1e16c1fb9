// The corner list's samples: each runs from the cell's bottom centre to the middle of its right
// side, and the marks of kinds 8 and 9 take the pen colour.

#include "document/frames/corner_sample.h"
#include "document/frames/line_frame.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

TEST(CornerSamples, EverySampleRunsFromTheBottomCentreToTheRightMiddle)
{
    const QRect cell(20, 10, 40, 40); // L 20, T 10, R 60, B 50
    const QPointF start(40, 50), end(60, 30);
    for (int kind = 0; kind < CornerKindCount; ++kind) {
        SCOPED_TRACE(kind);
        const TCornerSamplePaths paths = CornerSamplePaths(cell, kind);
        ASSERT_GT(paths.Stroke.elementCount(), 1);
        const QPainterPath::Element first = paths.Stroke.elementAt(0);
        const QPainterPath::Element last = paths.Stroke.elementAt(paths.Stroke.elementCount() - 1);
        EXPECT_EQ(QPointF(first.x, first.y), start);
        EXPECT_EQ(QPointF(last.x, last.y), end);
        // The corner lies in the top-left quarter of the cell's right half and below.
        const QRectF bounds = paths.Stroke.boundingRect();
        EXPECT_GE(bounds.left(), cell.x() - 0.5);
        EXPECT_LE(bounds.right(), 60.5);
        EXPECT_EQ(paths.Fill.isEmpty(), kind != 8 && kind != 9);
    }
    EXPECT_TRUE(CornerSamplePaths(cell, 17).Stroke.isEmpty());
    EXPECT_TRUE(CornerSamplePaths(cell, -1).Stroke.isEmpty());
}

TEST(CornerSamples, ListOfTheSeventeenSamplesWithMarksInThePenColour)
{
    const int item = 36;
    QImage list(item * 2, item * CornerKindCount, QImage::Format_RGB32);
    list.fill(Qt::white);
    {
        QPainter p(&list);
        for (int kind = 0; kind < CornerKindCount; ++kind) {
            const QColor colour = kind == 9 ? QColor(Qt::white) : QColor(Qt::black);
            if (kind == 9)
                p.fillRect(0, item * kind, item * 2, item, QColor(0, 0, 160)); // the selected item
            p.setPen(QPen(colour, 1));
            // A square cell as high as the item, centred, shrunk by one pixel.
            const QRect cell((item * 2 - item) / 2 + 1, item * kind + 1, item - 2, item - 2);
            DrawCornerSample(p, cell, kind);
        }
    }
    testsupport::SaveArtifact(list.scaled(list.size() * 3), QStringLiteral("frame_corner_samples"));
    // Kind 8's square at the corner box's origin in black, kind 9's quarter disc in white.
    const int x0 = item / 2 + 1;
    const int cx8 = x0 + (item - 2) / 2, cy8 = item * 8 + 1 + (item - 2) / 2;
    EXPECT_EQ(list.pixel(cx8 + 2, cy8 + 2), qRgb(0, 0, 0));
    const int cy9 = item * 9 + 1 + (item - 2) / 2;
    EXPECT_EQ(list.pixel(cx8 + 6, cy9 + 4), qRgb(255, 255, 255));
}
