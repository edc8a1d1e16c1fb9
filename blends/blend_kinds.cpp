/*
 * Keeps the display names of the blend kinds in one table indexed by kind number, and looks them
 * up with a range check.
 */
#include "blends/blend_kinds.h"

// The position is the kind number, so entries follow TBlendFillType and not the picker order:
// "vertikal (umgekehrt)" stands at 25, although BlendKindOrder lists it right after kind 2.
const std::array<QString, BlendKindCount> BlendKindNames = {
    QStringLiteral("einfarbig 1"),
    QStringLiteral("einfarbig 2"),
    QStringLiteral("vertikal"),
    QStringLiteral("vert. zur Mitte"),
    QStringLiteral("horizontal"),
    QStringLiteral("horz. zur Mitte"),
    QStringLiteral("Quadrat mittig"),
    QStringLiteral("Q obenlinks"),
    QStringLiteral("Q obenrechts"),
    QStringLiteral("Q untenlinks"),
    QStringLiteral("Q untenrechts"),
    QStringLiteral("Rechteck mittig"),
    QStringLiteral("R obenlinks"),
    QStringLiteral("R obenrechts"),
    QStringLiteral("R untenlinks"),
    QStringLiteral("R untenrechts"),
    QStringLiteral("Kreis"),
    QStringLiteral("Ellipse"),
    QStringLiteral("Abgr. Rechteck"),
    QStringLiteral("Oval"),
    QStringLiteral("konisch"),
    QStringLiteral("diag. von obenlinks"),
    QStringLiteral("diag. von obenrechts"),
    QStringLiteral("diag. von untenlinks"),
    QStringLiteral("diag. von untenrechts"),
    QStringLiteral("vertikal (umgekehrt)"),
    QStringLiteral("horizontal (umgekehrt)"),
    QStringLiteral("nach außen"),
    QStringLiteral("nach innen"),
    QStringLiteral("diag. / nach innen"),
    QStringLiteral(" diag. \\ nach innen"),
};

QString BlendKindName(int kind)
{
    // The check has to come before the cast, since -1 as size_t would index far beyond the table.
    return IsValidBlendKind(kind) ? BlendKindNames[size_t(kind)] : QString();
}
