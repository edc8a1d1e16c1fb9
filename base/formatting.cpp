#include "base/formatting.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

TFormatSettings Defaults;

// A finite double as up to 18 significant decimal digits: value = 0.Digits x 10^Exponent.
struct TDecimal {
    bool Negative = false;
    std::string Digits; // no leading zeros; empty for zero
    int Exponent = 0;

    static TDecimal FromDouble(double value)
    {
        TDecimal d;
        d.Negative = std::signbit(value) && value != 0;
        if (value == 0)
            return d;
        char buf[64];
        const auto res
            = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
        const std::string text(buf, res.ptr);
        const auto e = text.find('e');
        for (size_t i = 0; i < e; ++i)
            if (text[i] != '.')
                d.Digits += text[i];
        d.Exponent = std::stoi(text.substr(e + 1)) + 1;
        d.Trim();
        return d;
    }

    void Trim()
    {
        while (!Digits.empty() && Digits.back() == '0')
            Digits.pop_back();
        if (Digits.empty())
            Exponent = 0;
    }

    // Keeps `count` significant digits, rounding half away from zero.
    void RoundToDigits(int count)
    {
        if (count < 0) {
            Digits.clear();
            Exponent = 0;
            return;
        }
        if (static_cast<int>(Digits.size()) <= count)
            return;
        const bool up = Digits[count] >= '5';
        Digits.resize(count);
        if (up) {
            int i = count - 1;
            while (i >= 0 && Digits[i] == '9') {
                Digits[i] = '0';
                --i;
            }
            if (i < 0) { // all nines: 0.999 becomes 0.1 x 10^(e+1)
                Digits.insert(Digits.begin(), '1');
                ++Exponent;
            } else {
                ++Digits[i];
            }
        }
        Trim();
    }

    char DigitAt(int index) const // index 0 is the first significant digit
    {
        return index >= 0 && index < static_cast<int>(Digits.size()) ? Digits[index] : '0';
    }
};

QString SpecialFloat(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString GroupThousands(const QString& digits, QChar separator)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

QString FixedText(double value, int decimals, const TFormatSettings& settings, bool thousands)
{
    if (!std::isfinite(value))
        return SpecialFloat(value);
    TDecimal d = TDecimal::FromDouble(value);
    d.RoundToDigits(d.Exponent + decimals);
    QString intPart;
    for (int i = 0; i < d.Exponent; ++i)
        intPart += QChar::fromLatin1(d.DigitAt(i));
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    if (thousands)
        intPart = GroupThousands(intPart, settings.ThousandSeparator);
    QString text = (d.Negative && !d.Digits.empty()) ? u'-' + intPart : intPart;
    if (decimals > 0) {
        text += settings.DecimalSeparator;
        for (int i = 0; i < decimals; ++i)
            text += QChar::fromLatin1(d.DigitAt(d.Exponent + i));
    }
    return text;
}

QString ScientificText(double value, int precision, const TFormatSettings& settings)
{
    if (!std::isfinite(value))
        return SpecialFloat(value);
    precision = std::clamp(precision, 1, 18);
    TDecimal d = TDecimal::FromDouble(value);
    d.RoundToDigits(precision);
    const int exponent = d.Digits.empty() ? 0 : d.Exponent - 1;
    QString text = d.Negative ? QStringLiteral("-") : QString();
    text += QChar::fromLatin1(d.DigitAt(0));
    if (precision > 1) {
        text += settings.DecimalSeparator;
        for (int i = 1; i < precision; ++i)
            text += QChar::fromLatin1(d.DigitAt(i));
    }
    text += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    text += QStringLiteral("%1").arg(std::abs(exponent), 3, 10, QChar(u'0'));
    return text;
}

QString GeneralText(double value, int precision, const TFormatSettings& settings)
{
    if (!std::isfinite(value))
        return SpecialFloat(value);
    precision = std::clamp(precision, 1, 18);
    TDecimal d = TDecimal::FromDouble(value);
    d.RoundToDigits(precision);
    if (d.Digits.empty())
        return QStringLiteral("0");
    QString text = d.Negative ? QStringLiteral("-") : QString();
    const int digits = static_cast<int>(d.Digits.size());
    if (d.Exponent > precision || d.Exponent < -4) {
        text += QChar::fromLatin1(d.Digits[0]);
        if (digits > 1) {
            text += settings.DecimalSeparator;
            text += QString::fromLatin1(d.Digits.substr(1));
        }
        text += u'E' + QString::number(d.Exponent - 1);
        return text;
    }
    if (d.Exponent <= 0) {
        text += u'0';
        text += settings.DecimalSeparator;
        text += QString(-d.Exponent, u'0');
        text += QString::fromLatin1(d.Digits);
        return text;
    }
    for (int i = 0; i < d.Exponent; ++i)
        text += QChar::fromLatin1(d.DigitAt(i));
    if (digits > d.Exponent) {
        text += settings.DecimalSeparator;
        text += QString::fromLatin1(d.Digits.substr(d.Exponent));
    }
    return text;
}

QString ZeroPad(QString digits, int precision)
{
    if (precision > digits.size())
        digits.prepend(QString(precision - digits.size(), u'0'));
    return digits;
}

class TFormatter {
public:
    TFormatter(const TFormatSettings& settings, const QString& format, std::span<const TFormatArg> args)
        : m_settings(settings)
        , m_format(format)
        , m_args(args)
    {
    }

    QString Run()
    {
        QString out;
        out.reserve(m_format.size() + 16);
        qsizetype i = 0;
        const qsizetype n = m_format.size();
        while (i < n) {
            const QChar c = m_format[i];
            if (c != u'%') {
                out += c;
                ++i;
                continue;
            }
            ++i;
            if (i < n && m_format[i] == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            i = ParseDirective(i, out);
        }
        return out;
    }

private:
    [[noreturn]] void Fail() const
    {
        throw EFormatError(
            QStringLiteral("Ungültiges Format \"%1\" oder unpassendes Argument").arg(m_format));
    }

    const TFormatArg& NextArg()
    {
        if (m_next >= m_args.size())
            Fail();
        return m_args[m_next++];
    }

    // Digits or "*" at position i; -1 when neither.
    int Number(qsizetype& i)
    {
        const qsizetype n = m_format.size();
        if (i < n && m_format[i] == u'*') {
            ++i;
            const TFormatArg& a = NextArg();
            if (a.Kind() == TFormatArg::TKind::Signed)
                return static_cast<int>(std::clamp<int64_t>(a.Signed(), -1, 10000));
            if (a.Kind() == TFormatArg::TKind::Unsigned)
                return static_cast<int>(std::min<uint64_t>(a.Unsigned(), 10000));
            Fail();
        }
        int value = -1;
        while (i < n && m_format[i].isDigit() && m_format[i].unicode() < 128) {
            value = std::max(value, 0) * 10 + (m_format[i].unicode() - '0');
            if (value > 10000)
                Fail();
            ++i;
        }
        return value;
    }

    qsizetype ParseDirective(qsizetype i, QString& out)
    {
        const qsizetype n = m_format.size();
        int first = Number(i);
        if (i < n && m_format[i] == u':') {
            if (first < 0)
                first = 0;
            m_next = static_cast<size_t>(first);
            ++i;
            first = -1;
        }
        bool left = false;
        if (first < 0 && i < n && m_format[i] == u'-') {
            left = true;
            ++i;
        }
        int width = first >= 0 ? first : Number(i);
        int precision = -1;
        if (i < n && m_format[i] == u'.') {
            ++i;
            precision = std::max(Number(i), 0);
        }
        if (i >= n)
            Fail();
        const QChar type = m_format[i++];
        QString text = Convert(type, precision);
        if (width > text.size()) {
            const QString pad(width - text.size(), u' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
        return i;
    }

    QString Convert(QChar type, int precision)
    {
        const TFormatArg& a = NextArg();
        using K = TFormatArg::TKind;
        switch (type.unicode()) {
        case 'd':
        case 'D':
            if (a.Kind() == K::Signed) {
                const int64_t v = a.Signed();
                const QString digits = ZeroPad(
                    QString::number(v < 0 ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v)), precision);
                return v < 0 ? u'-' + digits : digits;
            }
            if (a.Kind() == K::Unsigned)
                return ZeroPad(QString::number(a.Unsigned()), precision);
            break;
        case 'u':
        case 'U':
            if (a.Kind() == K::Signed || a.Kind() == K::Unsigned)
                return ZeroPad(QString::number(AsUnsigned(a)), precision);
            break;
        case 'x':
        case 'X':
            if (a.Kind() == K::Signed || a.Kind() == K::Unsigned) {
                QString digits = QString::number(AsUnsigned(a), 16);
                if (type == u'X')
                    digits = digits.toUpper();
                return ZeroPad(digits, precision);
            }
            break;
        case 'f':
        case 'F':
        case 'n':
        case 'N':
            if (a.Kind() == K::Float)
                return FixedText(a.Float(), precision < 0 ? 2 : std::min(precision, 18), m_settings,
                    type.toLower() == u'n');
            break;
        case 'e':
        case 'E':
            if (a.Kind() == K::Float)
                return ScientificText(a.Float(), precision < 0 ? 15 : precision, m_settings);
            break;
        case 'g':
        case 'G':
            if (a.Kind() == K::Float)
                return GeneralText(a.Float(), precision < 0 ? 15 : precision, m_settings);
            break;
        case 's':
        case 'S':
            if (a.Kind() == K::Text)
                return precision >= 0 ? a.Text().left(precision) : a.Text();
            break;
        case 'p':
        case 'P':
            if (a.Kind() == K::Pointer)
                return QStringLiteral("%1").arg(a.Unsigned(), 16, 16, QChar(u'0')).toUpper();
            break;
        default:
            break;
        }
        Fail();
    }

    // Negative values in the range of 32 bits show as 32-bit two's complement, as for
    // the toolkit's Integer; others as 64 bits.
    static uint64_t AsUnsigned(const TFormatArg& a)
    {
        if (a.Kind() == TFormatArg::TKind::Unsigned)
            return a.Unsigned();
        const int64_t v = a.Signed();
        if (v < 0 && v >= INT32_MIN)
            return static_cast<uint32_t>(static_cast<int32_t>(v));
        return static_cast<uint64_t>(v);
    }

    const TFormatSettings& m_settings;
    const QString& m_format;
    std::span<const TFormatArg> m_args;
    size_t m_next = 0;
};

} // namespace

TFormatSettings& DefaultFormatSettings()
{
    return Defaults;
}

void InitDefaultFormatSettings()
{
    Defaults = TFormatSettings {};
    QLocale german(QLocale::German, QLocale::Germany);
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(german);
}

QString FormatArgs(const TFormatSettings& settings, const QString& format, std::span<const TFormatArg> args)
{
    return TFormatter(settings, format, args).Run();
}

QString FloatToStrFixed(double value, int decimals, const TFormatSettings& settings)
{
    return FixedText(value, std::clamp(decimals, 0, 18), settings, false);
}

QString FormatUserNumber(double value, int decimals)
{
    return FloatToStrFixed(value, decimals, Defaults);
}

namespace {

// Digits separated by full stops into groups of three after the first of one to three.
bool IsGroupedByThousands(const QString& digits)
{
    const QStringList groups = digits.split(u'.');
    if (groups.size() < 2 || groups.first().isEmpty() || groups.first().size() > 3)
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3)
            return false;
    return true;
}

} // namespace

bool TryReadUserNumber(const QString& text, double& value, bool thousands)
{
    QString t = text.trimmed();
    const QChar decimal = Defaults.DecimalSeparator;
    const QChar group = Defaults.ThousandSeparator;
    if (t.contains(decimal)) {
        t.remove(group);
        t.replace(decimal, u'.');
    } else if (t.contains(group)) {
        const QString unsigned_ = t.startsWith(u'-') || t.startsWith(u'+') ? t.mid(1) : t;
        const bool grouped = IsGroupedByThousands(QString(unsigned_).replace(group, u'.'));
        if (grouped && (thousands || t.count(group) > 1))
            t.remove(group);
        else
            t.replace(group, u'.');
    }
    const std::string s = t.toStdString();
    const char* first = s.c_str();
    const char* last = first + s.size();
    if (first != last && *first == '+')
        ++first;
    double number = 0;
    const auto [end, error] = std::from_chars(first, last, number);
    if (first == last || error != std::errc() || end != last || !std::isfinite(number))
        return false;
    value = number;
    return true;
}
