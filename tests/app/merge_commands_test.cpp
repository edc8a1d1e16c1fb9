// The mail-merge commands: which actions a source enables, navigation at the ends of the
// records, a source changed on disk read again before merged records show, choosing a source by
// its kind of file, detaching it, and filter and sort following their fields into a new source.
#include "app/merge_commands.h"

#include "app/file_chooser.h"
#include "base/program_state.h"
#include "controls/modal_results.h"
#include "dialogs/printing/field_names_model.h"
#include "dialogs/printing/text_import_model.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "document/undo.h"
#include "printing/seriendruck_info.h"
#include "tests/app/app_test_support.h"
#include "tests/test_support.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The one reference order for the lists compared below, which are all built by walking it. The
// names are keys and must match letter for letter, including the different capitals of
// "ACSDTrennen".
const QStringList MergeActions { QStringLiteral("AcSDQuelleNeu"), QStringLiteral("AcSDQuelleVorhanden"),
    QStringLiteral("AcSDBearbeiten"), QStringLiteral("AcSDOptionen"), QStringLiteral("AcSDDrucken"),
    QStringLiteral("AcSDUmschlaege"), QStringLiteral("AcSDEditModus"), QStringLiteral("AcSDFirst"),
    QStringLiteral("AcSDPrev"), QStringLiteral("AcSDNext"), QStringLiteral("AcSDLast"),
    QStringLiteral("ACSDTrennen") };

// The enabled actions, in the order above.
QStringList EnabledActions(const TActionRules& rules)
{
    QStringList names;
    // An action the rules did not decide is left out, just like one they switched off.
    for (const QString& name : MergeActions)
        if (rules.value(name).SetEnabled && rules.value(name).Enabled)
            names.append(name);
    return names;
}

// Each state gives the number of fields, the records that pass the filter, the kind of source, and
// then flags for preview, first record, last record and printer.
TEST(MailMergeRules, Table)
{
    struct Case {
        const char* what;
        TMergeActionState state;
        QStringList enabled;
    };
    const QStringList sources { QStringLiteral("AcSDQuelleNeu"), QStringLiteral("AcSDQuelleVorhanden") };
    // What a source with fields enables on its own, even when the filter lets no record through;
    // printing and navigation need records as well.
    const QStringList anySource = sources
        + QStringList { QStringLiteral("AcSDOptionen"), QStringLiteral("AcSDUmschlaege"),
              QStringLiteral("AcSDEditModus"), QStringLiteral("ACSDTrennen") };
    // Joins two lists and puts the result in the order of MergeActions, so that a row may name its
    // extra actions in any order and still compare equal.
    const auto with = [](QStringList list, const QStringList& more) {
        list += more;
        QStringList ordered;
        for (const QString& name : MergeActions)
            if (list.contains(name))
                ordered.append(name);
        return ordered;
    };
    // A single record is first and last at once, so all four navigation actions are off. The row
    // without a printer stands on the last record: printing is gone, going back remains. Only the
    // own file can be edited.
    const Case cases[] = {
        { "no source", { 0, 0, skNone, false, true, true, true }, sources },
        { "fields, every record filtered out", { 2, 0, skTextFile, false, true, true, true }, anySource },
        { "own file, middle record", { 2, 3, skOwnFile, true, false, false, true },
            with(anySource,
                { QStringLiteral("AcSDBearbeiten"), QStringLiteral("AcSDDrucken"),
                    QStringLiteral("AcSDFirst"), QStringLiteral("AcSDPrev"), QStringLiteral("AcSDNext"),
                    QStringLiteral("AcSDLast") }) },
        { "text file, first record", { 2, 3, skTextFile, false, true, false, true },
            with(anySource,
                { QStringLiteral("AcSDDrucken"), QStringLiteral("AcSDNext"), QStringLiteral("AcSDLast") }) },
        { "one record", { 2, 1, skWordDocument, false, true, true, true },
            with(anySource, { QStringLiteral("AcSDDrucken") }) },
        { "no printer", { 2, 3, skTextFile, false, false, true, false },
            with(anySource, { QStringLiteral("AcSDFirst"), QStringLiteral("AcSDPrev") }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TActionRules rules;
        MailMergeRules(c.state, rules);
        EXPECT_EQ(EnabledActions(rules), c.enabled);
        // The tick must be decided in every row, even without a source; otherwise an old tick
        // could stay after the source is gone.
        EXPECT_TRUE(rules.value(QStringLiteral("AcSDEditModus")).SetChecked);
        EXPECT_EQ(rules.value(QStringLiteral("AcSDEditModus")).Checked, c.state.Preview);
    }
}

// Runs TMergeCommands without a window by putting recorders in place of its callbacks. Each test
// starts with an own data file of two fields and three empty records, the first one current, and a
// layout marked as saved.
class MergeCommandsTest : public ::testing::Test {
protected:
    MergeCommandsTest()
        : Commands(Sheet, Fields, Undo)
    {
        // The current card is shared by the whole program; the destructor takes it back before
        // Sheet is destroyed, so no pointer to a dead card remains.
        SetLayoutKarte(&Sheet);
        Sheet.SetCardType(4);
        // Keeps the last decision for each action. Rules that leave an action undecided do not
        // touch its former entry, so State adds up over several calls.
        Commands.ApplyRules = [this](const TActionRules& rules) {
            for (auto it = rules.cbegin(); it != rules.cend(); ++it)
                if (it->SetEnabled)
                    State[it.key()] = it->Enabled;
        };
        Commands.ShowRecordNumber = [this](int number) { Shown = number; };
        // Notes the file it was given and answers with ImportAnswer, so a test can play an
        // accepted or a refused import. It changes nothing in the merge data itself.
        Commands.TextImport = [this](const QString& file) {
            Imported = file;
            return ImportAnswer;
        };
        TSeriendruckInfo& info = Sheet.Merge();
        info.CloseDataSource();
        info.SourceKind = skOwnFile;
        info.SourceFile = QStringLiteral("/daten/adressen.txt");
        info.SetFieldNames({ QStringLiteral("Name"), QStringLiteral("Ort") });
        for (int i = 0; i < 3; ++i)
            info.AddRecord();
        // Must follow the adding of the records: the position set next counts in the filtered
        // list, which this call builds.
        info.ApplyFilterAndSort();
        info.SetFilteredPosition(0);
        // Comes last so that nothing done during set-up counts as a change when a test asks
        // IsLayoutModified.
        MarkLayoutSaved();
    }
    // Clears what outlives the fixture, the current card and the modified flag, so the next test
    // does not inherit them.
    ~MergeCommandsTest() override
    {
        Sheet.Merge().CloseDataSource();
        Sheet.Merge().SourceFile.clear();
        SetLayoutKarte(nullptr);
        MarkLayoutSaved();
    }
    QStringList EnabledNow() const
    {
        QStringList names;
        for (const QString& name : MergeActions)
            if (State.value(name))
                names.append(name);
        return names;
    }

    // The order of declaration matters: Undo is built from Sheet and Fields, and Commands from all
    // three, and members are constructed in this order and destroyed in reverse.
    TLayoutKarte Sheet;
    TFelder Fields { nullptr };
    TUndoList Undo { Sheet, Fields };
    TMergeCommands Commands;
    QHash<QString, bool> State;
    // The number last sent to the record box, counted from 1. Not to be confused with
    // Messages.Shown, the list of messages that appeared.
    int Shown = 0;
    QString Imported;
    bool ImportAnswer = true;
    TMessageRecorder Messages;
};

TEST_F(MergeCommandsTest, NavigationStopsAtTheEnds)
{
    // Fills State and Shown for the first time; the checks that follow need this call.
    Commands.UpdateMailMergeActions();
    EXPECT_EQ(Shown, 1);
    EXPECT_FALSE(State.value(QStringLiteral("AcSDPrev")));
    Commands.AcSDLast();
    EXPECT_EQ(Shown, 3);
    EXPECT_FALSE(State.value(QStringLiteral("AcSDNext")));
    EXPECT_TRUE(State.value(QStringLiteral("AcSDFirst")));
    Commands.AcSDNext(); // on the last record
    // Positions count from 0 and the box from 1, so position 2 is the third record, shown as 3.
    EXPECT_EQ(Sheet.Merge().GetFilteredPosition(), 2);
    EXPECT_EQ(Shown, 3);
    Commands.AcSDPrev();
    EXPECT_EQ(Shown, 2);
    EXPECT_TRUE(State.value(QStringLiteral("AcSDNext")));
    // A typed number outside the records is ignored; the box shows the record kept.
    Commands.RecordNumberEntered(9);
    EXPECT_EQ(Shown, 2);
    Commands.RecordNumberEntered(1);
    EXPECT_EQ(Shown, 1);
    EXPECT_FALSE(State.value(QStringLiteral("AcSDFirst")));
    // The two flags are opposites: preview on means the placeholders are off.
    Commands.AcSDEditModus(true);
    EXPECT_FALSE(Sheet.Merge().ShowPlaceholders);
    Commands.AcSDEditModus(false);
    EXPECT_TRUE(Sheet.Merge().ShowPlaceholders);
}

// A source another program changed is read again where merged records are shown or printed:
// the merge preview switched on and the envelopes. The record shown stays where it still is.
TEST_F(MergeCommandsTest, ThePreviewAndTheEnvelopesReadAChangedSourceAgain)
{
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("adressen.csv"));
    testsupport::WriteFile(file, "Name;Ort\r\nAnna;Bonn\r\nBernd;Kiel\r\n");
    TSeriendruckInfo& info = Sheet.Merge();
    info.CloseDataSource();
    info.SourceKind = skTextFile;
    info.SourceFile = file;
    // Set by hand, as are the field names, because this test goes round the text import, which
    // would otherwise supply them.
    info.Separator = QLatin1Char(';');
    info.SetFieldNames({ QStringLiteral("Name"), QStringLiteral("Ort") });
    ASSERT_TRUE(info.ReloadDataSource());
    Commands.UpdateMailMergeActions();
    Commands.AcSDLast();
    ASSERT_EQ(Shown, 2);

    // Changes the current record and adds one behind it, so the checks can tell a fresh reading
    // (Koeln, three records) from a kept position (still number 2).
    ReplaceOnDisk(file, "Name;Ort\r\nAnna;Bonn\r\nBernd;Koeln\r\nEmil;Trier\r\n");
    Commands.AcSDEditModus(true);
    EXPECT_EQ(info.GetFilteredCount(), 3);
    EXPECT_EQ(info.GetFieldValue(info.PositionRecord(), 1), QStringLiteral("Koeln")) << "the record shown stays";
    EXPECT_EQ(Shown, 2);
    EXPECT_TRUE(State.value(QStringLiteral("AcSDNext"))) << "a record after it now";

    // The file shrinks before the preview goes off. The count staying at 3 shows that switching to
    // placeholders does not read the source; the envelopes then find the single record left.
    ReplaceOnDisk(file, "Name;Ort\r\nAnna;Bonn\r\n");
    Commands.AcSDEditModus(false);
    EXPECT_EQ(info.GetFilteredCount(), 3) << "the placeholders show no record";
    // No possible count, so it would show that the envelopes were never opened.
    int envelopes = -1;
    // Takes the count at the moment the envelopes open, which proves that the source was read
    // before and not after.
    Commands.Envelopes = [&] {
        envelopes = info.GetFilteredCount();
        return false;
    };
    Commands.AcSDUmschlaege();
    EXPECT_EQ(envelopes, 1);
    EXPECT_TRUE(Messages.Shown.isEmpty());
}

TEST_F(MergeCommandsTest, DetachingLeavesOnlyTheSourceCommands)
{
    Commands.UpdateMailMergeActions();
    EXPECT_TRUE(State.value(QStringLiteral("ACSDTrennen")));
    // The scripted answer to the question that detaching asks. With No, both fields stay and the
    // layout is not marked as changed.
    Messages.Script = { { mrNo, false } };
    Commands.ACSDTrennen();
    EXPECT_EQ(Sheet.Merge().GetFieldCount(), 2) << "No keeps the source";
    EXPECT_FALSE(IsLayoutModified());
    Messages.Script = { { mrYes, false } };
    Commands.ACSDTrennen();
    EXPECT_TRUE(Messages.Shown.last().Text.contains(QStringLiteral("\"/daten/adressen.txt\"")));
    // The extra parentheses are needed: the preprocessor would take the comma inside the braces as
    // one between macro arguments.
    EXPECT_EQ(EnabledNow(),
        (QStringList { QStringLiteral("AcSDQuelleNeu"), QStringLiteral("AcSDQuelleVorhanden") }));
    EXPECT_TRUE(IsLayoutModified());
    EXPECT_EQ(Sheet.Merge().SourceKind, skNone);
}

// Answers every request to open a file with one fixed path, an empty one meaning cancel, and keeps
// the request for checking. It is the program's chooser only while it lives, and its end leaves
// none installed, so the tests create one at a time in a block of its own.
class TOneAnswerChooser : public TFileChooser {
public:
    explicit TOneAnswerChooser(QString answer)
        : Answer(std::move(answer))
    {
        SetFileChooser(this);
    }
    ~TOneAnswerChooser() override { SetFileChooser(nullptr); }
    QString OpenFileName(QWidget*, const TFileChoice& choice) override
    {
        Asked = choice;
        return Answer;
    }
    QString SaveFileName(QWidget*, const TFileChoice&) override { return QString(); }
    QString Answer;
    TFileChoice Asked;
};

TEST_F(MergeCommandsTest, ChoosingASourceByItsKindOfFile)
{
    testsupport::TempDir dir;
    // A document without a table is refused; the path is kept as chosen.
    const QString document = dir.path() + QStringLiteral("Brief.docx");
    {
        // The block closes the file, so its text is on disk before the command opens it. Plain
        // text under a .docx name holds no table.
        QFile out(document);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("kein Dokument");
    }
    {
        TOneAnswerChooser chooser(document);
        Commands.AcSDQuelleVorhanden();
        EXPECT_EQ(chooser.Asked.Caption, QStringLiteral("Vorhandene Datenquelle auswählen ..."));
        // The chooser opens at the source attached at the moment.
        EXPECT_EQ(chooser.Asked.FileName, QStringLiteral("/daten/adressen.txt"));
        EXPECT_EQ(chooser.Asked.Filter, Sheet.Merge().GetDataSourceFileFilter());
    }
    EXPECT_EQ(Messages.Names(), QStringList { QStringLiteral("MsgNoWordDataSource") });
    EXPECT_TRUE(Imported.isEmpty());
    // The attached own file keeps its path: it is written back there, never over the document.
    EXPECT_EQ(Sheet.Merge().SourceFile, QStringLiteral("/daten/adressen.txt"));
    EXPECT_FALSE(IsLayoutModified());
    EXPECT_EQ(Undo.Count(), 0);

    // Any other file goes to the text import; its success marks the layout changed.
    const QString text = dir.path() + QStringLiteral("liste.csv");
    {
        TOneAnswerChooser chooser(text);
        Commands.AcSDQuelleVorhanden();
    }
    EXPECT_EQ(Imported, text);
    EXPECT_TRUE(IsLayoutModified());
    // Resets the flag so that the refused import is judged on its own.
    MarkLayoutSaved();
    ImportAnswer = false;
    {
        TOneAnswerChooser chooser(text);
        Commands.AcSDQuelleVorhanden();
    }
    EXPECT_FALSE(IsLayoutModified());
    // Cancel changes nothing.
    {
        TOneAnswerChooser chooser { QString() };
        // Emptied first, so that an import started in spite of the cancel would show.
        Imported.clear();
        Commands.AcSDQuelleVorhanden();
    }
    EXPECT_TRUE(Imported.isEmpty());
    // The recorder does not set the path, so it was the command that stored it, and cancelling
    // left it alone.
    EXPECT_EQ(Sheet.Merge().SourceFile, text);
}

// A source changed for another (a new own data file with the proposed names, a file of other
// columns) keeps its filter and sort on the fields they named; a condition whose field the new
// source lacks is dropped and said, the rest of the chain kept. Each cell is judged by the
// records of the new source that hold the value, counted here from its lines.
TEST_F(MergeCommandsTest, FilterAndSortFollowTheirFieldsIntoANewSource)
{
    testsupport::TempDir dir;
    const QStringList oldFields { "Name", "Vorname", "Strasse", "Hausnummer", "PLZ", "Ort" };
    const QStringList proposed = DefaultFieldNames();
    // The same names at other indexes: "Ort" moves from 5 to 0 and "PLZ" from 4 to 1. A filter
    // that kept its numbers instead of its names would end up on the wrong columns.
    const QStringList reversed { "Ort", "PLZ", "Hausnummer", "Strasse", "Vorname", "Name" };
    const QStringList withoutOrt { "Name", "Vorname", "PLZ" };
    struct TCondition {
        QString Field; // empty: unused
        QString Value;
    };
    struct TRow {
        const char* Name;
        QStringList NewFields; // empty: the proposed names of a new own data file
        QList<TCondition> Conditions; // before
        QString SortField; // before
        QList<TCondition> After; // by name, in the chain's order
        QString SortAfter;
        QStringList Dropped; // named in the message
    };
    // In the second row the first condition goes, so the one on "Ort" has to move up to the front
    // of the chain, and the sort is lost as well.
    const TRow rows[] = {
        { "new own source", {}, { { "Ort", "Köln" } }, "Name", { { "Ort", "Köln" } }, "Name", {} },
        { "new own source, a field it lacks", {}, { { "PLZ", "50667" }, { "Ort", "Köln" } }, "Hausnummer",
            { { "Ort", "Köln" } }, QString(), { "PLZ", "Hausnummer" } },
        { "the same columns in reverse order", reversed, { { "Ort", "Köln" }, { "Vorname", "Anna" } }, "PLZ",
            { { "Ort", "Köln" }, { "Vorname", "Anna" } }, "PLZ", {} },
        { "a file without the field", withoutOrt, { { "Ort", "Köln" } }, "Ort", {}, QString(), { "Ort" } },
        { "a file without the first field, the second kept", withoutOrt,
            { { "Ort", "Köln" }, { "Vorname", "Anna" } }, "Name", { { "Vorname", "Anna" } }, "Name",
            { "Ort" } },
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TSeriendruckInfo& info = Sheet.Merge();
        info.CloseDataSource();
        info.SourceKind = skTextFile;
        info.SourceFile = dir.file("alt.txt");
        info.SetFieldNames(oldFields);
        for (int i = 0; i < row.Conditions.size(); ++i) {
            info.Conditions[i].Field = int32_t(oldFields.indexOf(row.Conditions[i].Field));
            info.Conditions[i].Comparison = fcGleich;
            info.Conditions[i].Value = row.Conditions[i].Value;
            info.Conditions[i].Connector = fvUnd;
        }
        info.SortKeys[0].Field = int32_t(oldFields.indexOf(row.SortField));
        // Emptied for each row, because the end of the loop checks exactly which messages that row
        // caused.
        Messages.Shown.clear();

        // The new source's lines: every second record in Köln, every third named Anna.
        const QStringList fields = row.NewFields.isEmpty() ? proposed : row.NewFields;
        QStringList lines { fields.join(u';') };
        int passing = 0;
        // Of twelve records, the six even ones are in Köln and four (0, 3, 6, 9) are named Anna;
        // both hold only for 0 and 6. So the rows expect 6, 6, 2, 12 and 4 records, the 12 where
        // no condition is left.
        for (int r = 0; r < 12; ++r) {
            QStringList values;
            for (const QString& field : fields)
                values << (field == "Ort"    ? (r % 2 == 0 ? QStringLiteral("Köln") : QStringLiteral("Bonn"))
                        : field == "Vorname" ? (r % 3 == 0 ? QStringLiteral("Anna") : QStringLiteral("Bea"))
                        : field == "PLZ"     ? QStringLiteral("50667")
                                             : field + QString::number(r));
            lines << values.join(u';');
            bool passes = true;
            // All remaining conditions must hold, matching the fvUnd connectors set above.
            for (const TCondition& condition : row.After)
                passes = passes && values.value(int(fields.indexOf(condition.Field))) == condition.Value;
            passing += passes ? 1 : 0;
        }
        // An empty field list goes through the new own data file, any other through choosing an
        // existing file, so both ways into a new source are covered.
        if (row.NewFields.isEmpty()) {
            Commands.StructureDialog = [&](bool newSource) {
                // Does the work of the structure dialog with its real model, which is built while
                // the old fields are still attached, then applied, and only then are the records
                // filled in.
                TFieldNamesModel model(info, newSource);
                model.Apply(info, dir.file("neu.txt"));
                // Skips the header line; each value goes into the record just added, the last one.
                for (const QString& line : lines.mid(1)) {
                    info.AddRecord();
                    const QStringList values = line.split(u';');
                    for (int f = 0; f < values.size(); ++f)
                        info.SetFieldValue(info.GetRecordCount() - 1, f, values[f]);
                }
                // Needed once the records have their values, since the filter judges them by their
                // contents.
                info.ApplyFilterAndSort();
                return true;
            };
            Commands.AcSDQuelleNeu();
        } else {
            const QString file = dir.file("neu.csv");
            testsupport::WriteFile(file, lines.join(u'\n').toUtf8());
            // Replaces the fixture's recorder with the real import model, as here the new columns
            // have to reach the merge data.
            Commands.TextImport = [&](const QString& chosen) {
                TTextImportModel model;
                model.Lines = lines;
                model.Format = TImportFormat::Delimited;
                model.Separator = u';';
                model.FillPreview();
                return model.Apply(info, chosen);
            };
            TOneAnswerChooser chooser(file);
            Commands.AcSDQuelleVorhanden();
        }

        // Stops the test if the names differ, since the field indexes read below would then mean
        // nothing.
        ASSERT_EQ(info.GetFieldNames(), fields);
        QList<TCondition> after;
        // The chain ends at the first unused condition. A gap left by a dropped one would cut the
        // list short and fail the size check.
        for (const TFilterCondition& condition : info.Conditions) {
            if (condition.Field < 0)
                break;
            after.append({ info.GetFieldName(condition.Field), condition.Value });
        }
        // Has to stop on failure, because the loop uses one index for both lists.
        ASSERT_EQ(after.size(), row.After.size());
        for (int i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].Field, row.After[i].Field);
            EXPECT_EQ(after[i].Value, row.After[i].Value);
        }
        // A dropped sort key must yield an empty field name.
        EXPECT_EQ(info.GetFieldName(info.SortKeys[0].Field), row.SortAfter);
        EXPECT_EQ(info.GetFilteredCount(), passing) << "the records of the new source that hold the values";
        if (row.Dropped.isEmpty()) {
            EXPECT_TRUE(Messages.Shown.isEmpty()) << qPrintable(Messages.Names().join(u','));
        } else {
            // All lost fields share one message: in the second row it has to name both "PLZ" and
            // "Hausnummer", each in German quotation marks.
            ASSERT_EQ(Messages.Names(), QStringList { "MsgDataSourceNote" });
            for (const QString& name : row.Dropped)
                EXPECT_TRUE(Messages.Shown[0].Text.contains(u'\u201E' + name + u'\u201C'))
                    << qPrintable(Messages.Shown[0].Text);
        }
    }
}

} // namespace
