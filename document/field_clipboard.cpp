/*
 * Carries the selected fields to the system clipboard and back as a block in memory. Copying
 * finishes the whole block before it opens the clipboard, and pasting reads the whole block before
 * it touches the document, so a failure while writing or reading fields leaves the destination as
 * it was. The status window is reached through one installed pointer shared by all copies.
 */
#include "document/field_clipboard.h"

#include "base/ext_clipboard.h"
#include "base/program_state.h"
#include "document/felder.h"
#include "document/selection.h"
#include "document/undo.h"
#include "platform/filer/exceptions.h"
#include "platform/filer/filer.h"

#include <QBuffer>

#include <memory>
#include <vector>

namespace {

class TNoCopyStatus final : public TCopyStatus {
public:
    void ShowProgress(const QString&, int) override { }
    void HideStatus() override { }
};

TNoCopyStatus NoCopyStatus;
// Never null, since SetCopyStatus puts NoCopyStatus in place of a null pointer; TStatusShown
// relies on that.
TCopyStatus* InstalledCopyStatus = &NoCopyStatus;

// Shows the status window for its lifetime.
class TStatusShown {
public:
    // Keeps the window it opened, so the same one is hidden even if another is installed
    // meanwhile.
    TStatusShown(const QString& message, int steps)
        : m_status(*InstalledCopyStatus)
    {
        m_status.ShowProgress(message, steps);
    }
    ~TStatusShown() { m_status.HideStatus(); }
    TStatusShown(const TStatusShown&) = delete;
    TStatusShown& operator=(const TStatusShown&) = delete;

private:
    TCopyStatus& m_status;
};

// The block carries no version of its own and is read as the current layout version. An exception
// frees the fields read so far.
std::vector<std::unique_ptr<TFeldBasis>> ReadClipboardBlock(
    QBuffer& stream, TPreview* preview, const TReadTarget& target)
{
    TReader reader(&stream, TDocVersion { LayoutMajorVersion, LayoutMinorVersion });
    reader.Target = target; // the pasting document's sheet and pool
    std::vector<std::unique_ptr<TFeldBasis>> read;
    while (reader.ReadBoolean())
        read.push_back(ReadFieldWithCode(reader, preview));
    return read;
}

} // namespace

void SetCopyStatus(TCopyStatus* status)
{
    InstalledCopyStatus = status ? status : &NoCopyStatus;
}

void CopyToClipboard(const TSelection& selection, const QString& altFormat)
{
    if (selection.Selection.empty())
        return;
    QString format = GdwFieldFormat;
    int objects = 0;
    for (const TFeldBasis* field : selection.Selection) {
        // One such field is enough to switch the whole block to altFormat, as nothing sets it
        // back.
        if (field->NeedsAltClipFormat())
            format = altFormat;
        objects += field->GetObjectCount();
    }
    TStatusShown status(QStringLiteral("Kopieren in Zwischenablage ..."), objects);
    TFlagGuard copying(CopyingToClipboard);
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    {
        TWriter writer(&stream);
        for (TFeldBasis* field : selection.Selection) {
            if (field->Kind == fkObject)
                continue;
            writer.WriteBoolean(true);
            field->WriteToWriter(writer);
        }
        // The closing false ends the loop in ReadClipboardBlock; there is no count in the block.
        writer.WriteBoolean(false);
    }
    stream.close();
    TExtClipboard& clipboard = ExtClipboard();
    clipboard.Open();
    clipboard.Clear();
    clipboard.SetFormatData(RegisterClipboardFormat(format), stream);
    clipboard.Close();
}

bool PasteFromClipboard(TFelder& fields, TSelection& selection, TLayoutBereich* area)
{
    TExtClipboard& clipboard = ExtClipboard();
    QBuffer stream;
    // The second format is asked for only if the first is not there.
    if (!clipboard.GetFormatData(RegisterClipboardFormat(GdwFieldFormat), stream)
        && !clipboard.GetFormatData(RegisterClipboardFormat(GatFieldFormat), stream))
        return false;
    std::vector<std::unique_ptr<TFeldBasis>> read;
    {
        TFlagGuard pasting(PastingFromClipboard);
        try {
            read = ReadClipboardBlock(stream, fields.Preview, selection.Undo().Target());
        } catch (const std::exception&) {
            return false;
        }
    }
    selection.DeselectAll();
    // The undo step is pushed before the first field is added.
    selection.Undo().PushUndo(QStringLiteral("Feld(er) aus Zwischenablage einfügen"));
    for (auto& field : read) {
        field->SetBereich(area);
        // The plain pointer is taken before the move, which leaves `field` null.
        TFeldBasis* added = field.get();
        fields.Add(std::move(field));
        fields.AddFieldToTree(added);
        selection.SelectField(added, false);
    }
    MarkLayoutChanged();
    return true;
}
