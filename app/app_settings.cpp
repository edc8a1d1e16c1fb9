/*
 * Holds the program's one set of named settings, reads the start switches with their help and
 * scrambles short texts reversibly. AppSettings hands out a single object that its callers share
 * and LoadAppSettings changes in place. Loading therefore has to come before ReadStartSwitches and
 * ServiceModeUnlocked if replaced values are to count. Both scrambling functions go through Shift,
 * which runs one sequence in opposite directions.
 */
#include "app/app_settings.h"

#include "base/data_folders.h"
#include "platform/system/mem_ini_file.h"

#include <QStringList>

#include <cstdint>

TAppSettings& AppSettings()
{
    static TAppSettings settings;
    return settings;
}

void LoadAppSettings(const TMemIniFile& ini)
{
    const QString section = QStringLiteral("Einstellungen");
    auto take = [&](const char* key, QString& value) {
        // A missing key reads as empty text, so the value already held stays.
        const QString text = ini.ReadString(section, QString::fromLatin1(key), QString());
        if (!text.isEmpty())
            value = text;
    };
    TAppSettings& s = AppSettings();
    take("DesignSwitch", s.DesignSwitch);
    take("ServiceSwitch", s.ServiceSwitch);
    take("ServiceAccessCode", s.ServiceAccessCode);
    take("RegistryKey", s.RegistryKey);
}

TStartSwitches ReadStartSwitches()
{
    TStartSwitches result;
    const QStringList args = CommandLineArgs();
    const TAppSettings& s = AppSettings();
    result.HasArguments = !args.isEmpty();
    result.DesignMode = !s.DesignSwitch.isEmpty() && HasParam(s.DesignSwitch);
    const bool service = !s.ServiceSwitch.isEmpty() && HasParam(s.ServiceSwitch);
    if (service)
        result.ServiceCode = GetParamValue(s.ServiceSwitch);
    if (service) {
        if (args.size() > 1)
            result.LayoutArgument = args.at(1);
        return result;
    }
    // The first argument that is not one of the switches the program reads elsewhere.
    for (const QString& arg : args) {
        if (!arg.startsWith(QLatin1String("-Debug"), Qt::CaseInsensitive)
            && !arg.startsWith(QLatin1String("/SAVE="), Qt::CaseInsensitive)) {
            result.LayoutArgument = arg;
            break;
        }
    }
    return result;
}

bool ServiceModeUnlocked(const QString& serviceCode)
{
    return !serviceCode.isEmpty() && UnscrambleText(serviceCode) == AppSettings().ServiceAccessCode;
}

namespace {

constexpr int FirstPrintable = 32;
constexpr int PrintableCount = 95;

// A small linear congruential sequence; its constants are the program's own.
class TScrambleSequence {
public:
    explicit TScrambleSequence(qsizetype length)
        : m_state(0x5EED1234u ^ (uint32_t(length) * 2654435761u))
    {
    }
    int Next()
    {
        m_state = m_state * 1103515245u + 12345u;
        return int((m_state >> 16) % PrintableCount);
    }

private:
    uint32_t m_state;
};

QString Shift(const QString& text, int direction)
{
    TScrambleSequence sequence(text.size());
    QString result = text;
    for (QChar& c : result) {
        // Drawn before the range test: a skipped character also uses up a step, which keeps later
        // characters in step in both directions.
        const int shift = sequence.Next();
        const int code = c.unicode();
        if (code < FirstPrintable || code >= FirstPrintable + PrintableCount)
            continue;
        // Adding PrintableCount keeps the dividend positive when moving back. With a shift of 40,
        // 'A' (65) gives (33 + 40 + 95) % 95 = 73, code 105, 'i'; back, (73 - 40 + 95) % 95 = 33
        // gives 65 again.
        const int moved = (code - FirstPrintable + direction * shift + PrintableCount) % PrintableCount;
        c = QChar(moved + FirstPrintable);
    }
    return result;
}

} // namespace

QString UnscrambleText(const QString& scrambled)
{
    return Shift(scrambled, -1);
}

QString ScrambleText(const QString& plain)
{
    return Shift(plain, +1);
}
