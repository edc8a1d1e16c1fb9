#pragma once
// Event and value types of the number edits and the controls built on them.

#include "base/form_helpers.h"
#include "controls/control_events.h"

#include <QChar>
#include <QtCore/qnamespace.h>

using TKeyEvent = std::function<void(QObject* Sender, int& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
using TMouseEvent
    = std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;

using TIntRangeError = std::function<void(QObject* Sender, int& NewValue, bool& Accept)>;
using TFloatRangeError = std::function<void(QObject* Sender, double& NewValue, bool& Accept)>;

// Decimal places of the float controls, 0..7.
using TPrecision = int;

// Where the text of a number edit stands.
enum class TLeftRight { taLeftJustify, taRightJustify };
