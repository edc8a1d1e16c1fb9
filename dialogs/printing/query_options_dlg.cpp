/*
 * Edits the filter conditions and sort keys of a mail-merge source on two pages. The constructor
 * loads them from the source into a model; the widgets report user input to that model, and
 * ShowModel sets the widgets from it again where one choice affects others. The source is not
 * written while the window is open: ExecuteDQOptionenDlg applies the model after OK. Whoever adds
 * a widget has to connect both directions, its handler into the model and its display in
 * ShowModel.
 */
#include "dialogs/printing/query_options_dlg.h"

#include "controls/check_boxes.h"
#include "controls/image_buttons.h"
#include "controls/panels.h"
#include "printing/seriendruck_info.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Each page carries its own help context, which the help button reads from the page shown.
constexpr int HelpFilter = 308;
constexpr int HelpSort = 309;

QComboBox* NewListCombo(QWidget* parent, const QStringList& items, const QString& name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->addItems(items);
    return combo;
}

} // namespace

// Changes only the text drawn for the list row; the item itself stays empty. Both conditions are
// needed: a field with an empty name further down remains blank.
void TNoneItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.row() == 0 && option->text.isEmpty())
        option->text = QStringLiteral("(ohne)");
}

// Takes the same way as the drawing, so the text shown for a row can be read without painting it.
QString TNoneItemDelegate::DisplayTextAt(const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    initStyleOption(&option, index);
    return option.text;
}

QComboBox* TDlgDQOptionen::NewFieldCombo(QWidget* parent, const QStringList& names)
{
    auto* combo = new QComboBox(parent);
    // The empty entry at index 0 means no field and shifts the names by one: with the fields
    // Anrede, Vorname and Name, Vorname has index 2. The handlers pass this index to the model
    // unchanged.
    combo->addItem(QString());
    combo->addItems(names);
    // A combo box does not take ownership of its delegate; the parent makes sure it is deleted.
    combo->setItemDelegate(new TNoneItemDelegate(combo));
    combo->setMinimumWidth(140);
    return combo;
}

TDlgDQOptionen::TDlgDQOptionen(TSeriendruckInfo& info, QWidget* parent)
    : TForm(parent)
    , m_model(info.GetFieldCount())
{
    setObjectName(QStringLiteral("DlgDQOptionen"));
    setWindowTitle(QStringLiteral("Seriendruck-Optionen"));
    const QStringList names = info.GetFieldNames();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(false);

    // ---- filter page
    TSFilter = new QWidget;
    TSFilter->setObjectName(QStringLiteral("TSFilter"));
    ::SetHelpContext(TSFilter, HelpFilter);
    auto* grid = new QGridLayout(TSFilter);
    grid->addWidget(new QLabel(QStringLiteral("Feld:"), TSFilter), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Vergleich:"), TSFilter), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Vergleichen mit:"), TSFilter), 0, 3);
    QWidget* previous = nullptr;
    // Remembers the widget passed last, so the order of the calls matters. The first call has no
    // predecessor and only stores its widget.
    auto chain = [&previous](QWidget* widget) {
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    };
    for (int k = 0; k < MaxFilterConditions; ++k) {
        // Grid row 0 holds the headings. The object names count from 1 as well, so condition 0
        // owns CBFeld1.
        const int row = k + 1;
        // The first condition has no predecessor to be joined to, so CBOpp[0] gets no box, and
        // ShowModel tests the pointer before using it. The first connector is therefore called
        // CBOpp2.
        if (k > 0) {
            CBOpp[k] = NewListCombo(TSFilter, ConnectorNames(), QStringLiteral("CBOpp%1").arg(row));
            grid->addWidget(CBOpp[k], row, 0);
            chain(CBOpp[k]);
            // The signal activated comes only from the user, not from setCurrentIndex, so
            // ShowModel cannot call this handler again. The index k is captured by value because
            // the loop variable is gone by then.
            connect(CBOpp[k], &QComboBox::activated, this, [this, k](int item) {
                m_model.SetConnector(k, item);
                ShowModel();
            });
        }
        CBFeld[k] = NewFieldCombo(TSFilter, names);
        CBFeld[k]->setObjectName(QStringLiteral("CBFeld%1").arg(row));
        CBComp[k] = NewListCombo(TSFilter, ComparisonNames(), QStringLiteral("CBComp%1").arg(row));
        EdtValue[k] = new QLineEdit(TSFilter);
        EdtValue[k]->setObjectName(QStringLiteral("EdtValue%1").arg(row));
        grid->addWidget(CBFeld[k], row, 1);
        grid->addWidget(CBComp[k], row, 2);
        grid->addWidget(EdtValue[k], row, 3);
        chain(CBFeld[k]);
        chain(CBComp[k]);
        chain(EdtValue[k]);
        // A field choice can change what is enabled elsewhere, so all rows are shown anew.
        connect(CBFeld[k], &QComboBox::activated, this, [this, k](int item) {
            m_model.SetField(k, item);
            ShowModel();
        });
        connect(CBComp[k], &QComboBox::activated, this, [this, k](int item) {
            m_model.SetComparison(k, item);
            ShowModel();
        });
        // Typing only updates the model; the text already stands in the edit, so nothing has to be
        // shown again.
        connect(EdtValue[k], &QLineEdit::textEdited, this,
            [this, k](const QString& text) { m_model.SetValue(k, text); });
    }
    grid->setColumnMinimumWidth(0, 70);
    // The conditions fill rows 1 to MaxFilterConditions; the empty row after them takes up spare
    // height and keeps them together at the top.
    grid->setRowStretch(MaxFilterConditions + 1, 1);
    // The page was created without a parent; the tab widget becomes its owner here.
    PageControl1->addTab(TSFilter, QStringLiteral("Datensätze filtern"));

    // ---- sort page
    TSSort = new QWidget;
    TSSort->setObjectName(QStringLiteral("TSSort"));
    ::SetHelpContext(TSSort, HelpSort);
    auto* sortLayout = new QVBoxLayout(TSSort);
    // Builds the widgets of one sort key and stores them through the reference parameters in the
    // members. The handlers capture key by value, since they outlive this call.
    auto makeKey = [&](int key, TOskGroupBox*& group, QComboBox*& combo, TOskPanel*& panel,
                       TMyRadioButton*& asc, TMyRadioButton*& desc) {
        group = new TOskGroupBox(QStringLiteral("%1. Sortierschlüssel:").arg(key + 1), TSSort);
        group->setObjectName(QStringLiteral("GBSort%1").arg(key + 1));
        combo = NewFieldCombo(group, names);
        combo->setObjectName(QStringLiteral("CBSort%1").arg(key + 1));
        panel = new TOskPanel(group);
        panel->setObjectName(QStringLiteral("PnSortType%1").arg(key + 1));
        // Radio buttons exclude each other within one parent. A panel for each key therefore keeps
        // the directions of the two keys independent.
        asc = new TMyRadioButton(panel);
        asc->setObjectName(QStringLiteral("RBSortAsc%1").arg(key + 1));
        asc->SetCaption(QStringLiteral("Aufsteigend"));
        desc = new TMyRadioButton(panel);
        desc->setObjectName(QStringLiteral("RBSortDesc%1").arg(key + 1));
        desc->SetCaption(QStringLiteral("Absteigend"));
        auto* panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(4, 2, 4, 2);
        panelLayout->addWidget(asc);
        panelLayout->addWidget(desc);
        auto* row = new QHBoxLayout(group);
        row->addWidget(combo, 1, Qt::AlignTop);
        row->addWidget(panel);
        sortLayout->addWidget(group);
        chain(combo);
        chain(asc);
        chain(desc);
        connect(combo, &QComboBox::activated, this, [this, key](int item) {
            m_model.SetSortField(key, item);
            ShowModel();
        });
        connect(asc, &QRadioButton::clicked, this, [this, key] { m_model.SetSortDescending(key, false); });
        connect(desc, &QRadioButton::clicked, this, [this, key] { m_model.SetSortDescending(key, true); });
    };
    makeKey(0, GBSort1, CBSort1, PnSortType1, RBSortAsc1, RBSortDesc1);
    makeKey(1, GBSort2, CBSort2, PnSortType2, RBSortAsc2, RBSortDesc2);
    sortLayout->addStretch();
    PageControl1->addTab(TSSort, QStringLiteral("Datensätze sortieren"));

    // ---- buttons
    BtnOK = new TImgButton(bkOK, QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new TImgButton(bkCancel, QStringLiteral("Abbrechen"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnLoeschen = new TImgButton(bkCustom, QStringLiteral("&Alle löschen"), this);
    BtnLoeschen->setObjectName(QStringLiteral("BtnLoeschen"));
    BtnHilfe = new TImgButton(bkHelp, QStringLiteral("&Hilfe"), this);
    BtnHilfe->setObjectName(QStringLiteral("BtnHilfe"));
    for (TImgButton* button : { BtnOK, BtnCancel, BtnLoeschen, BtnHilfe }) {
        button->setAutoDefault(false);
        chain(button);
    }
    // Clears only the page in view and only in the model; the source keeps its options until OK.
    BtnLoeschen->OnClick = [this](QObject*) {
        if (PageControl1->currentWidget() == TSFilter)
            m_model.ClearConditions();
        else
            m_model.ClearSort();
        ShowModel();
    };
    // The help of the page shown; the form itself has no context, so the button asks here.
    BtnHilfe->OnClick = [this](QObject*) { ShowHelpContext(OwnHelpContext(PageControl1->currentWidget())); };

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnLoeschen);
    buttons->addWidget(BtnHilfe);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    // The window takes the size its layout asks for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Comes last, because ShowModel uses the widgets of both pages.
    m_model.Load(info);
    ShowModel();
}

TDlgDQOptionen::~TDlgDQOptionen() = default;

// Sets the widgets from the model. Disabled boxes get index -1 and are blank, unlike an enabled
// field box without a choice, which stands at index 0, the "none" entry.
void TDlgDQOptionen::ShowModel()
{
    for (int k = 0; k < MaxFilterConditions; ++k) {
        const TQueryOptionsModel::TRow& row = m_model.Row(k);
        const bool used = m_model.RowUsed(k);
        // The blockers are named variables, so they silence the change signals until the end of
        // this pass.
        const QSignalBlocker b1(CBFeld[k]), b2(CBComp[k]), b3(EdtValue[k]);
        CBFeld[k]->setEnabled(row.FieldEnabled);
        CBFeld[k]->setCurrentIndex(row.FieldEnabled ? row.Field : -1);
        CBComp[k]->setEnabled(used);
        CBComp[k]->setCurrentIndex(used ? row.Comparison : -1);
        EdtValue[k]->setEnabled(used);
        // Set only when different: setText would move the cursor to the end while the user is
        // editing.
        if (EdtValue[k]->text() != row.Value)
            EdtValue[k]->setText(row.Value);
        if (CBOpp[k]) {
            const QSignalBlocker b4(CBOpp[k]);
            CBOpp[k]->setEnabled(row.FieldEnabled);
            CBOpp[k]->setCurrentIndex(row.FieldEnabled ? row.Connector : -1);
        }
    }
    const std::array<QComboBox*, 2> combos { CBSort1, CBSort2 };
    const std::array<TOskPanel*, 2> panels { PnSortType1, PnSortType2 };
    const std::array<TMyRadioButton*, 2> asc { RBSortAsc1, RBSortAsc2 };
    const std::array<TMyRadioButton*, 2> desc { RBSortDesc1, RBSortDesc2 };
    GBSort2->SetEnabled(m_model.Key2Enabled());
    CBSort2->setEnabled(m_model.Key2Enabled());
    // The arrays above hold two entries each, so MaxSortKeys must not exceed two without extending
    // them.
    for (int key = 0; key < MaxSortKeys; ++key) {
        const QSignalBlocker b1(combos[key]);
        combos[key]->setCurrentIndex(m_model.SortField(key));
        // Of the two direction buttons only the one that applies is checked; the other goes off
        // because they share a parent.
        panels[key]->SetEnabled(m_model.SortPanelEnabled(key));
        (m_model.SortDescending(key) ? desc[key] : asc[key])->SetChecked(true);
    }
}

// On Cancel the changes vanish with the dialog's model. On OK they are applied while the dialog,
// which owns the model, still exists.
bool ExecuteDQOptionenDlg(TSeriendruckInfo& info, QWidget* parent)
{
    TDlgDQOptionen dialog(info, parent);
    if (dialog.ShowModal() != mrOk)
        return false;
    ApplyQueryOptions(dialog.Model(), info);
    return true;
}
