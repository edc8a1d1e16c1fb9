/*
 * Builds and paints what the online choosers have in common. LayOutOnlineChooser creates the
 * widgets on the dialog, arranges them in two columns and returns plain pointers to them, with
 * SetUpOnlineThumbnails tying a double click in the grid to the choosing button.
 * PaintOnlineThumbnail leaves font and pen set on the painter, so the caller draws the name right
 * after it, into the returned box.
 */
#include "app/online_thumbnails.h"

#include "controls/form.h"
#include "controls/image_buttons.h"
#include "controls/thumbnail_view.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int CellInset = 3;
constexpr int NameHeight = 20;

} // namespace

QRectF FitKeepAspect(const QSizeF& picture, const QRectF& box)
{
    // An empty picture would make the division below divide by zero.
    if (picture.isEmpty() || box.isEmpty())
        return {};
    // The smaller ratio wins, so both sides fit. A picture of 400 by 200 in a box of 100 by 100
    // gets min(0.25, 0.5) = 0.25, becomes 100 by 50 and sits 25 below the top. Small pictures are
    // enlarged the same way.
    const qreal scale = qMin(box.width() / picture.width(), box.height() / picture.height());
    const QSizeF size = picture * scale;
    return { box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
        size.height() };
}

void SetUpOnlineThumbnails(TPictureView* view, int pictureSize, TImgButton* chooseButton)
{
    view->SetPicFormat(pfSquare);
    view->SetPictureSize(pictureSize);
    view->SetCanDrag(false);
    view->SetMultiSelect(false);
    view->SetBorderVisible(true);
    // Clicking the button, rather than closing the dialog here, gives a double click the same
    // modal result as the button. The button is held by pointer and has to live as long as the
    // view's handler.
    view->OnDblClick = [chooseButton](QObject*, int, TPictureItem item) {
        if (item && chooseButton->isEnabled())
            chooseButton->click();
    };
}

QRect PaintOnlineThumbnail(QPainter& painter, const QRect& cell, const QImage& preview, bool selected)
{
    // A cell of 306 by 326 at the origin leaves 300 by 320 from (3, 3): the picture box covers
    // rows 3 to 302 and the name box starts at 303.
    const QRect r = cell.adjusted(CellInset, CellInset, -CellInset, -CellInset);
    painter.fillRect(r, selected ? QColor(0xFF, 0xE4, 0xE1) : QColor(0xF8, 0xF8, 0xFF));
    const QRect pictureBox(r.left(), r.top(), r.width(), r.height() - NameHeight);
    if (!preview.isNull()) {
        // Save and restore confine the smoothing hint to the picture. Font and pen are set after
        // the restore because the caller still needs them.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(FitKeepAspect(preview.size(), pictureBox), preview);
        painter.restore();
    }
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(selected ? QColor(0xFF, 0x00, 0x00) : QColor(0x80, 0x80, 0x80));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1.
    return { r.left(), r.bottom() + 1 - NameHeight, r.width(), NameHeight };
}

TOnlineChooser LayOutOnlineChooser(
    TForm* dialog, const TOnlineChooserLook& look, const std::function<QWidget*()>& besideCurrent)
{
    TOnlineChooser made {};
    made.ListLabel = new QLabel(look.ListCaption, dialog);
    made.List = new QListWidget(dialog);
    made.List->setObjectName(QLatin1String(look.ListName));
    made.ListLabel->setBuddy(made.List);
    auto* currentLabel = new QLabel(QStringLiteral("Aktuell ausgewählt:"), dialog);
    made.Current = new QLabel(dialog);
    made.Current->setObjectName(QStringLiteral("TxtAktuell"));
    made.Current->setFrameShape(QFrame::StyledPanel);
    made.Current->setFrameShadow(QFrame::Sunken);
    made.Current->setMinimumHeight(22);
    made.Current->setWordWrap(look.WrapCurrent);
    // Called between the list and the buttons: Qt tabs through widgets in the order of their
    // creation, so a child of the dialog made here comes between them.
    QWidget* beside = besideCurrent ? besideCurrent() : nullptr;

    made.Choose = new TImgButton(bkOK, look.ChooseCaption, dialog);
    made.Choose->setObjectName(QLatin1String(look.ChooseName));
    made.Choose->SetModalResult(look.ChooseResult);
    made.Choose->SetDefault(true);
    made.Cancel = new TImgButton(bkCancel, QStringLiteral("Abbrechen"), dialog);
    made.Cancel->setObjectName(QStringLiteral("BtnAbbrechen"));
    made.Cancel->SetModalResult(mrCancel);
    made.Cancel->SetCancel(true);
    made.Help = new TImgButton(bkHelp, QStringLiteral("Hilfe"), dialog);
    made.Help->setObjectName(QStringLiteral("BtnHilfe"));
    // A focused auto-default button can take over as the dialog's default; switched off, the
    // choosing button keeps that role.
    made.Help->setAutoDefault(false);

    made.PicturesLabel = new QLabel(look.PicturesCaption, dialog);
    made.Pictures = new TPictureView(dialog);
    made.Pictures->setObjectName(QLatin1String(look.PicturesName));
    SetUpOnlineThumbnails(made.Pictures, look.PictureSize, made.Choose);
    made.PicturesLabel->setBuddy(made.Pictures);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(made.ListLabel);
    left->addWidget(made.List, 1);
    left->addSpacing(6);
    left->addWidget(currentLabel);
    if (beside) {
        auto* current = new QHBoxLayout;
        current->addWidget(made.Current, 1);
        current->addWidget(beside);
        left->addLayout(current);
    } else {
        left->addWidget(made.Current);
    }
    left->addSpacing(6);
    auto* buttons = new QGridLayout;
    buttons->addWidget(made.Choose, 0, 0);
    buttons->addWidget(made.Cancel, 0, 1);
    buttons->addWidget(made.Help, 1, 1);
    left->addLayout(buttons);
    // A layout has no fixed width of its own, so the left column gets a widget that has one; the
    // pictures take the rest.
    auto* leftBox = new QWidget(dialog);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(look.LeftWidth);

    auto* right = new QVBoxLayout;
    right->addWidget(made.PicturesLabel);
    right->addWidget(made.Pictures, 1);
    auto* layout = new QHBoxLayout(dialog);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(leftBox);
    layout->addLayout(right, 1);
    return made;
}
