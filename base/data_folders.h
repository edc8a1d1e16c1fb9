#pragma once
// Where the program and the user's data live, the values fixed at start, and the queries of
// the command line. Folder texts end with "/". The Windows folders map to the XDG base
// directories: per-user application data -> $XDG_DATA_HOME, common application data -> the
// same user folder (the system folders are only read), local application data -> $XDG_CONFIG_HOME, documents -> the XDG
// documents folder; when a variable is unset, the folder falls back to its XDG default below
// $HOME. The maker's folder stays one level below them.

#include <QString>
#include <QStringList>

inline const QString MakerFolderName = QStringLiteral("R+M Oskavel/");

// Values set at start by InitProgramValues.
extern bool DebugEnabled; // an argument starts with "-Debug"
extern QString ProgramName; // program file name without folder and extension
extern QString ProgramFolder;
extern QString TempFolder;
extern QString LocalDataFolder;
extern QString DocumentsFolder;
extern QString DebugLogFolder; // the per-user state folder of the program
extern QString WorkingDataFolder; // set by SetUserDataSubfolder; empty until then
// The folder that holds the installed program's shared data, in place of the Windows
// program-files folder; default: the folder above ProgramFolder (the installation prefix).
extern QString ProgramFilesFolder;
// The installed program's own read-only data: ProgramFilesFolder + "share/gruss-atelier/".
extern QString ProgramDataFolder;

void InitProgramValues();
void ClearProgramValues();

// The maker's folder below the per-user application data, created.
QString GetUserDataFolder();
// The folder of the data shared by the program's parts (graphic fonts, fill pictures): the
// user's data folder, for the system data folders are not the user's to write. What earlier
// versions kept in "~/.local/share/Gemeinsame Dateien/<maker>/" is moved there on first use.
// `exists` tells whether the folder exists afterwards.
QString GetCommonDataFolder(bool* exists = nullptr);
// Moves the old folder's contents into the new one without replacing anything there; the old
// folder (and its parent, when that becomes empty) is removed once it is empty.
void MoveOldCommonData(const QString& oldFolder, const QString& newFolder);
QString GetCommonDataFolderCached();
// The per-user configuration folder itself; only the fallback is created.
QString GetLocalDataFolder();
// The user's documents folder; created when missing.
QString GetDocumentsFolder();
// The maker's folder below the local application data (where the options live), created.
QString GetLocalMakerFolder();
QString GetLocalMakerFolderCached();
// The per-user state folder of the maker (debug log), created with owner-only access.
QString GetStateMakerFolder();
// Forgets the cached folders (tests that change the environment).
void ResetFolderCaches();
// Sets WorkingDataFolder to the user data folder, plus the sub-folder when one is given.
void SetUserDataSubfolder(const QString& subfolder = QString());
// 2 the temporary folder; 0 and 1 (the Windows and system folders) have no counterpart here
// and answer an empty text.
QString GetWindowsFolder(int kind);

// The arguments after the program name; from the application unless set explicitly.
QStringList CommandLineArgs();
void SetCommandLine(const QStringList& argumentsWithoutProgram);

// Arguments compared case-insensitively over the length of the prefix.
bool HasParam(const QString& prefix);
QString GetParamValue(const QString& prefix); // the rest, at most 256 characters
QString GetTrimmedParamValue(const QString& prefix); // the rest, at most 255, trimmed

// The login name of the user; empty when unknown.
QString GetLoginUserName();
