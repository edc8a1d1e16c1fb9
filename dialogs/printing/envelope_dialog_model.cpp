/*
 * Holds the envelope dialog's logic that needs no widgets. TEnvelopeSettings carries the settings
 * out of TSeriendruckInfo and back, flagging the layout as changed when they differ. The feed
 * functions derive an envelope's turn from its position number and compare it with the printer's
 * rotation. The placeholder functions search the text anew on each call and keep no state, so
 * positions passed in must belong to exactly that text.
 */
#include "dialogs/printing/envelope_dialog_model.h"

#include "printing/envelopes.h"

#include "base/program_state.h"

// A new setting has to be added here, in StoreInto and in the dialog's Shown. If this function
// missed it, the comparison in StoreInto would see its default instead of the stored value.
TEnvelopeSettings TEnvelopeSettings::Of(const TSeriendruckInfo& info)
{
    TEnvelopeSettings settings;
    settings.RecipientText = info.RecipientText;
    settings.SenderText = info.SenderText;
    settings.RecipientFont = info.RecipientFont;
    settings.SenderFont = info.SenderFont;
    settings.EnvelopeFormat = info.EnvelopeFormat;
    settings.FeedPosition = info.FeedPosition;
    settings.ManualFeed = info.ManualFeed;
    return settings;
}

void TEnvelopeSettings::StoreInto(TSeriendruckInfo& info) const
{
    // The envelope settings are kept in the layout.
    if (!(Of(info) == *this))
        MarkLayoutChanged();
    // Written only after the comparison above, which reads the old values from info; the other way
    // round no difference would ever be found.
    info.RecipientText = RecipientText;
    info.SenderText = SenderText;
    info.SetRecipientFont(RecipientFont);
    info.SetSenderFont(SenderFont);
    info.EnvelopeFormat = EnvelopeFormat;
    info.FeedPosition = FeedPosition;
    info.ManualFeed = ManualFeed;
}

// Face-up and face-down positions share their turns: 4 and 13 both reduce to 4, and 4 / 3 = 1
// gives Landscape270. Adding 9 before the second modulo keeps negative input in range, so -1
// becomes 8.
TFeedTurn FeedTurnOf(int feedPosition)
{
    switch (((feedPosition % 9) + 9) % 9 / 3) {
    case 1:
        return TFeedTurn::Landscape270;
    case 2:
        return TFeedTurn::Landscape90;
    default:
        return TFeedTurn::Upright;
    }
}

bool FeedButtonEnabled(int feedPosition, int landscapeRotation)
{
    switch (FeedTurnOf(feedPosition)) {
    case TFeedTurn::Upright:
        return true;
    case TFeedTurn::Landscape270:
        return landscapeRotation == 270;
    case TFeedTurn::Landscape90:
        return landscapeRotation == 90;
    }
    return false;
}

// Take a placeholder covering [5,11). Insertions at 5 and 11 pass, those at 6 to 10 are refused.
// Removing [3,8) is refused because 8 to 11 would remain; [5,11) and [3,12) pass, and [11,14) does
// not touch it.
bool MergeFieldChangeAllowed(const QString& text, int start, int end)
{
    for (const TMergeFieldSpan& span : FindMergeFieldSpans(text)) {
        const qsizetype spanEnd = span.Start + span.Length;
        if (start == end) {
            if (span.Start < start && start < spanEnd)
                return false; // typing into the name
        } else if (span.Start < end && spanEnd > start && (span.Start < start || spanEnd > end)) {
            return false; // a part of the placeholder would be left
        }
    }
    return true;
}

TMergeFieldSpan PlaceholderEndingAt(const QString& text, int position)
{
    for (const TMergeFieldSpan& span : FindMergeFieldSpans(text)) {
        if (span.Start + span.Length == position)
            return span;
    }
    // The end of a span is exclusive, so it equals the caret position right behind the
    // placeholder. Between two adjoining placeholders Backspace therefore finds the left one and
    // Delete the right one.
    return { position, 0 };
}

TMergeFieldSpan PlaceholderStartingAt(const QString& text, int position)
{
    for (const TMergeFieldSpan& span : FindMergeFieldSpans(text)) {
        if (span.Start == position)
            return span;
    }
    return { position, 0 };
}

QString RecipientPreviewText(const TSeriendruckInfo& info, const QString& recipientText)
{
    // The text comes from the caller rather than from info, so the preview can show edits not yet
    // stored.
    return EnvelopeAddressText(info, recipientText, info.GetFilteredRecord(info.GetCurrentRecord()));
}

QStringList EnvelopePrintConfirmLines()
{
    // %d has to stay ahead of %s, in the order in which PrintClick passes the values.
    return { QStringLiteral("Es werden nun %d Brief-Umschläge bedruckt."), QString(),
        QStringLiteral("Bitte legen Sie %s"), QStringLiteral("in die ausgewählte Papierzufuhr des Druckers."),
        QString(), QStringLiteral("Bestätigen Sie bitte mit \"OK\", wenn der Druck beginnen kann.") };
}

QString EnvelopeLoadText(bool manualFeed)
{
    // Completes the sentence "Bitte legen Sie ..." of the confirmation. With manual feed it asks
    // for the first envelope alone.
    return manualFeed ? QStringLiteral("den 1. Brief-Umschlag") : QStringLiteral("die Brief-Umschläge");
}

QStringList ManualFeedQuestionLines()
{
    return { QStringLiteral("Warten Sie bis der aktuelle Brief-Umschlag"),
        QStringLiteral("vollständig ausgedruckt ist und legen Sie"),
        QStringLiteral("dann den nächsten Umschlag in die "), QStringLiteral("Papierzufuhr des Druckers."),
        QString(), QStringLiteral("Soll der Druck nun fortgesetzt werden?") };
}

QStringList NoRecordsNoticeLines()
{
    return { QStringLiteral("Es gibt entweder keine Datensätze oder"),
        QStringLiteral("es wurden alle Datensätze ausgefiltert.") };
}

QString EnvelopeFeedHint()
{
    // Quotes the captions of the options page and its feed group, so it has to change along with
    // them.
    return QStringLiteral("Zum Drucken wählen Sie bitte auf der Seite \"Optionen\" unter \"Umschlageinzug:\" "
                          "die Abbildung, die zeigt, wie der Drucker die Umschläge einzieht.");
}
