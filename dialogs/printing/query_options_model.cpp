/*
 * Keeps the filter chain and the two sort keys of the query options as plain item numbers, so
 * their rules work without widgets. Load has to come first: it enables row 0, and until then
 * SetField refuses each row. Used rows form an unbroken chain from row 0, since choosing a field
 * opens the next row and clearing one closes the gap. In the same way key 2 exists only behind key
 * 1. Store writes the result back, and ApplyQueryOptions wraps it in the steps that carry the
 * current record over to the new filter.
 */
#include "dialogs/printing/query_options_model.h"

#include "base/program_state.h"

QStringList ComparisonNames()
{
    // The position of a name is the code that SetComparison keeps and Store writes, so another
    // order would change the meaning of stored conditions.
    return { QStringLiteral("Gleich"), QStringLiteral("Ungleich"), QStringLiteral("Kleiner"),
        QStringLiteral("Größer"), QStringLiteral("Kleiner oder gleich"), QStringLiteral("Größer oder gleich"),
        QStringLiteral("ist leer"), QStringLiteral("ist nicht leer") };
}

QStringList ConnectorNames()
{
    return { QStringLiteral("Und"), QStringLiteral("Oder") };
}

TQueryOptionsModel::TQueryOptionsModel(int fieldCount)
    : m_fieldCount(std::max(fieldCount, 0))
{
}

// Called when row k gets its first field. The next row may then take a field and shows "Und", but
// has no comparison until its own field is chosen.
void TQueryOptionsModel::EnableRow(int k)
{
    m_rows[k].Comparison = fcGleich;
    if (k + 1 < MaxFilterConditions) {
        TRow& next = m_rows[k + 1];
        next.FieldEnabled = true;
        next.Connector = fvUnd;
        next.Field = 0;
    }
}

// Row k keeps its FieldEnabled, so it stays open as the free row at the end of the chain; only the
// row after it is locked and emptied.
void TQueryOptionsModel::DisableSuccessor(int k)
{
    m_rows[k].Comparison = -1;
    m_rows[k].Value.clear();
    if (k + 1 < MaxFilterConditions) {
        TRow& next = m_rows[k + 1];
        next.FieldEnabled = false;
        next.Field = 0;
        next.Connector = -1;
        next.Comparison = -1;
        next.Value.clear();
    }
}

// Only the change between none and a field touches other rows. Swapping one field for another
// keeps the row's comparison, value and connector.
void TQueryOptionsModel::SetField(int k, int item)
{
    if (k < 0 || k >= MaxFilterConditions || !m_rows[k].FieldEnabled)
        return;
    item = ValidItem(item);
    const int old = m_rows[k].Field;
    if (old == 0 && item > 0) {
        m_rows[k].Field = item;
        EnableRow(k);
    } else if (old > 0 && item == 0) {
        RemoveCondition(k);
    } else {
        m_rows[k].Field = item;
    }
}

void TQueryOptionsModel::RemoveCondition(int k)
{
    // Example: with A, B, C in rows 0 to 2, removing A gives last = 2. B and C move to rows 0 and
    // 1, C brings its connector along, row 2 becomes the free row and row 3 is locked.
    int last = k; // the last used row
    while (last + 1 < MaxFilterConditions && m_rows[last + 1].Field > 0)
        ++last;
    // Everything below moves up by one row, connectors with their rows from row 2 on.
    for (int j = k; j < last; ++j) {
        const TRow& below = m_rows[j + 1];
        m_rows[j].Field = below.Field;
        m_rows[j].Comparison = below.Comparison;
        m_rows[j].Value = below.Value;
        // Row 0 has nothing before it to connect to, so the connector of a condition moving there
        // is dropped.
        if (j > 0)
            m_rows[j].Connector = below.Connector;
    }
    m_rows[last].Field = 0;
    if (last > k)
        m_rows[last].Connector = fvUnd; // its connector moved up; it shows as a fresh row
    DisableSuccessor(last);
}

void TQueryOptionsModel::SetComparison(int k, int item)
{
    if (RowUsed(k) && item >= 0 && item < ComparisonNames().size())
        m_rows[k].Comparison = item;
}

void TQueryOptionsModel::SetValue(int k, const QString& value)
{
    if (RowUsed(k))
        m_rows[k].Value = value;
}

void TQueryOptionsModel::SetConnector(int k, int item)
{
    if (k > 0 && k < MaxFilterConditions && m_rows[k].FieldEnabled && (item == fvUnd || item == fvOder))
        m_rows[k].Connector = item;
}

void TQueryOptionsModel::ClearConditions()
{
    // Going from the bottom up, each used row is the last one when its turn comes, so nothing has
    // to move up.
    for (int k = MaxFilterConditions - 1; k >= 0; --k)
        SetField(k, 0);
}

void TQueryOptionsModel::SetSortField(int key, int item)
{
    item = ValidItem(item);
    if (key == 1) {
        if (!Key2Enabled())
            return;
        m_sortField[1] = item;
        if (item == 0)
            m_sortDesc[1] = false;
        return;
    }
    // From here on it is key 1. Clearing it while key 2 is set must not leave a gap: fields {3, 5}
    // become {5, 0}.
    m_sortField[0] = item;
    if (item > 0)
        return;
    if (m_sortField[1] > 0) {
        // Key 2 takes the place of key 1, with its direction.
        m_sortField[0] = m_sortField[1];
        m_sortDesc[0] = m_sortDesc[1];
    } else {
        m_sortDesc[0] = false;
    }
    m_sortField[1] = 0;
    m_sortDesc[1] = false;
}

void TQueryOptionsModel::SetSortDescending(int key, bool descending)
{
    if (SortPanelEnabled(key))
        m_sortDesc[key] = descending;
}

void TQueryOptionsModel::ClearSort()
{
    m_sortField = {};
    m_sortDesc = {};
}

void TQueryOptionsModel::Load(const TSeriendruckInfo& info)
{
    m_rows = {};
    m_rows[0].FieldEnabled = true;
    // SetField opens row k + 1, which lets the loop go on; the connector is set after it, over the
    // default "Und". An invalid comparison code leaves the "Gleich" set by EnableRow.
    for (int k = 0; k < MaxFilterConditions && m_rows[k].FieldEnabled; ++k) {
        const TFilterCondition& condition = info.Conditions[k];
        // A field the source does not have (any longer) ends the chain.
        const int field = condition.Field >= 0 && condition.Field < m_fieldCount ? condition.Field : -1;
        if (field < 0)
            break;
        SetField(k, field + 1);
        if (k > 0 && condition.Connector <= fvOder)
            m_rows[k].Connector = condition.Connector;
        SetComparison(k, condition.Comparison);
        m_rows[k].Value = condition.Value;
    }
    for (int key = 0; key < MaxSortKeys; ++key) {
        const int field = info.SortKeys[key].Field;
        m_sortField[key] = field >= 0 && field < m_fieldCount ? field + 1 : 0;
        m_sortDesc[key] = m_sortField[key] > 0 && info.SortKeys[key].Descending;
    }
    // Fields {0, 4}, where the source lacks the first key's field, become {4, 0}.
    if (m_sortField[0] == 0)
        SetSortField(0, 0); // moves key 2 up
    else if (m_sortField[1] == 0)
        m_sortDesc[1] = false;
}

void TQueryOptionsModel::Store(TSeriendruckInfo& info) const
{
    for (int k = 0; k < MaxFilterConditions; ++k) {
        TFilterCondition& condition = info.Conditions[k];
        // Items count from 1 and stored fields from 0, so "none" becomes -1. That -1 is the end
        // mark at which Load stops.
        condition.Field = m_rows[k].Field - 1;
        if (condition.Field < 0)
            break;
        // The lower bound keeps an unset -1 from turning into 255 in the cast.
        condition.Comparison = uint8_t(std::max(m_rows[k].Comparison, 0));
        condition.Value = m_rows[k].Value;
        if (k > 0)
            condition.Connector = uint8_t(std::max(m_rows[k].Connector, 0));
    }
    for (int key = 0; key < MaxSortKeys; ++key) {
        info.SortKeys[key].Field = m_sortField[key] - 1;
        if (m_sortField[key] > 0)
            info.SortKeys[key].Descending = m_sortDesc[key];
    }
}

void ApplyQueryOptions(const TQueryOptionsModel& model, TSeriendruckInfo& info)
{
    // The record behind the filtered position has to be looked up before Store and
    // ApplyFilterAndSort, because the same position can mean another record afterwards.
    const int record = info.GetFilteredRecord(info.GetCurrentRecord());
    if (record >= 0)
        info.SetRecordIndex(record);
    model.Store(info);
    info.ApplyFilterAndSort();
    info.SyncFilteredPosition();
    MarkLayoutChanged();
}
