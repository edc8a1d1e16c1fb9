#pragma once
// Small makers of named widgets that several dialogs and frames share. The object names are
// the ones the dialogs' tests and the help look the widgets up by.

#include <QString>
#include <QStringList>

#include <initializer_list>

class QLabel;
class QWidget;
class TDataComboBox;
class TFloatInput;
class TIntInput;
class TMyCheckBox;
class TMyRadioButton;
class TOskColorBox;
class TOskPanel;

template <typename T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A panel without bevel that shows its parent's background.
TOskPanel* PlainPanel(QWidget* parent, const char* name);

TMyRadioButton* Radio(QWidget* parent, const char* name, const QString& caption);
TMyCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption);
QLabel* Label(QWidget* parent, const QString& caption);
// A drop-down list of the entries, each with its place as value.
TDataComboBox* ChoiceBox(QWidget* parent, const char* name, std::initializer_list<const char*> entries);

// Inputs 70 pixels wide; the float input shows one decimal.
TIntInput* MakeInt(QWidget* parent, const char* name, int min, int max);
TFloatInput* MakeFloat(QWidget* parent, const char* name, double min, double max, double step);

// A colour box whose button runs the colour dialog with opacity.
TOskColorBox* OpacityColorBox(QWidget* parent, const char* name, int width);

// Checks the button of the index; an index outside the list checks none.
void SelectRadio(std::initializer_list<TMyRadioButton*> buttons, int index);
// Checks `on` and unchecks the others without firing their handlers through auto-exclusiveness.
void CheckOnly(TMyRadioButton* on, std::initializer_list<TMyRadioButton*> all);

// The point sizes the font size boxes offer.
const QStringList& FontSizeItems();

// The row height of the font name boxes.
constexpr int FontNameItemHeight = 24;
