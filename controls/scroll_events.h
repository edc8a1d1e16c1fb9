#pragma once
// The scroll codes and the scroll event of the scroll bar and the track bars.

#include <functional>

class QObject;

enum TScrollCode {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,
    scTrack,
    scTop,
    scBottom,
    scEndScroll
};

// After the position was limited; the handler may still change it.
using TScrollEvent = std::function<void(QObject* sender, TScrollCode scrollCode, int& scrollPos)>;
