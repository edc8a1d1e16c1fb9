#pragma once
// Event types shared by the controls. Events are std::function members named as in the
// design; the sender comes first as a QObject*, "var" parameters are references, and an
// event of a control whose owner draws also gets the painter.

#include <functional>

class QObject;
class QPainter;

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TPaintEvent = std::function<void(QObject* Sender, QPainter& Painter)>;
using TCloseQueryEvent = std::function<void(QObject* Sender, bool& CanClose)>;
