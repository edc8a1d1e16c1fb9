#pragma once
// A small stand-in for the Windows registry: hierarchical keys with typed values, kept in one
// file (JSON) with the two hives the program uses. Key and value names compare
// case-insensitively; key paths use "\" (a "/" is taken as well).

#include "platform/filer/exceptions.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>

enum class TRootKey { CurrentUser, LocalMachine };

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

enum class TRegDataType { Unknown, String, Integer, Float, Binary };

// The file behind the registry objects. Changes are written through at once, atomically.
class TRegistryStore {
public:
    explicit TRegistryStore(const QString& fileName);
    ~TRegistryStore();
    TRegistryStore(const TRegistryStore&) = delete;
    TRegistryStore& operator=(const TRegistryStore&) = delete;

    const QString& FileName() const { return m_fileName; }

    struct Value {
        QString Name;
        TRegDataType Type = TRegDataType::Unknown;
        QVariant Data;
    };
    struct Key {
        QString Name;
        std::map<QString, std::unique_ptr<Key>> SubKeys; // folded name -> key
        QMap<QString, Value> Values; // folded name -> value
    };

    // The key at the path below the root, or nullptr; with create, missing keys are made.
    Key* FindKey(TRootKey root, const QString& path, bool create);
    // Writes the whole store; ERegistryException when that fails.
    void Save();

private:
    void Load();
    Key& Root(TRootKey root) { return root == TRootKey::CurrentUser ? m_currentUser : m_localMachine; }

    QString m_fileName;
    Key m_currentUser;
    Key m_localMachine;
};

// Access object shaped like the toolkit's registry class: one open key at a time.
class TRegistry {
public:
    explicit TRegistry(TRegistryStore& store, TRootKey root = TRootKey::CurrentUser);

    TRootKey RootKey() const { return m_root; }
    void SetRootKey(TRootKey root);

    // Opens the key (absolute below the root when it starts with "\", else relative to the
    // open key); with canCreate a missing key is created. False when it does not exist.
    bool OpenKey(const QString& key, bool canCreate);
    // Opens for reading only; later opens have full access again.
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    bool KeyExists(const QString& key);
    bool DeleteKey(const QString& key);
    QString CurrentPath() const { return m_currentPath; }
    bool HasCurrentKey() const { return m_open; }

    bool ValueExists(const QString& name) const;
    TRegDataType GetDataType(const QString& name) const;
    QStringList GetKeyNames() const;

    // Reads raise ERegistryException for a missing value or one of another type.
    int ReadInteger(const QString& name) const;
    QString ReadString(const QString& name) const;
    bool ReadBool(const QString& name) const;
    double ReadFloat(const QString& name) const;
    QByteArray ReadBinaryData(const QString& name) const;

    // Writes raise ERegistryException without an open key, on a read-only key, or when the
    // store cannot be saved.
    void WriteInteger(const QString& name, int value);
    void WriteString(const QString& name, const QString& value);
    void WriteBool(const QString& name, bool value);
    void WriteFloat(const QString& name, double value);
    void WriteBinaryData(const QString& name, const QByteArray& value);

private:
    QString ResolvePath(const QString& key) const;
    // The open key, looked up afresh so that a key deleted meanwhile is never used.
    const TRegistryStore::Key* Current() const;
    const TRegistryStore::Value& ValueOf(const QString& name, TRegDataType type) const;
    void Write(const QString& name, TRegDataType type, const QVariant& data);

    TRegistryStore& m_store;
    TRootKey m_root;
    bool m_open = false;
    QString m_currentPath;
    bool m_currentReadOnly = false;
};
