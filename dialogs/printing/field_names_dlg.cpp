/*
 * Edits the column names of a mail-merge data source in a one-column grid. The changes gather in
 * m_model, and after each one FillGrid copies the rows into the grid and UpdateButtons enables
 * what is possible. Renaming happens in a line edit laid over the cell; losing the focus ends it
 * through eventFilter and FinishRename. The settings in m_info stay untouched until AcceptClick,
 * which finishes an open rename, asks for a file if the source is new, applies the model and then
 * saves. Discarding the dialog therefore needs no undo.
 */
#include "dialogs/printing/field_names_dlg.h"

#include "base/program_state.h"
#include "controls/ext_dlg.h"
#include "controls/file_filters.h"
#include "controls/image_buttons.h"
#include "controls/panels.h"
#include "dialogs/printing/own_source_save.h"
#include "printing/merge_data_folders.h"
#include "printing/merge_fields.h"
#include "printing/seriendruck_info.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

constexpr int HelpDQStruktur = 311;

// Tabs, line breaks and the placeholder marks never enter a field name.
QValidator* NewFieldNameValidator(QObject* parent)
{
    // The pattern leaves out tab, carriage return, line feed and the marks » and «. Its star also
    // admits an empty text, so the edit can be cleared; CanAdd and Rename refuse the empty name
    // later.
    return new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^\\t\\r\\n\\x{00BB}\\x{00AB}]*")), parent);
}

QString DefaultAskFile(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Datenquelle speichern unter ..."), UserMergeDataFolder());
    SetStoredFileFilter(dialog, DataSourceSaveFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt")); // added before the overwrite question
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Cancelling and an empty selection both give an empty string, which AskNewFile takes as
    // giving up.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

TImgButton* NewButton(TImgButtonKind kind, const QString& caption, QWidget* parent)
{
    auto* button = new TImgButton(kind, caption, parent);
    // An auto-default button takes over Enter when it gets the focus. With that off, SetDefault
    // alone decides which button Enter presses.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The function lives in a static variable shared by all dialogs, so a replacement stays in force
// until it is set back.
TDlgDQStruktur::TAskFile& TDlgDQStruktur::FileAsker()
{
    static TAskFile asker = DefaultAskFile;
    return asker;
}

// info is kept by reference and must outlive the dialog. The model takes over its field names
// here, and later edits work on the model.
TDlgDQStruktur::TDlgDQStruktur(TSeriendruckInfo& info, bool newSource, QWidget* parent)
    : TForm(parent)
    , m_info(info)
    , m_model(info, newSource)
{
    setObjectName(QStringLiteral("DlgDQStruktur"));
    setWindowTitle(newSource ? QStringLiteral("Datenquelle erstellen...")
                             : QStringLiteral("Datenquellen bearbeiten ..."));
    SetHelpContext(HelpDQStruktur);
    SetCloseBox(true);

    OskPanel1 = new TOskPanel(this);
    auto* explanation
        = new QLabel(QStringLiteral("Eine Seriendruck-Datenquelle besteht aus Zeilen und Spalten,\n"
                                    "die die gewünschten Daten enthalten.\n"
                                    "Jede Spalte erhält einen eindeutigen Namen, den sog. \"Feldnamen\"."),
            OskPanel1);
    TxtInfo = new QLabel(OskPanel1);
    TxtInfo->setObjectName(QStringLiteral("TxtInfo"));
    TxtInfo->setTextFormat(Qt::PlainText);
    QString info1;
    // The text follows what the model allows: with records in an existing source CanReorder is
    // false, and the user is warned that renaming may break references to the fields.
    if (newSource)
        info1 = QStringLiteral("Die folgende Liste enthält einige häufig vorkommende Feldnamen.\n"
                               "Diese können nach Belieben gelöscht, umbenannt oder umgestellt werden.");
    else if (m_model.HasRecords())
        info1 = QStringLiteral("Die folgende Liste enthält die aktuellen Feldnamen.\n"
                               "Da bereits Daten vorhanden sind, ist ein Umstellen nicht mehr möglich\n"
                               "und das Umbenennen könnte dazu führen, dass die entsprechenden Felder\n"
                               "beim Seriendruck nicht mehr gefunden werden werden können.");
    else
        info1 = QStringLiteral("Die folgende Liste enthält die aktuellen Feldnamen.\n"
                               "Diese können nach Belieben gelöscht, umbenannt oder umgestellt werden.");
    TxtInfo->setText(info1);

    auto* lblName = new QLabel(QStringLiteral("Feldname:"), OskPanel1);
    auto* lblUsed = new QLabel(QStringLiteral("Verwendete Feldnamen:"), OskPanel1);
    EdtFeldname = new QLineEdit(OskPanel1);
    EdtFeldname->setObjectName(QStringLiteral("EdtFeldname"));
    EdtFeldname->setValidator(NewFieldNameValidator(EdtFeldname));
    EdtFeldname->installEventFilter(this);
    lblName->setBuddy(EdtFeldname);
    BtnFeldAdd = NewButton(bkCustom, QStringLiteral("Feldnamen &hinzufügen"), OskPanel1);
    BtnFeldAdd->setObjectName(QStringLiteral("BtnFeldAdd"));
    BtnFeldAdd->setEnabled(false);
    BtnFeldDel = NewButton(bkCustom, QStringLiteral("Feldnamen &löschen"), OskPanel1);
    BtnFeldDel->setObjectName(QStringLiteral("BtnFeldDel"));
    BtnFeldEdit = NewButton(bkCustom, QStringLiteral("Feldname ändern"), OskPanel1);
    BtnFeldEdit->setObjectName(QStringLiteral("BtnFeldEdit"));

    SGFelder = new QTableWidget(0, 1, OskPanel1);
    SGFelder->setObjectName(QStringLiteral("SGFelder"));
    SGFelder->horizontalHeader()->hide();
    SGFelder->verticalHeader()->hide();
    SGFelder->horizontalHeader()->setDefaultSectionSize(181);
    SGFelder->verticalHeader()->setDefaultSectionSize(19);
    SGFelder->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SGFelder->setSelectionMode(QAbstractItemView::SingleSelection);
    SGFelder->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGFelder->setEditTriggers(QAbstractItemView::NoEditTriggers); // the overlay edits
    // The bar is permanently visible because the fixed width below reserves room for it. If it
    // came and went, the column would no longer fill the grid exactly.
    SGFelder->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SGFelder->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGFelder->setFixedWidth(
        181 + SGFelder->verticalScrollBar()->sizeHint().width() + 2 * SGFelder->frameWidth());
    // Room for nine rows of 19 pixels, 171 in all, plus the frame at top and bottom.
    SGFelder->setMinimumHeight(19 * 9 + 2 * SGFelder->frameWidth());
    SGFelder->installEventFilter(this);
    lblUsed->setBuddy(SGFelder);

    // The viewport is the parent because visualItemRect answers in viewport coordinates, which
    // StartRename uses directly as the geometry.
    EdtInplace = new QLineEdit(SGFelder->viewport());
    EdtInplace->setObjectName(QStringLiteral("EdtInplace"));
    EdtInplace->setValidator(NewFieldNameValidator(EdtInplace));
    EdtInplace->hide();
    EdtInplace->installEventFilter(this);

    PnUmstellen = new TOskPanel(OskPanel1);
    PnUmstellen->setObjectName(QStringLiteral("PnUmstellen"));
    BtnUp = new TImgSpeedBtn(PnUmstellen);
    BtnUp->setObjectName(QStringLiteral("BtnUp"));
    BtnUp->SetKind(bkArrowUp);
    BtnUp->setToolTip(QStringLiteral("Markiertes Feld\nnach oben verschieben"));
    BtnDown = new TImgSpeedBtn(PnUmstellen);
    BtnDown->setObjectName(QStringLiteral("BtnDown"));
    BtnDown->SetKind(bkArrowDown);
    BtnDown->setToolTip(QStringLiteral("Markiertes Feld\nnach unten verschieben"));
    for (TImgSpeedBtn* button : { BtnUp, BtnDown })
        button->setFixedSize(25, 25);
    auto* moveLayout = new QVBoxLayout(PnUmstellen);
    moveLayout->setContentsMargins(2, 2, 2, 2);
    moveLayout->addWidget(BtnUp);
    moveLayout->addWidget(BtnDown);
    PnUmstellen->setFixedSize(moveLayout->sizeHint().expandedTo(PnUmstellen->minimumSizeHint()));

    auto* panelLayout = new QGridLayout(OskPanel1);
    panelLayout->setContentsMargins(10, 10, 10, 10);
    panelLayout->addWidget(explanation, 0, 0, 1, 3);
    panelLayout->addWidget(TxtInfo, 1, 0, 1, 3);
    panelLayout->addWidget(lblName, 2, 0);
    panelLayout->addWidget(lblUsed, 2, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(EdtFeldname);
    left->addWidget(BtnFeldAdd);
    left->addSpacing(12);
    left->addWidget(BtnFeldDel);
    left->addWidget(BtnFeldEdit);
    left->addStretch();
    panelLayout->addLayout(left, 3, 0);
    panelLayout->addWidget(SGFelder, 3, 1);
    panelLayout->addWidget(PnUmstellen, 3, 2, Qt::AlignTop);
    panelLayout->setColumnStretch(0, 1);

    BtnOK = NewButton(bkOK, QStringLiteral("Übernehmen"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    // With a modal result of its own the button would close the dialog even when AcceptClick
    // returns early, for instance after a refused rename or a cancelled file chooser.
    BtnOK->SetModalResult(mrNone); // closes only after the source is saved
    BtnOK->SetDefault(true);
    BtnCancel = NewButton(bkCancel, QStringLiteral("Verwerfen"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnHilfe = NewButton(bkHelp, QStringLiteral("&Hilfe"), this);
    BtnHilfe->setObjectName(QStringLiteral("BtnHilfe"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnHilfe);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(OskPanel1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize); // fixed dialog border

    // The list before the buttons that act on its chosen name, so that the keyboard chooses a
    // name first, then deletes, renames or moves it.
    QWidget* chain[] = { EdtFeldname, BtnFeldAdd, SGFelder, BtnFeldDel, BtnFeldEdit, BtnUp, BtnDown, BtnOK,
        BtnCancel, BtnHilfe };
    // Each call places the second widget right after the first, so the pairs must run from the
    // front of the chain to its end.
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    // Typing makes the text a new name, so a deleted field waiting for re-insertion is given up.
    // AddClick and DeleteClick block this signal when they set the text and must then update the
    // add button themselves.
    connect(EdtFeldname, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model.TextChanged();
        BtnFeldAdd->setEnabled(m_model.CanAdd(text));
    });
    BtnFeldAdd->OnClick = [this](QObject*) { AddClick(); };
    BtnFeldDel->OnClick = [this](QObject*) { DeleteClick(); };
    BtnFeldEdit->OnClick = [this](QObject*) { StartRename(); };
    BtnUp->OnClick = [this](QObject*) { MoveClick(-1); };
    BtnDown->OnClick = [this](QObject*) { MoveClick(1); };
    BtnOK->OnClick = [this](QObject*) { AcceptClick(); };
    connect(SGFelder, &QTableWidget::currentCellChanged, this, [this] { UpdateButtons(); });
    connect(SGFelder, &QTableWidget::cellDoubleClicked, this, [this] { StartRename(); });

    // Comes after all widgets exist, since UpdateButtons touches the grid, the move panel and most
    // of the buttons.
    FillGrid(0);
    EdtFeldname->setFocus();
}

TDlgDQStruktur::~TDlgDQStruktur() = default;

// Shows the model's rows and makes the given row current. Items of rows that remain are reused, so
// only their text is set.
void TDlgDQStruktur::FillGrid(int current)
{
    // Changing the row count or the current cell would otherwise run UpdateButtons through
    // currentCellChanged while the grid is half filled. It is called once at the end instead.
    const QSignalBlocker blocker(SGFelder);
    const auto& rows = m_model.Rows();
    SGFelder->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        QTableWidgetItem* item = SGFelder->item(i, 0);
        if (!item) {
            item = new QTableWidgetItem;
            SGFelder->setItem(i, 0, item);
        }
        item->setText(rows.at(i).Name);
    }
    // The model keeps at least one row, so the upper bound is never below 0, which std::clamp
    // requires. A row of -1 becomes 0.
    SGFelder->setCurrentCell(std::clamp(current, 0, int(rows.size()) - 1), 0);
    UpdateButtons();
}

void TDlgDQStruktur::UpdateButtons()
{
    const bool content = m_model.HasContent();
    BtnFeldDel->setEnabled(content);
    BtnFeldEdit->setEnabled(content);
    BtnOK->setEnabled(content);
    // Both conditions are needed: a single empty row has nothing to move, and an existing source
    // with records keeps its column order.
    const bool reorder = content && m_model.CanReorder();
    PnUmstellen->SetEnabled(reorder);
    const int row = SGFelder->currentRow();
    BtnUp->setEnabled(reorder && row > 0);
    // Of three rows, row 0 can only go down and row 2 only up. Without the test for row >= 0, a
    // grid with no current row (-1) would enable the button.
    BtnDown->setEnabled(reorder && row >= 0 && row < SGFelder->rowCount() - 1);
}

void TDlgDQStruktur::AddClick()
{
    const int row = m_model.Add(EdtFeldname->text());
    // An empty or duplicate name leaves the typed text in place for correction.
    if (row < 0)
        return;
    {
        const QSignalBlocker blocker(EdtFeldname);
        EdtFeldname->clear();
    }
    // The blocked signal did not reach the handler that sets this button, and the edit is now
    // empty.
    BtnFeldAdd->setEnabled(false);
    FillGrid(row);
}

void TDlgDQStruktur::DeleteClick()
{
    const int row = SGFelder->currentRow();
    if (row < 0 || !m_model.HasContent())
        return;
    const QString name = m_model.Rows().at(row).Name;
    // The question is asked only when the source has records, because then the column's data goes
    // with the name.
    if (m_model.HasRecords()) {
        TExtDialog ask(this);
        ask.Title = QStringLiteral("Löschen?");
        ask.DialogType = mtConfirmation;
        ask.SetBtnSystem({ mbYes, mbNo });
        ask.Info = { QStringLiteral("Mit dem Löschen des Feldnamens \"%s\""),
            QStringLiteral("werden ebenfalls die dazugehörigen Daten gelöscht!"), QString(),
            QStringLiteral("Trotzdem löschen?") };
        if (ask.RunFmt(name) != mrYes)
            return;
    }
    const QString deleted = m_model.Delete(row);
    {
        const QSignalBlocker blocker(EdtFeldname); // keeps the re-insert pending
        // The deleted name is offered in the edit, so that an immediate click on the add button
        // brings the field back at its old position. With the signal let through, TextChanged
        // would drop that link and the name would come back as a new field without its data.
        EdtFeldname->setText(deleted);
    }
    BtnFeldAdd->setEnabled(m_model.CanAdd(deleted));
    // The row that moved up becomes current. After deleting row 3 of four, three are left and
    // min(3, 2) chooses the new last row.
    FillGrid(std::min(row, m_model.RowCount() - 1));
}

void TDlgDQStruktur::MoveClick(int delta)
{
    // A refused move answers the row unchanged, so the grid is then simply filled again with the
    // same row current.
    FillGrid(m_model.Move(SGFelder->currentRow(), delta));
}

void TDlgDQStruktur::StartRename()
{
    const int row = SGFelder->currentRow();
    if (row < 0 || !m_model.HasContent())
        return;
    // The row is remembered because the rename ends on a loss of focus, when the grid's current
    // row may already be another one.
    m_editRow = row;
    m_oldName = m_model.Rows().at(row).Name;
    const QRect cell = SGFelder->visualItemRect(SGFelder->item(row, 0));
    // The edit is four pixels taller than the cell, two above and two below, to make room for its
    // frame.
    EdtInplace->setGeometry(cell.adjusted(0, -2, 0, 2));
    {
        const QSignalBlocker blocker(EdtInplace);
        EdtInplace->setText(m_oldName);
    }
    // With everything selected, the first character typed replaces the old name.
    EdtInplace->selectAll();
    EdtInplace->show();
    EdtInplace->setFocus();
}

// Stores the overlay's text and closes it, or keeps it open when the name is refused. Answers true
// also when there is nothing to finish, so that AcceptClick can go on.
bool TDlgDQStruktur::FinishRename()
{
    // The duplicate warning takes the focus from the overlay, and that FocusOut calls this method
    // again. m_finishing stops the second run, which would open another warning.
    if (m_editRow < 0 || m_finishing)
        return true;
    m_finishing = true;
    bool done = true;
    switch (m_model.Rename(m_editRow, EdtInplace->text())) {
    case TFieldNamesModel::rnStored:
        break;
    case TFieldNamesModel::rnEmpty:
        done = false;
        break;
    case TFieldNamesModel::rnDuplicate: {
        TExtDialog dup(this);
        dup.Title = QStringLiteral("Hinweis!");
        dup.DialogType = mtWarning;
        dup.SetBtnSystem({ mbOK, mbCancel });
        dup.Info = { QStringLiteral("Den Feldnamen \"%s\" gibt es bereits!"), QString(),
            QStringLiteral("Die Feldnamen müssen eindeutig sein!") };
        // OK returns to the overlay, Cancel drops the change.
        done = dup.RunFmt(CleanFieldName(EdtInplace->text())) != mrOk;
        break;
    }
    }
    if (done) {
        const int row = m_editRow;
        // Cleared before hiding, so that a FocusOut caused by the hiding finds no rename to
        // finish. The row was copied first because FillGrid still needs it.
        m_editRow = -1;
        EdtInplace->hide();
        FillGrid(row);
    } else {
        EdtInplace->show();
        EdtInplace->setFocus();
    }
    m_finishing = false;
    return done;
}

// Handles the keys and focus changes of three widgets: the overlay, the grid and the edit for new
// names. Returning true swallows a key; everything else goes on to the base class.
bool TDlgDQStruktur::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdtInplace) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                // Escape puts the old name back and then leaves by the same way as Enter. Rename
                // accepts a row's own unchanged name, so no warning appears. Swallowing the key
                // keeps it from closing the dialog.
                EdtInplace->setText(m_oldName);
                SGFelder->setFocus();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Moving the focus is what stores the name, through the FocusOut branch below. The
                // key is swallowed so that it does not also press the default button.
                SGFelder->setFocus();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && EdtInplace->isVisible()) {
            FinishRename();
        }
    } else if (watched == SGFelder && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keys with Ctrl or Alt are left out, so that shortcuts do not start a rename.
        const bool printable = !key->text().isEmpty() && key->text().at(0).isPrint()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (key->key() == Qt::Key_F2 || printable) {
            StartRename();
            // The key went to the grid, so its character is inserted by hand and replaces the
            // selected old name. F2 leaves the old name for editing. The overlay stays hidden when
            // StartRename had nothing to rename.
            if (printable && EdtInplace->isVisible())
                EdtInplace->insert(key->text());
            return true;
        }
    } else if (watched == EdtFeldname) {
        // While the edit has the focus, Enter adds the name.
        if (event->type() == QEvent::FocusIn) {
            BtnOK->SetDefault(false);
            BtnFeldAdd->SetDefault(true);
        } else if (event->type() == QEvent::FocusOut) {
            BtnFeldAdd->SetDefault(false);
            BtnOK->SetDefault(true);
        }
    }
    return TForm::eventFilter(watched, event);
}

QString TDlgDQStruktur::AskNewFile()
{
    // Asks again after each refused file until one is accepted or the user cancels. The result is
    // the checked path, which may have gained ".txt".
    for (;;) {
        const QString chosen = FileAsker()(this);
        if (chosen.isEmpty())
            return {};
        QString error;
        const QString file = CheckNewSourceFile(chosen, error);
        if (!file.isEmpty())
            return file;
        TExtDialog refuse(this);
        refuse.Title = QStringLiteral("Hinweis!");
        refuse.DialogType = mtWarning;
        refuse.SetBtnSystem({ mbOK });
        // Info takes one entry per line, so the message is cut at its line breaks.
        refuse.Info = error.split(u'\n');
        refuse.Run();
    }
}

void TDlgDQStruktur::AcceptClick()
{
    // A name still in the overlay is not yet in the model and would be missing from what is
    // applied. A refused name stops the accepting.
    if (EdtInplace->isVisible() && !FinishRename())
        return;
    if (!m_model.HasContent())
        return;
    QString file;
    if (m_model.IsNew()) {
        // Asked before anything is applied, so cancelling the chooser leaves the settings as they
        // were. For an existing source file stays empty, and Apply does not use it.
        file = AskNewFile();
        if (file.isEmpty())
            return; // the dialog stays open
    }
    m_model.Apply(m_info, file);
    // Saving must follow Apply, which puts the names and, for a new source, the file into m_info.
    SaveOwnSourceOrWarn(m_info, this);
    MarkLayoutChanged();
    SetModalResult(mrOk);
}

bool ExecuteDQStrukturDlg(TSeriendruckInfo& info, bool newSource, QWidget* parent)
{
    TDlgDQStruktur dialog(info, newSource, parent);
    // When this is true, info already holds the new field names and the caller has nothing left to
    // apply.
    return dialog.ShowModal() == mrOk;
}
