/*
 * Hands out the chooser that asks the user for a file name: the installed one if there is one,
 * else a shared chooser that runs a QFileDialog. Its two methods meet in one routine and differ
 * only in the accept mode, which also decides whether the file must exist already.
 */
#include "app/file_chooser.h"

#include "controls/file_filters.h"

#include <QDir>
#include <QFileDialog>

namespace {

class TProgramFileChooser final : public TFileChooser {
public:
    QString OpenFileName(QWidget* parent, const TFileChoice& choice) override
    {
        return Run(parent, choice, QFileDialog::AcceptOpen);
    }
    QString SaveFileName(QWidget* parent, const TFileChoice& choice) override
    {
        return Run(parent, choice, QFileDialog::AcceptSave);
    }

private:
    static QString Run(QWidget* parent, const TFileChoice& choice, QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(
            parent, choice.Caption, choice.Folder.isEmpty() ? QDir::currentPath() : choice.Folder);
        // Set ahead of the filter, mode and file name, because Qt wants its options in place
        // before other properties change.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        SetStoredFileFilter(dialog, choice.Filter);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(
            mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (!choice.DefaultSuffix.isEmpty())
            dialog.setDefaultSuffix(choice.DefaultSuffix);
        if (!choice.FileName.isEmpty())
            dialog.selectFile(choice.FileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }
};

TFileChooser* InstalledChooser = nullptr;

} // namespace

void SetFileChooser(TFileChooser* chooser)
{
    InstalledChooser = chooser;
}

// The pointer is looked at on each call, so a chooser must stay alive for as long as it is
// installed.
TFileChooser& FileChooser()
{
    static TProgramFileChooser program;
    return InstalledChooser ? *InstalledChooser : program;
}
