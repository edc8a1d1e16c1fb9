#pragma once
// Small text and number routines shared by the whole program.

#include "base/formatting.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// The text followed by the separator unless it already ends with it ("" gives the separator).
QString AddTrailingSeparator(const QString& text, QChar separator = u'/');
// The text without its last character when that is the separator.
QString RemoveTrailingSeparator(const QString& text, QChar separator = u'/');

// The character at a 1-based position; character 0 outside the text.
QChar SafeCharAt(const QString& text, qsizetype position);
bool IsDigitChar(QChar c);

// From the 1-based start on: digits and minus signs, thousands separators skipped; stops at
// any other character.
QString ExtractDigits(
    const QString& text, qsizetype start, const TFormatSettings& settings = DefaultFormatSettings());
// The integer of ExtractDigits of the whole text, or the default when that is none
// (also for an empty text or one that begins with a blank).
int StrToIntDefThousands(
    const QString& text, int def, const TFormatSettings& settings = DefaultFormatSettings());
// "-1.234.567" with a full stop as thousands separator.
QString IntToStrThousands(long long value, const TFormatSettings& settings = DefaultFormatSettings());
// At least `digits` digits, leading zeros ("%.*d").
QString IntToStrZeroPad(long long value, int digits);

// The n-th (1-based) field of the text split by the separator; the last field runs to the
// end; empty when there are fewer fields.
QString GetDelimitedField(const QString& text, const QString& separator, int n);

inline QString IfThenStr(bool condition, const QString& a, const QString& b)
{
    return condition ? a : b;
}
inline int IfThenInt(bool condition, int a, int b)
{
    return condition ? a : b;
}
inline int IntMax(int a, int b)
{
    return a > b ? a : b;
}
inline int IntMin(int a, int b)
{
    return a < b ? a : b;
}
inline void IncSingle(float& value, float delta)
{
    value += delta;
}
inline void DecSingle(float& value, float delta)
{
    value -= delta;
}
inline QList<int> MakeIntArray(std::initializer_list<int> values)
{
    return QList<int>(values);
}

// Points to tenths of a millimetre.
inline double PointsToTenthMM(double points)
{
    return points * 254.0 / 72.0;
}

// A text of one character per rounded number of the table. The program keeps no texts this
// way any more (they are named settings); the routine stays for data that still holds such
// tables. Numbers outside the range of characters give no character.
QString StringFromFloatTable(const QList<double>& table);
