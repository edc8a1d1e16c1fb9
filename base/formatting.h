#pragma once
// Formatting in the manner of the toolkit's Format routine, with typed arguments:
//   %[index:][-][width][.precision]type
// types d (decimal, precision = least digits), u (unsigned), x / X (hexadecimal in lower /
// upper case, precision = least digits), f (fixed, default 2 decimals), n (fixed with
// thousands separators), e (scientific, precision = significant digits, default 15),
// g (general, default 15 significant digits), s (text, precision = most characters),
// p (pointer); "*" takes width or precision from the next argument; "%%" is a percent sign.
// Width pads with blanks, on the left unless "-" is given. Halves of decimal rounding go away
// from zero. A format that does not fit its arguments raises EFormatError.

#include "platform/filer/exceptions.h"

#include <QChar>
#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <type_traits>

struct TFormatSettings {
    QChar DecimalSeparator = u',';
    QChar ThousandSeparator = u'.';
};

// The program's number format: German (decimal comma, full stop between thousands) whatever
// the system's locale.
TFormatSettings& DefaultFormatSettings();
// Sets the program's number format, also as Qt's default locale (German, no grouping), so
// that no view shows a system's separators. Run at the very start of the program.
void InitDefaultFormatSettings();
// Locale-independent numbers: full stop for decimals, comma for thousands.
inline constexpr TFormatSettings FixedFormatSettings { u'.', u',' };

class EFormatError : public Exception {
public:
    using Exception::Exception;
};

class TFormatArg {
public:
    enum class TKind { Signed, Unsigned, Float, Text, Pointer };

    template <typename T>
    requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)&&(!std::is_same_v<T, char>)TFormatArg(T value)
    {
        if constexpr (std::is_signed_v<T>) {
            m_kind = TKind::Signed;
            m_signed = value;
        } else {
            m_kind = TKind::Unsigned;
            m_unsigned = value;
        }
    }
    TFormatArg(bool value) = delete; // say which text a Boolean stands for
    TFormatArg(double value)
        : m_kind(TKind::Float)
        , m_float(value)
    {
    }
    TFormatArg(float value)
        : TFormatArg(static_cast<double>(value))
    {
    }
    TFormatArg(const QString& value)
        : m_kind(TKind::Text)
        , m_text(value)
    {
    }
    TFormatArg(const char* utf8)
        : m_kind(TKind::Text)
        , m_text(QString::fromUtf8(utf8))
    {
    }
    TFormatArg(char c)
        : m_kind(TKind::Text)
        , m_text(QChar::fromLatin1(c))
    {
    }
    TFormatArg(QChar c)
        : m_kind(TKind::Text)
        , m_text(c)
    {
    }
    TFormatArg(const void* pointer)
        : m_kind(TKind::Pointer)
        , m_unsigned(reinterpret_cast<uintptr_t>(pointer))
    {
    }

    TKind Kind() const { return m_kind; }
    int64_t Signed() const { return m_signed; }
    uint64_t Unsigned() const { return m_unsigned; }
    double Float() const { return m_float; }
    const QString& Text() const { return m_text; }

private:
    TKind m_kind;
    int64_t m_signed = 0;
    uint64_t m_unsigned = 0;
    double m_float = 0;
    QString m_text;
};

QString FormatArgs(const TFormatSettings& settings, const QString& format, std::span<const TFormatArg> args);

template <typename... Args>
QString FormatWith(const TFormatSettings& settings, const QString& format, const Args&... args)
{
    const std::array<TFormatArg, sizeof...(Args)> list { TFormatArg(args)... };
    return FormatArgs(settings, format, list);
}

template <typename... Args> QString Format(const QString& format, const Args&... args)
{
    return FormatWith(DefaultFormatSettings(), format, args...);
}

// Fixed notation with the given decimals, rounding halves away from zero.
QString FloatToStrFixed(double value, int decimals, const TFormatSettings& settings = FixedFormatSettings);

// A number as the user sees it: the program's format, the given decimals, no grouping. Every
// view (panels, captions, messages) shows its numbers through it.
QString FormatUserNumber(double value, int decimals);

// Reads a number the user typed or pasted. The program's decimal comma or, in its place, a
// full stop is the decimal separator; full stops in front of a decimal comma, and with
// `thousands` any that group exactly three digits each, are thousands separators. False for a
// text that is no finite number.
bool TryReadUserNumber(const QString& text, double& value, bool thousands = false);
