// Print jobs that produce output: pictures of the fake printer and PDF files of the system's
// PDF-file printer, checked at the pixels where the drawing must land.
#include "base/effect_pictures.h"
#include "base/my_graphics.h"
#include "base/path_effects.h"
#include "base/settings_storage.h"
#include "pictures/bild_basis.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_image.h"
#include "platform/gdiplus/gp_linear_gradient_brush.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_path_gradient_brush.h"
#include "platform/gdiplus/gp_pen.h"
#include "printing/fake_printer_backend.h"
#include "printing/osk_printer.h"
#include "printing/printer_graphics.h"
#include "printing/qt_printer_backend.h"
#include "tests/base/base_test_environment.h"
#include "tests/printing/print_landscape_pdf.h"
#include "tests/pdf_test_tools.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <QImage>
#include <QPainter>
#include <QSet>
#include <functional>

namespace {

// The landscape setting of the PDF printer is read from the settings store.
[[maybe_unused]] auto* const Environment = ::testing::AddGlobalTestEnvironment(new TBaseTestEnvironment);

constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;

bool IsDark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 96;
}

bool IsWhite(const QImage& image, int x, int y)
{
    return image.pixel(x, y) == White;
}

TEST(PrinterOutput, JobOnPicturesDrawsInTenthsOfMillimetresFromTheCorner)
{
    auto backend = std::make_unique<TFakePrinterBackend>();
    TFakePrinter picture;
    picture.Name = QStringLiteral("Bild");
    picture.ResolutionX = 200;
    picture.ResolutionY = 200;
    picture.Margins = QMargins(50, 60, 40, 30); // no influence on where drawing lands
    backend->Printers = { picture };
    TFakePrinterBackend& fake = *backend;
    TPrinter printer(std::move(backend));
    printer.SetMeasureUnit(muTenthsMM);
    printer.SetPaperFormat(1);
    printer.SetOrientation(0);

    printer.BeginDoc();
    {
        // 10 to 30 mm across, 10 to 20 mm down: 78.7 to 236.2 and 78.7 to 157.5 pixels.
        auto graphics = CreatePrinterGraphics(printer, false);
        // The program's graphics knows the device: font and picture sizes follow from Scale.
        EXPECT_NEAR(graphics->Scale, 25.4f / 200, 1e-6);
        TGPSolidBrush brush(Black);
        graphics->FillRectangle(&brush, 100, 100, 200, 100);
    }
    printer.NewPage(true);
    // The canvas maps the same way: 30 to 40 mm across, 40 to 45 mm down.
    printer.GetCanvas().Changing().fillRect(QRectF(300, 400, 100, 50), Qt::black);
    printer.EndDoc();

    ASSERT_EQ(fake.Pages.size(), 2);
    const QImage& first = fake.Pages[0];
    testsupport::SaveArtifact(first, QStringLiteral("printer_job_page1"));
    testsupport::SaveArtifact(fake.Pages[1], QStringLiteral("printer_job_page2"));
    EXPECT_EQ(first.size(), QSize(1165, 1654)); // A5 at 200 dpi
    for (const QPoint p : { QPoint(80, 80), QPoint(235, 156), QPoint(150, 120) })
        EXPECT_EQ(first.pixel(p), Black) << p.x() << ", " << p.y();
    for (const QPoint p : { QPoint(77, 100), QPoint(238, 100), QPoint(100, 77), QPoint(100, 159) })
        EXPECT_EQ(first.pixel(p), White) << p.x() << ", " << p.y();
    const QImage& second = fake.Pages[1];
    for (const QPoint p : { QPoint(237, 316), QPoint(314, 353) })
        EXPECT_EQ(second.pixel(p), Black) << p.x() << ", " << p.y();
    for (const QPoint p : { QPoint(235, 330), QPoint(320, 330), QPoint(280, 313), QPoint(280, 356) })
        EXPECT_EQ(second.pixel(p), White) << p.x() << ", " << p.y();
    EXPECT_EQ(first.pixel(500, 500), White); // the first page kept nothing of the second
}

TEST(PrinterOutput, LandscapeJobOnPicturesHasTheLongSideAcross)
{
    auto backend = std::make_unique<TFakePrinterBackend>();
    TFakePrinter picture;
    picture.Name = QStringLiteral("Bild");
    picture.ResolutionX = 200;
    picture.ResolutionY = 200;
    backend->Printers = { picture };
    TFakePrinterBackend& fake = *backend;
    TPrinter printer(std::move(backend));
    printer.SetMeasureUnit(muTenthsMM);
    printer.SetPaperFormat(1);
    printer.SetOrientation(1);
    printer.BeginDoc();
    {
        auto graphics = CreatePrinterGraphics(printer, false);
        TGPSolidBrush brush(Black);
        graphics->FillRectangle(&brush, 1900, 1300, 100, 100); // 190 to 200 mm, 130 to 140 mm
    }
    printer.EndDoc();
    ASSERT_EQ(fake.Pages.size(), 1);
    const QImage& page = fake.Pages[0];
    EXPECT_EQ(page.size(), QSize(1654, 1165));
    EXPECT_EQ(page.pixel(1535, 1063), Black); // 1496 to 1575 across, 1024 to 1102 down
    EXPECT_EQ(page.pixel(1578, 1063), White);
    EXPECT_EQ(page.pixel(1535, 1105), White);
}

// Renders the first page of a PDF at 100 dpi.
QImage RenderPdf(const QString& pdf, const QString& prefix)
{
    if (!testsupport::RunTool(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                pdf, prefix }))
        return QImage();
    return QImage(prefix + QStringLiteral(".png"));
}

int PdfPageCount(const QString& pdf)
{
    QString info;
    if (!testsupport::RunTool(QStringLiteral("pdfinfo"), { pdf }, &info))
        return -1;
    for (const QString& line : info.split(u'\n')) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

TEST(PrinterOutput, PdfFilePrinterIsAlwaysListedLast)
{
    TPrinter printer(CreateSystemPrinterBackend());
    ASSERT_FALSE(printer.GetPrinters().isEmpty());
    EXPECT_EQ(printer.GetPrinters().last(), PdfFilePrinterName);
    EXPECT_TRUE(printer.IsAvailable()); // at least the PDF printer
}

using printingtest::PrintLandscapePdf;

TEST(PrinterOutput, PdfFilePrinterWritesAFrameTenMillimetresFromTheCorner)
{
    testsupport::TempDir dir;
    for (const int orientation : { 0, 1 }) {
        SCOPED_TRACE(orientation);
        TPrinter printer(CreateSystemPrinterBackend());
        printer.SetPrinterByName(PdfFilePrinterName);
        printer.SetMeasureUnit(muTenthsMM);
        printer.SetPaperFormat(2);
        printer.SetOrientation(orientation);
        EXPECT_EQ(printer.GetPaperWidth(), orientation ? 2970 : 2100);
        EXPECT_EQ(printer.GetPaperHeight(), orientation ? 2100 : 2970);
        EXPECT_EQ(printer.GetUnprintableMargins(), TRect());
        EXPECT_FALSE(printer.CanCopy()); // copies are separate files
        EXPECT_EQ(
            printer.GetPrintableRect(), (TRect { 0, 0, printer.GetPaperWidth(), printer.GetPaperHeight() }));

        const QString file = dir.file(QStringLiteral("rahmen%1.pdf").arg(orientation));
        QString suggested;
        printer.SetOutputFileRequest([&](const QString& title) {
            suggested = title;
            return file;
        });
        printer.Title = QStringLiteral("Rahmen");
        printer.BeginDoc();
        EXPECT_EQ(suggested, printer.Title);
        {
            auto graphics = CreatePrinterGraphics(printer, true);
            TGPPen pen(Black, 5); // half a millimetre
            graphics->DrawRectangle(&pen, TGPRectF(100, 100, 100, 100));
        }
        printer.EndDoc();

        ASSERT_TRUE(QFile::exists(file));
        EXPECT_EQ(PdfPageCount(file), 1);
        const QImage page = RenderPdf(file, dir.file(QStringLiteral("seite%1").arg(orientation)));
        ASSERT_FALSE(page.isNull());
        testsupport::SaveArtifact(page, QStringLiteral("printer_pdf_frame_%1").arg(orientation));
        // A4 at 100 dpi; the frame's edges at 39.4 and 78.7 pixels.
        const QSize a4 = orientation ? QSize(1169, 827) : QSize(827, 1169);
        EXPECT_NEAR(page.width(), a4.width(), 1);
        EXPECT_NEAR(page.height(), a4.height(), 1);
        for (const QPoint p : { QPoint(39, 59), QPoint(79, 59), QPoint(59, 39), QPoint(59, 79) })
            EXPECT_TRUE(IsDark(page, p.x(), p.y())) << p.x() << ", " << p.y();
        for (const QPoint p :
            { QPoint(36, 59), QPoint(59, 59), QPoint(82, 59), QPoint(59, 36), QPoint(59, 82) })
            EXPECT_TRUE(IsWhite(page, p.x(), p.y())) << p.x() << ", " << p.y();
    }
}

TEST(PrinterOutput, LandscapeRotationFollowsThePrinterSetting)
{
    TQtPrinterBackend backend;
    EXPECT_EQ(backend.DriverFacts(PdfFilePrinterName).LandscapeRotation, 90);
    TRegistry& registry = SharedRegistry();
    ASSERT_TRUE(registry.OpenKey(u'\\' + RegistryBaseKey + u'\\' + LandscapeRotationSection, true));
    registry.WriteInteger(PdfFilePrinterName, 270);
    registry.CloseKey();
    EXPECT_EQ(backend.DriverFacts(PdfFilePrinterName).LandscapeRotation, 270);
    ASSERT_TRUE(registry.OpenKey(u'\\' + RegistryBaseKey + u'\\' + LandscapeRotationSection, true));
    registry.WriteInteger(PdfFilePrinterName, 180); // no such rotation
    registry.CloseKey();
    EXPECT_EQ(backend.DriverFacts(PdfFilePrinterName).LandscapeRotation, 90);
}

} // namespace

// A picture drawn twice, turned and at another size, is embedded in the PDF once.
TEST(PrinterOutput, PdfEmbedsEachPictureOnce)
{
    QImage photo(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 255 / 300, y * 255 / 200, (x * y) % 256));
    const TGPBitmap picture(photo);
    QImage other(120, 80, QImage::Format_RGB32);
    other.fill(qRgb(40, 160, 90));
    const TGPBitmap second(other);
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("bilder.pdf"));
    PrintLandscapePdf(file, [&](TGPGraphics& graphics) {
        graphics.DrawImage(&picture, TGPRectF(100, 100, 600, 400));
        graphics.DrawImage(&second, TGPRectF(800, 100, 300, 200));
        graphics.TranslateTransform(1400, 700);
        graphics.RotateTransform(-4);
        graphics.DrawImage(&picture, TGPRectF(0, 0, 450, 300));
    });
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().count("/Subtype /Image"), 2);
}

// A part of a picture, and a picture reduced to a small size, drawn on three pages are one
// picture in the PDF (Qt's writer stores each part it cuts out, each copy it is handed anew), and
// each page shows just the part, in its place.
TEST(PrinterOutput, PdfStoresAPartOrAReductionOfAPictureOnce)
{
    // Quadrants red, green (right), blue (below), yellow.
    auto quadrants = [](int side) {
        QImage image(side, side, QImage::Format_RGB32);
        const int half = side / 2;
        QPainter painter(&image);
        painter.fillRect(0, 0, half, half, QColor(220, 0, 0));
        painter.fillRect(half, 0, half, half, QColor(0, 200, 0));
        painter.fillRect(0, half, half, half, QColor(0, 0, 220));
        painter.fillRect(half, half, half, half, QColor(240, 220, 0));
        return image;
    };
    struct Case {
        const char* Name;
        int Side; // of the picture
        REAL Part; // the middle part drawn, as a share of the side
        REAL Target; // square from (100, 100), tenths of millimetres
        InterpolationMode Interpolation;
    };
    testsupport::TempDir dir;
    for (const Case& c : { Case { "part", 400, 0.5f, 400, InterpolationModeDefault },
             Case { "reduced-part", 3000, 0.5f, 400, InterpolationModeHighQualityBicubic },
             Case { "reduced-whole", 3000, 1.0f, 400, InterpolationModeHighQualityBicubic } }) {
        SCOPED_TRACE(c.Name);
        const TGPBitmap picture(quadrants(c.Side));
        const REAL part = REAL(c.Side) * c.Part, from = (REAL(c.Side) - part) / 2;
        const QString file = dir.file(QString::fromLatin1(c.Name) + QStringLiteral(".pdf"));
        PrintLandscapePdf(
            file,
            [&](TGPGraphics& graphics) {
                graphics.SetInterpolationMode(c.Interpolation);
                graphics.DrawImage(
                    &picture, TGPRectF(100, 100, c.Target, c.Target), from, from, part, part, UnitPixel);
            },
            3);
        ASSERT_EQ(PdfPageCount(file), 3);
        QList<int> pages;
        QSet<int> objects;
        for (const testsupport::TPdfPictureUse& use : testsupport::PdfPictureUses(file)) {
            pages.append(use.Page);
            objects.insert(use.Object);
        }
        EXPECT_EQ(pages, QList<int>({ 1, 2, 3 }));
        EXPECT_EQ(objects.size(), 1);

        const QImage page = RenderPdf(file, dir.file(QString::fromLatin1(c.Name)));
        ASSERT_FALSE(page.isNull());
        testsupport::SaveArtifact(page, QStringLiteral("printer_pdf_picture_") + QString::fromLatin1(c.Name));
        // At 100 dpi the target spans 39.4 to 196.9 pixels; a quarter of it is 39 pixels.
        const auto at
            = [&](qreal x, qreal y) { return page.pixel(int(x * 100 / 25.4), int(y * 100 / 25.4)); };
        const REAL quarter = c.Target / 40; // millimetres
        const auto near = [](QRgb shown, QRgb drawn) { // Qt stores the picture as a JPEG
            return std::abs(qRed(shown) - qRed(drawn)) + std::abs(qGreen(shown) - qGreen(drawn))
                + std::abs(qBlue(shown) - qBlue(drawn))
                <= 24;
        };
        EXPECT_TRUE(near(at(10 + quarter, 10 + quarter), qRgb(220, 0, 0)));
        EXPECT_TRUE(near(at(10 + 3 * quarter, 10 + quarter), qRgb(0, 200, 0)));
        EXPECT_TRUE(near(at(10 + quarter, 10 + 3 * quarter), qRgb(0, 0, 220)));
        EXPECT_TRUE(near(at(10 + 3 * quarter, 10 + 3 * quarter), qRgb(240, 220, 0)));
        // Nothing of the rest of the picture beside the target.
        for (const QPointF& outside : { QPointF(9, 30), QPointF(51, 30), QPointF(30, 9), QPointF(30, 51) })
            EXPECT_EQ(at(outside.x(), outside.y()), White) << outside.x() << ", " << outside.y() << " mm";
    }
}

// A field's soft shadow printed on two pages is blurred once and stored in the PDF once.
TEST(PrinterOutput, PdfStoresAKeptShadowOnce)
{
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("schatten.pdf"));
    TGPGraphicsPath frame;
    frame.AddRectangle(TGPRectF(200, 200, 600, 400));
    ClearEffectPictures();
    const int before = EffectPicturesMade();
    PrintLandscapePdf(
        file, [&](TGPGraphics& graphics) { DrawPathShadow(graphics, frame, 0xCC808080, true, 0, 20, 0); }, 2);
    EXPECT_EQ(PdfPageCount(file), 2);
    EXPECT_EQ(EffectPicturesMade(), before + 1);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().count("/Subtype /Image"), 2); // the shadow's colour and its mask
}

namespace {

// The pictures pdfimages takes out of the PDF, in their stored form (-all: JPEG as its bytes).
QStringList ExtractPdfImages(const QString& pdf, const QString& folder)
{
    QDir().mkpath(folder);
    if (!testsupport::RunTool(
            QStringLiteral("pdfimages"), { QStringLiteral("-all"), pdf, folder + QStringLiteral("/bild") }))
        return {};
    QStringList files;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        files << folder + u'/' + name;
    return files;
}

// The distinct pictures of the PDF as pdfimages lists them: kind ("image", "smask") and object.
QSet<QString> PdfPictureObjects(const QString& pdf)
{
    QSet<QString> objects;
    for (const testsupport::TPdfPictureUse& use : testsupport::PdfPictureUses(pdf))
        objects.insert(use.Kind + u' ' + QString::number(use.Object));
    return objects;
}

QByteArray FileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Photos go into the PDF as their files, however often they are drawn: a JPEG as its own bytes,
// a PNG as its own compressed rows, which come back pixel for pixel; a PNG with transparency
// as lossless pixels. A reader shows the photo where it was drawn.
TEST(PrinterOutput, PdfHoldsPhotosAsTheirFiles)
{
    testsupport::TempDir dir;
    QImage photo(240, 160, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(40 + x * 200 / 240, 30 + y * 200 / 160, (x + y) / 2));
    QImage translucent = photo.convertToFormat(QImage::Format_ARGB32);
    translucent.setPixel(5, 5, qRgba(10, 20, 30, 128));
    ASSERT_TRUE(photo.save(dir.file(QStringLiteral("foto.jpg")), "JPEG", 85));
    ASSERT_TRUE(photo.save(dir.file(QStringLiteral("foto.png")), "PNG"));
    ASSERT_TRUE(translucent.save(dir.file(QStringLiteral("durchsichtig.png")), "PNG"));
    struct Case {
        const char* File;
        const char* Stored; // what pdfimages -all writes for it
        bool AsFileBytes;
    };
    for (const Case& c : { Case { "foto.jpg", ".jpg", true }, Case { "foto.png", ".png", true },
             Case { "durchsichtig.png", ".png", false } }) {
        SCOPED_TRACE(c.File);
        const QString source = dir.file(QString::fromLatin1(c.File));
        TBildBasis bild;
        ASSERT_TRUE(bild.SetFromFile(source));
        const QString pdf = dir.file(QString::fromLatin1(c.File) + QStringLiteral(".pdf"));
        PrintLandscapePdf(pdf, [&](TGPGraphics& graphics) {
            bild.Draw(graphics, TGPRectF(100, 100, 600, 400), false, false);
            bild.Draw(graphics, TGPRectF(800, 100, 300, 200), false, false);
        });
        const QByteArray written = FileBytes(pdf);
        EXPECT_EQ(written.contains(FileBytes(source)), c.AsFileBytes && QByteArray(c.Stored) == ".jpg");
        const QStringList images
            = ExtractPdfImages(pdf, dir.file(QString::fromLatin1(c.File) + QStringLiteral("-bilder")));
        ASSERT_FALSE(images.isEmpty()) << "pdfimages is missing or failed";
        // The photo once (and for the translucent one its mask), never as a JPEG made anew.
        EXPECT_EQ(PdfPictureObjects(pdf).size(), c.AsFileBytes ? 1 : 2);
        ASSERT_TRUE(images.front().endsWith(QLatin1String(c.Stored))) << images.front().toStdString();
        if (QByteArray(c.Stored) == ".jpg")
            EXPECT_EQ(FileBytes(images.front()), FileBytes(source));
        else if (c.AsFileBytes)
            EXPECT_EQ(QImage(images.front()).convertToFormat(QImage::Format_RGB32), photo);
        else
            EXPECT_EQ(
                QImage(images.front()).convertToFormat(QImage::Format_RGB32).pixel(5, 5), qRgb(10, 20, 30));

        const QImage page = RenderPdf(pdf, dir.file(QString::fromLatin1(c.File) + QStringLiteral("-seite")));
        ASSERT_FALSE(page.isNull());
        for (const QPoint& at : { QPoint(40, 30), QPoint(95, 20) }) { // millimetres: the middle of each
            const QRgb shown = page.pixel(int(at.x() * 100 / 25.4), int(at.y() * 100 / 25.4));
            const QRgb drawn = photo.pixel(120, 80);
            EXPECT_LE(std::abs(qRed(shown) - qRed(drawn)) + std::abs(qGreen(shown) - qGreen(drawn))
                    + std::abs(qBlue(shown) - qBlue(drawn)),
                40)
                << at.x() << " mm";
        }
    }
}

// A linear blend (one period over its rectangle) and an elliptic blend, printed to a PDF and
// rendered back, match the same drawing painted on the screen within a small tolerance.
TEST(PrinterOutput, PdfBlendsMatchTheScreen)
{
    const auto draw = [](TGPGraphics& g) {
        TGPLinearGradientBrush linear(
            TGPRectF(100, 100, 800, 500), 0xFFC9184A, 0xFF3A86FF, LinearGradientModeHorizontal);
        g.FillRectangle(&linear, 100, 100, 800, 500);
        TGPGraphicsPath ellipse;
        ellipse.AddEllipse(1000, 100, 800, 500);
        TGPPathGradientBrush elliptic(&ellipse);
        elliptic.SetCenterColor(0xFFFFFFFF);
        ARGB surround = 0xFFC9184A;
        int count = 1;
        elliptic.SetSurroundColors(&surround, &count);
        g.FillPath(&elliptic, &ellipse);
    };
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("verlauf.pdf"));
    PrintLandscapePdf(file, draw);
    // Both blends are shadings of the PDF itself, not pictures: axial and radial.
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.contains("/ShadingType 2"));
    EXPECT_TRUE(bytes.contains("/ShadingType 3"));
    EXPECT_FALSE(bytes.contains("/Subtype /Image"));
    const QImage page = RenderPdf(file, dir.file(QStringLiteral("seite")));
    ASSERT_FALSE(page.isNull());
    testsupport::SaveArtifact(page, QStringLiteral("printer_pdf_blends"));

    // The same at 100 dpi on a picture.
    QImage screen(page.size(), QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    {
        TGPGraphics g(&screen);
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.ScaleTransform(REAL(100 / 254.0), REAL(100 / 254.0));
        draw(g);
    }
    testsupport::SaveArtifact(screen, QStringLiteral("printer_pdf_blends_screen"));
    // Probes across both blends, in tenths of millimetres, away from the edges.
    for (int x = 120; x <= 880; x += 95)
        for (const int y : { 150, 350, 550 }) {
            const QPoint p(int(x * 100 / 254.0), int(y * 100 / 254.0));
            const QRgb a = page.pixel(p), b = screen.pixel(p);
            EXPECT_LE(
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)),
                24)
                << "linear " << x << ", " << y;
        }
    for (int x = 1100; x <= 1700; x += 75)
        for (const int y : { 250, 350, 450 }) {
            const QPoint p(int(x * 100 / 254.0), int(y * 100 / 254.0));
            const QRgb a = page.pixel(p), b = screen.pixel(p);
            EXPECT_LE(
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)),
                24)
                << "elliptic " << x << ", " << y;
        }
}
