/*
 * Shows one picture inside a field and, while FitToPicture is on, lets that picture's rectangle
 * stand in for the field's edges. UpdatePictureRect derives PictureRect from the field's
 * rectangle, the picture's fit and the two alignments; the getters read this stored result without
 * deriving it again. The setters work the other way: they turn a wanted picture edge into a place
 * for the field and then refresh the rectangle. Moving, resizing, aligning and painting end with a
 * refresh too, so code that adds another way to change the field has to do the same.
 */
#include "document/feld_bild.h"

#include "base/geometry.h"
#include "base/program_state.h"
#include "document/feld_handles.h"
#include "document/felder.h"
#include "platform/filer/filer.h"
#include "platform/gdiplus/gp_graphics.h"
#include "platform/gdiplus/xor_canvas.h"

#include <QPainterPath>

#include <cmath>

TFeldBild::TFeldBild(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y)
    : TFeldBasis(bereich, preview, x, y)
    , BildInfo(std::make_unique<TBildInfo>())
{
    // A picture added to a field on a document's sheet goes to that document's pool.
    if (bereich)
        BildInfo->BelongTo(bereich->Sheet().Stores.Pictures);
    // The pool is bound before this point, and the two loading constructors delegate here first,
    // so a picture is loaded only when its pool is already settled.
    Kind = fkPicture;
    CanRotate = true;
}

TFeldBild::TFeldBild(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y, const QString& fileName)
    : TFeldBild(bereich, preview, x, y)
{
    // When this throws, the delegated constructor has already finished, so C++ runs the destructor
    // and BildInfo is released.
    BildInfo->LoadFromFile(fileName);
    IsNew = false;
}

TFeldBild::TFeldBild(TLayoutBereich* bereich, TPreview* preview, REAL x, REAL y, const QImage& bitmap)
    : TFeldBild(bereich, preview, x, y)
{
    BildInfo->LoadFromBitmap(bitmap);
    IsNew = false;
}

TFeldBild::~TFeldBild() = default;

void TFeldBild::Assign(const TFeldBild& source)
{
    // Without this test BildInfo would be told to assign itself from itself.
    if (&source == this)
        return;
    TFeldBasis::Assign(source);
    // Copies into the existing object, so each field keeps a TBildInfo of its own and the pointer
    // is never shared.
    BildInfo->Assign(*source.BildInfo);
    HorzAlign = source.HorzAlign;
    VertAlign = source.VertAlign;
    FitToPicture = source.FitToPicture;
    // Copied, not derived again: it is the placement inside the source's rectangle and is renewed
    // by the next UpdatePictureRect.
    PictureRect = source.PictureRect;
}

void TFeldBild::UpdatePictureRect(const TGPRectF& rect)
{
    // In a field 100 wide, a picture drawn 50 wide lands at 25 when centred and at 50 when aligned
    // right. The size tests below are written as negations so that NaN also counts as having no
    // picture.
    const TGPRectF drawn = BildInfo->GetDrawRect(rect);
    // Without a picture the missing-picture mark or the fill covers the whole field.
    if (!(drawn.Width > 0) || !(drawn.Height > 0)) {
        PictureRect = rect;
        return;
    }
    AlignGPRectF(rect, drawn, HorzAlign, PictureRect, VertAlign);
}

void TFeldBild::PaintPicture(TGPGraphics& graphics, const TGPRectF& rect, REAL angle)
{
    // The angle is passed on, so the turning is left to BildInfo; Paint calls this with the
    // unturned LocalRect.
    BildInfo->DrawWithOptions(graphics, rect, false, false, angle, HorzAlign, VertAlign);
}

// --- Outline from the picture --------------------------------------------------------------

REAL TFeldBild::GetBottom() const
{
    return FitToPicture ? PictureRect.GetBottom() : TFeldBasis::GetBottom();
}

REAL TFeldBild::GetCenterX() const
{
    return FitToPicture ? PictureRect.X + PictureRect.Width / 2 : TFeldBasis::GetCenterX();
}

REAL TFeldBild::GetCenterY() const
{
    return FitToPicture ? PictureRect.Y + PictureRect.Height / 2 : TFeldBasis::GetCenterY();
}

REAL TFeldBild::GetBoundsHeight() const
{
    return FitToPicture ? PictureRect.Height : TFeldBasis::GetBoundsHeight();
}

REAL TFeldBild::GetLeft() const
{
    return FitToPicture ? PictureRect.X : TFeldBasis::GetLeft();
}

REAL TFeldBild::GetRight() const
{
    return FitToPicture ? PictureRect.GetRight() : TFeldBasis::GetRight();
}

REAL TFeldBild::GetTop() const
{
    return FitToPicture ? PictureRect.Y : TFeldBasis::GetTop();
}

REAL TFeldBild::GetBoundsWidth() const
{
    return FitToPicture ? PictureRect.Width : TFeldBasis::GetBoundsWidth();
}

void TFeldBild::SetLeft(REAL value)
{
    if (!FitToPicture) {
        TFeldBasis::SetLeft(value);
        return;
    }
    // The picture keeps its offset inside the field, so the field goes to the wanted edge less
    // that offset. With the field at 10, the picture at 30 and a value of 50, the field moves to
    // 30 and the picture starts at 50.
    SetPosXAbs(value - (PictureRect.X - GetPosXAbs()));
    // The refresh comes last, because the next setter takes the offset from PictureRect and would
    // be wrong with the former one.
    UpdatePictureRect(RefRect);
}

void TFeldBild::SetTop(REAL value)
{
    if (!FitToPicture) {
        TFeldBasis::SetTop(value);
        return;
    }
    // The same offset rule as in SetLeft, applied to the top edges.
    SetPosYAbs(value - (PictureRect.Y - GetPosYAbs()));
    UpdatePictureRect(RefRect);
}

void TFeldBild::SetRight(REAL value)
{
    if (!FitToPicture) {
        TFeldBasis::SetRight(value);
        return;
    }
    // The difference is zero or negative when the picture ends inside the field. With the field's
    // right edge at 100, the picture's at 80 and a value of 90, the base is asked for 110.
    TFeldBasis::SetRight(value - (PictureRect.GetRight() - FieldRightAbs()));
    UpdatePictureRect(RefRect);
}

void TFeldBild::SetBottom(REAL value)
{
    if (!FitToPicture) {
        TFeldBasis::SetBottom(value);
        return;
    }
    // As in SetRight, the base gets the wanted edge plus the gap below the picture.
    TFeldBasis::SetBottom(value - (PictureRect.GetBottom() - FieldBottomAbs()));
    UpdatePictureRect(RefRect);
}

void TFeldBild::SetCenterX(REAL value)
{
    if (!FitToPicture) {
        TFeldBasis::SetCenterX(value);
        return;
    }
    const REAL pictureCentre = PictureRect.X + PictureRect.Width / 2;
    // The correction is the distance between the two centres and is zero for a centred picture.
    // With the field's centre at 50, the picture's at 30 and a value of 70, the field's centre
    // goes to 90.
    TFeldBasis::SetCenterX(value - (pictureCentre - (GetPosXAbs() + Width / 2)));
    UpdatePictureRect(RefRect);
}

void TFeldBild::SetCenterY(REAL value)
{
    if (!FitToPicture) {
        TFeldBasis::SetCenterY(value);
        return;
    }
    const REAL pictureCentre = PictureRect.Y + PictureRect.Height / 2;
    TFeldBasis::SetCenterY(value - (pictureCentre - (GetPosYAbs() + Height / 2)));
    UpdatePictureRect(RefRect);
}

// The other side follows the picture's proportions where the changed side is the one that
// limits the picture.
void TFeldBild::SetBoundsWidth(REAL value)
{
    if (!FitToPicture) {
        TFeldBasis::SetBoundsWidth(value);
        return;
    }
    // Mode, limit and rectangle are taken before SetWidth, so that the proportions used below are
    // those from before the change.
    const int mode = BildInfo->BildFormat;
    const bool widthLimited = BildInfo->BreiteBegrenzt;
    const TGPRectF picture = PictureRect;
    SetWidth(value);
    // In bildHoehe the height follows in any case, in bildOptimal only when the width was not the
    // limit, in bildKomplett only when it was. Other modes leave the height alone.
    const bool follow = mode == bildHoehe || (mode == bildOptimal && !widthLimited)
        || (mode == bildKomplett && widthLimited);
    // A picture of 80 x 40 and a new width of 100 give the field a height of 50. The test also
    // keeps a zero width out of the division.
    if (follow && picture.Width > 0)
        SetHeight(value * picture.Height / picture.Width);
    UpdatePictureRect(RefRect);
}

void TFeldBild::SetBoundsHeight(REAL value)
{
    if (!FitToPicture) {
        TFeldBasis::SetBoundsHeight(value);
        return;
    }
    const int mode = BildInfo->BildFormat;
    const bool widthLimited = BildInfo->BreiteBegrenzt;
    const TGPRectF picture = PictureRect;
    SetHeight(value);
    // Mirror image of the rule in SetBoundsWidth: bildBreite takes the place of bildHoehe, and the
    // two limit tests are reversed.
    const bool follow = mode == bildBreite || (mode == bildOptimal && widthLimited)
        || (mode == bildKomplett && !widthLimited);
    // A picture of 80 x 40 and a new height of 60 give a width of 120; a picture without height
    // leaves the width as it is.
    if (follow && picture.Height > 0)
        SetWidth(value * picture.Width / picture.Height);
    UpdatePictureRect(RefRect);
}

void TFeldBild::MoveBy(bool turnedView, REAL dx, REAL dy)
{
    TFeldBasis::MoveBy(turnedView, dx, dy);
    UpdatePictureRect(RefRect);
}

void TFeldBild::ResizeByHandle(uint8_t edges, bool turnedView, REAL dx, REAL dy)
{
    TFeldBasis::ResizeByHandle(edges, turnedView, dx, dy);
    // A new field size can change the picture's scale as well as its place, so the rectangle is
    // derived afresh and not shifted by dx and dy.
    UpdatePictureRect(RefRect);
}

// --- Alignment in the area -----------------------------------------------------------------

void TFeldBild::AfterAlignment(bool horizontal, uint8_t position, bool alignPicture)
{
    // The choice is stored even when FitToPicture is off, because painting uses the alignments in
    // both cases.
    if (alignPicture)
        (horizontal ? HorzAlign : VertAlign) = position;
    if (!FitToPicture)
        return;
    // UpdatePictureRect and the copy below both start from RefRect, so Recalc has to run before
    // them.
    Recalc();
    UpdatePictureRect(RefRect);
    // The picture's edge goes where the base operation put the field's edge.
    const TGPRectF ref = RefRect;
    // With the field at 0 to 100, its picture at 20 to 80 and position 0, SetLeft(0) moves the
    // field to -20 and the picture starts at 0. The target is read from a copy, so it stays put
    // while the field moves.
    if (horizontal) {
        if (position == 0)
            SetLeft(ref.X);
        else if (position == 1)
            SetCenterX(ref.X + ref.Width / 2);
        else
            SetRight(ref.GetRight());
    } else {
        if (position == 0)
            SetTop(ref.Y);
        else if (position == 1)
            SetCenterY(ref.Y + ref.Height / 2);
        else
            SetBottom(ref.GetBottom());
    }
}

void TFeldBild::AlignLeftInArea(bool alignPicture)
{
    // The base call has to come first, because AfterAlignment takes the place it gave the field as
    // the target for the picture. The five methods below keep the same order.
    TFeldBasis::AlignLeftInArea(alignPicture);
    AfterAlignment(true, 0, alignPicture);
}

void TFeldBild::CenterHorzInArea(bool alignPicture)
{
    TFeldBasis::CenterHorzInArea(alignPicture);
    AfterAlignment(true, 1, alignPicture);
}

void TFeldBild::AlignRightInArea(bool alignPicture)
{
    TFeldBasis::AlignRightInArea(alignPicture);
    AfterAlignment(true, 2, alignPicture);
}

void TFeldBild::AlignTopInArea(bool alignPicture)
{
    TFeldBasis::AlignTopInArea(alignPicture);
    AfterAlignment(false, 0, alignPicture);
}

void TFeldBild::CenterVertInArea(bool alignPicture)
{
    TFeldBasis::CenterVertInArea(alignPicture);
    AfterAlignment(false, 1, alignPicture);
}

void TFeldBild::AlignBottomInArea(bool alignPicture)
{
    TFeldBasis::AlignBottomInArea(alignPicture);
    AfterAlignment(false, 2, alignPicture);
}

// --- Painting ------------------------------------------------------------------------------

void TFeldBild::PaintShadow(TGPGraphics& graphics)
{
    // The placement is recorded in the picture object; the shadow follows the picture.
    BildInfo->DrawPicture(graphics, LocalRect, false, false, HorzAlign, VertAlign);
    // Zielrechteck is read after the drawing call, which sets it; the two steps cannot change
    // places.
    PaintRectShadow(graphics, BildInfo->Zielrechteck);
}

void TFeldBild::Paint(TGPGraphics& graphics, const TPaintContext&)
{
    // The state returned here is the one Restore needs at the end, so an early return in between
    // would leave the graphics altered.
    const int state = BeginRotatedPaint(graphics);
    PaintDefault(graphics);
    if (DraftViewActive()) {
        PaintDraftLabel(graphics, QStringLiteral("<Bild: ") + BildInfo->GetFileName() + QStringLiteral(">"));
    } else {
        PaintPicture(graphics, LocalRect, GetAngle());
    }
    graphics.Restore(GraphicsState(state));
    // Drawing used local coordinates, whereas PictureRect is kept in sheet coordinates, hence
    // RefRect and not LocalRect.
    UpdatePictureRect(RefRect);
}

void TFeldBild::DrawSelectionOutline()
{
    TFeldBasis::DrawSelectionOutline();
    if (!Selected || !Preview)
        return;
    const TGPRectF& r = PictureRect;
    // Each edge is rounded by itself before the corners are turned. A left edge of 10.4 with a
    // width of 20.3 gives 10 and 31, and neighbouring corners share the same rounded edge.
    const REAL left = REAL(std::lround(r.X)), top = REAL(std::lround(r.Y));
    const REAL right = REAL(std::lround(r.GetRight())), bottom = REAL(std::lround(r.GetBottom()));
    const TPoint corners[4]
        = { TurnPoint(left, top), TurnPoint(right, top), TurnPoint(right, bottom), TurnPoint(left, bottom) };
    QPainterPath outline;
    outline.moveTo(corners[0].X, corners[0].Y);
    for (int i = 1; i < 4; ++i)
        outline.lineTo(corners[i].X, corners[i].Y);
    outline.closeSubpath();
    XorDottedOutline(outline, 0xFF00FF00);
}

void TFeldBild::SideChanged(TLayoutSeite* side)
{
    // A call that names the side the field already has keeps the bitmap.
    if (side != GetSide())
        BildInfo->InvalidateBitmap();
}

// --- Record --------------------------------------------------------------------------------

void TFeldBild::WriteToWriter(TWriter& writer)
{
    // ReadFromReader does not consume this code, so it has to be taken from the stream before that
    // method is called.
    writer.WriteInteger(FieldCodeOfKind(fkPicture));
    TFeldBasis::WriteToWriter(writer);
    BildInfo->WriteToWriter(writer);
    writer.WriteInteger(int32_t(HorzAlign));
    writer.WriteInteger(int32_t(VertAlign));
    writer.WriteBoolean(FitToPicture);
}

// An alignment beyond the three places nothing: such a picture is centred.
static uint8_t CheckedPictureAlignment(int32_t value)
{
    return value >= 0 && value <= 2 ? uint8_t(value) : uint8_t(1);
}

void TFeldBild::ReadFromReader(TReader& reader)
{
    const int minor = reader.Version.Minor;
    TFeldBasis::ReadFromReader(reader);
    BildInfo->ReadFromReader(reader, minor);
    // Records below version 13 hold none of these three values. They are set here so that a field
    // read over an existing one does not keep its former settings.
    HorzAlign = 1;
    VertAlign = 1;
    FitToPicture = true;
    if (minor >= 13) {
        // An integer out of range is still consumed, so the values after it stay in step.
        HorzAlign = CheckedPictureAlignment(reader.ReadInteger());
        VertAlign = CheckedPictureAlignment(reader.ReadInteger());
        // Files between these versions placed the field, not the picture.
        FitToPicture = minor >= 22 ? reader.ReadBoolean() : false;
    }
}
