/*
 * Turns QTextEdit into a rich edit that exchanges RTF and text with Windows line ends, and guards
 * its contents by a length limit and by protected ranges. What is to be inserted is first read
 * into a TRichInsertion and measured, so a refused insertion leaves the text as it was. Keys,
 * input methods, cutting and pasting go through CanEdit, which asks for read-only, length and
 * protection in that order. RTF too long to be read whole is kept aside unchanged while the edit
 * is read-only. TMyRichEdit adds a popup menu and a ruler, and the functions at the end draw rich
 * text and protect merge fields.
 */
#include "controls/rich_edit.h"

#include "base/rounding.h"
#include "base/rtf_reader.h"
#include "base/rtf_render.h"
#include "controls/ext_dlg.h"
#include "controls/rich_edit_document.h"
#include "controls/rtf_document.h"
#include "controls/sounds.h"
#include "platform/filer/cp1252.h"
#include "platform/gdiplus/gp_graphics.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>

#include <cmath>

namespace {

// The first of these types that the data offer decides; see InsertionOfMimeData.
const char* const kRtfMimeTypes[] = { "text/rtf", "application/rtf", "text/richtext" };

// Paragraph ends as "\r\n", line breaks inside a paragraph as "\v".
QString WindowsText(QString text)
{
    // A paragraph end grows from one character to two, so the result can be longer than
    // TextLength: two paragraphs "ab" and "cd" count 5 there and give 6 characters here.
    text.replace(QChar::LineSeparator, u'\v');
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return text;
}

// Every kind of line end becomes one paragraph end for QTextCursor::insertText, which would
// make two of "\r\n".
QString DocumentText(QString text)
{
    // The pair must go first: "a\r\nb\rc" becomes "a\nb\nc", whereas replacing each single "\r"
    // first would leave two line ends for the pair.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\v', QChar::LineSeparator);
    return text;
}

// The text of an HTML clipboard entry without going through Qt's HTML import, which could load
// style sheets and pictures named in it.
QString PlainOfHtml(QString html)
{
    // These elements go with their contents, since removing the tags alone would leave script and
    // style source in the text. The back reference ties the end tag to the start tag.
    static const QRegularExpression hidden(QStringLiteral("<(script|style|head)\\b.*?</\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression breaks(
        QStringLiteral("<(br|/p|/div|/li|/tr|/h[1-6])\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression lineEnds(QStringLiteral("[\r\n]+"));
    static const QRegularExpression numeric(QStringLiteral("&#(x[0-9a-fA-F]{1,6}|[0-9]{1,7});"));
    html.remove(hidden);
    // Line ends in HTML source are mere white space. They are flattened before the break tags
    // bring in the real ones; in the other order those would be flattened too.
    html.replace(lineEnds, QStringLiteral(" "));
    html.replace(breaks, QStringLiteral("\n"));
    html.remove(tags);
    QString out;
    out.reserve(html.size());
    qsizetype last = 0;
    for (auto it = numeric.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(html).mid(last, m.capturedStart() - last);
        const QString code = m.captured(1);
        bool ok = false;
        // Decimal or hexadecimal: "&#228;" and "&#xE4;" both give 228.
        const uint value = code.startsWith(u'x') ? code.mid(1).toUInt(&ok, 16) : code.toUInt(&ok);
        if (ok && value > 0 && value <= 0x10FFFF)
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&value), 1);
        // Moved on for a rejected number as well, so a reference such as "&#x110000;", beyond the
        // last Unicode code point, drops out of the text.
        last = m.capturedEnd();
    }
    out += QStringView(html).mid(last);
    out.replace(QLatin1String("&nbsp;"), QString(QChar(0xA0)));
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    out.replace(QLatin1String("&quot;"), QLatin1String("\""));
    out.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // Comes last, so that "&amp;lt;" ends as the text "&lt;" and is not decoded a second time to
    // "<".
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out.trimmed();
}

TRichTextUnits UnitsOf(const TCustomRichEdit2& edit)
{
    return TRichTextUnits { edit.Resolution() };
}

// What pasting, dropping or setting a text puts in: rich text as our reader reads it, else
// plain text.
struct TRichInsertion {
    bool Rich = false;
    TRtfDocument Rtf;
    QString Plain; // with the document's line ends
    qint64 Length = 0; // characters it adds, paragraph ends counting one
    bool Overlong = false; // beyond the length rule on its own
};

TRichInsertion InsertionOfText(const QString& text)
{
    TRichInsertion insertion;
    if (IsRtfText(text)) {
        insertion.Rich = true;
        insertion.Rtf = ReadRtf(text);
        // The reader's count of the text, not the size of the RTF source, is held against the
        // limit. Truncated marks a text the reader did not take whole.
        insertion.Length = insertion.Rtf.TextLength;
        insertion.Overlong = insertion.Rtf.Truncated;
    } else {
        insertion.Plain = DocumentText(text);
        insertion.Length = insertion.Plain.size();
    }
    return insertion;
}

// Rich text when the data carry RTF, else their text (an HTML entry only as its text).
TRichInsertion InsertionOfMimeData(const QMimeData& source)
{
    for (const char* type : kRtfMimeTypes) {
        if (!source.hasFormat(QLatin1String(type)))
            continue;
        const QByteArray rtf = source.data(QLatin1String(type));
        // The bytes are decoded as code page 1252, which lets InsertionOfText handle them like any
        // other RTF string.
        if (IsRtfText(rtf))
            return InsertionOfText(DecodeWindows1252(rtf));
        // Data that are named RTF but do not look like it end the search; the remaining RTF types
        // are not tried and the plain text below is used.
        break;
    }
    TRichInsertion insertion;
    // Plain text is preferred to HTML. With neither, the insertion stays empty with a Length of 0.
    insertion.Plain = DocumentText(source.hasText() ? source.text()
            : source.hasHtml()                      ? PlainOfHtml(source.html())
                                                    : QString());
    insertion.Length = insertion.Plain.size();
    return insertion;
}

// Checks nothing itself: InsertAtCursor, insertFromMimeData and, for drops, dropEvent measure the
// insertion beforehand.
void InsertInto(QTextCursor& cursor, const TRichInsertion& insertion, const TRichTextUnits& units)
{
    if (insertion.Rich)
        InsertRtf(cursor, insertion.Rtf, units);
    else
        cursor.insertText(insertion.Plain);
}

QString GermanCount(int count)
{
    // German grouping whatever the system's locale is: 65536 is shown as "65.536".
    return QLocale(QLocale::German, QLocale::Germany).toString(count);
}

void ShowRichTextLengthMessage(QWidget* owner, const QStringList& lines)
{
    TExtDialog dialog(owner);
    dialog.Title = QStringLiteral("Text zu lang");
    dialog.DialogType = mtWarning;
    dialog.SetBtnSystem({ mbOK });
    dialog.Info = lines;
    dialog.Run();
}

} // namespace

// ---- TCustomRichEdit2 ----

TCustomRichEdit2::TCustomRichEdit2(QWidget* parent)
    : QTextEdit(parent)
    , m_selAttributes(std::make_unique<TTextAttributes2>(*this, TTextAttributes2::atSelected))
    , m_defAttributes(std::make_unique<TTextAttributes2>(*this, TTextAttributes2::atDefaultText))
    , m_paragraph(std::make_unique<TParaAttributes2>(*this))
    , m_lines(std::make_unique<TRichEditStrings>(*this))
    , m_defaults(std::make_unique<TRichTextDefaults>())
{
    setAcceptRichText(false);
    setTabChangesFocus(true); // tabs are typed only with WantTabs
    resize(185, 89);
    SetResolution(logicalDpiY() > 0 ? logicalDpiY() : 96);
    ApplyScrollBarPolicy();
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (m_changeNotify && OnChange)
            OnChange(this);
    });
    // Both signals can come for a single move of the caret; NotifySelection drops the repeated
    // one.
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { NotifySelection(); });
    connect(this, &QTextEdit::selectionChanged, this, [this] { NotifySelection(); });
    // The height is rounded up so that a fraction of a pixel is not cut off: 88.2 asks for 89.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this](
            const QSizeF& size) { RequestSize(QRect(0, 0, ClientWidth(), int(std::ceil(size.height())))); });
}

TCustomRichEdit2::~TCustomRichEdit2() = default;

int TCustomRichEdit2::SelStart() const
{
    return textCursor().selectionStart();
}

void TCustomRichEdit2::SetSelStart(int start)
{
    QTextCursor c = textCursor();
    // characterCount includes the document's final paragraph end, so the last position is one
    // less; an empty document has a count of 1 and only position 0. Setting the position without
    // an anchor also drops the selection.
    c.setPosition(std::clamp(start, 0, document()->characterCount() - 1));
    setTextCursor(c);
}

int TCustomRichEdit2::SelLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TCustomRichEdit2::SetSelLength(int length)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    const int last = document()->characterCount() - 1;
    c.setPosition(start);
    // The start stays the anchor and the end is held inside the text: with 8 characters, start 4
    // and length 10 select 4 to 8. A negative length counts as 0.
    c.setPosition(std::clamp(start + std::max(length, 0), 0, last), QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
}

QString TCustomRichEdit2::SelText() const
{
    return WindowsText(textCursor().selectedText());
}

void TCustomRichEdit2::SetSelText(const QString& text)
{
    const QTextCursor c = textCursor();
    // Read-only is not asked, so the program can replace text in a read-only edit, except while an
    // overlong text is held. Protected text still needs the consent of OnProtectChange, and
    // InsertAtCursor checks the length.
    if (!HoldsOverlongText() && ProtectionAllows(c.selectionStart(), c.selectionEnd()))
        InsertAtCursor(text);
}

QString TCustomRichEdit2::Text() const
{
    return WindowsText(document()->toRawText());
}

void TCustomRichEdit2::SetText(const QString& text)
{
    LoadDocument(text, false);
}

void TCustomRichEdit2::Clear()
{
    // Must come first: otherwise the edit would stay read-only and DocumentRtf would go on
    // returning the kept RTF for an emptied edit.
    ReleaseOverlongText();
    clear();
    document()->setModified(false);
}

bool TCustomRichEdit2::Modified() const
{
    return document()->isModified();
}

void TCustomRichEdit2::SetModified(bool on)
{
    document()->setModified(on);
}

int TCustomRichEdit2::TextLength() const
{
    return document()->characterCount() - 1;
}

int TCustomRichEdit2::LengthLimit() const
{
    // MaxLength can only tighten the general limit; zero or less leaves kMaxText in force.
    return m_maxLength > 0 ? std::min(m_maxLength, TRtfLimits::kMaxText) : TRtfLimits::kMaxText;
}

void TCustomRichEdit2::SetHideScrollBars(bool on)
{
    if (on == m_hideScrollBars)
        return;
    m_hideScrollBars = on;
    ApplyScrollBarPolicy();
}

void TCustomRichEdit2::SetScrollBars(TScrollStyle style)
{
    m_scrollBars = style;
    ApplyScrollBarPolicy();
}

void TCustomRichEdit2::ApplyScrollBarPolicy()
{
    // Hidden scroll bars come when needed; otherwise they stay, disabled while nothing scrolls.
    auto policy = [this](bool wanted) {
        return !wanted         ? Qt::ScrollBarAlwaysOff
            : m_hideScrollBars ? Qt::ScrollBarAsNeeded
                               : Qt::ScrollBarAlwaysOn;
    };
    setVerticalScrollBarPolicy(policy(m_scrollBars == ssVertical || m_scrollBars == ssBoth));
    setHorizontalScrollBarPolicy(policy(m_scrollBars == ssHorizontal || m_scrollBars == ssBoth));
}

void TCustomRichEdit2::SetHideSelection(bool on)
{
    m_hideSelection = on;
    ApplySelectionLook(hasFocus());
}

void TCustomRichEdit2::ApplySelectionLook(bool focused)
{
    QPalette p = palette();
    const QPalette standard = QApplication::palette(this);
    // Hiding is done by colours alone: the selection itself stays, with a transparent background
    // and its text in the normal text colour. Both colour groups are set, as an unfocused edit may
    // sit in an active or an inactive window.
    const bool hide = m_hideSelection && !focused;
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        p.setBrush(group, QPalette::Highlight,
            hide ? QBrush(Qt::transparent) : standard.brush(group, QPalette::Highlight));
        p.setBrush(group, QPalette::HighlightedText,
            hide ? p.brush(group, QPalette::Text) : standard.brush(group, QPalette::HighlightedText));
    }
    setPalette(p);
}

void TCustomRichEdit2::focusInEvent(QFocusEvent* event)
{
    if (m_hideSelection)
        ApplySelectionLook(true);
    QTextEdit::focusInEvent(event);
}

void TCustomRichEdit2::focusOutEvent(QFocusEvent* event)
{
    if (m_hideSelection)
        ApplySelectionLook(false);
    QTextEdit::focusOutEvent(event);
}

void TCustomRichEdit2::SetWordWrap(bool on)
{
    setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

int TCustomRichEdit2::ClientWidth() const
{
    // A widget resized while hidden gets its resize event only when shown, and until then the
    // viewport has its old width. The width is then worked out from the new outer width less frame
    // and margins, with no scroll bar counted.
    if (!testAttribute(Qt::WA_PendingResizeEvent))
        return viewport()->width();
    const QMargins margins = viewportMargins();
    return width() - 2 * frameWidth() - margins.left() - margins.right();
}

TTextAttributes2& TCustomRichEdit2::SelAttributes()
{
    // Each call returns the same object after a Refresh, so references from two calls are not
    // separate snapshots. DefAttributes and Paragraph work the same way.
    m_selAttributes->Refresh();
    return *m_selAttributes;
}

TTextAttributes2& TCustomRichEdit2::DefAttributes()
{
    m_defAttributes->Refresh();
    return *m_defAttributes;
}

TParaAttributes2& TCustomRichEdit2::Paragraph()
{
    m_paragraph->Refresh();
    return *m_paragraph;
}

void TCustomRichEdit2::SetResolution(int pixelsPerInch)
{
    m_resolution = pixelsPerInch > 0 ? pixelsPerInch : 96;
    const TRichTextUnits units = UnitsOf(*this);
    QTextOption option = document()->defaultTextOption();
    // At 96 pixels per inch the 720 twips are 48 pixels.
    option.setTabStopDistance(units.Pixels(720)); // the rich edit's half-inch default tabs
    document()->setDefaultTextOption(option);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        const QTextBlockFormat before = format;
        // The pixel layout of each paragraph depends on the resolution and is derived anew. Only
        // formats that really differ are written back, which spares the document needless changes.
        DeriveQtBlockLayout(format, block.textList() != nullptr, units);
        if (format != before)
            QTextCursor(block).setBlockFormat(format);
    }
}

int TCustomRichEdit2::FromTwips(int value) const
{
    // Unit 0 is twips, 1 is points and anything else is pixels at the edit's resolution: 720 twips
    // give 720, 36 or, at 96 per inch, 48.
    switch (m_measureUnit) {
    case 0:
        return value;
    case 1:
        return value / 20;
    default:
        return RoundHalfEven(value / 1440.0 * m_resolution);
    }
}

int TCustomRichEdit2::ToTwips(int value) const
{
    // The inverse of FromTwips, except for what was lost there by rounding: 719 twips are 35
    // points, and these give 700 twips back.
    switch (m_measureUnit) {
    case 0:
        return value;
    case 1:
        return value * 20;
    default:
        return RoundHalfEven(value / double(m_resolution) * 1440);
    }
}

TCharFormat2 TCustomRichEdit2::GetCharFormat(bool selection) const
{
    TCharFormat2 format;
    if (selection) {
        const QTextCursor c = textCursor();
        format = CharFormatOfRange(
            *document(), c.selectionStart(), c.selectionEnd(), c.charFormat(), Defaults());
    } else {
        format = ReadCharFormat(*document(), QTextCharFormat(), Defaults());
    }
    // The pitch is not read from the text but asked of the font the system really picks for this
    // face name.
    QFont face(format.FaceName);
    face.setStyleHint(QFont::AnyStyle, QFont::PreferMatch);
    format.PitchAndFamily = QFontInfo(face).fixedPitch() ? FIXED_PITCH : VARIABLE_PITCH;
    return format;
}

void TCustomRichEdit2::SetCharFormat(bool selection, const TCharFormat2& r)
{
    if (HoldsOverlongText())
        return; // its RTF goes back as it came
    if (selection) {
        QTextCursor c = textCursor();
        if (c.hasSelection()) {
            ApplyCharFormatToRange(*document(), c.selectionStart(), c.selectionEnd(), r);
        } else {
            // Without a selection nothing in the text changes; the format is set for what is typed
            // next at the caret.
            QTextCharFormat format = c.charFormat();
            ApplyCharFormat(format, r);
            setCurrentCharFormat(format);
        }
        return;
    }
    // The default text: what a font can carry goes into the document's default font.
    const uint32_t m = r.Mask;
    QFont font = document()->defaultFont();
    if (m & CFM_FACE)
        font.setFamilies(QStringList { r.FaceName });
    // Height is in twips, 20 to a point, so 240 gives 12 points. Zero or less is skipped, because
    // a font size must be above zero.
    if ((m & CFM_SIZE) && r.Height > 0)
        font.setPointSizeF(r.Height / 20.0);
    if (m & CFM_BOLD)
        font.setBold(r.Effects & CFE_BOLD);
    if (m & CFM_ITALIC)
        font.setItalic(r.Effects & CFE_ITALIC);
    if (m & CFM_STRIKEOUT)
        font.setStrikeOut(r.Effects & CFE_STRIKEOUT);
    // The effect bit alone is not enough: with the type CFU_UNDERLINENONE the font gets no
    // underline.
    if (m & CFM_UNDERLINE)
        font.setUnderline((r.Effects & CFE_UNDERLINE) && r.UnderlineType != CFU_UNDERLINENONE);
    // Setting the font makes the document lay itself out again, so an unchanged one is left alone.
    if (font != document()->defaultFont())
        document()->setDefaultFont(font);
    if (m & CFM_CHARSET)
        Defaults().Charset = r.Charset;
    if (m & CFM_BACKCOLOR)
        Defaults().BackColor = r.Effects & CFE_AUTOBACKCOLOR ? clNoColor : r.BackColor;
    if (m & CFM_COLOR) {
        // The colour is kept twice: in the defaults, which are passed on when formats are read and
        // RTF is written, and in the palette, from which text without a colour of its own is
        // painted. The automatic colour goes back to the application's palette.
        Defaults().Color = r.Effects & CFE_AUTOCOLOR ? clWindowText : r.TextColor;
        QPalette p = palette();
        p.setColor(QPalette::Text,
            r.Effects & CFE_AUTOCOLOR ? QApplication::palette(this).color(QPalette::Text)
                                      : QColor::fromRgb(ColorToARGB(r.TextColor)));
        setPalette(p);
    }
}

TParaFormat2 TCustomRichEdit2::GetParaFormat() const
{
    const QTextCursor c = textCursor();
    return ParaFormatOfRange(*document(), c.selectionStart(), c.selectionEnd());
}

void TCustomRichEdit2::SetParaFormat(const TParaFormat2& record)
{
    if (HoldsOverlongText())
        return;
    const QTextCursor c = textCursor();
    ApplyParaFormat(*document(), c.selectionStart(), c.selectionEnd(), record, UnitsOf(*this));
}

// ---- commands ----

void TCustomRichEdit2::Undo()
{
    undo();
}

void TCustomRichEdit2::CutToClipboard()
{
    const QTextCursor c = textCursor();
    // The insert length is 0, so the length rule cannot refuse a cut; only read-only and
    // protection can.
    if (c.hasSelection() && CanEdit(c.selectionStart(), c.selectionEnd(), 0))
        cut();
}

void TCustomRichEdit2::CopyToClipboard()
{
    copy();
}

void TCustomRichEdit2::PasteFromClipboard()
{
    paste();
} // insertFromMimeData asks

void TCustomRichEdit2::ClearSelection()
{
    QTextCursor c = textCursor();
    if (!c.hasSelection() || !CanEdit(c.selectionStart(), c.selectionEnd(), 0))
        return;
    c.removeSelectedText();
    setTextCursor(c);
}

void TCustomRichEdit2::SelectAllText()
{
    selectAll();
}

// ---- notifications ----

void TCustomRichEdit2::RequestSize(const QRect& rect)
{
    if (OnResizeRequest)
        OnResizeRequest(this, rect);
}

void TCustomRichEdit2::SelectionChange()
{
    if (OnSelectionChange)
        OnSelectionChange(this);
}

void TCustomRichEdit2::NotifySelection()
{
    const int start = SelStart();
    const int length = SelLength();
    // Only start and length are compared, so a caret that changes from one end of the same
    // selection to the other is not reported.
    if (start == m_lastSelStart && length == m_lastSelLength)
        return;
    m_lastSelStart = start;
    m_lastSelLength = length;
    SelectionChange();
}

bool TCustomRichEdit2::ProtectChange(int start, int end)
{
    // Without a handler, or with one that leaves the value alone, protected text stays as it is.
    bool allow = false;
    if (OnProtectChange)
        OnProtectChange(this, start, end, allow);
    return allow;
}

// ---- edits by the user ----

bool TCustomRichEdit2::CanEdit(int start, int end, qint64 insertLength, bool typed)
{
    if (isReadOnly())
        return false;
    // Length comes before protection, so the OnProtectChange handler is not asked about an edit
    // that is refused anyway.
    if (!FitsLength(start, end, insertLength)) {
        RefuseLength(typed);
        return false;
    }
    return ProtectionAllows(start, end);
}

bool TCustomRichEdit2::FitsLength(int start, int end, qint64 insertLength) const
{
    // An edit that does not lengthen the text is always taken, also in a text that is already
    // too long (loaded whole from plain text, say).
    if (insertLength <= end - start)
        return true;
    // With a limit of 100, a text of 98 and 5 characters selected, inserting 7 gives 98 - 5 + 7 =
    // 100 and fits; inserting 8 does not.
    return TextLength() - (end - start) + insertLength <= LengthLimit();
}

void TCustomRichEdit2::RefuseLength(bool typed, bool deferred)
{
    // A key typed past MaxLength only beeps, as in any edit field; everything else is named.
    if (typed && m_maxLength > 0 && m_maxLength < TRtfLimits::kMaxText) {
        PlaySystemSound(TSystemSound::Beep);
        return;
    }
    const QStringList lines { QStringLiteral("Der Text darf höchstens %1 Zeichen lang sein.")
                                  .arg(GermanCount(LengthLimit())),
        QStringLiteral("Die Eingabe wurde nicht übernommen, der Text bleibt unverändert.") };
    if (!deferred) {
        ShowRichTextLengthMessage(this, lines);
        return;
    }
    // A zero timer shows the message once control is back in the event loop, so no dialog opens in
    // the middle of the drop. With the edit as context, the call lapses if the edit is destroyed
    // first.
    QTimer::singleShot(0, this, [this, lines] { ShowRichTextLengthMessage(this, lines); });
}

bool TCustomRichEdit2::ProtectionAllows(int start, int end)
{
    const int length = document()->characterCount() - 1;
    bool touches;
    if (start < end) {
        touches = RangeHasProtected(*document(), start, end);
    } else {
        // Typed text takes the insertion format, which the caret's neighbour gives.
        QTextCursor c = textCursor();
        // The edit's own cursor can be used only if it stands at the place in question without a
        // selection. For another place, such as a drop position, a fresh cursor is set there, held
        // within the text.
        if (c.hasSelection() || c.position() != start) {
            c = QTextCursor(document());
            c.setPosition(std::clamp(start, 0, length));
        }
        touches = c.charFormat().boolProperty(kRtProtectedProperty);
    }
    // The handler is asked only when protected text is touched.
    return !touches || ProtectChange(start, end);
}

bool TCustomRichEdit2::CanReplaceSelection(qint64 insertLength, bool typed)
{
    const QTextCursor c = textCursor();
    return CanEdit(c.selectionStart(), c.selectionEnd(), insertLength, typed);
}

void TCustomRichEdit2::UserInsert(const QString& text)
{
    // A refusal for length counts as typed here, so with a MaxLength of its own the edit beeps
    // instead of opening a message.
    if (CanReplaceSelection(int(text.size()), true))
        InsertAtCursor(text);
}

void TCustomRichEdit2::InsertAtCursor(const QString& text)
{
    QTextCursor c = textCursor();
    const TRichInsertion insertion = InsertionOfText(text);
    // Measured on what was actually read: for RTF this is its text, not its source. Overlong is
    // asked separately, since a truncated text could seem to fit by its Length.
    if (insertion.Overlong
        || !FitsLength(c.selectionStart(), c.selectionEnd(), insertion.Length)) {
        RefuseLength(false);
        return;
    }
    InsertInto(c, insertion, UnitsOf(*this));
    setTextCursor(c);
}

bool TCustomRichEdit2::KeyEditRange(QKeyEvent* event, int& start, int& end, int& insertLength) const
{
    // Predicts what the key would change, without changing anything: start and end receive the
    // range to be removed or replaced, insertLength the characters to be added. False means the
    // key edits nothing, as with arrow keys or a Backspace at the very start of the text.
    const QTextCursor c = textCursor();
    start = c.selectionStart();
    end = c.selectionEnd();
    insertLength = 0;
    const bool selected = start < end;
    // A deletion reaches from the caret to where the movement ends, or takes the selection.
    auto deletion = [&](QTextCursor::MoveOperation move) {
        if (selected)
            return true;
        // Works on a copy of the cursor, so the visible caret stays put. With the caret at 5,
        // Backspace gives the range 4 to 5 and Delete 5 to 6; at either end of the text the range
        // can be empty.
        QTextCursor t = c;
        t.movePosition(move, QTextCursor::KeepAnchor);
        start = t.selectionStart();
        end = t.selectionEnd();
        return start < end;
    };
    // Keys on the number pad and a switched keyboard group count like the plain keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    // Shift with Backspace counts as plain Backspace; with other modifiers the key goes on to the
    // word deletion tests below.
    if (event->key() == Qt::Key_Backspace && !(mods & ~Qt::ShiftModifier))
        return deletion(QTextCursor::PreviousCharacter);
    if (event->matches(QKeySequence::Delete))
        return deletion(QTextCursor::NextCharacter);
    if (event->matches(QKeySequence::DeleteStartOfWord))
        return deletion(QTextCursor::PreviousWord);
    if (event->matches(QKeySequence::DeleteEndOfWord))
        return deletion(QTextCursor::NextWord);
    if (event->matches(QKeySequence::DeleteEndOfLine))
        return deletion(QTextCursor::EndOfBlock);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A new paragraph counts as one character, the same as in TextLength.
        insertLength = 1;
        return true;
    }
    if (event->key() == Qt::Key_Tab && !tabChangesFocus() && !(mods & Qt::ControlModifier)) {
        insertLength = 1;
        return true;
    }
    const QString text = event->text();
    // Ctrl alone makes a shortcut and no text, but Ctrl with Alt is let through because AltGr
    // characters can arrive that way.
    if (!text.isEmpty() && (text.at(0).isPrint() || text.at(0) == u'\t')
        && !(mods & Qt::ControlModifier && !(mods & Qt::AltModifier))) {
        insertLength = int(text.size());
        return true;
    }
    return false;
}

void TCustomRichEdit2::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown) {
        int key = event->key();
        OnKeyDown(this, key, ShiftStateOf(event->modifiers()));
        // A handler swallows the key by setting it to 0; any other value it sets has no effect on
        // what follows.
        if (key == 0) {
            event->accept();
            return;
        }
    }
    // Asked after OnKeyDown and only for printable characters. Setting the character to null
    // swallows it.
    if (OnKeyPress && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        QChar c = event->text().at(0);
        OnKeyPress(this, c);
        if (c.isNull()) {
            event->accept();
            return;
        }
    }
    // Cut and paste are caught before the general check: KeyEditRange does not know them, and
    // CutToClipboard and insertFromMimeData make the checks themselves.
    if (event->matches(QKeySequence::Cut)) {
        CutToClipboard();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        PasteFromClipboard();
        event->accept();
        return;
    }
    int start = 0, end = 0, insertLength = 0;
    // A refused key is accepted all the same, so that it does not travel on to the parent. In a
    // read-only edit this check is skipped and QTextEdit deals with the key.
    if (!isReadOnly() && KeyEditRange(event, start, end, insertLength)
        && !CanEdit(start, end, insertLength, true)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TCustomRichEdit2::inputMethodEvent(QInputMethodEvent* event)
{
    // A composition in progress has no committed text yet and counts as length 0, so protection
    // can refuse it but the length rule cannot. An event with neither text is passed on, which
    // lets a composition end.
    const bool edits = !event->commitString().isEmpty() || !event->preeditString().isEmpty();
    if (edits && !isReadOnly() && !CanReplaceSelection(int(event->commitString().size()), true)) {
        event->accept();
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

void TCustomRichEdit2::dropEvent(QDropEvent* event)
{
    if (isReadOnly() || !event->mimeData() || !canInsertFromMimeData(event->mimeData())) {
        event->ignore();
        return;
    }
    const int at = cursorForPosition(event->position().toPoint()).position();
    // Asks only for read-only and protection at the drop position; the length follows below, once
    // it is known whether the text merely moves.
    if (!CanEdit(at, at, 0)) {
        event->ignore();
        return;
    }
    // Moving out of protected text leaves the text where it is.
    const QTextCursor c = textCursor();
    bool moveWithin = event->source() == this && event->dropAction() == Qt::MoveAction && c.hasSelection();
    if (moveWithin && !CanEdit(c.selectionStart(), c.selectionEnd(), 0)) {
        // As a copy the drop leaves the protected source in place, but it now lengthens the text
        // and has to pass the length check like foreign data.
        event->setDropAction(Qt::CopyAction);
        moveWithin = false;
    }
    // Text moved within the edit keeps its length; anything else must fit. Refused here, before
    // the drop is accepted, so that a source that moves its text keeps it.
    if (!moveWithin) {
        const TRichInsertion insertion = InsertionOfMimeData(*event->mimeData());
        if (insertion.Overlong || !FitsLength(at, at, insertion.Length)) {
            event->ignore();
            RefuseLength(false, true);
            return;
        }
    }
    // QTextEdit::dropEvent calls insertFromMimeData, which skips its own checks while this is set.
    // Otherwise the handler of protected text could be asked twice for one drop.
    m_dropping = true;
    QTextEdit::dropEvent(event);
    m_dropping = false;
}

bool TCustomRichEdit2::canInsertFromMimeData(const QMimeData* source) const
{
    if (!source)
        return false;
    for (const char* type : kRtfMimeTypes)
        if (source->hasFormat(QLatin1String(type)))
            return true;
    // HTML is taken as well, but InsertionOfMimeData reduces it to its text.
    return source->hasText() || source->hasHtml();
}

void TCustomRichEdit2::insertFromMimeData(const QMimeData* source)
{
    if (!source || isReadOnly())
        return;
    const TRichInsertion insertion = InsertionOfMimeData(*source);
    // A drop was checked before it was accepted.
    if (!m_dropping) {
        // Tested before CanReplaceSelection, which sees only the Length and not that the reader
        // cut the text short.
        if (insertion.Overlong) {
            RefuseLength(false);
            return;
        }
        if (!CanReplaceSelection(insertion.Length))
            return;
    }
    QTextCursor c = textCursor();
    InsertInto(c, insertion, UnitsOf(*this));
    setTextCursor(c);
    ensureCursorVisible();
}

QMimeData* TCustomRichEdit2::createMimeDataFromSelection() const
{
    const QTextCursor c = textCursor();
    auto* data = new QMimeData;
    QString text = c.selectedText();
    // Plain text has no separate sign for a line break inside a paragraph, so both kinds of
    // separator become "\n".
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    data->setText(text);
    QTextDocument part;
    // The selection is written from a document of its own. It needs the same default font, or text
    // without a font of its own would be written with another one.
    part.setDefaultFont(document()->defaultFont());
    QTextCursor(&part).insertFragment(c.selection());
    // Other programs get the RTF beside the plain text, and InsertionOfMimeData finds it again
    // under this type when copying within the program. The caller owns the returned data.
    data->setData(QStringLiteral("text/rtf"), WriteRtf(part, Defaults(), false).toLatin1());
    return data;
}

QString TCustomRichEdit2::DocumentRtf() const
{
    // While an overlong text is held the document shows only part of it, so writing the document
    // would lose the rest.
    return HoldsOverlongText() ? m_keptRtf : WriteRtf(*document(), Defaults());
}

void TCustomRichEdit2::LoadDocument(const QString& text, bool asPlainText)
{
    // Ends the hold of an earlier text and restores the read-only state from before it, which
    // HoldOverlongText may have to save again below.
    ReleaseOverlongText();
    QTextDocument* doc = document();
    // Switching undo off empties its history, so loading cannot be undone and no step leads back
    // to the previous text.
    doc->setUndoRedoEnabled(false);
    clear();
    QTextCursor c(doc);
    bool overlong = false;
    if (!asPlainText && IsRtfText(text)) {
        const TRtfDocument rtf = ReadRtf(text);
        overlong = rtf.Truncated;
        InsertRtf(c, rtf, UnitsOf(*this));
        // The text's last paragraph end is the document's own.
        if (doc->blockCount() > 1 && doc->lastBlock().length() <= 1) {
            c.movePosition(QTextCursor::End);
            c.deletePreviousChar();
        }
    } else if (!text.isEmpty()) {
        c.insertText(DocumentText(text));
    }
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    // The view starts at the top, with undo working again and the text unmodified.
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
    // Comes after the document is complete, since the hold makes the edit read-only and opens a
    // message.
    if (overlong)
        HoldOverlongText(text);
}

void TCustomRichEdit2::HoldOverlongText(const QString& rtf)
{
    // Saved before the next line overwrites it; ReleaseOverlongText puts it back.
    m_readOnlyBeforeKept = isReadOnly();
    setReadOnly(true);
    m_keptRtf = rtf;
    ShowRichTextLengthMessage(this,
        { QStringLiteral("Der gespeicherte Text ist länger als die erlaubten %1 Zeichen.")
                .arg(GermanCount(TRtfLimits::kMaxText)),
            QStringLiteral("Er bleibt unverändert erhalten, wird hier aber nur zum Teil angezeigt"),
            QStringLiteral("und kann nicht bearbeitet werden.") });
}

void TCustomRichEdit2::ReleaseOverlongText()
{
    if (!HoldsOverlongText())
        return;
    // Releasing twice is harmless to the read-only state, as the second call returns above once
    // the kept text is gone.
    m_keptRtf = QString();
    setReadOnly(m_readOnlyBeforeKept);
}

// ---- TMyRichEdit ----

TMyRichEdit::TMyRichEdit(QWidget* parent)
    : TCustomRichEdit2(parent)
{
    m_defaultPopup = new QMenu(this);
    m_defaultPopup->setObjectName(QStringLiteral("RichEditDefaultPopup"));
    m_undoItem = m_defaultPopup->addAction(QStringLiteral("&Rückgängig"), this, [this] { Undo(); });
    m_defaultPopup->addSeparator();
    m_cutItem
        = m_defaultPopup->addAction(QStringLiteral("&Ausschneiden"), this, [this] { CutToClipboard(); });
    m_copyItem = m_defaultPopup->addAction(QStringLiteral("&Kopieren"), this, [this] { CopyToClipboard(); });
    m_pasteItem
        = m_defaultPopup->addAction(QStringLiteral("&Einfügen"), this, [this] { PasteFromClipboard(); });
    m_deleteItem = m_defaultPopup->addAction(QStringLiteral("&Löschen"), this, [this] { ClearSelection(); });
    m_defaultPopup->addSeparator();
    m_selectAllItem
        = m_defaultPopup->addAction(QStringLiteral("Alles &markieren"), this, [this] { SelectAllText(); });
    // The items are enabled or greyed just before the menu opens, so nothing has to follow the
    // selection or the clipboard in the meantime.
    connect(m_defaultPopup, &QMenu::aboutToShow, this, [this] { UpdateDefaultPopup(); });
}

TMyRichEdit::~TMyRichEdit()
{
    // The ruler is told while the edit still exists, so that it does not go on working with a
    // destroyed one.
    if (m_ruler)
        m_ruler->AssociateGone();
}

QString TMyRichEdit::GetRTF() const
{
    return DocumentRtf();
}

void TMyRichEdit::SetRTF(const QString& text)
{
    LoadDocument(text, false);
}

void TMyRichEdit::SetTextWidth(int width)
{
    int pixels;
    switch (MeasureUnit()) {
    case 0:
        pixels = width / 20;
        break;
    case 1:
        pixels = width;
        break;
    default: // millimetres
        // Rounded up: 160 at 96 pixels per inch is 604.7 and becomes 605.
        pixels = int(std::ceil(width * double(Resolution()) / 25.4));
        break;
    }
    // Changes the outer width by what the text area lacks, plus 2 pixels. With an outer width of
    // 300, a client width of 290 and 400 wanted, the edit becomes 412 wide. ClientWidth gives a
    // usable value for a hidden edit too.
    resize(this->width() + pixels - ClientWidth() + 2, height());
    if (m_ruler)
        m_ruler->SetTextWidth(ClientWidth());
}

void TMyRichEdit::SetTransparent(bool on)
{
    // Both are needed: the viewport must not fill itself, and the base brush must not paint
    // either.
    viewport()->setAutoFillBackground(!on);
    QPalette p = palette();
    p.setBrush(QPalette::Base, on ? QBrush(Qt::transparent) : QApplication::palette(this).base());
    setPalette(p);
}

QMenu* TMyRichEdit::GetPopupMenu()
{
    // A menu set from outside replaces the default one entirely.
    return m_popupMenu ? m_popupMenu : m_defaultPopup;
}

void TMyRichEdit::UpdateDefaultPopup()
{
    const bool selected = SelLength() > 0;
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    m_undoItem->setEnabled(document()->isUndoAvailable());
    m_cutItem->setEnabled(selected);
    m_copyItem->setEnabled(selected);
    m_pasteItem->setEnabled(clip && clip->hasText());
    m_deleteItem->setEnabled(selected);
    m_selectAllItem->setEnabled(!document()->isEmpty());
}

void TMyRichEdit::SelectionChange()
{
    // The handler runs first, then the ruler follows the new selection.
    TCustomRichEdit2::SelectionChange();
    if (m_ruler)
        m_ruler->Refresh();
}

void TMyRichEdit::keyPressEvent(QKeyEvent* event)
{
    // Ctrl and "-" puts in a soft hyphen; the key is not handed on.
    if (event->key() == Qt::Key_Minus && (event->modifiers() & Qt::ControlModifier)) {
        // Goes through UserInsert, so read-only, length and protection apply as for a typed
        // character. The base class does not see the key, and so neither does OnKeyDown.
        UserInsert(QString(QChar(0x00AD)));
        event->accept();
        return;
    }
    TCustomRichEdit2::keyPressEvent(event);
}

void TMyRichEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = GetPopupMenu())
        menu->popup(event->globalPos());
    event->accept();
}

// ---- unit services ----

TMyRichEdit* GetHiddenRichEdit()
{
    // Becomes null by itself when the main form deletes the edit as its child; the next call then
    // creates a new one.
    static QPointer<TMyRichEdit> hidden;
    static bool cleanupRegistered = false;
    if (!hidden) {
        hidden = new TMyRichEdit(MainForm());
        hidden->setObjectName(QStringLiteral("HiddenRichEdit"));
        hidden->hide();
        hidden->SetTransparent(true);
        if (!cleanupRegistered) {
            cleanupRegistered = true;
            // Registered once, however often the edit is created. The routine runs when the
            // application object goes and deletes whichever edit exists then; deleting null does
            // nothing.
            qAddPostRoutine([] { delete hidden.data(); });
        }
    }
    return hidden;
}

int DrawRichText(QPainter& canvas, const QString& text, const QRect& rect, int vertAlignment, int resolution)
{
    QString rtf = text;
    if (!IsRtfText(text)) {
        // Plain text is turned into RTF by a round through the hidden edit, so that one drawing
        // routine serves both. The edit is emptied afterwards, and its previous contents are lost.
        TMyRichEdit* hidden = GetHiddenRichEdit();
        hidden->SetRTF(text);
        rtf = hidden->GetRTF();
        hidden->Clear();
    }
    if (!canvas.isActive())
        return 0;
    canvas.save();
    double twips = 0;
    {
        // The inner block ends the graphics object before the painter it works on is restored.
        TGPGraphics graphics(&canvas);
        // The rectangle in inches at the resolution drawn at; one inch is that many device pixels.
        const double dpi = resolution > 0 ? resolution : graphics.GetDpiX();
        graphics.SetPageUnit(UnitInch);
        graphics.SetPageScale(REAL(dpi / graphics.GetDpiX()));
        // The division turns pixels into inches: at 96 per inch a width of 192 becomes 2.
        const TGPRectF r(
            REAL(rect.x() / dpi), REAL(rect.y() / dpi), REAL(rect.width() / dpi), REAL(rect.height() / dpi));
        twips = DrawRtfText(graphics, rtf, r, vertAlignment, 0);
        // Without a given resolution the device's own is used, horizontal for the rectangle and
        // vertical for the result.
        if (resolution <= 0)
            resolution = int(graphics.GetDpiY());
    }
    canvas.restore();
    // Converted from twips to pixels and cut to a whole number: 2880 twips at 96 per inch give
    // 192. An inactive painter gives 0.
    return int(twips * resolution / 1440);
}

void ProtectMergeFieldsInRichEdit(TCustomRichEdit2& edit)
{
    QTextDocument& doc = *edit.document();
    const QString text = doc.toRawText(); // one character per document position
    TCharFormat2 field;
    // Only underline and protection are in the mask, so the font, size and colour of a field are
    // meant to stay.
    field.Mask = CFM_UNDERLINE | CFM_UNDERLINETYPE | CFM_PROTECTED;
    field.Effects = CFE_UNDERLINE | CFE_PROTECTED;
    field.UnderlineType = CFU_UNDERLINE;
    QTextCursor group(&doc);
    // Groups the changes of all fields into one undo step.
    group.beginEditBlock();
    for (qsizetype from = 0;;) {
        const qsizetype open = text.indexOf(QChar(0xBB), from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QChar(0xAB), open + 1);
        // An opening mark without a closing one ends the search, and the text from there on stays
        // unprotected.
        if (close < 0)
            break;
        // The marks themselves are included. In "a »b« c" they stand at 2 and 4, the range is 2 to
        // 5, and the search goes on at 5.
        ApplyCharFormatToRange(doc, int(open), int(close + 1), field);
        from = close + 1;
    }
    group.endEditBlock();
    edit.SetSelStart(0);
}
