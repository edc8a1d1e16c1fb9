#pragma once
// The user's options: one ini file ("GAT.opt" in the maker's local folder) held in memory,
// the takeover of older settings from the registry on the first start, and the import of
// registry export files that backups of older versions carry. Values that lower layers read
// (DlgAutoUpdate, GSPath, the display toggles) live in base/program_state.h; the rest here.

#include <QDateTime>
#include <QString>
#include <QStringList>

class TMemIniFile;
class TMyMemIniFile;

struct TOptions {
    QString RootPath; // the data folder, ending with "/"
    QStringList History; // the recent files, newest first
    bool WarnKeinDrucker = true;
    bool BackupFile = true;
    bool InternetConfirm = true;
    bool GalerieConfirm = true;
    bool Lineal = true;
    int ProgrammStart = 0; // the welcome window's start choice
    QString LayoutPath; // folder of the last layout file dialog
};
TOptions& Options();

// The automatic backup's settings (section "Datensicherung\Automatisch").
struct TAutoBackupSettings {
    int Aktiviert = 0; // 0 never, 1 at program start, 2 at program end
    QString Pfad;
    int Generationen = 3;
    int Intervall = 1; // days
    QDateTime Datum; // last automatic backup; invalid for none
    bool PfadFromSwitch = false; // "/SAVE=" replaced the folder for this run
};
TAutoBackupSettings& AutoBackupSettings();
inline const QString AutoBackupSection = QStringLiteral("Datensicherung\\Automatisch");
// The "/SAVE=" folder when given, else "Pfad" (default: the local data folder + "Sicherungen/").
void LoadAutoBackupSettings(const TMemIniFile& ini);

// The options file object; null before OpenOptionsFile.
TMyMemIniFile* OptionsFile();
// Creates the options object on the file (once; later calls keep it) and, when the file
// existed, loads the options. Answers whether the file existed. A file that exists but cannot
// be read ("MsgOptionsFileError", with its path and why) leaves the defaults.
bool OpenOptionsFile(const QString& fileName);
// Frees the options object without writing it.
void CloseOptionsFile();
// Writes the options file to disk atomically. A failure is shown to the user (the old file
// stays) and answers false. A file that could not be read at start is written over only when
// the user agrees ("DlgOptionsFileOverwrite", asked once a run).
bool FlushOptionsFile();

void LoadOptions();
// Writes the "Status" keys into the in-memory file.
void SaveOptions();
void SaveRootPath();
int GetNewFuncCount();
void SetNewFuncCount(int count);

// The data folder when neither the options nor the registry name one: the documents folder
// + "GAT-Daten/".
QString DefaultRootPath();

// Takes the settings of older versions over from the registry (current-user hive, below the
// program's key; "RootPath" from the local-machine hive when the user's is empty).
void ReadLegacyRegistryOptions();

// Imports a registry export file (UTF-16) into the options, writes the file and loads the
// options again. The data folder is never imported.
void ImportRegistryExport(const QString& fileName);

// The recent-files text form of the options file: lines joined with "|".
QStringList HistoryFromText(const QString& text);
QString HistoryToText(const QStringList& history);
