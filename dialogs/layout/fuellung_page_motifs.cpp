/*
 * Builds the fill dialog's pages for flowers, stars, circles and rays and ties their inputs to a
 * pattern handed in from outside. The constructors create the controls once; a Load method then
 * stores the pattern pointer and fills the inputs inside a loading scope. Edits run the other way:
 * a handler converts the shown millimetres, diameter or percent, writes straight into the pattern
 * and calls Changed. Handlers read the pointer when they run, so loading another pattern needs no
 * rewiring, and null unbinds the page. Flowers, stars and circles share one builder for the repeat
 * grid; the rays have no such grid.
 */
#include "dialogs/layout/fuellung_page_motifs.h"

#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/expand_box.h"
#include "controls/line_style_box.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/fuellung_page_core.h"
#include "fills/pattern_flowers_stars.h"
#include "fills/pattern_rays_stripes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace fuellung;

namespace {

TOskGroupBox* Group(QWidget* parent, const QString& caption)
{
    auto* group = new TOskGroupBox(caption, parent);
    return group;
}

// The grid of a group, tight enough for the page's height.
QGridLayout* GroupGrid(QWidget* group)
{
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(3);
    grid->setHorizontalSpacing(6);
    return grid;
}

// The group "Verteilung:" bound through the getter; the prefix names the controls.
TFuellungGridInputs BuildGrid(
    TFuellungPage& page, const QString& prefix, std::function<TPatternRepeat*()> pattern)
{
    // The page constructors call this before a pattern is loaded, which is why it takes a getter
    // and not a pointer. The handlers ask the getter again on each edit and do nothing while it
    // returns null.
    TFuellungGridInputs grid;
    grid.Group = Group(&page, QStringLiteral("Verteilung:"));
    auto* layout = GroupGrid(grid.Group);
    layout->addWidget(new QLabel(QStringLiteral("horz.:"), grid.Group), 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("vert.:"), grid.Group), 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Abstand:"), grid.Group), 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Offset:"), grid.Group), 2, 0);
    // One factory serves the four lengths: the member pointer picks the field and the suffix
    // completes the control's name, so the prefix Flower with DeltaX gives FIFlowerDeltaX. The
    // handler holds the getter and the member pointer by value, because both are gone when
    // BuildGrid returns; the page is held by reference, as it outlives its own controls.
    auto make = [&](const char* suffix, float TPatternRepeat::*field) {
        const QByteArray name = ("FI" + prefix + QLatin1String(suffix)).toLatin1();
        return page.FloatInput(grid.Group, name.constData(), -100, 100, [&page, pattern, field](double mm) {
            if (TPatternRepeat* repeat = pattern()) {
                repeat->*field = MmToTenths(mm);
                page.Changed();
            }
        });
    };
    grid.DeltaX = make("DeltaX", &TPatternRepeat::SpacingX);
    grid.DeltaY = make("DeltaY", &TPatternRepeat::SpacingY);
    grid.OffsetX = make("OffsetX", &TPatternRepeat::OffsetX);
    grid.OffsetY = make("OffsetY", &TPatternRepeat::OffsetY);
    layout->addWidget(grid.DeltaX, 1, 1);
    layout->addWidget(grid.DeltaY, 1, 2);
    layout->addWidget(grid.OffsetX, 2, 1);
    layout->addWidget(grid.OffsetY, 2, 2);
    const QByteArray stagger = ("CB" + prefix + QLatin1String("Stagger")).toLatin1();
    grid.Stagger
        = CheckBox(grid.Group, stagger.constData(), QStringLiteral("Jede 2. Reihe und Spalte versetzt"));
    // Tests Loading itself, so that a tick set while a pattern is being loaded doesn't count as an
    // edit. The box pointer is captured by value, since grid is a local that goes out of scope on
    // return.
    grid.Stagger->OnClick = [&page, pattern, box = grid.Stagger](QObject*) {
        if (page.Loading())
            return;
        if (TPatternRepeat* repeat = pattern()) {
            repeat->Staggered = box->Checked();
            page.Changed();
        }
    };
    layout->addWidget(grid.Stagger, 3, 0, 1, 3);
    // Row 4 holds nothing and takes the spare height, which keeps the four rows above it together
    // at the top.
    layout->setRowStretch(4, 1);
    return grid;
}

// Page layout: the grid group (when given) and the page's own groups side by side.
void Arrange(QWidget* page, std::initializer_list<QWidget*> groups)
{
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(4, 4, 4, 4);
    // Top alignment leaves each group at its own height instead of stretching it to that of its
    // tallest neighbour; the stretch after the loop collects the spare width at the right.
    for (QWidget* group : groups)
        row->addWidget(group, 0, Qt::AlignTop);
    row->addStretch();
}

} // namespace

// Opens no loading scope of its own: the Load methods of the pages open theirs before calling
// this, and the stagger handler relies on it. A stored spacing of 125 tenths appears as 12.5 mm.
void TFuellungGridInputs::Load(const TPatternRepeat& pattern)
{
    DeltaX->SetValue(TenthsToMm(pattern.SpacingX));
    DeltaY->SetValue(TenthsToMm(pattern.SpacingY));
    OffsetX->SetValue(TenthsToMm(pattern.OffsetX));
    OffsetY->SetValue(TenthsToMm(pattern.OffsetY));
    Stagger->SetChecked(pattern.Staggered);
}

// --- Blumen -------------------------------------------------------------------------------------

TFuellungPageFlower::TFuellungPageFlower(QWidget* parent)
    : TFuellungPage(parent)
{
    setObjectName(QStringLiteral("PageFlower"));
    // The getter reads m_flower at the time of the edit, and the flower is passed on as the
    // TPatternRepeat it derives from. The same inputs therefore serve whichever flower is loaded
    // at that moment.
    m_grid = BuildGrid(*this, QStringLiteral("Flower"), [this] { return m_flower; });
    // These members and m_grid point to the same five controls; the page merely offers them under
    // its own names as well.
    FIFlowerDeltaX = m_grid.DeltaX;
    FIFlowerDeltaY = m_grid.DeltaY;
    FIFlowerOffsetX = m_grid.OffsetX;
    FIFlowerOffsetY = m_grid.OffsetY;
    CBFlowerStagger = m_grid.Stagger;

    auto* centre = Group(this, QStringLiteral("Innerer Kreis:"));
    auto* c = GroupGrid(centre);
    FIFlowerRadius = FloatInput(centre, "FIFlowerRadius", 0, 200, [this](double diameter) {
        if (!m_flower)
            return;
        // The input shows a diameter in millimetres while the pattern keeps a radius in tenths: 12
        // mm becomes 12 / 0.2 = 60. The lowest petal distance is then -60 / 10 = -6 mm, the middle
        // of the disc. Changed comes last, after the new minimum has been applied to the distance
        // input.
        m_flower->CentreRadius = DiameterMmToRadius(diameter);
        // May pull the petal distance up; its handler stores that.
        FIFlowerAbstand->SetMin(DistanceMinimumMm(m_flower->CentreRadius));
        Changed();
    });
    AddRow(c, 0, QStringLiteral("Durchmesser:"), FIFlowerRadius);
    // The window receives the address of the flower's own CentreFill, and the callback copies no
    // fill back; it only repaints the box and reports the change. The flower must therefore stay
    // alive as long as the window can work on it. The getter returns null while no flower is
    // loaded.
    EBFlowerCenter = FillBox(
        centre, "EBFlowerCenter", [this] { return m_flower ? &m_flower->CentreFill : nullptr; },
        [this](TExpandBox* box) {
            OpenFillWindow(box, &m_flower->CentreFill, true, QString(), [this, box] {
                box->update();
                Changed();
            });
        });
    AddRow(c, 1, QStringLiteral("Füllung:"), EBFlowerCenter);
    LSBFlowerCenter
        = LineBox(centre, "LSBFlowerCenter", [this] { return m_flower ? &m_flower->CentreLine : nullptr; });
    AddRow(c, 2, QStringLiteral("Umrahmung:"), LSBFlowerCenter);

    auto* petal = Group(this, QStringLiteral("Blütenblatt:"));
    auto* b = GroupGrid(petal);
    IIFlowerBlaetter = IntInput(petal, "IIFlowerBlaetter", 3, 40, [this](int count) {
        if (m_flower) {
            m_flower->PetalCount = count;
            Changed();
        }
    });
    AddRow(b, 0, QStringLiteral("Anzahl Blätter:"), IIFlowerBlaetter);
    // Shared by the three petal lengths, which differ only in name, field and range. The limits
    // are in millimetres, the stored values in tenths.
    auto length = [this](const char* name, float TPatternFlower::*field, double min, double max) {
        return FloatInput(this, name, min, max, [this, field](double mm) {
            if (m_flower) {
                m_flower->*field = MmToTenths(mm);
                Changed();
            }
        });
    };
    // The -50 is just a starting minimum. The diameter handler and LoadFlower replace it with one
    // derived from the centre disc, which goes down to -100 mm for the largest diameter of 200 mm
    // (radius 1000).
    FIFlowerAbstand = length("FIFlowerAbstand", &TPatternFlower::PetalGap, -50, 100);
    FIFlowerAbstand->SetAutoRange(true);
    AddRow(b, 1, QStringLiteral("Abstand:"), FIFlowerAbstand);
    FIFlowerLaenge = length("FIFlowerLaenge", &TPatternFlower::PetalLength, 0, 200);
    AddRow(b, 2, QStringLiteral("Blattlänge:"), FIFlowerLaenge);
    FIFlowerBreite = length("FIFlowerBreite", &TPatternFlower::PetalWidth, 0, 200);
    AddRow(b, 3, QStringLiteral("Blattbreite:"), FIFlowerBreite);
    // Degrees are stored as shown, without conversion. The range ends at 359 because 360 would be
    // the same direction as 0.
    FIFlowerWinkel = FloatInput(petal, "FIFlowerWinkel", 0, 359, [this](double degrees) {
        if (m_flower) {
            m_flower->StartAngle = float(degrees);
            Changed();
        }
    });
    AddRow(b, 4, QStringLiteral("Startwinkel:"), FIFlowerWinkel);
    EBFlowerPental = FillBox(
        petal, "EBFlowerPental", [this] { return m_flower ? &m_flower->PetalFill : nullptr; },
        [this](TExpandBox* box) {
            OpenFillWindow(
                box, &m_flower->PetalFill, true, QString(),
                [this, box] {
                    // The extra checkbox belongs to the fill window, not to this page, so its
                    // state has to be fetched on each change. If the window has no such box, the
                    // stored flag stays as it is.
                    if (TCustomCheckBox* each = PatternWindow->ExtInfo(1))
                        m_flower->EachPetalDifferent = each->Checked();
                    box->update();
                    Changed();
                },
                [this](TPatternFillWindowAccess& window) {
                    // Runs for the window's setup and is the counterpart of the callback above: it
                    // puts the stored flag into extra checkbox 1, from which the callback reads it
                    // back. The two indexes must match.
                    ShowExtInfo(
                        window, 1, QStringLiteral("Jedes Blatt anders"), m_flower->EachPetalDifferent);
                });
        });
    AddRow(b, 5, QStringLiteral("Füllung:"), EBFlowerPental);
    LSBFlowerPental
        = LineBox(petal, "LSBFlowerPental", [this] { return m_flower ? &m_flower->PetalLine : nullptr; });
    AddRow(b, 6, QStringLiteral("Umrahmung:"), LSBFlowerPental);
    // The length factory creates its inputs as children of the page. This makes them children of
    // the petal group, like the other inputs of that group.
    for (TFloatInput* input : { FIFlowerLaenge, FIFlowerBreite, FIFlowerAbstand })
        input->setParent(petal);

    // The grid and the centre group are stacked in a plain widget, so that Arrange sees them as
    // one column beside the taller petal group.
    auto* column = new QWidget(this);
    auto* left = new QVBoxLayout(column);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(m_grid.Group);
    left->addWidget(centre);
    left->addStretch();
    Arrange(this, { column, petal });
}

// Binds the page to a flower and shows its values. Null only unbinds: the inputs keep their last
// values, and the handlers ignore edits until another flower arrives.
void TFuellungPageFlower::LoadFlower(TPatternFlower* flower)
{
    TLoadingScope loading(*this);
    // Switched before the first input is set, so that a handler running during the load writes to
    // the new flower and not to the one shown before.
    m_flower = flower;
    if (!flower)
        return;
    m_grid.Load(*flower);
    FIFlowerRadius->SetValue(RadiusToDiameterMm(flower->CentreRadius));
    LSBFlowerCenter->SetLineStyle(flower->CentreLine);
    IIFlowerBlaetter->SetValue(flower->PetalCount);
    // The minimum depends on the disc and must be in place before the distance is set. Otherwise
    // the limit of the previously shown flower would still apply: after a disc of radius 20
    // (minimum -2 mm), a gap of -5 mm would lie outside the range.
    FIFlowerAbstand->SetMin(DistanceMinimumMm(flower->CentreRadius));
    FIFlowerAbstand->SetValue(TenthsToMm(flower->PetalGap));
    FIFlowerLaenge->SetValue(TenthsToMm(flower->PetalLength));
    FIFlowerBreite->SetValue(TenthsToMm(flower->PetalWidth));
    FIFlowerWinkel->SetValue(flower->StartAngle);
    LSBFlowerPental->SetLineStyle(flower->PetalLine);
    // The fill boxes are given no value here; they were created with getters into the flower, so a
    // repaint is enough to show the new fills.
    EBFlowerCenter->update();
    EBFlowerPental->update();
}

// --- Polygone/Sterne ----------------------------------------------------------------------------

TFuellungPageStar::TFuellungPageStar(QWidget* parent)
    : TFuellungPage(parent)
{
    setObjectName(QStringLiteral("PageStar"));
    m_grid = BuildGrid(*this, QStringLiteral("Star"), [this] { return m_star; });
    FIStarDeltaX = m_grid.DeltaX;
    FIStarDeltaY = m_grid.DeltaY;
    FIStarOffsetX = m_grid.OffsetX;
    FIStarOffsetY = m_grid.OffsetY;
    CBStarStagger = m_grid.Stagger;

    auto* form = Group(this, QStringLiteral("Form:"));
    auto* f = GroupGrid(form);
    IIStarCorners = IntInput(form, "IIStarCorners", 3, 40, [this](int corners) {
        if (m_star) {
            m_star->SetCorners(corners);
            Changed();
        }
    });
    AddRow(f, 0, QStringLiteral("Ecken:"), IIStarCorners);
    // The size is the full diameter, so 500 mm ends up as a radius of 2500 tenths. Corners, radius
    // and dent go through the star's setters, whereas the rotation is a plain field.
    FIStarSize = FloatInput(form, "FIStarSize", 0, 500, [this](double size) {
        if (m_star) {
            m_star->SetRadius(DiameterMmToRadius(size));
            Changed();
        }
    });
    AddRow(f, 1, QStringLiteral("Größe:"), FIStarSize);
    FIStarConcav = FloatInput(form, "FIStarConcav", -100, 100, [this](double concav) {
        if (m_star) {
            m_star->SetConcav(float(concav));
            Changed();
        }
    });
    AddRow(f, 2, QStringLiteral("Dellung:"), FIStarConcav);
    FIStarAngle = FloatInput(form, "FIStarAngle", 0, 360, [this](double degrees) {
        if (m_star) {
            m_star->Angle = float(degrees);
            Changed();
        }
    });
    AddRow(f, 3, QStringLiteral("Drehung:"), FIStarAngle);

    auto* colours = Group(this, QStringLiteral("Farben:"));
    auto* k = GroupGrid(colours);
    EBStarFill = FillBox(
        colours, "EBStarFill", [this] { return m_star ? &m_star->StarFill : nullptr; },
        [this](TExpandBox* box) {
            OpenFillWindow(
                box, &m_star->StarFill, true, QStringLiteral("Innere Farbe:"),
                [this, box] {
                    TPatternFillWindowAccess& window = *PatternWindow;
                    // The callback first takes over the window's extras, each only if the window
                    // has that control. Index 1 is the drawing inside the shape and index 2 the
                    // run from the inside; the setup below uses the same numbers.
                    if (TCustomCheckBox* inside = window.ExtInfo(1))
                        m_star->GradientInside = inside->Checked();
                    if (TCustomCheckBox* fromInside = window.ExtInfo(2))
                        m_star->FromInside = fromInside->Checked();
                    if (TOskColorBox* colour = window.ExtColor())
                        m_star->CentreColor = colour->GetARGB();
                    // ApplyStarExtras reads the star and not the checkboxes, so it has to follow
                    // the assignments above. It is repeated on each change because the fill kind
                    // may have changed too, and the window is marked as loading while its controls
                    // are switched.
                    window.SetLoading(true);
                    ApplyStarExtras(window);
                    window.SetLoading(false);
                    box->update();
                    Changed();
                },
                [this](TPatternFillWindowAccess& window) {
                    // Shows the stored values and then applies the enabling rule once, so that the
                    // extras start in the right state before the first change.
                    ShowExtInfo(window, 1, QStringLiteral("innerhalb der Form"), m_star->GradientInside);
                    ShowExtInfo(window, 2, QStringLiteral("von innen heraus"), m_star->FromInside);
                    if (TOskColorBox* colour = window.ExtColor())
                        colour->SetARGB(m_star->CentreColor);
                    ApplyStarExtras(window);
                });
        });
    AddRow(k, 0, QStringLiteral("Füllung:"), EBStarFill);
    LSBStarLine = LineBox(colours, "LSBStarLine", [this] { return m_star ? &m_star->StarLine : nullptr; });
    AddRow(k, 1, QStringLiteral("Umrahmung:"), LSBStarLine);

    auto* column = new QWidget(this);
    auto* right = new QVBoxLayout(column);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(form);
    right->addWidget(colours);
    right->addStretch();
    Arrange(this, { m_grid.Group, column });
}

// Enables the star's extras in the fill window from the values in m_star, which must not be null.
// For a fill of kind 4 drawn inside the shape, both the second checkbox and the inner colour are
// available; once FromInside is set, only the checkbox is. Disabling changes no stored value, so a
// choice comes back when its option is enabled again.
void TFuellungPageStar::ApplyStarExtras(TPatternFillWindowAccess& window)
{
    const TStarExtras extras
        = StarExtrasEnabling(m_star->StarFill.Kind, m_star->GradientInside, m_star->FromInside);
    if (TCustomCheckBox* fromInside = window.ExtInfo(2))
        fromInside->setEnabled(extras.FromInside);
    // The panel and the colour box are switched separately, as either of them may be absent from
    // the window.
    if (QWidget* panel = window.ExtColorPanel())
        panel->setEnabled(extras.InnerColor);
    if (TOskColorBox* colour = window.ExtColor())
        colour->SetEnabled(extras.InnerColor);
}

// Works like LoadFlower: pointer first, then the inputs, with null only unbinding the page. The
// star has no limit that depends on another value, so the order of the inputs doesn't matter here.
void TFuellungPageStar::LoadStar(TPatternStar* star)
{
    TLoadingScope loading(*this);
    m_star = star;
    if (!star)
        return;
    m_grid.Load(*star);
    IIStarCorners->SetValue(star->GetCorners());
    FIStarSize->SetValue(RadiusToDiameterMm(star->GetRadius()));
    FIStarConcav->SetValue(star->GetConcav());
    FIStarAngle->SetValue(star->Angle);
    LSBStarLine->SetLineStyle(star->StarLine);
    EBStarFill->update();
}

// --- Kreise -------------------------------------------------------------------------------------

TFuellungPageCircles::TFuellungPageCircles(QWidget* parent)
    : TFuellungPage(parent)
{
    setObjectName(QStringLiteral("PageCircles"));
    m_grid = BuildGrid(*this, QStringLiteral("Circles"), [this] { return m_circles; });
    FICirclesDeltaX = m_grid.DeltaX;
    FICirclesDeltaY = m_grid.DeltaY;
    FICirclesOffsetX = m_grid.OffsetX;
    FICirclesOffsetY = m_grid.OffsetY;
    CBCirclesStagger = m_grid.Stagger;

    auto* inner = Group(this, QStringLiteral("Innerer Kreis:"));
    auto* i = GroupGrid(inner);
    FICirclesInnerRadius = FloatInput(inner, "FICirclesInnerRadius", 0, 200, [this](double diameter) {
        if (!m_circles)
            return;
        m_circles->CentreRadius = DiameterMmToRadius(diameter);
        // Follows the same rule as the petals: the outer circles may reach up to the middle of the
        // inner one. The distance input is created further down, which works because the handler
        // reads the member when it runs and not when it is set up.
        FICirclesOuterDistance->SetMin(DistanceMinimumMm(m_circles->CentreRadius));
        Changed();
    });
    AddRow(i, 0, QStringLiteral("Durchmesser:"), FICirclesInnerRadius);
    EBCirclesInner = FillBox(
        inner, "EBCirclesInner", [this] { return m_circles ? &m_circles->CentreFill : nullptr; },
        [this](TExpandBox* box) {
            OpenFillWindow(box, &m_circles->CentreFill, true, QString(), [this, box] {
                box->update();
                Changed();
            });
        });
    AddRow(i, 1, QStringLiteral("Füllung:"), EBCirclesInner);
    LSBCirclesInner
        = LineBox(inner, "LSBCirclesInner", [this] { return m_circles ? &m_circles->CentreLine : nullptr; });
    AddRow(i, 2, QStringLiteral("Umrahmung:"), LSBCirclesInner);

    auto* outer = Group(this, QStringLiteral("Äußere Kreise:"));
    auto* o = GroupGrid(outer);
    IICirclesOuterCircles = IntInput(outer, "IICirclesOuterCircles", 3, 40, [this](int count) {
        if (m_circles) {
            m_circles->CircleCount = count;
            Changed();
        }
    });
    AddRow(o, 0, QStringLiteral("Anzahl Kreise:"), IICirclesOuterCircles);
    // Starting range only; the minimum is recalculated from the inner circle on each load and on
    // each change of its diameter.
    FICirclesOuterDistance = FloatInput(outer, "FICirclesOuterDistance", -50, 100, [this](double mm) {
        if (m_circles) {
            m_circles->CircleGap = MmToTenths(mm);
            Changed();
        }
    });
    FICirclesOuterDistance->SetAutoRange(true);
    AddRow(o, 1, QStringLiteral("Abstand:"), FICirclesOuterDistance);
    FICirclesOuterRadius = FloatInput(outer, "FICirclesOuterRadius", 0, 200, [this](double diameter) {
        if (m_circles) {
            m_circles->OuterRadius = DiameterMmToRadius(diameter);
            Changed();
        }
    });
    AddRow(o, 2, QStringLiteral("Durchmesser:"), FICirclesOuterRadius);
    FICirclesOuterAngle = FloatInput(outer, "FICirclesOuterAngle", 0, 359, [this](double degrees) {
        if (m_circles) {
            m_circles->StartAngle = float(degrees);
            Changed();
        }
    });
    AddRow(o, 3, QStringLiteral("Startwinkel:"), FICirclesOuterAngle);
    EBCirclesOuter = FillBox(
        outer, "EBCirclesOuter", [this] { return m_circles ? &m_circles->OuterFill : nullptr; },
        [this](TExpandBox* box) {
            OpenFillWindow(
                box, &m_circles->OuterFill, true, QString(),
                [this, box] {
                    // Fetches the flag from the fill window's first extra checkbox, the one filled
                    // by the setup function below.
                    if (TCustomCheckBox* each = PatternWindow->ExtInfo(1))
                        m_circles->EachCircleDifferent = each->Checked();
                    box->update();
                    Changed();
                },
                [this](TPatternFillWindowAccess& window) {
                    ShowExtInfo(
                        window, 1, QStringLiteral("Jeder Kreis anders"), m_circles->EachCircleDifferent);
                });
        });
    AddRow(o, 4, QStringLiteral("Füllung:"), EBCirclesOuter);
    LSBCirclesOuter
        = LineBox(outer, "LSBCirclesOuter", [this] { return m_circles ? &m_circles->OuterLine : nullptr; });
    AddRow(o, 5, QStringLiteral("Umrahmung:"), LSBCirclesOuter);

    auto* column = new QWidget(this);
    auto* left = new QVBoxLayout(column);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(m_grid.Group);
    left->addWidget(inner);
    left->addStretch();
    Arrange(this, { column, outer });
}

void TFuellungPageCircles::LoadCircles(TPatternCircles* circles)
{
    TLoadingScope loading(*this);
    m_circles = circles;
    if (!circles)
        return;
    m_grid.Load(*circles);
    FICirclesInnerRadius->SetValue(RadiusToDiameterMm(circles->CentreRadius));
    LSBCirclesInner->SetLineStyle(circles->CentreLine);
    IICirclesOuterCircles->SetValue(circles->CircleCount);
    // Must precede the distance, as the permitted minimum comes from this pattern's inner circle:
    // radius 80 allows distances down to -8 mm.
    FICirclesOuterDistance->SetMin(DistanceMinimumMm(circles->CentreRadius));
    FICirclesOuterDistance->SetValue(TenthsToMm(circles->CircleGap));
    FICirclesOuterRadius->SetValue(RadiusToDiameterMm(circles->OuterRadius));
    FICirclesOuterAngle->SetValue(circles->StartAngle);
    LSBCirclesOuter->SetLineStyle(circles->OuterLine);
    EBCirclesInner->update();
    EBCirclesOuter->update();
}

// --- Strahlen -----------------------------------------------------------------------------------

TFuellungPageRays::TFuellungPageRays(QWidget* parent)
    : TFuellungPage(parent)
{
    setObjectName(QStringLiteral("PageRays"));
    auto* centre = Group(this, QStringLiteral("Zentrum:"));
    auto* c = GroupGrid(centre);
    // For sizes given relative to the fill area: 25 % is stored as 0.25. The member pointer
    // chooses which of the rays' fractions the input edits.
    auto fraction
        = [this](QWidget* parent, const char* name, double min, double max, float TPatternRays::*field) {
              return FloatInput(parent, name, min, max, [this, field](double percent) {
                  if (m_rays) {
                      m_rays->*field = PercentToFraction(percent);
                      Changed();
                  }
              });
          };
    // For the centre's position, counted from the middle of the area: -50 % is stored as 0, 0 % as
    // 0.5 and 20 % as 0.7. Using the plain fraction conversion here would shift the centre by half
    // the area.
    auto position = [this](QWidget* parent, const char* name, float TPatternRays::*field) {
        return FloatInput(parent, name, -50, 50, [this, field](double percent) {
            if (m_rays) {
                m_rays->*field = PercentToCentre(percent);
                Changed();
            }
        });
    };
    FIRaysCenterH = position(centre, "FIRaysCenterH", &TPatternRays::CentreX);
    AddRow(c, 0, QStringLiteral("Horiz. Lage: "), FIRaysCenterH);
    FIRaysCenterV = position(centre, "FIRaysCenterV", &TPatternRays::CentreY);
    AddRow(c, 1, QStringLiteral("Vert. Lage: "), FIRaysCenterV);
    auto* note = new QLabel(QStringLiteral("relativ zur Breite\nbzw. Höhe der\nFüllfläche"), centre);
    QFont small = note->font();
    small.setPointSizeF(7);
    note->setFont(small);
    // Sits in the third column across the first two rows, beside the two position inputs it
    // explains. The sizes marked with an asterisk have their own note at the foot of the page.
    c->addWidget(note, 0, 2, 2, 1);
    FIRaysInnerSize = fraction(centre, "FIRaysInnerSize", 0, 50, &TPatternRays::CentreSize);
    AddRow(c, 2, QStringLiteral("Durchmesser*:"), FIRaysInnerSize);
    EBRaysInnerFill = FillBox(
        centre, "EBRaysInnerFill", [this] { return m_rays ? &m_rays->CentreFill : nullptr; },
        [this](TExpandBox* box) {
            // The centre disc offers no colour list.
            OpenFillWindow(box, &m_rays->CentreFill, false, QString(), [this, box] {
                box->update();
                Changed();
            });
        });
    AddRow(c, 3, QStringLiteral("Füllung:"), EBRaysInnerFill);
    LSBRaysInnerLine
        = LineBox(centre, "LSBRaysInnerLine", [this] { return m_rays ? &m_rays->CentreLine : nullptr; });
    AddRow(c, 4, QStringLiteral("Umrahmung:"), LSBRaysInnerLine);

    auto* rays = Group(this, QStringLiteral("Strahlen:"));
    auto* r = GroupGrid(rays);
    IIRaysRays = IntInput(rays, "IIRaysRays", 10, 200, [this](int count) {
        if (m_rays) {
            m_rays->RayCount = count;
            Changed();
        }
    });
    AddRow(r, 0, QStringLiteral("Anzahl:"), IIRaysRays);
    FIRaysRayStart = fraction(rays, "FIRaysRayStart", 0, 50, &TPatternRays::RayStart);
    FIRaysRayStart->SetAutoRange(true);
    AddRow(r, 1, QStringLiteral("Abstand*:"), FIRaysRayStart);
    CBRaysPeaked = CheckBox(rays, "CBRaysPeaked", QStringLiteral("Spitzer Beginn"));
    r->addWidget(CBRaysPeaked, 1, 2);
    CBRaysPeaked->OnClick = [this](QObject*) {
        if (Loading() || !m_rays)
            return;
        m_rays->Peaked = CBRaysPeaked->Checked();
        Changed();
    };
    // Starts at 50 %, where the range of the ray start ends, so the end of a ray can't lie before
    // its start.
    FIRaysRayEnd = fraction(rays, "FIRaysRayEnd", 50, 200, &TPatternRays::RayEnd);
    AddRow(r, 2, QStringLiteral("Länge*:"), FIRaysRayEnd);
    CBRaysAutoLen = CheckBox(rays, "CBRaysAutoLen", QStringLiteral("Automatisch"));
    r->addWidget(CBRaysAutoLen, 2, 2);
    CBRaysAutoLen->OnClick = [this](QObject*) {
        if (Loading() || !m_rays)
            return;
        m_rays->AutoLength = CBRaysAutoLen->Checked();
        // An automatic length makes the input pointless, so it is disabled. RayEnd itself isn't
        // touched and applies again when the box is cleared.
        FIRaysRayEnd->setEnabled(!m_rays->AutoLength);
        Changed();
    };
    FIRaysRayWidth = FloatInput(rays, "FIRaysRayWidth", 1, 100, [this](double value) {
        if (!m_rays)
            return;
        // One input edits two fields, depending on AsLines. An entry of 5 means 5 mm for lines and
        // is stored as 50 tenths in LineWidth; for rays it means 5 % and is stored as 0.05 in
        // RayWidth. The range of 1 to 100 holds for both.
        if (m_rays->AsLines)
            m_rays->LineWidth = MmToTenths(value);
        else
            m_rays->RayWidth = PercentToFraction(value);
        Changed();
    });
    // The label is kept because LoadRayWidth changes its text together with the unit.
    LbRaysRayWidth = AddRow(r, 3, QStringLiteral("Rel. Breite:"), FIRaysRayWidth);
    LbRaysRayWidth->setObjectName(QStringLiteral("LbRaysRayWidth"));
    CBRaysAsLines = CheckBox(rays, "CBRaysAsLines", QStringLiteral("Linien"));
    r->addWidget(CBRaysAsLines, 3, 2);
    CBRaysAsLines->OnClick = [this](QObject*) {
        if (Loading() || !m_rays)
            return;
        // AsLines has to be stored before LoadRayWidth, which uses it to choose the label and the
        // field. Each mode keeps its own width, so switching back and forth loses neither.
        m_rays->AsLines = CBRaysAsLines->Checked();
        LoadRayWidth();
        Changed();
    };
    EBRaysRayFill = FillBox(
        rays, "EBRaysRayFill", [this] { return m_rays ? &m_rays->RayFill : nullptr; },
        [this](TExpandBox* box) {
            OpenFillWindow(box, &m_rays->RayFill, true, QString(), [this, box] {
                box->update();
                Changed();
            });
        });
    AddRow(r, 4, QStringLiteral("Füllung:"), EBRaysRayFill);
    LSBRaysRayLine = LineBox(rays, "LSBRaysRayLine", [this] { return m_rays ? &m_rays->RayLine : nullptr; });
    AddRow(r, 5, QStringLiteral("Umrahmung:"), LSBRaysRayLine);

    // Arrange isn't used here, since the footnote has to stand below the groups: a vertical layout
    // holds the row of groups and then the note.
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(4, 4, 4, 4);
    auto* groups = new QHBoxLayout;
    groups->addWidget(centre, 0, Qt::AlignTop);
    groups->addWidget(rays, 0, Qt::AlignTop);
    groups->addStretch();
    page->addLayout(groups);
    page->addWidget(new QLabel(QStringLiteral("* relativ zur kürzesten Seite der Füllfläche "), this));
    page->addStretch();
}

// Brings the caption and the value of the shared width input into line with AsLines. It needs a
// loaded pattern; both callers check for null first. When LoadRays calls it, its loading scope is
// nested in the one already open there.
void TFuellungPageRays::LoadRayWidth()
{
    TLoadingScope loading(*this);
    if (m_rays->AsLines) {
        LbRaysRayWidth->setText(QStringLiteral("Breite (mm):"));
        FIRaysRayWidth->SetValue(TenthsToMm(m_rays->LineWidth));
    } else {
        LbRaysRayWidth->setText(QStringLiteral("Rel. Breite:"));
        FIRaysRayWidth->SetValue(FractionToPercent(m_rays->RayWidth));
    }
}

// Binds the page to a ray pattern, or unbinds it on null with the inputs left as they are. Beyond
// the values it restores the two states that otherwise follow a click: the enabling of the length
// and the unit of the width.
void TFuellungPageRays::LoadRays(TPatternRays* rays)
{
    TLoadingScope loading(*this);
    m_rays = rays;
    if (!rays)
        return;
    // The position is shown as an offset from the middle, so 0.5 appears as 0 and 0.25 as -25.
    FIRaysCenterH->SetValue(CentreToPercent(rays->CentreX));
    FIRaysCenterV->SetValue(CentreToPercent(rays->CentreY));
    FIRaysInnerSize->SetValue(FractionToPercent(rays->CentreSize));
    LSBRaysInnerLine->SetLineStyle(rays->CentreLine);
    IIRaysRays->SetValue(rays->RayCount);
    FIRaysRayStart->SetValue(FractionToPercent(rays->RayStart));
    CBRaysPeaked->SetChecked(rays->Peaked);
    FIRaysRayEnd->SetValue(FractionToPercent(rays->RayEnd));
    CBRaysAutoLen->SetChecked(rays->AutoLength);
    FIRaysRayEnd->setEnabled(!rays->AutoLength);
    CBRaysAsLines->SetChecked(rays->AsLines);
    // Sets the width through the same method as the checkbox handler, so that label, unit and
    // value can't disagree after a load.
    LoadRayWidth();
    LSBRaysRayLine->SetLineStyle(rays->RayLine);
    EBRaysInnerFill->update();
    EBRaysRayFill->update();
}

// Returns the flower last passed to LoadFlower as its base type, or null while the page is
// unbound. The other three pages do the same with their own pointers.
const TPatternBasic* TFuellungPageFlower::Pattern() const
{
    return m_flower;
}

const TPatternBasic* TFuellungPageStar::Pattern() const
{
    return m_star;
}

const TPatternBasic* TFuellungPageCircles::Pattern() const
{
    return m_circles;
}

const TPatternBasic* TFuellungPageRays::Pattern() const
{
    return m_rays;
}
