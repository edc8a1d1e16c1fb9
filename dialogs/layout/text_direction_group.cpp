/*
 * Builds the radio buttons for the text directions with the angle panel, reports a clicked
 * direction to the owner and explains disabled controls through the global hint window. The
 * constructor creates the widgets and installs this object as event filter on the group and its
 * buttons. eventFilter then turns their mouse events into MouseMove calls in group coordinates,
 * which show or hide the hint. m_hinting remembers that this group put up a hint.
 */
#include "dialogs/layout/text_direction_group.h"

#include "controls/check_boxes.h"
#include "controls/hint_window.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/fra_text_infos.h"
#include "document/text_info.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

TTextDirectionGroup::TTextDirectionGroup(QWidget* parent, const TTextDirectionLook& look,
    const std::function<TFloatInput*(QWidget* panel)>& makeAngle, std::function<void(uint8_t)> chosen,
    THintFor hintFor)
    : QObject(parent)
    , m_chosen(std::move(chosen))
    , m_hintFor(std::move(hintFor))
{
    Group = new TOskGroupBox(QStringLiteral(" Text-Richtung: "), parent);
    Group->setObjectName(QStringLiteral("GBTextRichtung"));
    Group->setMouseTracking(true);
    Group->installEventFilter(this);
    auto* column = new QVBoxLayout(Group);
    if (look.Margins)
        column->setContentsMargins(*look.Margins);
    column->setSpacing(look.RowSpacing);

    auto* turnedRow = new QHBoxLayout;
    // Kept as a lambda so it can run at either of two points: the moment the angle input is
    // created settles its place in the tab order.
    const auto makeTurnedPanel = [&] {
        PnGedreht = new TOskPanel(Group);
        PnGedreht->setObjectName(QStringLiteral("PnGedreht"));
        PnGedreht->SetBevelOuter(bvNone);
        PnGedreht->SetParentBackground(true);
        auto* turned = new QHBoxLayout(PnGedreht);
        turned->setContentsMargins(0, 0, 0, 0);
        turned->addWidget(Label(PnGedreht, QStringLiteral("um")));
        FIGedreht = makeAngle(PnGedreht);
        turned->addWidget(FIGedreht);
        turned->addWidget(Label(PnGedreht, QStringLiteral("Grad")));
    };
    // look.Count has to exceed toRotated, toCircular and toNormal: Buttons is indexed with the
    // last two unchecked, and turnedRow joins the column only when the loop reaches toRotated.
    Buttons.resize(size_t(look.Count));
    for (uint8_t value = 0; value < look.Count; ++value) {
        const TTextDirectionChoice& row = TextDirectionChoices[value];
        TMyRadioButton* radio = Radio(Group, row.Name, QString::fromUtf8(row.Caption));
        radio->setToolTip(QString::fromUtf8(row.Hint));
        radio->setMouseTracking(true);
        radio->installEventFilter(this);
        radio->OnClick = [this, value, radio](QObject*) {
            if (radio->Checked() && m_chosen)
                m_chosen(value);
        };
        Buttons[value] = radio;
        if (value != toRotated) {
            column->addWidget(radio);
            continue;
        }
        if (look.AngleAfterItsButton)
            makeTurnedPanel();
        turnedRow->addWidget(radio);
        column->addLayout(turnedRow);
    }
    if (!look.AngleAfterItsButton)
        makeTurnedPanel();
    turnedRow->addWidget(PnGedreht);
    turnedRow->addStretch();
    Buttons[toCircular]->setHidden(true);
    Buttons[toNormal]->SetChecked(true);
}

void TTextDirectionGroup::MouseMove(const QPoint& pos)
{
    // childAt gives the innermost visible child, which may be a label inside PnGedreht, or null
    // where there is none.
    QWidget* control = Group->childAt(pos);
    const std::optional<QString> hint
        = control && !control->isEnabled() ? m_hintFor(control) : std::nullopt;
    if (hint) {
        GlobalHintWindow().ShowHintFor(control, *hint, DisabledHintColor());
        m_hinting = true;
        return;
    }
    HideHintWithin(Group);
}

void TTextDirectionGroup::HideHintWithin(const QWidget* scope)
{
    // The window may by now show a hint for another control, so it is hidden only if its control
    // lies inside scope; the flag is cleared either way.
    if (m_hinting && GlobalHintWindow().HintControl() && scope->isAncestorOf(GlobalHintWindow().HintControl()))
        GlobalHintWindow().HideHint();
    m_hinting = false;
}

bool TTextDirectionGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == Group || widget->parentWidget() == Group)) {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            // A button reports positions relative to itself: (5, 3) on a button at (10, 40)
            // becomes (15, 43).
            MouseMove(widget == Group ? pos : widget->mapTo(Group, pos));
        }
    } else if (event->type() == QEvent::Leave && watched == Group) {
        // No child lies at (-1, -1), so MouseMove takes its hiding branch.
        MouseMove(QPoint(-1, -1));
    }
    return QObject::eventFilter(watched, event);
}
