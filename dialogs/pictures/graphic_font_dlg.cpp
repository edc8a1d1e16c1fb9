/*
 * Asks the user for a substitute when a layout names a graphic font that is not installed. The
 * installer puts a function behind the missing-font hook; that function beeps, fills the dialog
 * from the font pool, runs it modally and returns the font of the selected item. The list items
 * carry plain pointers to the pool's fonts, so the answer does not depend on the dialog, which is
 * gone by then.
 */
#include "dialogs/pictures/graphic_font_dlg.h"
#include "dialogs/pictures/graphic_font_item.h"

#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/labels.h"
#include "controls/sounds.h"
#include "document/graphicfonts/graphic_font.h"
#include "document/graphicfonts/graphic_font_pool.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int FontItemHeight = 40;

const QString& MissingFontFormat()
{
    static const QString format
        = QStringLiteral("Die Grafik-Schrift \"%s\" konnte auf diesem Rechner nicht gefunden werden!");
    return format;
}

constexpr int TextWidth = 360;

// Word wrap also keeps the caption's own line break.
TCustomLabel* FixedWidthLabel(const QString& caption, QWidget* parent)
{
    auto* label = new TCustomLabel(parent);
    label->SetWordWrap(true);
    label->setFixedWidth(TextWidth);
    label->SetCaption(caption);
    // Width and caption have to be set before this, because the wrapped height in sizeHint depends
    // on both.
    label->setFixedHeight(label->sizeHint().height());
    return label;
}

} // namespace

// The pool is kept by reference and must outlive the dialog.
TDlgGraphicFont::TDlgGraphicFont(QWidget* parent, const TGraphicsFontsPool& pool)
    : TForm(parent)
    , m_pool(pool)
{
    setWindowTitle(QStringLiteral("Grafik-Schrift nicht gefunden!"));
    SetPosition(poMainFormCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: not resized
    FLSchrift = new TFormatLabel(this);
    FLSchrift->SetWordWrap(true);
    FLSchrift->SetFormat(MissingFontFormat());
    FLSchrift->setFixedWidth(TextWidth);
    Label1 = FixedWidthLabel(
        QStringLiteral(
            "Diese Grafik-Schrift wird bei dem Grafik-Textfeld\r\nmit dem folgendem Text verwendet:"),
        this);
    TBText = new TTextBox(this);
    TBText->setAccessibleName(QStringLiteral("Text des Grafik-Textfeldes"));
    TBText->SetBorderStyle(TBorderStyle::bsSingle);
    TBText->setFixedSize(TextWidth, 70);
    Label2 = FixedWidthLabel(
        QStringLiteral("Wählen Sie die Grafik-Schrift aus, die alternativ\r\nverwendet werden soll:"), this);
    CBSchrift = new TDataComboBox(this);
    CBSchrift->SetStyle(csOwnerDrawFixed);
    CBSchrift->SetItemHeight(FontItemHeight);
    CBSchrift->setFixedSize(TextWidth, FontItemHeight + 6);
    CBSchrift->OnDrawItem
        = [](QObject* sender, QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) {
              const auto* box = static_cast<TDataComboBox*>(sender);
              // Keeps GetObject from an index outside the list, such as the -1 that Fill selects
              // when there are no fonts.
              if (index < 0 || index >= box->Items().Count())
                  return;
              DrawGraphicFontItem(reinterpret_cast<TGraphicFont*>(box->Items().GetObject(index)), painter,
                  rect, (state & odSelected) != 0);
          };
    BtnOK = new TImgButton(bkOK, QString(), this); // "OK", default, closes with mrOk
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
    CBSchrift->Items().Clear();
    const QStringList names = m_pool.GetFontNames();
    // Relies on GetFontNames and FontAt counting in the same order, since item i gets its name
    // from one and its font from the other. The list was cleared before, so Fill can be called
    // again.
    for (int i = 0; i < names.size(); ++i)
        CBSchrift->Items().AddObject(names[i], reinterpret_cast<qintptr>(m_pool.FontAt(i)));
    CBSchrift->SetItemIndex(CBSchrift->Items().Count() > 0 ? 0 : -1);
    FLSchrift->FormatCaption(missingName);
    TBText->SetText(fieldText);
}

TGraphicFont* TDlgGraphicFont::SelectedFont() const
{
    // Reverses the cast made in Fill, where the pointer was stored with the item as a number.
    return reinterpret_cast<TGraphicFont*>(CBSchrift->GetValue());
}

TGraphicFont* ChooseReplacementGraphicFont(QWidget*, const QString& missingName, const QString& fieldText)
{
    PlaySoundType(sndError);
    TDlgGraphicFont dialog(QApplication::activeWindow(), GraphicFontsPool());
    dialog.Fill(missingName, fieldText);
    dialog.ShowModal();
    return dialog.SelectedFont();
}

void InstallMissingGraphicFontDialog()
{
    SetMissingGraphicFontHook([](const QString& missingName, const QString& fieldText) {
        // Null goes into the unused window parameter; the dialog takes the active window as its
        // parent.
        return ChooseReplacementGraphicFont(nullptr, missingName, fieldText);
    });
}
