#pragma once
// The program's settings stores: the registry stand-in (older settings, read with defaults
// that never fail) and the in-memory ini file of the options, each able to keep the record of
// a window's placement (placing the window itself is controls/form_placement.h).

#include "platform/system/mem_ini_file.h"
#include "platform/system/registry_store.h"

#include <QString>

#include <memory>

// The program's settings key below the root, set once at start by the application services.
extern QString RegistryBaseKey;

// The registry object of the whole program, made by InitSettingsStorage with the root
// HKEY_LOCAL_MACHINE; the application services switch the root as they need.
TRegistry& SharedRegistry();
// The file of the registry store: "Registry.json" in the maker's local folder.
QString RegistryFileName();
void InitSettingsStorage();
void DoneSettingsStorage();

// Typed reads of RegistryBaseKey + "\" + section (the base key itself for an empty section).
// Every failure answers the default. Without readOnly a missing key is created.
bool RegReadBool(const QString& section, const QString& name, bool def);
double RegReadFloat(const QString& section, const QString& name, double def);
int RegReadInteger(const QString& section, const QString& name, int def, bool readOnly = false);
// Also the default for an empty value.
QString RegReadString(const QString& section, const QString& name, const QString& def, bool readOnly = false);

// A window's placement: the state (0 normal, 1 minimised, 2 maximised) and the normal bounds.
struct TFormPlacement {
    int WinState = 0;
    int WinLeft = -1;
    int WinTop = -1;
    int WinHeight = 0;
    int WinWidth = 0;
};

// A placement kept in the registry section "Status\" + the section name; a missing left or top
// answers -1, a missing height or width the given size.
TFormPlacement RegReadFormPlacement(const QString& section, int height, int width);

class TMyMemIniFile : public TMemIniFile {
public:
    using TMemIniFile::TMemIniFile;

    // An ini object holding a UTF-16 text file (an exported registry file, after its
    // byte-order mark); its file name is set afterwards without reading the file again.
    // Raises when the file cannot be opened.
    static std::unique_ptr<TMyMemIniFile> CreateFromUnicodeFile(const QString& fileName);

    bool GetBool(const QString& section, const QString& key, bool def) const
    {
        return ReadBool(section, key, def);
    }
    void SetBool(const QString& section, const QString& key, bool value) { WriteBool(section, key, value); }

    // A placement kept in the section, with the defaults of RegReadFormPlacement.
    TFormPlacement ReadFormPlacement(const QString& section, int height, int width) const;
    void WriteFormPlacement(const QString& section, const TFormPlacement& placement);
};
