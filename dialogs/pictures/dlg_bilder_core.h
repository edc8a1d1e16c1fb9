#pragma once
// The logic of the picture dialog without widgets: the copied settings of the picture object,
// the slider conversions, the picture sources, the adjusted picture of the previews, the crop
// frame under the mouse and the writing back on confirming.

#include "base/colors.h"
#include "base/rect_helpers.h"
#include "pictures/render_cache.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

class TBildBasis;

// The pages of the source page control, numbered as the source kinds they stand for.
enum TBildQuelleSeite { bqDatei = 0, bqOFK = 1, bqSerDruck = 3, bqQMF = 4 };
// The pages of the picture page control, in their order.
enum TBildSeite { bsVorschau = 0, bsTransparent = 1, bsEffekte = 2, bsFarbe = 3, bsOriginal = 4 };

// Track-bar positions (-100 .. 100) and stored values; division truncates toward zero.
int TrackPosOfValue(int value); // Rot, Gruen, Blau, Helligkeit, Kontrast
int TrackPosOfSaettigung(int value);
int ValueOfTrackPos(int position);
int SaettigungOfTrackPos(int position);
// The opacity track bar is in percent (0 .. 100) of 255.
int TrackPosOfDeckungsgrad(int value);
int DeckungsgradOfTrackPos(int position);

// The name a picture from the clipboard or the scanner is shown under.
extern const QString ClipboardPictureName; // "(über Zwischenablage)"
// The source named for a scanned picture: "Scanner: " and the device.
QString ScannerPictureName(const QString& deviceName);

// The crop frame on the crop page: the crop rectangle in picture pixels, where the picture
// is shown on screen, and what the mouse is doing with the frame.
class TCropFrame {
public:
    // Margin of the zones around the frame's edges, in screen pixels.
    static constexpr int HitMargin = 5;
    // How far right and bottom edges may go past the picture.
    static constexpr int Overshoot = 5;

    // The picture (w x h pixels) is shown in `display` on screen.
    void SetDisplay(const QRect& display, int pictureWidth, int pictureHeight);
    QRect Display() const { return m_display; }
    double ScaleX() const { return m_scaleX; }
    double ScaleY() const { return m_scaleY; }

    // A screen point in picture pixels (rounded).
    TPoint ToPicture(const QPoint& screen) const;
    // The crop rectangle on screen.
    TRect FrameOnScreen() const;
    // 0 off the frame, else 1 .. 9 for its 3 x 3 zones (5 inside).
    int HitTest(const QPoint& screen) const;

    // Right button: a new frame from the point, pulled open by the moves.
    void RightDown(const QPoint& screen);
    void RightMove(const QPoint& screen);
    // Left button on a zone: the zone's edges follow the mouse within the clamps.
    void LeftDown(const QPoint& screen, int zone);
    void LeftMove(const QPoint& screen);
    // Mouse up: the rectangle is normalised and the drag ends.
    void Release();
    bool Dragging() const { return m_dragZone >= 0; }
    int DragZone() const { return m_dragZone; }

    TBildRect Rect;

private:
    QRect m_display;
    double m_scaleX = 1; // picture pixels per screen pixel
    double m_scaleY = 1;
    int m_width = 0;
    int m_height = 0;
    int m_dragZone = -1; // -1 none, 0 the right-button frame, 1 .. 9 a zone
    TPoint m_last;
};

class TDlgBilderCore {
public:
    TDlgBilderCore();

    // Copies the picture object's settings and source data, takes its unadjusted picture and
    // sets the crop rectangle (the stored one, or the whole picture when it is empty).
    void Open(const TBildBasis& picture);
    // Writes the dialog's state back into the picture object in the fixed order and marks the
    // layout as changed.
    void WriteBack(TBildBasis& picture);
    // Frees the pictures after closing.
    void Close();

    // --- picture sources
    // The active source page; changing it runs the source load when that page's source is not
    // already the current picture. True when the load ran.
    bool SelectSourcePage(int page);
    int SourcePage() const { return m_sourcePage; }
    // Loads the active page's source: the file, the kept clipboard/scanner picture, or the
    // collection bytes. True when a picture was decoded.
    bool LoadSource();
    // A file chosen in the open dialog (or taken from the clipboard's file list).
    void TakeFile(const QString& path);
    // A picture from the clipboard or the scanner.
    void TakeBitmap(const QImage& image, const QString& name);
    // The collection's chooser gave these bytes.
    void TakeCollectionPicture(const QByteArray& bytes, const QString& theme, const QString& name);
    // Where the open dialog starts and the name it presets.
    QString OpenDialogFolder() const;
    QString OpenDialogFileName() const;
    QString FileCaption() const { return Ordner + DateiName; }
    QString CollectionCaption() const;

    // --- previews
    // Renders the adjusted picture for the page shown.
    void Render(int page);
    const QImage& Original() const { return m_original; }
    const QImage& Adjusted() const { return m_adjusted; }
    // The colour the previews key out: the adjusted picture's bottom-left pixel when
    // automatic, else TransFarbe; false when the previews show no key.
    bool PreviewKey(ARGB& low, ARGB& high) const;

    // --- pipette
    // The pixel under the mouse, shown in the colour box; none when the mouse left the picture.
    void PipetteShow(std::optional<ARGB> color) { PipetteColor = color; }
    // The pipette ends: the colour shown becomes TransFarbe, or it stays as it was.
    void PipetteEnd();

    // Settings and the reset of the colour page.
    void ResetColours();

    // The copies of the picture's settings (Bild and Bitmap are not used).
    TImageInfo Werte;
    bool Gespeichert = true;
    // What the other controls hold; read back only on confirming.
    int BildFormat = 3;
    bool Rahmen = false;
    float RahmenDicke = 0; // layout units, tenths of a millimetre
    TColor RahmenFarbe = 0;
    bool Fuellen = false;
    TColor FuellFarbe = 0;

    // Source data.
    QString Ordner; // empty: the user's picture folder
    QString DateiName;
    QString LetzterOrdner; // the last folder of the open dialog
    QString QmfThema;
    QString QmfName;
    QByteArray QmfBytes;

    bool NeuesBild = false; // a picture was decoded from a new source
    bool VonBitmap = false; // the picture is taken from the decoded bitmap
    uint8_t QuelleBeiOeffnen = 0;

    TCropFrame Crop;
    std::optional<ARGB> PipetteColor;

private:
    void TakeDecoded(const QImage& image);
    bool RestoreOpenedPicture();
    int PageOfPicture() const { return m_pictureSource; }

    QImage m_original; // the unadjusted picture
    QImage m_adjusted;
    QImage m_bitmapSource; // the clipboard or scanner picture, kept for the file page
    // The file page's picture as the dialog opened it: a pasted, scanned or embedded picture
    // may have no readable file, so going back to that page restores it instead.
    struct TOpenedPicture {
        QImage Original;
        TBildRect Crop {};
        QString Ordner;
        QString DateiName;
        bool Gespeichert = true;
    } m_opened;
    int m_sourcePage = bqDatei;
    int m_pictureSource = bqDatei; // the page whose source the current picture is
};
