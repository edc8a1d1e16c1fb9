/*
 * Lists the fonts of the pool, previews the selected one and opens the editor for it or for a new
 * one. List items carry a font's address as a number, which the delegate and FontOf turn back into
 * a pointer, so the list has to be refilled when the pool's fonts change. Each selection ends in
 * LBSchriftenClick, which sets m_current; the preview reads that when it paints.
 */
#include "dialogs/pictures/graphic_font_manager.h"

#include "controls/image_buttons.h"
#include "controls/labels.h"
#include "controls/panels.h"
#include "dialogs/pictures/graphic_font_editor.h"
#include "dialogs/pictures/graphic_font_item.h"
#include "dialogs/pictures/graphic_font_editor_core.h"
#include "document/graphicfonts/graphic_font.h"
#include "document/graphicfonts/graphic_font_pool.h"

#include <QApplication>
#include <QGridLayout>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int ItemHeight = 40;
constexpr int FontRole = Qt::UserRole + 1;

// Without an item the answer is null, and an item that carries no address gives null as well,
// since the missing value converts to 0.
TGraphicFont* FontOf(const QListWidgetItem* item)
{
    return item ? reinterpret_cast<TGraphicFont*>(item->data(FontRole).value<quintptr>()) : nullptr;
}

class TFontItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* font = reinterpret_cast<TGraphicFont*>(index.data(FontRole).value<quintptr>());
        // DrawGraphicFontItem sets the painter's font and pen; saving and restoring keeps them
        // from reaching whatever the view draws next with the same painter.
        painter->save();
        DrawGraphicFontItem(font, *painter, option.rect, option.state & QStyle::State_Selected);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return { option.rect.width(), ItemHeight };
    }
};

class TFontPreview : public QWidget {
public:
    TFontPreview(TDlgGraphicsFontVerw* dialog, QWidget* parent)
        : QWidget(parent)
        , m_dialog(dialog)
    {
        setObjectName(QStringLiteral("PBSchrift"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The font is asked for anew at each paint, so update() is enough after a selection or an
        // edit.
        TGraphicFont* font = m_dialog->CurrentFont();
        if (!font) {
            painter.fillRect(rect(), QColor(192, 192, 192)); // silver
            return;
        }
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        font->DrawCharGrid(painter, rect());
    }

private:
    TDlgGraphicsFontVerw* m_dialog;
};

} // namespace

TDlgGraphicsFontVerw* TDlgGraphicsFontVerw::Instance()
{
    // The form has no parent and lives until the application quits. The QPointer becomes null once
    // it is deleted, so a later call would make a new form instead of using a dangling pointer.
    static QPointer<TDlgGraphicsFontVerw> form;
    if (!form) {
        form = new TDlgGraphicsFontVerw;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, form.data(), &QObject::deleteLater);
    }
    return form;
}

bool TDlgGraphicsFontVerw::Execute()
{
    TDlgGraphicsFontVerw* form = Instance();
    // The form outlives each showing, and the pool may have changed since the last one.
    form->FillList();
    return form->ShowModal() == mrYes;
}

TDlgGraphicsFontVerw::TDlgGraphicsFontVerw()
    : TForm(nullptr)
{
    setWindowTitle(QStringLiteral("Verwaltung der Grafik-Schriften:"));
    SetHelpContext(HelpGraphicFontManager);
    SetPosition(poMainFormCenter);
    auto* layout = new QGridLayout(this);
    Label1 = new TCustomLabel(this);
    Label1->SetCaption(QStringLiteral("Verfügbare Grafik-Schriften:"));
    Label1->setMinimumSize(Label1->sizeHint()); // the label's own minimum is empty
    LBSchriften = new QListWidget(this);
    LBSchriften->setItemDelegate(new TFontItemDelegate(LBSchriften));
    LBSchriften->setUniformItemSizes(true);
    // Eight rows of 40 pixels and 4 more make a height of 324.
    LBSchriften->setFixedSize(300, 8 * ItemHeight + 4);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(LBSchriften, 1, 0);

    auto* buttons = new QVBoxLayout;
    BtnNeu = new TImgButton(bkNew, QStringLiteral("&Hinzufügen"), this);
    BtnAendern = new TImgButton(bkEdit, QStringLiteral("&Bearbeiten"), this);
    BtnLoeschen = new TImgButton(bkDelete, QStringLiteral("&Löschen"), this);
    BtnLoeschen->setEnabled(false);
    BtnLoeschen->hide(); // fonts are not deleted from here
    BtnSchliessen = new TImgButton(bkClose, QStringLiteral("&Schließen"), this);
    BtnHilfe = new TImgButton(bkHelp, QStringLiteral("&Hilfe"), this);
    for (TImgButton* button : { BtnNeu, BtnAendern, BtnLoeschen })
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(BtnSchliessen);
    buttons->addWidget(BtnHilfe);
    layout->addLayout(buttons, 1, 1);

    OskGroupBox1 = new TOskGroupBox(QStringLiteral("Ausgewählte Schrift:"), this);
    auto* groupLayout = new QVBoxLayout(OskGroupBox1);
    PBSchrift = new TFontPreview(this, OskGroupBox1);
    PBSchrift->setFixedSize(9 * 44 + 4, 3 * 44 + 4);
    groupLayout->addWidget(PBSchrift);
    layout->addWidget(OskGroupBox1, 2, 0, 1, 2);

    BtnAendern->setEnabled(false);
    connect(LBSchriften, &QListWidget::currentRowChanged, this, [this] { LBSchriftenClick(); });
    BtnNeu->OnClick = [this](QObject*) { BtnNeuClick(); };
    BtnAendern->OnClick = [this](QObject*) { BtnAendernClick(); };
}

void TDlgGraphicsFontVerw::FillList()
{
    // Clearing and filling would report row changes halfway through. With the signals blocked,
    // m_current still holds the old font until the explicit LBSchriftenClick at the end resets it.
    const QSignalBlocker quiet(LBSchriften);
    LBSchriften->clear();
    const TGraphicsFontsPool& pool = GraphicFontsPool();
    const QStringList names = pool.GetFontNames();
    // Name and address are joined by index, so GetFontNames and FontAt must count the fonts in the
    // same order.
    for (int i = 0; i < names.size(); ++i) {
        auto* item = new QListWidgetItem(names[i], LBSchriften);
        item->setData(FontRole, QVariant::fromValue(reinterpret_cast<quintptr>(pool.FontAt(i))));
    }
    LBSchriften->setCurrentRow(-1);
    LBSchriftenClick();
}

void TDlgGraphicsFontVerw::SelectFont(TGraphicFont* font)
{
    for (int row = 0; row < LBSchriften->count(); ++row)
        if (FontOf(LBSchriften->item(row)) == font) {
            LBSchriften->setCurrentRow(row);
            break;
        }
    // setCurrentRow reports only a real change of row; this call also brings button and preview up
    // to date when the row was already current or the font is not in the list.
    LBSchriftenClick();
}

void TDlgGraphicsFontVerw::LBSchriftenClick()
{
    QListWidgetItem* item = LBSchriften->currentRow() >= 0 ? LBSchriften->currentItem() : nullptr;
    m_current = FontOf(item);
    BtnAendern->setEnabled(m_current != nullptr);
    PBSchrift->update();
}

void TDlgGraphicsFontVerw::BtnNeuClick()
{
    auto font = std::make_unique<TGraphicFont>();
    TGraphicFont* saved = nullptr;
    if (!ExecuteGraphicFontsDlg(this, font.get(), &saved))
        return; // the new font is freed here
    TGraphicFont* select = saved;
    // The editor may report this font or another one as saved. Only this one goes to the pool;
    // otherwise it is freed when the method returns. The name is copied first because the move
    // leaves `font` empty, and the pool is then asked for the font under that name.
    if (saved == font.get()) {
        const QString name = font->Name;
        GraphicFontsPool().AddFont(std::move(font));
        select = GraphicFontsPool().FindFont(name);
    }
    // The list is rebuilt before selecting, as SelectFont can only find fonts that already have a
    // row.
    FillList();
    SelectFont(select);
}

void TDlgGraphicsFontVerw::BtnAendernClick()
{
    if (m_current && ExecuteGraphicFontsDlg(this, m_current))
        PBSchrift->update(); // changed in place
}
