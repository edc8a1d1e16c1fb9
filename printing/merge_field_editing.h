#pragma once
// How the editors of merge texts treat their placeholders ("»name«", underlined and
// protected): a placeholder is inserted, typed over or deleted only as a whole, and text typed
// right beside one stays plain. Widget-free, so that every merge-text editor follows the same
// rules over its text, caret and selection.

#include "printing/merge_fields.h"

#include <QString>

// What an edit of a protected range [start, end) may do: a range that begins with "»" and ends
// with "«" (whole placeholders) may change, and so may the empty range at the very start;
// anything else in protected text is refused.
bool MergeFieldProtectAllows(const QString& text, int start, int end);

// The placeholder the position lies strictly inside (after its "»", up to its "«"); Length 0
// when there is none.
TMergeFieldSpan MergeFieldAround(const QString& text, int position);

enum class TMergeEditKey { Character, Delete, Backspace };

// What an editor does before it hands a key on.
struct TMergeKeyOutcome {
    int SelStart = 0;
    int SelLength = 0;
    // Backspace that has turned into Delete (the caret stepped into the placeholder before it).
    bool AsDelete = false;
    // The insertion must be plain: protection and underline off for the typed text.
    bool PlainInsertion = false;
    bool operator==(const TMergeKeyOutcome&) const = default;
};

// The selection a key acts on: Delete in front of a "»" and Backspace behind a "«" step into the
// placeholder; a key inside a placeholder selects it whole, so that the key removes it (a
// character replaces it). A character typed right in front of or behind a placeholder is plain.
// A selection the user made is left as it is.
TMergeKeyOutcome MergeFieldKeyOutcome(const QString& text, int selStart, int selLength, TMergeEditKey key);
