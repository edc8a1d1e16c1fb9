/*
 * Edits a text field that carries two texts, a fixed one and a mail merge text, of which the
 * selected inner page decides the one in use. Typing goes into the field at once, while Timer1
 * puts off the costly redraw until the keys rest. In the merge text, placeholders are protected,
 * underlined runs; the key handlers adjust the selection before the editor acts, so a placeholder
 * is treated as a unit. Moving through the records changes the merge data of the sheet, so
 * AfterNavigation refreshes other serial texts as well. Most handlers share one pattern: change
 * the field, ResetCache, then FieldChanged, with Loading() keeping them quiet while controls are
 * being filled.
 */
#include "dialogs/layout/dlg_feld_text.h"

#include "base/font_services.h"
#include "base/gp_font_info.h"
#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/num_edit.h"
#include "controls/panels.h"
#include "controls/prompt_edit.h"
#include "controls/rich_edit.h"
#include "dialogs/layout/dlg_schriften.h"
#include "dialogs/layout/dlg_sonderzeichen.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_lage_groesse.h"
#include "dialogs/layout/fra_rahmen.h"
#include "dialogs/layout/fra_schatten.h"
#include "dialogs/layout/fra_schrift.h"
#include "dialogs/layout/fra_text.h"
#include "dialogs/layout/fra_text_effekte.h"
#include "dialogs/layout/fra_text_infos.h"
#include "document/feld_handles.h"
#include "document/feld_text.h"
#include "dialogs/printing/merge_field_menu.h"
#include "dialogs/printing/record_editor_dlg.h"
#include "printing/merge_field_editing.h"
#include "document/layout_karte.h"
#include "printing/seriendruck_info.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int TextFieldHelpContext = 141;
constexpr int FixTextHelpContext = 152;
constexpr int MergeTextHelpContext = 141;

// A function static exists from its first use on, whatever the order in which other statics are
// set up. It is empty until a refresher is set, so callers test it before calling.
std::function<void()>& SerialTextsRefresher()
{
    static std::function<void()> refresher;
    return refresher;
}

// The pictures of the navigation bar, 16 by 16, drawn here: first, previous, next, last, the
// merge preview and the record editor.
enum TNavGlyph { ngFirst, ngPrev, ngNext, ngLast, ngPreview, ngEdit };

QIcon NavigationIcon(TNavGlyph glyph)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x40, 0x90));
    // Six wide and ten high, centred on y = 8, with x as its left edge. Pointing right at x = 5 it
    // runs from (5, 3) over the tip (11, 8) to (5, 13).
    const auto triangle = [&p](bool right, qreal x) {
        const QPolygonF points = right ? QPolygonF({ QPointF(x, 3), QPointF(x + 6, 8), QPointF(x, 13) })
                                       : QPolygonF({ QPointF(x + 6, 3), QPointF(x, 8), QPointF(x + 6, 13) });
        p.drawPolygon(points);
    };
    switch (glyph) {
    case ngFirst:
        p.drawRect(QRectF(3, 3, 2, 10));
        triangle(false, 6);
        break;
    case ngPrev:
        triangle(false, 5);
        break;
    case ngNext:
        triangle(true, 5);
        break;
    // The mirror image of ngFirst: there the bar spans 3 to 5 and the triangle 6 to 12, here the
    // triangle spans 4 to 10 and the bar 11 to 13.
    case ngLast:
        triangle(true, 4);
        p.drawRect(QRectF(11, 3, 2, 10));
        break;
    case ngPreview: {
        // An open eye: the values of the record instead of the field names.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x20, 0x40, 0x90), 1.4));
        QPainterPath eye;
        eye.moveTo(1.5, 8);
        // The control point is not on the curve: with ends at y = 8 and control at y = 1 the lid
        // peaks at 4.5, and the lower lid below reaches 11.5.
        eye.quadTo(8, 1, 14.5, 8);
        eye.quadTo(8, 15, 1.5, 8);
        p.drawPath(eye);
        p.setBrush(QColor(0x20, 0x40, 0x90));
        p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
        break;
    }
    case ngEdit:
        // A small table of records.
        p.setBrush(Qt::white);
        p.setPen(QPen(QColor(0x20, 0x40, 0x90), 1));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.drawLine(QPointF(1.5, 6), QPointF(14.5, 6));
        p.drawLine(QPointF(1.5, 10), QPointF(14.5, 10));
        p.drawLine(QPointF(6, 2.5), QPointF(6, 13.5));
        break;
    }
    // Painting has to be finished before the image is read into a pixmap.
    p.end();
    return QIcon(QPixmap::fromImage(image));
}

TImageList& QuickButtonImages()
{
    // Created once and never deleted, so the pointer the buttons receive stays valid as long as
    // they do.
    static TImageList* images = [] {
        auto* list = new TImageList(16, 16);
        // The index of a picture equals the row of its button in the constructor's table, so both
        // must keep the same order and number.
        for (int index = 0; index < 10; ++index)
            list->Add(QuickFontGlyph(index));
        return list;
    }();
    return *images;
}

TCharFormat2 MergeFieldFormat(bool field)
{
    TCharFormat2 format;
    // The mask names the attributes to be written, and it is the same for both cases. With field
    // false, underline and protection are therefore cleared, not merely left alone.
    format.Mask = CFM_UNDERLINE | CFM_UNDERLINETYPE | CFM_PROTECTED;
    format.Effects = field ? (CFE_UNDERLINE | CFE_PROTECTED) : 0;
    format.UnderlineType = field ? CFU_UNDERLINE : CFU_UNDERLINENONE;
    return format;
}

QString RawText(const TMyRichEdit& edit)
{
    // The raw text has one character for each document position and leaves special spaces and
    // separators unconverted, so its indexes can be used together with SelStart and SelLength.
    return edit.document()->toRawText();
}

// The editors ask the line under the cursor where the cursor stands at every blink; Qt throws a
// paragraph's layout data away after laying it out and works it out anew for each question,
// which for a paragraph of a million characters took half a core while the dialog stood idle.
// A long paragraph under the cursor keeps its layout data, so a blink costs what it costs in a
// short one.
constexpr int kLongBlock = 4096;

void KeepLayoutOfLongBlock(const QTextCursor& cursor)
{
    QTextLayout* layout = cursor.block().layout();
    // The block length includes the paragraph's end mark: 4096 still counts as short, 4097 as
    // long. The cacheEnabled test avoids switching on again what is already on.
    if (layout && cursor.block().length() > kLongBlock && !layout->cacheEnabled())
        layout->setCacheEnabled(true);
}

// A character that makes a cluster an emoji sequence: pictographs, regional indicators, skin
// tones and tags beyond the BMP, the symbols and dingbats of the BMP, the joiner, the emoji
// presentation selector and the keycap.
bool IsEmojiPart(char32_t ch)
{
    // One matching character is enough for the whole cluster. In a keycap the digit does not
    // match, but the selector or the keycap mark behind it does.
    return ch >= 0x1F000 || (ch >= 0xE0020 && ch <= 0xE007F) || (ch >= 0x2600 && ch <= 0x27BF) || ch == 0x200D
        || ch == 0xFE0F || ch == 0x20E3;
}

// Backspace after an emoji sequence (a flag, a skin tone, a family of joined faces) takes the
// whole sequence, as it is one character to the user; a code point of it would leave a stray
// half. Other clusters keep Qt's backspace, which takes one code point (a vowel sign, an accent).
bool DeleteEmojiSequenceBefore(QTextCursor cursor)
{
    // A selection, and the joining of two paragraphs at the start of a block, are left to the
    // editor's own backspace.
    if (cursor.hasSelection() || cursor.positionInBlock() == 0)
        return false;
    const QString block = cursor.block().text();
    const int at = cursor.positionInBlock();
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, block);
    clusters.setPosition(at);
    const qsizetype start = clusters.toPreviousBoundary();
    // No boundary gives -1, and a cluster of one UTF-16 unit cannot be a sequence.
    if (start < 0 || at - start < 2)
        return false;
    // Code points are counted, not UTF-16 units. A plain smiley has two units but one code point
    // and is left to Qt; a flag has four units and two code points and goes as a whole. A letter
    // with a combining accent has two as well, but none of them is an emoji part.
    const QList<uint> characters = block.mid(start, at - start).toUcs4();
    if (characters.size() < 2 || std::none_of(characters.begin(), characters.end(), IsEmojiPart))
        return false;
    // The anchor stays at the old position, so the move selects the cluster. The cursor is a copy;
    // removing through it edits the document, and the editor's own cursor is adjusted by Qt.
    cursor.setPosition(cursor.block().position() + int(start), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    return true;
}

} // namespace

void SetSerialTextsRefresher(std::function<void()> refresher)
{
    // Replaces the refresher set before; an empty function switches the refresh off.
    SerialTextsRefresher() = std::move(refresher);
}

// Counts the characters above the space, so blanks, tabs and line breaks do not matter, and
// returns no less than 4. "Ab c" has 3 and gives 4, "Hello world" gives 10, and an empty text
// gives 4.
int TextFieldCharCount(const QString& text)
{
    int count = 0;
    for (const QChar c : text)
        if (c.unicode() > 32)
            ++count;
    return std::max(count, 4);
}

// Returned by reference, so that another editor can be put in place of the record dialog.
// EditRecordsClick copes with an empty function.
std::function<bool(TSeriendruckInfo& merge, QWidget* parent)>& TDlgFeldText::RecordEditor()
{
    static std::function<bool(TSeriendruckInfo&, QWidget*)> editor
        = [](TSeriendruckInfo& merge, QWidget* parent) { return ExecuteDQBearbeitenDlg(merge, parent); };
    return editor;
}

TDlgFeldClass& TDlgFeldText::Class()
{
    // Shared by reference: Instance and the tab page menu have to work on the same state.
    static TDlgFeldClass cls = [] {
        TDlgFeldClass state;
        state.Create = [] { return static_cast<TDlgFeldBasis*>(new TDlgFeldText); };
        return state;
    }();
    return cls;
}

TDlgFeldText& TDlgFeldText::Instance()
{
    return static_cast<TDlgFeldText&>(Class().GetInstance());
}

bool TDlgFeldText::Execute(TFeldText* field, TPreview* preview, int tabIndex)
{
    return Instance().Run(field, preview, tabIndex);
}

TDlgFeldText::TDlgFeldText()
{
    setObjectName(QStringLiteral("DlgFeldText"));
    setWindowTitle(QStringLiteral("Informationen zum Textfeld:"));
    SetHelpContext(TextFieldHelpContext);

    const QList<QWidget*> pages = AddTextPages(FixTextHelpContext,
        { { QStringLiteral("Textformatierung"), 62, "TSTextFormat" },
            { QStringLiteral("Schrifteffekte"), 98, "TSSchriftEffekte" },
            { QStringLiteral("Schrift"), 8, "TSSchrift" } });
    // The pages come back in the order of the descriptions above, and the indexes depend on it.
    QWidget* textFormat = pages[0];
    QWidget* effects = pages[1];
    QWidget* font = pages[2];

    // --- the text pages
    auto* infos = new QVBoxLayout(TSTextInfos);
    infos->setContentsMargins(6, 6, 6, 6);
    PCText = new QTabWidget(TSTextInfos);
    PCText->setObjectName(QStringLiteral("PCText"));
    infos->addWidget(PCText);
    TSFixText = new QWidget;
    TSFixText->setObjectName(QStringLiteral("TSFixText"));
    TSSerDruck = new QWidget;
    TSSerDruck->setObjectName(QStringLiteral("TSSerDruck"));
    PCText->addTab(TSFixText, QStringLiteral("Festgelegter Text"));
    PCText->addTab(TSSerDruck, QStringLiteral("Seriendruck"));
    // For Ctrl+Tab, which the inner tab row would otherwise use for its own pages; see
    // eventFilter.
    PCText->installEventFilter(this);

    // There is one row of quick buttons for both texts. It starts on the fixed page, and
    // ShowTextPage moves it to the page being shown.
    PnSchrift = new QWidget(TSFixText);
    PnSchrift->setObjectName(QStringLiteral("PnSchrift"));
    auto* quick = new QHBoxLayout(PnSchrift);
    quick->setContentsMargins(0, 0, 0, 0);
    quick->setSpacing(1);
    struct TQuickButton {
        TImgSpeedBtn** Button;
        const char* Name;
        const char* Hint;
        int Group;
    };
    // The row number doubles as the picture index, so a new row in the middle shifts the pictures
    // of those behind it. Button holds the address of the member to fill, which also lets the loop
    // recognise a certain button.
    const TQuickButton buttons[] = {
        { &BtnFSSchrift, "BtnFSSchrift", "Andere Schrift", 0 },
        { &BtnFSNormal, "BtnFSNormal", "Normal", 0 },
        { &BtnFSFett, "BtnFSFett", "Fett", 1 },
        { &BtnFSKursiv, "BtnFSKursiv", "Kursiv", 2 },
        { &BtnFSUnterstrichen, "BtnFSUnterstrichen", "Unterstrichen", 3 },
        { &BtnFSDurchgestrichen, "BtnFSDurchgestrichen", "Durchgestrichen", 4 },
        { &BtnFSSonderzeichen, "BtnFSSonderzeichen", "Sonderzeichen auswählen ...", 0 },
        { &BtnFSSymbole, "BtnFSSymbole", "Symbol auswählen ...", 0 },
        { &BtnFSBereichSchrift, "BtnFSBereichSchrift", "Auf Bereichsschrift zurücksetzten", 0 },
        { &BtnTrennstelle, "BtnTrennstelle", "Fügt einen bedingten Trennstrich ein\n(Strg-Bindestrich)", 0 },
    };
    int index = 0;
    for (const TQuickButton& made : buttons) {
        auto* button = new TImgSpeedBtn(PnSchrift);
        button->setObjectName(QLatin1String(made.Name));
        button->setToolTip(QString::fromUtf8(made.Hint));
        button->SetEnabledImages(&QuickButtonImages());
        button->SetEnabledIndex(index);
        button->setFixedSize(25, 25);
        // Each style has a group to itself and may be up, so bold and italic switch independently.
        // Group 0 marks buttons that just trigger an action.
        if (made.Group) {
            button->SetGroupIndex(made.Group);
            button->SetAllowAllUp(true);
        }
        *made.Button = button;
        quick->addWidget(button);
        if (made.Button == &BtnFSDurchgestrichen || made.Button == &BtnFSSymbole)
            quick->addSpacing(8);
        ++index;
    }
    quick->addStretch();
    // Hidden, yet still wired and kept up to date by UpdateQuickButtons, so other code can count
    // on both pointers.
    BtnFSUnterstrichen->hide();
    BtnFSDurchgestrichen->hide();

    auto* fix = new QVBoxLayout(TSFixText);
    fix->setContentsMargins(4, 4, 4, 4);
    fix->addWidget(PnSchrift);
    MmFixText = new TPromptMemo(TSFixText);
    MmFixText->setObjectName(QStringLiteral("MmFixText"));
    MmFixText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MmFixText->SetPrompt(QStringLiteral("Geben Sie hier den statischen Text ein."));
    MmFixText->SetPromptFocused(true);
    MmFixText->installEventFilter(this);
    fix->addWidget(MmFixText, 1);

    auto* serie = new QVBoxLayout(TSSerDruck);
    serie->setContentsMargins(4, 4, 4, 4);
    TBSerDruck1 = new QWidget(TSSerDruck);
    TBSerDruck1->setObjectName(QStringLiteral("TBSerDruck1"));
    auto* bar1 = new QHBoxLayout(TBSerDruck1);
    bar1->setContentsMargins(0, 0, 0, 0);
    TBSerInsert = new QToolButton(TBSerDruck1);
    TBSerInsert->setObjectName(QStringLiteral("TBSerInsert"));
    TBSerInsert->setText(QStringLiteral("Seriendruckfeld einfügen     "));
    TBSerInsert->setPopupMode(QToolButton::InstantPopup);
    TBSerInsert->setToolButtonStyle(Qt::ToolButtonTextOnly);
    PMFields = new QMenu(TBSerInsert);
    PMFields->setObjectName(QStringLiteral("PMFields"));
    TBSerInsert->setMenu(PMFields);
    bar1->addWidget(TBSerInsert);
    bar1->addStretch();
    serie->addWidget(TBSerDruck1);
    RESDText = new TMyRichEdit(TSSerDruck);
    RESDText->setObjectName(QStringLiteral("RESDText"));
    RESDText->SetScrollBars(ssBoth);
    // The selection stays visible while the focus is elsewhere, for instance on the field menu,
    // whose choice replaces it.
    RESDText->SetHideSelection(false);
    RESDText->installEventFilter(this);
    serie->addWidget(RESDText, 1);

    TBSerDruck2 = new QWidget(TSSerDruck);
    TBSerDruck2->setObjectName(QStringLiteral("TBSerDruck2"));
    auto* bar2 = new QHBoxLayout(TBSerDruck2);
    bar2->setContentsMargins(0, 0, 0, 0);
    bar2->setSpacing(2);
    // The button is passed as a reference to the member pointer, so each call fills the member it
    // names. The order of the calls is the order in the bar.
    const auto navButton
        = [this, bar2](QToolButton*& button, const char* name, TNavGlyph glyph, const char* hint) {
              button = new QToolButton(TBSerDruck2);
              button->setObjectName(QLatin1String(name));
              button->setIcon(NavigationIcon(glyph));
              button->setToolTip(QString::fromUtf8(hint));
              button->setAutoRaise(true);
              bar2->addWidget(button);
          };
    navButton(TBSDEditMode, "TBSDEditMode", ngPreview, "Seriendruckvorschau");
    TBSDEditMode->setCheckable(true);
    bar2->addSpacing(8);
    navButton(TBSDFirst, "TBSDFirst", ngFirst, "Erster Datensatz");
    navButton(TBSDPrev, "TBSDPrev", ngPrev, "Vorheriger Datensatz");
    NESDRecNo = new TNumEdit(TBSerDruck2);
    NESDRecNo->setObjectName(QStringLiteral("NESDRecNo"));
    NESDRecNo->SetAlignment(taRightJustify);
    // Positions count from 0 and are shown one higher, so 0 in the box corresponds to a position
    // of -1.
    NESDRecNo->SetMinValue(0);
    NESDRecNo->SetMaxValue(999999);
    NESDRecNo->setFixedWidth(60);
    bar2->addWidget(NESDRecNo);
    navButton(TBSDNext, "TBSDNext", ngNext, "Nächster Datensatz");
    navButton(TBSDLast, "TBSDLast", ngLast, "Letzter Datensatz");
    bar2->addSpacing(8);
    navButton(TBSDEdit, "TBSDEdit", ngEdit, "Datensätze bearbeiten");
    bar2->addStretch();
    serie->addWidget(TBSerDruck2);

    // --- the frames
    auto* formatColumn = new QVBoxLayout(textFormat);
    formatColumn->setContentsMargins(0, 0, 0, 0);
    FraTextInfos = new TFraTextInfos(textFormat);
    formatColumn->addWidget(FraTextInfos);
    auto* effectsColumn = new QVBoxLayout(effects);
    effectsColumn->setContentsMargins(0, 0, 0, 0);
    FraSchriftEffekte = new TFraSchriftEffekte(effects);
    effectsColumn->addWidget(FraSchriftEffekte);
    auto* fontColumn = new QVBoxLayout(font);
    fontColumn->setContentsMargins(0, 0, 0, 0);
    FraSchrift = new TFraSchrift(font);
    fontColumn->addWidget(FraSchrift);

    // The signals below are connected afterwards, so whatever FormCreate sets off in the controls
    // does not arrive as input.
    FormCreate(std::make_unique<TFeldText>(nullptr, nullptr, 0, 0));
    // Room for the seven tabs in one row.
    resize(std::max(width(), 800), std::max(height(), 520));

    connect(PCText, &QTabWidget::currentChanged, this, [this] { PCTextChange(); });
    connect(MmFixText, &QPlainTextEdit::textChanged, this, [this] { MmFixTextChange(); });
    RESDText->OnChange = [this](QObject*) { RESDTextChange(); };
    // Moving the cursor is what brings another paragraph under it, so the check is made at each
    // move.
    connect(MmFixText, &QPlainTextEdit::cursorPositionChanged, this,
        [this] { KeepLayoutOfLongBlock(MmFixText->textCursor()); });
    connect(RESDText, &QTextEdit::cursorPositionChanged, this,
        [this] { KeepLayoutOfLongBlock(static_cast<QTextEdit*>(RESDText)->textCursor()); });
    // The editor asks before it changes a protected range; the answer depends on whether the
    // change respects the placeholders.
    RESDText->OnProtectChange
        = [this](QObject*, int start, int end, bool& allow) { allow = MergeProtectAllows(start, end); };
    RESDText->OnKeyDown
        = [this](QObject*, int& key, TShiftState shift) { MergeKeyDown(key, shift.testFlag(ssCtrl)); };
    RESDText->OnKeyPress = [this](QObject*, QChar& ch) { MergeKeyPress(ch); };
    connect(TBSDEditMode, &QToolButton::clicked, this, [this] { EditModeClick(); });
    connect(TBSDFirst, &QToolButton::clicked, this, [this] { Navigate(0); });
    // The merge data is asked at the moment of the click, as the position can have changed since
    // the dialog opened.
    connect(TBSDPrev, &QToolButton::clicked, this, [this] {
        if (const TSeriendruckInfo* merge = Merge())
            Navigate(merge->GetFilteredPosition() - 1);
    });
    connect(TBSDNext, &QToolButton::clicked, this, [this] {
        if (const TSeriendruckInfo* merge = Merge())
            Navigate(merge->GetFilteredPosition() + 1);
    });
    connect(TBSDLast, &QToolButton::clicked, this, [this] {
        if (const TSeriendruckInfo* merge = Merge())
            Navigate(merge->GetFilteredCount() - 1);
    });
    connect(TBSDEdit, &QToolButton::clicked, this, [this] { EditRecordsClick(); });
    NESDRecNo->OnExit = [this](QObject*) { NESDRecNoExit(); };
    NESDRecNo->installEventFilter(this);

    BtnFSSchrift->OnClick = [this](QObject*) { BtnFSSchriftClick(); };
    BtnFSNormal->OnClick = [this](QObject*) { BtnFSNormalClick(); };
    // Each closure keeps its own copy of the button pointer, so one handler serves all four.
    for (TImgSpeedBtn* style : { BtnFSFett, BtnFSKursiv, BtnFSUnterstrichen, BtnFSDurchgestrichen })
        style->OnClick = [this, style](QObject*) { StyleButtonClick(style); };
    BtnFSSonderzeichen->OnClick = [this](QObject*) { InsertSpecialChar(false); };
    BtnFSSymbole->OnClick = [this](QObject*) { InsertSpecialChar(true); };
    BtnFSBereichSchrift->OnClick = [this](QObject*) { BtnFSBereichSchriftClick(); };
    BtnTrennstelle->OnClick = [this](QObject*) { InsertHyphen(); };
}

TFeldText* TDlgFeldText::TextField() const
{
    return static_cast<TFeldText*>(Field());
}

TSeriendruckInfo* TDlgFeldText::Merge() const
{
    // Null without a field and also when the sheet has no merge data; callers must test the
    // result.
    return Field() ? TextField()->SheetMerge() : nullptr;
}

void TDlgFeldText::AssignField(TFeldBasis& target, const TFeldBasis& source)
{
    static_cast<TFeldText&>(target).Assign(static_cast<const TFeldText&>(source));
}

void TDlgFeldText::BindFrames()
{
    BindAreaPositionFrame(FraLageGroesse);
    // The handler installed by BindAreaPositionFrame is kept and called inside the new one. Plain
    // assignment would lose the actual change of area.
    auto areaChanged = FraLageGroesse->OnBereichChange;
    FraLageGroesse->OnBereichChange = [this, areaChanged](QObject* sender, TLayoutBereich* area) {
        if (!Field())
            return;
        m_parentFont = TextField()->GetInheritedFontInfo();
        FraSchrift->SetParentFont(m_parentFont);
        areaChanged(sender, area);
        // Read a second time because areaChanged can alter the area from which the font is
        // inherited; the first reading could be out of date by now.
        m_parentFont = TextField()->GetInheritedFontInfo();
        FraSchrift->SetParentFont(m_parentFont);
    };
    FraLageGroesse->OnAbstandChange = [this](QObject*, REAL distance) {
        if (Loading() || !Field())
            return;
        TextField()->ResetCache();
        TextField()->InnerMargin = distance;
        FieldChanged(DlgAutoUpdate);
    };
    // Wrapped like the area handler. The cache is dropped before the original handler runs, so
    // that what it redraws already uses the new size.
    auto sizeChanged = FraLageGroesse->OnSizeChange;
    FraLageGroesse->OnSizeChange = [this, sizeChanged](QObject* sender) {
        if (Field())
            TextField()->ResetCache();
        sizeChanged(sender);
    };
}

void TDlgFeldText::BeforeShow()
{
    // The frames' events are bound after LoadControls, so that loading announces nothing.
    FraSchrift->OnChange = [this](QObject*) {
        if (Loading() || !Field())
            return;
        TextField()->ResetCache();
        // The frame edits the font itself, but whether the field inherits its font is a separate
        // flag and must be copied.
        TextField()->InheritFont = FraSchrift->UseParentFont();
        FieldChanged(DlgAutoUpdate);
        UpdateQuickButtons();
        UpdateMemoFont();
    };
    // Text still being typed into a number box has not reached the field. Marking the dialog as
    // changed lets the buttons take notice of it already.
    FraSchrift->OnSizeTextChange = [this](QObject*) { FraDlgButtons->SetChanged(true); };
    FraSchriftEffekte->OnValueTextChange = [this](QObject*) { FraDlgButtons->SetChanged(true); };
    FraTextInfos->OnAngleTextChange = [this](QObject*) { FraDlgButtons->SetChanged(true); };
    FraSchriftEffekte->OnChange = [this](QObject*) {
        if (Loading() || !Field())
            return;
        TextField()->ResetCache();
        FieldChanged(DlgAutoUpdate);
    };
    // The effects frame asks for the count when it needs one, so it gets the text as it stands in
    // the memo at that moment.
    FraSchriftEffekte->OnGetCharCount
        = [this](QObject*) { return TextFieldCharCount(MmFixText->toPlainText()); };
    FraTextInfos->OnChange = [this](QObject*) {
        if (Loading() || !Field())
            return;
        TextField()->ResetCache();
        // 1 centres, 2 aligns right, and any other value is shown left-aligned.
        const int32_t alignment = TextField()->Layout->Alignment;
        MmFixText->SetAlignment(alignment == 1 ? taCenter : alignment == 2 ? taRightJustify : taLeftJustify);
        FieldChanged(DlgAutoUpdate);
    };
    BindAreaPageEvents([this] { TextField()->ResetCache(); });
    LoadMergeState();
}

void TDlgFeldText::LoadControls()
{
    // LoadMergeText and ShowTextPage open scopes of their own inside this one; the loading state
    // has to last beyond them, as more controls follow.
    TLoadingScope loading(*this);
    // A redraw still waiting from earlier typing must not fire for the field now being loaded.
    Timer1->stop();
    TFeldText* field = TextField();
    MmFixText->setPlainText(MemoTextOfField(field->Text));
    const int32_t alignment = field->Layout->Alignment;
    MmFixText->SetAlignment(alignment == 1 ? taCenter : alignment == 2 ? taRightJustify : taLeftJustify);
    LoadMergeText();
    ShowTextPage(field->TextKind == tkMerge ? TextPageSerie : TextPageFix);
    m_areaPages.Load(*field);
    // Fetches the inherited font before the frame is filled, which shows it when the field has no
    // font of its own.
    ReloadFontFrame();
    FraSchriftEffekte->LoadSchriftInfo(field->Effects.get(), StoresOf(*field));
    FraTextInfos->LoadTextInfo(field->Layout.get(), 0x60);
    FraTextInfos->SetText(field->GetTreeCaption());
    FraLageGroesse->LoadField(field);
    UpdateQuickButtons();
    UpdateMemoFont();
}

void TDlgFeldText::LoadMergeText()
{
    // Loading also makes MergeProtectAllows agree to any change; without it the protected
    // placeholders of the old text could resist being replaced.
    TLoadingScope loading(*this);
    // Takes the marks off the old text first, so that the new text does not take over underline
    // and protection from it.
    RESDText->SelectAllText();
    RESDText->SetCharFormat(true, MergeFieldFormat(false));
    RESDText->SetText(TextField()->MergeText);
    // The new text is cleared as a whole before its placeholders are marked. The plain format
    // comes last, so that the next typed character is unmarked.
    RESDText->SelectAllText();
    RESDText->SetCharFormat(true, MergeFieldFormat(false));
    ProtectMergeFieldsInRichEdit(*RESDText);
    SetPlainInsertion();
}

void TDlgFeldText::LoadMergeState()
{
    const TSeriendruckInfo* merge = Merge();
    // Without merge data the menu is emptied too, since its items would carry indexes of fields
    // that no longer apply.
    if (!merge) {
        PMFields->clear();
        TBSerDruck1->setEnabled(false);
        TBSerDruck2->setEnabled(false);
        return;
    }
    const TSeriendruckInfo& info = *merge;
    // Each menu item carries its field index as data, which InsertMergeField turns into the name.
    FillFieldMenu(*PMFields, info, [this](QAction* item) { InsertMergeField(item->data().toInt()); });
    // The two bars have different needs: inserting takes fields, moving about takes records left
    // by the filter.
    TBSerDruck1->setEnabled(info.GetFieldCount() > 0);
    TBSerDruck2->setEnabled(info.GetFilteredCount() > 0);
    // The button stands for the preview with real values, the opposite of showing placeholders.
    TBSDEditMode->setChecked(!info.ShowPlaceholders);
    TBSDEdit->setEnabled(info.SourceKind == skOwnFile);
    NESDRecNo->SetValue(info.GetFilteredPosition() + 1);
    // Must follow the enabling of the second bar, because it does nothing while that bar is
    // disabled.
    UpdateNavigation();
}

void TDlgFeldText::UpdateNavigation()
{
    const TSeriendruckInfo* merge = Merge();
    if (!TBSerDruck2->isEnabled() || !merge)
        return;
    const TSeriendruckInfo& info = *merge;
    const int position = info.GetFilteredPosition();
    // With five records, position 0 disables the two backward buttons and position 4 the two
    // forward ones. With a single record both tests hold and all four are off.
    const bool first = position <= 0;
    const bool last = position >= info.GetFilteredCount() - 1;
    TBSDFirst->setEnabled(!first);
    TBSDPrev->setEnabled(!first);
    TBSDNext->setEnabled(!last);
    TBSDLast->setEnabled(!last);
}

void TDlgFeldText::AfterNavigation()
{
    // Taken from the merge data, not from the requested number, so the box shows where the data
    // really stands.
    if (const TSeriendruckInfo* merge = Merge())
        NESDRecNo->SetValue(merge->GetFilteredPosition() + 1);
    UpdateNavigation();
    // Other serial texts depend on the same record and have to be brought up to date along with
    // this field.
    if (SerialTextsRefresher())
        SerialTextsRefresher()();
    if (!Field())
        return;
    // The field's caption can contain values of the record, so the tree node and the text shown in
    // the format frame are renewed together with the drawing.
    TextField()->ResetCache();
    TextField()->UpdateTreeNode();
    FraTextInfos->SetText(TextField()->GetTreeCaption());
    FieldChanged(DlgAutoUpdate);
}

void TDlgFeldText::Navigate(int position)
{
    TSeriendruckInfo* merge = Merge();
    if (!merge)
        return;
    // The range is left to the merge data; AfterNavigation then reads back the position reached.
    merge->SetFilteredPosition(position);
    AfterNavigation();
}

void TDlgFeldText::NESDRecNoExit()
{
    // The box counts from 1, the position from 0: record 5 is position 4.
    Navigate(NESDRecNo->Value() - 1);
}

void TDlgFeldText::EditModeClick()
{
    TSeriendruckInfo* merge = Merge();
    if (!merge)
        return;
    // A checked button asks for the values of the record, so the flag gets the opposite.
    merge->ShowPlaceholders = !TBSDEditMode->isChecked();
    AfterNavigation();
}

void TDlgFeldText::EditRecordsClick()
{
    TSeriendruckInfo* merge = Merge();
    if (merge && RecordEditor())
        RecordEditor()(*merge, this);
    // Done whatever the editor returned, since fields, record count and position can all differ
    // afterwards. The state is loaded first, because AfterNavigation relies on the enabled bar.
    LoadMergeState();
    AfterNavigation();
}

void TDlgFeldText::ShowTextPage(int page)
{
    {
        // Changing the index makes the tab widget signal a page change, which PCTextChange would
        // take for the user's choice and write into TextKind.
        TLoadingScope loading(*this);
        PCText->setCurrentIndex(page);
    }
    QWidget* target = page == TextPageSerie ? TSSerDruck : TSFixText;
    if (PnSchrift->parentWidget() != target) {
        PnSchrift->setParent(target);
        // A changed parent hides a widget in Qt, hence the show() that follows. Index 0 puts the
        // buttons above the editor. The cast relies on both pages having the vertical layout made
        // in the constructor.
        static_cast<QVBoxLayout*>(target->layout())->insertWidget(0, PnSchrift);
        PnSchrift->show();
    }
}

void TDlgFeldText::PCTextChange()
{
    if (Loading() || !Field())
        return;
    const int page = PCText->currentIndex();
    // Choosing the page is choosing the kind of text: the other text stays in the field and
    // returns when its page is selected again.
    TextField()->TextKind = page == TextPageSerie ? tkMerge : tkFixed;
    ShowTextPage(page);
    SetHelpContext(page == TextPageSerie ? MergeTextHelpContext : FixTextHelpContext);
    TextField()->ResetCache();
    TextField()->UpdateTreeNode();
    FraTextInfos->SetText(TextField()->GetTreeCaption());
    FieldChanged(DlgAutoUpdate);
}

void TDlgFeldText::MmFixTextChange()
{
    if (Loading() || !Field())
        return;
    // Each keystroke restarts the wait, so a fast typist causes a single redraw at the end. The
    // text itself is stored at once and does not depend on the timer.
    Timer1->stop();
    TextField()->SetFixText(FieldTextOfMemo(MmFixText->toPlainText()));
    Timer1->start();
}

void TDlgFeldText::RESDTextChange()
{
    if (Loading() || !Field())
        return;
    // The same delay as for the fixed text. MergeKeyDown calls this directly after an undo.
    Timer1->stop();
    TextField()->SetMergeText(RESDText->Text());
    Timer1->start();
}

void TDlgFeldText::Timer1Timer()
{
    // Stopping here makes the timer fire once per pause instead of repeating.
    Timer1->stop();
    if (!Field())
        return;
    TextField()->ResetCache();
    FieldChanged(DlgAutoUpdate);
    FraTextInfos->SetText(TextField()->GetTreeCaption());
}

bool TDlgFeldText::StepPending() const
{
    // True while typed text is already in the field but its redraw is still waiting.
    return Timer1->isActive();
}

// --- merge fields ---------------------------------------------------------------------------

void TDlgFeldText::SetPlainInsertion()
{
    // With no selection the format applies to what is typed next. Behind a placeholder, new text
    // would otherwise take over its underline and protection.
    RESDText->SetCharFormat(true, MergeFieldFormat(false));
}

void TDlgFeldText::InsertMergeField(int fieldIndex)
{
    const TSeriendruckInfo* merge = Merge();
    // Without merge data the name is empty as well, so a single test covers both cases.
    const QString name = merge ? merge->GetFieldName(fieldIndex) : QString();
    if (name.isEmpty())
        return;
    const QString placeholder = MergePlaceholder(name);
    const QString before = RawText(*RESDText);
    const int start = RESDText->SelStart();
    const int replaced = RESDText->SelLength();
    RESDText->SetSelText(placeholder);
    // Whether the insertion happened is read from the text itself. With 20 characters, 3 of them
    // selected and a placeholder of 8, success means 25 characters and the placeholder standing at
    // start.
    const QString after = RawText(*RESDText);
    const int length = int(placeholder.size());
    // Refused by the protection (inside another placeholder): nothing changed.
    if (after.size() != before.size() - replaced + length || after.mid(start, length) != placeholder)
        return;
    // Selects just the new placeholder to mark it, then puts the cursor behind it with the plain
    // format, so that typing goes on unmarked.
    RESDText->SetSelStart(start);
    RESDText->SetSelLength(length);
    RESDText->SetCharFormat(true, MergeFieldFormat(true));
    RESDText->SetSelStart(start + length);
    SetPlainInsertion();
    RESDText->setFocus(Qt::OtherFocusReason);
}

bool TDlgFeldText::MergeProtectAllows(int start, int end)
{
    // Changes made by the dialog itself under a loading scope pass; those of the user are judged
    // by the placeholders they touch.
    return Loading() || MergeFieldProtectAllows(RawText(*RESDText), start, end);
}

void TDlgFeldText::MergeKeyDown(int& key, bool ctrl)
{
    if (ctrl && key == Qt::Key_Z) {
        // Undo as the edit does, then the placeholders are marked again: an undone deletion
        // may bring back a placeholder without its protection.
        const int behind = RESDText->SelStart() + RESDText->SelLength();
        RESDText->Undo();
        {
            TLoadingScope loading(*this);
            ProtectMergeFieldsInRichEdit(*RESDText);
        }
        // Undo can shorten the text: a cursor that stood at 12 goes to 9 when only 9 characters
        // are left.
        RESDText->SetSelStart(std::min(behind, int(RawText(*RESDText).size())));
        // Called by hand outside the loading scope, so the field surely receives the text as it
        // stands after marking.
        RESDTextChange();
        // Uses up the key, otherwise the editor would undo a second step.
        key = 0;
        return;
    }
    if (key != Qt::Key_Delete && key != Qt::Key_Backspace)
        return;
    // Works out which range the key should affect, given the placeholders around the cursor or
    // selection. An unchanged range means the editor can handle the key as usual.
    const TMergeKeyOutcome outcome = MergeFieldKeyOutcome(RawText(*RESDText), RESDText->SelStart(),
        RESDText->SelLength(), key == Qt::Key_Delete ? TMergeEditKey::Delete : TMergeEditKey::Backspace);
    if (outcome.SelLength == RESDText->SelLength() && outcome.SelStart == RESDText->SelStart())
        return;
    RESDText->SetSelStart(outcome.SelStart);
    RESDText->SetSelLength(outcome.SelLength);
    // There is a selection now, and Delete removes exactly that; a Backspace is turned into it.
    if (outcome.SelLength > 0)
        key = Qt::Key_Delete;
}

void TDlgFeldText::MergeKeyPress(QChar& ch)
{
    if (ch.isNull())
        return;
    // Asks where a typed character may go, before the editor inserts it at the selection set here.
    const TMergeKeyOutcome outcome = MergeFieldKeyOutcome(
        RawText(*RESDText), RESDText->SelStart(), RESDText->SelLength(), TMergeEditKey::Character);
    if (outcome.SelLength != RESDText->SelLength() || outcome.SelStart != RESDText->SelStart()) {
        RESDText->SetSelStart(outcome.SelStart);
        RESDText->SetSelLength(outcome.SelLength);
    }
    if (outcome.PlainInsertion) {
        if (outcome.SelLength > 0) {
            // The whole placeholder goes, the character takes its place unmarked.
            TLoadingScope loading(*this);
            // The loading scope lets the protected text be removed. The change is not reported
            // here; the character that follows brings the new text to the field.
            RESDText->ClearSelection();
        }
        SetPlainInsertion();
    }
}

// --- quick font buttons ------------------------------------------------------------------------

void TDlgFeldText::ReloadFontFrame()
{
    TFeldText* field = TextField();
    // Fetched anew each time, so the frame compares with the font the field would inherit now.
    // Code that changes the font outside the frame calls this to keep the frame in step.
    m_parentFont = field->GetInheritedFontInfo();
    FraSchrift->LoadFont(field->Font, m_parentFont, field->InheritFont, QString(), QString());
}

void TDlgFeldText::UpdateQuickButtons()
{
    if (!Field())
        return;
    const TFontInfo& font = TextField()->GetFontInfo();
    const TFontFamilyFacts facts = FontFamilyFacts(font.Name());
    // Bold can be switched only where the family has both of the first two styles; with just one
    // of them there is no choice. BtnFSNormalClick relies on this state.
    BtnFSFett->setEnabled(facts.Styles[0] && facts.Styles[1]);
    BtnFSKursiv->setEnabled(facts.Styles[2] || facts.Styles[3]);
    BtnFSFett->SetDown(font.GetBold());
    BtnFSKursiv->SetDown(font.GetItalic());
    BtnFSUnterstrichen->SetDown(font.GetUnderline());
    BtnFSDurchgestrichen->SetDown(font.GetStrikeOut());
}

void TDlgFeldText::UpdateMemoFont()
{
    if (!Field())
        return;
    const QString face = TextField()->GetFontInfo().Name();
    // A symbol font keeps its own face, as its characters would be unreadable in another. Other
    // fonts are edited in a plain face, so the memo does not show the field's font.
    m_memoFontName = GetFontClass(face) == fcSymbol ? face : QStringLiteral("Arial");
    QFont font = MmFixText->font();
    font.setFamily(m_memoFontName);
    MmFixText->setFont(font);
}

void TDlgFeldText::InsertIntoEditor(const QString& text)
{
    if (PCText->currentIndex() == TextPageSerie) {
        // Treated like a typed character. Where it may stand unmarked and nothing is to be
        // replaced, the plain format is set first, so the text does not become part of a
        // placeholder.
        const TMergeKeyOutcome outcome = MergeFieldKeyOutcome(
            RawText(*RESDText), RESDText->SelStart(), RESDText->SelLength(), TMergeEditKey::Character);
        if (outcome.PlainInsertion && outcome.SelLength == 0)
            SetPlainInsertion();
        RESDText->SetSelText(text);
        RESDText->setFocus(Qt::OtherFocusReason);
    } else {
        MmFixText->insertPlainText(text);
        MmFixText->setFocus(Qt::OtherFocusReason);
    }
}

void TDlgFeldText::BtnFSSchriftClick()
{
    if (!Field())
        return;
    QString sample;
    if (PCText->currentIndex() == TextPageSerie) {
        // The font dialog shows the selected text as its sample, or the first paragraph if nothing
        // is selected.
        sample = RESDText->SelText();
        if (sample.isEmpty())
            sample = RESDText->document()->firstBlock().text();
    } else {
        sample = MmFixText->textCursor().selectedText();
        if (sample.isEmpty())
            sample = MmFixText->document()->firstBlock().text();
    }
    // The dialog works on a copy, so cancelling leaves the field's font as it was.
    TFontInfo copy = TextField()->GetFontInfo();
    if (!TDlgSchriften::Execute(QStringLiteral("Feldschrift auswählen:"), copy, sample, this))
        return;
    // A chosen font is the field's own, so inheriting ends here; otherwise the assigned font would
    // have no effect.
    TextField()->InheritFont = false;
    TextField()->Font.Assign(copy);
    ReloadFontFrame();
    TextField()->ResetCache();
    FieldChanged(DlgAutoUpdate);
    UpdateQuickButtons();
    UpdateMemoFont();
}

void TDlgFeldText::BtnFSNormalClick()
{
    if (!Field())
        return;
    TFeldText* field = TextField();
    // Style changes go to the field's own font, which counts only once inheriting is off.
    field->InheritFont = false;
    // A family without bold keeps its bit: there is nothing plain to go back to.
    if (BtnFSFett->isEnabled())
        field->Font.SetBold(false);
    field->Font.SetItalic(false);
    field->Font.SetUnderline(false);
    field->Font.SetStrikeOut(false);
    ReloadFontFrame();
    field->ResetCache();
    FieldChanged(DlgAutoUpdate);
    UpdateQuickButtons();
}

void TDlgFeldText::StyleButtonClick(TImgSpeedBtn* button)
{
    if (!Field())
        return;
    TFeldText* field = TextField();
    field->InheritFont = false;
    // The state of the button is the value to set. Only the four style buttons are connected, so
    // the last branch is strike-out.
    const bool down = button->Down();
    if (button == BtnFSFett)
        field->Font.SetBold(down);
    else if (button == BtnFSKursiv)
        field->Font.SetItalic(down);
    else if (button == BtnFSUnterstrichen)
        field->Font.SetUnderline(down);
    else
        field->Font.SetStrikeOut(down);
    ReloadFontFrame();
    field->ResetCache();
    FieldChanged(DlgAutoUpdate);
    UpdateQuickButtons();
}

void TDlgFeldText::BtnFSBereichSchriftClick()
{
    if (!Field())
        return;
    // Only the flag changes; the field's own font keeps its values while the inherited one is in
    // use.
    TextField()->InheritFont = true;
    ReloadFontFrame();
    TextField()->ResetCache();
    FieldChanged(DlgAutoUpdate);
    UpdateQuickButtons();
    UpdateMemoFont();
}

void TDlgFeldText::InsertSpecialChar(bool symbolMode)
{
    if (!Field())
        return;
    QString face = TextField()->GetFontInfo().Name();
    // Starts at 0, so a dialog that sets no character falls under the test for codes below 32 and
    // nothing is inserted.
    uint8_t code = 0;
    const int result = TDlgSonderzeichen::SelectChar(face, code, symbolMode, true);
    if (result == 2 || code < 32)
        return;
    InsertIntoEditor(SpecialCharText(code, face));
    // Only this result also makes the chosen face the field's own font; with others the character
    // alone is inserted.
    if (result == 6) {
        TextField()->InheritFont = false;
        TextField()->Font.SetName(face);
        ReloadFontFrame();
        UpdateQuickButtons();
        UpdateMemoFont();
    }
    // Redraws at once instead of waiting for the timer which the insertion started through the
    // editor's change handler.
    TextField()->ResetCache();
    FieldChanged(DlgAutoUpdate);
}

void TDlgFeldText::InsertHyphen()
{
    // Goes through the common insertion, so button and Ctrl+minus work on whichever text page is
    // open.
    InsertIntoEditor(QString(QChar(ConditionalHyphen)));
}

bool TDlgFeldText::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == MmFixText || watched == RESDText)
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is ignored, but any other modifier keeps its meaning: Ctrl+Backspace
        // still deletes a word.
        if (key->key() == Qt::Key_Backspace && event->type() == QEvent::KeyPress
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            const QTextCursor cursor
                = watched == MmFixText ? MmFixText->textCursor() : static_cast<QTextEdit*>(RESDText)->textCursor();
            if (DeleteEmojiSequenceBefore(cursor))
                return true;
        }
        // Ctrl + minus types the conditional hyphen of field texts.
        if (key->key() == Qt::Key_Minus && (key->modifiers() & Qt::ControlModifier)) {
            // Qt first sends a ShortcutOverride; accepting it claims the key for the editor, so no
            // shortcut takes it, and the KeyPress follows. Inserting only on the KeyPress keeps
            // one stroke from giving two hyphens.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                InsertHyphen();
            return true;
        }
    }
    // Ctrl+Tab steps the dialog's pages from the text boxes too, as it does everywhere else in
    // the dialog; the inner row of the text page would take it first.
    if (watched == PCText && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && (key->modifiers() & Qt::ControlModifier)) {
            QCoreApplication::sendEvent(PageControl1, event);
            return true;
        }
    }
    if (watched == NESDRecNo && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Moving the focus away makes the number box report its exit, and NESDRecNoExit goes
            // to the record. Returning true keeps Enter from reaching the dialog's default button.
            RESDText->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return TDlgFeldBasis::eventFilter(watched, event);
}

void FillFeldTextTabPagesMenu(QMenu* menu)
{
    FillTabPagesMenu(TDlgFeldText::Class(), menu);
}
