#pragma once
// What the online choosers (templates and the picture collection) share: their layout, and the
// picture grid of square cells, one choice at a time, no dragging, each cell showing the
// fetched preview over a name.

#include <QRect>
#include <QRectF>
#include <QString>

#include <functional>

class QImage;
class QLabel;
class QListWidget;
class QPainter;
class QSizeF;
class QWidget;
class TForm;
class TImgButton;
class TPictureView;

// A chooser's own captions, names and sizes.
struct TOnlineChooserLook {
    QString ListCaption = {}; // may stay empty until the chooser is shown
    const char* ListName = "";
    QString ChooseCaption = {};
    const char* ChooseName = "";
    int ChooseResult = 0; // the modal result of the choosing button
    QString PicturesCaption = {};
    const char* PicturesName = "";
    int PictureSize = 0;
    int LeftWidth = 0;
    bool WrapCurrent = false; // the chosen item's name may take several lines
};

struct TOnlineChooser {
    QLabel* ListLabel;
    QListWidget* List;
    QLabel* Current;
    TImgButton* Choose;
    TImgButton* Cancel;
    TImgButton* Help;
    QLabel* PicturesLabel;
    TPictureView* Pictures;
};

// Lays the chooser out on the dialog: on the left the list under its label, "Aktuell
// ausgewählt:" over the chosen item's name (with what `besideCurrent` makes, if anything, to its
// right) and the buttons (the choosing one, the default, "Abbrechen" and "Hilfe"); on the right
// the pictures under their label.
TOnlineChooser LayOutOnlineChooser(
    TForm* dialog, const TOnlineChooserLook& look, const std::function<QWidget*()>& besideCurrent = {});

// The picture fitted into the box with its aspect ratio kept, centred; empty for an empty
// picture or box.
QRectF FitKeepAspect(const QSizeF& picture, const QRectF& box);

// Sets the view up as a chooser's grid of pictureSize cells; a double click on a picture
// presses chooseButton while it is enabled.
void SetUpOnlineThumbnails(TPictureView* view, int pictureSize, TImgButton* chooseButton);

// Paints a cell's background and preview and readies font and pen for the name; answers the
// box the name goes in.
QRect PaintOnlineThumbnail(QPainter& painter, const QRect& cell, const QImage& preview, bool selected);
