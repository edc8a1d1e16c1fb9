#pragma once
// The state of the query options dialog without widgets: the chain of up to five filter
// conditions and the two sort keys, as the combos and edits show them. Field items count
// from 1; item 0 is "none".

#include "printing/seriendruck_info.h"

#include <QString>
#include <QStringList>

#include <array>

// The comparison names, in the order of their codes.
QStringList ComparisonNames();
// "Und", "Oder".
QStringList ConnectorNames();

class TQueryOptionsModel {
public:
    struct TRow {
        bool FieldEnabled = false; // its field combo (and, from row 2, its connector)
        int Field = 0; // item: 0 none, i + 1 field i
        int Comparison = -1; // -1: no selection (disabled)
        QString Value;
        int Connector = -1; // rows 2 to 5; -1: no selection
    };

    explicit TQueryOptionsModel(int fieldCount);

    int FieldCount() const { return m_fieldCount; }
    const TRow& Row(int k) const { return m_rows.at(k); }
    // Comparison and value are usable while the row names a field.
    bool RowUsed(int k) const { return m_rows.at(k).Field > 0; }

    void SetField(int k, int item);
    void SetComparison(int k, int item);
    void SetValue(int k, const QString& value);
    void SetConnector(int k, int item);
    void ClearConditions(); // "&Alle löschen" on the filter page

    int SortField(int key) const { return m_sortField.at(key); }
    bool SortDescending(int key) const { return m_sortDesc.at(key); }
    bool SortPanelEnabled(int key) const
    {
        return m_sortField.at(key) > 0 && (key == 0 || m_sortField[0] > 0);
    }
    bool Key2Enabled() const { return m_sortField[0] > 0; }
    void SetSortField(int key, int item);
    void SetSortDescending(int key, bool descending);
    void ClearSort(); // "&Alle löschen" on the sort page

    void Load(const TSeriendruckInfo& info);
    // Writes the chain and the keys; values beyond the chain's end stay as they were.
    void Store(TSeriendruckInfo& info) const;

private:
    void EnableRow(int k);
    void DisableSuccessor(int k);
    void RemoveCondition(int k);
    int ValidItem(int item) const { return item >= 0 && item <= m_fieldCount ? item : 0; }

    int m_fieldCount;
    std::array<TRow, MaxFilterConditions> m_rows;
    std::array<int, MaxSortKeys> m_sortField {};
    std::array<bool, MaxSortKeys> m_sortDesc {};
};

// OK of the dialog: the current record stays current, the settings are stored and applied.
void ApplyQueryOptions(const TQueryOptionsModel& model, TSeriendruckInfo& info);
