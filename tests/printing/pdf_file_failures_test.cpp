// A print to a PDF file that cannot be written whole: the user learns why, the file it would
// replace stays byte for byte, no temporary file is left, and a long job stops at the page
// where the file stopped taking more. A long job is written by Qt's writer in parts joined into
// one file, which readers take whole; a part Qt's writer cannot write readable is refused.
#include "base/my_graphics.h"
#include "base/path_effects.h"
#include "base/pdf_compactor.h"
#include "pictures/bild_basis.h"
#include "platform/gdiplus/gp_brush.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/gp_matrix.h"
#include "platform/gdiplus/gp_path.h"
#include "platform/gdiplus/gp_pdf_device.h"
#include "printing/osk_printer.h"
#include "printing/printer_graphics.h"
#include "printing/qt_printer_backend.h"
#include "tests/pdf_test_tools.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <iostream>
#include <optional>
#include <set>

// The settings store the PDF printer reads comes from the base test environment of
// printer_output_test.cpp, in the same program.
namespace {

// A picture no encoder makes small, different for every seed.
QImage NoisePicture(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

QByteArray FileChecksum(const QString& file)
{
    return QCryptographicHash::hash(testsupport::ReadFile(file), QCryptographicHash::Sha256);
}

QStringList FilesInFolder(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

struct TPrintOutcome {
    QString Failure; // the message of the failed job; empty when it went through
    int PagesBegun = 0; // pages the job drew on before it ended
};

// Prints `pages` A5 pages, each with a picture of its own, to `file` while no file may grow
// beyond `limit` bytes; `draw` adds to each page.
TPrintOutcome PrintNoisePages(const QString& file, int pages, std::optional<long long> limit,
    const std::function<void(TGPGraphics&)>& draw = {})
{
    TPrintOutcome outcome;
    TPrinter printer(CreateSystemPrinterBackend());
    printer.SetPrinterByName(PdfFilePrinterName);
    printer.SetMeasureUnit(muTenthsMM);
    printer.SetPaperFormat(1);
    printer.SetOrientation(0);
    printer.SetOutputFileRequest([&](const QString&) { return file; });
    std::optional<testsupport::FileSizeLimit> full;
    if (limit)
        full.emplace(*limit);
    try {
        printer.BeginDoc();
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                printer.NewPage(true);
            ++outcome.PagesBegun;
            printer.JobPainter().drawImage(QRectF(200, 200, 1200, 1200), NoisePicture(160, quint32(page + 1)));
            if (draw) {
                auto graphics = CreatePrinterGraphics(printer, true);
                draw(*graphics);
            }
        }
        printer.EndDoc();
    } catch (const EPrinter& e) {
        outcome.Failure = e.Message();
    }
    return outcome;
}

TEST(PdfFileFailures, AFileThatCannotBeWrittenWholeIsToldAndTheOldFileStays)
{
    testsupport::TempDir dir;
    // A photo that goes into the file as its own bytes once Qt's file is written.
    const QString photoFile = dir.file(QStringLiteral("foto.jpg"));
    ASSERT_TRUE(NoisePicture(400, 99).save(photoFile, "JPEG", 90));
    TBildBasis photo;
    ASSERT_TRUE(photo.SetFromFile(photoFile));
    const std::function<void(TGPGraphics&)> drawPhoto = [&](TGPGraphics& g) { photo.Draw(g, TGPRectF(100, 1500, 600, 600), false, false); };
    const qint64 photoBytes = QFileInfo(photoFile).size();

    // How large the whole file with the photo is.
    const QString probe = dir.file(QStringLiteral("probe.pdf"));
    ASSERT_TRUE(PrintNoisePages(probe, 1, std::nullopt, drawPhoto).Failure.isEmpty());
    const qint64 wholeWithPhoto = QFileInfo(probe).size();
    ASSERT_TRUE(testsupport::ReadFile(probe).contains(testsupport::ReadFile(photoFile)));
    QFile::remove(probe);

    struct Case {
        const char* Name;
        bool OldFile;
        int Pages;
        long long Limit;
        bool Photo;
        int MaxPagesBegun; // a long job stops soon after the file stopped taking more
    };
    const Case cases[] = {
        { "Qt's file is cut", true, 1, 8 * 1024, false, 1 },
        { "no file there before", false, 1, 8 * 1024, false, 1 },
        { "the photo update is cut", true, 1, wholeWithPhoto - photoBytes / 2, true, 1 },
        { "a long job stops at once", true, 500, 100 * 1024, false, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString target = dir.file(QStringLiteral("Karte.pdf"));
        QFile::remove(target);
        if (c.OldFile)
            testsupport::WriteFile(target, "%PDF-1.4 die alte Karte\n%%EOF\n");
        const QByteArray before = FileChecksum(target);
        const QStringList filesBefore = FilesInFolder(dir.path());

        const TPrintOutcome outcome = PrintNoisePages(target, c.Pages, c.Limit, c.Photo ? drawPhoto : std::function<void(TGPGraphics&)>());

        EXPECT_TRUE(outcome.Failure.contains(QStringLiteral("Der Datenträger ist voll")))
            << outcome.Failure.toStdString();
        EXPECT_TRUE(outcome.Failure.contains(target)) << outcome.Failure.toStdString();
        EXPECT_EQ(outcome.Failure.contains(QStringLiteral("Die bisherige Datei bleibt unverändert")), c.OldFile);
        EXPECT_LE(outcome.PagesBegun, c.MaxPagesBegun);
        EXPECT_EQ(QFile::exists(target), c.OldFile);
        EXPECT_EQ(FileChecksum(target), before);
        EXPECT_EQ(FilesInFolder(dir.path()), filesBefore);
    }
}

TEST(PdfFileFailures, AWholeFileReplacesTheOldOneAndKeepsItsPermissions)
{
    testsupport::TempDir dir;
    const QString target = dir.file(QStringLiteral("Karte.pdf"));
    testsupport::WriteFile(target, "alt");
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(target, permissions));

    ASSERT_EQ(PrintNoisePages(target, 3, std::nullopt).Failure, QString());

    EXPECT_EQ(testsupport::PdfPageSizesMM(target).size(), 3);
    EXPECT_EQ(QFileInfo(target).permissions() & 0x7077, permissions & 0x7077);
    EXPECT_EQ(FilesInFolder(dir.path()), QStringList { QStringLiteral("Karte.pdf") });
}

// Qt's writer keeps offsets in 32 bits: a job of a few hundred thousand pages, or of large
// pages, once came out past 2 GB with a damaged table and was handed over as done. Here the
// parts are made small so that a short job is written in many of them.
class TPdfPartLimitsScope {
public:
    explicit TPdfPartLimitsScope(const TPdfPartLimits& limits)
        : m_before(PdfPartLimits())
    {
        PdfPartLimits() = limits;
    }
    ~TPdfPartLimitsScope() { PdfPartLimits() = m_before; }

private:
    TPdfPartLimits m_before;
};

const std::function<void(TGPGraphics&)> NoDrawing;

QString PageText(int page)
{
    return QStringLiteral("Karte %1 von sieben").arg(page);
}

TEST(PdfFileParts, AJobWrittenInPartsIsOneFileEveryReaderTakes)
{
    const bool qpdf = !QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty();
    if (!qpdf)
        std::cerr << "qpdf is missing here (package qpdf): the file is checked without it\n";
    struct Case {
        const char* Name;
        TPdfPartLimits Limits;
    };
    const Case cases[] = {
        { "one part", { 1000, qint64(64) << 20, 0x7FFFFFFF } },
        { "two pages a part", { 2, qint64(64) << 20, 0x7FFFFFFF } },
        { "a page a part by its size", { 1000, 1, 0x7FFFFFFF } },
    };
    testsupport::TempDir dir;
    const QString target = dir.file(QStringLiteral("Karten.pdf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPdfPartLimitsScope scope(c.Limits);
        QFile::remove(target);
        const TPrintOutcome outcome = PrintNoisePages(target, 7, std::nullopt, [](TGPGraphics& g) {
            static int page = 0;
            QPainter& painter = *g.Painter();
            painter.save();
            painter.resetTransform();
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(120);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPointF(300, 3000), PageText(page % 7 + 1));
            // The same picture on every page: each part writes it, the file holds it once.
            static const QImage logo = NoisePicture(64, 4711);
            painter.drawImage(QRectF(300, 3300, 400, 400), logo);
            painter.restore();
            ++page;
        });
        ASSERT_EQ(outcome.Failure, QString());

        EXPECT_EQ(testsupport::PdfPageSizesMM(target).size(), 7);
        for (int page = 1; page <= 7; ++page) {
            const QString text = testsupport::RunPdfTool(QStringLiteral("pdftotext"),
                { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), target,
                    QStringLiteral("-") });
            EXPECT_EQ(text.simplified(), PageText(page)) << "page " << page;
        }
        const QList<testsupport::TPdfPictureUse> uses = testsupport::PdfPictureUses(target);
        std::set<int> logos;
        for (const testsupport::TPdfPictureUse& use : uses)
            if (use.Size == QSize(64, 64))
                logos.insert(use.Object);
        EXPECT_EQ(logos.size(), 1u);
        // Our own reader takes the joined file as a whole one: one table, every object in place.
        EXPECT_TRUE(CompactPdf(testsupport::ReadFile(target)).has_value());
        if (qpdf) {
            QString report;
            EXPECT_TRUE(testsupport::RunTool(QStringLiteral("qpdf"), { QStringLiteral("--check"), target }, &report))
                << report.toStdString();
            EXPECT_TRUE(report.contains(QStringLiteral("No syntax or stream encoding errors"))) << report.toStdString();
        }
        EXPECT_EQ(FilesInFolder(dir.path()), QStringList { QStringLiteral("Karten.pdf") });
    }
}

TEST(PdfFileParts, APartQtsWriterCannotAddressIsRefusedAndTheOldFileStays)
{
    testsupport::TempDir dir;
    const QString target = dir.file(QStringLiteral("Karte.pdf"));
    testsupport::WriteFile(target, "%PDF-1.4 die alte Karte\n%%EOF\n");
    const QByteArray before = FileChecksum(target);
    // A page of noise is some 100 KB: more than a part may hold here, as a page of several
    // gigabytes is more than Qt's writer can address.
    const TPdfPartLimitsScope scope({ 1000, qint64(64) << 20, 20 * 1024 });

    const TPrintOutcome outcome = PrintNoisePages(target, 3, std::nullopt, NoDrawing);

    EXPECT_TRUE(outcome.Failure.contains(QStringLiteral("zu groß"))) << outcome.Failure.toStdString();
    EXPECT_TRUE(outcome.Failure.contains(target)) << outcome.Failure.toStdString();
    EXPECT_TRUE(outcome.Failure.contains(QStringLiteral("Die bisherige Datei bleibt unverändert")));
    EXPECT_EQ(FileChecksum(target), before);
    EXPECT_EQ(FilesInFolder(dir.path()), QStringList { QStringLiteral("Karte.pdf") });
}

// Soft shadows in a grid of cells: offsets in every direction (one step up to a dozen), both
// fill rules, with and without a clip through the cell. `whole`: every step filled as a figure
// of its own, as any device gets them; else as the drawing layer draws them into a job.
void DrawSoftShadowCells(TGPGraphics& g, bool whole)
{
    const TGPPointF offsets[] = { { 7, 7 }, { -4, 6 }, { 12, -3 }, { 1, 1 } };
    int cell = 0;
    for (const TGPPointF& offset : offsets)
        for (const FillMode mode : { FillModeAlternate, FillModeWinding })
            for (const bool clipped : { false, true }) {
                const REAL x = REAL(60 + 350 * (cell % 4)), y = REAL(60 + 500 * (cell / 4));
                ++cell;
                TGPGraphicsPath path(mode);
                path.AddEllipse(x, y, 200, 140);
                const TGPPointF star[] = { { x + 100, y + 100 }, { x + 160, y + 380 }, { x + 20, y + 200 },
                    { x + 200, y + 200 }, { x + 40, y + 380 } };
                path.AddPolygon(star, 5);
                const GraphicsState state = g.Save();
                if (clipped)
                    g.SetClip(TGPRectF(x + 30, y - 20, 150, 300));
                if (!whole) {
                    DrawPathStepShadow(g, path, true, offset.X, offset.Y, 0xFF203060);
                } else {
                    for (const TShadowStep& step : PathStepShadowSteps(true, offset.X, offset.Y, 0xFF203060)) {
                        TGPGraphicsPath moved(path);
                        TGPMatrix move;
                        move.Translate(step.Offset.X, step.Offset.Y);
                        moved.Transform(&move);
                        TGPSolidBrush brush(step.Color);
                        g.FillPath(&brush, &moved);
                    }
                }
                g.Restore(state);
            }
}

TEST(PdfFileParts, SoftShadowStepsInAJobLookAsEveryStepFilledWhole)
{
    testsupport::TempDir dir;
    const QString job = dir.file(QStringLiteral("Schatten.pdf")), whole = dir.file(QStringLiteral("Ganz.pdf"));
    ASSERT_EQ(PrintNoisePages(job, 1, std::nullopt, [](TGPGraphics& g) { DrawSoftShadowCells(g, false); }).Failure,
        QString());
    ASSERT_EQ(PrintNoisePages(whole, 1, std::nullopt, [](TGPGraphics& g) { DrawSoftShadowCells(g, true); }).Failure,
        QString());
    // The job's copies went in as marks and came out as copies: none is left in the file.
    EXPECT_FALSE(testsupport::PdfStreams(job).contains(QByteArray::number(qint64(kStepCopyMarkA[0]))));

    const QImage ours = testsupport::RenderPdfPage(job, dir.file(QStringLiteral("ours")), 150);
    const QImage reference = testsupport::RenderPdfPage(whole, dir.file(QStringLiteral("ganz")), 150);
    if (ours.isNull() || reference.isNull())
        GTEST_SKIP() << "no PDF rasteriser here (poppler-utils)";
    ASSERT_EQ(ours.size(), reference.size());
    int shadowed = 0, differing = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y), b = reference.pixel(x, y);
            shadowed += qBlue(b) > qRed(b) + 8; // the shadow's blue tint, not the grey noise
            differing += std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                             std::abs(qBlue(a) - qBlue(b)) })
                > 6;
        }
    EXPECT_GT(shadowed, 20000);
    EXPECT_LE(differing, shadowed / 500) << "of " << shadowed << " shadowed pixels";
}

TEST(PdfFileParts, AStepCopyWithNoFigureBeforeItIsRefusedAndTheOldFileStays)
{
    testsupport::TempDir dir;
    const QString target = dir.file(QStringLiteral("Karte.pdf"));
    testsupport::WriteFile(target, "%PDF-1.4 die alte Karte\n%%EOF\n");
    const QByteArray before = FileChecksum(target);

    const TPrintOutcome outcome = PrintNoisePages(target, 2, std::nullopt, [](TGPGraphics& g) {
        QPainter& painter = *g.Painter();
        painter.save();
        painter.resetTransform();
        painter.fillPath(StepCopyMark(QPointF(300, 300)), QColor(0, 0, 0, 40));
        painter.restore();
    });

    EXPECT_TRUE(outcome.Failure.contains(QStringLiteral("beschädigt"))) << outcome.Failure.toStdString();
    EXPECT_EQ(FileChecksum(target), before);
    EXPECT_EQ(FilesInFolder(dir.path()), QStringList { QStringLiteral("Karte.pdf") });
}

} // namespace
