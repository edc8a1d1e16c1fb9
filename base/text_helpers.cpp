#include "base/text_helpers.h"

#include "base/rounding.h"

#include <QCollator>

#include <algorithm>

QString AddTrailingSeparator(const QString& text, QChar separator)
{
    return text.endsWith(separator) ? text : text + separator;
}

QString RemoveTrailingSeparator(const QString& text, QChar separator)
{
    return text.endsWith(separator) ? text.left(text.size() - 1) : text;
}

QChar SafeCharAt(const QString& text, qsizetype position)
{
    return position >= 1 && position <= text.size() ? text[position - 1] : QChar(0);
}

bool IsDigitChar(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString ExtractDigits(const QString& text, qsizetype start, const TFormatSettings& settings)
{
    QString digits;
    for (qsizetype i = std::max<qsizetype>(start, 1) - 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (IsDigitChar(c) || c == u'-')
            digits += c;
        else if (c != settings.ThousandSeparator)
            break;
    }
    return digits;
}

int StrToIntDefThousands(const QString& text, int def, const TFormatSettings& settings)
{
    bool ok = false;
    const int value = ExtractDigits(text, 1, settings).toInt(&ok);
    return ok ? value : def;
}

QString IntToStrThousands(long long value, const TFormatSettings& settings)
{
    const unsigned long long magnitude
        = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    const QString digits = QString::number(magnitude);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (value < 0)
        out += u'-';
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += settings.ThousandSeparator;
        out += digits[i];
    }
    return out;
}

QString IntToStrZeroPad(long long value, int digits)
{
    return FormatWith(FixedFormatSettings, "%.*d", digits, value);
}

QString GetDelimitedField(const QString& text, const QString& separator, int n)
{
    if (n < 1 || separator.isEmpty())
        return n == 1 ? text : QString();
    qsizetype from = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0)
            return QString();
        from = at + separator.size();
    }
    const qsizetype end = text.indexOf(separator, from);
    return end < 0 ? text.mid(from) : text.mid(from, end - from);
}

QString StringFromFloatTable(const QList<double>& table)
{
    QString text;
    text.reserve(table.size());
    for (double number : table) {
        const long long code = RoundHalfEven64(number);
        if (code > 0 && code <= 0xFFFF)
            text += QChar(static_cast<char16_t>(code));
    }
    return text;
}
