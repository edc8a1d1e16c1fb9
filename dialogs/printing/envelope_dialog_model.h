#pragma once
// The envelope dialog without its widgets: the settings it edits, which feed buttons a printer
// offers, the rule for editing protected placeholders, and the texts of its messages.

#include "printing/merge_fields.h"
#include "printing/seriendruck_info.h"

#include <QString>
#include <QStringList>

// The envelope settings of the mail merge, as the dialog edits them.
struct TEnvelopeSettings {
    QString RecipientText;
    QString SenderText;
    TMergeFont RecipientFont;
    TMergeFont SenderFont;
    int EnvelopeFormat = 1;
    int FeedPosition = -1;
    bool ManualFeed = true;

    static TEnvelopeSettings Of(const TSeriendruckInfo& info);
    // Marks the layout changed when the settings differ from the stored ones.
    void StoreInto(TSeriendruckInfo& info) const;
    bool operator==(const TEnvelopeSettings&) const = default;
};

// How a feed position turns the envelope for printing.
enum class TFeedTurn { Upright, Landscape270, Landscape90 };
TFeedTurn FeedTurnOf(int feedPosition);
// The upright buttons always; of the landscape ones only those of the printer's rotation
// (none for a printer that turns by neither 90 nor 270 degrees).
bool FeedButtonEnabled(int feedPosition, int landscapeRotation);

// Whether an edit of [start, end) in a text with placeholders may happen (start == end: an
// insertion there): a placeholder is removed only as a whole and nothing is typed into it.
bool MergeFieldChangeAllowed(const QString& text, int start, int end);
// The placeholder that ends at (Backspace) or starts at (Delete) the position; Length 0 when
// there is none.
TMergeFieldSpan PlaceholderEndingAt(const QString& text, int position);
TMergeFieldSpan PlaceholderStartingAt(const QString& text, int position);

// The recipient text as the preview shows it: merged with the record at the current position.
QString RecipientPreviewText(const TSeriendruckInfo& info, const QString& recipientText);

// The messages' text lines (formats unfilled where they take values).
QStringList EnvelopePrintConfirmLines(); // takes the count and EnvelopeLoadText
QString EnvelopeLoadText(bool manualFeed);
QStringList ManualFeedQuestionLines();
QStringList NoRecordsNoticeLines();
// Shown while no feed position is chosen.
QString EnvelopeFeedHint();
