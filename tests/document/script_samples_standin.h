#pragma once
// A few sample strings of scripts, standing in for the samples generated from Unicode's data.

#include <QChar>
#include <QString>

#include <vector>

struct TScriptSampleRow {
    const char* Name;
    QString Text;
};

inline const std::vector<TScriptSampleRow>& ScriptSampleRows()
{
    static const std::vector<TScriptSampleRow> rows {
        { "latin", QStringLiteral("Grüße aus Köln, Maß") },
        { "greek", QStringLiteral("Χρόνια πολλά") },
        { "cyrillic", QStringLiteral("С днём рождения") },
        { "hebrew", QStringLiteral("שלום עולם") },
        { "arabic", QStringLiteral("عيد ميلاد سعيد") },
        { "devanagari", QStringLiteral("जन्मदिन प्रिया") },
        { "han", QStringLiteral("生日 小 山田") },
        { "hiragana", QStringLiteral("おめでとう") },
        { "hangul_jamo", QStringLiteral("ㅋㅋ 고마워") },
        { "greek_micro", QStringLiteral("Καλημέρα Ωραία") },
        { "blanks", QStringLiteral("Tag\u00A0und  Nacht") },
        { "combining", QStringLiteral("Cafe\u0301 n\u0303o") },
        { "emoji_flag", QStringLiteral("Gruß 🇩🇪 aus Berlin") },
        { "emoji_modifier", QStringLiteral("Super 👍🏽 gemacht") },
        { "emoji_joiner", QStringLiteral("Familie 👨\u200D👩\u200D👧 Berg") },
        { "tamil", QStringLiteral("குமார்") },
    };
    return rows;
}

// Whether text of a script no installed face covers can be drawn in this build.
inline bool FacelessRowsAreSafe()
{
    return false;
}
