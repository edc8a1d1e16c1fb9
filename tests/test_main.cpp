// Shared main of every test executable: a headless Qt application at 96 dpi (unless a run asks
// for larger fonts) under the C locale (CI's, and that of many users), then GoogleTest. The
// program's German number format must come from the program itself, never from the test's locale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // GAT_TEST_FONT_DPI: a run at a user's larger fonts (the dialog layout check at 144 dpi).
    const QByteArray fontDpi = qgetenv("GAT_TEST_FONT_DPI");
    qputenv("QT_FONT_DPI", fontDpi.isEmpty() ? QByteArray("96") : fontDpi);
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
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
