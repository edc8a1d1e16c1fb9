/*
 * Checks how blend and hatch settings are stored: the current records are written and compared
 * byte by byte, then read back, and records in older forms are read and converted. ReadAll
 * supplies a reader with a chosen document version and fails when bytes are left over. Old blend
 * records pass through two stages, first into TOldBlendSettings with separate colours and
 * opacities, then into a TBlendInfo with ARGB colours. Damaged kinds must fall back to a default,
 * whereas a record cut short must raise EReadError.
 */
#include "blends/blend_kinds.h"
#include "blends/hatch_blend_info.h"
#include "blends/old_blend_settings.h"
#include "platform/filer/filer.h"
#include "tests/platform/filer/filer_test_support.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <algorithm>
#include <functional>

using testsupport::Hex;

namespace {

// Runs read on a reader over the bytes and checks that it used them all.
template <typename Read> void ReadAll(const QByteArray& bytes, Read read, int minor = 27)
{
    // QBuffer works on a non-const byte array that it does not own, so the copy is needed and has
    // to outlive the reader.
    QByteArray data = bytes;
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    // The first version number follows minor but stops at 17: a minor of 11 gives { 11, 11 }, the
    // default 27 gives { 17, 27 }.
    TReader reader(&in, TDocVersion { minor < 17 ? minor : 17, minor });
    read(reader);
    // A value read too few would leave the stream in the middle of the record, and whatever
    // follows in a document would be misread.
    EXPECT_TRUE(in.atEnd());
}

using testsupport::Written;

} // namespace

TEST(BlendKinds, NamesAndPickerOrder)
{
    EXPECT_EQ(BlendKindNames[bfColor1], "einfarbig 1");
    EXPECT_EQ(BlendKindNames[bfToOuter], "nach außen");
    EXPECT_EQ(BlendKindNames[bfDiagBackw], " diag. \\ nach innen");
    EXPECT_EQ(BlendKindName(bfElliptic), "Ellipse");
    EXPECT_TRUE(BlendKindName(31).isEmpty());
    EXPECT_TRUE(BlendKindName(-1).isEmpty());

    // Every kind exactly once; the picture frame lists from the third entry on.
    auto sorted = BlendKindOrder;
    // Once sorted, the order must read 0, 1, 2 and so on; a missing or doubled kind puts at least
    // one entry out of step with its index.
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < BlendKindCount; ++i)
        EXPECT_EQ(sorted[size_t(i)], i);
    EXPECT_EQ(BlendKindOrder[2], bfVert);
    EXPECT_EQ(BlendKindOrder[3], bfVertR);
    EXPECT_EQ(BlendKindOrder[12], bfSquareM);
    EXPECT_EQ(BlendKindOrder[30], bfDiagBR);
}

TEST(BlendInfo, DefaultsAndStreamRecordByteByByte)
{
    const TBlendInfo defaults;
    EXPECT_EQ(defaults, TBlendInfo(bfVert, 0xFF0000FF, 0xFF00FFFF));

    // Colours above the signed 32-bit range go as 64-bit values, the kind as a small integer.
    const QByteArray expected = Hex("13 FF 00 00 FF 00 00 00 00"
                                    "04 00 00 00 7F"
                                    "02 1A");
    // The constructor takes the kind first, but the record holds it last, after both colours.
    // Colour 1 lies above the signed 32-bit range and colour 2 below its limit, so both stored
    // forms of a colour occur in one record.
    const TBlendInfo blend(bfHorzR, 0xFF0000FF, 0x7F000000);
    EXPECT_EQ(Written([&](TWriter& w) { blend.WriteToWriter(w); }), expected);
    ReadAll(expected, [&](TReader& r) { EXPECT_EQ(TBlendInfo(r), blend); });

    // Older writers stored the colours as signed 32-bit integers.
    ReadAll(Hex("04 FF 00 00 FF 04 00 FF 00 80 02 11"),
        [](TReader& r) { EXPECT_EQ(TBlendInfo(r), TBlendInfo(bfElliptic, 0xFF0000FF, 0x8000FF00)); });
}

TEST(BlendInfo, DamagedKindReadsAsDefault)
{
    for (const char* kind : { "02 1F", "03 00 01", "02 FF" }) {
        // The kind is the last value of the record, so a valid pair of colours goes before the
        // damaged bytes. ReadAll also checks that the bad value is consumed in full.
        const QByteArray bytes = Hex("02 00 02 00") + Hex(kind);
        ReadAll(bytes, [&](TReader& r) { EXPECT_EQ(TBlendInfo(r).Kind, bfVert) << kind; });
    }
}

TEST(HatchInfo, StreamRecordAndChecks)
{
    const TGPHatchInfo defaults;
    EXPECT_EQ(defaults, TGPHatchInfo(3, 0xFFBFBF00, 0xFFF0E68C));
    EXPECT_TRUE(defaults.IsOpaque());
    // One colour with alpha 0 is enough to make the hatch not opaque, even though the other has
    // alpha 0xFF.
    EXPECT_FALSE(TGPHatchInfo(3, 0xFFBFBF00, 0x00FFFFFF).IsOpaque());

    // HatchStyleSolidColor is the highest style accepted. Both colours have the top bit set, so
    // neither fits a signed 32-bit integer.
    const TGPHatchInfo hatch(HatchStyleSolidColor, 0x80102030, 0xFFFFFFFF);
    const QByteArray expected = Hex("02 35 13 30 20 10 80 00 00 00 00 13 FF FF FF FF 00 00 00 00");
    EXPECT_EQ(Written([&](TWriter& w) { hatch.WriteToWriter(w); }), expected);
    ReadAll(expected, [&](TReader& r) { EXPECT_EQ(TGPHatchInfo(r), hatch); });

    // A style beyond the solid colour reads as the default style.
    ReadAll(Hex("02 36 02 00 02 00"), [](TReader& r) { EXPECT_EQ(TGPHatchInfo(r).Style, 3); });
    ReadAll(Hex("02 FF 02 00 02 00"), [](TReader& r) { EXPECT_EQ(TGPHatchInfo(r).Style, 3); });
}

TEST(HatchInfo, OldRecordOfVersionsTenToTwelve)
{
    // Style 5, colour 1 red at alpha 0x80, colour 2 0x00FF00 (green) opaque.
    const QByteArray bytes = Hex("02 05 04 FF 00 00 00 03 80 00 04 00 FF 00 00 03 FF 00");
    ReadAll(
        bytes,
        [](TReader& r) {
            // This stage keeps the colours as stored, with red in the low byte and the opacity in
            // a field of its own.
            const TOldHatchSettings old = ReadOldHatchSettings(r);
            EXPECT_EQ(old.Style, 5);
            EXPECT_EQ(old.Color1, 0xFF);
            EXPECT_EQ(old.Alpha1, 0x80);
            EXPECT_EQ(old.Color2, 0xFF00);
            EXPECT_EQ(old.Alpha2, 0xFF);
        },
        11);
    ReadAll(
        bytes,
        [](TReader& r) {
            // The same bytes read straight into the current type: red 0x0000FF with opacity 0x80
            // becomes 0x80FF0000, so red and blue change places and the opacity moves to the top
            // byte. Green stays in the middle.
            TGPHatchInfo info;
            ReadOldHatchIntoInfo(r, info);
            EXPECT_EQ(info, TGPHatchInfo(5, 0x80FF0000, 0xFF00FF00));
        },
        11);
}

// Every form of the old blend record, each as it was written by the versions that used it.
TEST(OldBlendSettings, EveryStoredForm)
{
    using Reader = TOldBlendSettings (*)(TReader&);
    // One stored record with its two expected results: what the reader returns, and what
    // TBlendInfo makes of that.
    struct Case {
        const char* what;
        int minor;
        Reader read;
        const char* bytes;
        TOldBlendSettings expected;
        TBlendInfo converted;
    };
    // The settings list colour 1, its opacity, colour 2, its opacity, the kind and the valid flag.
    // In the version 10 row, colour 2 is 0xFF0000 with opacity 200, which converts to 0xC80000FF
    // because 200 is 0xC8. Opacities out of range end at the limits 255 and 0 instead of wrapping
    // round.
    const Case cases[] = {
        { "oldest, old kind 3 is horizontal", 2, ReadOldestBlendSettings, "04 FF 00 00 00 02 00 02 03",
            { 0xFF, 255, 0, 255, bfHorz, true }, { bfHorz, 0xFFFF0000, 0xFF000000 } },
        { "oldest, centred rectangle", 1, ReadOldestBlendSettings, "02 00 02 00 02 05",
            { 0, 255, 0, 255, bfRectM, true }, { bfRectM, 0xFF000000, 0xFF000000 } },
        { "oldest, ellipse", 2, ReadOldestBlendSettings, "02 00 02 00 02 07",
            { 0, 255, 0, 255, bfElliptic, true }, { bfElliptic, 0xFF000000, 0xFF000000 } },
        { "oldest, unknown old kind", 2, ReadOldestBlendSettings, "02 00 02 00 02 08",
            { 0, 255, 0, 255, bfColor1, true }, { bfColor1, 0xFF000000, 0xFF000000 } },
        { "old, no colour is transparent white", 3, ReadOldBlendSettings,
            "04 FF FF FF 10 04 00 FF 00 00 02 10", { 0xFFFFFF, 0, 0xFF00, 255, bfCircular, true },
            { bfCircular, 0x00FFFFFF, 0xFF00FF00 } },
        { "old, both colours", 9, ReadOldBlendSettings, "04 FF 00 00 00 04 FF FF FF 10 02 1E",
            { 0xFF, 255, 0xFFFFFF, 0, bfDiagBackw, true }, { bfDiagBackw, 0xFFFF0000, 0x00FFFFFF } },
        { "old, damaged kind", 5, ReadOldBlendSettings, "02 00 02 00 02 40", { 0, 255, 0, 255, bfVert, true },
            { bfVert, 0xFF000000, 0xFF000000 } },
        { "version 10 with opacities", 10, ReadOldBlendSettingsV10,
            "04 FF 00 00 00 04 00 00 FF 00 02 40 03 C8 00 02 1C",
            { 0xFF, 0x40, 0xFF0000, 200, bfToInner, true }, { bfToInner, 0x40FF0000, 0xC80000FF } },
        { "version 12, opacity out of range", 12, ReadOldBlendSettingsV10, "02 00 02 00 03 2C 01 02 FF 02 02",
            { 0, 255, 0, 0, bfVert, true }, { bfVert, 0xFF000000, 0x00000000 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadAll(
            Hex(c.bytes), [&](TReader& r) { EXPECT_EQ(c.read(r), c.expected); }, c.minor);
        TBlendInfo blend;
        // Conversion starts from the expected settings and not from those just read, so a fault in
        // the reader does not also show up as a fault in the conversion.
        blend.SetFromOldSettings(c.expected);
        EXPECT_EQ(blend, c.converted);
    }
}

TEST(OldBlendSettings, BlendInfoReadsEachOldFormat)
{
    // One object goes through the three reads, so each has to replace what was there; a kind or a
    // first colour left from the read before would fail the comparison.
    TBlendInfo blend;
    ReadAll(
        Hex("04 FF 00 00 00 02 00 02 04"), [&](TReader& r) { blend.ReadOldestFormat(r); }, 2);
    EXPECT_EQ(blend, TBlendInfo(bfSquareM, 0xFFFF0000, 0xFF000000));
    ReadAll(
        Hex("04 FF FF FF 10 02 00 02 02"), [&](TReader& r) { blend.ReadOldFormat(r); }, 7);
    EXPECT_EQ(blend, TBlendInfo(bfVert, 0x00FFFFFF, 0xFF000000));
    ReadAll(
        Hex("02 00 02 00 02 7F 02 00 02 14"), [&](TReader& r) { blend.ReadOldFormatV10(r); }, 10);
    EXPECT_EQ(blend, TBlendInfo(bfConic, 0x7F000000, 0x00000000));
    // The opacities 0x7F and 0 have become the top bytes of the two colours, and both are below
    // 0xFF.
    EXPECT_FALSE(blend.IsOpaque());
}

TEST(OldBlendSettings, TruncatedRecordIsAReadError)
{
    // The record breaks off before the first value, between two values and inside a value. None of
    // these may come back as half-filled settings.
    for (const char* bytes : { "", "02 00 02 00", "02 00 02 00 02 00 02" }) {
        QByteArray data = Hex(bytes);
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        TReader reader(&in, TDocVersion { 10, 10 });
        EXPECT_THROW(ReadOldBlendSettingsV10(reader), EReadError) << bytes;
    }
}
