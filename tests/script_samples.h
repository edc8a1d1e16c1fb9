#pragma once
// Sample strings of every script Qt knows, taken from Unicode's own data as Qt carries it
// (QChar::script, QChar::category, QChar::joiningType, QChar::combiningClass) by walking the
// code points once, so that a table of text cases covers the scripts nobody thought of:
//  - Letters: the first assigned letters of the script (its first assigned characters where it
//    has no letters, as Braille);
//  - Combining: a letter with the script's first combining mark (Latin, Greek and Cyrillic take
//    the first mark every script shares, U+0300 and on);
//  - Joining: letters that join: three dual-joining letters (Arabic, Syriac, N'Ko, Mongolian,
//    ...) or two consonants around the script's virama (a conjunct in the Indic scripts);
//    the shared characters take emoji sequences (a family joined by U+200D, a flag, a skin tone).
// One string a script and case; every string is in NFC where Unicode composes it.
// OddTextSamples() adds strings no script owns: unassigned code points, noncharacters, lone
// surrogates, private use, controls and bidirectional controls.

#include <QChar>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <vector>

enum class TSampleCase { Letters, Combining, Joining };

struct TScriptSample {
    QChar::Script Script = QChar::Script_Unknown;
    TSampleCase Case = TSampleCase::Letters;
    QString Name; // "script 27 U+0B85 letters": Qt's number of the script and its first character
    QString Text;
};

namespace script_samples_detail {

constexpr int kLetters = 4;

inline bool IsLetter(QChar::Category c)
{
    return c >= QChar::Letter_Uppercase && c <= QChar::Letter_Other;
}

inline bool IsMark(QChar::Category c)
{
    return c == QChar::Mark_NonSpacing || c == QChar::Mark_SpacingCombining;
}

inline bool IsAssigned(QChar::Category c)
{
    return c != QChar::Other_NotAssigned && c != QChar::Other_Surrogate && c != QChar::Other_PrivateUse
        && c != QChar::Other_Control;
}

struct TFound {
    std::vector<char32_t> Letters; // the first letters
    std::vector<char32_t> Others; // the first assigned characters, for scripts without letters
    std::vector<char32_t> DualJoining;
    char32_t Mark = 0;
    char32_t Virama = 0;
    char32_t Consonant[2] = { 0, 0 }; // two letters to join around the virama
    bool LettersDone = false;
};

inline QString Text(const std::vector<char32_t>& chars)
{
    return QString::fromUcs4(chars.data(), qsizetype(chars.size()));
}

inline QString CaseName(QChar::Script script, char32_t first, const char* kind)
{
    return QStringLiteral("script %1 U+%2 %3")
        .arg(int(script))
        .arg(QString::number(uint(first), 16).toUpper().rightJustified(4, QChar(u'0')))
        .arg(QString::fromLatin1(kind));
}

inline std::map<QChar::Script, TFound> WalkCodePoints()
{
    std::map<QChar::Script, TFound> found;
    for (char32_t ch = 0x20; ch <= 0x10FFFF; ++ch) {
        const QChar::Category category = QChar::category(ch);
        if (!IsAssigned(category))
            continue;
        TFound& f = found[QChar::script(ch)];
        if (IsLetter(category) && f.Letters.size() < kLetters)
            f.Letters.push_back(ch);
        if (!IsMark(category) && category != QChar::Other_Format && !QChar::isSpace(ch)
            && f.Others.size() < kLetters)
            f.Others.push_back(ch);
        if (IsMark(category) && f.Mark == 0 && QChar::combiningClass(ch) != 9)
            f.Mark = ch;
        if (category == QChar::Mark_NonSpacing && QChar::combiningClass(ch) == 9 && f.Virama == 0)
            f.Virama = ch;
        // The Brahmic scripts list their independent vowels, then their consonants, then the
        // vowel signs: the last two letters before the first mark are consonants.
        if (!f.LettersDone && category == QChar::Letter_Other && QChar::decompositionTag(ch) == QChar::NoDecomposition) {
            f.Consonant[0] = f.Consonant[1];
            f.Consonant[1] = ch;
        } else if (IsMark(category) && f.Consonant[0] != 0) {
            f.LettersDone = true;
        }
        if (QChar::joiningType(ch) == QChar::Joining_Dual && IsLetter(category) && f.DualJoining.size() < 3)
            f.DualJoining.push_back(ch);
    }
    return found;
}

} // namespace script_samples_detail

// Every script Qt knows with its cases, in the order of QChar::Script; computed once.
inline const std::vector<TScriptSample>& ScriptSamples()
{
    static const std::vector<TScriptSample> samples = [] {
        using namespace script_samples_detail;
        std::map<QChar::Script, TFound> found = WalkCodePoints();
        std::vector<TScriptSample> list;
        const char32_t sharedMark = found[QChar::Script_Inherited].Mark;
        for (auto& [script, f] : found) {
            if (script == QChar::Script_Unknown)
                continue;
            if (script == QChar::Script_Inherited) {
                // The shared marks have no letters: they stand on a Latin one.
                const char32_t text[] = { U'a', f.Mark, U'e', f.Mark + 1 };
                list.push_back({ script, TSampleCase::Combining, CaseName(script, f.Mark, "combining"),
                    QString::fromUcs4(text, 4).normalized(QString::NormalizationForm_C) });
                continue;
            }
            const std::vector<char32_t>& letters = f.Letters.empty() ? f.Others : f.Letters;
            if (letters.empty())
                continue;
            list.push_back({ script, TSampleCase::Letters, CaseName(script, letters.front(), "letters"), Text(letters) });
            char32_t mark = f.Mark;
            if (mark == 0
                && (script == QChar::Script_Latin || script == QChar::Script_Greek || script == QChar::Script_Cyrillic))
                mark = sharedMark;
            if (mark != 0 && !f.Letters.empty() && script != QChar::Script_Common) {
                // A letter that takes no composed form with the mark stays two characters in NFC.
                const char32_t text[] = { f.Letters.back(), mark };
                list.push_back({ script, TSampleCase::Combining, CaseName(script, letters.front(), "combining"),
                    QString::fromUcs4(text, 2).normalized(QString::NormalizationForm_C) });
            }
            if (f.DualJoining.size() == 3) {
                list.push_back(
                    { script, TSampleCase::Joining, CaseName(script, letters.front(), "joining"), Text(f.DualJoining) });
            } else if (f.Virama != 0 && f.Consonant[0] != 0) {
                const char32_t text[] = { f.Consonant[0], f.Virama, f.Consonant[1] };
                list.push_back({ script, TSampleCase::Joining, CaseName(script, letters.front(), "joining"),
                    QString::fromUcs4(text, 3) });
            } else if (script == QChar::Script_Common) {
                // Emoji sequences: a family joined by U+200D, a flag of two regional indicators,
                // a thumb with a skin tone.
                const char32_t text[] = { 0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467, 0x1F1E9, 0x1F1EA, 0x1F44D, 0x1F3FD };
                list.push_back({ script, TSampleCase::Joining, CaseName(script, text[0], "joining"),
                    QString::fromUcs4(text, 9) });
            }
        }
        return list;
    }();
    return samples;
}

// Strings no script owns, each a case of its own: a face has no glyph for most of them.
inline std::vector<std::pair<QString, QString>> OddTextSamples()
{
    const auto units = [](std::initializer_list<char16_t> u) {
        return QString(reinterpret_cast<const QChar*>(u.begin()), qsizetype(u.size()));
    };
    char32_t unassigned = 0;
    for (char32_t ch = 0x20; unassigned == 0 && ch <= 0x10FFFF; ++ch)
        if (QChar::category(ch) == QChar::Other_NotAssigned && !QChar::isNonCharacter(ch))
            unassigned = ch;
    const char32_t odd[] = { U'A', unassigned, 0xFDD0, 0xFFFF, 0x10FFFF, 0xE000, 0xF0000, U'B' };
    return {
        { QStringLiteral("unassigned, noncharacters, private use"), QString::fromUcs4(odd, std::size(odd)) },
        { QStringLiteral("lone surrogates"), units({ u'a', 0xD800, u'b', 0xDC00, u'c', 0xDBFF }) },
        { QStringLiteral("controls"), units({ u'a', 0x0007, 0x001B, u'b', 0x0085, 0x200B, u'c', 0xFEFF }) },
        { QStringLiteral("bidirectional controls"),
            units({ 0x202E, u'a', u'b', 0x202C, 0x2067, 0x05D0, 0x05D1, 0x2069, 0x200F, 0x061C }) },
        { QStringLiteral("joiners alone"), units({ 0x200D, 0x200C, 0x034F, 0xFE0F, 0x0301 }) },
    };
}

// Where Unicode's emoji test data lies (Debian's unicode-data).
inline const char* const kEmojiTestFile = "/usr/share/unicode/emoji/emoji-test.txt";

// Emoji drawn from Unicode's own test data, not picked: every 41st fully-qualified sequence of the
// file (flags, tag sequences, keycaps, skin tones, joiner sequences as they come) and every
// component (the skin tones and hair styles alone), a few to a string with a word before them;
// none where the file is missing.
inline std::vector<std::pair<QString, QString>> EmojiTestSamples()
{
    QFile file(QString::fromLatin1(kEmojiTestFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    constexpr int kStride = 41, kPerString = 5;
    std::vector<QString> drawn;
    int fullyQualified = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.section(u'#', 0, 0).split(u';');
        if (parts.size() != 2)
            continue;
        const QString status = parts[1].trimmed();
        const bool take = status == QLatin1String("component")
            || (status == QLatin1String("fully-qualified") && fullyQualified++ % kStride == 0);
        if (!take)
            continue;
        std::vector<char32_t> points;
        for (const QString& hex : parts[0].split(u' ', Qt::SkipEmptyParts))
            points.push_back(char32_t(hex.toUInt(nullptr, 16)));
        drawn.push_back(QString::fromUcs4(points.data(), qsizetype(points.size())));
    }
    std::vector<std::pair<QString, QString>> samples;
    for (size_t i = 0; i < drawn.size(); i += kPerString) {
        QString text = QStringLiteral("Emoji");
        for (size_t k = i; k < std::min(drawn.size(), i + kPerString); ++k)
            text += u' ' + drawn[k];
        samples.emplace_back(QStringLiteral("emoji test %1").arg(i / kPerString + 1), text);
    }
    return samples;
}
