#pragma once
// What the tests of the fill frames, the pattern colours window and the fill dialog share: a
// shown host window, textures and structures of their own in temporary folders installed as
// the program's fill-picture folders, and the value-stream bytes of a fill.

#include "dialogs/layout/fra_fuellung.h"
#include "fills/fill_info.h"
#include "tests/dialogs/layout/dlg_feld_test_support.h"
#include "tests/fills/fills_test_support.h"

#include <QFile>

namespace filltest {

inline QByteArray FillBytes(const TFillInfo& fill)
{
    return fillstest::Written([&](TWriter& writer) { fill.WriteToWriter(writer); });
}

class TFillTest : public dlgtest::TDlgFeldTest {
public:
    void SetUp() override
    {
        TDlgFeldTest::SetUp();
        Write(m_textures.file("Rot.png"), fillstest::TwoColourTile(0xFFFF0000, 0xFFFF0000));
        Write(m_textures.file("blau.png"), fillstest::TwoColourTile(0xFF0000FF, 0xFF0000FF));
        Write(m_structures.file("Kreuz.png"), fillstest::TwoColourTile(0x80000000, 0x00000000));
        Write(m_structures.file("Linien.png"), fillstest::TwoColourTile(0x00000000, 0x80FFFFFF));
        GPTextures().LoadFolder(m_textures.path(), FillPictureExtensions());
        Strukturen().LoadFolder(m_structures.path(), FillPictureExtensions());
        SetFillPictureFolders([this] {
            return TFillPictureFolders { m_textures.path(), m_structures.path() };
        });
        m_host = std::make_unique<QWidget>();
        m_host->resize(700, 500);
        m_host->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_host.get()));
    }

    void TearDown() override
    {
        m_host.reset();
        SetFillDialogRunner({});
        SetFillPictureFolders({});
        GPTextures().Clear();
        Strukturen().Clear();
        TDlgFeldTest::TearDown();
    }

    QWidget* Host() const { return m_host.get(); }

    static void Write(const QString& name, const QImage& image)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fillstest::PngOf(image));
    }

    testsupport::TempDir m_textures;
    testsupport::TempDir m_structures;

private:
    std::unique_ptr<QWidget> m_host;
};

} // namespace filltest
