/*
 * Keeps the working state of a picture dialog between Open, which copies a picture object's
 * settings and source data in, and WriteBack, which stores them again. File, clipboard, scanner
 * and collection pictures all end up in m_original; Render derives the preview m_adjusted from it,
 * and PreviewKey reads that result, so Render has to run first. The crop rectangle is held in
 * pixels of m_original, and TCropFrame converts it to and from screen points while the mouse drags
 * it. m_sourcePage is the page selected and m_pictureSource the page the held picture came from;
 * they differ while a page without a loadable source is selected. Close drops the images, so
 * WriteBack has to come before it.
 */
#include "dialogs/pictures/dlg_bilder_core.h"

#include "base/file_services.h"
#include "base/image_loaders.h"
#include "base/program_state.h"
#include "pictures/bild_basis.h"
#include "platform/gdiplus/gp_image.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

const QString ClipboardPictureName = QStringLiteral("(über Zwischenablage)");
QString ScannerPictureName(const QString& deviceName)
{
    return QStringLiteral("Scanner: ") + deviceName;
}

// Maps a stored value of 256 to position 100, so -128 gives -50.
int TrackPosOfValue(int value)
{
    return value * 100 / 256;
}

// The neutral saturation is 256, not 0, hence the shift: 256 gives position 0, 0 gives -100 and
// 512 gives 100.
int TrackPosOfSaettigung(int value)
{
    return value * 100 / 256 - 100;
}

// Truncates just as TrackPosOfValue does, so position 33 gives 84, and 84 reads back as 32. A
// position read back from a stored value can therefore be one step nearer to zero.
int ValueOfTrackPos(int position)
{
    return position * 256 / 100;
}

// The shift by 100 comes before the scaling, so position 0 gives the neutral 256, -100 gives 0 and
// 50 gives 384.
int SaettigungOfTrackPos(int position)
{
    return (position + 100) * 256 / 100;
}

// Rounds instead of truncating so that a position survives the way through DeckungsgradOfTrackPos:
// 50 is stored as 127, which is 49.8 percent and reads back as 50.
int TrackPosOfDeckungsgrad(int value)
{
    return int(std::lround(double(value) / 255.0 * 100.0));
}

int DeckungsgradOfTrackPos(int position)
{
    return position * 255 / 100;
}

namespace {

// Every failure, be it a missing file, a folder, an undecodable file or a picture without area,
// comes back as a null image, which is the only thing callers test.
QImage DecodeFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {};
    const auto bitmap = LoadGPBitmapFromFile(path);
    if (!bitmap || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0)
        return {};
    return bitmap->Image();
}

// Same contract as DecodeFile: no bytes or no usable picture gives a null image.
QImage DecodeBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const auto bitmap = LoadGPBitmapFromBytes(bytes);
    if (!bitmap || bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0)
        return {};
    return bitmap->Image();
}

TBildRect WholePicture(const QImage& image)
{
    return { 0, 0, image.width(), image.height() };
}

// Only equal edges count as empty. A rectangle with swapped edges, as a drag can leave it, is not
// empty here; TCropFrame::Release sorts the edges.
bool IsEmptyRect(const TBildRect& r)
{
    return r.Right == r.Left || r.Bottom == r.Top;
}

} // namespace

// --- crop frame -------------------------------------------------------------------------------

void TCropFrame::SetDisplay(const QRect& display, int pictureWidth, int pictureHeight)
{
    m_display = display;
    m_width = pictureWidth;
    m_height = pictureHeight;
    // A picture 1000 pixels wide shown 250 wide gives 4 picture pixels per screen pixel. Without a
    // display or a picture the scale falls back to 1, which avoids a division by zero.
    m_scaleX = display.width() > 0 && pictureWidth > 0 ? double(pictureWidth) / display.width() : 1.0;
    m_scaleY = display.height() > 0 && pictureHeight > 0 ? double(pictureHeight) / display.height() : 1.0;
}

// The result is not clamped: a point left of or above the display gives negative coordinates. With
// the display starting at x 10 and a scale of 4, screen x 110 becomes 400.
TPoint TCropFrame::ToPicture(const QPoint& screen) const
{
    return { int(std::lround((screen.x() - m_display.left()) * m_scaleX)),
        int(std::lround((screen.y() - m_display.top()) * m_scaleY)) };
}

// Works from the picture size, the inverse of ToPicture: left edge 400 of 1000 in a display 250
// wide starting at x 10 lands on 110. Swapped edges stay swapped in the result.
TRect TCropFrame::FrameOnScreen() const
{
    if (m_width <= 0 || m_height <= 0)
        return {};
    const auto x = [this](int v) {
        return m_display.left() + int(std::lround(double(v) / m_width * m_display.width()));
    };
    const auto y = [this](int v) {
        return m_display.top() + int(std::lround(double(v) / m_height * m_display.height()));
    };
    return { x(Rect.Left), y(Rect.Top), x(Rect.Right), y(Rect.Bottom) };
}

// The frame is normalised first because a frame pulled open upwards or to the left has its edges
// swapped until Release.
int TCropFrame::HitTest(const QPoint& screen) const
{
    // The zones reach the margin to both sides of each edge.
    return HitTestRectGrid(
        NormalizeRect(FrameOnScreen()), { screen.x(), screen.y() }, HitMargin, 2 * HitMargin);
}

void TCropFrame::RightDown(const QPoint& screen)
{
    const TPoint p = ToPicture(screen);
    Rect = { p.X, p.Y, p.X, p.Y };
    // Zone 0 lets RightMove act and keeps LeftMove out, while Dragging already reports true.
    m_dragZone = 0;
    m_last = p;
}

void TCropFrame::RightMove(const QPoint& screen)
{
    if (m_dragZone != 0)
        return;
    const TPoint p = ToPicture(screen);
    // Only the right and bottom edges follow; the corner set by RightDown stays fixed. The edges
    // may pass it and are not clamped to the picture.
    Rect.Right = p.X;
    Rect.Bottom = p.Y;
    m_last = p;
}

void TCropFrame::LeftDown(const QPoint& screen, int zone)
{
    // Anything outside 1 .. 9 becomes -1. A 0 from HitTest, meaning off the frame, would otherwise
    // pass for the right-button frame.
    m_dragZone = zone >= 1 && zone <= 9 ? zone : -1;
    m_last = ToPicture(screen);
}

void TCropFrame::LeftMove(const QPoint& screen)
{
    if (m_dragZone < 1)
        return;
    const TPoint p = ToPicture(screen);
    const int dx = p.X - m_last.X;
    const int dy = p.Y - m_last.Y;
    // The reference point advances even when a clamp holds an edge, so each move applies just the
    // distance since the previous one.
    m_last = p;
    const int maxRight = m_width + Overshoot;
    const int maxBottom = m_height + Overshoot;
    // Each edge is limited on its outer side only: for a width of 1000 the right edge stops at
    // 1005. Nothing stops the left edge from crossing the right one during the drag; Release puts
    // them in order.
    const auto moveLeft = [&] { Rect.Left = std::max(Rect.Left + dx, 1); };
    const auto moveTop = [&] { Rect.Top = std::max(Rect.Top + dy, 1); };
    const auto moveRight = [&] { Rect.Right = std::min(Rect.Right + dx, maxRight); };
    const auto moveBottom = [&] { Rect.Bottom = std::min(Rect.Bottom + dy, maxBottom); };
    switch (m_dragZone) {
    case 1:
        moveTop();
        moveLeft();
        break;
    case 2:
        moveTop();
        break;
    case 3:
        moveTop();
        moveRight();
        break;
    case 4:
        moveLeft();
        break;
    case 5:
        // Inside the frame both edges of an axis move together or not at all, which keeps the
        // size. The axes are tested separately, so a frame blocked at the right can still slide up
        // and down.
        if (Rect.Left + dx > 0 && Rect.Right + dx <= maxRight) {
            Rect.Left += dx;
            Rect.Right += dx;
        }
        if (Rect.Top + dy >= 1 && Rect.Bottom + dy <= maxBottom) {
            Rect.Top += dy;
            Rect.Bottom += dy;
        }
        break;
    case 6:
        moveRight();
        break;
    case 7:
        moveBottom();
        moveLeft();
        break;
    case 8:
        moveBottom();
        break;
    case 9:
        moveBottom();
        moveRight();
        break;
    default:
        break;
    }
}

void TCropFrame::Release()
{
    const TRect n = NormalizeRect({ Rect.Left, Rect.Top, Rect.Right, Rect.Bottom });
    Rect = { n.Left, n.Top, n.Right, n.Bottom };
    m_dragZone = -1;
}

// --- the dialog's state -------------------------------------------------------------------------

TDlgBilderCore::TDlgBilderCore()
    : LetzterOrdner(UserPictureFolder())
{
}

void TDlgBilderCore::Open(const TBildBasis& picture)
{
    QuelleBeiOeffnen = picture.Quelle;
    if (picture.Quelle == bqQMF) {
        Ordner.clear();
        DateiName.clear();
        QmfThema = picture.Ordner;
        QmfName = picture.DateiName;
        // Bytes() reads a spilled blob back from its file: its Data alone would be empty.
        QmfBytes = picture.Bild ? picture.Bild->Bytes() : QByteArray();
    } else {
        Ordner = picture.Ordner;
        DateiName = picture.DateiName;
        QmfThema.clear();
        QmfName.clear();
        QmfBytes.clear();
    }
    // From here on both kinds of source are treated alike.
    Gespeichert = picture.Gespeichert;
    Werte.AssignSettings(picture);
    // The dialog holds its pictures in m_original and m_adjusted, so the copied settings must not
    // keep references to the object's own.
    Werte.Bild.reset();
    Werte.Bitmap = nullptr;
    BildFormat = picture.BildFormat;
    Rahmen = picture.Rahmen;
    RahmenDicke = picture.RahmenDicke;
    RahmenFarbe = picture.RahmenFarbe;
    Fuellen = picture.Fuellen;
    FuellFarbe = picture.FuellFarbe;
    NeuesBild = false;
    VonBitmap = false;
    PipetteColor.reset();
    m_bitmapSource = QImage();
    const auto original = picture.GetOriginalBitmap();
    m_original = original ? original->Image() : QImage();
    m_adjusted = QImage();
    // A source kind without a page of its own is shown on the file page. QuelleBeiOeffnen keeps
    // the unmapped kind for the comparison in WriteBack.
    m_sourcePage = picture.Quelle == bqOFK || picture.Quelle == bqSerDruck || picture.Quelle == bqQMF
        ? picture.Quelle
        : int(bqDatei);
    m_pictureSource = m_sourcePage;
    // Needs m_original to be set already, since an empty stored crop is replaced by that image's
    // full size.
    Crop.Rect = IsEmptyRect(picture.Ausschnitt) ? WholePicture(m_original) : picture.Ausschnitt;
    // For other pages the record stays empty, and its null image makes RestoreOpenedPicture
    // refuse.
    m_opened = m_sourcePage == bqDatei ? TOpenedPicture { m_original, Crop.Rect, Ordner, DateiName, Gespeichert }
                                       : TOpenedPicture {};
}

void TDlgBilderCore::WriteBack(TBildBasis& picture)
{
    // The source kind is settled first because the choice of names below and the choice of reload
    // at the end depend on it.
    picture.Quelle = uint8_t(m_sourcePage == bqOFK || m_sourcePage == bqSerDruck || m_sourcePage == bqQMF
            ? m_sourcePage
            : int(bqDatei));
    if (picture.Quelle == bqQMF) {
        picture.Ordner = QmfThema;
        picture.DateiName = QmfName;
    } else {
        picture.Ordner = Ordner;
        picture.DateiName = DateiName;
    }
    picture.Gespeichert = Gespeichert;
    picture.Graustufen = Werte.Graustufen;
    picture.Rot = Werte.Rot;
    picture.Gruen = Werte.Gruen;
    picture.Blau = Werte.Blau;
    picture.Helligkeit = Werte.Helligkeit;
    picture.Kontrast = Werte.Kontrast;
    picture.Saettigung = Werte.Saettigung;
    picture.Effekt = Werte.Effekt;
    picture.EffektStaerke = Werte.EffektStaerke;
    // Clamped before narrowing to a byte; -1 would otherwise turn into 255.
    picture.BildFormat = uint8_t(std::clamp(BildFormat, 0, 4));
    picture.Rahmen = Rahmen;
    picture.RahmenDicke = RahmenDicke;
    picture.RahmenFarbe = RahmenFarbe;
    picture.Fuellen = Fuellen;
    picture.FuellFarbe = FuellFarbe;
    // A crop of no area (no picture decoded, or a right click without a drag) would cut
    // everything away: the whole picture is used instead.
    if (IsEmptyRect(Crop.Rect)) {
        picture.Komplett = true;
        picture.Ausschnitt = WholePicture(m_original);
    } else {
        picture.Komplett = Werte.Komplett;
        picture.Ausschnitt = Crop.Rect;
    }
    picture.Transparent = Werte.Transparent;
    picture.TransAuto = Werte.TransAuto;
    picture.TransFarbe = Werte.TransFarbe;
    picture.Schwelle = Werte.Schwelle;
    picture.Deckungsgrad = Werte.Deckungsgrad;

    // Runs after all fields are set, so the picture object reloads with the new settings in place.
    // The kept bitmap is tested before NeuesBild, because TakeBitmap sets both and its name is no
    // file to read. With an unchanged source only the rendered image is refreshed, and
    // UpdateBitmap follows only if that reports true.
    if (picture.Quelle == bqQMF)
        picture.SetFromStream(QmfBytes);
    else if (VonBitmap)
        picture.SetFromGPBitmap(m_original);
    else if (NeuesBild || picture.Quelle != QuelleBeiOeffnen)
        picture.ReloadPicture(false);
    else if (!picture.IsEmpty() && picture.RefreshRenderedImage())
        picture.UpdateBitmap();
    MarkLayoutChanged();
}

void TDlgBilderCore::Close()
{
    m_original = QImage();
    m_adjusted = QImage();
    m_bitmapSource = QImage();
    m_opened = {};
    QmfBytes.clear();
    PipetteColor.reset();
}

// --- picture sources ---------------------------------------------------------------------------

bool TDlgBilderCore::SelectSourcePage(int page)
{
    // Set even when false is returned, because WriteBack takes the source kind from it. The pages
    // for bqOFK and bqSerDruck load nothing and leave the held picture alone.
    m_sourcePage = page;
    // Going back to the page the picture came from keeps it: a clipboard or scanner picture
    // has no file to be read again.
    if (page == m_pictureSource || (page != bqDatei && page != bqQMF))
        return false;
    if (RestoreOpenedPicture())
        m_pictureSource = page;
    else
        LoadSource();
    return true;
}

bool TDlgBilderCore::LoadSource()
{
    if (m_sourcePage != bqDatei && m_sourcePage != bqQMF)
        return false;
    // Recorded before decoding, so a source that failed counts as the current one too and
    // selecting its page again does not retry it.
    m_pictureSource = m_sourcePage;
    QImage decoded;
    // Without bytes, bitmap or file name the image stays null, and TakeDecoded then clears the
    // held picture. An empty Ordner stands for the user's picture folder.
    if (m_sourcePage == bqQMF)
        decoded = DecodeBytes(QmfBytes);
    else if (VonBitmap)
        decoded = m_bitmapSource;
    else if (!DateiName.isEmpty())
        decoded = DecodeFile((Ordner.isEmpty() ? UserPictureFolder() : Ordner) + DateiName);
    Gespeichert = true;
    TakeDecoded(decoded);
    return !decoded.isNull();
}

bool TDlgBilderCore::RestoreOpenedPicture()
{
    // Refuses once the file page names another folder or file than at opening, or holds a pasted
    // or scanned picture; the caller then loads that source instead.
    if (m_sourcePage != bqDatei || VonBitmap || m_opened.Original.isNull() || Ordner != m_opened.Ordner
        || DateiName != m_opened.DateiName)
        return false;
    m_original = m_opened.Original;
    m_adjusted = QImage();
    Crop.Rect = m_opened.Crop;
    Gespeichert = m_opened.Gespeichert;
    // The picture object still has this picture, so WriteBack need not reload it on that account.
    NeuesBild = false;
    return true;
}

void TDlgBilderCore::TakeDecoded(const QImage& image)
{
    m_original = image;
    // The old preview belongs to the previous picture; it stays null until the next Render.
    m_adjusted = QImage();
    if (!image.isNull()) {
        Crop.Rect = WholePicture(image);
        NeuesBild = true;
    } else {
        // The empty crop makes WriteBack fall back to the whole picture.
        Crop.Rect = {};
    }
}

void TDlgBilderCore::TakeFile(const QString& path)
{
    const QFileInfo info(ToSlashPath(path));
    DateiName = info.fileName();
    Ordner = info.path() + QLatin1Char('/');
    // The slash added above makes the two folders comparable. The user's own folder is stored as
    // an empty string, and LoadSource and OpenDialogFolder turn it back into the real path.
    if (Ordner.toLower() == UserPictureFolder().toLower())
        Ordner.clear();
    LetzterOrdner = Ordner;
    // Has to be cleared before LoadSource, which would otherwise take the kept bitmap instead of
    // the file.
    VonBitmap = false;
    m_bitmapSource = QImage();
    m_sourcePage = bqDatei;
    LoadSource();
}

void TDlgBilderCore::TakeBitmap(const QImage& image, const QString& name)
{
    // Kept besides m_original so that LoadSource can bring the picture back after a visit to the
    // collection page has replaced it.
    m_bitmapSource = image;
    VonBitmap = true;
    Ordner.clear();
    DateiName = name;
    m_sourcePage = bqDatei;
    m_pictureSource = bqDatei;
    Werte.Komplett = true;
    TakeDecoded(image);
}

void TDlgBilderCore::TakeCollectionPicture(const QByteArray& bytes, const QString& theme, const QString& name)
{
    QmfBytes = bytes;
    QmfThema = theme;
    QmfName = name;
    // Ordner and DateiName keep their values, so returning to the file page can still load the
    // file named there.
    VonBitmap = false;
    m_bitmapSource = QImage();
    m_sourcePage = bqQMF;
    LoadSource();
}

QString TDlgBilderCore::OpenDialogFolder() const
{
    // The name of a pasted or scanned picture is only a caption and says nothing about a folder,
    // so the last one used applies.
    if (!DateiName.isEmpty() && !VonBitmap)
        return Ordner.isEmpty() ? UserPictureFolder() : Ordner;
    return LetzterOrdner.isEmpty() ? UserPictureFolder() : LetzterOrdner;
}

QString TDlgBilderCore::OpenDialogFileName() const
{
    return VonBitmap ? QString() : DateiName;
}

QString TDlgBilderCore::CollectionCaption() const
{
    if (QmfThema.isEmpty() && QmfName.isEmpty())
        return {};
    return QmfThema + QStringLiteral(": ") + QmfName;
}

// --- previews ------------------------------------------------------------------------------------

void TDlgBilderCore::Render(int page)
{
    // A copy, so that the changes made for the preview never reach Werte and thus never the
    // picture object.
    TImageInfo settings;
    settings.AssignSettings(Werte);
    settings.Ausschnitt = Crop.Rect;
    // The previews key the colour themselves; the effect shows only where its page can be seen.
    settings.Transparent = false;
    if (page != bsVorschau && page != bsTransparent && page != bsEffekte)
        settings.Effekt = 0;
    m_adjusted = RenderImage(m_original, settings);
    // Brings the result to one pixel layout with colours not multiplied by alpha, whatever
    // RenderImage returned.
    if (!m_adjusted.isNull() && m_adjusted.format() != QImage::Format_ARGB32)
        m_adjusted.convertTo(QImage::Format_ARGB32);
}

bool TDlgBilderCore::PreviewKey(ARGB& low, ARGB& high) const
{
    if (!Werte.Transparent || m_adjusted.isNull())
        return false;
    // The automatic key is taken after the colour adjustments, so it changes with them, while
    // TransFarbe is used as stored. On a false return low and high are left untouched.
    const ARGB key = Werte.TransAuto ? ARGB(m_adjusted.pixel(0, m_adjusted.height() - 1)) : Werte.TransFarbe;
    GetTransparentKeyRange(key, Werte.Schwelle, low, high);
    return true;
}

void TDlgBilderCore::PipetteEnd()
{
    if (PipetteColor)
        Werte.TransFarbe = *PipetteColor;
    PipetteColor.reset();
}

void TDlgBilderCore::ResetColours()
{
    Werte.Rot = Werte.Gruen = Werte.Blau = 0;
    Werte.Helligkeit = Werte.Kontrast = 0;
    // 256 is the neutral saturation and corresponds to slider position 0. Transparency, opacity
    // and effect are not part of this reset.
    Werte.Saettigung = 256;
    Werte.Graustufen = false;
}
