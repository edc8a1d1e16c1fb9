// Merge fields and record navigation of the mail-merge settings.

#include "printing/merge_fields.h"

#include "printing/seriendruck_info.h"

QList<TMergeFieldSpan> FindMergeFieldSpans(const QString& text)
{
    QList<TMergeFieldSpan> spans;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(MergeFieldOpen, from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(MergeFieldClose, open + 1);
        if (close < 0)
            break;
        spans.append({ open, close - open + 1 });
        from = close + 1;
    }
    return spans;
}

QString MergePlaceholder(const QString& fieldName)
{
    return MergeFieldOpen + fieldName + MergeFieldClose;
}

QString TSeriendruckInfo::ExpandMergeFields(const QString& text, int record) const
{
    if (GetRecordCount() == 0 || record < 0)
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(MergeFieldOpen, from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(MergeFieldClose, open + 1);
        if (close < 0) {
            // Also a 187 without a 171 after it: the rest stays as it is.
            result += QStringView(text).mid(from);
            return result;
        }
        result += QStringView(text).mid(from, open - from);
        result += GetFieldValueByName(record, text.mid(open + 1, close - open - 1));
        from = close + 1;
    }
}

QString TSeriendruckInfo::GetMergedText(const QString& text) const
{
    if (ShowPlaceholders)
        return text;
    const int record = PositionRecord();
    if (record < 0)
        return text;
    return ExpandMergeFields(text, record);
}

int TSeriendruckInfo::GetCurrentRecord() const
{
    return m_filteredRecords.isEmpty() ? m_recordIndex : m_filteredPosition;
}

void TSeriendruckInfo::SetFilteredPosition(int position)
{
    if (position >= 0 && position < m_filteredRecords.size())
        m_filteredPosition = position;
}

bool TSeriendruckInfo::IsFirstRecord() const
{
    return GetCurrentRecord() <= 0;
}

bool TSeriendruckInfo::IsLastRecord() const
{
    const int count = m_filteredRecords.isEmpty() ? GetRecordCount() : GetFilteredCount();
    return GetCurrentRecord() >= count - 1;
}

bool TSeriendruckInfo::IsFirstRecordIndex() const
{
    return m_recordIndex <= 0;
}

bool TSeriendruckInfo::IsLastRecordIndex() const
{
    return m_recordIndex >= GetRecordCount() - 1;
}
