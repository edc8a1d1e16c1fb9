#include "base/pdf_cmap.h"

#include <QList>

#include <utility>
#include <vector>

namespace {

constexpr int kEntriesPerSection = 100; // the most a section may hold

// The hexadecimal strings of a line ("<0001>"), without their brackets; false when the line
// holds anything else than such strings, blanks and one pair of array brackets.
bool HexStrings(QByteArrayView line, std::vector<QByteArrayView>& strings, bool& array)
{
    array = false;
    for (qsizetype i = 0; i < line.size();) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '[' || c == ']') {
            array = true;
            ++i;
        } else if (c == '<') {
            const qsizetype end = line.indexOf('>', i);
            if (end < 0)
                return false;
            strings.push_back(line.sliced(i + 1, end - i - 1));
            i = end + 1;
        } else {
            return false;
        }
    }
    return true;
}

QByteArray HexOf(unsigned value, qsizetype digits)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

} // namespace

std::optional<QByteArray> ToUnicodeWithSingleEntries(QByteArrayView cmap)
{
    const qsizetype begin = cmap.indexOf(QByteArrayView("beginbfrange"));
    const qsizetype end = cmap.indexOf(QByteArrayView("endbfrange"));
    if (begin < 0 || end < begin)
        return std::nullopt;
    const qsizetype countStart = cmap.lastIndexOf('\n', begin) + 1;
    const qsizetype bodyStart = cmap.indexOf('\n', begin) + 1;
    if (bodyStart <= 0 || bodyStart > end)
        return std::nullopt;
    QList<QByteArray> ranges;
    std::vector<std::pair<QByteArray, QByteArray>> singles;
    for (const QByteArrayView line : QByteArrayView(cmap.sliced(bodyStart, end - bodyStart)).toByteArray().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        std::vector<QByteArrayView> strings;
        bool array = false;
        if (!HexStrings(line, strings, array) || strings.size() < 3)
            return std::nullopt;
        if (!array) {
            ranges.append(line.toByteArray());
            continue;
        }
        bool ok = false;
        const unsigned low = strings[0].toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        for (size_t i = 2; i < strings.size(); ++i)
            singles.emplace_back(HexOf(low + unsigned(i - 2), strings[0].size()), strings[i].toByteArray());
    }
    if (singles.empty())
        return std::nullopt;
    QByteArray result = cmap.first(countStart).toByteArray();
    if (!ranges.isEmpty()) {
        result += QByteArray::number(ranges.size()) + " beginbfrange\n";
        for (const QByteArray& range : ranges)
            result += range + '\n';
        result += "endbfrange\n";
    }
    for (size_t first = 0; first < singles.size(); first += kEntriesPerSection) {
        const size_t last = std::min(singles.size(), first + kEntriesPerSection);
        result += QByteArray::number(qsizetype(last - first)) + " beginbfchar\n";
        for (size_t i = first; i < last; ++i)
            result += '<' + singles[i].first + "> <" + singles[i].second + ">\n";
        result += "endbfchar\n";
    }
    const qsizetype after = end + qsizetype(sizeof("endbfrange") - 1);
    qsizetype rest = after;
    while (rest < cmap.size() && (cmap[rest] == '\n' || cmap[rest] == '\r'))
        ++rest;
    result += cmap.sliced(rest).toByteArray();
    return result;
}
