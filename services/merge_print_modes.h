#pragma once
// How the second sides of a mail-merge print of two-sided cards are fed: the modes the merge
// walk plans by and the mail-merge print dialog offers.

enum : int {
    sdEachCard = 0, // each card front and back in turn
    sdStackSameOrder = 1, // all fronts, then all backs in the same order
    sdStackReverse = 2, // all fronts, then all backs in reverse order
};
