/*
 * Puts data on the system clipboard, through TClipboard or straight through Qt, and reads it back.
 * A format is registered by name first; the id this gives stands for a MIME type, under which
 * other programs find the bytes. The system clipboard is shared, so each test that reads it writes
 * its own content before.
 */
#include "platform/system/clipboard.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace {

TEST(ClipboardFormats, NamesMapToMimeTypesAndIdsStay)
{
    const struct {
        const char* name;
        const char* mime;
    } cases[] = {
        { "TSW: GAT-Field", "application/x-tsw-gat-field" },
        { "TSW: HTML-Text", "application/x-tsw-html-text" },
        { "  Rich Text Format ", "application/x-rich-text-format" },
    };
    // Letters become lower case, outer blanks go, and a run such as the colon and blank after TSW
    // becomes a single hyphen.
    for (const auto& c : cases)
        EXPECT_EQ(ClipboardFormatMimeType(QString::fromUtf8(c.name)), QLatin1String(c.mime)) << c.name;

    const TClipFormat gat = RegisterClipboardFormat(QStringLiteral("TSW: GAT-Field"));
    EXPECT_GE(gat, 0xC000u);
    // Names are matched without regard to case, so another spelling must not get a second id.
    EXPECT_EQ(RegisterClipboardFormat(QStringLiteral("tsw: gat-field")), gat);
    EXPECT_NE(RegisterClipboardFormat(QStringLiteral("TSW: GDW-Field")), gat);
    EXPECT_EQ(RegisterClipboardFormat(QString()), 0u);
    EXPECT_EQ(MimeTypeOfFormat(gat), QStringLiteral("application/x-tsw-gat-field"));
    // One below the lowest id expected of a registered format, so no MIME type belongs to it.
    EXPECT_TRUE(MimeTypeOfFormat(0xBFFF).isEmpty());
}

TEST(Clipboard, CustomBytesRoundTripThroughTheSystemClipboard)
{
    const TClipFormat format = RegisterClipboardFormat(QStringLiteral("TSW: GDW-Field"));
    // The zero bytes, the 0xFF and the CR LF pair would be cut or changed if the data were handled
    // as text on the way.
    QByteArray bytes = testsupport::Hex("00 FF 10 0D 0A 00 7F");
    TClipboard clipboard;
    clipboard.SetBuffer(format, bytes);
    EXPECT_TRUE(clipboard.HasFormat(format));
    EXPECT_EQ(clipboard.GetAsBytes(format), bytes);
    // Other programs see the same bytes under the MIME type.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("application/x-tsw-gdw-field")), bytes);
    // A second instance reads what the first one wrote.
    EXPECT_EQ(TClipboard().GetAsBytes(format), bytes);
}

TEST(Clipboard, ABracketAddsFormatsWhileEachSetterAloneReplacesAll)
{
    const TClipFormat a = RegisterClipboardFormat(QStringLiteral("Test A"));
    const TClipFormat b = RegisterClipboardFormat(QStringLiteral("Test B"));
    TClipboard clipboard;
    // Between Open and Close the setters add to one another; the later SetBuffer must drop neither
    // the first buffer nor the text.
    clipboard.Open();
    clipboard.SetBuffer(a, "first");
    clipboard.SetAsText(QStringLiteral("Text"));
    clipboard.SetBuffer(b, "second");
    clipboard.Close();
    EXPECT_EQ(clipboard.GetAsBytes(a), "first");
    EXPECT_EQ(clipboard.GetAsBytes(b), "second");
    EXPECT_EQ(clipboard.AsText(), QStringLiteral("Text"));

    // With no bracket open this call replaces the whole content, so both the other buffer and the
    // text are gone.
    clipboard.SetBuffer(b, "alone");
    EXPECT_FALSE(clipboard.HasFormat(a));
    EXPECT_FALSE(clipboard.HasFormat(CF_TEXT));
    EXPECT_EQ(clipboard.GetAsBytes(b), "alone");

    clipboard.Clear();
    EXPECT_FALSE(clipboard.HasFormat(b));
    // Asking for a format that is not there gives empty bytes.
    EXPECT_TRUE(clipboard.GetAsBytes(b).isEmpty());
}

TEST(Clipboard, PicturesAndLocalFileLists)
{
    TClipboard clipboard;
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture); // as another program puts it there
    EXPECT_TRUE(clipboard.HasFormat(CF_BITMAP));
    EXPECT_FALSE(clipboard.HasFormat(CF_HDROP));
    EXPECT_EQ(clipboard.GetBitmap().size(), QSize(8, 6));

    // Addresses that are not local files are left out of the dropped-file list.
    auto* data = new QMimeData;
    data->setUrls({ QUrl::fromLocalFile(QStringLiteral("/tmp/a.png")),
        QUrl(QStringLiteral("https://x.test/b.png")), QUrl::fromLocalFile(QStringLiteral("/tmp/c d.emf")) });
    // Qt's clipboard takes ownership of the data object, so it is not deleted here. The new
    // content replaces the picture, hence no CF_BITMAP below.
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_TRUE(clipboard.HasFormat(CF_HDROP));
    EXPECT_FALSE(clipboard.HasFormat(CF_BITMAP));
    // The order of the files is kept, and the blank in the second name comes back as a blank, not
    // in its URL-encoded form.
    EXPECT_EQ(clipboard.GetFileList(),
        QStringList({ QStringLiteral("/tmp/a.png"), QStringLiteral("/tmp/c d.emf") }));

    clipboard.SetFileList({ QStringLiteral("/tmp/x.bmp") });
    EXPECT_EQ(clipboard.GetFileList(), QStringList({ QStringLiteral("/tmp/x.bmp") }));
}

} // namespace
