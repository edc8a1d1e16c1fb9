#include "platform/filer/bounded_read.h"
#include "platform/filer/cp1252.h"
#include "platform/filer/extended.h"
#include "platform/filer/file_source.h"
#include "platform/filer/filer.h"
#include "tests/platform/filer/filer_test_support.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using testsupport::Hex;

using testsupport::Written;

namespace {

struct ReaderOn {
    explicit ReaderOn(const QByteArray& data)
        : bytes(data)
        , buffer(&bytes)
    {
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray bytes;
    QBuffer buffer;
    TReader reader { &buffer };
};

} // namespace

struct IntCase {
    int64_t value;
    bool as64;
    const char* hex;
};

TEST(Writer, IntegersTakeTheSmallestTag)
{
    const IntCase cases[] = {
        { 0, false, "02 00" },
        { 127, false, "02 7F" },
        { 128, false, "03 80 00" },
        { -129, false, "03 7F FF" },
        { 40000, false, "04 40 9C 00 00" },
        { 40000, true, "04 40 9C 00 00" },
        { int64_t(1) << 31, true, "13 00 00 00 80 00 00 00 00" },
        { 0xFF000000LL, true, "13 00 00 00 FF 00 00 00 00" },
        { -1, true, "02 FF" },
    };
    for (const IntCase& c : cases) {
        const QByteArray bytes = Written([&](TWriter& w) {
            if (c.as64)
                w.WriteInteger(int64_t(c.value));
            else
                w.WriteInteger(int32_t(c.value));
        });
        EXPECT_EQ(bytes.toHex(' '), Hex(c.hex).toHex(' ')) << c.value;
        ReaderOn in(bytes);
        EXPECT_EQ(in.reader.ReadInt64(), c.value);
        EXPECT_EQ(in.reader.Position(), bytes.size());
    }
}

TEST(Writer, StringsAsciiShortLongAndUtf8)
{
    EXPECT_EQ(Written([](TWriter& w) { w.WriteString(""); }), Hex("06 00"));
    const QString s255(255, 'a');
    const QByteArray b255 = Written([&](TWriter& w) { w.WriteString(s255); });
    EXPECT_EQ(b255.left(2), Hex("06 FF"));
    EXPECT_EQ(b255.size(), 257);
    const QString s256(256, 'b');
    const QByteArray b256 = Written([&](TWriter& w) { w.WriteString(s256); });
    EXPECT_EQ(b256.left(5), Hex("0C 00 01 00 00"));
    EXPECT_EQ(b256.size(), 261);
    EXPECT_EQ(Written([](TWriter& w) { w.WriteString(QStringLiteral("Grüße")); }),
        Hex("14 07 00 00 00 47 72 C3 BC C3 9F 65"));

    for (const QString& s : { QString(), s255, s256, QStringLiteral("Grüße €") }) {
        ReaderOn in(Written([&](TWriter& w) { w.WriteString(s); }));
        EXPECT_EQ(in.reader.ReadString(), s);
    }
}

TEST(Writer, ExtendedFloats)
{
    struct {
        double value;
        const char* hex;
    } cases[] = {
        { 1.0, "05 00 00 00 00 00 00 00 80 FF 3F" },
        { -0.5, "05 00 00 00 00 00 00 00 80 FE BF" },
        { 0.1, "05 00 D0 CC CC CC CC CC CC FB 3F" },
        { 0.0, "05 00 00 00 00 00 00 00 00 00 00" },
    };
    for (const auto& c : cases) {
        const QByteArray bytes = Written([&](TWriter& w) { w.WriteFloat(c.value); });
        EXPECT_EQ(bytes.toHex(' '), Hex(c.hex).toHex(' ')) << c.value;
        ReaderOn in(bytes);
        EXPECT_EQ(in.reader.ReadFloat(), c.value);
    }
}

TEST(Extended, RoundTripsSpecialValues)
{
    const double values[] = { 0.0, -0.0, 1e-310, -4.9e-324, std::numeric_limits<double>::max(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 3.14159, -2e300 };
    for (double v : values) {
        uint8_t ext[10];
        DoubleToExtended(v, ext);
        const double back = ExtendedToDouble(ext);
        EXPECT_EQ(back, v);
        EXPECT_EQ(std::signbit(back), std::signbit(v));
    }
    uint8_t nan[10];
    DoubleToExtended(std::numeric_limits<double>::quiet_NaN(), nan);
    EXPECT_TRUE(std::isnan(ExtendedToDouble(nan)));
}

TEST(Extended, RoundsAndSaturatesOnNarrowing)
{
    // 1 + 2^-53 + 2^-63: just above half an ulp, rounds up.
    uint8_t ext[10] = { 0x01, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F };
    EXPECT_EQ(ExtendedToDouble(ext), 1.0 + std::ldexp(1.0, -52));
    // Exactly half an ulp above 1.0: ties to even (stays 1.0).
    uint8_t tie[10] = { 0x00, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F };
    EXPECT_EQ(ExtendedToDouble(tie), 1.0);
    // 2^16000 is beyond double: infinity; 2^-16000 is below: zero.
    uint8_t big[10] = { 0, 0, 0, 0, 0, 0, 0, 0x80, 0x7F, 0x7E };
    EXPECT_EQ(ExtendedToDouble(big), std::numeric_limits<double>::infinity());
    uint8_t tiny[10] = { 0, 0, 0, 0, 0, 0, 0, 0x80, 0x7F, 0x01 };
    EXPECT_EQ(ExtendedToDouble(tiny), 0.0);
}

TEST(Reader, AcceptsOtherTagsWhereTheToolkitDoes)
{
    ReaderOn in(Hex("12 03 00 00 00 41 00 E4 00 AC 20" // tag 18: "Aä€"
                    "06 03 80 E4 41" // tag 6 in Windows-1252: "€äA"
                    "0F 00 00 C0 3F" // single 1.5 as float
                    "03 10 27" // integer 10000 as float
                    "09 08 02" // true, false, and a stray byte read as false
                    "13 00 00 00 80 00 00 00 00")); // 2^31 as float
    EXPECT_EQ(in.reader.ReadString(), QStringLiteral("Aä€"));
    EXPECT_EQ(in.reader.ReadString(), QStringLiteral("€äA"));
    EXPECT_EQ(in.reader.ReadFloat(), 1.5);
    EXPECT_EQ(in.reader.ReadFloat(), 10000.0);
    EXPECT_TRUE(in.reader.ReadBoolean());
    EXPECT_FALSE(in.reader.ReadBoolean());
    EXPECT_FALSE(in.reader.ReadBoolean());
    EXPECT_EQ(in.reader.ReadFloat(), 2147483648.0);
    EXPECT_EQ(in.reader.Remaining(), 0);
}

TEST(Reader, BadInputRaisesCleanly)
{
    const char* cases[] = {
        "", // nothing at all
        "04 01 02", // truncated integer
        "06 05 41 42", // short string shorter than its length byte
        "0C FF FF FF 7F 41", // long string with a lying length
        "14 00 00 00 80", // UTF-8 string with a huge length
        "12 FF FF FF 3F 41 00", // wide string with a lying length
        "0A 10 00 00 00 01 02", // binary with a lying length
        "05 00 00 00", // truncated extended
        "09", // a Boolean where a string belongs
    };
    for (const char* hex : cases) {
        ReaderOn in(Hex(hex));
        EXPECT_THROW(in.reader.ReadString(), EReadError) << hex;
    }
    ReaderOn wrongInt(Hex("13 00 00 00 00 01 00 00 00"));
    EXPECT_THROW(wrongInt.reader.ReadInteger(), EReadError); // 64-bit tag where 32 bits belong
}

TEST(Reader, RawBytesReadBackAsOneBinaryValue)
{
    const QByteArray bytes = Written([](TWriter& w) {
        w.WriteValue(vaBinary);
        const int32_t n = 3;
        w.Write(&n, 4);
        w.Write(QByteArray("xyz"));
        w.WriteBoolean(true);
    });
    ReaderOn in(bytes);
    EXPECT_EQ(in.reader.ReadBinary(), QByteArray("xyz"));
    EXPECT_TRUE(in.reader.ReadBoolean());
}

TEST(Reader, StandsExactlyBehindTheLastValue)
{
    QByteArray bytes = Written([](TWriter& w) {
        w.WriteString("abc");
        w.WriteInteger(int32_t(70000));
    });
    bytes += "TAIL";
    ReaderOn in(bytes);
    in.reader.ReadString();
    in.reader.ReadInteger();
    EXPECT_EQ(in.buffer.readAll(), QByteArray("TAIL"));
}

TEST(Reader, ReadsAnIdentInAList)
{
    ReaderOn in(Hex("01 07 05 63 6C 52 65 64 00")); // list, ident "clRed", end of list
    in.reader.ReadListBegin();
    EXPECT_EQ(in.reader.ReadIdent(), "clRed");
    in.reader.ReadListEnd();
}

TEST(Cp1252, HighRangeBothWays)
{
    const QByteArray all = Hex("80 8A 9F A0 E4 FF 81");
    const QString text = DecodeWindows1252(all);
    EXPECT_EQ(text, QString::fromUtf8("€ŠŸ\u00A0äÿ\u0081"));
    bool ok = false;
    EXPECT_EQ(EncodeWindows1252(text, &ok), all);
    EXPECT_TRUE(ok);
    EncodeWindows1252(QStringLiteral("Ω"), &ok);
    EXPECT_FALSE(ok);
}

namespace {

// A stream that cannot say how much it holds, like a pipe.
class TPipeLike : public QIODevice {
public:
    explicit TPipeLike(const QByteArray& data)
        : m_left(data)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qsizetype n = qsizetype(std::min<qint64>(maxSize, m_left.size()));
        std::copy_n(m_left.constData(), n, data);
        m_left.remove(0, n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_left;
};

} // namespace

TEST(BoundedRead, ReadsWhatArrivesAndNoMore)
{
    QByteArray data("0123456789");
    QBuffer file(&data);
    file.open(QIODevice::ReadOnly);
    QByteArray out;
    EXPECT_TRUE(ReadAllAtMost(file, 10, out));
    EXPECT_EQ(out, data);
    file.seek(0);
    EXPECT_FALSE(ReadAllAtMost(file, 9, out));

    file.seek(2);
    ASSERT_TRUE(ReadExactly(file, 3, out));
    EXPECT_EQ(out, "234");
    EXPECT_FALSE(ReadExactly(file, 6, out)); // five left
    EXPECT_EQ(file.pos(), 5); // refused before reading

    // A length no stream could hold must fail on the bytes that arrive, not on allocating it.
    TPipeLike pipe(data);
    EXPECT_FALSE(ReadExactly(pipe, qint64(1) << 42, out));
    TPipeLike again(data);
    EXPECT_TRUE(ReadAllAtMost(again, qint64(1) << 42, out));
    EXPECT_EQ(out, data);
}

// A file read in place reads as the same bytes in memory do: values across the window's edges, a
// block larger than the window, a peek, a seek back, the bytes behind the last value; a file
// cut short gives a short read.
TEST(FileSource, ReadsAFileAsTheSameBytesInMemory)
{
    QByteArray block(300 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = char(i * 7 % 251);
    const QByteArray bytes = Written([&](TWriter& w) {
        for (int i = 0; i < 9000; ++i)
            w.WriteString(QStringLiteral("Wert %1").arg(i));
        w.WriteBinary(block);
        w.WriteInteger(int32_t(70000));
    }) + "TAIL";
    testsupport::TempDir dir;
    QFile file(dir.file("werte.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.seek(0));

    TFileSource source(file);
    EXPECT_EQ(source.size(), bytes.size());
    TReader reader(&source);
    for (int i = 0; i < 9000; ++i)
        ASSERT_EQ(reader.ReadString(), QStringLiteral("Wert %1").arg(i));
    EXPECT_EQ(reader.NextValue(), vaBinary);
    const qint64 blockAt = reader.Position();
    EXPECT_EQ(reader.ReadBinary(), block);
    EXPECT_EQ(reader.ReadInteger(), 70000);
    EXPECT_EQ(source.readAll(), QByteArray("TAIL"));
    ASSERT_TRUE(source.seek(blockAt));
    EXPECT_EQ(reader.ReadBinary(), block);

    ASSERT_TRUE(file.resize(blockAt + 1000));
    ASSERT_TRUE(source.seek(blockAt));
    EXPECT_THROW(reader.ReadBinary(), EReadError);
}
