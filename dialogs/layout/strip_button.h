#pragma once
// The dialogs' text buttons that show a picture of the built-in button strip.

#include "controls/image_buttons.h"

// A button with the strip's picture of `picture` (kind - 1 is its index there).
TImgButton* StripButton(const QString& caption, TImgButtonKind picture, int modalResult, QWidget* parent);
