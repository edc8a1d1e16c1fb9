#include "app/online_thumbnails.h"

#include "controls/image_buttons.h"
#include "controls/thumbnail_view.h"

#include <QFont>
#include <QImage>
#include <QPainter>

namespace {

constexpr int CellInset = 3;
constexpr int NameHeight = 20;

} // namespace

QRectF FitKeepAspect(const QSizeF& picture, const QRectF& box)
{
    if (picture.isEmpty() || box.isEmpty())
        return {};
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
    view->OnDblClick = [chooseButton](QObject*, int, TPictureItem item) {
        if (item && chooseButton->isEnabled())
            chooseButton->click();
    };
}

QRect PaintOnlineThumbnail(QPainter& painter, const QRect& cell, const QImage& preview, bool selected)
{
    const QRect r = cell.adjusted(CellInset, CellInset, -CellInset, -CellInset);
    painter.fillRect(r, selected ? QColor(0xFF, 0xE4, 0xE1) : QColor(0xF8, 0xF8, 0xFF));
    const QRect pictureBox(r.left(), r.top(), r.width(), r.height() - NameHeight);
    if (!preview.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(FitKeepAspect(preview.size(), pictureBox), preview);
        painter.restore();
    }
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(selected ? QColor(0xFF, 0x00, 0x00) : QColor(0x80, 0x80, 0x80));
    return { r.left(), r.bottom() + 1 - NameHeight, r.width(), NameHeight };
}
