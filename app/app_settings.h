#pragma once
// Named settings of the application: texts the program needs but never shows, each with a
// documented default (see README). A section "Einstellungen" of the options file may replace
// them. None of them is ever written to the debug log.

#include <QString>

class TMemIniFile;

struct TAppSettings {
    // An argument that begins with it (case ignored) turns on the shape design mode.
    QString DesignSwitch = QStringLiteral("/DSN");
    // The rest of the first argument that begins with it is the service code.
    QString ServiceSwitch = QStringLiteral("/S=");
    // The unscrambled service code that opens the service mode (JPEG export).
    QString ServiceAccessCode = QStringLiteral("GATDIENST");
    // The program's key below both registry hives, where older versions kept their settings.
    QString RegistryKey = QStringLiteral("Software\\R+M Oskavel\\Gruss-Atelier");
};

TAppSettings& AppSettings();
// Takes the keys "DesignSwitch", "ServiceSwitch", "ServiceAccessCode", "RegistryKey" of the
// section "Einstellungen" when present and not empty.
void LoadAppSettings(const TMemIniFile& ini);

// The start-up switches read from the command line.
struct TStartSwitches {
    bool DesignMode = false;
    QString ServiceCode; // empty without the service switch
    // The layout file to open: the second argument with the service switch, else the first
    // that is neither "-Debug" nor "/SAVE="; empty when none is given.
    QString LayoutArgument;
    bool HasArguments = false;
};
TStartSwitches ReadStartSwitches();

// True when the service code, unscrambled, equals the access code.
bool ServiceModeUnlocked(const QString& serviceCode);

// The program's own reversible scrambling of short texts: printable ASCII characters move by
// a pseudo-random sequence seeded from the text's length; others stay. The result has the
// input's length.
QString UnscrambleText(const QString& scrambled);
QString ScrambleText(const QString& plain);
