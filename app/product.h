#pragma once
// Product constants, fixed for the whole run.

#include <QString>

// The window title's words, with a grave accent where the title has an apostrophe.
inline constexpr const char* ProductName = "Oskavel's Gruss-Atelier";
inline constexpr const char* ProductId = "OskGrussAtelier";
inline constexpr const char* ProductAbbrev = "GAT";
inline constexpr const char* LayoutExt = ".gal";
inline constexpr int VersionMajor = 3;
inline constexpr int VersionMinor = 4;
// VersionMajor "." VersionMinor with two digits.
inline constexpr const char* VersionText = "3.04";
// ProductName + " " + VersionText.
inline constexpr const char* ProductTitle = "Oskavel's Gruss-Atelier 3.04";
// The application's title (task bar, message boxes).
inline constexpr const char* ApplicationTitle = "Oskavel's Gruss-Atelier";
inline constexpr const char* ProductRightsLine = "© R+M Oskavel";
inline constexpr const char* BackupAbbrev = "GAT";
inline constexpr const char* BackupFilter = "GAT-Backup-Datei|*.GAT";

// The options file: the maker's local folder + ProductAbbrev + ".opt".
QString OptionsFileName();
