/*
 * Plans the order in which the cards of a mail merge are printed and walks the merge records in
 * that order. PlanMergePrint only builds lists of cards and touches no record. The TMergePrintWalk
 * constructor applies filter and sort, so CardCount gives the number the plan is to be made with.
 * Print then moves the record position card by card, and TRestoreRecord puts back the position
 * noted before filtering.
 */
#include "app/merge_print_walk.h"

#include "dialogs/printing/merge_print_mode.h"
#include "printing/seriendruck_info.h"

namespace {

// Card numbers count from 1, record positions from 0: card 3 is at filtered position 2. Sides is 1
// for a front, 2 for a back; other values mean a card not split by side.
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

// Gives back the record position and the merge view, however the walk ends.
class TRestoreRecord {
public:
    TRestoreRecord(TSeriendruckInfo& info, int position)
        : m_info(info)
        , m_position(position)
        , m_placeholders(info.ShowPlaceholders)
    {
    }
    ~TRestoreRecord()
    {
        m_info.ShowPlaceholders = m_placeholders;
        m_info.SetFilteredPosition(m_position);
    }
    TRestoreRecord(const TRestoreRecord&) = delete;
    TRestoreRecord& operator=(const TRestoreRecord&) = delete;

private:
    TSeriendruckInfo& m_info;
    int m_position;
    bool m_placeholders;
};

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
    // With 3 cards the backs run 1, 2, 3 for sdStackSameOrder and 3, 2, 1 for sdStackReverse.
    for (int n = 1; n <= count; ++n)
        plan.Backs.append(CardOf(mode == sdStackSameOrder ? n : count + 1 - n, 2));
    return plan;
}

TMergePrintWalk::TMergePrintWalk(TSeriendruckInfo& info)
    : m_info(info)
    , m_position(info.GetFilteredPosition()) // filtering may move the position
{
    m_info.ApplyFilterAndSort();
}

int TMergePrintWalk::CardCount() const
{
    return m_info.GetFilteredCount();
}

void TMergePrintWalk::Print(const TMergePrintPlan& plan, const TMergeWalkSteps& steps)
{
    const TRestoreRecord restore(m_info, m_position);
    m_info.ShowPlaceholders = false;
    // A cancelled front pass must not lead to the request to turn the stack.
    if (!PrintCards(plan.Fronts, steps) || plan.Backs.isEmpty())
        return;
    // An unset TurnStack counts as consent; a refusal ends the print after the fronts.
    if (steps.TurnStack && !steps.TurnStack())
        return;
    if (steps.BacksBegin)
        steps.BacksBegin();
    PrintCards(plan.Backs, steps);
}

bool TMergePrintWalk::PrintCards(const QList<TMergeCard>& cards, const TMergeWalkSteps& steps)
{
    for (const TMergeCard& card : cards) {
        if (steps.Cancelled && steps.Cancelled())
            return false;
        // The position moves first, so that PrintCard finds the card's record current. PrintCard
        // must be set, unlike the other steps.
        m_info.SetFilteredPosition(card.Position);
        steps.PrintCard(card);
    }
    // Asks once more, since a cancel during the last card would otherwise go unnoticed and the
    // backs would follow.
    return !(steps.Cancelled && steps.Cancelled());
}
