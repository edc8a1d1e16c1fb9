// Fuzz target: the mail-merge block of a layout, the text data source it names (read from a
// file, in any encoding and column form), the filter and sort over the records, edits of
// records and fields, merge fields expanded from the records, and the block written back.
//
// Input: flags, count of edits, the edits (three bytes each), the block's length (two bytes),
// the block, then the data file.
#include "base/program_state.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"
#include "printing/merge_data_folders.h"
#include "printing/merge_fields.h"
#include "printing/merge_sources.h"
#include "printing/seriendruck_info.h"
#include "printing/text_data_source.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

struct TInput {
    const uint8_t* Data;
    size_t Size;
    size_t Pos = 0;
    uint8_t Byte() { return Pos < Size ? Data[Pos++] : 0; }
    QByteArray Bytes(size_t count)
    {
        count = std::min(count, Size - Pos);
        QByteArray bytes(reinterpret_cast<const char*>(Data + Pos), qsizetype(count));
        Pos += count;
        return bytes;
    }
};

QString DataFolder()
{
    static QTemporaryDir dir;
    static const bool set = [] {
        QDir(dir.path()).mkpath(QStringLiteral("Daten"));
        SetMergeDataFolders(dir.path() + "/Daten/", dir.path() + "/Programm/");
        return true;
    }();
    (void)set;
    return dir.path() + "/";
}

void Edit(TSeriendruckInfo& info, uint8_t op, int a, int b)
{
    switch (op % 10) {
    case 0:
        info.SetFieldValue(a, b, QStringLiteral("«x»\tneu\r\n"));
        break;
    case 1:
        info.InsertRecord(a);
        break;
    case 2:
        info.DeleteRecord(a);
        break;
    case 3:
        info.AddRecord();
        break;
    case 4:
        info.DeleteField(a);
        break;
    case 5:
        info.AddFieldName(QStringLiteral("Feld") + QString::number(b));
        break;
    case 6:
        info.SetRecordIndex(a);
        break;
    case 7:
        info.SetFilteredPosition(a);
        break;
    case 8:
        info.Conditions[uint8_t(a) % MaxFilterConditions]
            = { b % 8 - 1, uint8_t(a % 8), QString::number(b), uint8_t(b & 1) };
        info.ApplyFilterAndSort();
        break;
    default:
        info.SortKeys[uint8_t(a) % MaxSortKeys] = { b % 8 - 1, (b & 0x80) != 0 };
        info.ApplyFilterAndSort();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString folder = DataFolder();
    TInput in { data, size };
    const uint8_t flags = in.Byte();
    uint8_t edits[8][3] = {};
    const int editCount = in.Byte() % 9;
    for (int i = 0; i < editCount; ++i)
        for (uint8_t& b : edits[i])
            b = in.Byte();
    const size_t blockSize = in.Byte() | (size_t(in.Byte()) << 8);
    QByteArray block = in.Bytes(blockSize);
    const QByteArray text = in.Bytes(size);

    TSeriendruckInfo info;
    {
        QBuffer stream(&block);
        stream.open(QIODevice::ReadOnly);
        try {
            TReader reader(&stream, TDocVersion { LayoutMajorVersion, LayoutMinorVersion });
            info.ReadFromReader(reader, flags & 1);
        } catch (const Exception&) {
        }
    }

    // The source is always the data file of this input, never a path the block names.
    info.SourceFile = folder + ((flags & 2) ? "Daten/quelle.txt" : "quelle.txt");
    if (info.SourceKind != skOwnFile && info.SourceKind != skTextFile)
        info.SourceKind = (flags & 4) ? skOwnFile : skTextFile;
    QFile file(info.SourceFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(text);
    file.close();

    if (flags & 8) {
        const TTextLines lines = DecodeTextLines(text);
        if (!lines.Lines.isEmpty()) {
            TDocumentTableSource table(info.SourceFile);
            try {
                table.ReadTabLines(lines.Lines);
                info.TakeSource(table);
            } catch (const Exception&) {
            }
        }
    } else {
        info.ReloadDataSource();
    }

    for (int i = 0; i < editCount; ++i)
        Edit(info, edits[i][0], int8_t(edits[i][1]), int8_t(edits[i][2]));
    info.ApplyFilterAndSort();
    info.SyncFilteredPosition();
    info.IsFirstRecord();
    info.IsLastRecord();

    QString letter = QStringLiteral("Liebe «");
    for (const QString& name : info.GetFieldNames())
        letter += name + QStringLiteral("» und «");
    info.GetMergedText(letter);
    for (int i = 0; i < info.GetFilteredCount() && i < 64; ++i)
        info.ExpandMergeFields(letter, info.GetFilteredRecord(i));
    FindMergeFieldSpans(letter);

    QStringList rows;
    for (int r = 0; r < info.GetRecordCount() && r < 64; ++r)
        rows.append(info.GetFieldValue(r, 0));
    EncodeTextLines(rows, info.SourceEncoding());
    if (info.SourceKind == skOwnFile)
        info.SaveOwnDataSource();

    QByteArray written;
    {
        QBuffer stream(&written);
        stream.open(QIODevice::WriteOnly);
        TWriter writer(&stream);
        info.WriteToWriter(writer);
    }
    QBuffer again(&written);
    again.open(QIODevice::ReadOnly);
    TReader reader(&again, TDocVersion { LayoutMajorVersion, LayoutMinorVersion });
    TSeriendruckInfo copy;
    copy.ReadFromReader(reader, true);
    return 0;
}
