#include "printing/merge_fields.h"
#include "printing/seriendruck_info.h"

#include <gtest/gtest.h>

namespace {

TSeriendruckInfo AnnaAndBernd()
{
    TSeriendruckInfo info;
    info.SetOwnFieldNames({ "Vorname", "Name", "Ort Teil" });
    const QStringList rows[] = { { "Anna", "Berg", "Nord" }, { "Bernd", "Acker", "Süd" } };
    for (const QStringList& row : rows) {
        info.AddRecord();
        for (int field = 0; field < 3; ++field)
            info.SetFieldValue(info.GetRecordCount() - 1, field, row[field]);
    }
    info.SetRecordIndex(0);
    info.ApplyFilterAndSort();
    return info;
}

} // namespace

TEST(MergeFields, ExpansionTable)
{
    const TSeriendruckInfo info = AnnaAndBernd();
    const struct {
        const char* Text;
        const char* Expected;
    } cases[] = {
        { "»Vorname« »Name«", "Anna Berg" },
        { "Liebe »VORNAME«!", "Liebe Anna!" },
        { "»Nme«", "?Unbek. Feldname?" },
        { "»Ort Teil«", "Nord" },
        { "» Name«", "?Unbek. Feldname?" }, // blanks belong to the name
        { "»«", "?Unbek. Feldname?" },
        { "»Vor\r\nname«", "?Unbek. Feldname?" },
        { "Hallo »Vorname", "Hallo »Vorname" },
        { "a » b »Name«", "a ?Unbek. Feldname?" },
        { "»Name« und »", "Berg und »" },
        { "«Name»", "«Name»" },
        { "ohne Feld", "ohne Feld" },
        { "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(info.ExpandMergeFields(QString::fromUtf8(c.Text), 0), QString::fromUtf8(c.Expected));
    }
    EXPECT_EQ(info.ExpandMergeFields("»Name«", 1), "Acker");
    EXPECT_EQ(info.ExpandMergeFields("»Name«", -1), "»Name«");
    EXPECT_EQ(TSeriendruckInfo().ExpandMergeFields("»Name«", 0), "»Name«");
}

TEST(MergeFields, MergedTextFollowsViewAndFilteredPosition)
{
    TSeriendruckInfo info = AnnaAndBernd();
    const QString text = "»Vorname« »Name«";
    EXPECT_EQ(info.GetMergedText(text), text); // editing view
    info.ShowPlaceholders = false;
    EXPECT_EQ(info.GetMergedText(text), "Anna Berg");
    info.SortKeys[0].Field = 1;
    info.ApplyFilterAndSort();
    info.SetFilteredPosition(0);
    EXPECT_EQ(info.GetMergedText(text), "Bernd Acker");

    info.ShowPlaceholders = true;
    EXPECT_EQ(info.PositionRecord(), 1) << "what a print merges whatever the view";

    // A filter that passes no record: placeholders stay.
    info.Conditions[0] = { 0, fcGleich, "Niemand", fvUnd };
    info.ApplyFilterAndSort();
    EXPECT_EQ(info.GetFilteredCount(), 0);
    EXPECT_EQ(info.GetMergedText(text), text);
}

TEST(MergeFields, Navigation)
{
    TSeriendruckInfo info = AnnaAndBernd();
    EXPECT_TRUE(info.IsFirstRecord());
    EXPECT_FALSE(info.IsLastRecord());
    info.SetFilteredPosition(1);
    EXPECT_EQ(info.GetCurrentRecord(), 1);
    EXPECT_TRUE(info.IsLastRecord());
    info.SetFilteredPosition(2);
    info.SetFilteredPosition(-1);
    EXPECT_EQ(info.GetCurrentRecord(), 1);

    info.SetRecordIndex(0);
    EXPECT_TRUE(info.IsFirstRecordIndex());
    EXPECT_FALSE(info.IsLastRecordIndex());

    TSeriendruckInfo empty;
    empty.CloseDataSource();
    EXPECT_TRUE(empty.IsFirstRecord());
    EXPECT_TRUE(empty.IsLastRecord());
}

TEST(MergeFields, SpansForMarkingInAnEditor)
{
    const QList<TMergeFieldSpan> spans = FindMergeFieldSpans("a»B«c »D« »E");
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[0].Start, 1);
    EXPECT_EQ(spans[0].Length, 3);
    EXPECT_EQ(spans[1].Start, 6);
    EXPECT_EQ(spans[1].Length, 3);
    EXPECT_EQ(MergePlaceholder("Name"), "»Name«");
}
