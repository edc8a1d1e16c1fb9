#pragma once
// The character and paragraph format records of the rich edit, with the rich edit's own mask
// and effect bits, and the packing of tab stops. They are what the edit, its attribute objects
// and the tab ruler exchange: a record names in its mask the fields it carries (when read: the
// fields that are the same over the whole selection; when written: the fields to change).

#include "base/colors.h"
#include "platform/gdi/gdi_types.h" // character sets and pitches

#include <QString>

#include <array>
#include <cstdint>

// Mask bits of a character format.
inline constexpr uint32_t CFM_BOLD = 0x00000001;
inline constexpr uint32_t CFM_ITALIC = 0x00000002;
inline constexpr uint32_t CFM_UNDERLINE = 0x00000004;
inline constexpr uint32_t CFM_STRIKEOUT = 0x00000008;
inline constexpr uint32_t CFM_PROTECTED = 0x00000010;
inline constexpr uint32_t CFM_SUPERSCRIPT_HALF = 0x00020000;
inline constexpr uint32_t CFM_SUBSCRIPT_HALF = 0x00010000;
inline constexpr uint32_t CFM_SUBSCRIPT = CFM_SUBSCRIPT_HALF | CFM_SUPERSCRIPT_HALF; // both halves
inline constexpr uint32_t CFM_WEIGHT = 0x00400000;
inline constexpr uint32_t CFM_UNDERLINETYPE = 0x00800000;
inline constexpr uint32_t CFM_BACKCOLOR = 0x04000000;
inline constexpr uint32_t CFM_CHARSET = 0x08000000;
inline constexpr uint32_t CFM_OFFSET = 0x10000000;
inline constexpr uint32_t CFM_FACE = 0x20000000;
inline constexpr uint32_t CFM_COLOR = 0x40000000;
inline constexpr uint32_t CFM_SIZE = 0x80000000;
// Everything the edit keeps per character.
inline constexpr uint32_t CFM_ALL_KEPT = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED
    | CFM_SUBSCRIPT | CFM_UNDERLINETYPE | CFM_BACKCOLOR | CFM_CHARSET | CFM_FACE | CFM_COLOR | CFM_SIZE;

// Effect bits of a character format.
inline constexpr uint32_t CFE_BOLD = 0x00000001;
inline constexpr uint32_t CFE_ITALIC = 0x00000002;
inline constexpr uint32_t CFE_UNDERLINE = 0x00000004;
inline constexpr uint32_t CFE_STRIKEOUT = 0x00000008;
inline constexpr uint32_t CFE_PROTECTED = 0x00000010;
inline constexpr uint32_t CFE_SUBSCRIPT = 0x00010000;
inline constexpr uint32_t CFE_SUPERSCRIPT = 0x00020000;
inline constexpr uint32_t CFE_AUTOBACKCOLOR = 0x04000000;
inline constexpr uint32_t CFE_AUTOCOLOR = 0x40000000;

// Underline types.
inline constexpr uint8_t CFU_UNDERLINENONE = 0;
inline constexpr uint8_t CFU_UNDERLINE = 1;
inline constexpr uint8_t CFU_UNDERLINEDOTTED = 4;

struct TCharFormat2 {
    uint32_t Mask = 0;
    uint32_t Effects = 0;
    int Height = 0; // twips
    int Offset = 0; // baseline offset in twips; kept, not shown
    TColor TextColor = 0; // red in the low byte
    uint8_t Charset = ANSI_CHARSET;
    uint8_t PitchAndFamily = DEFAULT_PITCH;
    QString FaceName;
    TColor BackColor = 0;
    uint8_t UnderlineType = CFU_UNDERLINENONE;
};

// Mask bits of a paragraph format.
inline constexpr uint32_t PFM_STARTINDENT = 0x00000001;
inline constexpr uint32_t PFM_RIGHTINDENT = 0x00000002;
inline constexpr uint32_t PFM_OFFSET = 0x00000004;
inline constexpr uint32_t PFM_ALIGNMENT = 0x00000008;
inline constexpr uint32_t PFM_TABSTOPS = 0x00000010;
inline constexpr uint32_t PFM_NUMBERING = 0x00000020;
inline constexpr uint32_t PFM_NUMBERINGSTYLE = 0x00002000;
inline constexpr uint32_t PFM_NUMBERINGSTART = 0x00008000;
inline constexpr uint32_t PFM_OFFSETINDENT = 0x80000000;
inline constexpr uint32_t PFM_ALL_KEPT = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT
    | PFM_TABSTOPS | PFM_NUMBERING | PFM_NUMBERINGSTYLE | PFM_NUMBERINGSTART;

// Numbering kinds, their style and the alignments.
inline constexpr uint16_t PFN_NONE = 0;
inline constexpr uint16_t PFN_BULLET = 1;
inline constexpr uint16_t PFN_ARABIC = 2;
inline constexpr uint16_t PFNS_PERIOD = 0x200;
inline constexpr uint16_t PFA_LEFT = 1;
inline constexpr uint16_t PFA_RIGHT = 2;
inline constexpr uint16_t PFA_CENTER = 3;
inline constexpr uint16_t PFA_JUSTIFY = 4;

inline constexpr int MAX_TAB_STOPS = 32;

struct TParaFormat2 {
    uint32_t Mask = 0;
    uint16_t Numbering = PFN_NONE;
    int StartIndent = 0; // twips: the first line's indent
    int RightIndent = 0;
    int Offset = 0; // the following lines relative to the first
    uint16_t Alignment = PFA_LEFT;
    int TabCount = 0;
    std::array<uint32_t, MAX_TAB_STOPS> Tabs {}; // packed, ascending
    uint16_t NumberingStart = 0;
    uint16_t NumberingStyle = 0;
};

// Tab-stop kinds and leaders as the packed entries hold them.
enum TTabKind : uint8_t { tkLeft = 0, tkCentre = 1, tkRight = 2, tkDecimal = 3, tkBar = 4 };
enum TTabLeader : uint8_t {
    tlNone = 0,
    tlDots = 1,
    tlDashes = 2,
    tlLine = 3,
    tlThickLine = 4,
    tlDoubleLine = 5
};

// A packed entry: bits 0-23 the position in twips, 24-27 the kind, 28-31 the leader.
inline uint32_t PackTabStop(int position, uint8_t kind, uint8_t leader)
{
    return uint32_t(position) + (uint32_t(kind & 0x7F) << 24) + (uint32_t(leader & 0x7F) << 28);
}
inline int TabStopPosition(uint32_t entry)
{
    return int(entry & 0xFFFFFF);
}
inline uint8_t TabStopKind(uint32_t entry)
{
    return uint8_t((entry >> 24) & 15);
}
inline uint8_t TabStopLeader(uint32_t entry)
{
    return uint8_t(entry >> 28);
}
