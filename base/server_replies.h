#pragma once
// What the maker's server and the program send each other, without the network: the
// scrambled query string, the scrambled replies (text lines or a byte stream) and the template
// catalogue stream. The client that sends and fetches them is app/server_client.h.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

inline constexpr int ScrambleTableSize = 512;

// The table of 512 bytes the program and the server share by default: the low bytes of the
// sequence x := x * 1103515245 + 12345 (32 bits) from x = 0x47415431, each taken as x >> 16.
QByteArray DefaultQueryScrambleTable();

// "CMD=" + command, then "&" + the parameter text when there is one.
QString BuildCommandQuery(const QString& params, const QString& command);
// Appends "name=value" (joined by "&"); name and value are percent-encoded, so that "&", "="
// and "%" in them cannot make further parameters.
QString AddQueryParam(const QString& params, const QString& name, const QString& value);
// "%" + the start index in two hexadecimal digits, then "%" + two digits for each byte of the
// query XOR table[i], i advancing from the start and wrapping from 511 to 0. URL handling may
// send the unreserved characters among these bytes unescaped, so the server reads the query
// percent-decoded: the start index, then the scrambled bytes.
QString ScrambleQuery(const QString& query, int start, const QByteArray& table);
// The reverse of the form above; false for a text that is not of that form.
bool DescrambleReplyText(const QByteArray& scrambled, const QByteArray& table, QByteArray& plain);
// A byte-stream reply: the first byte is the start index, every further byte is XORed with the
// table from there. Answers the descrambled bytes behind the index byte (empty for a reply of
// one byte or none).
QByteArray DescrambleReplyStream(const QByteArray& reply, const QByteArray& table);
// Blanks become "%20".
QString EncodeUrlSpaces(const QString& url);

// ---- the template catalogue

// The first string of a catalogue stream.
inline const QString CatalogueMarker = QStringLiteral("GATVL");

// The order of names in the online catalogues (templates and pictures): case does not count.
bool LessIgnoringCase(const QString& a, const QString& b);

// A folder of the catalogue: its name and the file names of its templates' previews (".jpg",
// longer than the extension), in name order.
struct TCatalogueFolder {
    QString Name;
    QStringList Previews;
};

// Reads a descrambled catalogue stream: the folders in name order. A wrong marker or a stream
// cut short or not made of strings answers nothing.
std::optional<QList<TCatalogueFolder>> ReadTemplateCatalogue(const QByteArray& stream);
