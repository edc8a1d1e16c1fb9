#pragma once
// Event types shared by the controls. Events are std::function members named as in the
// design; the sender comes first as a QObject*, "var" parameters are references, and an
// event of a control whose owner draws also gets the painter.

#include "controls/form_helpers.h"

#include <QtCore/qnamespace.h>

#include <cstdint>

#include <functional>

class QChar;
class QObject;
class QPainter;

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TPaintEvent = std::function<void(QObject* Sender, QPainter& Painter)>;
using TCloseQueryEvent = std::function<void(QObject* Sender, bool& CanClose)>;
using TKeyEvent = std::function<void(QObject* Sender, int& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
using TMouseEvent
    = std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;

// A colour button's click: the owner may run a colour dialog on Color and Alpha and sets
// Changed when the user picked something (colour box, line-style box).
using TOCBBtnClick
    = std::function<void(QObject* Sender, uint32_t& Color, uint8_t& Alpha, bool& Changed)>;
