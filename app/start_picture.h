#pragma once
// The picture of the welcome window and the about box, drawn by the program: 556 × 392.

#include <QImage>

inline constexpr int StartPictureWidth = 556;
inline constexpr int StartPictureHeight = 392;

// Made once and kept.
const QImage& StartPicture();
