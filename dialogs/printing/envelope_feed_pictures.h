#pragma once
// The pictures of the 18 envelope feed positions: the printer's feed slot with the envelope
// in it, at the left, in the centre or at the right, upright or turned for landscape printing,
// front or back up. Drawn here in code.

#include <QImage>

class QObject;
class TImageList;

inline constexpr int EnvelopeFeedPictureSize = 40;

QImage EnvelopeFeedPicture(int feedPosition);

// ILUmschlaege: the 18 pictures in feed-position order; with disabled their faded forms.
TImageList* MakeEnvelopeFeedImages(QObject* parent, bool disabled = false);
