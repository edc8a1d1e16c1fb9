#pragma once
// What the road that paints (page view, print, merge print, preview, export) hands every field
// beside the graphics, so that painting never depends on a position another road may have moved
// and no graphics object carries it unseen.

// Record numbers of a paint context besides the records themselves (0 ..).
enum : int {
    kMergeShown = -2, // what the document shows: its own record, or the placeholders
    kMergePlaceholders = -1, // the field names in their brackets
};

struct TPaintContext {
    // The record (an index into the merge records of the field's sheet) whose values the merge
    // fields show.
    int MergeRecord = kMergeShown;
};
