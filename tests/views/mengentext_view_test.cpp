// A quantity-text field on the page view at several zooms and in a PDF: its lines fall in the
// same places of the sheet on every road, inside the field's inner rectangle.

#include "base/my_graphics.h"
#include "document/feld_mengentext.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "views/layout_window.h"
#include "views/page_preview.h"
#include "tests/pdf_test_tools.h"
#include "tests/print_into_pdf.h"
#include "tests/test_support.h"
#include "tests/views/view_test_support.h"

#include <gtest/gtest.h>

#include <QPdfWriter>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>

using namespace viewtest;

namespace {

// Several paragraphs and alignments, in words without descenders, so that the lines stand apart
// even at half size.
const QString kCardText = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New "
    "Roman;}}\\viewkind4\\uc1"
    "\\pard\\f0\\fs32 Alles Liebe\\par"
    "\\pard\\qc\\b\\fs32 zum Fest\\b0\\par"
    "\\pard\\qr\\f1\\fs32 Anna Meier\\par"
    "\\pard\\qj\\f0\\fs24 Ein sch\\'f6ner Abend mit Musik und Tanz bei uns im Haus\\par}");

// The lines as the text reads.
const QStringList kCardWords { QStringLiteral("Alles Liebe"), QStringLiteral("zum Fest"), QStringLiteral("Anna Meier"),
    QStringLiteral("Ein schöner Abend mit Musik"), QStringLiteral("und Tanz bei uns im Haus") };

// A line of text as its ink lies in the field's own frame (unturned), in sheet units.
struct TInkLine {
    double Left = 1e9, Top = 1e9, Right = -1e9, Bottom = -1e9;
};

// A painting and how its pixels map onto the sheet.
struct TRoadPicture {
    QString Name;
    QString Tag; // for the file names of the pictures
    QImage Image;
    QTransform PixelToSheet;
    double PixelSize = 1; // sheet units per pixel
};

class MengenTextView : public ::testing::Test {
protected:
    MengenTextView()
    {
        InstallPrinters(true);
        Window = std::make_unique<TLayoutWindow>();
        Sheet.SetCardType(5); // A4 folded across into A5 pages
        SetLayoutKarte(&Sheet);
        Area = Sheet.GetBereich1();
        auto field = std::make_unique<TFeldMengenText>(Area, Window->Preview(), 0, 0);
        field->IsNew = false;
        field->PosX = 400;
        field->PosY = 500;
        field->Width = 600;
        field->Height = 450;
        field->InnerMargin = 20;
        field->RtfText = kCardText;
        field->Dirty = false;
        field->ResizePending = false;
        field->Recalc();
        Field = field.get();
        Felder.Add(std::move(field));

        Window->SetPrinterPage(false);
        Window->SetSheetUnitsPerMM(10);
        Window->resize(1100, 1200);
        Window->SetUserPage(
            QSize(int(std::lround(Area->Width / 10)), int(std::lround(Area->Height / 10))), 0, 0);
        Window->OnPaint = [this](QObject*, TMyGraphics& graphics) {
            Area->ResetWorkRect();
            Area->PaintBackground(graphics);
            Felder.PaintFieldsOfBereich(graphics, TPaintContext(), Area);
        };
        Window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    ~MengenTextView() override
    {
        Felder.Clear();
        SetLayoutKarte(nullptr);
    }

    TRoadPicture OnPageView(int zoom)
    {
        Window->SetZoom(zoom);
        Window->Preview()->grab();
        const QTransform map = Window->Preview()->SheetMapping();
        TRoadPicture picture { QStringLiteral("Seitenansicht %1 %").arg(zoom), QString::number(zoom),
            Window->Preview()->ScreenImage().copy(), map.inverted(), 1 / map.m11() };
        const QRect field = map.mapRect(Field->BoundsRect.ToQ()).toAlignedRect();
        EXPECT_TRUE(picture.Image.rect().contains(field)) << zoom; // the whole field is in view
        return picture;
    }

    // Printed into an A6 PDF at 300 dpi, the field 10 mm from the page's corner; the page
    // rendered back at 300 dpi. Also answers what pdftotext finds.
    TRoadPicture InPdf(QString& text)
    {
        testsupport::TempDir dir;
        const QString pdf = dir.file(QStringLiteral("mengentext.pdf"));
        const QPointF shift(100 - Field->BoundsRect.X, 100 - Field->BoundsRect.Y);
        testsupport::PrintIntoA6Pdf(pdf, [&](TMyGraphics& graphics) {
            graphics.TranslateTransform(REAL(shift.x()), REAL(shift.y()));
            Field->Paint(graphics, TPaintContext());
        });
        text = testsupport::RunPdfTool(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") });
        const double unitsPerPixel = 254.0 / 300;
        return { QStringLiteral("PDF"), QStringLiteral("pdf"), testsupport::RenderPdfPage(pdf, dir.file(QStringLiteral("seite"))),
            QTransform::fromScale(unitsPerPixel, unitsPerPixel) * QTransform::fromTranslate(-shift.x(), -shift.y()),
            unitsPerPixel };
    }

    // The inner rectangle in the field's own frame: the sheet rectangle before the turn.
    QRectF InnerRect() const
    {
        TGPRectF inner = Field->FieldRect;
        Field->GetInnerRect(inner);
        return inner.ToQ();
    }

    // Dark pixels within 3 cm of the field, turned back into the field's frame and grouped into
    // lines: rows of the frame with ink, apart from the next by at least one empty pixel row.
    std::vector<TInkLine> InkLines(const TRoadPicture& picture) const
    {
        const QPointF centre(Field->Centre.X, Field->Centre.Y);
        // The field turns counter-clockwise on the sheet by its angle.
        const QTransform toField = QTransform::fromTranslate(-centre.x(), -centre.y())
            * QTransform().rotate(Field->GetAngle()) * QTransform::fromTranslate(centre.x(), centre.y());
        const QRectF around = Field->BoundsRect.ToQ().adjusted(-300, -300, 300, 300);
        const double bin = picture.PixelSize;
        std::map<long, TInkLine> rows;
        for (int y = 0; y < picture.Image.height(); ++y)
            for (int x = 0; x < picture.Image.width(); ++x) {
                if (qGray(picture.Image.pixel(x, y)) >= 128)
                    continue;
                const QPointF sheet = picture.PixelToSheet.map(QPointF(x + 0.5, y + 0.5));
                if (!around.contains(sheet))
                    continue;
                const QPointF p = toField.map(sheet);
                TInkLine& row = rows[std::lround(std::floor(p.y() / bin))];
                row.Left = std::min(row.Left, p.x() - bin / 2);
                row.Right = std::max(row.Right, p.x() + bin / 2);
                row.Top = std::min(row.Top, p.y() - bin / 2);
                row.Bottom = std::max(row.Bottom, p.y() + bin / 2);
            }
        std::vector<TInkLine> lines;
        long last = 0;
        for (const auto& [index, row] : rows) {
            if (lines.empty() || index > last + 1) {
                lines.push_back(row);
            } else {
                TInkLine& line = lines.back();
                line = { std::min(line.Left, row.Left), std::min(line.Top, row.Top),
                    std::max(line.Right, row.Right), std::max(line.Bottom, row.Bottom) };
            }
            last = index;
        }
        return lines;
    }

    std::unique_ptr<TLayoutWindow> Window;
    TLayoutKarte Sheet;
    TLayoutBereich* Area = nullptr;
    TFelder Felder { nullptr };
    TFeldMengenText* Field = nullptr;
};

TEST_F(MengenTextView, LinesFallAlikeAtEveryZoomAndInPrintInsideTheField)
{
    struct Case {
        int VertAlign;
        REAL Angle;
    } cases[] = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 0, 90 }, { 2, 90 } };
    const QRectF inner = InnerRect();
    for (const Case& c : cases) {
        const QString name = QStringLiteral("mengentext_%1_%2").arg(c.VertAlign).arg(c.Angle);
        SCOPED_TRACE(name.toStdString());
        Field->RtfVertAlign = c.VertAlign;
        Field->SetAngle(c.Angle);
        Field->Recalc();
        std::vector<TRoadPicture> roads;
        for (int zoom : { 50, 100, 200 })
            roads.push_back(OnPageView(zoom));
        QString pdfText;
        roads.push_back(InPdf(pdfText)); // last: no painting on the painting thread after a tool ran
        if (roads.back().Image.isNull())
            roads.pop_back(); // no PDF rasteriser installed
        else if (c.Angle == 0)
            EXPECT_EQ(pdfText.simplified(), kCardWords.join(u' '));
        else // turned text in an order of the tool's own, each line once
            for (const QString& line : kCardWords)
                EXPECT_EQ(pdfText.simplified().count(line), 1) << line.toStdString();

        for (const TRoadPicture& road : roads)
            testsupport::SaveArtifact(road.Image, name + QStringLiteral("_") + road.Tag);
        // Printed at 300 dpi: the reference the page view's pictures are compared with.
        const std::vector<TInkLine> reference = InkLines(roads.back());
        ASSERT_EQ(reference.size(), 5u); // three short lines, the justified paragraph in two
        for (const TRoadPicture& road : roads) {
            const std::vector<TInkLine> lines = InkLines(road);
            EXPECT_EQ(lines.size(), reference.size()) << road.Name.toStdString();
            if (lines.size() != reference.size())
                continue;
            // Two pixels of the coarser picture, for the rasterisers' edges.
            const double tolerance = 2 * std::max(road.PixelSize, roads.back().PixelSize) + 1;
            for (size_t i = 0; i < lines.size(); ++i) {
                SCOPED_TRACE(road.Name.toStdString() + " line " + std::to_string(i));
                EXPECT_NEAR(lines[i].Left, reference[i].Left, tolerance);
                EXPECT_NEAR(lines[i].Right, reference[i].Right, tolerance);
                EXPECT_NEAR(lines[i].Top, reference[i].Top, tolerance);
                EXPECT_NEAR(lines[i].Bottom, reference[i].Bottom, tolerance);
                EXPECT_GE(lines[i].Left, inner.left() - tolerance);
                EXPECT_LE(lines[i].Right, inner.right() + tolerance);
                EXPECT_GE(lines[i].Top, inner.top() - tolerance);
                EXPECT_LE(lines[i].Bottom, inner.bottom() + tolerance);
            }
        }
        // The alignments, on the reference: left, centred and right lines; the justified line
        // spans the width; the text at the top, in the middle or at the bottom.
        EXPECT_NEAR(reference[0].Left, inner.left(), 10);
        EXPECT_NEAR((reference[1].Left + reference[1].Right) / 2, inner.center().x(), 10);
        EXPECT_NEAR(reference[2].Right, inner.right(), 10);
        EXPECT_NEAR(reference[3].Left, inner.left(), 10);
        EXPECT_NEAR(reference[3].Right, inner.right(), 10);
        EXPECT_LT(reference[4].Right, inner.right() - 50); // the last line stays left
        const double ink = reference.back().Bottom - reference.front().Top;
        ASSERT_LT(ink, inner.height() - 100);
        const double above = reference.front().Top - inner.top();
        const double below = inner.bottom() - reference.back().Bottom;
        if (c.VertAlign == 0)
            EXPECT_LT(above, 25);
        else if (c.VertAlign == 2)
            EXPECT_LT(below, 25);
        else
            EXPECT_NEAR(above, below, 25);
    }
}

} // namespace
