#include "platform/system/sane_scanner.h"

#include "platform/system/sane_device_search.h"
#include "platform/system/sane_library.h"
#include "tests/platform/system/sane_test_backend.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

namespace {

QImage Assemble(const QList<std::pair<TSaneFrameParameters, QByteArray>>& frames)
{
    TSaneImageAssembler assembler;
    for (const auto& [parameters, data] : frames) {
        if (!assembler.BeginFrame(parameters))
            return {};
        // In uneven pieces, as a device delivers them.
        for (qsizetype pos = 0; pos < data.size(); pos += 7)
            if (!assembler.AddData(data.constData() + pos, std::min<qsizetype>(7, data.size() - pos)))
                return {};
        assembler.EndFrame();
    }
    return assembler.Result();
}

} // namespace

TEST(SaneImageAssembler, GreyColourAndBandFrames)
{
    // 3 x 2 grey, 8 bits, one padding byte per line.
    EXPECT_EQ(Assemble({ { { sfGray, true, 4, 3, 2, 8 }, QByteArray("\x00\x80\xFF_\x10\x20\x30_", 8) } })
                  .pixel(1, 1),
        qRgb(0x20, 0x20, 0x20));
    // 1-bit grey: a set bit is black.
    const QImage bits = Assemble({ { { sfGray, true, 1, 3, 1, 1 }, QByteArray("\x40", 1) } });
    EXPECT_EQ(bits.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(bits.pixel(1, 0), qRgb(0, 0, 0));
    // 16-bit samples in the machine's byte order: the high byte counts.
    const quint16 samples[3] = { 0x1234, 0xABCD, 0x00FF };
    const QImage deep = Assemble(
        { { { sfRGB, true, 6, 1, 1, 16 }, QByteArray(reinterpret_cast<const char*>(samples), 6) } });
    EXPECT_EQ(deep.pixel(0, 0), qRgb(0x12, 0xAB, 0x00));
    // Three passes, one band each.
    const QImage bands = Assemble({ { { sfRed, false, 2, 2, 1, 8 }, QByteArray("\x11\x12", 2) },
        { { sfGreen, false, 2, 2, 1, 8 }, QByteArray("\x21\x22", 2) },
        { { sfBlue, true, 2, 2, 1, 8 }, QByteArray("\x31\x32", 2) } });
    EXPECT_EQ(bands.pixel(1, 0), qRgb(0x12, 0x22, 0x32));
}

// Memory is bounded by the announced picture: data beyond it is refused, whole lines or a part
// of one; a frame that ends before its lines are in is not whole. Of unknown length a picture
// grows up to the limit and is then too large.
TEST(SaneImageAssembler, UnknownLengthGrowsAndAnnouncedLengthBounds)
{
    const QImage open = Assemble({ { { sfGray, true, 2, 2, -1, 8 }, QByteArray(2 * 40, '\x7F') } });
    EXPECT_EQ(open.size(), QSize(2, 40));
    EXPECT_TRUE(Assemble({ { { sfGray, true, 2, 2, 3, 8 }, QByteArray(2 * 5, '\x00') } }).isNull());
    EXPECT_TRUE(Assemble({ { { sfGray, true, 2, 2, 3, 8 }, QByteArray(2 * 3 + 1, '\x00') } }).isNull());
    TSaneImageAssembler shortFrame;
    ASSERT_TRUE(shortFrame.BeginFrame({ sfGray, true, 2, 2, 3, 8 }));
    ASSERT_TRUE(shortFrame.AddData(QByteArray(2, '\x00').constData(), 2));
    shortFrame.EndFrame();
    EXPECT_FALSE(shortFrame.FrameWhole());
    TSaneImageAssembler endless;
    ASSERT_TRUE(endless.BeginFrame({ sfGray, true, 1024, 1024, -1, 8 }));
    const QByteArray line(1024, '\x10');
    bool taken = true;
    for (int y = 0; y <= MaxScanSide && taken; ++y)
        taken = endless.AddData(line.constData(), line.size());
    EXPECT_FALSE(taken);
    EXPECT_EQ(endless.Refusal(), ssTooLarge);
    EXPECT_LE(qint64(endless.Result().width()) * endless.Result().height(), MaxScanPixels);
}

// Only a picture beyond the limit is too large; every other frame that cannot be read is
// unreadable.
TEST(SaneImageAssembler, RefusesFramesItCannotTake)
{
    const struct {
        TSaneFrameParameters Frame;
        int Refusal;
    } bad[] = {
        { { sfGray, true, 1, 0, 1, 8 }, ssUnreadableFrame }, // no pixels
        { { sfGray, true, 2, 3, 1, 8 }, ssUnreadableFrame }, // lines shorter than their pixels
        { { sfGray, true, 4, 4, -7, 8 }, ssUnreadableFrame }, // negative lines
        { { sfGray, true, 4, 4, 1, 2 }, ssUnreadableFrame }, // a depth SANE does not know
        { { sfGray, true, 4, 4, 1, 12 }, ssUnreadableFrame },
        { { 9, true, 4, 4, 1, 8 }, ssUnreadableFrame }, // unknown frame kind
        { { sfGray, true, 70000, 70000, 1, 8 }, ssTooLarge }, // too wide
        { { sfGray, true, 4, 4, 70000, 8 }, ssTooLarge }, // too long
        { { sfRGB, true, 3 * 60000, 60000, 60000, 8 }, ssTooLarge }, // too many pixels
        { { sfGray, true, 65535, 65535, 65535, 8 }, ssTooLarge },
    };
    for (const auto& [p, refusal] : bad) {
        SCOPED_TRACE(testing::Message() << p.Format << " " << p.BytesPerLine << " " << p.PixelsPerLine << " "
                                        << p.Lines << " " << p.Depth);
        EXPECT_EQ(CheckSaneFrame(p), refusal);
        TSaneImageAssembler assembler;
        EXPECT_FALSE(assembler.BeginFrame(p));
        EXPECT_EQ(assembler.Refusal(), refusal);
    }
    TSaneImageAssembler assembler;
    ASSERT_TRUE(assembler.BeginFrame({ sfGray, true, 4, 4, 1, 8 }));
    EXPECT_FALSE(assembler.BeginFrame({ sfGray, true, 4, 4, 1, 8 })); // a second full frame
}

TEST(SaneLibrary, MissingLibraryIsNotLoaded)
{
    TSaneLibrary library(QStringLiteral("libsane-not-there.so.1"));
    EXPECT_FALSE(library.IsLoaded());
    QList<TSaneDeviceInfo> devices;
    EXPECT_NE(library.GetDevices(devices), ssGood);
    EXPECT_TRUE(devices.isEmpty());
}

// The program and its libraries reference no SANE symbol and hold none of the code that calls it:
// SANE is loaded only by the helper. Read with nm.
TEST(SaneLibrary, NoLibraryOfTheProgramReferencesSane)
{
#ifndef GAT_PROGRAM_LIBRARIES
    GTEST_SKIP() << "the build names no libraries";
#else
    const QStringList libraries = QString::fromUtf8(GAT_PROGRAM_LIBRARIES).split(u',', Qt::SkipEmptyParts);
    ASSERT_FALSE(libraries.isEmpty());
    for (const QString& library : libraries) {
        SCOPED_TRACE(library.toStdString());
        QProcess nm;
        nm.start(QStringLiteral("nm"), { QStringLiteral("-C"), QStringLiteral("-A"), library });
        ASSERT_TRUE(nm.waitForFinished(120000));
        ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
        QStringList found;
        for (const QByteArray& line : nm.readAllStandardOutput().split('\n'))
            if (line.contains(" sane_") || line.contains("TSaneLibrary") || line.contains("RunSaneDevice"))
                found << QString::fromUtf8(line);
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    }
#endif
}

class SaneTestBackendScan : public ::testing::TestWithParam<const char*> { };

TEST_P(SaneTestBackendScan, GivesOnePictureOfTheScannedArea)
{
    const QByteArray options = GetParam();
    testsupport::TSaneTestBackend backend(options);
    TSaneLibrary library;
    if (!library.IsLoaded())
        GTEST_SKIP() << testsupport::kNoSaneTestBackend;
    ASSERT_EQ(library.Init(), ssGood);
    QList<TSaneDeviceInfo> devices;
    ASSERT_EQ(library.GetDevices(devices), ssGood);
    if (devices.isEmpty()) {
        library.Exit();
        GTEST_SKIP() << testsupport::kNoSaneTestBackend;
    }
    ASSERT_EQ(devices.size(), 3);
    EXPECT_EQ(devices[1].Name, "test:1");

    ASSERT_EQ(library.Open(QStringLiteral("test:1")), ssGood);
    ASSERT_EQ(library.Start(), ssGood);
    QImage image;
    ASSERT_EQ(library.ReadImage(image), ssGood);
    library.Cancel();
    if (options.contains("hand-scanner")) {
        // A hand scanner has its own width, and its length is known only when the data ends.
        EXPECT_GT(image.width(), 0);
        EXPECT_GT(image.height(), 16);
    } else {
        EXPECT_EQ(image.size(), QSize(backend.kWidth, backend.kHeight));
    }
    // The pattern is not one flat colour.
    EXPECT_NE(image.pixel(2, 2), image.pixel(image.width() - 3, image.height() - 3));
    testsupport::SaveArtifact(image, "sane_scan_" + QString::number(options.size()));
    EXPECT_EQ(library.Open(QStringLiteral("nosuch:7")), ssInval);
    library.Exit();
}

INSTANTIATE_TEST_SUITE_P(FrameKinds, SaneTestBackendScan,
    ::testing::Values("", "three-pass true\n", "hand-scanner true\n", "mode Gray\ndepth 16\n",
        "mode Gray\ndepth 1\ntest-picture \"Grid\"\n", "mode Color\ndepth 16\n"));

// The search program's list reaches the program whole, whatever the names hold; a list cut off
// (the program killed while writing) or garbled is no list.
TEST(SaneDeviceListText, ReadsBackWhatWasWrittenAndRefusesPieces)
{
    const QList<TSaneDeviceInfo> devices = { { "test:0", "Noname", "frontend-tester", "virtual device" },
        { "net:[::1]:escl:http://host/x?a=1%20b", "Größe\tTab", "Zeile\nzwei", "" } };
    const QByteArray text = SaneDeviceListText(ssGood, devices);
    int status = -1;
    QList<TSaneDeviceInfo> read;
    ASSERT_TRUE(ReadSaneDeviceListText(text, status, read));
    EXPECT_EQ(status, ssGood);
    ASSERT_EQ(read.size(), devices.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].Name, devices[i].Name);
        EXPECT_EQ(read[i].Vendor, devices[i].Vendor);
        EXPECT_EQ(read[i].Model, devices[i].Model);
        EXPECT_EQ(read[i].Type, devices[i].Type);
    }
    ASSERT_TRUE(ReadSaneDeviceListText(SaneDeviceListText(ssIoError, {}), status, read));
    EXPECT_EQ(status, ssIoError);
    EXPECT_TRUE(read.isEmpty());
    const QByteArray broken[] = { text.left(text.size() - 1), text.left(text.indexOf('\n') + 1), QByteArray(),
        "S\tx\n", "D\ta\tb\nS\t0\n", "S\t0\nD\ta\tb\tc\td\n" };
    for (const QByteArray& piece : broken) {
        SCOPED_TRACE(piece.toStdString());
        EXPECT_FALSE(ReadSaneDeviceListText(piece, status, read));
        EXPECT_TRUE(read.isEmpty());
    }
}

// The search program lists what SANE lists, in a process of its own; one that cannot be started
// gives no list.
TEST(SaneSearchProcess, ListsTheDevicesOrNothing)
{
    testsupport::TSaneTestBackend backend;
    if (!TSaneLibrary().IsLoaded() || SaneSearchProgram().isEmpty())
        GTEST_SKIP() << testsupport::kNoSaneTestBackend;
    TSaneSearchProcess search(SaneSearchProgram(), QStringLiteral("libsane.so.1"));
    ASSERT_TRUE(search.WaitUntil(std::chrono::steady_clock::now() + std::chrono::seconds(60)));
    ASSERT_TRUE(search.Answered());
    EXPECT_EQ(search.Status, ssGood);
    QStringList names;
    for (const TSaneDeviceInfo& d : search.Devices)
        names << d.Name;
    EXPECT_EQ(names, (QStringList { "test:0", "test:1", "test:2" }));
    // The test backend's devices are local: the first part holds them too.
    ASSERT_TRUE(search.LocalAnswered());
    EXPECT_EQ(search.LocalStatus, ssGood);
    EXPECT_EQ(search.LocalDevices.size(), 3);

    TSaneSearchProcess missing(SaneSearchProgram() + QStringLiteral("-not-there"), QStringLiteral("libsane.so.1"));
    EXPECT_TRUE(missing.Ended());
    EXPECT_FALSE(missing.Answered());
}
