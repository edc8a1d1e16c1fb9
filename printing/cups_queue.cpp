/*
 * Talks to the CUPS print service: tells whether a queue will take a job, submits a PDF, and asks
 * for paper margins and resolution. Refusals and errors come back as German sentences for the
 * user, and an empty string means there is nothing to report. Reasons are built from the queue's
 * state keywords and its message through two look-up tables, or from the last error libcups
 * recorded. The margin and resolution queries share TCupsDestInfo, which looks up the queue and
 * frees what libcups handed out.
 */
#include "printing/cups_queue.h"

#include <cups/cups.h>

#include <vector>

namespace {

// "queue/instance": CUPS knows the queue, the instance only names saved options.
QByteArray CupsQueueName(const QString& printer)
{
    return printer.section(u'/', 0, 0).toLocal8Bit();
}

// "office/duplex" gives "duplex" and plain "office" gives an empty name, which the queue look-ups
// pass to CUPS as a null pointer.
QByteArray CupsInstanceName(const QString& printer)
{
    return printer.section(u'/', 1).toLocal8Bit();
}

// libcups remembers only its latest error, so this has to be called before another CUPS request
// replaces it.
QString CupsErrorText()
{
    return CupsErrorInGerman(cupsLastError(), QString::fromLocal8Bit(cupsLastErrorString()).trimmed());
}

QString DestOption(const cups_dest_t& dest, const char* name)
{
    // cupsGetOption returns null for an option the queue does not have, and fromUtf8 turns that
    // into an empty string; callers cannot tell absent from empty.
    return QString::fromUtf8(cupsGetOption(name, dest.num_options, dest.options)).trimmed();
}

// The queue's state message, asked of the server (the list of printers does not carry it).
QString QueueStateMessage(const cups_dest_t& dest)
{
    const QByteArray uri = DestOption(dest, "printer-uri-supported").toUtf8();
    // Without an address there is nothing to ask, and the reason then rests on the state keywords
    // alone.
    if (uri.isEmpty())
        return QString();
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
        "printer-state-message");
    // cupsDoRequest frees the request itself, so only the response is deleted below. The response
    // is null when the request fails; ippFindAttribute and ippDelete both accept that, and the
    // message stays empty.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString message;
    if (ipp_attribute_t* attribute = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        message = QString::fromUtf8(ippGetString(attribute, 0, nullptr)).trimmed();
    // The attribute and its string belong to the response, so the message had to be copied before
    // this.
    ippDelete(response);
    return message;
}

// What the queue says about itself: its reasons and its message, in German; nothing when that
// only repeats the state the message names already.
QString QueueReason(const cups_dest_t& dest, const char* stateInGerman)
{
    // The keywords come as one comma-separated option: "media-empty-error,toner-low-warning" with
    // no message gives "kein Papier eingelegt, Toner fast leer".
    const QString reason = CupsReasonInGerman(
        DestOption(dest, "printer-state-reasons").split(u',', Qt::SkipEmptyParts), QueueStateMessage(dest));
    // A queue whose only reason is "paused" gives "angehalten", which the refusal already says, so
    // it is dropped; "angehalten, kein Papier eingelegt" differs and is kept whole. The comparison
    // is exact, so the texts passed by CupsQueueRefusal must stay the same as those in the tables.
    return reason == QString::fromUtf8(stateInGerman) ? QString() : reason;
}

// Serves both tables: Keyword is a state keyword in ReasonTexts and a complete message in
// MessageTexts. The German texts are read as UTF-8.
struct TReasonText {
    const char* Keyword;
    const char* German;
};

// The state reasons of IPP and CUPS that a user can act on; "-error", "-warning" and
// "-report" are cut off before the look-up.
const TReasonText ReasonTexts[] = {
    { "media-empty", "kein Papier eingelegt" },
    { "media-needed", "Papier muss eingelegt werden" },
    { "media-jam", "Papierstau" },
    { "media-low", "Papier geht zur Neige" },
    { "toner-empty", "Toner leer" },
    { "toner-low", "Toner fast leer" },
    { "marker-supply-empty", "Toner oder Tinte leer" },
    { "marker-supply-low", "Toner oder Tinte fast leer" },
    { "marker-waste-full", "Resttonerbehälter voll" },
    { "marker-waste-almost-full", "Resttonerbehälter fast voll" },
    { "door-open", "Klappe offen" },
    { "cover-open", "Abdeckung offen" },
    { "interlock-open", "Abdeckung offen" },
    { "input-tray-missing", "Papierfach fehlt" },
    { "output-tray-missing", "Ausgabefach fehlt" },
    { "output-area-full", "Ausgabefach voll" },
    { "fuser-over-temp", "Fixiereinheit zu heiß" },
    { "fuser-under-temp", "Fixiereinheit wärmt auf" },
    { "paused", "angehalten" },
    { "stopped", "angehalten" },
    { "moving-to-paused", "wird angehalten" },
    { "shutdown", "ausgeschaltet" },
    { "offline", "nicht verbunden" },
    { "connecting-to-device", "Verbindung zum Drucker wird aufgebaut" },
    { "timed-out", "antwortet nicht" },
    { "spool-area-full", "Warteschlange voll" },
    { "cups-missing-filter", "Druckertreiber unvollständig" },
    { "cups-insecure-filter", "Druckertreiber unsicher eingerichtet" },
    { "cups-waiting-for-job-completed", "wartet auf das Ende des Auftrags" },
};

// Texts CUPS itself puts into a queue's message, and what they say in German.
const TReasonText MessageTexts[] = {
    { "Rejecting Jobs", "nimmt keine Aufträge an" },
    { "Paused", "angehalten" },
    { "Not allowed to print.", "keine Berechtigung zum Drucken" },
    { "Host is down", "Druckdienst antwortet nicht" },
    { "Printer is offline.", "nicht verbunden" },
    { "Printer stopped due to backend errors", "angehalten nach einem Fehler der Verbindung" },
};

// An unlisted keyword, such as the "none" of a queue without problems, gives an empty string and
// is then left out by the caller.
QString KeywordInGerman(QString keyword)
{
    for (const char* suffix : { "-error", "-warning", "-report" }) {
        if (keyword.endsWith(QLatin1String(suffix))) {
            // "media-low-warning" becomes "media-low"; at most one suffix is removed.
            keyword.chop(qsizetype(qstrlen(suffix)));
            break;
        }
    }
    for (const TReasonText& entry : ReasonTexts)
        if (keyword == QLatin1String(entry.Keyword))
            return QString::fromUtf8(entry.German);
    return QString();
}

QString MessageInGerman(const QString& message)
{
    // The whole message has to match, apart from case. One with further words around a known text
    // counts as unknown and is shown as it stands.
    for (const TReasonText& entry : MessageTexts)
        if (message.compare(QLatin1String(entry.Keyword), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(entry.German);
    return QString();
}

} // namespace

QString CupsReasonInGerman(const QStringList& keywords, const QString& message)
{
    QStringList parts;
    for (const QString& keyword : keywords) {
        const QString german = KeywordInGerman(keyword.trimmed());
        // Different keywords can share a text: "cover-open" and "interlock-open" together give
        // "Abdeckung offen" just once.
        if (!german.isEmpty() && !parts.contains(german))
            parts.append(german);
    }
    const QString text = message.trimmed();
    const QString known = MessageInGerman(text);
    // A known message joins the list like a keyword, so keyword "paused" with message "Paused"
    // still gives a single "angehalten".
    if (!known.isEmpty()) {
        if (!parts.contains(known))
            parts.append(known);
        return parts.join(QStringLiteral(", "));
    }
    // Past this point the message is one the table does not know. With "media-empty" and the
    // message "Tray 2" the result is "kein Papier eingelegt (Tray 2)"; without a translated
    // keyword it is the message alone.
    if (text.isEmpty())
        return parts.join(QStringLiteral(", "));
    // The printer's or administrator's own words, which no table can translate.
    return parts.isEmpty() ? text : parts.join(QStringLiteral(", ")) + QStringLiteral(" (") + text + u')';
}

// The text supplied by CUPS is used only for a status without a sentence of its own; for the
// listed ones it is ignored.
QString CupsErrorInGerman(int ippStatus, const QString& text)
{
    const char* german = nullptr;
    switch (ippStatus) {
    case IPP_STATUS_OK:
    case IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED:
    case IPP_STATUS_OK_CONFLICTING:
        // Success gives no text, and WithReason then leaves out the reason line.
        return QString();
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_TIMEOUT:
        german = "Der Druckdienst (CUPS) antwortet nicht.";
        break;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        german = "Keine Berechtigung zum Drucken auf diesem Drucker.";
        break;
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        german = "Der Drucker nimmt zur Zeit keine Aufträge an.";
        break;
    case IPP_STATUS_ERROR_PRINTER_IS_DEACTIVATED:
        german = "Der Drucker ist ausgeschaltet.";
        break;
    case IPP_STATUS_ERROR_NOT_FOUND:
    case IPP_STATUS_ERROR_GONE:
        german = "Den Drucker gibt es nicht.";
        break;
    case IPP_STATUS_ERROR_BUSY:
    case IPP_STATUS_ERROR_TEMPORARY:
        german = "Der Drucker ist beschäftigt. Bitte versuchen Sie es später noch einmal.";
        break;
    case IPP_STATUS_ERROR_TOO_MANY_JOBS:
        german = "Die Warteschlange des Druckers ist voll.";
        break;
    case IPP_STATUS_ERROR_REQUEST_ENTITY:
        german = "Der Druckauftrag ist zu groß.";
        break;
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED:
    case IPP_STATUS_ERROR_DOCUMENT_FORMAT_ERROR:
        german = "Der Drucker kann den Druckauftrag nicht lesen.";
        break;
    case IPP_STATUS_ERROR_DEVICE:
        german = "Der Drucker meldet einen Fehler.";
        break;
    default:
        return text.isEmpty() ? QStringLiteral("Fehler des Druckdienstes (CUPS).")
                              : QStringLiteral("Fehler des Druckdienstes (CUPS) (%1).").arg(text);
    }
    // german is set here: the success cases and the default have returned, and each remaining case
    // assigns it.
    return QString::fromUtf8(german);
}

// Only opens a connection and closes it again, without sending a request. The call blocks, waiting
// up to 5000 milliseconds for the connection.
bool CupsServerAnswers()
{
    http_t* http
        = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

namespace {

QString WithReason(const QString& text, const QString& reason)
{
    // Without a reason the sentence stands alone, with no empty "Grund:" line after it.
    return reason.isEmpty() ? text : text + QStringLiteral("\nGrund: ") + reason;
}

} // namespace

QString CupsQueueRefusal(const QString& printer)
{
    const QByteArray instance = CupsInstanceName(printer);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, CupsQueueName(printer).constData(),
        instance.isEmpty() ? nullptr : instance.constData());
    // A null destination can mean a deleted queue or a silent server, so the server is probed to
    // choose the right sentence.
    if (!dest) {
        if (CupsServerAnswers())
            return QStringLiteral("Den Drucker \"%1\" gibt es nicht mehr.").arg(printer);
        return QStringLiteral("Der Drucker \"%1\" ist nicht erreichbar: der Druckdienst (CUPS) "
                              "antwortet nicht.")
            .arg(printer);
    }
    QString refusal;
    // Only an explicit "false" refuses; a queue that lacks the option passes. A queue that is both
    // stopped and rejecting jobs is reported as rejecting, because this test comes first.
    if (DestOption(*dest, "printer-is-accepting-jobs") == QLatin1String("false"))
        refusal
            = WithReason(QStringLiteral("Der Drucker \"%1\" nimmt zur Zeit keine Aufträge an.").arg(printer),
                QueueReason(*dest, "nimmt keine Aufträge an"));
    else if (DestOption(*dest, "printer-state").toInt() == IPP_PSTATE_STOPPED)
        refusal = WithReason(QStringLiteral("Der Drucker \"%1\" ist angehalten. Bitte setzen Sie ihn fort "
                                            "und drucken Sie dann erneut.")
                                 .arg(printer),
            QueueReason(*dest, "angehalten"));
    // QueueReason reads the destination's options, so it is freed only after the refusal has been
    // put together.
    cupsFreeDests(1, dest);
    return refusal;
}

// The options are a flat list of name, value, name, value. An empty result means that CUPS
// accepted the job, not that it has been printed.
QString SubmitCupsJob(
    const QString& printer, const QString& pdfFile, const QString& title, const QStringList& options)
{
    // Owns the bytes the option entries below point into, so it must live until cupsPrintFile2 has
    // returned.
    QList<QByteArray> texts;
    for (const QString& text : options)
        texts.append(text.toUtf8());
    std::vector<cups_option_t> cupsOptions;
    // A name without a value at the end is ignored: five entries give two options.
    for (qsizetype i = 0; i + 1 < texts.size(); i += 2)
        cupsOptions.push_back({ texts[i].data(), texts[i + 1].data() });
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, CupsQueueName(printer).constData(),
        pdfFile.toLocal8Bit().constData(), title.toUtf8().constData(), int(cupsOptions.size()),
        cupsOptions.empty() ? nullptr : cupsOptions.data());
    // Job numbers are positive and 0 means failure. The error text is fetched right below, before
    // another CUPS call can overwrite it.
    if (job > 0)
        return QString();
    return WithReason(
        QStringLiteral("Der Drucker \"%1\" hat den Druckauftrag nicht angenommen.").arg(printer),
        CupsErrorText());
}

namespace {

// The queue's description with its capabilities; freed with the object.
class TCupsDestInfo {
public:
    // If the queue is not found both pointers stay null; if only its description cannot be had,
    // Info() alone is null. A description therefore implies a destination, and callers need to
    // test only Info().
    explicit TCupsDestInfo(const QString& printer)
    {
        const QByteArray instance = CupsInstanceName(printer);
        m_dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, CupsQueueName(printer).constData(),
            instance.isEmpty() ? nullptr : instance.constData());
        if (m_dest)
            m_info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, m_dest);
    }
    ~TCupsDestInfo()
    {
        if (m_info)
            cupsFreeDestInfo(m_info);
        if (m_dest)
            cupsFreeDests(1, m_dest);
    }
    // A copy would free the same two pointers a second time.
    TCupsDestInfo(const TCupsDestInfo&) = delete;
    TCupsDestInfo& operator=(const TCupsDestInfo&) = delete;

    cups_dest_t* Dest() const { return m_dest; }
    cups_dinfo_t* Info() const { return m_info; }

private:
    cups_dest_t* m_dest = nullptr;
    cups_dinfo_t* m_info = nullptr;
};

} // namespace

// On false marginsMM is left unchanged, so the caller's earlier value stands.
bool CupsMediaMargins(const QString& printer, const QSizeF& paperMM, QMarginsF& marginsMM)
{
    const TCupsDestInfo dest(printer);
    if (!dest.Info())
        return false;
    cups_size_t size;
    // CUPS counts in hundredths of a millimetre, so A4 is asked for as 21000 by 29700. If the
    // queue has no match for that size, the margins of its default paper are used instead; the
    // call fails only when neither is found.
    if (!cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest.Dest(), dest.Info(), qRound(paperMM.width() * 100),
            qRound(paperMM.height() * 100), CUPS_MEDIA_FLAGS_DEFAULT, &size)
        && !cupsGetDestMediaDefault(
            CUPS_HTTP_DEFAULT, dest.Dest(), dest.Info(), CUPS_MEDIA_FLAGS_DEFAULT, &size))
        return false;
    // Hundredths of a millimetre.
    marginsMM = QMarginsF(size.left / 100.0, size.top / 100.0, size.right / 100.0, size.bottom / 100.0);
    return true;
}

// Gives the highest horizontal resolution in dots per inch, or 0 when the queue or its list of
// resolutions cannot be had.
int CupsResolution(const QString& printer)
{
    const TCupsDestInfo dest(printer);
    if (!dest.Info())
        return 0;
    // The attribute belongs to the description held by dest, so it is not freed here; when null it
    // makes the loop below end at once.
    ipp_attribute_t* supported
        = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest.Dest(), dest.Info(), "printer-resolution");
    int best = 0;
    for (int i = 0; supported && i < ippGetCount(supported); ++i) {
        int y = 0;
        ipp_res_t units;
        int x = ippGetResolution(supported, i, &y, &units);
        // Converted to dots per inch before comparing: 236 per centimetre becomes 599.
        if (units == IPP_RES_PER_CM)
            x = qRound(x * 2.54);
        best = std::max(best, x);
    }
    return best;
}
