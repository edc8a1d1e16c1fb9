#include "dialogs/printing/own_source_save.h"

#include "controls/ext_dlg.h"
#include "printing/seriendruck_info.h"

#include <QDir>

bool SaveOwnSource(TSeriendruckInfo& info)
{
    if (!info.DataChanged || info.SourceKind != skOwnFile || info.SourceFile.isEmpty())
        return true; // nothing of the own file to write
    return info.SaveOwnDataSource() || !info.DataChanged;
}

QString OwnSourceSaveErrorText(const QString& file, const QString& cause)
{
    return QStringLiteral("Die Datenquelle \u201E%1\u201C konnte nicht gespeichert werden.\n%2\n"
                          "Die Änderungen bleiben erhalten, sind aber noch nicht in der Datei.")
        .arg(QDir::toNativeSeparators(file), cause);
}

namespace {

// Another program changed the file since it was read: written over only when the user says so.
bool MayOverwriteChangedSource(const TSeriendruckInfo& info, QWidget* owner)
{
    TExtDialog ask(owner);
    ask.Title = QStringLiteral("Datenquelle wurde verändert!");
    ask.DialogType = mtWarning;
    ask.SetBtnSystem({ mbYes, mbNo });
    ask.SetBtnDefault(2);
    ask.Info = { QStringLiteral("Die Datenquelle"),
        QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(info.SourceFile)),
        QStringLiteral("wurde seit dem Lesen außerhalb dieses Programms verändert."), QString(),
        QStringLiteral("Sollen diese Änderungen überschrieben werden?") };
    return ask.Run() == mrYes;
}

} // namespace

bool SaveOwnSourceOrWarn(TSeriendruckInfo& info, QWidget* owner)
{
    if (SaveOwnSource(info))
        return true;
    if (info.OwnFileChangedOnDisk()) {
        if (!MayOverwriteChangedSource(info, owner))
            return false; // the changes stay here; the file stays as the other program left it
        if (info.SaveOwnDataSource(true))
            return true;
    }
    TExtDialog dialog(owner);
    dialog.Title = QStringLiteral("Fehler");
    dialog.DialogType = mtError;
    dialog.SetBtnSystem({ mbOK });
    dialog.Info = OwnSourceSaveErrorText(info.SourceFile, info.SaveError).split(u'\n');
    dialog.Run();
    return false;
}
