/*
 * Turns a number of merge cards and a feeding mode into an ordered plan, then walks that plan card
 * by card. The walk knows nothing of printers: it looks up the record behind each filtered
 * position and hands the card to callbacks, which PrintMergePlan connects to the sheet printer,
 * the status window and the user's questions. Plan positions count within the filtered records, so
 * the walk object, whose constructor filters and sorts, has to exist before CardCount is asked for
 * the plan's size.
 */
#include "services/merge_print_walk.h"

#include "base/message_sink.h"
#include "base/progress_reporter.h"
#include "base/status_window.h"
#include "document/felder.h"
#include "printing/seriendruck_info.h"
#include "services/merge_print_modes.h"
#include "services/print_planner.h"

namespace {

// `number` counts from 1 as the titles show it, Position from 0: card 3 has position 2. Record
// stays -1 until the walk looks it up.
TMergeCard CardOf(int number, int sides)
{
    TMergeCard card;
    card.Position = number - 1;
    card.Sides = sides;
    switch (sides) {
    case 1:
        card.Title = QStringLiteral("Seriendruck: %1. Karte (Vorderseite)").arg(number);
        card.Status = QStringLiteral("Druck der Vorderseite von Karte %1 ...").arg(number);
        break;
    case 2:
        card.Title = QStringLiteral("Seriendruck: %1. Karte (Rückseite)").arg(number);
        card.Status = QStringLiteral("Druck der Rückseite von Karte %1 ...").arg(number);
        break;
    default:
        card.Title = QStringLiteral("Seriendruck: %1. Karte").arg(number);
        card.Status = QStringLiteral("Druck von Karte %1 ...").arg(number);
        break;
    }
    return card;
}

} // namespace

TMergePrintPlan PlanMergePrint(int count, int mode, bool twoSided, bool targetPrintsBothSides)
{
    TMergePrintPlan plan;
    // A target that prints both sides needs no stack turned: card by card, as in sdEachCard.
    const bool stacked
        = twoSided && !targetPrintsBothSides && (mode == sdStackSameOrder || mode == sdStackReverse);
    for (int number = 1; number <= count; ++number)
        plan.Fronts.append(CardOf(number, stacked ? 1 : 0));
    if (!stacked)
        return plan;
    // With three cards, sdStackSameOrder gives the backs 1, 2, 3, and sdStackReverse gives 3, 2, 1
    // (3 + 1 - n).
    for (int n = 1; n <= count; ++n)
        plan.Backs.append(CardOf(mode == sdStackSameOrder ? n : count + 1 - n, 2));
    return plan;
}

TMergePrintWalk::TMergePrintWalk(TSeriendruckInfo& info)
    : m_info(info)
{
    // Filtering may move the position the document shows; the walk leaves it where it was.
    const int shown = info.GetFilteredPosition();
    m_info.ApplyFilterAndSort();
    m_info.SetFilteredPosition(shown);
}

int TMergePrintWalk::CardCount() const
{
    return m_info.GetFilteredCount();
}

void TMergePrintWalk::Print(const TMergePrintPlan& plan, const TMergeWalkSteps& steps)
{
    if (!PrintCards(plan.Fronts, steps) || plan.Backs.isEmpty())
        return;
    if (steps.TurnStack && !steps.TurnStack())
        return;
    if (steps.BacksBegin)
        steps.BacksBegin();
    PrintCards(plan.Backs, steps);
}

bool TMergePrintWalk::PrintCards(const QList<TMergeCard>& cards, const TMergeWalkSteps& steps)
{
    // Each card is copied, so the record is filled in without changing the caller's constant plan.
    for (TMergeCard card : cards) {
        if (steps.Cancelled && steps.Cancelled())
            return false;
        card.Record = m_info.GetFilteredRecord(card.Position);
        steps.PrintCard(card);
    }
    // Asked once more after the last card: a print cancelled during that card must not go on to
    // the question about turning the stack.
    return !(steps.Cancelled && steps.Cancelled());
}

void PrintMergePlan(TLayoutKarte& sheet, TFelder& fields, TPrintTarget& target, TMergePrintWalk& walk,
    const TMergePrintPlan& plan, TMessageSink& messages)
{
    // Widened before multiplying, so that many cards with many fields do not overflow an int. 200
    // cards with 12 fields make 2400 steps; a stacked print starts the same count again for its
    // backs.
    const long long steps = qint64(walk.CardCount()) * fields.GetCount();
    target.SetCopies(plan.Copies);
    TPrintRun run(steps);
    TSheetPrinter sheetPrinter(sheet, fields, target);
    // Reached only by cards with Sides 0 on a target that does not print both sides itself;
    // stacked cards carry 1 or 2 and are never asked about singly.
    sheetPrinter.AskBack = [&] { return messages.Confirm(QStringLiteral("DlgRueckseite")); };
    TMergeWalkSteps walkSteps;
    walkSteps.PrintCard = [&](const TMergeCard& card) {
        StatusWindow().ShowText(card.Status, false);
        sheetPrinter.Title = card.Title;
        sheetPrinter.MergeRecord = card.Record;
        sheetPrinter.PrintSheet(card.Sides);
    };
    walkSteps.Cancelled = [&] { return target.Cancelled(); };
    walkSteps.TurnStack = [&] { return messages.Confirm(QStringLiteral("DlgSDRueckseite")); };
    walkSteps.BacksBegin = [&] { ProgressLine().Start(steps); };
    walk.Print(plan, walkSteps);
    // EndJob leaves a file's document open between cards, so it is closed here, also after a
    // cancelled walk. When a card throws, the target's destructor closes it instead.
    if (auto* osk = dynamic_cast<TOskPrintTarget*>(&target))
        osk->Finish();
}
