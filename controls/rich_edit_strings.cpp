/*
 * Presents the rich edit's text as a list of lines, one per text block of its document, and loads
 * and saves it. Reads go straight to the document, while Put, Insert and SetText select a place
 * and write through the edit's SetSelText, so they move its cursor. Loading chooses between RTF
 * and plain text and hands the decoded text to LoadDocument. The file methods wrap the stream
 * methods, and failures are thrown as EOutOfResources.
 */
#include "controls/rich_edit.h"

#include "controls/rtf_document.h"
#include "platform/filer/cp1252.h"
#include "platform/filer/file_replacement.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString& LoadFailed()
{
    static const QString text = QStringLiteral("Das Laden des Streams ist misslungen");
    return text;
}

const QString& SaveFailed()
{
    static const QString text = QStringLiteral("Das Speichern des Streams ist misslungen");
    return text;
}

// UTF-8 when the bytes are valid UTF-8, else the Windows Western code page.
QString DecodePlainText(QByteArray bytes)
{
    // Removed before either decoding, since Windows-1252 would turn the mark into three visible
    // characters.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // A Windows-1252 "für" holds the byte 0xFC, which UTF-8 does not use, so the same bytes are
    // decoded again.
    if (utf8.hasError())
        text = DecodeWindows1252(bytes);
    return text;
}

} // namespace

TRichEditStrings::TRichEditStrings(TCustomRichEdit2& edit)
    : m_edit(edit)
{
}

int TRichEditStrings::Count() const
{
    const QTextDocument& doc = *m_edit.document();
    int count = doc.blockCount();
    // An empty last block is no line: "a" with or without a final line break counts 1, an empty
    // document 0.
    if (doc.lastBlock().length() <= 1)
        --count;
    return count;
}

QString TRichEditStrings::Get(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    QString text = m_edit.document()->findBlockByNumber(index).text();
    text.replace(QChar::LineSeparator, u'\v');
    return text;
}

void TRichEditStrings::Put(int index, const QString& text)
{
    // Checked against the blocks, not Count, so the empty last block can be written too.
    const QTextBlock block = index >= 0 ? m_edit.document()->findBlockByNumber(index) : QTextBlock();
    if (!block.isValid())
        return;
    QTextCursor c(m_edit.document());
    c.setPosition(block.position());
    // The block length includes the separator; leaving it out keeps the next line separate.
    c.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    m_edit.setTextCursor(c);
    m_edit.SetSelText(text);
}

void TRichEditStrings::Insert(int index, const QString& text)
{
    if (index < 0)
        return;
    QTextDocument& doc = *m_edit.document();
    QTextCursor c(&doc);
    const QTextBlock block = doc.findBlockByNumber(index);
    if (block.isValid()) {
        c.setPosition(block.position());
        m_edit.setTextCursor(c);
        m_edit.SetSelText(text);
        // SetSelText worked on the edit's own cursor, so the break that pushes the old line down
        // goes in there.
        c = m_edit.textCursor();
        c.insertBlock();
    } else {
        // Appending works only right behind a last line with text. For the single line "a", index
        // 1 adds a block, while index 2 finds no previous block and does nothing.
        const QTextBlock previous = doc.findBlockByNumber(index - 1);
        if (!previous.isValid() || previous.length() <= 1)
            return;
        c.setPosition(previous.position() + previous.length() - 1);
        c.insertBlock();
        m_edit.setTextCursor(c);
        m_edit.SetSelText(text);
        c = m_edit.textCursor();
    }
    m_edit.setTextCursor(c);
}

void TRichEditStrings::Delete(int index)
{
    const QTextBlock block = index >= 0 ? m_edit.document()->findBlockByNumber(index) : QTextBlock();
    if (!block.isValid())
        return;
    QTextCursor c(m_edit.document());
    c.setPosition(block.position());
    // Selecting up to the next block's start takes the line break along. The last line loses just
    // its text and leaves an empty block, which Count skips.
    const QTextBlock next = block.next();
    c.setPosition(
        next.isValid() ? next.position() : block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    m_edit.setTextCursor(c);
}

void TRichEditStrings::Clear()
{
    m_edit.Clear();
}

void TRichEditStrings::AddStrings(const QStringList& lines)
{
    // Set aside so that the handler does not run for each added line; both ways out put it back.
    TNotifyEvent selectionChange = std::move(m_edit.OnSelectionChange);
    m_edit.OnSelectionChange = nullptr;
    BeginUpdate();
    try {
        for (const QString& line : lines)
            Add(line);
    } catch (...) {
        EndUpdate();
        m_edit.OnSelectionChange = std::move(selectionChange);
        throw;
    }
    EndUpdate();
    m_edit.OnSelectionChange = std::move(selectionChange);
}

QString TRichEditStrings::Text() const
{
    QString text;
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        text += Get(i);
        text += QLatin1String("\r\n");
    }
    return text;
}

void TRichEditStrings::SetText(const QString& text)
{
    struct TQuiet {
        bool& Flag;
        ~TQuiet() { Flag = true; }
    } quiet { m_edit.m_changeNotify };
    // The guard already exists here, so the flag becomes true again even if SetSelText throws.
    m_edit.m_changeNotify = false;
    m_edit.selectAll();
    m_edit.SetSelText(text);
}

void TRichEditStrings::BeginUpdate()
{
    // Calls nest: only the outermost one stops painting, and only for a visible edit.
    if (m_updateCount++ == 0 && m_edit.isVisible())
        m_edit.setUpdatesEnabled(false);
}

void TRichEditStrings::EndUpdate()
{
    // A surplus call is ignored, so the counter cannot go negative.
    if (m_updateCount == 0 || --m_updateCount > 0)
        return;
    if (!m_edit.updatesEnabled()) {
        m_edit.setUpdatesEnabled(true);
        m_edit.update();
    }
}

void TRichEditStrings::LoadFromStream(QIODevice& stream)
{
    if (!stream.isReadable())
        throw EOutOfResources(LoadFailed());
    const QByteArray bytes = stream.readAll();
    // readAll returns no error, so a QFile is asked for its state before the edit's text is
    // touched.
    if (auto* file = qobject_cast<QFile*>(&stream); file && file->error() != QFileDevice::NoError)
        throw EOutOfResources(LoadFailed());
    if (!PlainText() && IsRtfText(bytes))
        m_edit.LoadDocument(DecodeWindows1252(bytes), false);
    else
        m_edit.LoadDocument(DecodePlainText(bytes), true);
}

void TRichEditStrings::SaveToStream(QIODevice& stream)
{
    const QByteArray bytes = PlainText() ? m_edit.Text().toUtf8() : m_edit.DocumentRtf().toLatin1();
    if (!stream.isWritable() || stream.write(bytes) != bytes.size())
        throw EOutOfResources(SaveFailed());
}

void TRichEditStrings::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EOutOfResources(LoadFailed());
    LoadFromStream(file);
    m_edit.SetMaxLength(0x7FFFFFF0);
}

void TRichEditStrings::SaveToFile(const QString& fileName)
{
    // QSaveFile writes to a temporary file, so if SaveToStream throws, nothing is committed and
    // the old file stays.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EOutOfResources(SaveFailed());
    SaveToStream(file);
    if (!CommitSaveFile(file))
        throw EOutOfResources(SaveFailed());
}
