#pragma once
// The recovery copies the tests' runs leave in the data folder, removed between cases.
#include "app/unsaved_work.h"

inline void DiscardRecoveryCopies()
{
    DiscardHeldRecoveryCopies();
    for (const TRecoveryCopy& copy : FindRecoveryCopies())
        DiscardRecoveryCopy(copy);
}
