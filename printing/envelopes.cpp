#include "printing/envelopes.h"

#include "base/colors.h"
#include "base/formatting.h"
#include "base/rounding.h"
#include "base/status_window.h"
#include "printing/merge_fields.h"
#include "printing/osk_printer.h"
#include "printing/seriendruck_info.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr int DefaultEnvelopeFormat = 1; // C6

// Sizes stored in a layout file are not checked on reading; beyond this nothing fits anyway.
constexpr int MaxFontPoints = 1000;

// A text's font on the printer: the character height in tenths of a millimetre. Hinting is
// off so that lines break at the same words on every device.
QFont EnvelopeFont(const TMergeFont& font)
{
    QFont result(font.Name);
    const int points = qBound(1, std::abs(font.Size), MaxFontPoints);
    result.setPixelSize(qMax(1, RoundHalfEven(points * 254.0 / 72)));
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

// Line breaks of every kind become the layout's forced breaks.
QString LayoutText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

// Lays the text out word-wrapped at the width, from the top; answers the height used.
int LayOut(QTextLayout& layout, int width)
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return int(std::ceil(y));
}

// The text in the box, left-aligned; centred vertically when asked, else from the top.
void DrawBoxText(
    QPainter& painter, const QString& text, const TMergeFont& font, const TRect& box, bool centred)
{
    QTextLayout layout(LayoutText(text), EnvelopeFont(font));
    const int height = LayOut(layout, RectWidth(box));
    const int top = centred ? box.Top + (RectHeight(box) - height) / 2 : box.Top;
    painter.save();
    painter.setClipRect(QRect(box.Left, box.Top, RectWidth(box), RectHeight(box)), Qt::IntersectClip);
    painter.setPen(QColor::fromRgba(ColorToARGB(font.Color)));
    painter.setBrush(Qt::NoBrush);
    layout.draw(&painter, QPointF(box.Left, top));
    painter.restore();
}

} // namespace

const std::array<TEnvFormat, 8>& EnvelopeFormats()
{
    static const std::array<TEnvFormat, 8> formats { {
        { QStringLiteral("DL  (110 x 220 mm)"), 2200, 1100 },
        { QStringLiteral("C6  (114 x 162 mm)"), 1620, 1140 },
        { QStringLiteral("C5  (162 x 229 mm)"), 2290, 1620 },
        { QStringLiteral("C4  (229 x 324 mm)"), 3240, 2290 },
        { QStringLiteral("C65 (114 x 229 mm)"), 2290, 1140 },
        { QStringLiteral("B6  (125 x 176 mm)"), 1760, 1250 },
        { QStringLiteral("B5  (176 x 250 mm)"), 2500, 1760 },
        { QStringLiteral("B4  (250 x 353 mm)"), 3530, 2500 },
    } };
    return formats;
}

const TEnvFormat& EnvelopeFormatRow(int row)
{
    const auto& formats = EnvelopeFormats();
    if (row < 0 || row >= int(formats.size()))
        row = DefaultEnvelopeFormat;
    return formats[size_t(row)];
}

bool IsRotatedFeed(int feedPosition)
{
    const bool upright
        = (feedPosition >= 0 && feedPosition <= 2) || (feedPosition >= 9 && feedPosition <= 11);
    return !upright;
}

TRect GetEnvelopeRect(int format, int feedPosition, int pageWidth, int pageHeight)
{
    const TEnvFormat& row = EnvelopeFormatRow(format);
    TRect rect { 0, 0, row.Width, row.Height };
    int dx = 0;
    int dy = 0;
    switch (feedPosition) {
    case 1:
    case 10:
        dx = (pageWidth - row.Width) / 2;
        break;
    case 2:
    case 11:
        dx = pageWidth - row.Width;
        break;
    case 3:
    case 8:
    case 12:
    case 17:
        dy = pageHeight - row.Height;
        break;
    case 4:
    case 7:
    case 13:
    case 16:
        dy = (pageHeight - row.Height) / 2;
        break;
    default:
        break;
    }
    rect.Left += dx;
    rect.Right += dx;
    rect.Top += dy;
    rect.Bottom += dy;
    return rect;
}

TRect GetEnvelopeRect(const TSeriendruckInfo& info, const TPrinter& printer)
{
    return GetEnvelopeRect(
        info.EnvelopeFormat, info.FeedPosition, printer.GetPageWidth(), printer.GetPageHeight());
}

TRect EnvelopeSenderBox(const TRect& envelope)
{
    const int left = envelope.Left + 100;
    const int top = envelope.Top + 100;
    return { left, top, left + 700, top + 400 };
}

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// One line of the address: after an empty field, the blanks that joined it go too.
QString AddressLine(const TSeriendruckInfo& info, QStringView line, int record)
{
    QString result;
    bool afterEmptyField = false;
    const auto add = [&](QStringView piece) {
        if (afterEmptyField && (result.isEmpty() || IsBlank(result.back()))) {
            while (!piece.isEmpty() && IsBlank(piece.front()))
                piece = piece.mid(1);
        }
        if (piece.isEmpty())
            return;
        afterEmptyField = false;
        result += piece;
    };
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = line.indexOf(MergeFieldOpen, from);
        const qsizetype close = open < 0 ? -1 : line.indexOf(MergeFieldClose, open + 1);
        if (close < 0) {
            add(line.mid(from));
            break;
        }
        add(line.mid(from, open - from));
        const QString value
            = info.GetFieldValueByName(record, line.mid(open + 1, close - open - 1).toString());
        if (value.isEmpty())
            afterEmptyField = true;
        else
            add(value);
        from = close + 1;
    }
    if (afterEmptyField) {
        while (!result.isEmpty() && IsBlank(result.back()))
            result.chop(1);
    }
    return result;
}

} // namespace

QString EnvelopeAddressText(const TSeriendruckInfo& info, const QString& text, int record)
{
    if (info.GetRecordCount() == 0 || record < 0)
        return text;
    QStringList lines;
    for (QStringView line : QStringView(text).split(u'\n')) {
        const bool cr = line.endsWith(u'\r');
        lines.append(
            AddressLine(info, cr ? line.chopped(1) : line, record) + (cr ? QStringLiteral("\r") : QString()));
    }
    return lines.join(u'\n');
}

TRect EnvelopeRecipientBox(const TRect& envelope)
{
    const int left = envelope.Right - 900;
    const int top = envelope.Top + 400;
    return { left, top, left + 800, top + RectHeight(envelope) - 550 };
}

void PrintEnvelope(const TSeriendruckInfo& info, TPrinter& printer, int record)
{
    const TRect envelope = GetEnvelopeRect(info, printer);
    const QString recipient = EnvelopeAddressText(info, info.RecipientText, record);
    QPainter& painter = printer.GetCanvas().Changing();
    DrawBoxText(painter, info.SenderText, info.SenderFont, EnvelopeSenderBox(envelope), false);
    DrawBoxText(painter, recipient, info.RecipientFont, EnvelopeRecipientBox(envelope), true);
}

QString EnvelopeStatusText(int count)
{
    return Format(QStringLiteral("Drucken von %d Brief-Umschläge ..."), count);
}

QString EnvelopeJobTitle(int count)
{
    return Format(QStringLiteral("Seriendruck: %d Brief-Umschläge"), count);
}

QString EnvelopeManualJobTitle(int number)
{
    return Format(QStringLiteral("Seriendruck: %d. Brief-Umschlag"), number);
}

namespace {

// Ends the job an error interrupted, so that the printer is free for the next one; a second
// failure while ending it must not hide the first.
void EndInterruptedJob(TPrinter& printer)
{
    if (!printer.GetPrinting())
        return;
    try {
        printer.EndDoc();
    } catch (const Exception&) {
    }
}

} // namespace

bool PrintEnvelopes(TSeriendruckInfo& info, const TEnvelopeFeedQuestion& askNext)
{
    return PrintEnvelopes(info, OskPrinter(), askNext);
}

bool PrintEnvelopes(TSeriendruckInfo& info, TPrinter& printer, const TEnvelopeFeedQuestion& askNext)
{
    const QList<int32_t> records = info.GetFilteredRecords();
    const int count = int(records.size());
    if (count == 0)
        return false;
    // A file has no feed: each envelope is a page of its own size, and all are one file.
    const bool toFile = printer.WritesToFile();
    if (toFile) {
        const TEnvFormat& format = EnvelopeFormatRow(info.EnvelopeFormat);
        printer.SetUserPaperSize(format.Height, format.Width);
        printer.SetOrientation(1);
    } else {
        printer.SetOrientation(IsRotatedFeed(info.FeedPosition) ? 1 : 0);
    }
    // A copy count left by a quantity print would multiply every envelope.
    printer.SetCopies(1);
    printer.RefreshCapabilities();

    if (info.ManualFeed && !toFile) {
        for (int n = 1; n <= count; ++n) {
            printer.Title = EnvelopeManualJobTitle(n);
            printer.BeginDoc();
            try {
                PrintEnvelope(info, printer, records.at(n - 1));
            } catch (...) {
                EndInterruptedJob(printer);
                throw;
            }
            printer.EndDoc();
            if (n < count && !(askNext && askNext()))
                break;
        }
        return true;
    }

    const TStatusScope status(EnvelopeStatusText(count), count);
    printer.Title = EnvelopeJobTitle(count);
    printer.BeginDoc();
    try {
        for (int n = 1; n <= count; ++n) {
            StatusWindow().StepProgress();
            PrintEnvelope(info, printer, records.at(n - 1));
            if (n < count)
                printer.NewPage(false);
        }
    } catch (...) {
        EndInterruptedJob(printer);
        throw;
    }
    printer.EndDoc();
    return true;
}
