#include "printing/cups_queue.h"

#include <cups/cups.h>

#include <vector>

namespace {

// "queue/instance": CUPS knows the queue, the instance only names saved options.
QByteArray CupsQueueName(const QString& printer)
{
    return printer.section(u'/', 0, 0).toLocal8Bit();
}

QByteArray CupsInstanceName(const QString& printer)
{
    return printer.section(u'/', 1).toLocal8Bit();
}

QString CupsErrorText()
{
    return QString::fromLocal8Bit(cupsLastErrorString()).trimmed();
}

QString DestOption(const cups_dest_t& dest, const char* name)
{
    return QString::fromUtf8(cupsGetOption(name, dest.num_options, dest.options)).trimmed();
}

// The queue's state message, asked of the server (the list of printers does not carry it).
QString QueueStateMessage(const cups_dest_t& dest)
{
    const QByteArray uri = DestOption(dest, "printer-uri-supported").toUtf8();
    if (uri.isEmpty())
        return QString();
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
        "printer-state-message");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString message;
    if (ipp_attribute_t* attribute = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        message = QString::fromUtf8(ippGetString(attribute, 0, nullptr)).trimmed();
    ippDelete(response);
    return message;
}

// What the queue says about itself: its message, else its reasons unless there are none.
QString QueueReason(const cups_dest_t& dest)
{
    const QString message = QueueStateMessage(dest);
    if (!message.isEmpty())
        return message;
    const QString reasons = DestOption(dest, "printer-state-reasons");
    return reasons == QLatin1String("none") ? QString() : reasons;
}

// Whether the CUPS server answers at all.
bool CupsServerAnswers()
{
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!http)
        return false;
    httpClose(http);
    return true;
}

QString WithReason(const QString& text, const QString& reason)
{
    return reason.isEmpty() ? text : text + QStringLiteral("\nGrund: ") + reason;
}

} // namespace

QString CupsQueueRefusal(const QString& printer)
{
    const QByteArray instance = CupsInstanceName(printer);
    cups_dest_t* dest = cupsGetNamedDest(
        CUPS_HTTP_DEFAULT, CupsQueueName(printer).constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) {
        if (CupsServerAnswers())
            return QStringLiteral("Den Drucker \"%1\" gibt es nicht mehr.").arg(printer);
        return WithReason(QStringLiteral("Der Drucker \"%1\" ist nicht erreichbar: der Druckdienst (CUPS) "
                                         "antwortet nicht.")
                              .arg(printer),
            CupsErrorText());
    }
    QString refusal;
    if (DestOption(*dest, "printer-is-accepting-jobs") == QLatin1String("false"))
        refusal = WithReason(
            QStringLiteral("Der Drucker \"%1\" nimmt zur Zeit keine Aufträge an.").arg(printer), QueueReason(*dest));
    else if (DestOption(*dest, "printer-state").toInt() == IPP_PSTATE_STOPPED)
        refusal = WithReason(QStringLiteral("Der Drucker \"%1\" ist angehalten. Bitte setzen Sie ihn fort "
                                            "und drucken Sie dann erneut.")
                                 .arg(printer),
            QueueReason(*dest));
    cupsFreeDests(1, dest);
    return refusal;
}

QString SubmitCupsJob(
    const QString& printer, const QString& pdfFile, const QString& title, const QStringList& options)
{
    QList<QByteArray> texts;
    for (const QString& text : options)
        texts.append(text.toUtf8());
    std::vector<cups_option_t> cupsOptions;
    for (qsizetype i = 0; i + 1 < texts.size(); i += 2)
        cupsOptions.push_back({ texts[i].data(), texts[i + 1].data() });
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, CupsQueueName(printer).constData(),
        pdfFile.toLocal8Bit().constData(), title.toUtf8().constData(), int(cupsOptions.size()),
        cupsOptions.empty() ? nullptr : cupsOptions.data());
    if (job > 0)
        return QString();
    return WithReason(
        QStringLiteral("Der Drucker \"%1\" hat den Druckauftrag nicht angenommen.").arg(printer), CupsErrorText());
}

namespace {

// The queue's description with its capabilities; freed with the object.
class TCupsDestInfo {
public:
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
    TCupsDestInfo(const TCupsDestInfo&) = delete;
    TCupsDestInfo& operator=(const TCupsDestInfo&) = delete;

    cups_dest_t* Dest() const { return m_dest; }
    cups_dinfo_t* Info() const { return m_info; }

private:
    cups_dest_t* m_dest = nullptr;
    cups_dinfo_t* m_info = nullptr;
};

} // namespace

bool CupsMediaMargins(const QString& printer, const QSizeF& paperMM, QMarginsF& marginsMM)
{
    const TCupsDestInfo dest(printer);
    if (!dest.Info())
        return false;
    cups_size_t size;
    if (!cupsGetDestMediaBySize(CUPS_HTTP_DEFAULT, dest.Dest(), dest.Info(), qRound(paperMM.width() * 100),
            qRound(paperMM.height() * 100), CUPS_MEDIA_FLAGS_DEFAULT, &size)
        && !cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest.Dest(), dest.Info(), CUPS_MEDIA_FLAGS_DEFAULT, &size))
        return false;
    // Hundredths of a millimetre.
    marginsMM = QMarginsF(size.left / 100.0, size.top / 100.0, size.right / 100.0, size.bottom / 100.0);
    return true;
}

int CupsResolution(const QString& printer)
{
    const TCupsDestInfo dest(printer);
    if (!dest.Info())
        return 0;
    ipp_attribute_t* supported = cupsFindDestSupported(
        CUPS_HTTP_DEFAULT, dest.Dest(), dest.Info(), "printer-resolution");
    int best = 0;
    for (int i = 0; supported && i < ippGetCount(supported); ++i) {
        int y = 0;
        ipp_res_t units;
        int x = ippGetResolution(supported, i, &y, &units);
        if (units == IPP_RES_PER_CM)
            x = qRound(x * 2.54);
        best = std::max(best, x);
    }
    return best;
}
