#pragma once
// Envelopes for the merged records: the format table, the feed positions, where an envelope
// lies on the printer page and what is printed on it, and the print job that prints one
// envelope per record passing the filter. All lengths are in the printer's measure unit,
// tenths of a millimetre.

#include "base/rect_helpers.h"

#include <QString>

#include <array>
#include <functional>

class TPrinter;
class TSeriendruckInfo;

struct TEnvFormat {
    QString Name; // shown as it stands, double blanks included
    int Width = 0; // the long side
    int Height = 0; // the short side
};

inline constexpr int EnvelopeFeedCount = 18;

// The eight formats of ISO 269, in the order of their row numbers (EnvelopeFormat).
const std::array<TEnvFormat, 8>& EnvelopeFormats();
// The row, or the default row (C6) for a number outside the table.
const TEnvFormat& EnvelopeFormatRow(int row);

// Landscape printing: every feed position but the upright ones 0 to 2 and 9 to 11.
bool IsRotatedFeed(int feedPosition);

// The envelope on a printer page of that size in the orientation of the feed position.
TRect GetEnvelopeRect(int format, int feedPosition, int pageWidth, int pageHeight);
// The same on the printer's current page.
TRect GetEnvelopeRect(const TSeriendruckInfo& info, const TPrinter& printer);

// The boxes the two texts are drawn into on an envelope.
TRect EnvelopeSenderBox(const TRect& envelope);
TRect EnvelopeRecipientBox(const TRect& envelope);

// Draws one envelope on the current page of the printer's job: the sender text at the top
// left and the recipient text, merged with the record, right of the middle.
void PrintEnvelope(const TSeriendruckInfo& info, TPrinter& printer, int record);

// The address text with the record's values merged in; where a field is empty, the blank that
// joined it to its neighbour goes with it, so no line starts, ends or joins with a stray blank.
QString EnvelopeAddressText(const TSeriendruckInfo& info, const QString& text, int record);

// Asked between two hand-fed envelopes whether the next one is in the printer: true to go on.
using TEnvelopeFeedQuestion = std::function<bool()>;

// One envelope per filtered record, in filter order, on the program's printer (or the given
// one); one job for all, or with ManualFeed one job per envelope with the question between
// them. False when no record passes the filter (nothing is printed). An error ends the
// running job and hides the status window before it travels on.
bool PrintEnvelopes(TSeriendruckInfo& info, const TEnvelopeFeedQuestion& askNext);
bool PrintEnvelopes(TSeriendruckInfo& info, TPrinter& printer, const TEnvelopeFeedQuestion& askNext);

// Texts of the job.
QString EnvelopeStatusText(int count);
QString EnvelopeJobTitle(int count);
QString EnvelopeManualJobTitle(int number);
