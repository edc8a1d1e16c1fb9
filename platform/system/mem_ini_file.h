#pragma once
// An ini file held in memory: sections of key=value lines, read and written as a whole.
// Section and key names compare case-insensitively; the order of sections and keys is
// kept as read or added. Booleans are stored as "1" and "0".

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TMemIniFile {
public:
    // Reads the file when it exists: UTF-8, or Windows-1252 when the bytes are not valid UTF-8.
    // A file that exists but cannot be read (no rights, larger than 64 MB, a read error) leaves
    // the content empty and says why in LoadProblem.
    explicit TMemIniFile(const QString& fileName = QString());
    virtual ~TMemIniFile() = default;

    const QString& FileName() const { return m_fileName; }
    // Why the existing file could not be read, in German; empty when it was read or is missing.
    // Writing the content then would replace the user's file by defaults: callers ask first.
    const QString& LoadProblem() const { return m_loadProblem; }
    void ForgetLoadProblem() { m_loadProblem.clear(); }
    // Changes the file name; with reload the content is replaced by that file's content.
    void Rename(const QString& fileName, bool reload);

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Decimal or hexadecimal ("$1F", "0x1F"); the default when the value is no integer.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    void WriteInteger(const QString& section, const QString& key, int value);
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    void WriteBool(const QString& section, const QString& key, bool value);
    // Written with a full stop; a comma is accepted on reading.
    double ReadFloat(const QString& section, const QString& key, double def) const;
    void WriteFloat(const QString& section, const QString& key, double value);
    // "dd.MM.yyyy" and "dd.MM.yyyy hh:mm:ss"; ISO dates are accepted on reading.
    QDate ReadDate(const QString& section, const QString& key, const QDate& def) const;
    void WriteDate(const QString& section, const QString& key, const QDate& value);
    QDateTime ReadDateTime(const QString& section, const QString& key, const QDateTime& def) const;
    void WriteDateTime(const QString& section, const QString& key, const QDateTime& value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const; // the keys, in order
    QStringList ReadSectionValues(const QString& section) const; // "key=value" lines
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    void Clear();

    // The whole content as lines, and its replacement by lines.
    QStringList GetStrings() const;
    void SetStrings(const QStringList& lines);

    // Writes the whole content to the file atomically; EWriteError when that fails
    // (the old file is then left untouched).
    void UpdateFile() const;

private:
    struct Entry {
        QString Key;
        QString Value;
    };
    struct Section {
        QString Name;
        QList<Entry> Entries;
        QHash<QString, qsizetype> Index; // folded key -> first entry
        void Reindex();
    };

    static QString Fold(const QString& name) { return name.toCaseFolded(); }
    const Section* FindSection(const QString& name) const;
    Section& SectionFor(const QString& name);
    const Entry* FindEntry(const QString& section, const QString& key) const;
    void LoadFile();

    QString m_fileName;
    QString m_loadProblem;
    QList<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // folded name -> position in m_sections
};

// Decodes ini or text file bytes: UTF-8 (a byte-order mark is dropped), or Windows-1252 when
// they are not valid UTF-8.
QString DecodeTextFileBytes(const QByteArray& bytes);
