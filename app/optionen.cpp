/*
 * Holds the program's options in memory and moves them between the options file, registry values
 * and registry export files. OpenOptionsFile creates the one Ini object and loads from it when the
 * file existed; the save functions only hand values to Ini, and FlushOptionsFile then has it write
 * the file. The values are spread over Options(), AutoBackupSettings(), DisplayOptions and the
 * globals GSPath and DlgAutoUpdate, so a new option has to be added to loading, saving and, where
 * it applies, the registry reader.
 */
#include "app/optionen.h"

#include "app/messages.h"
#include "base/data_folders.h"
#include "base/file_services.h"
#include "base/program_state.h"
#include "base/settings_storage.h"
#include "base/text_helpers.h"

#include <QFileInfo>

#include <memory>

namespace {

const QString SectionMain = QStringLiteral("Main");
const QString SectionStatus = QStringLiteral("Status");
const QString KeyRootPath = QStringLiteral("RootPath");
const QString KeyNewFunc = QStringLiteral("NewFunc");

// Null until OpenOptionsFile and again after CloseOptionsFile; without it loading and saving do
// nothing.
std::unique_ptr<TMyMemIniFile> Ini;
// The user said no to writing over an options file that could not be read.
bool OverwriteOfUnreadFileDeclined = false;

QString FolderText(const QString& path)
{
    // Empty stays empty, because callers take it as not set; with a separator added it would look
    // like the root folder.
    return path.isEmpty() ? path : AddTrailingSeparator(ToSlashPath(path), u'/');
}

// Days since 30.12.1899, the stored form of dates in the registry.
QDateTime DateTimeFromDays(double days)
{
    // Zero stands for no date and becomes a null QDateTime, not the epoch day.
    if (days == 0)
        return QDateTime();
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    // The cast truncates towards zero, so half a millisecond is added away from zero to round. 1.5
    // days give 129600000 ms, which is 31.12.1899, 12:00.
    return epoch.addMSecs(qint64(days * 86400000.0 + (days >= 0 ? 0.5 : -0.5)));
}

// Registry reads of the program's key that never create keys; the default on any failure.
template <typename T, typename Read> T LegacyRead(const QString& section, const T& def, Read read)
{
    // The registry object is shared, so a key left open by an earlier user is closed first. The
    // hive is the one set at the time of the call; callers choose it beforehand.
    TRegistry& reg = SharedRegistry();
    try {
        reg.CloseKey();
        const QString key = u'\\' + (section.isEmpty() ? RegistryBaseKey : RegistryBaseKey + u'\\' + section);
        if (!reg.OpenKeyReadOnly(key))
            return def;
        const T value = read(reg);
        reg.CloseKey();
        return value;
    } catch (const std::exception&) {
        // A read that throws, say on a missing value, ends here: the key is closed and the caller
        // gets the default.
        reg.CloseKey();
        return def;
    }
}

bool LegacyBool(const QString& section, const QString& name, bool def)
{
    return LegacyRead<bool>(section, def, [&](TRegistry& r) { return r.ReadBool(name); });
}

int LegacyInteger(const QString& section, const QString& name, int def)
{
    return LegacyRead<int>(section, def, [&](TRegistry& r) { return r.ReadInteger(name); });
}

double LegacyFloat(const QString& section, const QString& name, double def)
{
    return LegacyRead<double>(section, def, [&](TRegistry& r) { return r.ReadFloat(name); });
}

QString LegacyString(const QString& section, const QString& name, const QString& def)
{
    const QString value = LegacyRead<QString>(section, def, [&](TRegistry& r) { return r.ReadString(name); });
    // A stored empty text counts as missing, so an empty backup path falls back to its default
    // folder.
    return value.isEmpty() ? def : value;
}

// The data folder that the local-machine hive names, else the default.
QString MachineRootPath()
{
    TRegistry& reg = SharedRegistry();
    // The hive is put back afterwards because ReadLegacyRegistryOptions calls this midway and goes
    // on reading the current user's values.
    const TRootKey old = reg.RootKey();
    reg.SetRootKey(TRootKey::LocalMachine);
    const QString value = LegacyString(QString(), KeyRootPath, QString());
    reg.SetRootKey(old);
    return value.isEmpty() ? DefaultRootPath() : FolderText(value);
}

} // namespace

TOptions& Options()
{
    static TOptions options;
    return options;
}

TAutoBackupSettings& AutoBackupSettings()
{
    static TAutoBackupSettings settings;
    return settings;
}

void LoadAutoBackupSettings(const TMemIniFile& ini)
{
    TAutoBackupSettings& s = AutoBackupSettings();
    s.Aktiviert = ini.ReadInteger(AutoBackupSection, QStringLiteral("Aktiviert"), 0);
    // The command-line switch takes precedence over the stored path. PfadFromSwitch records where
    // the path came from; only the path from the switch is passed through FolderText.
    const QString fromSwitch = GetTrimmedParamValue(QStringLiteral("/SAVE="));
    s.PfadFromSwitch = !fromSwitch.isEmpty();
    s.Pfad = s.PfadFromSwitch ? FolderText(fromSwitch)
                              : ini.ReadString(AutoBackupSection, QStringLiteral("Pfad"),
                                  GetLocalDataFolder() + QStringLiteral("Sicherungen/"));
    s.Generationen = ini.ReadInteger(AutoBackupSection, QStringLiteral("Generationen"), 3);
    s.Intervall = ini.ReadInteger(AutoBackupSection, QStringLiteral("Intervall"), 1);
    s.Datum = ini.ReadDateTime(AutoBackupSection, QStringLiteral("Datum"), QDateTime());
}

TMyMemIniFile* OptionsFile()
{
    return Ini.get();
}

namespace {

void TellUnreadOptionsFile()
{
    if (Ini && !Ini->LoadProblem().isEmpty())
        RunMessage(QStringLiteral("MsgOptionsFileError"), { Ini->FileName(), Ini->LoadProblem() });
}

// A file that could not be read is the user's, not defaults to be written over it: asked once.
bool MayWriteOptionsFile()
{
    // Needs Ini, which FlushOptionsFile checks first. A no is remembered until a new Ini is
    // created, so later flushes do not ask again; a yes forgets the load problem, and later
    // flushes write without asking.
    if (Ini->LoadProblem().isEmpty())
        return true;
    if (OverwriteOfUnreadFileDeclined)
        return false;
    if (RunMessage(QStringLiteral("DlgOptionsFileOverwrite"), { Ini->FileName() }).Button != mrYes) {
        OverwriteOfUnreadFileDeclined = true;
        return false;
    }
    Ini->ForgetLoadProblem();
    return true;
}

} // namespace

bool OpenOptionsFile(const QString& fileName)
{
    // Taken before Ini is created, so the answer tells whether there was a file before this call.
    // False also means that no options were loaded.
    const bool existed = QFileInfo::exists(fileName);
    // An Ini already open is kept whatever fileName says; to change files, CloseOptionsFile has to
    // come first.
    if (!Ini) {
        Ini = std::make_unique<TMyMemIniFile>(fileName);
        OverwriteOfUnreadFileDeclined = false;
        TellUnreadOptionsFile();
    }
    if (existed)
        LoadOptions();
    return existed;
}

void CloseOptionsFile()
{
    // Nothing is flushed here; values that are to reach the file need FlushOptionsFile before.
    Ini.reset();
}

bool FlushOptionsFile()
{
    // Having no file, or the user declining the overwrite, counts as done: false is answered only
    // when the write itself fails.
    if (!Ini || !MayWriteOptionsFile())
        return true;
    try {
        Ini->UpdateFile();
        return true;
    } catch (const Exception& e) {
        RunMessage(QStringLiteral("MsgOptionenSpeichern"), { e.Message() });
        return false;
    }
}

QString DefaultRootPath()
{
    return GetDocumentsFolder() + QStringLiteral("GAT-Daten/");
}

QStringList HistoryFromText(const QString& text)
{
    // Splitting an empty text gives one empty entry, which the removal below turns into an empty
    // list. "a|b|" gives a and b, while an empty entry in the middle, as in "a||b", stays.
    QStringList lines = text.split(u'|');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString HistoryToText(const QStringList& history)
{
    // The bar is the separator and is not escaped, so an entry must not contain one.
    return history.join(u'|');
}

void LoadOptions()
{
    if (!Ini)
        return;
    TOptions& o = Options();
    // The user's own folder comes first, then the one in the local-machine hive, then the default.
    const QString root = Ini->ReadString(SectionMain, KeyRootPath, QString());
    o.RootPath = root.isEmpty() ? MachineRootPath() : FolderText(root);
    o.History = HistoryFromText(Ini->ReadString(SectionStatus, QStringLiteral("History"), QString()));
    o.WarnKeinDrucker = Ini->ReadBool(SectionStatus, QStringLiteral("WarnKeinDrucker"), true);
    o.BackupFile = Ini->ReadBool(SectionStatus, QStringLiteral("BackupFile"), true);
    o.InternetConfirm = Ini->ReadBool(SectionStatus, QStringLiteral("InternetConfirm"), true);
    o.GalerieConfirm = Ini->ReadBool(SectionStatus, QStringLiteral("GalerieConfirm"), true);
    DisplayOptions.Entwurf = Ini->ReadBool(SectionStatus, QStringLiteral("Entwurf"), false);
    DisplayOptions.InnereMarkierungen = Ini->ReadBool(SectionStatus, QStringLiteral("Mark-Innere"), true);
    o.Lineal = Ini->ReadBool(SectionStatus, QStringLiteral("Lineal"), true);
    o.ProgrammStart = Ini->ReadInteger(SectionStatus, QStringLiteral("Programm-Start"), 0);
    GSPath = Ini->ReadString(SectionStatus, QStringLiteral("GSPath"), QString());
    DlgAutoUpdate = Ini->ReadBool(SectionStatus, QStringLiteral("DlgAutoUpdate"), true);
    o.LayoutPath = Ini->ReadString(SectionStatus, QStringLiteral("LayoutPath"), QString());
    DisplayOptions.UnbedruckbarerBereich
        = Ini->ReadBool(SectionStatus, QStringLiteral("Mark-DruBereich"), true);
    DisplayOptions.Falzlinien = Ini->ReadBool(SectionStatus, QStringLiteral("Mark-Trenner"), true);
    DisplayOptions.Blattanschnitte = Ini->ReadBool(SectionStatus, QStringLiteral("Anschnitte"), true);
    LoadAutoBackupSettings(*Ini);
}

void SaveOptions()
{
    if (!Ini)
        return;
    // The root path, the NewFunc count and the backup settings are not among these values; the
    // first two have SaveRootPath and SetNewFuncCount.
    const TOptions& o = Options();
    Ini->WriteString(SectionStatus, QStringLiteral("History"), HistoryToText(o.History));
    Ini->WriteBool(SectionStatus, QStringLiteral("WarnKeinDrucker"), o.WarnKeinDrucker);
    Ini->WriteBool(SectionStatus, QStringLiteral("BackupFile"), o.BackupFile);
    Ini->WriteBool(SectionStatus, QStringLiteral("InternetConfirm"), o.InternetConfirm);
    Ini->WriteBool(SectionStatus, QStringLiteral("GalerieConfirm"), o.GalerieConfirm);
    Ini->WriteBool(SectionStatus, QStringLiteral("Entwurf"), DisplayOptions.Entwurf);
    Ini->WriteBool(SectionStatus, QStringLiteral("Mark-Innere"), DisplayOptions.InnereMarkierungen);
    Ini->WriteBool(SectionStatus, QStringLiteral("Lineal"), o.Lineal);
    Ini->WriteInteger(SectionStatus, QStringLiteral("Programm-Start"), o.ProgrammStart);
    Ini->WriteString(SectionStatus, QStringLiteral("GSPath"), GSPath);
    Ini->WriteBool(SectionStatus, QStringLiteral("DlgAutoUpdate"), DlgAutoUpdate);
    Ini->WriteString(SectionStatus, QStringLiteral("LayoutPath"), o.LayoutPath);
    Ini->WriteBool(SectionStatus, QStringLiteral("Mark-DruBereich"), DisplayOptions.UnbedruckbarerBereich);
    Ini->WriteBool(SectionStatus, QStringLiteral("Mark-Trenner"), DisplayOptions.Falzlinien);
    Ini->WriteBool(SectionStatus, QStringLiteral("Anschnitte"), DisplayOptions.Blattanschnitte);
}

void SaveRootPath()
{
    if (Ini)
        Ini->WriteString(SectionMain, KeyRootPath, Options().RootPath);
}

int GetNewFuncCount()
{
    return Ini ? Ini->ReadInteger(SectionMain, KeyNewFunc, 0) : 0;
}

void SetNewFuncCount(int count)
{
    if (Ini)
        Ini->WriteInteger(SectionMain, KeyNewFunc, count);
}

void ReadLegacyRegistryOptions()
{
    TRegistry& reg = SharedRegistry();
    // Must come before the first read, since LegacyRead uses whatever hive is set. It stays set
    // after this function.
    reg.SetRootKey(TRootKey::CurrentUser);
    TOptions& o = Options();
    QString history = LegacyString(SectionStatus, QStringLiteral("History"), QString());
    // The registry keeps the history as lines, not with bars. Line ends are unified first,
    // otherwise each entry would keep a trailing carriage return; "a\r\nb\r\n" gives a and b.
    history.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    o.History = history.split(u'\n', Qt::SkipEmptyParts);
    o.WarnKeinDrucker = LegacyBool(SectionStatus, QStringLiteral("WarnKeinDrucker"), true);
    o.BackupFile = LegacyBool(SectionStatus, QStringLiteral("BackupFile"), true);
    o.InternetConfirm = LegacyBool(SectionStatus, QStringLiteral("InternetConfirm"), true);
    o.GalerieConfirm = LegacyBool(SectionStatus, QStringLiteral("GalerieConfirm"), true);
    DisplayOptions.Entwurf = LegacyBool(SectionStatus, QStringLiteral("Entwurf"), false);
    DisplayOptions.InnereMarkierungen = LegacyBool(SectionStatus, QStringLiteral("Mark-Innere"), true);
    o.Lineal = LegacyBool(SectionStatus, QStringLiteral("Lineal"), true);
    o.ProgrammStart = LegacyInteger(SectionStatus, QStringLiteral("Programm-Start"), 0);

    const QString root = LegacyString(QString(), KeyRootPath, QString());
    // GSPath and LayoutPath are not read from the registry and keep the values they have.
    o.RootPath = root.isEmpty() ? MachineRootPath() : FolderText(root);

    DlgAutoUpdate = LegacyBool(SectionStatus, QStringLiteral("DlgAutoUpdate"), true);
    DisplayOptions.UnbedruckbarerBereich = LegacyBool(SectionStatus, QStringLiteral("Mark-DruBereich"), true);
    DisplayOptions.Falzlinien = LegacyBool(SectionStatus, QStringLiteral("Mark-Trenner"), true);
    DisplayOptions.Blattanschnitte = LegacyBool(SectionStatus, QStringLiteral("Anschnitte"), true);

    TAutoBackupSettings& b = AutoBackupSettings();
    const QString fromSwitch = GetTrimmedParamValue(QStringLiteral("/SAVE="));
    b.PfadFromSwitch = !fromSwitch.isEmpty();
    b.Aktiviert = LegacyInteger(AutoBackupSection, QStringLiteral("Aktiviert"), 0);
    b.Pfad = b.PfadFromSwitch ? FolderText(fromSwitch)
                              : LegacyString(AutoBackupSection, QStringLiteral("Pfad"),
                                  GetLocalDataFolder() + QStringLiteral("Sicherungen/"));
    b.Generationen = LegacyInteger(AutoBackupSection, QStringLiteral("Generationen"), 3);
    b.Intervall = LegacyInteger(AutoBackupSection, QStringLiteral("Intervall"), 1);
    b.Datum = DateTimeFromDays(LegacyFloat(AutoBackupSection, QStringLiteral("Datum"), 0));

    // This count has no field in the options, so it goes straight into the file object; the other
    // values reach it only through SaveOptions and SaveRootPath.
    if (Ini)
        Ini->WriteInteger(SectionMain, KeyNewFunc, LegacyInteger(QString(), KeyNewFunc, 0));
}

void ImportRegistryExport(const QString& fileName)
{
    const std::unique_ptr<TMyMemIniFile> source = TMyMemIniFile::CreateFromUnicodeFile(fileName);
    if (!Ini)
        return;
    const QString marker = QStringLiteral(".xx\\");
    const QString statusPrefix = QStringLiteral("Status\\");
    for (const QString& sectionName : source->ReadSections()) {
        const QStringList lines = source->ReadSectionValues(sectionName);
        if (lines.isEmpty())
            continue;
        const qsizetype at = sectionName.indexOf(marker, 0, Qt::CaseInsensitive);
        // What follows the marker names the target section: "A.xx\Status" is found at 1 and cut
        // from 5, giving "Status". A section without the marker, or with nothing it matches, goes
        // to Main.
        const QString target = at >= 0 ? sectionName.mid(at + marker.size()) : SectionMain;
        for (const QString& line : lines) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0)
                continue;
            QString key = line.left(eq);
            key.remove(u'"');
            key = key.trimmed();
            // The root path is left out, so an export from another machine cannot redirect the
            // data folder.
            if (key.compare(KeyRootPath, Qt::CaseInsensitive) == 0)
                continue;
            // A key may carry the section in its name: "Status\Lineal" becomes "Lineal", while the
            // target section stays as found. A bare "Status\" ends up empty and is skipped below.
            if (key.startsWith(statusPrefix, Qt::CaseInsensitive))
                key = key.mid(statusPrefix.size());
            if (key.isEmpty())
                continue;
            QString value = line.mid(eq + 1);
            value.remove(u'"');
            value = value.trimmed();
            if (value.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
                bool ok = false;
                // The digits are hexadecimal: "dword:0000000a" is stored as 10 and
                // "dword:ffffffff" as -1. Unreadable digits are stored as 0.
                const uint number = value.mid(6).trimmed().toUInt(&ok, 16);
                Ini->WriteInteger(target, key, ok ? int(number) : 0);
            } else {
                // Registry exports double each backslash in a text, so "C:\\Daten" is turned back
                // into "C:\Daten".
                value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
                Ini->WriteString(target, key, value);
            }
        }
    }
    Ini->UpdateFile();
    // Reloaded so that the options in memory match the import; otherwise the next SaveOptions
    // would write the old values over it.
    LoadOptions();
}
