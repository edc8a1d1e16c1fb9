/*
 * Lets the user choose the font of a merge text and try it before accepting it. The constructor
 * fills the controls from the given font and ties their changes to ShowSample. Chosen reads the
 * controls back into a font and feeds the sample, the apply callback and the final result alike,
 * so all three agree. ExecuteEnvelopeFontDialog runs the dialog modally and writes to the caller's
 * font after OK.
 */
#include "dialogs/printing/envelope_font_dialog.h"

#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "controls/panels.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QStringList EnvelopeFontFamilies(const QString& current)
{
    QStringList families;
    for (const QString& family : QFontDatabase::families()) {
        // Faces whose names start with a dot are the system's own, not for documents.
        if (!family.startsWith(u'.') && !QFontDatabase::isPrivateFamily(family))
            families.append(family);
    }
    families.sort(Qt::CaseInsensitive);
    // The comparison ignores case, so a stored "arial" adds nothing when "Arial" is installed. The
    // name goes in after sorting, otherwise it would be sorted away from the top.
    if (!current.isEmpty() && !families.contains(current, Qt::CaseInsensitive))
        families.prepend(current);
    return families;
}

QFont ScreenFontOf(const TMergeFont& font)
{
    QFont result(font.Name);
    // QFont accepts point sizes above zero only, so a size of 0 or less becomes 1.
    result.setPointSize(qMax(1, font.Size));
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    return result;
}

TDlgEnvelopeFont::TDlgEnvelopeFont(const TMergeFont& font, QWidget* parent)
    : TForm(parent)
{
    setWindowTitle(QStringLiteral("Schriftart"));
    SetPosition(poOwnerFormCenter);
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);

    auto* lbFamily = new QLabel(QStringLiteral("&Schriftart:"), this);
    CBFamily = new TMyComboBox(this);
    CBFamily->setObjectName(QStringLiteral("CBFamily"));
    CBFamily->SetStyle(csDropDownList);
    // The entries go in before SetText, so that the stored name can be found among them.
    CBFamily->addItems(EnvelopeFontFamilies(font.Name));
    CBFamily->SetText(font.Name);
    CBFamily->setMinimumWidth(220);
    lbFamily->setBuddy(CBFamily);
    grid->addWidget(lbFamily, 0, 0);
    grid->addWidget(CBFamily, 1, 0);

    auto* lbSize = new QLabel(QStringLiteral("S&chriftgrad:"), this);
    CBSize = new TMyComboBox(this);
    CBSize->setObjectName(QStringLiteral("CBSize"));
    CBSize->SetStyle(csDropDownList);
    for (int points = EnvelopeFontMinPoints; points <= EnvelopeFontMaxPoints; ++points)
        CBSize->addItem(QString::number(points));
    // Entry 0 stands for 8 points, so the index is the bounded size less 8: 12 gives 4, 6 gives 0
    // and 30 gives 16, the last entry. Chosen adds the 8 again.
    CBSize->SetItemIndex(
        qBound(EnvelopeFontMinPoints, font.Size, EnvelopeFontMaxPoints) - EnvelopeFontMinPoints);
    lbSize->setBuddy(CBSize);
    grid->addWidget(lbSize, 0, 1);
    grid->addWidget(CBSize, 1, 1);

    auto* styles = new QHBoxLayout;
    CBBold = new TMyCheckBox(QStringLiteral("&Fett"), this);
    CBBold->setObjectName(QStringLiteral("CBBold"));
    CBBold->setChecked(font.Bold);
    CBItalic = new TMyCheckBox(QStringLiteral("&Kursiv"), this);
    CBItalic->setObjectName(QStringLiteral("CBItalic"));
    CBItalic->setChecked(font.Italic);
    styles->addWidget(CBBold);
    styles->addWidget(CBItalic);
    styles->addStretch();
    grid->addLayout(styles, 2, 0, 1, 2);

    auto* lbColor = new QLabel(QStringLiteral("Farbe:"), this);
    CBColor = new TOskColorBox(this);
    CBColor->setObjectName(QStringLiteral("CBColor"));
    CBColor->SetInnerColor(font.Color);
    CBColor->setFixedSize(120, TOskColorBox::BoxHeight);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(lbColor);
    colorRow->addWidget(CBColor);
    colorRow->addStretch();
    grid->addLayout(colorRow, 3, 0, 1, 2);
    // The box passes its colour by reference. The dialog works on a TColor copy, and changed
    // carries its answer back to the box.
    CBColor->OnBtnClick = [](QObject*, uint32_t& color, uint8_t&, bool& changed) {
        TColor chosen = color;
        changed = ExecuteColorDialog(chosen, false);
        color = chosen;
    };

    auto* sampleBox = new TOskGroupBox(QStringLiteral("Beispiel"), this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    LbSample = new QLabel(QStringLiteral("AaBbÄäÖöÜü"), sampleBox);
    LbSample->setObjectName(QStringLiteral("LbSample"));
    LbSample->setAlignment(Qt::AlignCenter);
    LbSample->setFixedHeight(60);
    // Without this the label would not paint the white background that ShowSample sets in its
    // palette.
    LbSample->setAutoFillBackground(true);
    sampleLayout->addWidget(LbSample);
    grid->addWidget(sampleBox, 4, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = new TImgButton(bkOK, QString(), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnAbbrechen = new TImgButton(bkCancel, QStringLiteral("Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    BtnUebernehmen = new TImgButton(bkCustom, QStringLiteral("Übernehmen"), this);
    BtnUebernehmen->setObjectName(QStringLiteral("BtnUebernehmen"));
    for (TImgButton* button : { BtnOK, BtnAbbrechen, BtnUebernehmen })
        buttons->addWidget(button);
    outer->addLayout(buttons);

    BtnUebernehmen->OnClick = [this](QObject*) {
        // Calling an empty std::function throws, so a dialog without a callback does nothing here.
        if (OnApply)
            OnApply(Chosen());
    };
    // The connections follow the initial values, so filling the controls does not start ShowSample
    // before they all exist. The first sample therefore needs the explicit call at the end.
    const auto changed = [this] { ShowSample(); };
    connect(CBFamily, &QComboBox::currentIndexChanged, this, changed);
    connect(CBSize, &QComboBox::currentIndexChanged, this, changed);
    connect(CBBold, &QCheckBox::toggled, this, changed);
    connect(CBItalic, &QCheckBox::toggled, this, changed);
    CBColor->OnChanged = [this](QObject*) { ShowSample(); };
    ShowSample();
}

TMergeFont TDlgEnvelopeFont::Chosen() const
{
    TMergeFont font;
    font.Name = CBFamily->Text();
    // Because the constructor bounds the size, a font that came in with 30 points goes back with
    // 24, even if the user left the size alone.
    font.Size = CBSize->ItemIndex() + EnvelopeFontMinPoints;
    font.Color = CBColor->InnerColor();
    font.Bold = CBBold->isChecked();
    font.Italic = CBItalic->isChecked();
    return font;
}

void TDlgEnvelopeFont::ShowSample()
{
    const TMergeFont font = Chosen();
    LbSample->setFont(ScreenFontOf(font));
    // The palette is a copy, so the changed colours take effect with setPalette.
    QPalette palette = LbSample->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor::fromRgba(ColorToARGB(font.Color)));
    LbSample->setPalette(palette);
}

bool ExecuteEnvelopeFontDialog(
    TMergeFont& font, const std::function<void(const TMergeFont&)>& apply, QWidget* parent)
{
    TDlgEnvelopeFont dialog(font, parent);
    dialog.OnApply = apply;
    // On any other result the caller's font keeps its old value. Fonts already handed to apply are
    // not taken back here, so a caller with a preview must restore it.
    if (dialog.ShowModal() != mrOk)
        return false;
    font = dialog.Chosen();
    return true;
}
