// A sheet of fills and borders for a person to look at (saved when TEST_ARTIFACTS_DIR is set).
#include "fills/fill_info.h"
#include "fills/line_info.h"
#include "fills/shipped_fill_pictures.h"
#include "tests/fills/fills_test_support.h"

#include "platform/gdiplus/gp_hatch_brush.h"
#include "platform/gdiplus/gp_path.h"

#include <QPainter>

#include <functional>

using namespace fillstest;

namespace {

constexpr int kCellW = 160;
constexpr int kCellH = 110;
constexpr int kColumns = 5;

// A caption and the painting to do for it. Painting happens only after all cells are gathered, so
// the function must keep alive whatever it draws with.
struct TCell {
    QString Caption;
    std::function<void(TGPGraphics&, const TGPRectF&)> Paint;
};

// Returns the full ellipse that touches all four sides of the rectangle, not a rectangle with
// rounded corners.
TGPGraphicsPath RoundedPath(const TGPRectF& r)
{
    TGPGraphicsPath path;
    path.AddEllipse(TGPRectF(r.X, r.Y, r.Width, r.Height));
    return path;
}

TGPGraphicsPath RectPath(const TGPRectF& r)
{
    TGPGraphicsPath path;
    path.AddRectangle(r);
    return path;
}

// The lambda holds its own shared_ptr, so the fill outlives the block that set it up.
std::function<void(TGPGraphics&, const TGPRectF&)> FillCell(std::shared_ptr<TFillInfo> fill)
{
    return [fill](TGPGraphics& g, const TGPRectF& r) { fill->Draw(g, r); };
}

std::function<void(TGPGraphics&, const TGPRectF&)> BorderCell(
    std::shared_ptr<TLineInfo> line, std::shared_ptr<TFillInfo> fill, bool ellipse)
{
    return [line, fill, ellipse](TGPGraphics& g, const TGPRectF& r) {
        const TGPRectF inner = line->DeflateRectByHalfWidth(r);
        const TGPGraphicsPath path = ellipse ? RoundedPath(inner) : RectPath(inner);
        if (fill)
            fill->DrawInPathWithLine(g, inner, path, line->Width, line->Position);
        line->StrokePath(g, path);
    };
}

} // namespace

TEST(FillsSheet, FillsAndBordersForTheEye)
{
    testsupport::TempDir textures, structures;
    // Has to come before the cells are gathered, since the loops below take their textures and
    // structures from the lists.
    StartFillPictureFolders(textures.path(), structures.path());
    std::vector<TCell> cells;

    for (uint8_t kind : { bfVert, bfSquareM, bfSquareTR, bfCircular, bfElliptic, bfOval, bfConic, bfToOuter })
        cells.push_back({ QStringLiteral("Verlauf %1").arg(kind),
            FillCell(TFillInfo::CreateWithBlend(kind, 0xFF0000FF, 0xFF00FFFF, true, fvsByOwner)) });
    {
        auto fill = std::make_shared<TFillInfo>(true, fvsByOwner);
        TFillHatch hatch;
        hatch.Hatch = TGPHatchInfo(HatchStyleLargeCheckerBoard, 0xFF8B0000, 0xFFFFE4E1);
        fill->SetBaseHatch(hatch);
        cells.push_back({ QStringLiteral("Schraffur"), FillCell(fill) });
    }
    for (const QString& name : GPTextures().ListNames()) {
        auto fill = std::make_shared<TFillInfo>(true, fvsByOwner);
        fill->SetBaseTexture(*TFillTexture::CreateByName(name, GPTextures()));
        cells.push_back({ QStringLiteral("Textur ") + name, FillCell(fill) });
    }
    for (qsizetype i = 0; i < Strukturen().Count(); ++i) {
        auto fill = TFillInfo::CreateWithBlend(bfHorz, 0xFFFFD700, 0xFFFF4500, true, fvsByOwner);
        fill->StructureOn = true;
        fill->Structure = Strukturen().GetByName(i);
        // The elements of a braced list are evaluated from left to right, so the caption reads
        // fill->Structure before release() empties the pointer. Swapping the two would dereference
        // null.
        cells.push_back({ QStringLiteral("Struktur ") + fill->Structure->FileName,
            FillCell(std::shared_ptr<TFillInfo>(fill.release())) });
    }
    {
        auto fill = std::make_shared<TFillInfo>(true, fvsByOwner);
        // A name that is not in the list still has to paint something, because the centre check at
        // the end covers this cell too.
        fill->SetBaseTexture(*TFillTexture::CreateByName("gibt es nicht", GPTextures()));
        cells.push_back({ QStringLiteral("(Keine Textur)"), FillCell(fill) });
    }

    // One object shared by every border cell below, so a change to it for one cell would show in
    // all of them.
    auto background = std::shared_ptr<TFillInfo>(
        TFillInfo::CreateWithBlend(bfVert, 0xFFE0FFE0, 0xFF90EE90, true, fvsByOwner).release());
    for (uint8_t dash : { 1, 3, 5 }) {
        auto line = std::make_shared<TLineInfo>(bfColor1, 0xFF000080, 0, 8);
        line->DashKind = dash;
        line->GapFill->Visible = true;
        cells.push_back(
            { QStringLiteral("Strich %1 + Lücke").arg(dash), BorderCell(line, background, dash == 3) });
    }
    {
        auto line = std::make_shared<TLineInfo>(bfHorz, 0xFFFF0000, 0xFF0000FF, 14);
        cells.push_back({ QStringLiteral("Verlaufslinie"), BorderCell(line, background, true) });
    }
    {
        auto line = std::make_shared<TLineInfo>(bfColor1, 0xFF000000, 0, 16);
        line->LineFill->Code = fillTexture;
        line->LineFill->Texture->SetTextureName("Holz", GPTextures());
        line->DashKind = 2;
        line->DashCap = DashCapRound;
        cells.push_back({ QStringLiteral("Texturlinie"), BorderCell(line, background, false) });
    }
    {
        auto line = std::make_shared<TLineInfo>(bfColor1, 0xFFFFFFFF, 0, 20);
        line->MultiLine = true;
        line->Strokes->Add(std::make_unique<TMultiLineInfo>(0xFFFF0000, 0.0f, 0.15f));
        // A stroke that starts at 0.85 with a width of 0.5 is cut off at the line's edge. On this
        // line of width 20 it covers the last 3 units, matching the 0 to 3 of the stroke before
        // it.
        line->Strokes->Add(std::make_unique<TMultiLineInfo>(0xFFFF0000, 0.85f, 0.5f));
        cells.push_back({ QStringLiteral("Überlagerte Linien"), BorderCell(line, background, true) });
    }
    for (uint8_t position : { lpCentre, lpInner, lpOuter }) {
        // Half-transparent, so that the sheet shows how far the background reaches under the line
        // at each position.
        auto line = std::make_shared<TLineInfo>(bfColor1, 0x80000000, 0, 16);
        line->Position = position;
        cells.push_back({ QStringLiteral("Position %1").arg(position), BorderCell(line, background, false) });
    }
    {
        auto line = std::make_shared<TLineInfo>(bfColor1, 0, 0, 12);
        line->LineFill->Code = fillHatch;
        line->LineFill->Hatch->Hatch = TGPHatchInfo(HatchStyleDiagonalCross, 0xFF4B0082, 0xFFFFFF00);
        cells.push_back({ QStringLiteral("Schraffurlinie"), BorderCell(line, background, true) });
    }

    // Rounds up, so a partly filled last row gets its space: 26 cells give (26 + 4) / 5 = 6 rows,
    // 25 give 5.
    const int rows = int((cells.size() + kColumns - 1) / kColumns);
    QImage sheet = Canvas(kColumns * kCellW, rows * kCellH);
    for (size_t i = 0; i < cells.size(); ++i) {
        const int x = int(i % kColumns) * kCellW, y = int(i / kColumns) * kCellH;
        // Leaves 18 pixels at the top for the caption and 8 on each of the other sides.
        const TGPRectF rect(x + 8, y + 18, kCellW - 16, kCellH - 26);
        {
            // The block ends the graphics object before the QPainter for the caption opens on the
            // same image.
            TGPGraphics graphics(&sheet);
            graphics.SetSmoothingMode(SmoothingModeAntiAlias);
            cells[i].Paint(graphics, rect);
        }
        QPainter painter(&sheet);
        painter.setPen(Qt::black);
        painter.drawText(
            QRect(x + 8, y + 2, kCellW - 16, 16), Qt::AlignLeft | Qt::AlignVCenter, cells[i].Caption);
        // Any colour but the canvas white shows that the cell was painted. For the border cells
        // the middle belongs to the background fill, so this does not check the line itself.
        const QRgb centre = sheet.pixel(int(rect.X + rect.Width / 2), int(rect.Y + rect.Height / 2));
        EXPECT_NE(centre, 0xFFFFFFFF) << cells[i].Caption.toStdString();
    }
    testsupport::SaveArtifact(sheet, "fills_sheet");
    // This test has no fixture to empty the shared lists, so it does so itself; later tests would
    // otherwise find these pictures in them.
    GPTextures().Clear();
    Strukturen().Clear();
}
