/*
 * Builds ready-configured controls for dialogs and keeps radio button groups consistent. The
 * makers create a widget under the given parent, which then owns it through Qt, set the properties
 * the callers rely on and return it; most also give it an object name through Named. SelectRadio
 * turns an index into a button and leaves the checking and unchecking to CheckOnly.
 */
#include "dialogs/layout/dialog_widgets.h"

#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/num_input.h"
#include "controls/panels.h"

#include <QLabel>
#include <QStringList>

TOskPanel* PlainPanel(QWidget* parent, const char* name)
{
    auto* panel = Named(new TOskPanel(parent), name);
    panel->SetBevelOuter(bvNone);
    panel->SetParentBackground(true);
    return panel;
}

TMyRadioButton* Radio(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new TMyRadioButton(caption, parent), name);
}

TMyCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new TMyCheckBox(caption, parent), name);
}

QLabel* Label(QWidget* parent, const QString& caption)
{
    return new QLabel(caption, parent);
}

TDataComboBox* ChoiceBox(QWidget* parent, const char* name, std::initializer_list<const char*> entries)
{
    auto* box = Named(new TDataComboBox(parent), name);
    box->SetStyle(csDropDownList);
    // The value counts up with the insertion order, so three entries get 0, 1 and 2. Reordering
    // the entries therefore changes the value each text stands for.
    int value = 0;
    for (const char* entry : entries)
        box->Items().AddObject(QString::fromUtf8(entry), value++);
    return box;
}

TIntInput* MakeInt(QWidget* parent, const char* name, int min, int max)
{
    auto* input = Named(new TIntInput(parent), name);
    input->SetMin(min);
    input->SetMax(max);
    input->setFixedWidth(70);
    return input;
}

TFloatInput* MakeFloat(QWidget* parent, const char* name, double min, double max, double step)
{
    auto* input = Named(new TFloatInput(parent), name);
    input->SetMin(min);
    input->SetMax(max);
    input->SetIncrement(step);
    input->SetPrecision(1);
    input->setFixedWidth(70);
    return input;
}

TOskColorBox* OpacityColorBox(QWidget* parent, const char* name, int width)
{
    auto* box = Named(new TOskColorBox(parent), name);
    box->setFixedSize(width, TOskColorBox::BoxHeight);
    box->OnBtnClick = PickColorWithOpacity;
    return box;
}

void SelectRadio(std::initializer_list<TMyRadioButton*> buttons, int index)
{
    // With three buttons, index 2 picks the last one, while -1 and 3 both give nullptr, which
    // matches no button, so CheckOnly clears the group.
    const bool inList = index >= 0 && size_t(index) < buttons.size();
    CheckOnly(inList ? buttons.begin()[index] : nullptr, buttons);
}

void CheckOnly(TMyRadioButton* on, std::initializer_list<TMyRadioButton*> all)
{
    for (TMyRadioButton* button : all) {
        if (button == on) {
            button->SetChecked(true);
        } else if (button->Checked()) {
            // Qt ignores an attempt to uncheck the checked button of an auto-exclusive group, so
            // the property is lifted for this one step and then restored.
            button->setAutoExclusive(false);
            button->SetChecked(false);
            button->setAutoExclusive(true);
        }
    }
}

const QStringList& FontSizeItems()
{
    // Built on the first call; later calls return a reference to the same list.
    static const QStringList sizes { QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("9"),
        QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14"),
        QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("22"),
        QStringLiteral("24"), QStringLiteral("26"), QStringLiteral("28"), QStringLiteral("36"),
        QStringLiteral("48") };
    return sizes;
}
