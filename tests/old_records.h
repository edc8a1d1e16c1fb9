#pragma once
// Records of the file versions before 13, written value by value as the format describes them:
// the one writer of the tests that read old files (pictures, fills, a side's areas, a field's
// common record).

#include "platform/filer/filer.h"

#include <QRect>
#include <QString>

namespace oldrecords {

// An empty picture record without vignette; versions before 8 lack the leading flag and the
// last two values.
inline void WritePicture(TWriter& w, int version = 12)
{
    if (version >= 8)
        w.WriteBoolean(false); // not stored
    w.WriteString(QString());
    w.WriteString(QString());
    w.WriteInteger(int32_t(3));
    w.WriteBoolean(false);
    w.WriteInteger(int32_t(0));
    w.WriteBoolean(false);
    w.WriteInteger(int32_t(0));
    w.WriteInteger(int32_t(0));
    w.WriteBoolean(false);
    w.WriteInteger(int32_t(0));
    w.WriteBoolean(true);
    for (int i = 0; i < 4; ++i)
        w.WriteInteger(int32_t(0));
    w.WriteBoolean(false);
    w.WriteBoolean(true);
    w.WriteInteger(int32_t(0));
    if (version >= 8) {
        w.WriteInteger(int32_t(0));
        w.WriteInteger(int32_t(50));
    }
}

// The blend (colours, opacities, kind 2) and the empty hatch of the fill records of versions
// 10 to 12.
inline void WriteV10Blend(TWriter& w)
{
    for (const int v : { 0x0000FF, 0x00FF00, 255, 255, 2 })
        w.WriteInteger(int32_t(v));
}

inline void WriteV10Hatch(TWriter& w)
{
    for (const int v : { 0, 0, 255, 0, 255 })
        w.WriteInteger(int32_t(v));
}

// The fill record of versions 10 to 12: kind, blend, texture name, hatch, then an empty
// picture record.
inline void WriteV10Fill(TWriter& w, int32_t kind)
{
    w.WriteInteger(kind);
    WriteV10Blend(w);
    w.WriteString(QString());
    WriteV10Hatch(w);
    WritePicture(w);
}

// The white blend (colours, opacities, kind 2), an empty texture name and the hatch that sides
// and areas of version 12 store.
inline void WriteBlendAndHatch(TWriter& w)
{
    for (const int v : { 0xFFFFFF, 0x00FF00, 255, 255, 2 })
        w.WriteInteger(int32_t(v));
    w.WriteString(QString());
    for (const int v : { 5, 0, 255, 0xFFFFFF, 255 })
        w.WriteInteger(int32_t(v));
}

// A hidden fill of version 12 with a blend record that is not used.
inline void WriteNoFill(TWriter& w)
{
    w.WriteBoolean(false);
    w.WriteInteger(int32_t(0));
    WriteBlendAndHatch(w);
    WritePicture(w);
}

// The area record of major versions 9 to 12: margins `margin` to `margin` + 3, the old fill
// kind, blend, texture, the side's font, hatch, an old-form font and an empty picture.
inline void WriteAreaRecord(TWriter& w, int margin, int oldFillKind = 0)
{
    for (int i = 0; i < 4; ++i)
        w.WriteInteger(int32_t(margin + i));
    w.WriteInteger(int32_t(oldFillKind));
    for (const int v : { 0xFFFFFF, 0x00FF00, 255, 255, 2 }) // blend: colours, alphas, kind
        w.WriteInteger(int32_t(v));
    w.WriteString(QString()); // texture
    w.WriteBoolean(true); // use the side's font
    for (const int v : { 5, 0, 255, 0xFFFFFF, 255 }) // hatch
        w.WriteInteger(int32_t(v));
    w.WriteString(QStringLiteral("Arial")); // font, old form
    w.WriteInteger(int32_t(10));
    w.WriteInteger(int32_t(0));
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    WritePicture(w);
}

// A field's common record of the versions before 13: area number (-1: the first), integer
// geometry, fit flags, anchors, the turn (from 8) and the contents flag (from 9).
inline void WriteCommonRecord(TWriter& w, int version, int area, const QRect& r)
{
    w.WriteInteger(int32_t(area));
    for (const int v : { r.x(), r.y(), r.width(), r.height() })
        w.WriteInteger(int32_t(v));
    w.WriteBoolean(false);
    w.WriteBoolean(false);
    w.WriteInteger(int32_t(0));
    w.WriteInteger(int32_t(0));
    if (version >= 8)
        w.WriteFloat(0.0);
    if (version >= 9)
        w.WriteBoolean(true);
}

} // namespace oldrecords
