// Shared main of every test executable: a headless Qt application at 96 dpi (unless a run asks
// for larger fonts) under the C locale (CI's, and that of many users), then GoogleTest. The
// program's German number format must come from the program itself, never from the test's locale.
#include "tests/child_reports.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// GAT_TEST_SCREEN ("1600x1000"): the offscreen screen takes that size and the font resolution
// of the run, as a user's display does (otherwise the offscreen screen is 800x600). As on a
// real display, Qt scales the windows by that resolution over 96 dpi: at 144 dpi a 1600x1000
// screen holds 1067x667 pixels of the windows' own. With GAT_TEST_FONTS_ONLY the resolution
// enlarges the fonts alone, as on a desktop that scales no windows.
bool UseTestScreen(const QTemporaryDir& dir, const QByteArray& fontDpi)
{
    const QList<QByteArray> size = qgetenv("GAT_TEST_SCREEN").split('x');
    if (size.size() != 2 || size[0].toInt() <= 0 || size[1].toInt() <= 0 || !dir.isValid())
        return false;
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write("{ \"screens\": [ { \"name\": \"GatTestScreen\", \"x\": 0, \"y\": 0, \"width\": " + size[0]
        + ", \"height\": " + size[1] + ", \"logicalDpi\": " + fontDpi + ", \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }");
    if (config.error() != QFileDevice::NoError || !config.flush())
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    if (qEnvironmentVariableIsSet("GAT_TEST_FONTS_ONLY"))
        return true;
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "1");
    qputenv("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough");
    return true;
}

// The sanitizer reports of the children a test started fail that test; those of children that
// end later (a helper still being stopped) fail the program at its end.
class TChildReportsAtTestEnd : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { testsupport::FailOnChildReports(); }
};
class TChildReportsAtProgramEnd : public ::testing::Environment {
    void TearDown() override { testsupport::FailOnChildReports(true); }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // GAT_TEST_FONT_DPI: a run at a user's larger fonts (the dialog layout check at 144 dpi).
    QByteArray fontDpi = qgetenv("GAT_TEST_FONT_DPI");
    if (fontDpi.toInt() <= 0)
        fontDpi = "96";
    qputenv("QT_FONT_DPI", fontDpi);
    const QTemporaryDir screenDir;
    UseTestScreen(screenDir, fontDpi);
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    // Painting or a window on a thread the program's rule does not allow ends the test.
    qputenv("GAT_STRICT_THREAD_CHECKS", "1");
    // The machine's scanners stay out of the tests: SANE finds no backend in an empty folder
    // (the scanner tests set up a folder of their own). Otherwise every picture dialog would
    // probe each installed backend, slowly, and some of them leak what they allocate.
    QTemporaryDir noScanners;
    if (qEnvironmentVariableIsEmpty("SANE_CONFIG_DIR"))
        qputenv("SANE_CONFIG_DIR", noScanners.path().toLocal8Bit());
    testsupport::KeepChildReports();
    ::testing::InitGoogleTest(&argc, argv);
    // Appended after GoogleTest's printer, so that a test's end is checked before it is printed.
    ::testing::UnitTest::GetInstance()->listeners().Append(new TChildReportsAtTestEnd);
    ::testing::AddGlobalTestEnvironment(new TChildReportsAtProgramEnd);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
