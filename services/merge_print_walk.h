#pragma once
// The walk of a mail-merge print over the filtered records, without widgets: which card is
// printed with which sides in which order, and the record each card is painted with. The
// record the document shows and its merge view stay as they are.

#include <QList>
#include <QString>

#include <functional>

class TFelder;
class TLayoutKarte;
class TMessageSink;
class TPrintTarget;
class TSeriendruckInfo;

// One print of a card: the filtered position of its record and the sides printed.
struct TMergeCard {
    int Position = 0; // in the filtered records
    int Record = -1; // the record painted, set by the walk
    int Sides = 0; // as TSheetPrinter::PrintSheet: 0 both, 1 the front only, 2 the back only
    QString Title; // the job's title
    QString Status; // the status window's line
};

// The order of a mail-merge print. Every card is printed once, whatever copies an earlier
// quantity print left on the printer.
struct TMergePrintPlan {
    QList<TMergeCard> Fronts; // all cards, or their fronts when the stack is turned
    QList<TMergeCard> Backs; // the backs after the stack is turned; empty otherwise
    int Copies = 1;
};

// The plan for `count` cards in a duplex mode (sdEachCard, sdStackSameOrder, sdStackReverse).
// Only a two-sided layout on a target that cannot print both sides itself is stacked.
TMergePrintPlan PlanMergePrint(int count, int mode, bool twoSided, bool targetPrintsBothSides);

// What the walk asks of its caller.
struct TMergeWalkSteps {
    std::function<void(const TMergeCard&)> PrintCard;
    // True when the target takes nothing more; checked before each card.
    std::function<bool()> Cancelled;
    // Asked once the fronts are printed; false skips the backs.
    std::function<bool()> TurnStack;
    // Before the first back.
    std::function<void()> BacksBegin;
};

// Made when the merge print starts: applies filter and sort. Print walks a plan.
class TMergePrintWalk {
public:
    explicit TMergePrintWalk(TSeriendruckInfo& info);

    int CardCount() const;
    // Hands each card with its record to PrintCard; exceptions of PrintCard pass on.
    void Print(const TMergePrintPlan& plan, const TMergeWalkSteps& steps);

private:
    bool PrintCards(const QList<TMergeCard>& cards, const TMergeWalkSteps& steps);

    TSeriendruckInfo& m_info;
};

// The merge print of the sheet on the target: each card of the plan painted with its record,
// the status window naming it, the progress counting fields; `messages` asks before a card's
// back ("DlgRueckseite") and before the stack is turned ("DlgSDRueckseite"). A file target's
// file is finished at the end.
void PrintMergePlan(TLayoutKarte& sheet, TFelder& fields, TPrintTarget& target, TMergePrintWalk& walk,
    const TMergePrintPlan& plan, TMessageSink& messages);
