// The walk of a mail-merge print without a main window: the order of cards and sides, the
// filtered records it hands out, and the record position and merge view it never moves.
#include "services/merge_print_walk.h"

#include "printing/seriendruck_info.h"
#include "services/merge_print_modes.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Cards as "position:sides", joined by blanks.
QString Trace(const QList<TMergeCard>& cards)
{
    QStringList items;
    for (const TMergeCard& card : cards)
        items.append(QStringLiteral("%1:%2").arg(card.Position).arg(card.Sides));
    return items.join(u' ');
}

class MergePrintWalk : public ::testing::Test {
protected:
    // Five records; the filter passes those with a number above 10, sorted by name descending.
    void SetUp() override
    {
        m_info.SetFieldNames({ QStringLiteral("Name"), QStringLiteral("Nummer") });
        const char* rows[][2] = { { "Anna", "5" }, { "Bert", "12" }, { "Carla", "30" }, { "Dora", "1" },
            { "Emil", "11" } };
        for (const auto& row : rows) {
            m_info.AddRecord();
            m_info.SetFieldValue(m_info.GetRecordCount() - 1, 0, QString::fromLatin1(row[0]));
            m_info.SetFieldValue(m_info.GetRecordCount() - 1, 1, QString::fromLatin1(row[1]));
        }
        m_info.Conditions[0] = { 1, fcGroesser, QStringLiteral("10"), fvUnd };
        m_info.SortKeys[0] = { 0, true };
        m_info.ApplyFilterAndSort();
        m_info.SetFilteredPosition(1);
        m_info.ShowPlaceholders = true;
    }

    // What each printed card showed: its record's name; the document's view stays meanwhile.
    TMergeWalkSteps Recording()
    {
        TMergeWalkSteps steps;
        steps.PrintCard = [this](const TMergeCard& card) {
            Printed.append(card);
            Names.append(m_info.ExpandMergeFields(QStringLiteral("\u00BBName\u00AB"), card.Record));
            ExpectUntouched();
        };
        return steps;
    }

    void ExpectUntouched() const
    {
        EXPECT_EQ(m_info.GetFilteredPosition(), 1);
        EXPECT_TRUE(m_info.ShowPlaceholders);
    }

    TSeriendruckInfo m_info;
    QList<TMergeCard> Printed;
    QStringList Names;
};

} // namespace

TEST(MergePrintPlan, OrderOfCardsAndSides)
{
    const struct {
        int Mode;
        bool TwoSided;
        bool BothSides; // the target prints both sides itself
        const char* Fronts;
        const char* Backs;
    } cases[] = {
        { sdEachCard, true, false, "0:0 1:0 2:0", "" },
        { sdStackSameOrder, true, false, "0:1 1:1 2:1", "0:2 1:2 2:2" },
        { sdStackReverse, true, false, "0:1 1:1 2:1", "2:2 1:2 0:2" },
        // Nothing to turn: a one-sided layout, or a target that prints both sides.
        { sdStackReverse, false, false, "0:0 1:0 2:0", "" },
        { sdStackSameOrder, true, true, "0:0 1:0 2:0", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Mode << c.TwoSided << c.BothSides);
        const TMergePrintPlan plan = PlanMergePrint(3, c.Mode, c.TwoSided, c.BothSides);
        EXPECT_EQ(Trace(plan.Fronts), QString::fromLatin1(c.Fronts));
        EXPECT_EQ(Trace(plan.Backs), QString::fromLatin1(c.Backs));
        EXPECT_EQ(plan.Copies, 1) << "every card once";
    }
    const TMergePrintPlan reverse = PlanMergePrint(2, sdStackReverse, true, false);
    EXPECT_EQ(reverse.Fronts[1].Title, QStringLiteral("Seriendruck: 2. Karte (Vorderseite)"));
    EXPECT_EQ(reverse.Backs[0].Title, QStringLiteral("Seriendruck: 2. Karte (Rückseite)"));
    EXPECT_EQ(reverse.Backs[0].Status, QStringLiteral("Druck der Rückseite von Karte 2 ..."));
    EXPECT_EQ(PlanMergePrint(1, sdEachCard, false, false).Fronts[0].Title, QStringLiteral("Seriendruck: 1. Karte"));
    EXPECT_TRUE(PlanMergePrint(0, sdEachCard, true, false).Fronts.isEmpty());
}

TEST_F(MergePrintWalk, VisitsTheFilteredRecordsAndLeavesThePositionAlone)
{
    // A record added since the last filter run passes too: the walk filters afresh.
    m_info.AddRecord();
    m_info.SetFieldValue(5, 0, QStringLiteral("Zora"));
    m_info.SetFieldValue(5, 1, QStringLiteral("99"));
    m_info.SetFilteredPosition(1);
    TMergePrintWalk walk(m_info);
    ASSERT_EQ(walk.CardCount(), 4);

    bool turned = false;
    int backsBegun = 0;
    TMergeWalkSteps steps = Recording();
    steps.TurnStack = [&] {
        turned = true;
        EXPECT_EQ(Printed.size(), 4) << "asked once the fronts are out";
        return true;
    };
    steps.BacksBegin = [&] { ++backsBegun; };
    walk.Print(PlanMergePrint(4, sdStackReverse, true, false), steps);
    EXPECT_EQ(Names,
        (QStringList { "Zora", "Emil", "Carla", "Bert", "Bert", "Carla", "Emil", "Zora" }));
    EXPECT_TRUE(turned);
    EXPECT_EQ(backsBegun, 1);
    ExpectUntouched();
}

TEST_F(MergePrintWalk, StackNotTurnedPrintsNoBacks)
{
    TMergePrintWalk walk(m_info);
    TMergeWalkSteps steps = Recording();
    steps.TurnStack = [] { return false; };
    steps.BacksBegin = [] { ADD_FAILURE() << "no backs"; };
    walk.Print(PlanMergePrint(walk.CardCount(), sdStackSameOrder, true, false), steps);
    EXPECT_EQ(Trace(Printed), QStringLiteral("0:1 1:1 2:1"));
    ExpectUntouched();
}

TEST_F(MergePrintWalk, CancelStopsBeforeTheNextCardAndAsksNothing)
{
    TMergePrintWalk walk(m_info);
    TMergeWalkSteps steps = Recording();
    steps.Cancelled = [this] { return Printed.size() == 2; };
    steps.TurnStack = [] {
        ADD_FAILURE() << "a cancelled print asks nothing";
        return true;
    };
    walk.Print(PlanMergePrint(walk.CardCount(), sdStackSameOrder, true, false), steps);
    EXPECT_EQ(Names, (QStringList { "Emil", "Carla" }));
    ExpectUntouched();
}

TEST_F(MergePrintWalk, FailurePassesOn)
{
    TMergePrintWalk walk(m_info);
    TMergeWalkSteps steps = Recording();
    const auto record = steps.PrintCard;
    steps.PrintCard = [&](const TMergeCard& card) {
        record(card);
        if (card.Position == 1)
            throw std::runtime_error("Drucker weg");
    };
    EXPECT_THROW(walk.Print(PlanMergePrint(walk.CardCount(), sdEachCard, false, false), steps), std::runtime_error);
    EXPECT_EQ(Names, (QStringList { "Emil", "Carla" }));
    ExpectUntouched();
}
