/*
 * Builds the panel that edits a field's shadow, glow or fade-to-transparent effect and writes each
 * edit straight into the bound TFeldSchatten. LoadSchatten binds the object and fills the controls
 * from it. After that, each control's handler stores its one value in the object and then calls
 * Changed, which tells the owner through OnChange. The handlers do nothing while no object is
 * bound or while m_loading is above zero, so filling the controls never counts as an edit. The
 * chosen kind also decides, in UpdateEnabling, which groups can be used.
 */
#include "dialogs/layout/fra_schatten.h"

#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/anchor_core.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/dlg_feld_basis.h"
#include "document/feld_schatten.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

// The list is built on the first call and then shared by every frame for the rest of the program.
// Pictures are added in direction order, so a picture's index is its direction number, and the
// buttons rely on that.
TImageList& ShadowDirectionImages()
{
    static TImageList* images = [] {
        auto* list = new TImageList(16, 16);
        for (uint8_t direction = 0; direction < 4; ++direction)
            list->Add(ShadowDirectionGlyph(direction));
        return list;
    }();
    return *images;
}

// Draws a white square with a dark blue outline over a grey copy of itself, shifted by 3 pixels
// each way towards the given direction.
QImage ShadowDirectionGlyph(uint8_t direction)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Offsets of the shadow for bottom right, bottom left, top left, top right.
    static const QPoint offsets[4] = { { 3, 3 }, { -3, 3 }, { -3, -3 }, { 3, -3 } };
    // The mask keeps the index inside the four-entry table, so 5 would give 1, bottom left.
    const QPoint offset = offsets[direction & 3];
    const QRect square(4, 4, 8, 8);
    // The grey copy must be painted first so that the white square covers their overlap. Shifted
    // by 3 it spans pixels 7 to 14, shifted by -3 pixels 1 to 8, so it always fits the 16-pixel
    // image.
    p.fillRect(square.translated(offset), QColor(96, 96, 96));
    p.fillRect(square, QColor(255, 255, 255));
    p.setPen(QColor(0, 0, 128));
    // With a one-pixel pen, drawRect paints one pixel more than the rectangle's width and height.
    // Shrinking it by 1 keeps the outline on the edge of the 8 by 8 square.
    p.drawRect(square.adjusted(0, 0, -1, -1));
    return image;
}

TFraSchatten::TFraSchatten(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FraSchatten"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);

    // The kind list heads the group; it stays usable while the group is disabled.
    auto* head = new QHBoxLayout;
    LbArt = new QLabel(QStringLiteral("Art:"), this);
    LbArt->setObjectName(QStringLiteral("LbArt"));
    head->addWidget(LbArt);
    CBSchattenArt = new TDataComboBox(this);
    CBSchattenArt->setObjectName(QStringLiteral("CBSchattenArt"));
    CBSchattenArt->SetStyle(csDropDownList);
    CBSchattenArt->SetItemHeight(16);
    const QString kinds[4]
        = { QStringLiteral("Kein Schatten oder sonstiger Effekt"), QStringLiteral("Schatten"),
              QStringLiteral("Glüh-Effekt"), QStringLiteral("Farbverlauf zu Transparent ") };
    // The position in the list is the kind number itself: loading and saving both go through
    // ItemIndex, so the order of the texts must not change.
    for (int kind = 0; kind < 4; ++kind)
        CBSchattenArt->Items().AddObject(kinds[kind], kind);
    head->addWidget(CBSchattenArt);
    head->addStretch();
    column->addLayout(head);

    GBSchattenArt = new TOskGroupBox(QStringLiteral("         "), this);
    GBSchattenArt->setObjectName(QStringLiteral("GBSchattenArt"));
    column->addWidget(GBSchattenArt);
    auto* art = new QVBoxLayout(GBSchattenArt);
    auto* width = new QHBoxLayout;
    width->addWidget(new QLabel(QStringLiteral("Breite:"), GBSchattenArt));
    FIBreite = new TFloatInput(GBSchattenArt);
    FIBreite->setObjectName(QStringLiteral("FIBreite"));
    FIBreite->SetPrecision(1);
    FIBreite->SetIncrement(0.1);
    FIBreite->SetMin(0.2);
    FIBreite->SetMax(50);
    FIBreite->SetAutoRange(false);
    FIBreite->SetShowScrollbar(false);
    FIBreite->SetSoundOnError(sndNone);
    FIBreite->setFixedSize(80, 22);
    width->addWidget(FIBreite);
    width->addWidget(new QLabel(QStringLiteral("mm"), GBSchattenArt));
    width->addStretch();
    art->addLayout(width);

    GBSchatten = new TOskGroupBox(QStringLiteral("Schatten:"), GBSchattenArt);
    GBSchatten->setObjectName(QStringLiteral("GBSchatten"));
    art->addWidget(GBSchatten);
    auto* schatten = new QGridLayout(GBSchatten);
    schatten->addWidget(new QLabel(QStringLiteral("Richtung:"), GBSchatten), 0, 0);
    auto* directions = new QHBoxLayout;
    // The table order is the direction number: 0 bottom right, 1 bottom left, 2 top left, 3 top
    // right. It must match the offsets in ShadowDirectionGlyph and the array in LoadSchatten. Each
    // entry holds the address of a member, which the loop fills with the new button.
    const std::pair<TImgSpeedBtn**, std::pair<const char*, const char*>> buttons[4] = {
        { &BtnSchattenUR, { "BtnSchattenUR", "Schatten unten-rechts" } },
        { &BtnSchattenUL, { "BtnSchattenUL", "Schatten unten-links" } },
        { &BtnSchattenOL, { "BtnSchattenOL", "Schatten oben-links" } },
        { &BtnSchattenOR, { "BtnSchattenOR", "Schatten oben-rechts" } },
    };
    for (uint8_t direction = 0; direction < 4; ++direction) {
        auto* button = new TImgSpeedBtn(GBSchatten);
        button->setObjectName(QLatin1String(buttons[direction].second.first));
        button->setToolTip(QString::fromUtf8(buttons[direction].second.second));
        button->SetGroupIndex(1);
        button->SetEnabledImages(&ShadowDirectionImages());
        button->SetEnabledIndex(direction);
        button->setFixedSize(25, 25);
        // The direction is captured by value, because the loop variable is gone by the time the
        // button is clicked.
        button->OnClick = [this, direction](QObject*) { DirectionClick(direction); };
        directions->addWidget(button);
        *buttons[direction].first = button;
    }
    directions->addStretch();
    schatten->addLayout(directions, 0, 1);
    schatten->addWidget(new QLabel(QStringLiteral("Farbe:"), GBSchatten), 1, 0);
    CBSchattenFarbe = OpacityColorBox(GBSchatten, "CBSchattenFarbe", 90);
    schatten->addWidget(CBSchattenFarbe, 1, 1);
    CBHarterSchatten = new TMultilineCheckBox(QStringLiteral("Harter\nSchatten"), GBSchatten);
    CBHarterSchatten->setObjectName(QStringLiteral("CBHarterSchatten"));
    schatten->addWidget(CBHarterSchatten, 0, 2, 2, 1);
    schatten->setColumnStretch(3, 1);

    // Makes a titled group with a single colour box, appends it to the outer group and stores the
    // box in the member passed by reference.
    auto colourGroup
        = [this, art](const QString& caption, const char* name, const char* boxName, TOskColorBox*& box) {
              auto* group = new TOskGroupBox(caption, GBSchattenArt);
              group->setObjectName(QLatin1String(name));
              auto* row = new QHBoxLayout(group);
              row->addWidget(new QLabel(QStringLiteral("Farbe:"), group));
              box = OpacityColorBox(group, boxName, 90);
              row->addWidget(box);
              row->addStretch();
              art->addWidget(group);
              return group;
          };
    GBGluehen = colourGroup(QStringLiteral("Glüh-Effekt"), "GBGluehen", "CBGluehFarbe", CBGluehFarbe);
    GBVerlauf = colourGroup(
        QStringLiteral("Farbverlauf zu Transparent:"), "GBVerlauf", "CBVerlaufFarbe", CBVerlaufFarbe);
    column->addStretch();

    MsgRangeError = MakeRangeErrorDialog(this, QStringLiteral("Der eingegebene Wert muss"));

    CBSchattenArt->OnChange = [this](QObject*) { CBSchattenArtChange(); };
    FIBreite->OnChangeValue = [this](QObject*) {
        if (m_loading || !m_shadow)
            return;
        // The object keeps the width in tenths of a millimetre while the input shows millimetres,
        // so a stored 25 appears as 2.5.
        m_shadow->Width = MmToTenths(FIBreite->Value());
        Changed();
    };
    FIBreite->OnRangeError = [this](QObject*, const QString& min, const QString& max, const QString&) {
        MsgRangeError->RunFmt(min, max);
    };
    // The three boxes share one handler, and each passes itself so that ColorChanged can tell
    // which colour to store.
    for (TOskColorBox* box : { CBSchattenFarbe, CBGluehFarbe, CBVerlaufFarbe })
        box->OnChanged = [this, box](QObject*) { ColorChanged(box); };
    CBHarterSchatten->OnClick = [this](QObject*) {
        if (m_loading || !m_shadow)
            return;
        m_shadow->HardShadow = CBHarterSchatten->Checked();
        Changed();
    };
    // Runs last because it needs the kind list and all the groups to exist.
    UpdateEnabling();
}

void TFraSchatten::Changed()
{
    if (OnChange)
        OnChange(this);
}

// Kind 0, or no selection (-1), disables the whole outer group. Otherwise the inner group of the
// chosen kind is enabled and the other two are disabled, while the width stays usable for all
// three effects.
void TFraSchatten::UpdateEnabling()
{
    const int kind = CBSchattenArt->ItemIndex();
    GBSchattenArt->SetEnabled(kind > 0);
    if (kind > 0) {
        // The inner groups follow the kind after the outer one enabled them all.
        GBSchatten->SetEnabled(kind == TFeldSchatten::skShadow);
        GBGluehen->SetEnabled(kind == TFeldSchatten::skGlow);
        GBVerlauf->SetEnabled(kind == TFeldSchatten::skGradient);
    }
    LbArt->setEnabled(true);
}

// Keeps the pointer, not a copy, so the object must stay alive until another one or nullptr is
// loaded. With nullptr the controls keep their last contents, but edits no longer go anywhere.
void TFraSchatten::LoadSchatten(TFeldSchatten* shadow)
{
    m_shadow = shadow;
    if (!shadow)
        return;
    // Without this guard, a setter that fires its change handler would write back into the object
    // and report a change nobody made.
    ++m_loading;
    // An unknown kind is shown as "no effect", yet the object keeps its number until the user
    // picks an entry.
    CBSchattenArt->SetItemIndex(shadow->Kind < 4 ? shadow->Kind : 0);
    UpdateEnabling();
    FIBreite->SetValue(double(shadow->Width) / 10);
    CBSchattenFarbe->SetARGB(shadow->ShadowColor);
    TImgSpeedBtn* directions[4] = { BtnSchattenUR, BtnSchattenUL, BtnSchattenOL, BtnSchattenOR };
    directions[shadow->Direction & 3]->SetDown(true);
    CBHarterSchatten->SetChecked(shadow->HardShadow);
    CBGluehFarbe->SetARGB(shadow->GlowColor);
    CBVerlaufFarbe->SetARGB(shadow->GradientColor);
    --m_loading;
}

void TFraSchatten::CBSchattenArtChange()
{
    if (m_loading || !m_shadow)
        return;
    // No selection gives -1, which the cast alone would turn into 255; the lower bound makes it 0,
    // no effect.
    m_shadow->Kind = uint8_t(std::max(0, CBSchattenArt->ItemIndex()));
    UpdateEnabling();
    Changed();
}

void TFraSchatten::DirectionClick(uint8_t direction)
{
    if (m_loading || !m_shadow)
        return;
    m_shadow->Direction = direction;
    Changed();
}

// Any box other than the first two is taken to be the gradient's, so a further colour box would
// need its own branch here.
void TFraSchatten::ColorChanged(TOskColorBox* box)
{
    if (m_loading || !m_shadow)
        return;
    const ARGB color = box->GetARGB();
    if (box == CBSchattenFarbe)
        m_shadow->ShadowColor = color;
    else if (box == CBGluehFarbe)
        m_shadow->GlowColor = color;
    else
        m_shadow->GradientColor = color;
    Changed();
}
