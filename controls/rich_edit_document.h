#pragma once
// The rich edit's text on a QTextDocument. What the rich edit keeps and Qt has no field for
// (protection, character set, indents in twips, tab kinds and leaders) rides along as format
// properties; Qt's own margins and tab positions are derived from them for display. The
// format records of rich_edit_formats.h are read from and written to ranges of the document.

#include "controls/rich_edit_formats.h"

#include <QList>
#include <QTextFormat>

class QTextBlock;
class QTextListFormat;
class QTextDocument;

// Properties of the character and block formats.
inline constexpr int kRtProtectedProperty = QTextFormat::UserProperty + 1; // bool
inline constexpr int kRtCharsetProperty = QTextFormat::UserProperty + 2; // int
inline constexpr int kRtStartIndentProperty = QTextFormat::UserProperty + 10; // twips
inline constexpr int kRtOffsetProperty = QTextFormat::UserProperty + 11; // twips
inline constexpr int kRtRightIndentProperty = QTextFormat::UserProperty + 12; // twips
inline constexpr int kRtTabStopsProperty = QTextFormat::UserProperty + 13; // packed entries
// The first number of a numbered list (Qt's lists here always count from 1 on screen).
inline constexpr int kRtNumberingStartProperty = QTextFormat::UserProperty + 20; // int

// Twips and document pixels at the edit's logical resolution.
struct TRichTextUnits {
    int Resolution = 96;
    double Pixels(int twips) const { return twips * double(Resolution) / 1440; }
};

// What text without a format of its own shows besides the document's default font.
struct TRichTextDefaults {
    TColor Color = clWindowText; // automatic
    TColor BackColor = clNoColor; // no highlight
    uint8_t Charset = ANSI_CHARSET;
};

// ---- characters ----

// One format resolved against the document's default font and the defaults; all kept fields.
TCharFormat2 ReadCharFormat(
    const QTextDocument& doc, const QTextCharFormat& format, const TRichTextDefaults& defaults);
// The format of the range's first character with the mask bits of the fields that are the same
// over the whole range; an empty range gives the insertion format, all of it consistent.
TCharFormat2 CharFormatOfRange(const QTextDocument& doc, int start, int end, const QTextCharFormat& insertion,
    const TRichTextDefaults& defaults);
// Writes the fields named in the record's mask into the format.
void ApplyCharFormat(QTextCharFormat& format, const TCharFormat2& record);
// Writes the record into every character of the range (one undo step).
void ApplyCharFormatToRange(QTextDocument& doc, int start, int end, const TCharFormat2& record);
// Whether a character of the range is protected.
bool RangeHasProtected(const QTextDocument& doc, int start, int end);

// ---- paragraphs ----

// Alignments as the paragraph format numbers them (PFA_...) and as Qt does.
uint16_t ParaAlignmentOf(Qt::Alignment alignment);
Qt::Alignment QtAlignmentOf(uint16_t alignment);

TParaFormat2 ReadParaFormat(const QTextBlock& block);
// The first paragraph's format with the mask bits of the fields that are the same in all
// paragraphs the range touches.
TParaFormat2 ParaFormatOfRange(const QTextDocument& doc, int start, int end);
// Writes the masked fields into every paragraph the range touches (one undo step).
void ApplyParaFormat(
    QTextDocument& doc, int start, int end, const TParaFormat2& record, const TRichTextUnits& units);

// The first number of a numbered list.
int ListStart(const QTextListFormat& format);

QList<uint32_t> BlockTabStops(const QTextBlockFormat& format);
// Sorted by position; at most 32 are kept.
void SetBlockTabStops(QTextBlockFormat& format, QList<uint32_t> entries);
void SetBlockIndents(QTextBlockFormat& format, int startIndent, int offset, int rightIndent);
// Qt's margins, first-line indent and tab positions from the kept values. In a list the first
// line starts where the following lines do, so that the list mark sits in the offset.
void DeriveQtBlockLayout(QTextBlockFormat& format, bool inList, const TRichTextUnits& units);
