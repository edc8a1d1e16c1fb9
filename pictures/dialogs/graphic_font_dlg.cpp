/*
 * Lets the user pick a substitute when a graphic font cannot be found. The installed hook opens a
 * modal dialog that shows the missing name and the text of the field concerned, and hands back the
 * font chosen from the pool. The combo box holds only names; its row number is the index into the
 * pool, both for painting an entry and for returning the choice. The constructor leaves the list
 * and texts empty, so Fill has to run before the dialog is shown.
 */
#include "pictures/dialogs/graphic_font_dlg.h"

#include "pictures/graphicfonts/graphic_font.h"
#include "pictures/graphicfonts/graphic_font_pool.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int ItemHeight = 40;

class TGraphicFontItemDelegate : public QStyledItemDelegate {
public:
    TGraphicFontItemDelegate(const TGraphicsFontsPool& pool, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_pool(pool)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The view paints its other rows with the same painter, so pen, font or clip changes must
        // not leak out of this one.
        painter->save();
        DrawGraphicFontItem(
            m_pool.FontAt(index.row()), *painter, option.rect, option.state.testFlag(QStyle::State_Selected));
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(200, ItemHeight);
    }

private:
    // Not owned: the pool has to outlive the dialog.
    const TGraphicsFontsPool& m_pool;
};

} // namespace

QString MissingGraphicFontText(const QString& missingName)
{
    return QStringLiteral("Die Grafik-Schrift \"%1\" konnte auf diesem Rechner nicht gefunden werden!")
        .arg(missingName);
}

TDlgGraphicFont::TDlgGraphicFont(QWidget* parent, const TGraphicsFontsPool& pool)
    : QDialog(parent)
    , m_pool(pool)
{
    setWindowTitle(QStringLiteral("Grafik-Schrift nicht gefunden!"));
    auto* layout = new QVBoxLayout(this);
    FLSchrift = new QLabel(this);
    FLSchrift->setWordWrap(true);
    Label1 = new QLabel(
        QStringLiteral(
            "Diese Grafik-Schrift wird bei dem Grafik-Textfeld\r\nmit dem folgendem Text verwendet:"),
        this);
    TBText = new QPlainTextEdit(this);
    TBText->setReadOnly(true);
    TBText->setFixedHeight(70);
    Label2 = new QLabel(
        QStringLiteral("Wählen Sie die Grafik-Schrift aus, die alternativ\r\nverwendet werden soll:"), this);
    CBSchrift = new QComboBox(this);
    // A view does not take ownership of its delegate; the combo box as parent frees it.
    CBSchrift->setItemDelegate(new TGraphicFontItemDelegate(pool, CBSchrift));
    CBSchrift->setMinimumHeight(ItemHeight + 6);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setDefault(true);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(FLSchrift);
    layout->addWidget(Label1);
    layout->addWidget(TBText);
    layout->addWidget(Label2);
    layout->addWidget(CBSchrift);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    layout->addLayout(buttons);
}

void TDlgGraphicFont::Fill(const QString& missingName, const QString& fieldText)
{
    // Filling again replaces the names; appended ones would shift rows against pool indexes.
    CBSchrift->clear();
    CBSchrift->addItems(m_pool.GetFontNames());
    if (CBSchrift->count() > 0)
        CBSchrift->setCurrentIndex(0);
    FLSchrift->setText(MissingGraphicFontText(missingName));
    TBText->setPlainText(fieldText);
}

TGraphicFont* TDlgGraphicFont::SelectedFont() const
{
    // Relies on GetFontNames listing the fonts in FontAt order; the index is -1 while the list is
    // empty.
    return m_pool.FontAt(CBSchrift->currentIndex());
}

TGraphicFont* ChooseReplacementGraphicFont(QWidget*, const QString& missingName, const QString& fieldText)
{
    QApplication::beep();
    TDlgGraphicFont dialog(QApplication::activeWindow(), GraphicFontsPool());
    dialog.Fill(missingName, fieldText);
    // The result is not looked at: closing with Escape yields the selected font just as OK does.
    dialog.exec();
    return dialog.SelectedFont();
}

void InstallMissingGraphicFontDialog()
{
    SetMissingGraphicFontHook([](const QString& missingName, const QString& fieldText) {
        return ChooseReplacementGraphicFont(nullptr, missingName, fieldText);
    });
}
