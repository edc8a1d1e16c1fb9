/*
 * Builds two pages that edit a pattern in place, one for stripes and one for threads, and the row
 * that edits a single stripe. A loader stores a pointer to the caller's pattern and fills the
 * widgets inside a TLoadingScope; from then on the widget handlers write straight into that
 * pattern and report through Changed. The stripes page leaves adding, deleting and swapping rows
 * to a TFuellungRowList, which reaches the pattern through callbacks. The threads page goes
 * through Regenerate after an edit, because its threads have to be drawn anew before the change is
 * reported. Its colours run through a list core bound to the pattern, and the grid is refilled
 * from that list.
 */
#include "dialogs/layout/fuellung_page_stripes.h"

#include "base/rounding.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/expand_box.h"
#include "controls/image_buttons.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/fra_pattern_fill.h"
#include "dialogs/layout/fuellung_page_core.h"
#include "fills/pattern_rays_stripes.h"
#include "fills/pattern_values.h"
#include "fills/pattern_threads.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace fuellung;

namespace {

// A panel without bevel that paints its own background.
TOskPanel* OpaquePlainPanel(QWidget* parent, const char* name)
{
    auto* panel = new TOskPanel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->SetBevelOuter(bvNone);
    return panel;
}

} // namespace

// --- Stripe row ---------------------------------------------------------------------------------

TFraFuellungStreifen::TFraFuellungStreifen(QWidget* parent)
    : TFuellungListRow(parent)
{
    // RowPanel sets PnLineFill as well as returning its layout, so it has to run before the
    // widgets below take the panel as their parent.
    QHBoxLayout* row = RowPanel("PnLineFill", PnLineFill);
    row->addWidget(new QLabel(QStringLiteral("Füllung:"), PnLineFill));
    // The box gets a function instead of a fixed fill because the row can be bound to another
    // stripe later. Until the first LoadStripe the function returns null.
    EBLineFill = FillBox(
        PnLineFill, "EBLineFill", [this] { return m_stripe ? &m_stripe->Fill : nullptr; },
        [this](TExpandBox* box) {
            // The window receives the address of the stripe's own Fill, so the callback has no
            // value to store; it only repaints the box and reports the change.
            OpenFillWindow(box, &m_stripe->Fill, true, QString(), [this, box] {
                box->update();
                Changed();
            });
        });
    row->addWidget(EBLineFill);
    row->addWidget(new QLabel(QStringLiteral("Breite:"), PnLineFill));
    FILineSize = FloatInput(PnLineFill, "FILineSize", 1, 100, [this](double mm) {
        if (m_stripe) {
            // The input works in millimetres and the stripe in tenths of a millimetre, so 2.5 mm
            // is stored as 25. LoadStripe converts the other way.
            m_stripe->Width = MmToTenths(mm);
            Changed();
        }
    });
    row->addWidget(FILineSize);
    row->addWidget(new QLabel(QStringLiteral("Abstand:"), PnLineFill));
    // Unlike the width, which starts at 1 mm, the gap may be 0, so that stripes can follow each
    // other directly.
    FILineGap = FloatInput(PnLineFill, "FILineGap", 0, 100, [this](double mm) {
        if (m_stripe) {
            m_stripe->Gap = MmToTenths(mm);
            Changed();
        }
    });
    row->addWidget(FILineGap);
    // The move buttons keep their places while hidden.
    AddRowButtons(row, true);
}

void TFraFuellungStreifen::LoadStripe(TPatternStripe* stripe, int index, int count)
{
    // The test compares addresses. When the same stripe is loaded again the inputs are left alone,
    // so a value changed in that stripe from elsewhere does not show up through this call.
    if (stripe != m_stripe) {
        TLoadingScope loading(*this);
        m_stripe = stripe;
        FILineSize->SetValue(TenthsToMm(stripe->Width));
        FILineGap->SetValue(TenthsToMm(stripe->Gap));
        EBLineFill->update();
    }
    // The place can change while the stripe stays the same: if the last of three stripes is
    // deleted, the first row keeps its stripe but its count drops from 3 to 2.
    SetPlace(index, count);
}

// --- Streifen -----------------------------------------------------------------------------------

TFuellungPageStripes::TFuellungPageStripes(QWidget* parent)
    : TFuellungPage(parent)
{
    setObjectName(QStringLiteral("PageStripes"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Drehung:"), this));
    FIStripesAngle = FloatInput(this, "FIStripesAngle", -180, 180, [this](double degrees) {
        if (m_stripes) {
            m_stripes->Angle = float(degrees);
            Changed();
        }
    });
    head->addWidget(FIStripesAngle);
    // The loop uses one index for the member to fill, the object name, the glyph and the angle in
    // StripeDirections. All four sequences must keep the same order, or a button would show one
    // direction and set another.
    TImgSpeedBtn** directions[8] = { &BtnStripesP90, &BtnStripesP67, &BtnStripesP45, &BtnStripesP22,
        &BtnStripes0, &BtnStripesN22, &BtnStripesN45, &BtnStripesN67 };
    const char* names[8] = { "BtnStripesP90", "BtnStripesP67", "BtnStripesP45", "BtnStripesP22",
        "BtnStripes0", "BtnStripesN22", "BtnStripesN45", "BtnStripesN67" };
    for (int i = 0; i < 8; ++i) {
        auto* button = new TImgSpeedBtn(this);
        button->setObjectName(QLatin1String(names[i]));
        button->SetEnabledImages(fuellungglyphs::StripeDirections());
        button->SetEnabledIndex(i);
        button->setFixedSize(28, 28);
        const double angle = StripeDirections[size_t(i)];
        button->setToolTip(QLocale().toString(angle) + u'°');
        button->OnClick = [this, angle](QObject*) {
            if (!m_stripes)
                return;
            {
                // The scope marks this SetValue as loading, not as an edit by the user. It ends
                // with the inner block, and only then is the angle stored and reported, once per
                // click.
                TLoadingScope loading(*this);
                FIStripesAngle->SetValue(angle);
            }
            m_stripes->Angle = float(angle);
            Changed();
        };
        head->addWidget(button);
        *directions[i] = button;
    }
    head->addStretch();
    page->addLayout(head);

    auto* same = new QHBoxLayout;
    FIStripesSameSize = FloatInput(this, "FIStripesSameSize", 1, 100, [this](double mm) {
        if (m_stripes) {
            // This is the pattern's common width, kept apart from the Width of the single stripes.
            // The page does not overwrite the stripes' own widths, so they are still there when
            // the panel is unchecked again. The common gap below works the same way.
            m_stripes->Width = MmToTenths(mm);
            Changed();
        }
    });
    CPStripesSameSizes
        = SameValuePanel(this, "CPStripesSameSizes", QStringLiteral("gleicher Breite:"), FIStripesSameSize);
    FIStripesSameGap = FloatInput(this, "FIStripesSameGap", 0, 100, [this](double mm) {
        if (m_stripes) {
            m_stripes->Gap = MmToTenths(mm);
            Changed();
        }
    });
    CPStripesSameGaps
        = SameValuePanel(this, "CPStripesSameGaps", QStringLiteral("gleichem Abstand:"), FIStripesSameGap);
    // LoadStripes also sets the check state, so the handler tests Loading() to keep a load from
    // being written back and reported as a change.
    CPStripesSameSizes->OnChecked = [this](QObject*) {
        if (!Loading() && m_stripes) {
            m_stripes->SameWidth = CPStripesSameSizes->Checked();
            Changed();
        }
    };
    CPStripesSameGaps->OnChecked = [this](QObject*) {
        if (!Loading() && m_stripes) {
            m_stripes->SameGap = CPStripesSameGaps->Checked();
            Changed();
        }
    };
    same->addWidget(CPStripesSameSizes);
    same->addWidget(CPStripesSameGaps);
    same->addStretch();
    page->addLayout(same);

    // The list knows no pattern type and works only through these callbacks. They read m_stripes
    // at call time, so the list need not be recreated for another pattern. Only the count callback
    // allows for a null pattern; the ones taking an index rely on its 0, which leaves no row to
    // ask about.
    m_list = std::make_unique<TFuellungRowList<TFraFuellungStreifen>>(this, "SBStripes", "BtnStripesAppend", kMaxPatternStripeCount,
        TFuellungRowList<TFraFuellungStreifen>::TItems {
            [this] { return m_stripes ? m_stripes->GetStripeCount() : 0; },
            [this](QWidget* parent, int index) {
                auto* row = new TFraFuellungStreifen(parent);
                row->setObjectName(QStringLiteral("FraFuellungStreifen") + QString::number(index));
                // The row takes over PatternWindow once, when it is made, so the page's own must
                // be set before rows are built.
                row->PatternWindow = PatternWindow;
                row->OnChange = [this](QObject*) { Changed(); };
                return row;
            },
            [this](TFraFuellungStreifen* row, int index, int count) {
                row->LoadStripe(m_stripes->GetStripe(index), index, count);
            },
            [this](int index) { m_stripes->DeleteStripe(index); },
            [this](int first, int second) { m_stripes->ExchangeStripes(first, second); },
            [this] {
                // A new stripe starts as a copy of the last one and so takes over its width, gap
                // and fill; with three stripes, index 2 is copied. At least one stripe must exist.
                const TPatternStripe* last = m_stripes->GetStripe(m_stripes->GetStripeCount() - 1);
                m_stripes->AddStripe(std::make_unique<TPatternStripe>(*last));
            },
            {}, [this] { Changed(); } });
    SBStripes = m_list->Area;
    BtnStripesAppend = m_list->BtnAdd;
    m_list->AddTo(page);
}

// The page keeps the bare pointer and does not own the pattern. The pattern has to outlive the
// binding, which ends by loading another pattern or null.
void TFuellungPageStripes::LoadStripes(TPatternStripes* stripes)
{
    TLoadingScope loading(*this);
    m_stripes = stripes;
    if (!stripes) {
        // m_stripes is already null here, so the count callback returns 0 and the list is built
        // without rows. The inputs keep their old values, but their handlers do nothing without a
        // pattern.
        m_list->Build();
        return;
    }
    FIStripesAngle->SetValue(stripes->Angle);
    FIStripesSameSize->SetValue(TenthsToMm(stripes->Width));
    FIStripesSameGap->SetValue(TenthsToMm(stripes->Gap));
    CPStripesSameSizes->SetChecked(stripes->SameWidth);
    CPStripesSameGaps->SetChecked(stripes->SameGap);
    m_list->Build();
}

// --- Fäden --------------------------------------------------------------------------------------

TFuellungPageThreads::TFuellungPageThreads(QWidget* parent)
    : TFuellungPage(parent)
{
    setObjectName(QStringLiteral("PageThreads"));
    auto* page = new QGridLayout(this);
    page->setContentsMargins(4, 4, 4, 4);

    auto* sizes = new QGridLayout;
    // Makes an input for an int32_t field of the pattern, named by a member pointer, where an edit
    // needs no more than storing and redrawing. Thickness and deviation have handlers of their own
    // because they also affect the spread check box.
    auto integer = [this](QWidget* parent, const char* name, int min, int max,
                       int32_t TPatternThreads::*field, int step = 1) {
        return IntInput(
            parent, name, min, max,
            [this, field](int value) {
                if (!m_threads)
                    return;
                m_threads->*field = value;
                Regenerate();
            },
            step);
    };
    IIThreadsAnzahl = integer(this, "IIThreadsAnzahl", 50, 10000, &TPatternThreads::ThreadCount, 10);
    AddRow(sizes, 0, QStringLiteral("Anzahl Fäden:"), IIThreadsAnzahl);
    IIThreadsLaenge = integer(this, "IIThreadsLaenge", 50, 1000, &TPatternThreads::ThreadLength);
    AddRow(sizes, 1, QStringLiteral("max. Fadenlänge:"), IIThreadsLaenge);
    sizes->addWidget(new QLabel(QStringLiteral("Px"), this), 1, 2);
    IIThreadsGroesse = integer(this, "IIThreadsGroesse", 64, 1024, &TPatternThreads::TileSize);
    AddRow(sizes, 2, QStringLiteral("Mustergröße:"), IIThreadsGroesse);
    sizes->addWidget(new QLabel(QStringLiteral("Px"), this), 2, 2);
    page->addLayout(sizes, 0, 0);

    RBThreadsGerade = new TMyRadioButton(this);
    RBThreadsGerade->setObjectName(QStringLiteral("RBThreadsGerade"));
    RBThreadsGerade->setText(QStringLiteral("Gerade Fäden"));
    RBThreadsGebogen = new TMyRadioButton(this);
    RBThreadsGebogen->setObjectName(QStringLiteral("RBThreadsGebogen"));
    RBThreadsGebogen->setText(QStringLiteral("Gebogene Fäden"));
    auto bent = [this](bool curved) {
        if (Loading() || !m_threads)
            return;
        // Curved must be stored first, since UpdateBentEnabling reads it from the pattern and the
        // new threads are drawn from it.
        m_threads->Curved = curved;
        UpdateBentEnabling();
        Regenerate();
    };
    RBThreadsGerade->OnClick = [bent](QObject*) { bent(false); };
    RBThreadsGebogen->OnClick = [bent](QObject*) { bent(true); };

    PnThreadsGerade = OpaquePlainPanel(this, "PnThreadsGerade");
    auto* straight = new QGridLayout(PnThreadsGerade);
    straight->setContentsMargins(16, 0, 0, 0);
    straight->setVerticalSpacing(2);
    IIThreadsDicke = IntInput(PnThreadsGerade, "IIThreadsDicke", 1, 10, [this](int value) {
        if (!m_threads)
            return;
        m_threads->Thickness = value;
        UpdateSpreadEnabling();
        Regenerate();
    });
    AddRow(straight, 0, QStringLiteral("Fadendicke:"), IIThreadsDicke);
    straight->addWidget(new QLabel(QStringLiteral("Px"), PnThreadsGerade), 0, 2);
    IIThreadsDrehung = IntInput(PnThreadsGerade, "IIThreadsDrehung", 0, 360, [this](int value) {
        if (!m_threads)
            return;
        m_threads->Angle = value;
        Regenerate();
    });
    AddRow(straight, 1, QStringLiteral("Drehung:"), IIThreadsDrehung);
    IIThreadsAbweichung = IntInput(PnThreadsGerade, "IIThreadsAbweichung", 0, 45, [this](int value) {
        if (!m_threads)
            return;
        m_threads->Deviation = value;
        UpdateSpreadEnabling();
        Regenerate();
    });
    AddRow(straight, 2, QStringLiteral("Abweichung:"), IIThreadsAbweichung);
    CBThreadsQuer = new TMyCheckBox(QStringLiteral("Querfäden"), PnThreadsGerade);
    CBThreadsQuer->setObjectName(QStringLiteral("CBThreadsQuer"));
    CBThreadsQuer->OnClick = [this](QObject*) {
        if (Loading() || !m_threads)
            return;
        m_threads->Cross = CBThreadsQuer->Checked();
        Regenerate();
    };
    straight->addWidget(CBThreadsQuer, 3, 0);
    CBThreadsZufall = new TMyCheckBox(QStringLiteral("Spreizung"), PnThreadsGerade);
    CBThreadsZufall->setObjectName(QStringLiteral("CBThreadsZufall"));
    CBThreadsZufall->OnClick = [this](QObject*) {
        if (Loading() || !m_threads)
            return;
        m_threads->Spread = CBThreadsZufall->Checked();
        Regenerate();
    };
    straight->addWidget(CBThreadsZufall, 3, 1, 1, 2);

    PnThreadsGebogen = OpaquePlainPanel(this, "PnThreadsGebogen");
    auto* curved = new QGridLayout(PnThreadsGebogen);
    curved->setContentsMargins(16, 0, 0, 0);
    IIThreadsRundung = integer(PnThreadsGebogen, "IIThreadsRundung", 0, 360, &TPatternThreads::Rounding);
    AddRow(curved, 0, QStringLiteral("Rundung:"), IIThreadsRundung);
    curved->setRowStretch(1, 1);

    auto* kinds = new QVBoxLayout;
    kinds->setSpacing(2);
    kinds->addWidget(RBThreadsGerade);
    kinds->addWidget(PnThreadsGerade);
    kinds->addWidget(RBThreadsGebogen);
    kinds->addWidget(PnThreadsGebogen);
    kinds->addStretch();
    page->addLayout(kinds, 0, 1, 2, 1);

    GBThreadsFarben = new TOskGroupBox(QStringLiteral("Fädenfarbe(n):"), this);
    GBThreadsFarben->setObjectName(QStringLiteral("GBThreadsFarben"));
    auto* colours = new QGridLayout(GBThreadsFarben);
    colours->addWidget(new QLabel(QStringLiteral("Aktuell ausgewählte Farbe:"), GBThreadsFarben), 0, 0);
    CBThreadsCurrentColor = new TOskColorBox(GBThreadsFarben);
    CBThreadsCurrentColor->setObjectName(QStringLiteral("CBThreadsCurrentColor"));
    CBThreadsCurrentColor->setFixedSize(90, TOskColorBox::BoxHeight);
    // A cancelled dialog leaves colour and alpha as they were and reports no change. A chosen
    // colour is made fully opaque.
    CBThreadsCurrentColor->OnBtnClick = [](QObject*, uint32_t& color, uint8_t& alpha, bool& changed) {
        TColor chosen = color;
        changed = ExecuteColorDialog(chosen, false);
        if (changed) {
            color = chosen;
            alpha = 255;
        }
    };
    CBThreadsCurrentColor->OnChanged = [this](QObject*) {
        if (Loading() || !m_threads || m_colors.Count() == 0)
            return;
        // The mask forces the alpha byte to 255, so 0x00336699 is stored as 0xFF336699. The list
        // passes the value on to the pattern, which is why it must be set before the threads are
        // redrawn.
        m_colors.SetCurrentValue(CBThreadsCurrentColor->GetARGB() | 0xFF000000u);
        FillColorGrid();
        Regenerate();
    };
    colours->addWidget(CBThreadsCurrentColor, 0, 1);
    BtnThreadsColorAppend = RowButton(
        GBThreadsFarben, "BtnThreadsColorAppend", bkNew, QStringLiteral("Hinzufügen einer weiteren Farbe"));
    BtnThreadsColorDelete = RowButton(
        GBThreadsFarben, "BtnThreadsColorDelete", bkDelete, QStringLiteral("Entfernt die aktuelle Farbe"));
    colours->addWidget(BtnThreadsColorAppend, 0, 2);
    colours->addWidget(BtnThreadsColorDelete, 0, 3);
    BtnThreadsColorAppend->OnClick = [this](QObject*) {
        if (!m_threads)
            return;
        TColor chosen = 0; // black
        if (!ExecuteColorDialog(chosen, false))
            return;
        m_colors.Append(ColorToARGB(chosen));
        FillColorGrid();
        Regenerate();
    };
    BtnThreadsColorDelete->OnClick = [this](QObject*) {
        // When the list refuses to delete, the click ends here and the existing threads stay as
        // they are.
        if (!m_threads || !m_colors.DeleteCurrent())
            return;
        FillColorGrid();
        Regenerate();
    };
    // One row with a column per colour; FillColorGrid sets the number of columns.
    DGThreadsColors = new QTableWidget(1, 0, GBThreadsFarben);
    DGThreadsColors->setObjectName(QStringLiteral("DGThreadsColors"));
    DGThreadsColors->verticalHeader()->hide();
    DGThreadsColors->horizontalHeader()->setSectionsMovable(true);
    DGThreadsColors->horizontalHeader()->setDefaultSectionSize(36);
    DGThreadsColors->horizontalHeader()->setFixedHeight(16);
    DGThreadsColors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DGThreadsColors->setSelectionMode(QAbstractItemView::SingleSelection);
    DGThreadsColors->setShowGrid(false);
    DGThreadsColors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The delegate asks the list for colour and current column when it paints. The cells therefore
    // hold no colour, and a repaint is enough to show a new selection.
    DGThreadsColors->setItemDelegate(MakeColorSwatchDelegate(
        DGThreadsColors, [this](int column) { return m_colors.ValueAt(column, kNoListColor); },
        [this] { return int(m_colors.Current()); }));
    // The height adds up the 16 pixel header, the 32 pixel row, the horizontal scroll bar and 4
    // more; a scroll bar of 17 gives 69. The 16 and 32 must match the header height above and the
    // row height in FillColorGrid.
    DGThreadsColors->setFixedHeight(
        16 + 32 + DGThreadsColors->horizontalScrollBar()->sizeHint().height() + 4);
    colours->addWidget(DGThreadsColors, 1, 0, 1, 4);
    // The signal also comes when FillColorGrid changes the columns or the current cell, which
    // Loading() filters out. Column is -1 when no cell is current.
    connect(DGThreadsColors, &QTableWidget::currentCellChanged, this, [this](int, int column) {
        if (!Loading() && column >= 0)
            SelectColor(column);
    });
    connect(DGThreadsColors, &QTableWidget::cellDoubleClicked, this,
        [this](int, int) { CBThreadsCurrentColor->Execute(); });
    // The signal gives the old and new visual positions. They serve as list indexes because
    // FillColorGrid puts the columns back in order after a move: dragging the first column to
    // third place calls Move(0, 2). Putting them back emits the signal again, and the Loading()
    // test stops that from moving the list a second time.
    connect(
        DGThreadsColors->horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
            if (Loading() || !m_threads)
                return;
            m_colors.Move(from, to);
            FillColorGrid();
            Regenerate();
        });
    page->addWidget(GBThreadsFarben, 1, 0);

    BtnThreadsUpdate = new TImgButton(this);
    BtnThreadsUpdate->setObjectName(QStringLiteral("BtnThreadsUpdate"));
    BtnThreadsUpdate->SetCaption(QStringLiteral("Muster neu erzeugen"));
    BtnThreadsUpdate->OnClick = [this](QObject*) {
        if (m_threads)
            Regenerate();
    };
    page->addWidget(BtnThreadsUpdate, 2, 1, Qt::AlignRight);
    page->setRowStretch(3, 1);
    page->setColumnStretch(2, 1);
}

// Callers check m_threads and store their value first. Rebuild comes before Changed so that
// whoever reacts to the change finds the new threads.
void TFuellungPageThreads::Regenerate()
{
    m_threads->Rebuild();
    Changed();
}

// Thickness and deviation are read from the inputs, not from the pattern, so a loader must set
// both before calling this. Only the check box is enabled or disabled; the stored Spread keeps its
// value.
void TFuellungPageThreads::UpdateSpreadEnabling()
{
    CBThreadsZufall->setEnabled(PnThreadsGerade->Enabled()
        && ThreadSpreadEnabled(IIThreadsDicke->Value(), IIThreadsAbweichung->Value()));
}

// Needs a bound pattern. The panels are switched first, because UpdateSpreadEnabling looks at
// whether the straight panel is enabled.
void TFuellungPageThreads::UpdateBentEnabling()
{
    PnThreadsGerade->SetEnabled(!m_threads->Curved);
    PnThreadsGebogen->SetEnabled(m_threads->Curved);
    UpdateSpreadEnabling();
}

void TFuellungPageThreads::FillColorGrid()
{
    TLoadingScope loading(*this);
    const int count = int(m_colors.Count());
    // After the first of three columns is dragged to the end, the visual order is 1, 2, 0. The
    // loop finds column 0 at position 2 and moves it to 0, which restores 0, 1, 2. Labels and
    // cells are then set by logical index and match the list again.
    QHeaderView* header = DGThreadsColors->horizontalHeader();
    // Dragged columns come back into order: the list has taken the move.
    for (int i = 0; i < header->count(); ++i)
        if (header->visualIndex(i) != i)
            header->moveSection(header->visualIndex(i), i);
    DGThreadsColors->setColumnCount(count);
    for (int i = 0; i < count; ++i) {
        DGThreadsColors->setHorizontalHeaderItem(i, new QTableWidgetItem(QString::number(i + 1) + u'.'));
        // The cell shows only its colour: a reader hears its place in the sequence.
        auto* cell = new QTableWidgetItem;
        cell->setData(Qt::AccessibleTextRole, QStringLiteral("Farbe %1").arg(i + 1));
        DGThreadsColors->setItem(0, i, cell);
    }
    DGThreadsColors->setRowHeight(0, 32);
    // A negative index means that the list has no current colour, and then no cell is made
    // current.
    const int current = int(m_colors.Current());
    if (current >= 0)
        DGThreadsColors->setCurrentCell(0, current);
    CBThreadsCurrentColor->SetARGB(m_colors.CurrentValue(kNoListColor));
    BtnThreadsColorDelete->setEnabled(m_colors.CanDelete());
}

// Selecting a colour only changes which entry is current, so no threads are redrawn. The whole
// viewport is repainted because both the old and the new current cell look different.
void TFuellungPageThreads::SelectColor(int column)
{
    m_colors.SetCurrent(column);
    DGThreadsColors->viewport()->update();
    // Without the scope, showing the colour in the box could pass for an edit, which would write
    // it back and redraw the threads.
    TLoadingScope loading(*this);
    CBThreadsCurrentColor->SetARGB(m_colors.CurrentValue(kNoListColor));
}

// Loading does not call Regenerate, so the pattern keeps the threads it already has. m_threads is
// set before UpdateBentEnabling needs it.
void TFuellungPageThreads::LoadThreads(TPatternThreads* threads)
{
    TLoadingScope loading(*this);
    m_threads = threads;
    if (!threads) {
        // The list's callbacks hold the address of the previous pattern, so they are dropped
        // together with it.
        m_colors.Unbind();
        return;
    }
    IIThreadsAnzahl->SetValue(threads->ThreadCount);
    IIThreadsLaenge->SetValue(threads->ThreadLength);
    IIThreadsGroesse->SetValue(threads->TileSize);
    IIThreadsDicke->SetValue(threads->Thickness);
    // The input takes whole degrees only. Halves go to the even neighbour, so 22.5 shows as 22 and
    // 23.5 as 24; the stored angle keeps its fraction until the user edits the input.
    IIThreadsDrehung->SetValue(RoundHalfEven(threads->Angle));
    IIThreadsAbweichung->SetValue(threads->Deviation);
    CBThreadsQuer->SetChecked(threads->Cross);
    CBThreadsZufall->SetChecked(threads->Spread);
    IIThreadsRundung->SetValue(threads->Rounding);
    RBThreadsGerade->SetChecked(!threads->Curved);
    RBThreadsGebogen->SetChecked(threads->Curved);
    // Runs after thickness and deviation have been set, since the spread check box is judged by
    // those inputs.
    UpdateBentEnabling();
    TPatternThreads* t = threads;
    // The callbacks capture the pattern itself, not the page's member, so the list must be bound
    // anew for another pattern. Binding has to come before FillColorGrid, which takes count,
    // current entry and colours from the list.
    m_colors.Bind({
        [t] { return qsizetype(t->GetColorCount()); },
        [t](qsizetype i) { return t->GetColor(int(i)); },
        [t](qsizetype i, const ARGB& c) { t->SetColor(int(i), c); },
        [t](qsizetype i, const ARGB& c) { t->Colors.insert(i, c); },
        [t](qsizetype i) { t->DeleteColor(int(i)); },
        [t](qsizetype from, qsizetype to) { t->MoveColor(int(from), int(to)); },
    });
    FillColorGrid();
}

// Returns null until a pattern is loaded. The conversion to the base class needs the full pattern
// type, which the header only declares, so the body stands here.
const TPatternBasic* TFuellungPageStripes::Pattern() const
{
    return m_stripes;
}

const TPatternBasic* TFuellungPageThreads::Pattern() const
{
    return m_threads;
}
