#pragma once
// Event and value types of the number edits and the controls built on them.

#include "controls/control_events.h"
#include "controls/control_types.h"
#include "controls/form_helpers.h"

#include <QChar>
#include <QtCore/qnamespace.h>

using TIntRangeError = std::function<void(QObject* Sender, int& NewValue, bool& Accept)>;
using TFloatRangeError = std::function<void(QObject* Sender, double& NewValue, bool& Accept)>;

// Decimal places of the float controls, 0..7.
using TPrecision = int;
