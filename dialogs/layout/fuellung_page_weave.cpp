/*
 * Lets the user edit two woven patterns: one made of horizontal and vertical stripe lists, the
 * other of bands that each have their own stripes. Controls write straight into the loaded
 * pattern's objects; the change then passes through OnChange up to the page, whose Update rebuilds
 * the pattern before reporting it. Adding, deleting and exchanging are done on the pattern first,
 * then rows and frames are pointed at the objects now in their places. The tartan page keeps one
 * sheet and at most one frame per band in two parallel lists, and blocks its tab handler through
 * m_changingTabs while it alters tabs itself.
 */
#include "dialogs/layout/fuellung_page_weave.h"

#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/fuellung_page_core.h"
#include "fills/pattern_vichy_tartan.h"

#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace fuellung;

namespace {

// The position is the link between name, picture and style: entry 1 names the button
// "BtnVichyHatch50", which shows picture 1 and chooses WeaveStyles[1]. The three must keep the
// same order.
const char* const WeaveNames[6] = { "Solid", "Hatch50", "Downward", "Upward", "Vert", "Horz" };

// A tab bar that measures each caption once: Qt lays out every tab on each insertion, so
// a thousand band tabs would otherwise be measured half a million times. The captions carry no
// icons or buttons, so a tab's size follows from its text, the font and the style alone.
class TBandTabBar final : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override { return Cached(m_sizes, index, false); }
    QSize minimumTabSizeHint(int index) const override { return Cached(m_minimumSizes, index, true); }
    void changeEvent(QEvent* event) override
    {
        // A new font or style makes the stored sizes wrong. They are dropped before the base
        // handles the event, so that a layout it starts measures afresh.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            m_sizes.clear();
            m_minimumSizes.clear();
        }
        QTabBar::changeEvent(event);
    }

private:
    // Keyed by the text alone, so a size is measured once per caption. Each kind of hint needs its
    // own cache, because the same text can have a different normal and minimum size.
    QSize Cached(QHash<QString, QSize>& cache, int index, bool minimum) const
    {
        // The base measures the tab's text as it is at this moment (an elided one while the
        // minimum is asked for).
        const QString text = tabText(index);
        auto found = cache.constFind(text);
        if (found != cache.constEnd())
            return *found;
        // The qualified names call the base versions; an unqualified call would come back to the
        // overrides and recurse.
        const QSize size = minimum ? QTabBar::minimumTabSizeHint(index) : QTabBar::tabSizeHint(index);
        cache.insert(text, size);
        return size;
    }

    // Mutable because the size hints that fill the caches are const functions.
    mutable QHash<QString, QSize> m_sizes;
    mutable QHash<QString, QSize> m_minimumSizes;
};

class TBandTabWidget final : public QTabWidget {
public:
    explicit TBandTabWidget(QWidget* parent)
        : QTabWidget(parent)
    {
        // QTabWidget lets only derived classes replace the tab bar, and it must be done before the
        // first tab is added; the constructor meets both conditions.
        setTabBar(new TBandTabBar(this));
    }
};

// Presses the weave button of the style, or none for a style of none.
void PressWeave(TImgSpeedBtn* const (&buttons)[6], uint8_t style)
{
    // For a style without a button this lies outside 0 to 5, so no i matches and the loop only
    // releases what is down.
    const int pressed = WeaveButtonOf(style);
    for (int i = 0; i < 6; ++i) {
        if (i == pressed) {
            buttons[i]->SetDown(true);
        } else if (buttons[i]->Down()) {
            // A grouped button does not come up by itself while one of the group has to stay down,
            // so this is lifted just for the release. Setting it back keeps a later click from
            // leaving the group without a pressed button.
            buttons[i]->SetAllowAllUp(true);
            buttons[i]->SetDown(false);
            buttons[i]->SetAllowAllUp(false);
        }
    }
}

// The six weave buttons in a row of their own; chosen runs with the style of the button pressed.
QWidget* WeaveButtonRow(
    TFuellungPage* page, const char* prefix, TImgSpeedBtn* (&buttons)[6], std::function<void(uint8_t)> chosen)
{
    // ButtonRow sets this to the widget that carries the row; the buttons are created in it and it
    // is returned for the caller's layout.
    QWidget* weaves = nullptr;
    QHBoxLayout* row = TFuellungPage::ButtonRow(page, weaves);
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = QByteArray(prefix) + WeaveNames[i];
        // Each handler has its own copy of chosen and of i, and passes on the style value from the
        // table, not the button's index.
        buttons[i] = page->GroupButton(weaves, name.constData(), fuellungglyphs::WeaveStyles(), i, 1,
            [chosen, i] { chosen(::fuellung::WeaveStyles[size_t(i)]); });
        row->addWidget(buttons[i]);
    }
    return weaves;
}

} // namespace

// --- Gingham stripe row -------------------------------------------------------------------------

TFraFuellungStoffStreifen::TFraFuellungStoffStreifen(QWidget* parent)
    : TFuellungListRow(parent)
{
    QHBoxLayout* row = RowPanel("PnWebStripe", PnWebStripe);
    row->addWidget(new QLabel(QStringLiteral("Streifenfarbe:"), PnWebStripe));
    // The handlers test m_stripe because a new row has no stripe until LoadStripe. Changed() takes
    // the edit on to the row's OnChange, which the page ties to its own Update().
    CBFarbe = ColorBox(PnWebStripe, "CBFarbe", [this](ARGB colour) {
        if (m_stripe) {
            m_stripe->Color = colour;
            Changed();
        }
    });
    row->addWidget(CBFarbe);
    row->addWidget(new QLabel(QStringLiteral("-breite:"), PnWebStripe));
    FIBreite = FloatInput(PnWebStripe, "FIBreite", 1, 100, [this](double mm) {
        if (m_stripe) {
            m_stripe->Width = MmToTenths(mm);
            Changed();
        }
    });
    row->addWidget(FIBreite);
    row->addWidget(new QLabel(QStringLiteral("Abstand:"), PnWebStripe));
    FIAbstand = FloatInput(PnWebStripe, "FIAbstand", 0, 100, [this](double mm) {
        if (m_stripe) {
            m_stripe->Gap = MmToTenths(mm);
            Changed();
        }
    });
    row->addWidget(FIAbstand);
    AddRowButtons(row, false);
}

// Values are shown again only when the row gets a different stripe; with the same one the fields
// are left alone. The comparison is by address, so a value changed elsewhere in the same stripe
// does not appear through this call. The place is set each time, since index and count change when
// other stripes come or go.
void TFraFuellungStoffStreifen::LoadStripe(TPatternWebStripe* stripe, int index, int count)
{
    if (stripe != m_stripe) {
        TLoadingScope loading(*this);
        m_stripe = stripe;
        CBFarbe->SetARGB(stripe->Color);
        FIBreite->SetValue(TenthsToMm(stripe->Width));
        FIAbstand->SetValue(TenthsToMm(stripe->Gap));
    }
    SetPlace(index, count);
}

void TFraFuellungStoffStreifen::PickColor()
{
    CBFarbe->Execute();
}

// --- Tartan stripe row --------------------------------------------------------------------------

TFraFuellungTartanStripe::TFraFuellungTartanStripe(QWidget* parent)
    : TFuellungListRow(parent)
{
    QHBoxLayout* row = RowPanel("PnWebStripe", PnWebStripe);
    row->addWidget(new QLabel(QStringLiteral("Streifenfarbe:"), PnWebStripe));
    CBFarbe = ColorBox(PnWebStripe, "CBFarbe", [this](ARGB colour) {
        if (m_stripe) {
            m_stripe->Color = colour;
            Changed();
        }
    });
    row->addWidget(CBFarbe);
    row->addWidget(new QLabel(QStringLiteral("-breite (mm):"), PnWebStripe));
    FIBreite = FloatInput(
        PnWebStripe, "FIBreite", 0.1, 50,
        [this](double mm) {
            if (m_stripe) {
                // Tartan stripes may be finer than the gingham ones: the least width of 0.1 mm is
                // stored as 1.
                m_stripe->Width = MmToTenths(mm);
                Changed();
            }
        },
        1, 0.1);
    row->addWidget(FIBreite);
    row->addWidget(new QLabel(QStringLiteral("Rel. Pos.:"), PnWebStripe));
    FIRelPos = FloatInput(
        PnWebStripe, "FIRelPos", 0, 100,
        [this](double percent) {
            if (m_stripe) {
                // The field shows percent, the stripe keeps a fraction: 25 is stored as 0.25.
                m_stripe->Position = PercentToFraction(percent);
                Changed();
            }
        },
        0);
    row->addWidget(FIRelPos);
    AddRowButtons(row, false);
}

void TFraFuellungTartanStripe::LoadStripe(TPatternTartanStripe* stripe, int index, int count)
{
    if (stripe != m_stripe) {
        TLoadingScope loading(*this);
        m_stripe = stripe;
        CBFarbe->SetARGB(stripe->Color);
        FIBreite->SetValue(TenthsToMm(stripe->Width));
        FIRelPos->SetValue(FractionToPercent(stripe->Position));
    }
    SetPlace(index, count);
}

void TFraFuellungTartanStripe::PickColor()
{
    CBFarbe->Execute();
}

// --- Tartan band frame --------------------------------------------------------------------------

TFraFuellungTartanBand::TFraFuellungTartanBand(QWidget* parent)
    : TFuellungPage(parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PnBand = new TOskPanel(this);
    PnBand->setObjectName(QStringLiteral("PnBand"));
    PnBand->SetBevelOuter(bvNone);
    outer->addWidget(PnBand, 1);
    auto* column = new QVBoxLayout(PnBand);
    column->setContentsMargins(4, 4, 4, 4);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Grundfarbe:"), PnBand));
    CBFarbe = ColorBox(PnBand, "CBFarbe", [this](ARGB colour) {
        if (m_band) {
            m_band->Color = colour;
            Changed();
        }
    });
    head->addWidget(CBFarbe);
    head->addWidget(new QLabel(QStringLiteral("Breite (mm):"), PnBand));
    FIBreite = FloatInput(PnBand, "FIBreite", 5, 300, [this](double mm) {
        if (m_band) {
            m_band->Width = MmToTenths(mm);
            Changed();
        }
    });
    head->addWidget(FIBreite);
    head->addWidget(new QLabel(QStringLiteral("Überlappung*:"), PnBand));
    FIUeberlappung = FloatInput(
        PnBand, "FIUeberlappung", 0, 40,
        [this](double percent) {
            if (m_band) {
                m_band->Overlap = PercentToFraction(percent);
                Changed();
            }
        },
        0);
    head->addWidget(FIUeberlappung);
    head->addStretch();
    BtnMoveLeft = RowButton(PnBand, "BtnMoveLeft", bkArrowLeft,
        QStringLiteral("Verschiebt dieses Band\num eine Position nach Links"));
    BtnMoveRight = RowButton(PnBand, "BtnMoveRight", bkArrowRight,
        QStringLiteral("Verschiebt dieses Band\num eine Position nach Rechts"));
    BtnDelete = RowButton(PnBand, "BtnDelete", bkDelete, QStringLiteral("Entfernt dieses Band"));
    for (TImgSpeedBtn* button : { BtnMoveLeft, BtnMoveRight, BtnDelete })
        head->addWidget(button);
    column->addLayout(head);
    column->addWidget(new QLabel(QStringLiteral("* in % der Breite "), PnBand), 0, Qt::AlignRight);
    // The row list knows nothing of bands and works through these callbacks: count, create row,
    // load row, delete, exchange, add, pick colour, report change. Without a band the count is 0,
    // so there is no row to load; the others use m_band directly and need one.
    m_list = std::make_unique<TFuellungRowList<TFraFuellungTartanStripe>>(PnBand, "SBStripes", "BtnStripeAdd", kMaxWeaveBandCount,
        TFuellungRowList<TFraFuellungTartanStripe>::TItems {
            [this] { return m_band ? m_band->GetStripeCount() : 0; },
            [this](QWidget* parent, int index) {
                auto* row = new TFraFuellungTartanStripe(parent);
                row->setObjectName(QStringLiteral("FraTartanStripe") + QString::number(index));
                row->OnChange = [this](QObject*) { Changed(); };
                return row;
            },
            [this](TFraFuellungTartanStripe* row, int index, int count) {
                row->LoadStripe(m_band->GetStripe(index), index, count);
            },
            [this](int index) { m_band->DeleteStripe(index); },
            [this](int first, int second) { m_band->ExchangeStripes(first, second); },
            [this] {
                // A new stripe starts as a copy of the last one, so the band must already have a
                // stripe. With three stripes, index 2 is copied, and both then have the same
                // position until one is edited.
                const TPatternTartanStripe* last = m_band->GetStripe(m_band->GetStripeCount() - 1);
                m_band->AddStripe(
                    std::make_unique<TPatternTartanStripe>(last->Color, last->Width, last->Position));
            },
            [](TFraFuellungTartanStripe* row) { row->PickColor(); }, [this] { Changed(); } });
    SBStripes = m_list->Area;
    BtnStripeAdd = m_list->BtnAdd;
    m_list->AddTo(column);

    // The frame does not alter the pattern itself, since a move or deletion concerns the other
    // bands too. It only passes on m_index, the place last given by LoadBand, and leaves the work
    // to the owner.
    BtnMoveLeft->OnClick = [this](QObject*) {
        if (OnMoveLeft)
            OnMoveLeft(this, m_index);
    };
    BtnMoveRight->OnClick = [this](QObject*) {
        if (OnMoveRight)
            OnMoveRight(this, m_index);
    };
    BtnDelete->OnClick = [this](QObject*) {
        if (OnDelete)
            OnDelete(this, m_index);
    };
}

// A different band reloads the fields and rebuilds the stripe rows; the same band leaves them
// untouched. Place and buttons are brought up to date in both cases, because a change to other
// bands can make this one the first, the last or the only one.
void TFraFuellungTartanBand::LoadBand(TPatternTartanBand* band, int index, int count)
{
    if (band != m_band) {
        TLoadingScope loading(*this);
        m_band = band;
        CBFarbe->SetARGB(band->Color);
        FIBreite->SetValue(TenthsToMm(band->Width));
        FIUeberlappung->SetValue(FractionToPercent(band->Overlap));
        m_list->Build();
    }
    m_index = index;
    const TRowButtons buttons = RowButtons(index, count);
    BtnMoveLeft->setEnabled(buttons.Earlier);
    BtnMoveRight->setEnabled(buttons.Later);
    BtnDelete->setEnabled(buttons.Delete);
}

// --- Vichy-Muster -------------------------------------------------------------------------------

TFuellungPageVichy::TFuellungPageVichy(QWidget* parent)
    : TFuellungPage(parent)
{
    setObjectName(QStringLiteral("PageVichy"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Musterart:"), this));
    CBVichyMuster = new TDataComboBox(this);
    CBVichyMuster->setObjectName(QStringLiteral("CBVichyMuster"));
    CBVichyMuster->SetStyle(csDropDownList);
    const char* kinds[5]
        = { "Nur horizontale Streifen", "Nur vertikale Streifen", "Karos nur mit horizontalen Streifen",
              "Karos nur mit vertikalen Streifen", "Karos mit horz. und vert. Streifen" };
    // The entry's number is the value stored as Kind, so the order of the texts must not change.
    for (int i = 0; i < 5; ++i)
        CBVichyMuster->Items().AddObject(QString::fromUtf8(kinds[i]), i);
    CBVichyMuster->OnChange = [this](QObject*) {
        if (Loading() || !m_vichy)
            return;
        m_vichy->Kind = uint8_t(CBVichyMuster->GetValue());
        // The new Kind decides which stripe tabs are shown, so it has to be stored before this
        // call.
        ShowVichyStripeTabs();
        Update();
    };
    head->addWidget(CBVichyMuster);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("Streifen:"), this));
    head->addWidget(WeaveButtonRow(this, "BtnVichy", BtnVichyWeave, [this](uint8_t style) {
        m_vichy->HatchStyle = style;
        Update();
    }));
    head->addStretch();
    page->addLayout(head);

    PCVichyStripes = new QTabWidget(this);
    PCVichyStripes->setObjectName(QStringLiteral("PCVichyStripes"));
    page->addWidget(PCVichyStripes, 1);
    const char* suffix[2] = { "H", "V" };
    // Both directions use the same code: d is 0 for horizontal and 1 for vertical, and the suffix
    // makes names such as "FIVichySameSizeV". The handlers capture d by value and choose the field
    // of the pattern when they run. Tab 0 must stay the horizontal one, as ShowVichyStripeTabs
    // counts on it.
    for (int d = 0; d < 2; ++d) {
        auto* sheet = new QWidget(PCVichyStripes);
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(4, 4, 4, 4);
        auto* same = new QHBoxLayout;
        const QByteArray sizeName = QByteArray(QByteArray("FIVichySameSize") + suffix[d]);
        const QByteArray gapName = QByteArray(QByteArray("FIVichySameGap") + suffix[d]);
        auto* size = FloatInput(sheet, sizeName.constData(), 1, 100, [this, d](double mm) {
            if (m_vichy) {
                (d == 0 ? m_vichy->WidthH : m_vichy->WidthV) = MmToTenths(mm);
                Update();
            }
        });
        auto* gap = FloatInput(sheet, gapName.constData(), 0, 100, [this, d](double mm) {
            if (m_vichy) {
                (d == 0 ? m_vichy->GapH : m_vichy->GapV) = MmToTenths(mm);
                Update();
            }
        });
        auto* sizes
            = SameValuePanel(sheet, QByteArray(QByteArray("CPVichySameSizes") + suffix[d]).constData(),
                QStringLiteral("gleicher Breite:"), size);
        auto* gaps = SameValuePanel(sheet, QByteArray(QByteArray("CPVichySameGaps") + suffix[d]).constData(),
            QStringLiteral("gleichem Abstand:"), gap);
        // Set after the panel exists, so that the handler can capture a valid pointer to it and
        // read its state.
        sizes->OnChecked = [this, d, sizes](QObject*) {
            if (!Loading() && m_vichy) {
                (d == 0 ? m_vichy->SameWidthH : m_vichy->SameWidthV) = sizes->Checked();
                Update();
            }
        };
        gaps->OnChecked = [this, d, gaps](QObject*) {
            if (!Loading() && m_vichy) {
                (d == 0 ? m_vichy->SameGapH : m_vichy->SameGapV) = gaps->Checked();
                Update();
            }
        };
        auto* startGap = new TMyCheckBox(QStringLiteral("Mit Abstand beginnen"), sheet);
        startGap->setObjectName(
            QLatin1String(QByteArray(QByteArray("CBVichyStartGap") + suffix[d]).constData()));
        startGap->OnClick = [this, d, startGap](QObject*) {
            if (!Loading() && m_vichy) {
                (d == 0 ? m_vichy->StartGapH : m_vichy->StartGapV) = startGap->Checked();
                Update();
            }
        };
        same->addWidget(sizes);
        same->addWidget(gaps);
        same->addWidget(startGap);
        same->addStretch();
        column->addLayout(same);
        m_lists[d] = MakeVichyList(sheet, d);
        m_lists[d]->AddTo(column);
        TImgButton* add = m_lists[d]->BtnAdd;
        PCVichyStripes->addTab(
            sheet, d == 0 ? QStringLiteral("Horizontale Streifen") : QStringLiteral("Vertikale Streifen"));
        // The loop's local pointers are handed to the named members, which LoadVichy uses to show
        // the values.
        if (d == 0) {
            FIVichySameSizeH = size;
            FIVichySameGapH = gap;
            CPVichySameSizesH = sizes;
            CPVichySameGapsH = gaps;
            CBVichyStartGapH = startGap;
            BtnVichyHAdd = add;
        } else {
            FIVichySameSizeV = size;
            FIVichySameGapV = gap;
            CPVichySameSizesV = sizes;
            CPVichySameGapsV = gaps;
            CBVichyStartGapV = startGap;
            BtnVichyAddV = add;
        }
    }
    SBVichyStripesH = m_lists[0]->Area;
    SBVichyStripesV = m_lists[1]->Area;

    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("Drehung:"), this));
    FIVichyDrehung = FloatInput(
        this, "FIVichyDrehung", -180, 180,
        [this](double degrees) {
            if (m_vichy) {
                m_vichy->Angle = float(degrees);
                Update();
            }
        },
        0, 3);
    foot->addWidget(FIVichyDrehung);
    AddAngleButtons(this, foot, QStringLiteral("BtnVichyDrehung"), { -90, -45, 0, 45, 90 }, FIVichyDrehung);
    foot->addSpacing(12);
    CBVichyOpaque = new TMyCheckBox(QStringLiteral("Ohne Transparenz"), this);
    CBVichyOpaque->setObjectName(QStringLiteral("CBVichyOpaque"));
    CBVichyOpaque->OnClick = [this](QObject*) {
        if (!Loading() && m_vichy) {
            m_vichy->Opaque = CBVichyOpaque->Checked();
            Update();
        }
    };
    foot->addWidget(CBVichyOpaque);
    foot->addStretch();
    page->addLayout(foot);
}

// Needs a loaded pattern. The rebuild comes first, so that whoever reacts to Changed() finds the
// pattern up to date.
void TFuellungPageVichy::Update()
{
    m_vichy->Rebuild();
    Changed();
}

int TFuellungPageVichy::StripeCount(int direction) const
{
    return direction == 0 ? m_vichy->GetHStripeCount() : m_vichy->GetVStripeCount();
}

TPatternWebStripe* TFuellungPageVichy::StripeAt(int direction, int index) const
{
    return direction == 0 ? m_vichy->GetHStripe(index) : m_vichy->GetVStripe(index);
}

// Null is allowed and only clears the pointer: the controls keep what they show, and handlers that
// test m_vichy then do nothing. Otherwise the loading scope covers all the settings below, so that
// they are not taken for edits.
void TFuellungPageVichy::LoadVichy(TPatternVichy* vichy)
{
    TLoadingScope loading(*this);
    m_vichy = vichy;
    if (!vichy)
        return;
    CBVichyMuster->SetValue(vichy->Kind);
    PressWeave(BtnVichyWeave, vichy->HatchStyle);
    FIVichyDrehung->SetValue(vichy->Angle);
    FIVichySameSizeH->SetValue(TenthsToMm(vichy->WidthH));
    FIVichySameSizeV->SetValue(TenthsToMm(vichy->WidthV));
    FIVichySameGapH->SetValue(TenthsToMm(vichy->GapH));
    FIVichySameGapV->SetValue(TenthsToMm(vichy->GapV));
    CPVichySameSizesH->SetChecked(vichy->SameWidthH);
    CPVichySameSizesV->SetChecked(vichy->SameWidthV);
    CPVichySameGapsH->SetChecked(vichy->SameGapH);
    CPVichySameGapsV->SetChecked(vichy->SameGapV);
    CBVichyStartGapH->SetChecked(vichy->StartGapH);
    CBVichyStartGapV->SetChecked(vichy->StartGapV);
    CBVichyOpaque->SetChecked(vichy->Opaque);
    // m_vichy must be set by now, as the lists ask it for their counts and stripes.
    for (auto& list : m_lists)
        list->Build();
    ShowVichyStripeTabs();
}

// Makes the list for one direction; its callbacks choose between the H and V functions of the
// pattern. They read m_vichy when they run, so the same list serves each pattern loaded later. The
// add button's two names differ in word order, "BtnVichyHAdd" and "BtnVichyAddV", just as the
// members do.
std::unique_ptr<TFuellungRowList<TFraFuellungStoffStreifen>> TFuellungPageVichy::MakeVichyList(
    QWidget* sheet, int direction)
{
    using TList = TFuellungRowList<TFraFuellungStoffStreifen>;
    const bool h = direction == 0;
    return std::make_unique<TList>(sheet, h ? "SBVichyStripesH" : "SBVichyStripesV",
        h ? "BtnVichyHAdd" : "BtnVichyAddV", kMaxWeaveBandCount,
        TList::TItems { [this, direction] { return m_vichy ? StripeCount(direction) : 0; },
            [this, h](QWidget* parent, int index) {
                auto* row = new TFraFuellungStoffStreifen(parent);
                row->setObjectName((h ? QStringLiteral("FraFuellungStoffStreifenH")
                                      : QStringLiteral("FraFuellungStoffStreifenV"))
                    + QString::number(index));
                row->OnChange = [this](QObject*) { Update(); };
                return row;
            },
            [this, direction](TFraFuellungStoffStreifen* row, int index, int count) {
                row->LoadStripe(StripeAt(direction, index), index, count);
            },
            [this, h](int index) { h ? m_vichy->DeleteHStripe(index) : m_vichy->DeleteVStripe(index); },
            [this, h](int first, int second) {
                h ? m_vichy->ExchangeHStripes(first, second) : m_vichy->ExchangeVStripes(first, second);
            },
            [this, h, direction] {
                // The last stripe is the model for a new one, so the direction must have at least
                // one. The constructor takes only the colour; width and gap are copied separately.
                const TPatternWebStripe* last = StripeAt(direction, StripeCount(direction) - 1);
                auto copy = std::make_unique<TPatternWebStripe>(last->Color);
                copy->Width = last->Width;
                copy->Gap = last->Gap;
                h ? m_vichy->AddHStripe(std::move(copy)) : m_vichy->AddVStripe(std::move(copy));
            },
            [](TFraFuellungStoffStreifen* row) { row->PickColor(); }, [this] { Update(); } });
}

// Shows the tabs that suit the Kind. Going from vertical to horizontal stripes only, with Activate
// 0, tab 0 is shown, made current, and then tab 1 is hidden. A negative Activate leaves the
// current tab as it is. Needs a loaded pattern.
void TFuellungPageVichy::ShowVichyStripeTabs()
{
    const TVichyTabs tabs = VichyStripeTabs(m_vichy->Kind);
    // Show before hiding, so that the tab widget never has to pick a page of its own.
    if (tabs.Horizontal)
        PCVichyStripes->setTabVisible(0, true);
    if (tabs.Vertical)
        PCVichyStripes->setTabVisible(1, true);
    if (tabs.Activate >= 0)
        PCVichyStripes->setCurrentIndex(tabs.Activate);
    PCVichyStripes->setTabVisible(0, tabs.Horizontal);
    PCVichyStripes->setTabVisible(1, tabs.Vertical);
}

// --- Tartan-Muster ------------------------------------------------------------------------------

TFuellungPageTartan::TFuellungPageTartan(QWidget* parent)
    : TFuellungPage(parent)
{
    setObjectName(QStringLiteral("PageTartan"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Drehung:"), this));
    FITartanAngle = FloatInput(
        this, "FITartanAngle", 0, 89,
        [this](double degrees) {
            if (m_tartan) {
                m_tartan->Angle = float(degrees);
                Update();
            }
        },
        0);
    head->addWidget(FITartanAngle);
    AddAngleButtons(this, head, QStringLiteral("BtnTartanDrehung"), { 0, 45 }, FITartanAngle);
    head->addSpacing(12);
    head->addWidget(new QLabel(QStringLiteral("Musterung:"), this));
    head->addWidget(WeaveButtonRow(this, "BtnTartan", BtnTartanWeave, [this](uint8_t style) {
        m_tartan->HatchStyle = style;
        Update();
    }));
    head->addSpacing(12);
    CBTartanOpaque = new TMultilineCheckBox(QStringLiteral("Ohne\nTransparenz\n"), this);
    CBTartanOpaque->setObjectName(QStringLiteral("CBTartanOpaque"));
    CBTartanOpaque->OnClick = [this](QObject*) {
        if (!Loading() && m_tartan) {
            m_tartan->Opaque = CBTartanOpaque->Checked();
            Update();
        }
    };
    head->addWidget(CBTartanOpaque);
    head->addStretch();
    page->addLayout(head);

    PCTartanBands = new TBandTabWidget(this);
    PCTartanBands->setObjectName(QStringLiteral("PCTartanBands"));
    m_addSheet = new QWidget(PCTartanBands);
    m_addSheet->setObjectName(QStringLiteral("TSTartanBandAdd"));
    PCTartanBands->addTab(m_addSheet, AddBandCaption);
    // Connected once the first tab is in, so the change of current tab caused by adding it is not
    // handled.
    connect(PCTartanBands, &QTabWidget::currentChanged, this, [this](int tab) { BandsTabChanged(tab); });
    page->addWidget(PCTartanBands, 1);
}

void TFuellungPageTartan::Update()
{
    m_tartan->Rebuild();
    Changed();
}

// With null the band tabs stay as they are, but switching, exchanging and deleting do nothing
// until a pattern is loaded.
void TFuellungPageTartan::LoadTartan(TPatternTartan* tartan)
{
    TLoadingScope loading(*this);
    m_tartan = tartan;
    if (!tartan)
        return;
    FITartanAngle->SetValue(tartan->Angle);
    CBTartanOpaque->SetChecked(tartan->Opaque);
    PressWeave(BtnTartanWeave, tartan->HatchStyle);
    BuildBandPages();
}

// Adds the tab and an entry in both lists, with null for a frame not yet made. Both callers pass
// the number of existing sheets as index, so list position, tab index and object name agree.
// Inserting can change the current tab, so they raise m_changingTabs first.
void TFuellungPageTartan::CreateBandSheet(int index)
{
    auto* sheet = new QWidget(PCTartanBands);
    sheet->setObjectName(QStringLiteral("TSTartanBand") + QString::number(index));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // Inserted before "Band hinzufügen", which stays last.
    PCTartanBands->insertTab(index, sheet, BandCaption(index));
    m_sheets.insert(index, sheet);
    m_frames.insert(index, nullptr);
}

// Gives the band's frame, making it on first use, or null for an index without a sheet. A frame
// that already exists comes back without being reloaded; RefreshBandFrames does that.
TFraFuellungTartanBand* TFuellungPageTartan::BandFrame(int index)
{
    if (index < 0 || index >= m_frames.size())
        return nullptr;
    if (m_frames[index])
        return m_frames[index];
    QWidget* sheet = m_sheets[index];
    auto* frame = new TFraFuellungTartanBand(sheet);
    frame->setObjectName(QStringLiteral("FraTartanBand") + QString::number(index));
    sheet->layout()->addWidget(frame);
    // Loaded before OnChange is set, so showing the first values cannot start an Update.
    frame->LoadBand(m_tartan->GetBand(index), index, m_tartan->GetBandCount());
    frame->OnChange = [this](QObject*) { Update(); };
    // The place comes from the frame at the time of the click, not from index. Moving left from
    // place 0 asks for -1, which ExchangeBands turns down.
    frame->OnMoveLeft = [this](QObject*, int at) { ExchangeBands(at, at - 1); };
    frame->OnMoveRight = [this](QObject*, int at) { ExchangeBands(at, at + 1); };
    frame->OnDelete = [this](QObject*, int at) {
        if (!DlgDeleteTartanBand) {
            // Standing alone, the page asks its own question.
            DlgDeleteTartanBand = new TExtDialog(this);
            DlgDeleteTartanBand->Title = QStringLiteral("Löschen?");
            DlgDeleteTartanBand->DialogType = mtConfirmation;
            DlgDeleteTartanBand->Position = poActiveCenter;
            DlgDeleteTartanBand->SetBtnSystem({ mbYes, mbNo });
            DlgDeleteTartanBand->Info = QStringList { QStringLiteral("Wollen Sie das angezeigte Band"),
                QStringLiteral("wirklich löschen?") };
        }
        // Any answer but yes leaves the band alone. The place is checked again in
        // DeleteBandMessage, because that runs later from the event loop, when the bands may have
        // changed.
        if (DlgDeleteTartanBand->Run() != mrYes)
            return;
        // The frame whose button was pressed may be the one that goes: delete after its click.
        QMetaObject::invokeMethod(
            this, [this, at] { DeleteBandMessage(at); }, Qt::QueuedConnection);
    };
    m_frames[index] = frame;
    return frame;
}

void TFuellungPageTartan::BuildBandPages()
{
    // A counter rather than a flag, so that nested changes keep BandsTabChanged blocked until the
    // outermost one is done.
    ++m_changingTabs;
    // While hidden the tab row is laid out once, not once per tab.
    const bool shown = PCTartanBands->isVisible();
    if (shown)
        PCTartanBands->hide();
    // The tabs are kept by place (their captions are), only their frames go: the first band's
    // tab current, surplus tabs go from the back, so no tab moves and none becomes current.
    if (!m_sheets.isEmpty())
        PCTartanBands->setCurrentIndex(0);
    // Taken by reference, so that the null below goes into the list itself and BandFrame makes a
    // new frame later.
    for (TFraFuellungTartanBand*& frame : m_frames) {
        if (frame)
            ReleaseLater(frame);
        frame = nullptr;
    }
    const int count = m_tartan ? m_tartan->GetBandCount() : 0;
    // The frames are already released, so their entries are simply dropped. From five sheets to
    // three bands, tabs 4 and 3 go, in that order: after takeLast the size is the index of the tab
    // to remove. Removing a tab does not delete its page, hence the release.
    while (m_sheets.size() > count) {
        m_frames.removeLast();
        QWidget* sheet = m_sheets.takeLast();
        PCTartanBands->removeTab(int(m_sheets.size()));
        ReleaseLater(sheet);
    }
    m_sheets.reserve(count);
    m_frames.reserve(count);
    // Only the missing sheets are added: with two present and five bands, 2, 3 and 4 are made.
    for (int i = int(m_sheets.size()); i < count; ++i)
        CreateBandSheet(i);
    PCTartanBands->setCurrentIndex(0);
    m_lastTab = 0;
    EnableAddBand();
    // The other bands' frames are made when their tabs are first shown.
    BandFrame(0);
    if (shown)
        PCTartanBands->show();
    --m_changingTabs;
}

// The add tab moves whenever a band tab comes or goes, so its index is looked up each time. It is
// enabled only with a pattern loaded that has room for another band.
void TFuellungPageTartan::EnableAddBand()
{
    PCTartanBands->setTabEnabled(
        PCTartanBands->indexOf(m_addSheet), m_tartan && m_tartan->GetBandCount() < kMaxWeaveBandCount);
}

// Points the existing frames at the bands now in their places. Entries without a frame are
// skipped, as BandFrame loads the right band when it makes one.
void TFuellungPageTartan::RefreshBandFrames()
{
    const int count = m_tartan->GetBandCount();
    for (int i = 0; i < m_frames.size() && i < count; ++i)
        if (m_frames[i])
            m_frames[i]->LoadBand(m_tartan->GetBand(i), i, count);
}

// The frames keep their tabs and trade bands: after exchanging 0 and 1, frame 0 shows the band
// that was at 1. Only second is tested, since it is a neighbour worked out from the frame's own
// place and can fall outside.
void TFuellungPageTartan::ExchangeBands(int first, int second)
{
    if (!m_tartan || second < 0 || second >= m_tartan->GetBandCount())
        return;
    m_tartan->ExchangeBands(first, second);
    RefreshBandFrames();
    Update();
}

// Refuses to remove the only band, because a new band is copied from the last one. Deleting band 1
// of four removes the tab and frame at 3; frames 1 and 2 then take the former bands 2 and 3.
void TFuellungPageTartan::DeleteBandMessage(int index)
{
    if (!m_tartan || m_tartan->GetBandCount() <= 1 || index < 0 || index >= m_tartan->GetBandCount())
        return;
    // From here until RefreshBandFrames, frames may still point at the band just removed, so
    // nothing in between may let them read or write it.
    m_tartan->DeleteBand(index);
    ++m_changingTabs;
    // Tabs keep their captions by place: the last goes and the frames take the bands now there.
    if (TFraFuellungTartanBand* frame = m_frames.takeLast())
        ReleaseLater(frame);
    QWidget* sheet = m_sheets.takeLast();
    PCTartanBands->removeTab(int(m_sheets.size()));
    ReleaseLater(sheet);
    // When the removed tab was the current one, the add tab can take its place. Going back to the
    // last band avoids that: with two bands left, tab 1 is chosen.
    if (PCTartanBands->currentWidget() == m_addSheet)
        PCTartanBands->setCurrentIndex(int(m_sheets.size()) - 1);
    m_lastTab = PCTartanBands->currentIndex();
    EnableAddBand();
    --m_changingTabs;
    RefreshBandFrames();
    // The tab handler was blocked during the change, so the frame of the tab now shown may not
    // exist yet.
    BandFrame(m_lastTab);
    Update();
}

// Reacts to tab changes made by the user. A band tab is remembered in m_lastTab and gets its
// frame; the add tab works like a button, asking for a colour and then either adding a band or
// returning to the remembered tab.
void TFuellungPageTartan::BandsTabChanged(int tab)
{
    if (m_changingTabs || !m_tartan)
        return;
    if (PCTartanBands->widget(tab) != m_addSheet) {
        m_lastTab = tab;
        BandFrame(tab);
        return;
    }
    // Null when the limit is reached; the test below then goes back without opening the colour
    // dialog.
    TPatternTartanBand* last = m_tartan->GetBandCount() < kMaxWeaveBandCount ? m_tartan->GetLastBand() : nullptr;
    TColor colour = last ? ARGBToColor(last->Color) : 0;
    // The top byte of the colour is its alpha: 0x80FF0000 gives 128. Colour and alpha go into the
    // dialog separately and are joined again for the new band.
    uint8_t alpha = last ? uint8_t(last->Color >> 24) : 255;
    if (!last || !ExecuteColorOpacityDialog(colour, alpha)) {
        // Back to the band shown before; that tab change must not come here again.
        ++m_changingTabs;
        PCTartanBands->setCurrentIndex(m_lastTab);
        --m_changingTabs;
        return;
    }
    // Apart from the chosen colour, the new band is made from the last one.
    m_tartan->AddBand(std::make_unique<TPatternTartanBand>(*last, ColorToARGBAlpha(alpha, colour)));
    // With three bands before, the new one has index 3, the place the add tab had; that tab moves
    // on to 4.
    const int index = m_tartan->GetBandCount() - 1;
    ++m_changingTabs;
    CreateBandSheet(index);
    PCTartanBands->setCurrentIndex(index);
    m_lastTab = index;
    EnableAddBand();
    --m_changingTabs;
    // The count has grown, so the buttons of the other frames need refreshing: the former last
    // band now has one after it. The new band has no frame yet and gets it from the next call.
    RefreshBandFrames();
    BandFrame(index);
    Update();
}

const TPatternBasic* TFuellungPageVichy::Pattern() const
{
    return m_vichy;
}

const TPatternBasic* TFuellungPageTartan::Pattern() const
{
    return m_tartan;
}
