#include "dialogs/printing/text_import_model.h"
#include "printing/merge_data_folders.h"
#include "printing/seriendruck_info.h"

#include <gtest/gtest.h>

TEST(TextImportModel, FormatDetection)
{
    const struct {
        QStringList Lines;
        TImportFormat Format;
        QChar Separator;
    } cases[] = {
        // Second and third line equally long: fixed width, semicolons or not.
        { { "Name;Ort", "Anna;Bonn ", "Bernd;Ulm " }, TImportFormat::FixedWidth, u'\t' },
        { { "Name,Ort,PLZ", "Anna,Bonn,53111" }, TImportFormat::Delimited, u',' },
        { { "Name\tOrt;x", "Anna\tBonn;y" }, TImportFormat::Delimited, u'\t' },
        // Semicolon counts differ, commas agree.
        { { "a;b,c", "d,e;f;g", "h" }, TImportFormat::Delimited, u',' },
        { { "Vorname Name", "Anna Berg", "Bernd von Acker" }, TImportFormat::Delimited, u' ' },
        { { "Name,Ort" }, TImportFormat::None, u'\t' },
        { { "abc", "de" }, TImportFormat::None, u'\t' },
        { {}, TImportFormat::None, u'\t' },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lines.join(" | ").toStdString());
        const TFormatProposal proposal = DetectTextFormat(c.Lines);
        EXPECT_EQ(proposal.Format, c.Format);
        EXPECT_EQ(proposal.Separator, c.Separator);
    }
}

TEST(TextImportModel, BreakProposal)
{
    const QStringList lines
        = { "Name      Ort   PLZ", "Anna      Köln  50667", "Bernd von Ulm    89073", "  X" };
    // The data lines, without the header line, leave columns 5, 9, 14 and 15 blank.
    TBreakProposal proposal = ProposeBreaks(lines, true);
    EXPECT_EQ(proposal.Breaks, (QList<int> { 6, 10, 16 }));
    EXPECT_EQ(proposal.ProfileLength, 22);
    // Without the names line every line counts: a blank must be blank in all of them.
    proposal = ProposeBreaks({ "AB  CD", " EF   GH" }, false);
    EXPECT_EQ(proposal.Breaks, (QList<int> { 4 }));
    EXPECT_EQ(proposal.ProfileLength, 8);
    EXPECT_TRUE(ProposeBreaks({ "Kopf" }, true).Breaks.isEmpty());
}

TEST(TextImportModel, BreaksBecomeStartsAndWidths)
{
    TColumnLayout layout = BreaksToColumns({ 10, 25 });
    EXPECT_EQ(layout.Starts, (QList<int32_t> { 0, 10, 25 }));
    EXPECT_EQ(layout.Widths, (QList<int32_t> { 10, 15, 255 }));
    layout = BreaksToColumns({});
    EXPECT_EQ(layout.Starts, (QList<int32_t> { 0 }));
    EXPECT_EQ(layout.Widths, (QList<int32_t> { 255 }));
    EXPECT_EQ(CutAtBreaks("0123456789abc", { 4, 10 }), (QStringList { "0123", "456789", "abc" }));
    EXPECT_EQ(CutAtBreaks("01", { 4, 10 }), (QStringList { "01", "", "" }));
}

TEST(TextImportModel, DelimitedPreviewSplit)
{
    const QChar none(0);
    EXPECT_EQ(DelimitedColumnCount("\"Berg; Anna\";Köln;", u';', u'"'), 3);
    EXPECT_EQ(DelimitedColumnCount("a;b", u';', none), 2);
    EXPECT_EQ(DelimitedColumnCount("a;b", none, none), 1);
    EXPECT_EQ(SplitPreviewLine("\"Berg; Anna\";Köln", u';', u'"', 2), (QStringList { "Berg; Anna", "Köln" }));
    // Values beyond the preview's columns are dropped; missing ones are empty.
    EXPECT_EQ(SplitPreviewLine("a;b;c;d", u';', none, 2), (QStringList { "a", "b" }));
    EXPECT_EQ(SplitPreviewLine("a", u';', none, 3), (QStringList { "a", "", "" }));
    EXPECT_EQ(SplitPreviewLine("a;b", none, none, 1), (QStringList { "a;b" }));

    TTextImportModel model;
    QStringList lines { "Name;Ort" };
    for (int i = 0; i < 600; ++i)
        lines.append(QStringLiteral("N%1;O%1;zu viel").arg(i));
    model.SetText({ lines });
    model.Format = TImportFormat::Delimited;
    model.Separator = u';';
    EXPECT_EQ(model.HeaderRow(), (QStringList { "Name", "Ort" }));
    const QList<QStringList> rows = model.PreviewRows();
    ASSERT_EQ(rows.size(), PreviewLineCount - 1);
    EXPECT_EQ(rows.last(), (QStringList { "N498", "O498" }));
    model.NamesInFirstLine = false;
    EXPECT_EQ(model.HeaderRow(), (QStringList { "Feld-1", "Feld-2" }));
    EXPECT_EQ(model.PreviewRows().first(), (QStringList { "Name", "Ort" }));
}

TEST(TextImportModel, BreakEditingKeepsOrder)
{
    TTextImportModel model;
    model.ProfileLength = 30;
    EXPECT_EQ(model.InsertBreak(20), 0);
    EXPECT_EQ(model.InsertBreak(5), 0);
    EXPECT_EQ(model.InsertBreak(12), 1);
    EXPECT_EQ(model.InsertBreak(12), -1);
    EXPECT_EQ(model.InsertBreak(0), -1);
    EXPECT_EQ(model.Breaks, (QList<int> { 5, 12, 20 }));
    EXPECT_EQ(model.BreakAt(12), 1);
    // A dragged break stays between its neighbours.
    EXPECT_EQ(model.MoveBreak(1, 2), 6);
    EXPECT_EQ(model.MoveBreak(1, 40), 19);
    EXPECT_EQ(model.MoveBreak(2, 99), 31);
    EXPECT_EQ(model.MoveBreak(0, -3), 1);
    model.DeleteBreak(1);
    EXPECT_EQ(model.Breaks, (QList<int> { 1, 31 }));
}

class TextImportApply : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous source: one the user had.
        m_info.SetFieldNames({ "Alt" });
        m_info.SourceKind = skTextFile;
        m_info.SourceFile = "/alt.txt";
        m_info.SetColumnLayoutCount(0);
        m_info.AddRecord();
        m_info.SetFieldValue(0, 0, "bleibt");
    }

    TSeriendruckInfo m_info;
};

TEST_F(TextImportApply, WithoutNamesLineEveryLineIsARecord)
{
    TTextImportModel model;
    model.SetText({ { "a,1", "b,2", "c,3", "d,4", "e,5,6,7,8" } });
    model.Detect();
    model.NamesInFirstLine = false;
    model.FillPreview();
    EXPECT_EQ(model.FieldNames, (QStringList { "Feld-1", "Feld-2" }));

    model.SetText({ { "1 2 3 4 5", "a", "b", "c", "d" } });
    model.Format = TImportFormat::Delimited;
    model.Separator = u' ';
    model.FillPreview();
    EXPECT_EQ(model.FieldNames, (QStringList { "Feld-1", "Feld-2", "Feld-3", "Feld-4", "Feld-5" }));
    ASSERT_TRUE(model.Apply(m_info, "/daten/zahlen.txt"));
    EXPECT_EQ(m_info.GetRecordCount(), 5);
    EXPECT_EQ(m_info.GetFieldNames(), model.FieldNames);
    EXPECT_EQ(m_info.GetFieldValue(0, 4), "5");
    EXPECT_EQ(m_info.GetFieldValue(4, 0), "d");
    EXPECT_FALSE(m_info.NamesInFirstLine);
    EXPECT_EQ(m_info.SourceKind, skTextFile);
    EXPECT_EQ(m_info.SourceFile, "/daten/zahlen.txt");
    EXPECT_EQ(m_info.LoadError, leNone);
}

TEST_F(TextImportApply, QuotedValueWithSeparator)
{
    TTextImportModel model;
    model.SetText({ { "Name;Ort", "\"Berg; Anna\";Köln", "Acker;\"\"" }, TTextEncoding::Utf8 });
    model.Format = TImportFormat::Delimited;
    model.Separator = u';';
    model.QuoteChar = u'"';
    model.FillPreview();
    ASSERT_TRUE(model.Apply(m_info, "/x.csv"));
    EXPECT_EQ(m_info.Delimited, 1);
    EXPECT_EQ(m_info.Separator, u';');
    EXPECT_EQ(m_info.QuoteChar, u'"');
    EXPECT_EQ(m_info.Records().Row(0), (QStringList { "Berg; Anna", "Köln" }));
    EXPECT_EQ(m_info.Records().Row(1), (QStringList { "Acker", "" }));
    EXPECT_EQ(m_info.SourceEncoding(), TTextEncoding::Utf8);
}

TEST_F(TextImportApply, FixedWidthColumns)
{
    TTextImportModel model;
    model.SetText({ { "Vorname   Name           Ort", "Anna      Berg           Bonn am Rhein", "x" } });
    model.Format = TImportFormat::FixedWidth;
    model.Breaks = { 10, 25 };
    model.FillPreview();
    // Names cut from the first line keep their blanks.
    EXPECT_EQ(model.FieldNames, (QStringList { "Vorname   ", "Name           ", "Ort" }));
    model.FieldNames = { "Vorname", "Name", "Ort" };
    ASSERT_TRUE(model.Apply(m_info, "/feste.txt"));
    EXPECT_EQ(m_info.Delimited, 0);
    EXPECT_EQ(m_info.ColumnStarts, (QList<int32_t> { 0, 10, 25 }));
    EXPECT_EQ(m_info.ColumnWidths, (QList<int32_t> { 10, 15, 255 }));
    EXPECT_EQ(m_info.Records().Row(0), (QStringList { "Anna", "Berg", "Bonn am Rhein" }));
    EXPECT_EQ(m_info.Records().Row(1), (QStringList { "x", "", "" }));
}

TEST_F(TextImportApply, BadLineKeepsThePreviousSource)
{
    TTextImportModel model;
    model.SetText({ { "A;B", "1;2", "1;2;3;4" } });
    model.Detect();
    model.FillPreview();
    EXPECT_FALSE(model.Apply(m_info, "/neu.txt"));
    EXPECT_EQ(m_info.LoadError, leNotReadable);
    EXPECT_EQ(m_info.SourceFile, "/alt.txt");
    EXPECT_EQ(m_info.SourceKind, skTextFile);
    EXPECT_EQ(m_info.GetFieldNames(), QStringList { "Alt" });
    ASSERT_EQ(m_info.GetRecordCount(), 1);
    EXPECT_EQ(m_info.GetFieldValue(0, 0), "bleibt");
}
