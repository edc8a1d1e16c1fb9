#include "document/text_info.h"

#include "platform/filer/filer.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>

namespace {

// A record written by hand in the form of an older version, read back as that version.
TTextInfo ReadRecord(int minor, const std::function<void(TWriter&)>& write)
{
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        TWriter writer(&out);
        write(writer);
    }
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TReader reader(&in, TDocVersion { minor, minor });
    TTextInfo info;
    info.ReadFromReader(reader);
    EXPECT_EQ(in.pos(), bytes.size());
    return info;
}

// The old form up to the circle group: alignments, wrap, multi-line, angle, vertical flag.
void WriteOldHead(TWriter& w, int minor, int32_t horz, int32_t vert, double angle, bool vertical)
{
    w.WriteInteger(horz);
    w.WriteInteger(vert);
    w.WriteBoolean(true);
    w.WriteBoolean(false);
    if (minor >= 13)
        w.WriteFloat(angle);
    else
        w.WriteInteger(int32_t(angle * 10));
    w.WriteBoolean(vertical);
}

void WriteOldCircle(TWriter& w, bool circular)
{
    w.WriteBoolean(circular);
    w.WriteInteger(0);
    w.WriteFloat(100);
    w.WriteFloat(20);
    w.WriteBoolean(true);
}

const TGPRectF kRect(100, 50, 200, 100);

} // namespace

TEST(TextInfo, OldRecordsByVersion)
{
    struct TCase {
        int Minor;
        int32_t Horz, Vert;
        double Angle;
        bool Vertical, Circular;
        int Alignment, VertAlignment, Orientation;
    } cases[] = {
        { 21, 1, 2, 0, false, false, 2, 2, 0 }, // stored right becomes 2
        { 21, 2, 0, 0, false, false, 1, 0, 0 }, // stored centre becomes 1
        { 21, 0x81, 1, 0, false, false, 2, 1, 0 }, // only the low seven bits count
        { 21, 9, 7, 0, false, false, 1, 1, 0 }, // outside the table: centre
        { 20, 0, 0, 270, false, false, 0, 0, 1 }, { 20, 0, 0, 90, false, false, 0, 0, 2 },
        { 20, 0, 0, 45, false, false, 0, 0, 3 }, { 20, 0, 0, 0, false, false, 0, 0, 0 },
        { 20, 0, 0, 270, true, false, 0, 0, 4 }, // the flags win over the angle
        { 20, 0, 0, 270, true, true, 0, 0, 5 },
        { 12, 0, 0, 12.5, false, false, 0, 0, 3 }, // tenths of a degree
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Minor << " " << c.Horz << " " << c.Angle);
        const TTextInfo info = ReadRecord(c.Minor, [&](TWriter& w) {
            WriteOldHead(w, c.Minor, c.Horz, c.Vert, c.Angle, c.Vertical);
            if (c.Minor >= 12)
                WriteOldCircle(w, c.Circular);
        });
        EXPECT_EQ(info.Alignment, c.Alignment);
        EXPECT_EQ(info.VertAlignment, c.VertAlignment);
        EXPECT_EQ(info.Orientation, c.Orientation);
        EXPECT_FALSE(info.UseNewAlignment);
        EXPECT_NEAR(info.Angle, c.Angle, 1e-4);
        if (c.Minor >= 12) {
            EXPECT_EQ(info.CircleKind, 0);
            EXPECT_EQ(info.CircleStartAngle, 100);
            EXPECT_TRUE(info.CircleCounterClockwise);
        }
    }
}

TEST(TextInfo, Minor11KeepsTheCircleDefaults)
{
    const TTextInfo info = ReadRecord(11, [](TWriter& w) { WriteOldHead(w, 11, 0, 0, 0, false); });
    const TTextInfo defaults;
    EXPECT_EQ(info.CircleKind, 1);
    EXPECT_EQ(info.CircleStartAngle, defaults.CircleStartAngle);
    EXPECT_EQ(info.CircleEndAngle, defaults.CircleEndAngle);
    EXPECT_FALSE(info.CircleCounterClockwise);
}

TEST(TextInfo, Minor22StoresAlignmentsUnmapped)
{
    const TTextInfo info = ReadRecord(22, [](TWriter& w) {
        WriteOldHead(w, 22, 1, 2, 0, false);
        WriteOldCircle(w, false);
    });
    EXPECT_EQ(info.Alignment, 1);
    EXPECT_EQ(info.VertAlignment, 2);
}

TEST(TextInfo, CurrentRecordRoundTripAndBadPointCounts)
{
    TTextInfo info;
    info.Orientation = toCurved;
    info.Alignment = 2;
    info.VertAlignment = 0;
    info.WordWrap = true;
    info.Angle = 33.5f;
    info.NewHorzAlignment = 4;
    info.TextFill = true;
    info.LineBreakText = QStringLiteral(" • ");
    info.CircleKind = 0;
    info.CircleStartAngle = 10;
    info.PathKind = 7;
    info.FreeCurvePoints.append(TGPPointF(0.9f, 0.9f));
    info.DoubleBezier1Points[2] = TGPPointF(0.5f, 1.5f);
    info.RotateChars = false;

    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        TWriter writer(&out);
        info.WriteToWriter(writer);
    }
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TReader reader(&in);
    TTextInfo back;
    back.ReadFromReader(reader);
    EXPECT_EQ(in.pos(), bytes.size());
    EXPECT_EQ(back.Orientation, toCurved);
    EXPECT_EQ(back.Alignment, 2);
    EXPECT_EQ(back.VertAlignment, 0);
    EXPECT_TRUE(back.WordWrap);
    EXPECT_EQ(back.Angle, 33.5f);
    EXPECT_EQ(back.NewHorzAlignment, 4);
    EXPECT_TRUE(back.TextFill);
    EXPECT_EQ(back.LineBreakText, info.LineBreakText);
    EXPECT_EQ(back.CircleKind, 0);
    EXPECT_EQ(back.CircleStartAngle, 10);
    EXPECT_EQ(back.PathKind, 7);
    EXPECT_EQ(back.FreeCurvePoints, info.FreeCurvePoints);
    EXPECT_EQ(back.DoubleBezier1Points, info.DoubleBezier1Points);
    EXPECT_FALSE(back.RotateChars);

    // A two-point free curve and a six-point double Bezier go back to their defaults.
    const TTextInfo bad = ReadRecord(27, [](TWriter& w) {
        TTextInfo source;
        source.FreeCurvePoints.resize(2);
        source.DoubleBezier2Points.resize(6);
        source.Bezier1Points[1] = TGPPointF(0.3f, 0.3f);
        source.WriteToWriter(w);
    });
    const TTextInfo defaults;
    EXPECT_EQ(bad.FreeCurvePoints, defaults.FreeCurvePoints);
    EXPECT_EQ(bad.DoubleBezier2Points, defaults.DoubleBezier2Points);
    EXPECT_EQ(bad.Bezier1Points[1], TGPPointF(0.3f, 0.3f));
}

TEST(TextInfo, HugePointCountIsAReadError)
{
    QByteArray bytes;
    {
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        TWriter w(&out);
        TTextInfo source;
        source.PathKind = kFreeCurvePath;
        source.WriteToWriter(w);
    }
    // The count of the first array (3, tag 2) becomes 2^30.
    const QByteArray three = QByteArray::fromHex("0203");
    const qsizetype at = bytes.indexOf(QByteArray(QByteArray::fromHex("0204") + three)) + 2;
    ASSERT_GT(at, 2);
    bytes.replace(at, 2, QByteArray::fromHex("0400000040"));
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    TReader reader(&in);
    TTextInfo info;
    EXPECT_THROW(info.ReadFromReader(reader), EReadError);
}

TEST(TextInfo, StringAlignmentAndLineBreaks)
{
    TTextInfo info;
    // New scheme: 0 left, 1 centre, 2 right, 3 justified, 4 block fill.
    const int newToCode[5] = { 0, 2, 1, 0, 0 };
    for (int a = 0; a < 5; ++a) {
        info.NewHorzAlignment = uint8_t(a);
        EXPECT_EQ(info.GetStringAlignment(), newToCode[a]) << a;
    }
    info.NewHorzAlignment = 4;
    info.SetStringAlignment(3);
    EXPECT_EQ(info.NewHorzAlignment, 4);
    info.SetStringAlignment(2);
    EXPECT_EQ(info.NewHorzAlignment, 2);
    EXPECT_EQ(info.GetStringFormat().GetAlignment(), StringAlignmentFar);

    info.UseNewAlignment = false;
    const int oldToCode[3] = { 0, 2, 1 };
    for (int a = 0; a < 3; ++a) {
        info.SetStringAlignment(a);
        EXPECT_EQ(info.Alignment, a);
        EXPECT_EQ(info.GetStringAlignment(), oldToCode[a]);
        EXPECT_EQ(int(info.GetStringFormat().GetAlignment()), a);
    }
    info.WordWrap = false;
    info.MultiLine = true;
    info.VertAlignment = 2;
    TGPStringFormat& format = info.GetStringFormat();
    EXPECT_EQ(format.GetFormatFlags(), StringFormatFlagsNoWrap);
    EXPECT_EQ(format.GetTrimming(), StringTrimmingEllipsisWord);
    EXPECT_EQ(format.GetLineAlignment(), StringAlignmentFar);

    info.ReplaceLineBreaks = true;
    for (int o = 0; o <= 8; ++o) {
        info.Orientation = uint8_t(o);
        EXPECT_EQ(info.GetLineBreakText().isEmpty(), o >= 4 && o != 7) << o;
    }
    info.ReplaceLineBreaks = false;
    info.Orientation = 0;
    EXPECT_TRUE(info.GetLineBreakText().isEmpty());

    info.UseNewAlignment = true;
    EXPECT_FALSE(info.CanStackOrCurve(QStringLiteral("a\r\nb")));
    EXPECT_TRUE(info.CanStackOrCurve(QStringLiteral("ab")));
}

TEST(TextInfo, PathPointEditing)
{
    TTextInfo info;
    info.Orientation = toCurved;
    info.PathKind = kFreeCurvePath;
    EXPECT_TRUE(info.HasEditablePath());

    info.DeletePathPoint(1);
    EXPECT_EQ(info.FreeCurvePoints.size(), 3);

    // Handles: first point 0, middle 1, last -1, nothing -2.
    EXPECT_EQ(info.HitTestPathPoint(TGPPointF(102, 100), kRect, 3), 0);
    EXPECT_EQ(info.HitTestPathPoint(TGPPointF(203, 73), kRect, 3), 1);
    EXPECT_EQ(info.HitTestPathPoint(TGPPointF(300, 100), kRect, 3), -1);
    EXPECT_EQ(info.HitTestPathPoint(TGPPointF(150, 140), kRect, 3), -2);
    info.PathKind = 2;
    EXPECT_EQ(info.HitTestPathPoint(TGPPointF(102, 100), kRect, 3), -2);
    info.PathKind = kFreeCurvePath;

    // A point on the curve between the first two control points goes in at index 1.
    const std::unique_ptr<TGPGraphicsPath> curve = info.CreatePath(kRect, 0);
    ASSERT_TRUE(curve);
    EXPECT_TRUE(info.PathContainsPoint(TGPPointF(200, 72), kRect));
    EXPECT_FALSE(info.PathContainsPoint(TGPPointF(200, 130), kRect));
    EXPECT_EQ(info.InsertPathPoint(TGPPointF(150, 100), kRect), -1);
    const int k = info.InsertPathPoint(TGPPointF(250, 81), kRect);
    EXPECT_EQ(k, 2);
    ASSERT_EQ(info.FreeCurvePoints.size(), 4);
    EXPECT_NEAR(info.FreeCurvePoints[2].X, 0.75, 1e-5);
    const int k1 = info.InsertPathPoint(TGPPointF(150, 81), kRect);
    EXPECT_EQ(k1, 1);
    EXPECT_EQ(info.FreeCurvePoints.size(), 5);
    info.DeletePathPoint(1);
    EXPECT_EQ(info.FreeCurvePoints.size(), 4);

    // End points stay on their edge and inside the rectangle; inner points go anywhere.
    info.MovePathPoint(TGPPointF(180, 10), kRect, 0);
    EXPECT_EQ(info.FreeCurvePoints.first(), TGPPointF(0, 0));
    info.MovePathPoint(TGPPointF(180, 175), kRect, -1);
    EXPECT_EQ(info.FreeCurvePoints.last(), TGPPointF(1, 1));
    info.MovePathPoint(TGPPointF(80, 30), kRect, 1);
    EXPECT_EQ(info.FreeCurvePoints[1], TGPPointF(-0.1f, -0.2f));
}

TEST(TextInfo, PathKindsRunLeftToRight)
{
    TTextInfo info;
    for (int kind = 0; kind <= 8; ++kind) {
        info.PathKind = uint8_t(kind);
        const std::unique_ptr<TGPGraphicsPath> path = info.CreatePath(kRect, 10);
        ASSERT_TRUE(path) << kind;
        const std::vector<TGPPointF>& p = path->Points();
        EXPECT_LT(p.front().X, p.back().X) << kind;
        TGPRectF bounds;
        path->GetBounds(&bounds);
        const TGPPointF middle = p[p.size() / 2];
        if (kind <= 3) {
            // Upper halves bulge up, lower halves down; the margin keeps them inside.
            EXPECT_EQ(middle.Y < bounds.Y + bounds.Height / 2, kind % 2 == 0) << kind;
            EXPECT_GE(bounds.X, kRect.X + 10 - 0.01f) << kind;
        }
        if (kind == 2 || kind == 3) {
            EXPECT_NEAR(bounds.Width, 80, 0.1) << kind;
        }
    }
    info.PathKind = 9;
    EXPECT_FALSE(info.CreatePath(kRect, 0));
}
