/*
 * Builds the record editor window and ties its controls to TRecordEditorModel. Handlers follow one
 * pattern: call the model, then ShowModel to redraw edits, number, count and button states from
 * it. Typing goes the other way, through textEdited into the model's Edit, and reaches the data
 * source only when the model stores it. The field edits are created at run time from the source's
 * field names and built anew after the field-name dialog has changed them. ExecuteDQBearbeitenDlg
 * runs the window, saves on closing and then renews filter and sort.
 */
#include "dialogs/printing/record_editor_dlg.h"

#include "controls/image_buttons.h"
#include "controls/labels.h"
#include "controls/num_edit.h"
#include "dialogs/printing/field_names_dlg.h"
#include "dialogs/printing/own_source_save.h"
#include "printing/seriendruck_info.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr int HelpDQBearbeiten = 307;
// Distance in pixels from one field row to the next: the edits are 21 high, which leaves a gap of
// 2. The scroll step and the height of the scroll area are derived from it.
constexpr int RowStep = 23;

TImgSpeedBtn* NewNavButton(TImgButtonKind kind, const QString& name, const QString& hint, QWidget* parent)
{
    auto* button = new TImgSpeedBtn(parent);
    button->setObjectName(name);
    button->SetKind(kind);
    button->setToolTip(hint);
    button->setFixedSize(23, 22);
    return button;
}

TImgButton* NewButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new TImgButton(bkCustom, caption, parent);
    button->setObjectName(name);
    // In a Qt dialog an auto-default button can take the Enter key, which here serves to walk
    // through the fields.
    button->setAutoDefault(false);
    button->setMinimumWidth(130);
    return button;
}

} // namespace

TDlgDQBearbeiten::TDlgDQBearbeiten(TSeriendruckInfo& info, QWidget* parent)
    : TForm(parent)
    , m_info(info)
    , m_model(info)
{
    setObjectName(QStringLiteral("DlgDQBearbeiten"));
    setWindowTitle(QStringLiteral("Daten der Datenquelle bearbeiten ..."));
    SetHelpContext(HelpDQBearbeiten);

    auto* lblRecord = new QLabel(QStringLiteral("Datensatz:"), this);
    auto* lblCount = new QLabel(QStringLiteral("Datensätze (gesamt):"), this);
    TxtAnzahl = new TInfoLabel(this);
    TxtAnzahl->setObjectName(QStringLiteral("TxtAnzahl"));
    TxtAnzahl->SetAutoSize(false);
    TxtAnzahl->setFixedSize(60, 21);

    TBSerDruck2 = new QWidget(this);
    TBSerDruck2->setObjectName(QStringLiteral("TBSerDruck2"));
    TBSDFirst = NewNavButton(
        bkArrowStart, QStringLiteral("TBSDFirst"), QStringLiteral("Erster Datensatz"), TBSerDruck2);
    TBSDPrev = NewNavButton(
        bkArrowLeft, QStringLiteral("TBSDPrev"), QStringLiteral("Vorheriger Datensatz"), TBSerDruck2);
    NESDRecNo = new TNumEdit(TBSerDruck2);
    NESDRecNo->setObjectName(QStringLiteral("NESDRecNo"));
    NESDRecNo->SetBlankAllowed(false);
    NESDRecNo->SetAlignment(TLeftRight::taRightJustify);
    NESDRecNo->setFixedWidth(50);
    // The filter turns Enter in the number box into a move to the first field; the field edits get
    // the same filter in BuildFieldRows.
    NESDRecNo->installEventFilter(this);
    TBSDNext = NewNavButton(
        bkArrowRight, QStringLiteral("TBSDNext"), QStringLiteral("Nächster Datensatz"), TBSerDruck2);
    TBSDLast = NewNavButton(
        bkArrowEnd, QStringLiteral("TBSDLast"), QStringLiteral("Letzter Datensatz"), TBSerDruck2);
    auto* bar = new QHBoxLayout(TBSerDruck2);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(1);
    for (QWidget* widget :
        std::initializer_list<QWidget*> { TBSDFirst, TBSDPrev, NESDRecNo, TBSDNext, TBSDLast })
        bar->addWidget(widget);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->verticalScrollBar()->setSingleStep(RowStep);
    // The width is the label column (152), the edit (223), a margin and the scroll bar, so the bar
    // never covers an edit. The height is 23 * 10 + 8 = 238, room for ten rows; further ones
    // scroll.
    ScrollBox1->setFixedSize(
        152 + 223 + 8 + ScrollBox1->verticalScrollBar()->sizeHint().width(), RowStep * 10 + 8);

    BtnSchliessen = NewButton(QStringLiteral("BtnSchliessen"), QStringLiteral("&Schließen"), this);
    // The only button here that gives mrOk, which ExecuteDQBearbeitenDlg takes as its success
    // result.
    BtnSchliessen->SetModalResult(mrOk);
    BtnNeu = NewButton(QStringLiteral("BtnNeu"), QStringLiteral("&Neuer Datensatz"), this);
    BtnLoeschen = NewButton(QStringLiteral("BtnLoeschen"), QStringLiteral("&Löschen"), this);
    BtnUndo = NewButton(QStringLiteral("BtnUndo"), QStringLiteral("&Wiederherstellen"), this);
    BtnStruktur = NewButton(QStringLiteral("BtnStruktur"), QStringLiteral("&Datenquelle"), this);
    BtnHilfe = new TImgButton(bkHelp, QStringLiteral("&Hilfe"), this);
    BtnHilfe->setObjectName(QStringLiteral("BtnHilfe"));
    BtnHilfe->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(lblRecord);
    top->addWidget(TBSerDruck2);
    top->addSpacing(16);
    top->addWidget(lblCount);
    top->addWidget(TxtAnzahl);
    top->addStretch();
    auto* buttons = new QVBoxLayout;
    for (QWidget* button :
        std::initializer_list<QWidget*> { BtnSchliessen, BtnNeu, BtnLoeschen, BtnUndo, BtnStruktur })
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(BtnHilfe);
    auto* layout = new QGridLayout(this);
    layout->addLayout(top, 0, 0);
    layout->addWidget(ScrollBox1, 1, 0);
    layout->addLayout(buttons, 0, 1, 2, 1);
    // The window takes its size from the layout and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    TBSDFirst->OnClick = [this](QObject*) { Go(TRecordEditorModel::goFirst); };
    TBSDPrev->OnClick = [this](QObject*) { Go(TRecordEditorModel::goPrev); };
    TBSDNext->OnClick = [this](QObject*) { Go(TRecordEditorModel::goNext); };
    TBSDLast->OnClick = [this](QObject*) { Go(TRecordEditorModel::goLast); };
    // Runs when the focus leaves the number box. An untouched "NEU" is left alone, so passing
    // through the box does not end the entry of a new record.
    NESDRecNo->OnExit = [this](QObject*) {
        if (m_model.NewRecordMode() && NESDRecNo->text() == m_model.RecordNumberText())
            return;
        const int number = NESDRecNo->Value();
        // The box counts from 1, the record index from 0. An unchanged number must not reach
        // GoToNumber, as that would store pending edits and end the chance to undo them. ShowModel
        // still runs and restores the proper text.
        if (m_model.NewRecordMode() || number != m_info.GetRecordIndex() + 1) {
            m_model.GoToNumber(number);
        }
        ShowModel();
    };
    // The model stores pending edits before it empties the fields, so repeated clicks enter one
    // record after another.
    BtnNeu->OnClick = [this](QObject*) {
        m_model.NewRecord();
        ShowModel();
        FocusField(0);
    };
    BtnLoeschen->OnClick = [this](QObject*) {
        m_model.Delete();
        ShowModel();
        FocusField(0);
    };
    BtnUndo->OnClick = [this](QObject*) {
        m_model.Undo();
        ShowModel();
        FocusField(0);
    };
    BtnStruktur->OnClick = [this](QObject*) { StrukturClick(); };

    // The order matters: Open picks the record and loads its values, BuildFieldRows creates the
    // edits, and ShowModel needs both. FocusField comes last because it needs an existing edit.
    m_model.Open();
    BuildFieldRows();
    ShowModel();
    FocusField(0);
}

TDlgDQBearbeiten::~TDlgDQBearbeiten() = default;

void TDlgDQBearbeiten::BuildFieldRows()
{
    // Deleting the container also deletes the labels and edits, which are its children. Both lists
    // are cleared at once so that no dangling pointers stay behind; on the first call m_rows is
    // null and the delete does nothing.
    delete m_rows;
    m_labels.clear();
    m_edits.clear();
    m_rows = new QWidget;
    const int count = m_model.FieldCount();
    for (int i = 0; i < count; ++i) {
        auto* label = new QLabel(m_info.GetFieldName(i) + u':', m_rows);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(4, RowStep * i + 8 - 3, 137, 19);
        auto* edit = new QLineEdit(m_rows);
        edit->setObjectName(QStringLiteral("EdtFeld%1").arg(i));
        edit->setGeometry(152, RowStep * i + 4, 223, 21);
        edit->installEventFilter(this);
        // The lambda keeps the field index by value. It stays right because a change of the fields
        // replaces all edits together with their connections.
        connect(
            edit, &QLineEdit::textEdited, this, [this, i](const QString& text) { m_model.Edit(i, text); });
        label->setBuddy(edit);
        m_labels.append(label);
        m_edits.append(edit);
    }
    // With 3 fields the height is 23 * 3 + 8 = 77. The scroll area shows the container at this
    // size, so it has to be set from the field count.
    m_rows->setFixedSize(152 + 223 + 4, RowStep * count + 8);
    ScrollBox1->setWidget(m_rows);
    // Only now are the rows in this window: a Tab order set across windows is dropped.
    QWidget* before = NESDRecNo;
    for (QLineEdit* edit : std::as_const(m_edits)) {
        setTabOrder(before, edit);
        before = edit;
    }
}

void TDlgDQBearbeiten::ShowModel()
{
    const QStringList& values = m_model.Values();
    for (int i = 0; i < m_edits.size(); ++i) {
        const QSignalBlocker blocker(m_edits.at(i)); // only the user's typing counts as a change
        m_edits.at(i)->setText(values.value(i));
    }
    {
        const QSignalBlocker blocker(NESDRecNo);
        // An empty source still gets the valid range 1 to 1. The text comes from the model because
        // it can be "NEU" instead of a number.
        NESDRecNo->SetMinValue(1);
        NESDRecNo->SetMaxValue(std::max(m_model.RecordCount(), 1));
        NESDRecNo->SetText(m_model.RecordNumberText());
    }
    TxtAnzahl->SetCaptionInt(m_model.RecordCount());
    const bool records = m_model.HasRecords();
    TBSDFirst->setEnabled(m_model.CanGoBack());
    TBSDPrev->setEnabled(m_model.CanGoBack());
    TBSDNext->setEnabled(m_model.CanGoForward());
    TBSDLast->setEnabled(m_model.CanGoForward());
    NESDRecNo->setEnabled(records);
    BtnLoeschen->setEnabled(records);
}

// An index without an edit yields a null pointer and is ignored, which covers a source without
// fields. The scroll area follows the focus, so a row outside the ten visible ones comes into
// view.
void TDlgDQBearbeiten::FocusField(int field)
{
    if (QLineEdit* edit = m_edits.value(field)) {
        edit->setFocus();
        ScrollBox1->ensureWidgetVisible(edit);
    }
}

void TDlgDQBearbeiten::Go(TRecordEditorModel::TGo where)
{
    m_model.Navigate(where);
    ShowModel();
}

void TDlgDQBearbeiten::StrukturClick()
{
    // Pending edits are stored and saved first, while the values still match the present fields.
    m_model.Store();
    SaveOwnSourceOrWarn(m_info, this);
    if (!ExecuteDQStrukturDlg(m_info, false, this))
        return;
    // The model has to read its values again before the rows are rebuilt and filled, because field
    // count and names may have changed.
    m_model.Reshow();
    BuildFieldRows();
    ShowModel();
    FocusField(0);
}

bool TDlgDQBearbeiten::Finish()
{
    // Without pending edits Store does nothing, but the save is still carried out.
    m_model.Store();
    return SaveOwnSourceOrWarn(m_info, this);
}

// Gets the key presses of the number box and the field edits before they do. Returning true
// consumes a key, so a handled Enter goes no further.
bool TDlgDQBearbeiten::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == NESDRecNo && enter) {
            FocusField(0); // leaving the number goes to the record
            return true;
        }
        // Another watched object gives -1, as the list holds no null pointers, and its key falls
        // through to the base class.
        const int field = m_edits.indexOf(qobject_cast<QLineEdit*>(watched));
        if (field >= 0) {
            if (enter && field == m_edits.size() - 1) {
                // Enter in the last field finishes the record and starts the next one. Without
                // edits the key is swallowed, so holding Enter does not leave the current record.
                if (m_model.Modified())
                    BtnNeu->click();
                return true;
            }
            if (enter || key == Qt::Key_Down) {
                // Stops at the last field: with 4 fields, Down in field 3 stays at 3. Enter gets
                // here only from the fields before it.
                FocusField(std::min(field + 1, int(m_edits.size()) - 1));
                return true;
            }
            if (key == Qt::Key_Up) {
                FocusField(std::max(field - 1, 0));
                return true;
            }
        }
    }
    return TForm::eventFilter(watched, event);
}

bool ExecuteDQBearbeitenDlg(TSeriendruckInfo& info, QWidget* parent)
{
    int result;
    {
        TDlgDQBearbeiten dialog(info, parent);
        result = dialog.ShowModal();
        dialog.Finish(); // closing in any way stores and saves
    }
    // Runs however the window was closed, because the edited values can change which records pass
    // the filter and how they sort.
    info.ApplyFilterAndSort();
    if (result == mrOk)
        info.SyncFilteredPosition();
    return result == mrOk;
}
