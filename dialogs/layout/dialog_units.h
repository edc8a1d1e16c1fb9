#pragma once
// The dialogs show lengths in millimetres; fields and patterns store tenths of a millimetre.

#include "base/rounding.h"
#include "platform/gdiplus/gp_types.h"

// A value in millimetres as stored: tenths, rounded half to even.
inline REAL MmToTenths(double millimetres)
{
    return REAL(RoundHalfEven64(millimetres * 10.0));
}
