// The editing rules of merge placeholders, over text, caret and selection.
#include "printing/merge_field_editing.h"

#include <gtest/gtest.h>

namespace {

// "ab»Vorname«cd": the placeholder runs from 2 through 10.
const QString Text = QStringLiteral("ab\u00BBVorname\u00ABcd");

} // namespace

TEST(MergeFieldEditing, ProtectionAnswersWholePlaceholdersOnly)
{
    const struct {
        int Start, End;
        bool Allowed;
    } cases[] = {
        { 0, 0, true }, // the very start
        { 2, 11, true }, // the whole placeholder
        { 0, 11, false }, // begins before its "»"
        { 2, 10, false }, // leaves its "«"
        { 5, 5, false }, // typing inside
        { 11, 11, false }, // an insertion elsewhere in protected text
        { 3, 2, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MergeFieldProtectAllows(Text, c.Start, c.End), c.Allowed) << c.Start << ".." << c.End;
}

TEST(MergeFieldEditing, KeysActOnWholePlaceholders)
{
    using K = TMergeEditKey;
    const struct {
        const char* Name;
        int Caret;
        int Selected;
        K Key;
        TMergeKeyOutcome Expected;
    } cases[] = {
        { "Delete before »", 2, 0, K::Delete, { 2, 9, false, false } },
        { "Backspace after «", 11, 0, K::Backspace, { 2, 9, true, false } },
        { "Backspace inside", 6, 0, K::Backspace, { 2, 9, false, false } },
        { "Delete inside", 3, 0, K::Delete, { 2, 9, false, false } },
        { "character inside", 5, 0, K::Character, { 2, 9, false, true } },
        { "character in front", 2, 0, K::Character, { 2, 0, false, true } },
        { "character behind", 11, 0, K::Character, { 11, 0, false, true } },
        { "character elsewhere", 1, 0, K::Character, { 1, 0, false, false } },
        { "Backspace in plain text", 1, 0, K::Backspace, { 1, 0, false, false } },
        { "Delete after the placeholder", 11, 0, K::Delete, { 11, 0, false, false } },
        { "a selection stays", 0, 4, K::Delete, { 0, 4, false, false } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MergeFieldKeyOutcome(Text, c.Caret, c.Selected, c.Key), c.Expected) << c.Name;
    // A lone "«" is plain text: Backspace takes it as usual.
    EXPECT_EQ(MergeFieldKeyOutcome(QStringLiteral("x\u00AB"), 2, 0, K::Backspace),
        (TMergeKeyOutcome { 2, 0, false, false }));
}
