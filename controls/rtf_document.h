#pragma once
// Rich text in and out of the rich edit's document. In: what base's reader made of the RTF
// becomes runs, paragraphs and lists. Out: our writer uses exactly the control words that
// reader knows, and writes every character beyond ASCII as \uN? (names in the tables as
// escaped Windows-1252 bytes), so that what the edit writes prints as it was edited.

#include "controls/rich_edit_document.h"

#include <QString>

class QTextCursor;
class QTextDocument;
struct TRtfDocument;

// RTF begins with "{\rtf"; anything else is plain text.
bool IsRtfText(const QString& text);
bool IsRtfText(const QByteArray& bytes);

// Inserts in place of the cursor's selection; every paragraph end of the text becomes a
// paragraph end of the document. A paragraph with a list mark joins the list of the one before
// it when both have the same kind of mark ("1." and the like numbers, anything else bullets).
void InsertRtf(QTextCursor& cursor, const TRtfDocument& rtf, const TRichTextUnits& units);

// The whole document, every paragraph ended by \par; without endLastParagraph the last one
// stays open, as a piece of text copied from a paragraph's middle does.
QString WriteRtf(const QTextDocument& doc, const TRichTextDefaults& defaults, bool endLastParagraph = true);
