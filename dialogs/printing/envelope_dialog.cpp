/*
 * Builds and runs the modal dialog in which the envelope settings of a mail merge are edited and
 * envelope printing is started. The constructor makes the controls and message dialogs, then
 * ShowSettings fills them from TSeriendruckInfo. From there edits live in the controls and in the
 * members for fonts and feed position, until Shown gathers them and StoreInto writes them back. In
 * the recipient editor the protect, key and change handlers together keep merge placeholders
 * whole. Printing works on TSeriendruckInfo, so PrintClick stores before it filters, counts and
 * prints.
 */
#include "dialogs/printing/envelope_dialog.h"

#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "controls/image_list.h"
#include "controls/labels.h"
#include "controls/modal_results.h"
#include "controls/panels.h"
#include "controls/rich_edit.h"
#include "controls/rich_edit_document.h"
#include "dialogs/printing/envelope_feed_pictures.h"
#include "dialogs/printing/envelope_font_dialog.h"
#include "dialogs/printing/merge_field_menu.h"
#include "dialogs/printing/printer_failure.h"
#include "printing/envelopes.h"
#include "printing/osk_printer.h"
#include "printing/seriendruck_info.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int UmschlaegeHelpContext = 301;

// The document's text with one character per position, as the protection works on it.
QString RawText(const TMyRichEdit& edit)
{
    // Paragraph ends stay single U+2029 characters here, so an index into this string is also a
    // cursor position in the document.
    return edit.document()->toRawText();
}

// Turns each CRLF pair into one LF for the preview boxes; a lone CR or LF passes through
// unchanged.
QString BoxText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Mask names the attributes that change and Effects gives their new values. Both forms share one
// mask, so off clears exactly what on sets, and font, size and colour of the text stay as they
// are.
TCharFormat2 PlaceholderFormat(bool on)
{
    TCharFormat2 format;
    format.Mask = CFM_UNDERLINE | CFM_UNDERLINETYPE | CFM_PROTECTED;
    format.Effects = on ? CFE_UNDERLINE | CFE_PROTECTED : 0;
    format.UnderlineType = on ? CFU_UNDERLINE : CFU_UNDERLINENONE;
    return format;
}

// Text typed next to a placeholder takes its format; only the placeholders stay underlined
// and protected.
void UnprotectOutsidePlaceholders(QTextDocument& doc)
{
    // Walks the gaps between the placeholders, which relies on the spans coming in ascending order
    // without overlap. With 20 characters and one span at 5 of length 6, the gaps cleared are
    // [0,5) and [11,20).
    const QString text = doc.toRawText();
    int from = 0;
    // A gap without protected text is left alone. RecipientChanged calls this from the editor's
    // change event, and a format change can raise that event again; the second pass then finds
    // nothing to clear and the chain ends.
    const auto clear = [&doc](int start, int end) {
        if (start < end && RangeHasProtected(doc, start, end))
            ApplyCharFormatToRange(doc, start, end, PlaceholderFormat(false));
    };
    for (const TMergeFieldSpan& span : FindMergeFieldSpans(text)) {
        clear(from, int(span.Start));
        from = int(span.Start + span.Length);
    }
    // The rest behind the last placeholder, or the whole text when there is none.
    clear(from, int(text.size()));
}

QToolButton* FlatToolButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

} // namespace

void FillEnvelopeFormatCombo(TDataComboBox& combo)
{
    // Emptied first, so that filling the same combo twice does not double its rows. ShowSettings
    // has to call this before it selects a format.
    combo.Items().Clear();
    const auto& formats = EnvelopeFormats();
    for (int row = 0; row < int(formats.size()); ++row)
        combo.Items().AddObject(formats[size_t(row)].Name, row);
}

// The dialog keeps a reference to info, so info has to outlive it. ShowSettings comes last because
// it touches controls of both pages.
TDlgUmschlaege::TDlgUmschlaege(TSeriendruckInfo& info, QWidget* parent)
    : TForm(parent)
    , m_info(info)
{
    setWindowTitle(QStringLiteral("Seriendruck - Umschläge drucken ..."));
    SetPosition(poMainFormCenter);
    SetHelpContext(UmschlaegeHelpContext);

    auto* outer = new QVBoxLayout(this);
    // The dialog follows the layout's size hint, so it also adapts when the hint line below the
    // pages is shown or hidden.
    outer->setSizeConstraint(QLayout::SetFixedSize); // a fixed dialog border
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TSInhalte = MakeContentsPage();
    TSOptionen = MakeOptionsPage();
    PageControl1->addTab(TSInhalte, QStringLiteral("Empfänger + Absender"));
    PageControl1->addTab(TSOptionen, QStringLiteral("Optionen"));
    outer->addWidget(PageControl1);
    // "Drucken" waits for a feed picture; without this line nobody knows why it is grey.
    LblEinzugHinweis = new QLabel(EnvelopeFeedHint(), this);
    LblEinzugHinweis->setObjectName(QStringLiteral("LblEinzugHinweis"));
    LblEinzugHinweis->setWordWrap(true);
    outer->addWidget(LblEinzugHinweis);

    auto* buttons = new QHBoxLayout;
    BtnUebernehmen = new TImgButton(bkOK, QStringLiteral("&Übernehmen\n(ohne Druck)"), this);
    BtnUebernehmen->setObjectName(QStringLiteral("BtnUebernehmen"));
    // Enter belongs to BtnDrucken, which is made the default button below.
    BtnUebernehmen->SetDefault(false);
    BtnAbbrechen = new TImgButton(bkCancel, QStringLiteral("&Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    BtnHilfe = new TImgButton(bkHelp, QStringLiteral("&Hilfe"), this);
    BtnHilfe->setObjectName(QStringLiteral("BtnHilfe"));
    BtnDrucken = new TImgButton(bkPrinter, QStringLiteral("Drucken\n(und übernehmen)"), this);
    BtnDrucken->setObjectName(QStringLiteral("BtnDrucken"));
    BtnDrucken->SetModalResult(mrOk);
    BtnDrucken->SetDefault(true);
    for (TImgButton* button : { BtnUebernehmen, BtnAbbrechen, BtnHilfe, BtnDrucken }) {
        button->setMinimumHeight(42);
        buttons->addWidget(button);
    }
    outer->addLayout(buttons);
    BtnUebernehmen->OnClick = [this](QObject*) { Store(); };
    BtnDrucken->OnClick = [this](QObject*) { PrintClick(); };

    MakeMessages();
    ShowSettings();
}

QWidget* TDlgUmschlaege::MakeContentsPage()
{
    // Created without a parent: addTab in the constructor hands the page over to the tab widget.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TSInhalte"));
    auto* layout = new QVBoxLayout(page);

    // One group: a flat tool bar above the edit and its preview.
    const auto group = [&](const QString& caption, TMyRichEdit*& edit, TTextBox*& preview,
                           const char* editName, const char* previewName, QHBoxLayout*& toolBar) {
        auto* box = new TOskGroupBox(caption, page);
        auto* boxLayout = new QVBoxLayout(box);
        // Handed back empty through the reference parameter. It is already in the layout, so the
        // buttons the caller adds later appear above the edit and its preview.
        toolBar = new QHBoxLayout;
        toolBar->setSpacing(2);
        boxLayout->addLayout(toolBar);
        auto* row = new QHBoxLayout;
        edit = new TMyRichEdit(box);
        edit->setObjectName(QString::fromLatin1(editName));
        // Without wrapping, a line on screen is a line of the address as typed.
        edit->SetWordWrap(false);
        edit->setFixedSize(260, 110);
        preview = new TTextBox(box);
        preview->setObjectName(QString::fromLatin1(previewName));
        preview->SetBorderStyle(TBorderStyle::bsSingle);
        preview->setFixedSize(260, 110);
        row->addWidget(edit);
        row->addWidget(preview);
        boxLayout->addLayout(row);
        layout->addWidget(box);
        return box;
    };

    QHBoxLayout* recipientBar = nullptr;
    GBEmpfaenger
        = group(QStringLiteral("Empfänger(adresse):"), REEmpf, TxtEmpf, "REEmpf", "TxtEmpf", recipientBar);
    TBSerInsert
        = FlatToolButton(QStringLiteral("Seriendruckfeld einfügen     "), "TBSerInsert", GBEmpfaenger);
    // setMenu does not take ownership, so the button is also made the menu's parent. The entries
    // are added later, in ShowSettings.
    PMFields = new QMenu(TBSerInsert);
    PMFields->setObjectName(QStringLiteral("PMFields"));
    TBSerInsert->setMenu(PMFields);
    TBSerInsert->setPopupMode(QToolButton::InstantPopup);
    TSEmpfSchrift = FlatToolButton(QStringLiteral("Schriftart ..."), "TSEmpfSchrift", GBEmpfaenger);
    recipientBar->addWidget(TBSerInsert);
    recipientBar->addWidget(TSEmpfSchrift);
    recipientBar->addStretch();

    QHBoxLayout* senderBar = nullptr;
    GBAbsender = group(QStringLiteral("Absender(adresse):"), REAbs, TxtAbs, "REAbs", "TxtAbs", senderBar);
    TBAbsSchrift = FlatToolButton(QStringLiteral("Schriftart ..."), "TBAbsSchrift", GBAbsender);
    senderBar->addWidget(TBAbsSchrift);
    senderBar->addStretch();

    // Placeholder handling is wired to the recipient editor alone; the sender editor gets just a
    // change handler. All of this is in place before ShowSettings loads the texts.
    REEmpf->OnProtectChange
        = [this](QObject*, int start, int end, bool& allow) { RecipientProtectChange(start, end, allow); };
    REEmpf->OnKeyDown = [this](QObject*, int& key, TShiftState) { RecipientKeyDown(key); };
    REEmpf->OnChange = [this](QObject*) { RecipientChanged(); };
    REAbs->OnChange = [this](QObject*) { SenderChanged(); };
    connect(TSEmpfSchrift, &QToolButton::clicked, this, [this] { ChooseFont(true); });
    connect(TBAbsSchrift, &QToolButton::clicked, this, [this] { ChooseFont(false); });
    return page;
}

QWidget* TDlgUmschlaege::MakeOptionsPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TSOptionen"));
    auto* layout = new QVBoxLayout(page);

    auto* formatRow = new QHBoxLayout;
    auto* formatLabel = new QLabel(QStringLiteral("Umschlagformat:"), page);
    CBUmsFormate = new TDataComboBox(page);
    CBUmsFormate->setObjectName(QStringLiteral("CBUmsFormate"));
    CBUmsFormate->SetStyle(csDropDownList);
    CBUmsFormate->DefaultValue = 1;
    CBUmsFormate->setMinimumWidth(200);
    formatLabel->setBuddy(CBUmsFormate);
    formatRow->addWidget(formatLabel);
    formatRow->addWidget(CBUmsFormate);
    formatRow->addStretch();
    layout->addLayout(formatRow);

    GBEinzug = new TOskGroupBox(QStringLiteral("Umschlageinzug:"), page);
    GBEinzug->setObjectName(QStringLiteral("GBEinzug"));
    auto* feedLayout = new QVBoxLayout(GBEinzug);
    feedLayout->addWidget(new QLabel(QStringLiteral("Wählen Sie bitte die Art aus, wie bei dem ausgewählten "
                                                    "Drucker\ndie Brief-Umschläge einlegt werden:"),
        GBEinzug));
    // Rows: upright, turned by 270, turned by 90 degrees; columns: left, centre, right of the
    // feed, first face up, then face down.
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    // Both lists hold one picture per feed position in the same order, so the position serves as
    // index into either. The dialog is their parent and deletes them.
    ILUmschlaege = MakeEnvelopeFeedImages(this);
    TImageList* disabledImages = MakeEnvelopeFeedImages(this, true);
    // The order is that of the feed positions and has to agree with FeedTurnOf: three upright,
    // three turned by 270, three turned by 90 degrees, then the same nine face down.
    static const char* const names[EnvelopeFeedCount] = { "BtnPtUpLeft", "BtnPtUpCenter", "BtnPtUpRight",
        "BtnLc270UpLeft", "BtnLc270UpCenter", "BtnLc270UpRight", "BtnLc90UpLeft", "BtnLc90UpCenter",
        "BtnLc90UpRight", "BtnPtDnLeft", "BtnPtDnCenter", "BtnPtDnRight", "BtnLc270DnLeft",
        "BtnLc270DnCenter", "BtnLc270DnRight", "BtnLc90DnLeft", "BtnLc90DnCenter", "BtnLc90DnRight" };
    for (int position = 0; position < EnvelopeFeedCount; ++position) {
        auto* button = new TImgSpeedBtn(GBEinzug);
        button->setObjectName(QString::fromLatin1(names[position]));
        button->SetFlat(true);
        // One shared group index makes the feed buttons a single choice.
        button->SetGroupIndex(1);
        button->SetEnabledImages(ILUmschlaege);
        button->SetEnabledIndex(position);
        button->SetDisabledImages(disabledImages);
        button->SetDisabledIndex(position);
        button->setFixedSize(EnvelopeFeedPictureSize + 8, EnvelopeFeedPictureSize + 8);
        // The position is captured by value, as the loop variable is gone by the time of the
        // click.
        button->OnClick = [this, position](QObject*) { FeedClick(position); };
        // Position 13, for example, gives row 13 % 9 / 3 = 1 and column 13 % 3 + 3 = 4. Face-down
        // buttons move one grid column further, here to 5, which leaves grid column 3 empty as the
        // gap.
        const int row = position % 9 / 3;
        const int column = position % 3 + (position >= 9 ? 3 : 0);
        grid->addWidget(button, row, column + (position >= 9 ? 1 : 0));
        FeedButtons[size_t(position)] = button;
    }
    grid->setColumnMinimumWidth(3, 16); // between face up and face down
    auto* gridRow = new QHBoxLayout;
    gridRow->addLayout(grid);
    gridRow->addStretch();
    feedLayout->addLayout(gridRow);
    layout->addWidget(GBEinzug);

    CBManuell = new TMultilineCheckBox(
        QStringLiteral("Manueller Einzug:\nNach jedem gedruckten Umschlag auf Bestätigung warten."), page);
    CBManuell->setObjectName(QStringLiteral("CBManuell"));
    layout->addWidget(CBManuell);
    layout->addStretch();
    return page;
}

void TDlgUmschlaege::MakeMessages()
{
    DlgSDUmschlaege = new TExtDialog(this);
    DlgSDUmschlaege->setObjectName(QStringLiteral("DlgSDUmschlaege"));
    DlgSDUmschlaege->Title = QStringLiteral("Druck der Umschläge ...");
    DlgSDUmschlaege->DialogType = mtConfirmation;
    DlgSDUmschlaege->SetBtnSystem({ mbOK, mbCancel });
    // The lines still contain %d and %s; PrintClick fills them through RunFmt with the number of
    // envelopes and the text of EnvelopeLoadText.
    DlgSDUmschlaege->Info = EnvelopePrintConfirmLines();

    DlgSDUmschlag = new TExtDialog(this);
    DlgSDUmschlag->setObjectName(QStringLiteral("DlgSDUmschlag"));
    DlgSDUmschlag->Title = QStringLiteral("Bestätigung!");
    DlgSDUmschlag->DialogType = mtConfirmation;
    // AskNextEnvelope compares with mrYes, so the button set and that comparison have to change
    // together.
    DlgSDUmschlag->SetBtnSystem({ mbYes, mbCancel });
    DlgSDUmschlag->Info = ManualFeedQuestionLines();

    MsgLeererDruck = new TExtDialog(this);
    MsgLeererDruck->setObjectName(QStringLiteral("MsgLeererDruck"));
    MsgLeererDruck->Title = QStringLiteral("Hinweis!");
    MsgLeererDruck->DialogType = mtInformation;
    MsgLeererDruck->SetBtnSystem({ mbOK });
    MsgLeererDruck->Info = NoRecordsNoticeLines();
}

void TDlgUmschlaege::ShowSettings()
{
    // Works on a copy of the stored settings, so change events fired while the controls are being
    // filled cannot alter what is still to be shown.
    const TEnvelopeSettings settings = TEnvelopeSettings::Of(m_info);
    FillEnvelopeFormatCombo(*CBUmsFormate);
    // Each menu item carries its field index as data, and the callback passes that index on to
    // InsertField.
    FillFieldMenu(*PMFields, m_info, [this](QAction* item) { InsertField(item->data().toInt()); });
    // With no fields the menu would open empty, so its button is disabled.
    TBSerInsert->setEnabled(m_info.GetFieldCount() > 0);

    m_recipientFont = settings.RecipientFont;
    m_senderFont = settings.SenderFont;
    ShowPreviewFont(TxtEmpf, m_recipientFont);
    ShowPreviewFont(TxtAbs, m_senderFont);
    REEmpf->LoadDocument(settings.RecipientText, true);
    // Has to follow LoadDocument, because it formats the placeholders found in the text the editor
    // now holds.
    ProtectMergeFieldsInRichEdit(*REEmpf);
    // Called directly, so the preview is filled whether or not loading raised a change event.
    RecipientChanged();
    REAbs->LoadDocument(settings.SenderText, true);
    SenderChanged();

    CBUmsFormate->SetValue(settings.EnvelopeFormat);
    // A negative position means that none is chosen yet: no button is down, printing is disabled
    // and the hint is visible. The range check keeps a stored value outside the table from
    // indexing FeedButtons.
    m_feedPosition = settings.FeedPosition;
    if (m_feedPosition >= 0 && m_feedPosition < EnvelopeFeedCount)
        FeedButtons[size_t(m_feedPosition)]->SetDown(true);
    BtnDrucken->setEnabled(m_feedPosition >= 0);
    LblEinzugHinweis->setVisible(m_feedPosition < 0);
    CBManuell->SetChecked(settings.ManualFeed);

    // Stays 0 when there is no printer or it fails with EPrinter. 0 matches neither 90 nor 270, so
    // FeedButtonEnabled then refuses the landscape positions.
    int rotation = 0;
    try {
        if (IsPrinterAvailable()) {
            OskPrinter().RefreshCapabilities();
            rotation = OskPrinter().GetLandscapeRotation();
        }
    } catch (const EPrinter&) {
        // Without a usable printer only the upright positions are offered.
    }
    // With a rotation of 90, positions 6 to 8 and 15 to 17 are enabled besides the upright 0 to 2
    // and 9 to 11, while 3 to 5 and 12 to 14 turn grey.
    for (int position = 0; position < EnvelopeFeedCount; ++position)
        FeedButtons[size_t(position)]->setEnabled(FeedButtonEnabled(position, rotation));
}

TEnvelopeSettings TDlgUmschlaege::Shown() const
{
    // Fonts and feed position come from members, since the previews and buttons merely display
    // them; the rest is read from the controls. A new setting has to be added here as well as in
    // TEnvelopeSettings.
    TEnvelopeSettings settings;
    settings.RecipientText = REEmpf->Text();
    settings.SenderText = REAbs->Text();
    settings.RecipientFont = m_recipientFont;
    settings.SenderFont = m_senderFont;
    settings.EnvelopeFormat = int(CBUmsFormate->GetValue());
    settings.FeedPosition = m_feedPosition;
    settings.ManualFeed = CBManuell->isChecked();
    return settings;
}

void TDlgUmschlaege::InsertField(int field)
{
    const QString placeholder = MergePlaceholder(m_info.GetFieldName(field));
    REEmpf->setFocus();
    // Text, caret and selection length are taken before the insertion, which changes all three.
    // They are needed afterwards to tell whether it took place.
    const QString before = RawText(*REEmpf);
    const int start = REEmpf->SelStart();
    const int replaced = REEmpf->SelLength();
    REEmpf->SetSelText(placeholder);
    const QString after = RawText(*REEmpf);
    // The editor may reject the insertion through RecipientProtectChange, so the result is checked
    // by length and content. With 20 characters, 4 of them selected, and a placeholder of 8, the
    // new text must have 24 characters and contain the placeholder at the old selection start.
    const int length = int(placeholder.size());
    // Refused inside a placeholder: nothing changed.
    if (after.size() != before.size() - replaced + length || after.mid(start, length) != placeholder)
        return;
    // Protection is set after the insertion, on exactly the inserted range; anything formatted
    // beyond a placeholder would be cleared again by UnprotectOutsidePlaceholders.
    ApplyCharFormatToRange(*REEmpf->document(), start, start + length, PlaceholderFormat(true));
    REEmpf->SetSelStart(start + length);
    REEmpf->SetCharFormat(true, PlaceholderFormat(false)); // typing goes on unprotected
}

void TDlgUmschlaege::RecipientProtectChange(int start, int end, bool& allow)
{
    // start and end count document positions, so the rule is checked against RawText, where a line
    // end is a single character.
    allow = MergeFieldChangeAllowed(RawText(*REEmpf), start, end);
}

// Nothing is deleted here. The placeholder is only selected and the key is left unchanged, so the
// editor's own handling removes the selection, which MergeFieldChangeAllowed accepts because it
// covers the whole placeholder. With a placeholder at 3 of length 6 and the caret at 9, Backspace
// selects 3 to 9. An existing selection is left as it is.
void TDlgUmschlaege::RecipientKeyDown(int& key)
{
    // Backspace behind a placeholder and Delete in front of one take the whole placeholder.
    if ((key != Qt::Key_Backspace && key != Qt::Key_Delete) || REEmpf->SelLength() > 0)
        return;
    const QString text = RawText(*REEmpf);
    const int caret = REEmpf->SelStart();
    const TMergeFieldSpan span
        = key == Qt::Key_Backspace ? PlaceholderEndingAt(text, caret) : PlaceholderStartingAt(text, caret);
    // No placeholder touches the caret on that side: the key does its ordinary work on one
    // character.
    if (span.Length == 0)
        return;
    // textCursor returns a copy, so the new selection takes effect only through setTextCursor.
    QTextCursor cursor = REEmpf->textCursor();
    cursor.setPosition(int(span.Start));
    cursor.setPosition(int(span.Start + span.Length), QTextCursor::KeepAnchor);
    REEmpf->setTextCursor(cursor);
}

// Clearing formats leaves the characters alone, so the preview text does not depend on it. The
// preview is rebuilt from the editor's present text, stored or not.
void TDlgUmschlaege::RecipientChanged()
{
    UnprotectOutsidePlaceholders(*REEmpf->document());
    TxtEmpf->SetText(BoxText(RecipientPreviewText(m_info, REEmpf->Text())));
}

void TDlgUmschlaege::SenderChanged()
{
    // The sender text is shown as typed, with no record merged into it.
    TxtAbs->SetText(BoxText(REAbs->Text()));
}

void TDlgUmschlaege::ShowPreviewFont(TTextBox* preview, const TMergeFont& font)
{
    preview->setFont(ScreenFontOf(font));
    // A font carries no colour, so the colour goes into the palette of the label inside the box.
    // The palette is changed as a copy and set back, which keeps its other colours.
    QPalette palette = preview->InnerLabel()->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(ColorToARGB(font.Color)));
    preview->InnerLabel()->setPalette(palette);
}

void TDlgUmschlaege::ChooseFont(bool recipient)
{
    TMergeFont& font = recipient ? m_recipientFont : m_senderFont;
    TTextBox* preview = recipient ? TxtEmpf : TxtAbs;
    // Handed to the font dialog so that it can apply a font while still open. A font applied this
    // way stays when the dialog is then cancelled, since nothing here puts the earlier one back.
    const auto apply = [this, &font, preview](const TMergeFont& chosen) {
        font = chosen;
        ShowPreviewFont(preview, font);
    };
    // The dialog edits a copy; the member and the preview change only through apply.
    TMergeFont chosen = font;
    if (ExecuteEnvelopeFontDialog(chosen, apply, this))
        apply(chosen);
}

void TDlgUmschlaege::FeedClick(int position)
{
    // No click leads back to "none chosen", so printing can be enabled and the hint hidden without
    // a check.
    m_feedPosition = position;
    BtnDrucken->setEnabled(true);
    LblEinzugHinweis->setVisible(false);
}

void TDlgUmschlaege::Store()
{
    Shown().StoreInto(m_info);
}

bool TDlgUmschlaege::AskNextEnvelope()
{
    // Any answer but Yes, such as Cancel, counts as no.
    return DlgSDUmschlag->Run() == mrYes;
}

void TDlgUmschlaege::PrintClick()
{
    // The dialog closes with OK afterwards in every case: the settings stay stored.
    Store();
    // Runs before counting, so that the number in the confirmation is that of the records passing
    // the current filter.
    m_info.ApplyFilterAndSort();
    const int count = m_info.GetFilteredCount();
    // With nothing to print, the notice appears and the printer is not touched at all.
    if (count == 0) {
        MsgLeererDruck->Run();
        return;
    }
    // Nothing may leave the click handler: every failure of the job is a printer failure.
    try {
        // A file needs no envelopes laid in.
        if (!OskPrinter().WritesToFile()
            && DlgSDUmschlaege->RunFmt(count, EnvelopeLoadText(m_info.ManualFeed)) != mrOk)
            return;
        // The question is passed as a callback, so the print job can ask it between envelopes
        // without knowing this dialog.
        PrintEnvelopes(m_info, [this] { return AskNextEnvelope(); });
    } catch (const EPrinter& error) {
        // The first matching handler wins. An EPrinter is reported as it is; the two handlers
        // below wrap the message in an EPrinter, because ReportPrinterFailure is given that one
        // type.
        ReportPrinterFailure(error, this);
    } catch (const Exception& error) {
        ReportPrinterFailure(EPrinter(error.Message()), this);
    } catch (const std::exception& error) {
        ReportPrinterFailure(EPrinter(QString::fromUtf8(error.what())), this);
    }
}

bool ExecuteUmschlaegeDlg(TSeriendruckInfo& info, QWidget* parent)
{
    TDlgUmschlaege dialog(info, parent);
    const bool confirmed = dialog.ShowModal() == mrOk;
    // The handlers of both buttons have called Store already; this writes the same control values
    // once more. After a cancel nothing is written and info keeps its former settings.
    if (confirmed)
        dialog.Shown().StoreInto(info);
    return confirmed;
}
