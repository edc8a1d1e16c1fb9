#include "printing/merge_field_editing.h"

bool MergeFieldProtectAllows(const QString& text, int start, int end)
{
    if (start == 0 && end == 0)
        return true;
    if (start < 0 || end <= start || end > text.size())
        return false;
    return text.at(start) == MergeFieldOpen && text.at(end - 1) == MergeFieldClose;
}

TMergeFieldSpan MergeFieldAround(const QString& text, int position)
{
    for (const TMergeFieldSpan& span : FindMergeFieldSpans(text)) {
        if (span.Start >= position)
            break;
        if (position < span.Start + span.Length)
            return span;
    }
    return { position, 0 };
}

TMergeKeyOutcome MergeFieldKeyOutcome(const QString& text, int selStart, int selLength, TMergeEditKey key)
{
    TMergeKeyOutcome outcome { selStart, selLength, false, false };
    if (selLength > 0)
        return outcome;
    int caret = selStart;
    if (key == TMergeEditKey::Delete && caret < text.size() && text.at(caret) == MergeFieldOpen) {
        ++caret;
    } else if (key == TMergeEditKey::Backspace && caret > 0 && text.at(caret - 1) == MergeFieldClose
        && MergeFieldAround(text, caret - 1).Length > 0) {
        --caret;
        outcome.AsDelete = true;
    }
    const TMergeFieldSpan span = MergeFieldAround(text, caret);
    if (span.Length > 0) {
        outcome.SelStart = int(span.Start);
        outcome.SelLength = int(span.Length);
        outcome.PlainInsertion = key == TMergeEditKey::Character;
        return outcome;
    }
    outcome.AsDelete = false;
    if (key == TMergeEditKey::Character) {
        const bool inFront = caret < text.size() && text.at(caret) == MergeFieldOpen;
        const bool behind = caret > 0 && text.at(caret - 1) == MergeFieldClose;
        outcome.PlainInsertion = inFront || behind;
    }
    return outcome;
}
