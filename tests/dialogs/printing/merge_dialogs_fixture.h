#pragma once
// The fixture of the mail-merge dialog tests: a temporary "Daten" folder set as the user's
// mail-merge data folder, a fresh set of mail-merge settings, and helpers that make an own
// data source and read a file back.

#include "base/program_state.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "printing/merge_data_folders.h"
#include "printing/seriendruck_info.h"
#include "printing/text_data_source.h"
#include "tests/controls/controls_test_fixture.h"

#include <QComboBox>
#include <QDir>

namespace mergetest {

class TMergeDialogsTest : public controlstest::TControlsTest {
protected:
    void SetUp() override
    {
        TControlsTest::SetUp();
        QDir().mkpath(DataFolder());
        SetMergeDataFolders(DataFolder(), QString());
        MarkLayoutSaved();
    }
    void TearDown() override
    {
        SetMergeDataFolders(QString(), QString());
        TControlsTest::TearDown();
    }

    QString DataFolder() const { return m_dir.file(QStringLiteral("Daten/")); }

    // An own source in memory, named after a file in the data folder (not yet written).
    void MakeOwnSource(const QStringList& names, const QList<QStringList>& records,
        const QString& file = QStringLiteral("adressen.txt"))
    {
        Info.SetOwnFieldNames(names);
        Info.SourceFile = DataFolder() + file;
        for (const QStringList& record : records) {
            Info.AddRecord();
            for (int field = 0; field < record.size(); ++field)
                Info.SetFieldValue(Info.GetRecordIndex(), field, record.at(field));
        }
        Info.SetRecordIndex(0);
        Info.ApplyFilterAndSort();
        Info.DataChanged = false;
    }

    static QStringList ReadLines(const QString& path)
    {
        TTextLines text;
        if (!ReadTextFileLines(path, text))
            return { QStringLiteral("<unreadable>") };
        return text.Lines;
    }

    QStringList RecordValues(int record) const
    {
        QStringList values;
        for (int field = 0; field < Info.GetFieldCount(); ++field)
            values.append(Info.GetFieldValue(record, field));
        return values;
    }

    TSeriendruckInfo Info;

private:
    testsupport::TempDir m_dir;
};

// Chooses an item of a combo with the keyboard, as the user would (fires activated).
inline void ChooseItem(QComboBox* combo, int item)
{
    combo->setFocus();
    controlstest::Settle();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < item; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    controlstest::Settle();
}

// The message dialog whose window is shown, found among the owners' children.
inline TExtDialog* ShownExtDialog(QWidget* modal)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QObject* child : top->findChildren<QObject*>()) {
            auto* dialog = dynamic_cast<TExtDialog*>(child);
            if (dialog && dialog->Form() == modal)
                return dialog;
        }
    }
    return nullptr;
}

// Its text lines joined (formats unfilled), or "<none>" when the window is no message.
inline QString MessageText(QWidget* modal)
{
    TExtDialog* dialog = ShownExtDialog(modal);
    return dialog ? dialog->Info.join(u'\n') : QStringLiteral("<none>");
}

// Clicks the message button with the modal result.
inline void ClickMessageButton(QWidget* modal, int result)
{
    if (TExtDialog* dialog = ShownExtDialog(modal)) {
        for (TImgButton* button : dialog->Buttons()) {
            if (button->ModalResult() == result) {
                controlstest::Click(button);
                return;
            }
        }
    }
    ADD_FAILURE() << "no message button with result " << result;
    if (auto* form = qobject_cast<QDialog*>(modal))
        form->QDialog::done(-1);
}

} // namespace mergetest
