/*
 * Keeps two trees of keys in memory, mirrors them in a JSON file, and gives access through an
 * object that remembers one open key as a path. The store reads the file once on construction;
 * creating or deleting a key and writing a value each end in Save, which writes both trees whole.
 * Reads go from the open path through FindKey to a typed lookup and do not touch the file. A key
 * must be opened before values are read or written, and several access objects on one store see
 * the same trees.
 */
#include "platform/system/registry_store.h"
#include "platform/filer/file_replacement.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdint>

namespace {

constexpr qint64 MaxStoreFileSize = 16 * 1024 * 1024;
// Shared by FindKey and KeyFromJson, so that a key which can be created can also be loaded again
// with its values.
constexpr int MaxKeyDepth = 64;

// These names are also the member names in the JSON root; with a changed name, Load would no
// longer find that hive in an existing file.
const QString CurrentUserName = QStringLiteral("HKEY_CURRENT_USER");
const QString LocalMachineName = QStringLiteral("HKEY_LOCAL_MACHINE");

// Gives the map key for names: "Software" and "SOFTWARE" both become "software". Inserting or
// looking up without it would miss entries or create doubles.
QString Fold(const QString& name)
{
    return name.toCaseFolded();
}

// Empty parts are dropped, so "\A//B\" gives A and B, and an empty path gives no parts, which
// FindKey takes as the hive itself.
QStringList SplitPath(const QString& path)
{
    QString p = path;
    p.replace(u'/', u'\\');
    return p.split(u'\\', Qt::SkipEmptyParts);
}

// These words are stored in the file; after changing one, values saved under the old word would
// load as Unknown and be skipped.
QString TypeName(TRegDataType type)
{
    switch (type) {
    case TRegDataType::String:
        return QStringLiteral("sz");
    case TRegDataType::Integer:
        return QStringLiteral("dword");
    case TRegDataType::Float:
        return QStringLiteral("float");
    case TRegDataType::Binary:
        return QStringLiteral("binary");
    case TRegDataType::Unknown:
        break;
    }
    return QString();
}

TRegDataType TypeOfName(const QString& name)
{
    for (TRegDataType t :
        { TRegDataType::String, TRegDataType::Integer, TRegDataType::Float, TRegDataType::Binary })
        if (TypeName(t) == name)
            return t;
    return TRegDataType::Unknown;
}

QJsonObject KeyToJson(const TRegistryStore::Key& key)
{
    QJsonObject obj;
    obj.insert(QStringLiteral("name"), key.Name);
    QJsonArray values;
    for (const TRegistryStore::Value& v : key.Values) {
        QJsonObject jv;
        jv.insert(QStringLiteral("name"), v.Name);
        // JSON has one kind of number, so the type is stored beside the data; it tells KeyFromJson
        // whether a 2 was an integer or a float.
        jv.insert(QStringLiteral("type"), TypeName(v.Type));
        // JSON has no byte type, so binary data travels as Base64 text and is decoded in
        // KeyFromJson.
        if (v.Type == TRegDataType::Binary)
            jv.insert(QStringLiteral("data"), QString::fromLatin1(v.Data.toByteArray().toBase64()));
        else
            jv.insert(QStringLiteral("data"), QJsonValue::fromVariant(v.Data));
        values.append(jv);
    }
    obj.insert(QStringLiteral("values"), values);
    QJsonArray keys;
    // The folded name is not written, as loading derives it again from the name. Keys come out in
    // the order of their folded names.
    for (const auto& [folded, sub] : key.SubKeys)
        keys.append(KeyToJson(*sub));
    obj.insert(QStringLiteral("keys"), keys);
    return obj;
}

void KeyFromJson(const QJsonObject& obj, TRegistryStore::Key& key, int depth)
{
    // The hive has depth 0, so a key 64 levels down still gets its content, while one at level 65
    // stays empty. This also bounds the recursion.
    if (depth > MaxKeyDepth)
        return;
    const QJsonArray values = obj.value(QStringLiteral("values")).toArray();
    for (const QJsonValue& jv : values) {
        const QJsonObject o = jv.toObject();
        TRegistryStore::Value v;
        v.Name = o.value(QStringLiteral("name")).toString();
        v.Type = TypeOfName(o.value(QStringLiteral("type")).toString());
        const QJsonValue data = o.value(QStringLiteral("data"));
        switch (v.Type) {
        case TRegDataType::String:
            v.Data = data.toString();
            break;
        case TRegDataType::Integer:
            // A number outside the int range is held at its limit instead of wrapping: 3000000000
            // becomes 2147483647.
            v.Data = static_cast<int>(std::clamp<qint64>(data.toInteger(), INT32_MIN, INT32_MAX));
            break;
        case TRegDataType::Float:
            v.Data = data.toDouble();
            break;
        case TRegDataType::Binary:
            v.Data = QByteArray::fromBase64(data.toString().toLatin1());
            break;
        case TRegDataType::Unknown:
            // Leaves the switch and goes on with the next value, so an entry of unknown type never
            // reaches the insert below.
            continue;
        }
        key.Values.insert(Fold(v.Name), v);
    }
    const QJsonArray keys = obj.value(QStringLiteral("keys")).toArray();
    for (const QJsonValue& jk : keys) {
        const QJsonObject o = jk.toObject();
        const QString name = o.value(QStringLiteral("name")).toString();
        // SplitPath cuts at the backslash and drops empty parts, so no path could ever reach such
        // a key.
        if (name.isEmpty() || name.contains(u'\\'))
            continue;
        auto sub = std::make_unique<TRegistryStore::Key>();
        sub->Name = name;
        KeyFromJson(o, *sub, depth + 1);
        // Of two keys whose names differ just in case, the later one replaces the earlier with its
        // whole subtree; they are not merged.
        key.SubKeys.insert_or_assign(Fold(name), std::move(sub));
    }
}

} // namespace

TRegistryStore::TRegistryStore(const QString& fileName)
    : m_fileName(fileName)
{
    m_currentUser.Name = CurrentUserName;
    m_localMachine.Name = LocalMachineName;
    Load();
}

TRegistryStore::~TRegistryStore() = default;

void TRegistryStore::Load()
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxStoreFileSize)
        return; // no store yet, or not ours: start empty
    // Text that does not parse gives an empty object, and a hive missing from it simply stays
    // without keys.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    KeyFromJson(root.value(CurrentUserName).toObject(), m_currentUser, 0);
    KeyFromJson(root.value(LocalMachineName).toObject(), m_localMachine, 0);
}

void TRegistryStore::Save()
{
    QJsonObject root;
    root.insert(CurrentUserName, KeyToJson(m_currentUser));
    root.insert(LocalMachineName, KeyToJson(m_localMachine));
    const QByteArray bytes = QJsonDocument(root).toJson();
    QString cause;
    if (!WriteFileWhole(m_fileName, bytes, &cause))
        throw ERegistryException(
            QStringLiteral("Die Registrierungsdatei \"%1\" kann nicht geschrieben werden: %2").arg(m_fileName, cause));
}

TRegistryStore::Key* TRegistryStore::FindKey(TRootKey root, const QString& path, bool create)
{
    Key* key = &Root(root);
    const QStringList parts = SplitPath(path);
    // Refused even with create, before anything is added: a key 65 parts deep would lose its
    // values at the next load.
    if (parts.size() > MaxKeyDepth)
        return nullptr;
    bool created = false;
    for (const QString& part : parts) {
        const QString folded = Fold(part);
        auto it = key->SubKeys.find(folded);
        if (it == key->SubKeys.end()) {
            if (!create)
                return nullptr;
            auto sub = std::make_unique<Key>();
            // Keeps the spelling of the first creation; opening the key later in another case does
            // not change it.
            sub->Name = part;
            it = key->SubKeys.emplace(folded, std::move(sub)).first;
            created = true;
        }
        key = it->second.get();
    }
    // One save after the loop covers all new parts: creating A\B\C writes the file once, and
    // finding existing keys writes nothing.
    if (created)
        Save();
    return key;
}

TRegistry::TRegistry(TRegistryStore& store, TRootKey root)
    : m_store(store)
    , m_root(root)
{
}

void TRegistry::SetRootKey(TRootKey root)
{
    // The open path belongs to the old root; kept, it would silently point into the other hive.
    CloseKey();
    m_root = root;
}

// With "Software\App" open, "Data/Recent" gives "Software\App\Data\Recent", while "\Data" gives
// "Data". Slashes are turned first so that a leading "/" counts as absolute too.
QString TRegistry::ResolvePath(const QString& key) const
{
    QString k = key;
    k.replace(u'/', u'\\');
    if (k.startsWith(u'\\') || !m_open)
        return SplitPath(k).join(u'\\');
    return SplitPath(m_currentPath + u'\\' + k).join(u'\\');
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    // Resolved while the previous key is still current, as a relative name builds on it. If the
    // lookup fails, the previous key stays open.
    const QString path = ResolvePath(key);
    if (!m_store.FindKey(m_root, path, canCreate))
        return false;
    // A flag of its own is needed because the path is empty when the hive itself is open.
    m_open = true;
    m_currentPath = path;
    m_currentReadOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    const QString path = ResolvePath(key);
    if (!m_store.FindKey(m_root, path, false))
        return false;
    m_open = true;
    m_currentPath = path;
    m_currentReadOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    m_open = false;
    m_currentPath.clear();
    m_currentReadOnly = false;
}

bool TRegistry::KeyExists(const QString& key)
{
    return m_store.FindKey(m_root, ResolvePath(key), false);
}

bool TRegistry::DeleteKey(const QString& key)
{
    const QStringList parts = SplitPath(ResolvePath(key));
    // No parts means the hive itself, which cannot be deleted.
    if (parts.isEmpty())
        return false;
    // For a key directly below the hive the parent path is empty, and FindKey answers the hive.
    // Erasing the entry frees the whole subtree, as the map owns it.
    TRegistryStore::Key* parent = m_store.FindKey(m_root, parts.mid(0, parts.size() - 1).join(u'\\'), false);
    if (!parent || parent->SubKeys.erase(Fold(parts.last())) == 0)
        return false;
    m_store.Save();
    return true;
}

const TRegistryStore::Key* TRegistry::Current() const
{
    return m_open ? m_store.FindKey(m_root, m_currentPath, false) : nullptr;
}

bool TRegistry::ValueExists(const QString& name) const
{
    const TRegistryStore::Key* key = Current();
    return key && key->Values.contains(Fold(name));
}

// Unknown stands for a missing value as well as for no open key, so callers can check here before
// a read that would throw.
TRegDataType TRegistry::GetDataType(const QString& name) const
{
    const TRegistryStore::Key* key = Current();
    if (!key)
        return TRegDataType::Unknown;
    const auto it = key->Values.constFind(Fold(name));
    return it == key->Values.constEnd() ? TRegDataType::Unknown : it->Type;
}

QStringList TRegistry::GetKeyNames() const
{
    QStringList names;
    if (const TRegistryStore::Key* key = Current())
        for (const auto& [folded, sub] : key->SubKeys)
            names.append(sub->Name);
    return names;
}

// No conversion takes place: an Integer read as Float throws, just like a missing value. The
// reference points into the key's map, so take the data out before the store changes.
const TRegistryStore::Value& TRegistry::ValueOf(const QString& name, TRegDataType type) const
{
    const TRegistryStore::Key* key = Current();
    if (!key)
        throw ERegistryException(QStringLiteral("Kein Registrierungsschlüssel geöffnet."));
    const auto it = key->Values.constFind(Fold(name));
    if (it == key->Values.constEnd() || it->Type != type)
        throw ERegistryException(QStringLiteral("Ungültiger Datentyp für '%1'").arg(name));
    return *it;
}

int TRegistry::ReadInteger(const QString& name) const
{
    return ValueOf(name, TRegDataType::Integer).Data.toInt();
}

QString TRegistry::ReadString(const QString& name) const
{
    return ValueOf(name, TRegDataType::String).Data.toString();
}

bool TRegistry::ReadBool(const QString& name) const
{
    // Booleans are stored as Integer, and any value other than 0 counts as true.
    return ReadInteger(name) != 0;
}

double TRegistry::ReadFloat(const QString& name) const
{
    return ValueOf(name, TRegDataType::Float).Data.toDouble();
}

QByteArray TRegistry::ReadBinaryData(const QString& name) const
{
    return ValueOf(name, TRegDataType::Binary).Data.toByteArray();
}

void TRegistry::Write(const QString& name, TRegDataType type, const QVariant& data)
{
    TRegistryStore::Key* key = m_open ? m_store.FindKey(m_root, m_currentPath, false) : nullptr;
    if (!key || m_currentReadOnly)
        throw ERegistryException(QStringLiteral("Fehler beim Setzen der Daten für '%1'").arg(name));
    // Replaces an existing value completely, with its type and spelling, so writing a string over
    // an integer makes it a String.
    key->Values.insert(Fold(name), TRegistryStore::Value { name, type, data });
    m_store.Save();
}

void TRegistry::WriteInteger(const QString& name, int value)
{
    Write(name, TRegDataType::Integer, value);
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    Write(name, TRegDataType::String, value);
}

void TRegistry::WriteBool(const QString& name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

void TRegistry::WriteFloat(const QString& name, double value)
{
    Write(name, TRegDataType::Float, value);
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value)
{
    Write(name, TRegDataType::Binary, value);
}
