/*
 * Leads the user through four pages that turn a text file into a mail-merge source. StartReading
 * launches the reading, a timer polls it, and FinishReading hands the lines to m_model and lets
 * ShowLoadedLines preselect a format. From then on the controls write their choices into m_model
 * and the previews are filled from it, so the model has to be up to date before a page is shown.
 * WeiterClick and ZurueckClick decide the path: column breaks and separators are alternatives
 * between the first page and the field names. The settings get the result when Finish calls Apply.
 */
#include "dialogs/printing/text_import_dlg.h"

#include "controls/check_boxes.h"
#include "controls/ext_dlg.h"
#include "controls/image_buttons.h"
#include "dialogs/printing/fixed_width_view.h"
#include "printing/seriendruck_info.h"
#include "printing/text_file_reading.h"

#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Wrapping keeps a long instruction from setting the minimum width, from which the constructor
// derives the form's fixed size.
QLabel* WrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

TMyRadioButton* Radio(const QString& caption, const QString& name, QWidget* parent)
{
    auto* button = new TMyRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// With one character at most, FirstChar sees the whole content of such an edit.
QLineEdit* CharEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(1);
    edit->setFixedWidth(28);
    return edit;
}

// An empty edit gives the null character, which the model takes as "no separator" or "no quote".
QChar FirstChar(const QLineEdit* edit)
{
    const QString text = edit->text();
    return text.isEmpty() ? QChar(0) : text.at(0);
}

} // namespace

TFrmTextImport::TFrmTextImport(QWidget* owner, TSeriendruckInfo& info)
    : TForm(owner)
    , m_info(info)
{
    setObjectName(QStringLiteral("FrmTextImport"));
    setWindowTitle(QStringLiteral("Import von Textdateien ..."));
    SetPosition(poOwnerFormCenter);

    NBSchritte = new QStackedWidget(this);
    NBSchritte->setObjectName(QStringLiteral("NBSchritte"));
    // The order must be that of TPage, because ShowPage uses the enum value as the stack index and
    // CurrentPage returns that index.
    const char* const pageNames[] = { "DateiArt", "FesteLaenge", "Trennzeichen", "FeldNamen" };
    QWidget* pages[4];
    for (int i = 0; i < 4; ++i) {
        pages[i] = new QWidget(NBSchritte);
        pages[i]->setObjectName(QString::fromLatin1(pageNames[i]));
        NBSchritte->addWidget(pages[i]);
    }

    // The preview grid lives on page 2 and moves to page 3.
    SGTrenner = new QTableWidget(this);
    SGTrenner->setObjectName(QStringLiteral("SGTrenner"));
    SGTrenner->verticalHeader()->hide();
    SGTrenner->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The user never selects as usual; the last page marks the column chosen for renaming.
    SGTrenner->setSelectionMode(QAbstractItemView::NoSelection);
    SGTrenner->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SGTrenner->horizontalHeader()->setHighlightSections(false);
    SGTrenner->setWordWrap(false);
    LbSpalten = WrappedLabel(QString(), this);
    LbSpalten->setObjectName(QStringLiteral("LbSpalten"));
    LbSpalten->hide();

    // The grid and LbSpalten have to exist by now: BuildPage2 puts both into its holder and
    // BuildPage3 connects the grid's click signals.
    BuildPage0(pages[0]);
    BuildPage1(pages[1]);
    BuildPage2(pages[2]);
    BuildPage3(pages[3]);

    BtnCancel = new TImgButton(bkCancel, QStringLiteral("&Abbrechen"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnZurueck = new TImgButton(bkArrowLeft, QStringLiteral("&Zurück"), this);
    BtnZurueck->setObjectName(QStringLiteral("BtnZurueck"));
    // The first page has nothing before it; WeiterClick enables the button and ZurueckClick
    // disables it again on the return to that page.
    BtnZurueck->setEnabled(false);
    BtnZurueck->SetModalResult(mrNone); // the arrow kinds would end the form
    BtnWeiter = new TImgButton(bkArrowRight, QStringLiteral("&Weiter"), this);
    BtnWeiter->setObjectName(QStringLiteral("BtnWeiter"));
    BtnWeiter->SetLayout(blGlyphRight);
    BtnWeiter->SetModalResult(mrNone);
    BtnWeiter->SetDefault(true);
    // Stays off until a format is known, through ShowLoadedLines or the user's own choice in
    // FormatChosen.
    BtnWeiter->setEnabled(false);
    BtnHilfe = new TImgButton(bkHelp, QStringLiteral("&Hilfe"), this);
    BtnHilfe->setObjectName(QStringLiteral("BtnHilfe"));
    BtnZurueck->OnClick = [this](QObject*) { ZurueckClick(); };
    BtnWeiter->OnClick = [this](QObject*) { WeiterClick(); };
    PBLesen = new QProgressBar(this);
    PBLesen->setObjectName(QStringLiteral("PBLesen"));
    PBLesen->setRange(0, 100);
    PBLesen->setFormat(QStringLiteral("Lesen: %p %"));
    m_readingTimer = new QTimer(this);
    // Twenty looks a second keep the bar moving while the window goes on handling events.
    m_readingTimer->setInterval(50);
    connect(m_readingTimer, &QTimer::timeout, this, [this] { PollReading(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnCancel);
    buttons->addWidget(PBLesen, 1);
    // Fills the gap while PBLesen is hidden, so that the buttons after it stay at the right edge.
    buttons->addStretch();
    buttons->addWidget(BtnZurueck);
    buttons->addWidget(BtnWeiter);
    buttons->addSpacing(12);
    buttons->addWidget(BtnHilfe);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NBSchritte, 1);
    layout->addLayout(buttons);

    // The designed size, or wider where the texts need it.
    setFixedSize(minimumSizeHint().expandedTo(QSize(660, 480)));
    // Comes after the size was fixed: a hidden widget does not count in a layout's minimum size,
    // so hiding the bar earlier would leave it out of the form's width.
    SetReadingShown(false);
    ShowPage(pgDateiArt);
}

// A reading still running is cancelled and waited for.
TFrmTextImport::~TFrmTextImport() = default;

void TFrmTextImport::BuildPage0(QWidget* page)
{
    MMInhalt = new QPlainTextEdit(page);
    MMInhalt->setObjectName(QStringLiteral("MMInhalt"));
    MMInhalt->setAccessibleName(QStringLiteral("Inhalt der Datei"));
    MMInhalt->setReadOnly(true);
    MMInhalt->setLineWrapMode(QPlainTextEdit::NoWrap);
    MMInhalt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MMInhalt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A fixed-pitch font lines up the columns of a fixed-width file, which is how the user can
    // recognise that format. The style hint asks for a similar font where Courier New is not
    // installed.
    QFont memoFont(QStringLiteral("Courier New"), 8);
    memoFont.setStyleHint(QFont::TypeWriter);
    MMInhalt->setFont(memoFont);

    auto* group = new QGroupBox(
        QStringLiteral("Wählen Sie das Format aus, das Ihre Daten am besten beschreibt: "), page);
    RBTrennzeichen
        = Radio(QStringLiteral("Mit Trennzeichen - Die einzelnen Felder sind durch Trennzeichen, wie z.B. "
                               "Komma oder Tabulator getrennt."),
            QStringLiteral("RBTrennzeichen"), group);
    RBFesteBreite = Radio(QStringLiteral("Feste Breite - Die Felder sind in Spalten angeordnet, die durch "
                                         "Leerzeichen unterteilt sind."),
        QStringLiteral("RBFesteBreite"), group);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(RBTrennzeichen);
    groupLayout->addWidget(RBFesteBreite);
    // toggled also fires for the button that goes off, so the handler reacts just to the one that
    // goes on.
    for (TMyRadioButton* button : { RBTrennzeichen, RBFesteBreite })
        connect(button, &TMyRadioButton::toggled, this, [this](bool on) {
            if (on)
                FormatChosen();
        });

    CBFeldNamen = new TMyCheckBox(QStringLiteral("Die 1. Zeile enthält die Feldnamen"), page);
    CBFeldNamen->setObjectName(QStringLiteral("CBFeldNamen"));
    CBFeldNamen->setChecked(true);
    LbHinweis = WrappedLabel(QString(), page);
    LbHinweis->setObjectName(QStringLiteral("LbHinweis"));
    LbHinweis->hide();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(MMInhalt, 1);
    layout->addWidget(LbHinweis);
    layout->addWidget(group);
    layout->addWidget(CBFeldNamen);
}

// The view has no scroll bars of its own; two separate ones pass their values to it as first
// column and first line. Their ranges are not set here but in UpdateFixedScrollBars, once the
// model has a profile and whenever the view reports a new size.
void TFrmTextImport::BuildPage1(QWidget* page)
{
    auto* frame = new QWidget(page);
    PBFesteBreite = new TFixedWidthView(m_model, frame);
    PBFesteBreite->setObjectName(QStringLiteral("PBFesteBreite"));
    SBHFesteBreite = new QScrollBar(Qt::Horizontal, frame);
    SBHFesteBreite->setObjectName(QStringLiteral("SBHFesteBreite"));
    SBHFesteBreite->setPageStep(10);
    SBVFesteBreite = new QScrollBar(Qt::Vertical, frame);
    SBVFesteBreite->setObjectName(QStringLiteral("SBVFesteBreite"));
    connect(SBHFesteBreite, &QScrollBar::valueChanged, PBFesteBreite, &TFixedWidthView::SetFirstColumn);
    connect(SBVFesteBreite, &QScrollBar::valueChanged, PBFesteBreite, &TFixedWidthView::SetFirstLine);
    // The number of visible lines depends on the view's height, and the vertical range and page
    // step depend on that number.
    PBFesteBreite->OnResized = [this] { UpdateFixedScrollBars(); };
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(PBFesteBreite, 0, 0);
    grid->addWidget(SBVFesteBreite, 0, 1);
    grid->addWidget(SBHFesteBreite, 1, 0);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        WrappedLabel(QStringLiteral("Ein Feldwechsel wird durch eine rote Linien angegeben."), page));
    layout->addWidget(WrappedLabel(
        QStringLiteral(
            "Um einen neuen Feldwechsel zu ERSTELLEN, klicken Sie einfach auf die gewünschte Position."),
        page));
    layout->addWidget(
        WrappedLabel(QStringLiteral("Um einen bestehenden Feldwechsel zu LÖSCHEN, doppelklicken Sie "
                                    "auf die entsprechende Linie."),
            page));
    layout->addWidget(
        WrappedLabel(QStringLiteral("Um einen bestehenden Feldwechsel zu  VERSCHIEBEN, klicken Sie auf "
                                    "die Linie und verschieben diese."),
            page));
    layout->addWidget(frame, 1);
}

void TFrmTextImport::BuildPage2(QWidget* page)
{
    // The holder marks the grid's place on this page, so that PlaceGrid can bring it back there
    // after the last page had it. Its layout must be installed before PlaceGrid is called.
    m_gridHolder2 = new QWidget(page);
    (new QVBoxLayout(m_gridHolder2))->setContentsMargins(0, 0, 0, 0);
    PlaceGrid(m_gridHolder2);

    auto* separators = new QGroupBox(QStringLiteral("Trennzeichen: "), page);
    RBTab = Radio(QStringLiteral("Tab(ulator)"), QStringLiteral("RBTab"), separators);
    // Checked before the handlers are connected below, so the default does not run
    // SeparatorChanged. The model learns of it when WeiterClick calls that method itself.
    RBTab->setChecked(true);
    RBSemikolon = Radio(QStringLiteral("Semikolon"), QStringLiteral("RBSemikolon"), separators);
    RBKomma = Radio(QStringLiteral("Komma"), QStringLiteral("RBKomma"), separators);
    RBLeerzeichen = Radio(QStringLiteral("Leerzeichen"), QStringLiteral("RBLeerzeichen"), separators);
    RBAnderesTZ = Radio(QStringLiteral("Anderes:"), QStringLiteral("RBAnderesTZ"), separators);
    EdtTrennzeichen = CharEdit(QStringLiteral("EdtTrennzeichen"), separators);
    auto* separatorLayout = new QGridLayout(separators);
    separatorLayout->addWidget(RBTab, 0, 0);
    separatorLayout->addWidget(RBSemikolon, 0, 1);
    separatorLayout->addWidget(RBKomma, 0, 2);
    separatorLayout->addWidget(RBLeerzeichen, 1, 0);
    auto* other = new QHBoxLayout;
    other->addWidget(RBAnderesTZ);
    other->addWidget(EdtTrennzeichen);
    other->addStretch();
    separatorLayout->addLayout(other, 1, 1, 1, 2);

    auto* quotes = new QGroupBox(QStringLiteral("Text wird begrenzt durch:"), page);
    RBDoppelte = Radio(QStringLiteral("Anführungszeichen (\")"), QStringLiteral("RBDoppelte"), quotes);
    RBEinfach = Radio(QStringLiteral("Anführungszeichen (')"), QStringLiteral("RBEinfach"), quotes);
    RBAndereTB = Radio(QStringLiteral("Anderes:"), QStringLiteral("RBAndereTB"), quotes);
    EdtBegrenzer = CharEdit(QStringLiteral("EdtBegrenzer"), quotes);
    RBNichts = Radio(QStringLiteral("Nichts"), QStringLiteral("RBNichts"), quotes);
    RBNichts->setChecked(true);
    auto* quoteLayout = new QGridLayout(quotes);
    quoteLayout->addWidget(RBDoppelte, 0, 0);
    quoteLayout->addWidget(RBEinfach, 0, 1);
    auto* otherQuote = new QHBoxLayout;
    otherQuote->addWidget(RBAndereTB);
    otherQuote->addWidget(EdtBegrenzer);
    otherQuote->addStretch();
    quoteLayout->addLayout(otherQuote, 1, 0);
    quoteLayout->addWidget(RBNichts, 1, 1);

    // Changing the choice switches one button off and another on; acting on the second alone
    // splits the preview once per change.
    for (TMyRadioButton* button : { RBTab, RBSemikolon, RBKomma, RBLeerzeichen, RBAnderesTZ })
        connect(button, &TMyRadioButton::toggled, this, [this](bool on) {
            if (on)
                SeparatorChanged();
        });
    for (TMyRadioButton* button : { RBDoppelte, RBEinfach, RBAndereTB, RBNichts })
        connect(button, &TMyRadioButton::toggled, this, [this](bool on) {
            if (on)
                QuoteChanged();
        });
    // Typing a character also chooses "Anderes:".
    connect(EdtTrennzeichen, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Either branch leads to a single SeparatorChanged. With RBTab checked, typing "|" checks
        // RBAnderesTZ, whose toggled signal makes the call; with RBAnderesTZ checked already no
        // signal would come, so the call is made directly. Emptying the edit does not change the
        // chosen button.
        if (!text.isEmpty() && !RBAnderesTZ->isChecked())
            RBAnderesTZ->setChecked(true);
        else
            SeparatorChanged();
    });
    connect(EdtBegrenzer, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Works like the separator edit above. If RBAndereTB is checked and the edit is emptied,
        // QuoteChanged stores the null character, the same as for RBNichts.
        if (!text.isEmpty() && !RBAndereTB->isChecked())
            RBAndereTB->setChecked(true);
        else
            QuoteChanged();
    });

    auto* choices = new QHBoxLayout;
    choices->addWidget(separators, 1);
    choices->addWidget(quotes, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        WrappedLabel(QStringLiteral("Welches Trennzeichen unterteilt die Felder und welches Zeichen "
                                    "begrenzt die Text-Felder?"),
            page));
    layout->addWidget(m_gridHolder2, 1);
    layout->addLayout(choices);
}

void TFrmTextImport::BuildPage3(QWidget* page)
{
    // Empty until WeiterClick moves the grid here on the way to the last page.
    m_gridHolder3 = new QWidget(page);
    (new QVBoxLayout(m_gridHolder3))->setContentsMargins(0, 0, 0, 0);
    EdtFeldname = new QLineEdit(page);
    EdtFeldname->setObjectName(QStringLiteral("EdtFeldname"));
    // Fires on Return or when the edit loses the focus. The column click and Finish store the name
    // as well, so it does not depend on the focus having moved.
    connect(EdtFeldname, &QLineEdit::editingFinished, this, [this] { StoreFieldName(); });

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Feldname: "), page));
    nameRow->addWidget(EdtFeldname, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        WrappedLabel(QStringLiteral("Sie haben nun die Möglichkeit die übernommenen Feldnamen zu "
                                    "ändern, bzw. falls noch keine Feldnamen angegeben sind, nun für "
                                    "jede Spalte einen Feldnamen festzulegen."),
            page));
    layout->addWidget(m_gridHolder3, 1);
    layout->addWidget(
        WrappedLabel(QStringLiteral("Klicken Sie einfach in die betreffende Spalte, der Feldnamen "
                                    "können Sie dann in dem folgenden Eingabefeld ändern:"),
            page));
    layout->addLayout(nameRow);

    // On this page a click chooses a column for renaming.
    auto choose = [this](int column) {
        // The connections below last as long as the grid does, and the separator page shows the
        // same grid, where a click must not start renaming.
        if (CurrentPage() != pgFeldNamen)
            return;
        // Has to come before SelectColumn, which replaces both the text of the edit and
        // m_selectedColumn. In the other order the typed name would be lost.
        StoreFieldName();
        SelectColumn(column);
    };
    // The header and the cells report clicks through different signals; both choose the column.
    connect(SGTrenner->horizontalHeader(), &QHeaderView::sectionClicked, this, choose);
    connect(SGTrenner, &QTableWidget::cellClicked, this, [choose](int, int column) { choose(column); });
}

// Starts and finishes the reading in one call. The event loop does not run in between, so the
// timer gets no chance to call PollReading.
bool TFrmTextImport::LoadFile(const QString& path)
{
    StartReading(path);
    return FinishReading();
}

void TFrmTextImport::StartReading(const QString& path)
{
    // Kept for the end of the wizard, where Apply stores the path as the source and Finish names
    // it if that fails.
    m_file = path;
    m_readFailed = false;
    // Assigning here also destroys a reading that was still held from an earlier call.
    m_reading = std::make_unique<TTextFileReading>(path);
    SetReadingShown(true);
    m_readingTimer->start();
}

// Runs on each tick of the timer and fetches the result as soon as the reading reports that it is
// done.
void TFrmTextImport::PollReading()
{
    if (!m_reading)
        return;
    PBLesen->setValue(m_reading->Percent());
    // The order of the conditions matters: FinishReading is called just when the reading is done,
    // and the form is closed just when that failed while it is visible. m_readFailed is already
    // set then, which is how ExecuteTextImport tells this mrCancel from the user's own.
    if (m_reading->Done() && !FinishReading() && isVisible())
        SetModalResult(mrCancel); // the caller reports the file
}

// Ends a reading in either case: the timer stops, m_reading is released and the pages are enabled
// again. Without a reading it reports failure. On failure the model keeps the text it had.
bool TFrmTextImport::FinishReading()
{
    m_readingTimer->stop();
    TTextLines text;
    const bool ok = m_reading && m_reading->Finish(text);
    m_reading.reset();
    // Must precede LeaveCancel, because a radio button on a disabled page cannot take the focus.
    SetReadingShown(false);
    if (!ok) {
        m_readFailed = true;
        return false;
    }
    // The three steps depend on each other: ShowLoadedLines works on the new lines, and
    // LeaveCancel looks at the format button that ShowLoadedLines may have checked.
    m_model.SetText(std::move(text));
    ShowLoadedLines();
    LeaveCancel();
    return true;
}

// While the file was read "Abbrechen" was the only control to take the focus, and with it the
// default frame: the wizard starts on the chosen format instead, so that Return goes forward.
void TFrmTextImport::LeaveCancel()
{
    // Focus that has already gone to another control is left alone.
    QWidget* focus = focusWidget();
    if (focus && focus != BtnCancel)
        return;
    QWidget* start = RBFesteBreite->isChecked() ? RBFesteBreite : RBTrennzeichen;
    start->setFocus(Qt::OtherFocusReason);
}

// While the file is read only "Abbrechen" acts; the bar beside it shows how far it got.
void TFrmTextImport::SetReadingShown(bool on)
{
    PBLesen->setVisible(on);
    PBLesen->setValue(0);
    NBSchritte->setEnabled(!on);
    // Switching off does not enable "Weiter" again, since that depends on a format being chosen;
    // ShowLoadedLines decides it. After a failed reading the button therefore stays off.
    if (on)
        BtnWeiter->setEnabled(false);
}

// Fills the first page from the model: the text, the notes on how it was read, and the proposed
// format with its separator. Without a proposal the format buttons stay as they are.
void TFrmTextImport::ShowLoadedLines()
{
    bool longLines = false;
    MMInhalt->setPlainText(m_model.MemoText(&longLines));
    QStringList notes;
    if (!m_model.EncodingNote.isEmpty())
        notes.append(m_model.EncodingNote);
    // The German locale groups thousands with a point, to match the German text whatever the
    // system's locale is.
    if (longLines)
        notes.append(QStringLiteral("Lange Zeilen sind hier nach %1 Zeichen gekürzt.")
                .arg(QLocale(QLocale::German, QLocale::Germany).toString(PreviewLineLength)));
    LbHinweis->setText(notes.join(QLatin1Char('\n')));
    LbHinweis->setVisible(!notes.isEmpty());

    // Detect also stores the proposal in the model, so the buttons below merely bring the display
    // in line with it.
    const TFormatProposal proposal = m_model.Detect();
    if (proposal.Format == TImportFormat::FixedWidth) {
        RBFesteBreite->setChecked(true);
    } else if (proposal.Format == TImportFormat::Delimited) {
        // Stands for the tab as well as for the start value. The four separators tested in
        // DetectTextFormat each have a button here.
        TMyRadioButton* button = RBTab;
        if (proposal.Separator == u';')
            button = RBSemikolon;
        else if (proposal.Separator == u',')
            button = RBKomma;
        else if (proposal.Separator == u' ')
            button = RBLeerzeichen;
        // If RBTab is checked already, no toggled signal comes, which does no harm because Detect
        // has set the separator. In the other cases SeparatorChanged sets the same value again
        // and, on this page, splits no preview.
        button->setChecked(true);
        RBTrennzeichen->setChecked(true);
    }
    // Needed besides FormatChosen: SetReadingShown has disabled the button, and a format that was
    // checked before the reading sends no new signal.
    BtnWeiter->setEnabled(RBTrennzeichen->isChecked() || RBFesteBreite->isChecked());
}

// The grid and the note on the columns it leaves out go from page to page together.
void TFrmTextImport::PlaceGrid(QWidget* holder)
{
    // addWidget makes the holder the new parent and takes the widget out of its former layout, so
    // nothing has to be removed first.
    holder->layout()->addWidget(SGTrenner);
    holder->layout()->addWidget(LbSpalten);
}

int TFrmTextImport::CurrentPage() const
{
    return NBSchritte->currentIndex();
}

void TFrmTextImport::ShowPage(int page)
{
    // Indexed by TPage, whose order differs from that of the help numbers: page 0 has 306, page 1
    // has 304, page 2 has 305 and page 3 has 303.
    static const int contexts[]
        = { hcTextImportDateiArt, hcTextImportFesteLaenge, hcTextImportTrennzeichen, hcTextImportFeldNamen };
    NBSchritte->setCurrentIndex(page);
    SetHelpContext(contexts[page]);
}

// Only opens the way forward. The choice reaches the model in WeiterClick.
void TFrmTextImport::FormatChosen()
{
    BtnWeiter->setEnabled(true);
}

void TFrmTextImport::SeparatorChanged()
{
    // The last branch is "Anderes:". With an empty edit it stores the null character, and the
    // whole line then forms one column.
    if (RBTab->isChecked())
        m_model.Separator = u'\t';
    else if (RBSemikolon->isChecked())
        m_model.Separator = u';';
    else if (RBKomma->isChecked())
        m_model.Separator = u',';
    else if (RBLeerzeichen->isChecked())
        m_model.Separator = u' ';
    else
        m_model.Separator = FirstChar(EdtTrennzeichen);
    // WeiterClick calls this method while the first page is still showing and fills the grid
    // itself afterwards; the test spares the extra splitting.
    if (CurrentPage() == pgTrennzeichen)
        SplitPreview();
}

void TFrmTextImport::QuoteChanged()
{
    // The null character stands for "no quote", so separators count wherever they occur in the
    // line.
    if (RBDoppelte->isChecked())
        m_model.QuoteChar = u'"';
    else if (RBEinfach->isChecked())
        m_model.QuoteChar = u'\'';
    else if (RBAndereTB->isChecked())
        m_model.QuoteChar = FirstChar(EdtBegrenzer);
    else
        m_model.QuoteChar = QChar(0);
    if (CurrentPage() == pgTrennzeichen)
        SplitPreview();
}

// Rebuilds the grid from scratch and sizes the columns to their contents. The header sets the
// number of columns, so the rows have to be made for the same layout.
void TFrmTextImport::FillGrid(const QStringList& header, const QList<QStringList>& rows)
{
    const QString hidden = m_model.HiddenColumnsNote();
    LbSpalten->setText(hidden);
    LbSpalten->setVisible(!hidden.isEmpty());
    SGTrenner->clear();
    SGTrenner->setColumnCount(int(header.size()));
    SGTrenner->setRowCount(int(rows.size()));
    SGTrenner->setHorizontalHeaderLabels(header);
    const QFontMetrics metrics(SGTrenner->font());
    QList<int> widths;
    // Widths start with the header texts, so that a name stays readable above short or missing
    // cells.
    for (const QString& name : header)
        widths.append(metrics.horizontalAdvance(name));
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList& cells = rows.at(row);
        // Bounded by both lists: a short row leaves its last cells empty, and surplus cells would
        // run past the end of widths.
        for (int column = 0; column < cells.size() && column < header.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            // Leaves out the editable flag but keeps the selectable one, which SelectColumn needs
            // to mark a column.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // The grid owns the item from here on; clear() deletes it at the next filling.
            SGTrenner->setItem(row, column, item);
            widths[column] = std::max(widths.at(column), metrics.horizontalAdvance(cells.at(column)));
        }
        SGTrenner->setRowHeight(row, metrics.height() + 1 + 2);
    }
    // Eight pixels more than the widest text: one of 40 pixels gives a column of 48.
    for (int column = 0; column < widths.size(); ++column)
        SGTrenner->setColumnWidth(column, widths.at(column) + 8);
}

// Takes the header as the file and the model's settings give it, whereas the last page shows
// FieldNames, which the user can change.
void TFrmTextImport::SplitPreview()
{
    FillGrid(m_model.HeaderRow(), m_model.PreviewRows());
}

// Marks a column and loads its name into the edit. It does not save the name typed for the column
// before, so callers store that first. A column outside the grid changes nothing.
void TFrmTextImport::SelectColumn(int column)
{
    if (column < 0 || column >= SGTrenner->columnCount())
        return;
    m_selectedColumn = column;
    SGTrenner->clearSelection();
    // A file with just a line of names has no rows to mark, yet its columns can still be renamed.
    if (SGTrenner->rowCount() > 0)
        SGTrenner->setRangeSelected(
            QTableWidgetSelectionRange(0, column, SGTrenner->rowCount() - 1, column), true);
    SGTrenner->scrollTo(SGTrenner->model()->index(0, column));
    // Loading a name is not an edit by the user, so the edit's signals are held back until the
    // method returns.
    const QSignalBlocker blocker(EdtFeldname);
    EdtFeldname->setText(m_model.FieldNames.value(column));
}

void TFrmTextImport::StoreFieldName()
{
    // Covers the time when no column is chosen, -1, for instance when the edit reports its end
    // after ZurueckClick.
    if (m_selectedColumn < 0 || m_selectedColumn >= m_model.FieldNames.size())
        return;
    m_model.FieldNames[m_selectedColumn] = EdtFeldname->text();
    // Updates the grid's header along with the model, so that both show the same name without a
    // new filling.
    if (QTableWidgetItem* item = SGTrenner->horizontalHeaderItem(m_selectedColumn))
        item->setText(EdtFeldname->text());
}

// Must run after ProposeBreaks, which sets ProfileLength. The vertical maximum is the first line
// of the last full view: 40 preview lines with 15 visible give 25, while 10 lines give 0 and
// cannot be scrolled.
void TFrmTextImport::UpdateFixedScrollBars()
{
    SBHFesteBreite->setMaximum(std::max(m_model.ProfileLength, 0));
    const int lines = std::min<int>(int(m_model.Lines.size()), PreviewLineCount);
    SBVFesteBreite->setMaximum(std::max(lines - PBFesteBreite->VisibleLines(), 0));
    SBVFesteBreite->setPageStep(PBFesteBreite->VisibleLines());
}

void TFrmTextImport::WeiterClick()
{
    switch (CurrentPage()) {
    case pgDateiArt:
        m_model.NamesInFirstLine = CBFeldNamen->isChecked();
        if (RBTrennzeichen->isChecked()) {
            m_model.Format = TImportFormat::Delimited;
            // Takes over the buttons' current state, since the defaults and choices that were
            // already checked have sent no signal.
            SeparatorChanged();
            QuoteChanged();
            ShowPage(pgTrennzeichen);
            SplitPreview();
        } else {
            m_model.Format = TImportFormat::FixedWidth;
            // Each step forward from the first page proposes the breaks anew and replaces those
            // the user has set. Going back from the last page keeps them.
            m_model.ProposeBreaks();
            UpdateFixedScrollBars();
            ShowPage(pgFesteLaenge);
            PBFesteBreite->update();
        }
        BtnZurueck->setEnabled(true);
        break;
    case pgFesteLaenge:
    case pgTrennzeichen:
        m_model.FillPreview();
        // The grid is filled before SelectColumn, which checks against its column count. Coming
        // from the fixed-width page, this is also what brings the grid in line with the breaks.
        FillGrid(m_model.FieldNames, m_model.PreviewRows());
        PlaceGrid(m_gridHolder3);
        ShowPage(pgFeldNamen);
        SelectColumn(0);
        break;
    case pgFeldNamen:
        Finish();
        break;
    }
}

void TFrmTextImport::ZurueckClick()
{
    switch (CurrentPage()) {
    case pgFesteLaenge:
    case pgTrennzeichen:
        ShowPage(pgDateiArt);
        BtnZurueck->setEnabled(false);
        break;
    case pgFeldNamen:
        // With no column chosen, StoreFieldName does nothing until the last page is entered again.
        m_selectedColumn = -1;
        SGTrenner->clearSelection();
        // Both middle pages lead to the last one, so the format tells which of them to return to.
        // Only the separator page needs the grid back.
        if (m_model.Format == TImportFormat::Delimited) {
            PlaceGrid(m_gridHolder2);
            ShowPage(pgTrennzeichen);
            SplitPreview();
        } else {
            ShowPage(pgFesteLaenge);
        }
        break;
    }
}

void TFrmTextImport::Finish()
{
    // Takes in a name that is still being typed before Apply reads FieldNames.
    StoreFieldName();
    // On failure no modal result is set: after the message the wizard stays open on the last page,
    // and the user can go back and change the description.
    if (m_model.Apply(m_info, m_file)) {
        ShowDataSourceNote(this, m_info);
        SetModalResult(mrOk);
        return;
    }
    ShowDataSourceNotReadable(this, m_file);
}

void ShowDataSourceNote(QWidget* owner, const TSeriendruckInfo& info)
{
    if (info.LoadNote.isEmpty())
        return;
    TExtDialog message(owner);
    message.Title = QStringLiteral("Hinweis zur Datenquelle");
    message.DialogType = mtInformation;
    // Each line of the note becomes a line of the message.
    message.Info = info.LoadNote.split(QLatin1Char('\n'));
    message.SetBtnSystem({ mbOK });
    message.Run();
}

void ShowDataSourceNotReadable(QWidget* owner, const QString& file)
{
    TExtDialog message(owner);
    message.Title = QStringLiteral("Datenquelle nicht gefunden!");
    message.DialogType = mtError;
    message.Info = { QStringLiteral("Die Seriendruck-Datenquelle"), QStringLiteral("\"%1\"").arg(file),
        QStringLiteral("konnte nicht gefunden werden, ist beschädigt"),
        QStringLiteral("oder hat nicht das erwartete Format."), QString() };
    message.SetBtnSystem({ mbOK });
    message.Run();
}

bool ExecuteTextImport(QWidget* owner, const QString& file, TSeriendruckInfo& info)
{
    // What can be told at once is told before the wizard shows.
    QFile probe(file);
    // The size is asked for only if the file could be opened. The probe is closed again before the
    // wizard starts its own reading.
    bool ok = probe.open(QIODevice::ReadOnly) && probe.size() <= MaxDataFileSize;
    probe.close();
    if (ok) {
        TFrmTextImport form(owner, info);
        form.StartReading(file);
        ok = form.ShowModal() == mrOk;
        // Separates the two ways to end without mrOk: a cancel by the user returns false without a
        // message, while a failed reading goes on to the error report below.
        if (!form.ReadFailed())
            return ok;
    }
    info.LoadError = leNotReadable;
    ShowDataSourceNotReadable(owner, file);
    return false;
}
