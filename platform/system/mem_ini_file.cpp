/*
 * Holds an options file in memory as an ordered list of sections, each an ordered list of entries,
 * with hash indexes that map folded names to list positions. Loading decodes the bytes and hands
 * the lines to SetStrings; UpdateFile goes the other way through GetStrings, and nothing reaches
 * the disk before it is called. Values stay text: the typed readers parse on each call and fall
 * back to the caller's default, and the typed writers all end in WriteString. A null value marks a
 * line without '='; it keeps its place for writing back but is never indexed, so lookups don't
 * find it.
 */
#include "platform/system/mem_ini_file.h"

#include "platform/filer/cp1252.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/file_errors.h"
#include "platform/filer/file_replacement.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>

namespace {

// An options file is a few kilobytes; anything far larger is not ours.
constexpr qint64 MaxIniFileSize = 64 * 1024 * 1024;

const QString DateFormat = QStringLiteral("dd.MM.yyyy");
const QString DateTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// Accepts decimal, "$" and "0x" texts with an optional minus in front, so "-$10" gives -16. On
// failure `value` is left untouched.
bool ParseInteger(QString text, int& value)
{
    text = text.trimmed();
    bool ok = false;
    int base = 10;
    bool negative = false;
    if (text.startsWith(u'-')) {
        negative = true;
        text.remove(0, 1);
    }
    if (text.startsWith(u'$')) {
        base = 16;
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    // toLongLong would take a sign of its own, so "--5" or "$-5" must be refused here; a leading
    // plus is refused too.
    if (text.isEmpty() || text.startsWith(u'-') || text.startsWith(u'+'))
        return false;
    const qlonglong v = text.toLongLong(&ok, base);
    if (!ok)
        return false;
    const qlonglong signedValue = negative ? -v : v;
    // Hexadecimal texts may spell the full 32 bits ("$FFFFFFFF" is -1).
    if (base == 16 && !negative && v <= 0xFFFFFFFFLL) {
        value = static_cast<int>(static_cast<uint32_t>(v));
        return true;
    }
    // The wider type makes overflow visible: "3000000000" parses as qlonglong but is refused here
    // instead of wrapping to a negative number.
    if (signedValue < INT32_MIN || signedValue > INT32_MAX)
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

} // namespace

QString DecodeTextFileBytes(const QByteArray& bytes)
{
    QByteArrayView data(bytes);
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    // Stateless makes a sequence cut off at the end of the data count as an error, instead of
    // being held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion runs when the result is assigned to the QString, so hasError() means
    // something only after this line.
    QString text = utf8(data);
    if (!utf8.hasError())
        return text;
    // One invalid sequence switches the whole text to Windows-1252; a lone byte FC, "ü" in that
    // code page, is enough.
    return DecodeWindows1252(data.constData(), data.size());
}

// Needed whenever an entry is removed, because the index stores positions and all later ones shift
// down by one.
void TMemIniFile::Section::Reindex()
{
    Index.clear();
    for (qsizetype i = 0; i < Entries.size(); ++i)
        if (!Entries[i].Value.isNull())
            Index.insert(Fold(Entries[i].Key), i);
    // QHash::insert keeps the last; the first of duplicate keys must win, as on lookup.
    for (qsizetype i = Entries.size() - 1; i >= 0; --i)
        if (!Entries[i].Value.isNull())
            Index.insert(Fold(Entries[i].Key), i);
}

TMemIniFile::TMemIniFile(const QString& fileName)
    : m_fileName(fileName)
{
    LoadFile();
}

// Without `reload` the entries in memory stay, and the next UpdateFile writes them under the new
// name; with it, changes not yet written are lost.
void TMemIniFile::Rename(const QString& fileName, bool reload)
{
    m_fileName = fileName;
    if (reload)
        LoadFile();
}

// The old content goes first, so after any early return the object is empty; m_loadProblem tells a
// failed read from a missing file, which leaves it empty.
void TMemIniFile::LoadFile()
{
    Clear();
    m_loadProblem.clear();
    if (m_fileName.isEmpty())
        return;
    QFile file(m_fileName);
    if (!file.exists() || QFileInfo(m_fileName).isDir())
        return; // a missing options file is an empty one; a folder there holds nothing to keep
    // Cleared so that a value left by an earlier call is not taken for the cause of this failure.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        m_loadProblem = errno == EACCES || errno == EPERM
            ? QStringLiteral("Keine Berechtigung: Sie dürfen diese Datei nicht lesen.")
            : FileErrorCause(file, errno);
        return;
    }
    if (file.size() > MaxIniFileSize) {
        m_loadProblem = QStringLiteral("Die Datei ist größer als 64 MB und damit keine Einstellungsdatei.");
        return;
    }
    errno = 0;
    const QByteArray bytes = file.readAll();
    // The size comparison also catches a read that ended short without reporting an error.
    if (file.error() != QFileDevice::NoError || bytes.size() != file.size()) {
        m_loadProblem = FileErrorCause(file, errno);
        return;
    }
    // Files with CRLF endings work too: the '\r' left on each line is trimmed in SetStrings.
    SetStrings(DecodeTextFileBytes(bytes).split(u'\n'));
}

const TMemIniFile::Section* TMemIniFile::FindSection(const QString& name) const
{
    const auto it = m_sectionIndex.constFind(Fold(name));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[*it];
}

// Creates the section when it is missing. The reference points into m_sections, so don't keep it
// across a call that adds or removes sections.
TMemIniFile::Section& TMemIniFile::SectionFor(const QString& name)
{
    const QString folded = Fold(name);
    const auto it = m_sectionIndex.constFind(folded);
    if (it != m_sectionIndex.constEnd())
        return m_sections[*it];
    // The size before the append is the position the new section is about to get.
    m_sectionIndex.insert(folded, m_sections.size());
    m_sections.append(Section { name, {}, {} });
    return m_sections.last();
}

const TMemIniFile::Entry* TMemIniFile::FindEntry(const QString& section, const QString& key) const
{
    const Section* s = FindSection(section);
    if (!s)
        return nullptr;
    const auto it = s->Index.constFind(Fold(key));
    return it == s->Index.constEnd() ? nullptr : &s->Entries[*it];
}

// An entry "key=" gives an empty string, not the default.
QString TMemIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const Entry* e = FindEntry(section, key);
    return e ? e->Value : def;
}

void TMemIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    Section& s = SectionFor(section);
    const QString folded = Fold(key);
    // A null value would turn the entry into a line without '=', so it is stored as an empty
    // string.
    const QString stored = value.isNull() ? QStringLiteral("") : value;
    const auto it = s.Index.constFind(folded);
    if (it != s.Index.constEnd()) {
        s.Entries[*it].Value = stored;
        return;
    }
    s.Index.insert(folded, s.Entries.size());
    s.Entries.append(Entry { key, stored });
}

// The default also covers text that is no number or doesn't fit an int.
int TMemIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    const Entry* e = FindEntry(section, key);
    int value = 0;
    return e && ParseInteger(e->Value, value) ? value : def;
}

void TMemIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

// Any number but 0 counts as true; words such as "true" don't parse and give the default.
bool TMemIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TMemIniFile::ReadFloat(const QString& section, const QString& key, double def) const
{
    const Entry* e = FindEntry(section, key);
    if (!e)
        return def;
    bool ok = false;
    // Works on a copy because replace changes the string in place. "1,5" reads as 1.5, while
    // "1.234,5" becomes "1.234.5" and gives the default.
    const double v = QString(e->Value).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok ? v : def;
}

void TMemIniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    // 17 significant digits bring back exactly the same double on reading.
    WriteString(section, key, QString::number(value, 'g', 17));
}

QDate TMemIniFile::ReadDate(const QString& section, const QString& key, const QDate& def) const
{
    const QString text = ReadString(section, key, QString()).trimmed();
    QDate d = QDate::fromString(text, DateFormat);
    // ISO dates such as "2024-12-24" are read as well, though WriteDate doesn't produce them.
    if (!d.isValid())
        d = QDate::fromString(text, Qt::ISODate);
    return d.isValid() ? d : def;
}

void TMemIniFile::WriteDate(const QString& section, const QString& key, const QDate& value)
{
    // An invalid date is stored as empty text, which ReadDate answers with its default.
    WriteString(section, key, value.toString(DateFormat));
}

QDateTime TMemIniFile::ReadDateTime(const QString& section, const QString& key, const QDateTime& def) const
{
    const QString text = ReadString(section, key, QString()).trimmed();
    QDateTime d = QDateTime::fromString(text, DateTimeFormat);
    if (!d.isValid())
        d = QDateTime::fromString(text, Qt::ISODate);
    // A date alone, such as "24.12.2024", counts as the start of that day.
    if (!d.isValid()) {
        const QDate date = QDate::fromString(text, DateFormat);
        if (date.isValid())
            d = date.startOfDay();
    }
    return d.isValid() ? d : def;
}

void TMemIniFile::WriteDateTime(const QString& section, const QString& key, const QDateTime& value)
{
    // The format has neither milliseconds nor a time zone, so both are lost.
    WriteString(section, key, value.toString(DateTimeFormat));
}

bool TMemIniFile::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString& section, const QString& key) const
{
    return FindEntry(section, key) != nullptr;
}

QStringList TMemIniFile::ReadSections() const
{
    QStringList names;
    names.reserve(m_sections.size());
    for (const Section& s : m_sections)
        names.append(s.Name);
    return names;
}

QStringList TMemIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const Section* s = FindSection(section))
        for (const Entry& e : s->Entries)
            if (!e.Value.isNull())
                keys.append(e.Key);
    return keys;
}

QStringList TMemIniFile::ReadSectionValues(const QString& section) const
{
    QStringList lines;
    if (const Section* s = FindSection(section))
        for (const Entry& e : s->Entries)
            lines.append(e.Value.isNull() ? e.Key : e.Key + u'=' + e.Value);
    return lines;
}

void TMemIniFile::EraseSection(const QString& section)
{
    const auto it = m_sectionIndex.constFind(Fold(section));
    if (it == m_sectionIndex.constEnd())
        return;
    m_sections.removeAt(*it);
    // Every section behind the removed one has moved down, so the whole index is rebuilt.
    m_sectionIndex.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_sectionIndex.insert(Fold(m_sections[i].Name), i);
}

void TMemIniFile::DeleteKey(const QString& section, const QString& key)
{
    const auto sit = m_sectionIndex.constFind(Fold(section));
    if (sit == m_sectionIndex.constEnd())
        return;
    Section& s = m_sections[*sit];
    const auto it = s.Index.constFind(Fold(key));
    if (it == s.Index.constEnd())
        return;
    s.Entries.removeAt(*it);
    // If the key stood there twice, the second entry now becomes the one that lookups find.
    s.Reindex();
}

void TMemIniFile::Clear()
{
    m_sections.clear();
    m_sectionIndex.clear();
}

QStringList TMemIniFile::GetStrings() const
{
    QStringList lines;
    for (const Section& s : m_sections) {
        lines.append(u'[' + s.Name + u']');
        for (const Entry& e : s.Entries)
            lines.append(e.Value.isNull() ? e.Key : e.Key + u'=' + e.Value);
        // The blank line only separates sections in the file; SetStrings skips it on reading.
        lines.append(QString());
    }
    return lines;
}

void TMemIniFile::SetStrings(const QStringList& lines)
{
    Clear();
    Section* current = nullptr;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // A repeated header continues the section that already has this name. Only this call
            // can move the sections, and it renews `current` at the same time.
            current = &SectionFor(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        if (!current)
            continue; // lines before the first section belong to no section
        // Only the first '=' separates: "a=b=c" gives the key "a" and the value "b=c".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            current->Entries.append(Entry { line, QString() });
            continue;
        }
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1);
        while (!value.isEmpty() && value.front().isSpace())
            value.remove(0, 1);
        const QString folded = Fold(key);
        // Of duplicate keys only the first is indexed, yet all are appended, so they survive
        // writing back.
        if (!current->Index.contains(folded))
            current->Index.insert(folded, current->Entries.size());
        current->Entries.append(Entry { key, value.isNull() ? QStringLiteral("") : value });
    }
}

// The output is UTF-8 without a byte order mark and with '\n' endings, whatever encoding the file
// was read in. Throws EWriteError when writing fails.
void TMemIniFile::UpdateFile() const
{
    QByteArray bytes;
    const QStringList lines = GetStrings();
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += '\n';
    }
    QString cause;
    if (!WriteFileWhole(m_fileName, bytes, &cause))
        throw EWriteError(
            QStringLiteral("Die Einstellungsdatei \"%1\" kann nicht geschrieben werden: %2").arg(m_fileName, cause));
}
