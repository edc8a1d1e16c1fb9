#include "base/settings_storage.h"

#include "base/data_folders.h"
#include "base/file_services.h"

QString RegistryBaseKey;

namespace {

const QString KeyWinState = QStringLiteral("WinState");
const QString KeyWinLeft = QStringLiteral("WinLeft");
const QString KeyWinTop = QStringLiteral("WinTop");
const QString KeyWinHeight = QStringLiteral("WinHeight");
const QString KeyWinWidth = QStringLiteral("WinWidth");

std::unique_ptr<TRegistryStore> Store;
std::unique_ptr<TRegistry> Registry;

QString SectionKey(const QString& section)
{
    return section.isEmpty() ? RegistryBaseKey : RegistryBaseKey + u'\\' + section;
}

// Opens the section's key for a typed read; false when that is not possible.
bool OpenForRead(const QString& section, bool readOnly)
{
    TRegistry& reg = SharedRegistry();
    reg.CloseKey();
    const QString key = u'\\' + SectionKey(section);
    return readOnly ? reg.OpenKeyReadOnly(key) : reg.OpenKey(key, true);
}

template <typename T, typename Read> T RegRead(const QString& section, bool readOnly, const T& def, Read read)
{
    try {
        if (!OpenForRead(section, readOnly))
            return def;
        const T value = read(SharedRegistry());
        SharedRegistry().CloseKey();
        return value;
    } catch (const std::exception&) {
        SharedRegistry().CloseKey();
        return def;
    }
}

} // namespace

TRegistry& SharedRegistry()
{
    if (!Registry)
        InitSettingsStorage();
    return *Registry;
}

QString RegistryFileName()
{
    return GetLocalMakerFolderCached() + QStringLiteral("Registry.json");
}

void InitSettingsStorage()
{
    Registry.reset();
    Store = std::make_unique<TRegistryStore>(RegistryFileName());
    Registry = std::make_unique<TRegistry>(*Store, TRootKey::LocalMachine);
}

void DoneSettingsStorage()
{
    Registry.reset();
    Store.reset();
}

bool RegReadBool(const QString& section, const QString& name, bool def)
{
    return RegRead<bool>(section, false, def, [&](TRegistry& r) { return r.ReadBool(name); });
}

double RegReadFloat(const QString& section, const QString& name, double def)
{
    return RegRead<double>(section, false, def, [&](TRegistry& r) { return r.ReadFloat(name); });
}

int RegReadInteger(const QString& section, const QString& name, int def, bool readOnly)
{
    return RegRead<int>(section, readOnly, def, [&](TRegistry& r) { return r.ReadInteger(name); });
}

QString RegReadString(const QString& section, const QString& name, const QString& def, bool readOnly)
{
    const QString value
        = RegRead<QString>(section, readOnly, def, [&](TRegistry& r) { return r.ReadString(name); });
    return value.isEmpty() ? def : value;
}

TFormPlacement RegReadFormPlacement(const QString& section, int height, int width)
{
    const QString key = QStringLiteral("Status\\") + section;
    TFormPlacement p;
    p.WinState = RegReadInteger(key, KeyWinState, 0);
    p.WinLeft = RegReadInteger(key, KeyWinLeft, -1);
    p.WinTop = RegReadInteger(key, KeyWinTop, -1);
    p.WinHeight = RegReadInteger(key, KeyWinHeight, height);
    p.WinWidth = RegReadInteger(key, KeyWinWidth, width);
    return p;
}

std::unique_ptr<TMyMemIniFile> TMyMemIniFile::CreateFromUnicodeFile(const QString& fileName)
{
    auto ini = std::make_unique<TMyMemIniFile>();
    QString text = ReadUnicodeTextFile(fileName);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ini->SetStrings(text.split(u'\n'));
    ini->Rename(fileName, false);
    return ini;
}

TFormPlacement TMyMemIniFile::ReadFormPlacement(const QString& section, int height, int width) const
{
    TFormPlacement p;
    p.WinState = ReadInteger(section, KeyWinState, 0);
    p.WinLeft = ReadInteger(section, KeyWinLeft, -1);
    p.WinTop = ReadInteger(section, KeyWinTop, -1);
    p.WinHeight = ReadInteger(section, KeyWinHeight, height);
    p.WinWidth = ReadInteger(section, KeyWinWidth, width);
    return p;
}

void TMyMemIniFile::WriteFormPlacement(const QString& section, const TFormPlacement& p)
{
    WriteInteger(section, KeyWinState, p.WinState);
    WriteInteger(section, KeyWinLeft, p.WinLeft);
    WriteInteger(section, KeyWinTop, p.WinTop);
    WriteInteger(section, KeyWinHeight, p.WinHeight);
    WriteInteger(section, KeyWinWidth, p.WinWidth);
}
