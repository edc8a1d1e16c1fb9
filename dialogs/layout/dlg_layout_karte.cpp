/*
 * Builds and runs the modal form for the settings of a whole sheet: card kind, paper and printer,
 * crop marks, bleeds and the general font. LoadSheet fills m_core from the sheet and the controls
 * from m_core; the handlers then write changes into m_core and show the texts derived from it, and
 * StoreSheet applies m_core to the sheet once the form has closed with mrYes. While code sets the
 * controls, m_loading keeps the guarded handlers from writing back. The fields are the exception
 * to storing at the end: a confirmed change of kind reassigns their areas while the form is still
 * open.
 */
#include "dialogs/layout/dlg_layout_karte.h"

#include "base/font_services.h"
#include "controls/check_boxes.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/font_class_icons.h"
#include "controls/font_style_lists.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "controls/num_input.h"
#include "controls/paint_box.h"
#include "controls/panels.h"
#include "controls/up_down_spin.h"
#include "dialogs/layout/dlg_schriften.h"
#include "dialogs/layout/fra_schrift.h"
#include "dialogs/layout/strip_button.h"
#include "document/card_kinds.h"
#include "document/felder.h"
#include "document/layout_karte.h"
#include "printing/osk_printer.h"
#include "printing/paper_formats.h"

#include <QAbstractItemView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int SheetHelpContext = 107;
constexpr int KindHelpContext = 143;
constexpr int OutputHelpContext = 112;
constexpr int BleedHelpContext = 111;
constexpr int CardFontHelpContext = 113;

// The message lives on the stack for one modal run. RunFmt puts its arguments into the %s marks in
// order, so the lower limit must come first.
void ReportRange(QWidget* owner, const QString& min, const QString& max)
{
    TExtDialog dialog(owner);
    dialog.Title = QStringLiteral("Fehlerhafter Wert!");
    dialog.DialogType = mtError;
    dialog.Info
        = { QStringLiteral("Der eingegebene Wert muss"), QStringLiteral("zwischen %s und %s liegen!") };
    dialog.RunFmt(min, max);
}

// Draws an entry as one vertically centred line, 2 pixels in.
void DrawLine(
    QPainter& painter, const QRect& rect, const QString& text, TOwnerDrawState state, const QWidget* box)
{
    const QPalette& palette = box->palette();
    const bool selected = state & odSelected;
    painter.fillRect(rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
    // Disabled is tested before selected, so an entry that is both gets the placeholder text
    // colour on the highlight background.
    painter.setPen(palette.color(state & odDisabled ? QPalette::PlaceholderText
            : selected                              ? QPalette::HighlightedText
                                                    : QPalette::Text));
    painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
}

// A side that the page couples to another: its value as plain text where an input would
// stand, the digits under those of the inputs, so that it does not pass for an input that
// lost its arrows.
QLabel* CoupledLabel(QWidget* parent, const char* name, const TIntInput* like)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // The width is read once, here, so the input must have its final width before the label is
    // made. BuildBleedPanel therefore creates the inputs, fixed at 70 pixels, ahead of the labels.
    label->setFixedWidth(like->width());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setContentsMargins(0, 0, like->SpinControl()->width() + 3, 0);
    return label;
}

} // namespace

TDlgLayoutKarte::TDlgLayoutKarte(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("DlgLayoutKarte"));
    setWindowTitle(QStringLiteral("Layout-Infos zum kompletten Blatt"));
    SetPosition(poScreenCenter);
    SetHelpContext(SheetHelpContext);

    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    // Each builder puts its group into a cell of the two by two grid: kind above output on the
    // left, bleeds above font on the right.
    BuildKindGroup(grid);
    BuildOutputGroup(grid);
    BuildBleedPanel(grid);
    BuildFontGroup(grid);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    // Carries mrNone so that pressing it does not close the form by itself: BtnUebernehmenClick
    // may still ask a question and sets mrYes only when the answer lets the form close.
    BtnUebernehmen = StripButton(QStringLiteral("&Übernehmen"), bkYes, mrNone, this);
    BtnUebernehmen->setObjectName(QStringLiteral("BtnUebernehmen"));
    BtnUebernehmen->SetDefault(true);
    BtnVerwerfen = StripButton(QStringLiteral("&Verwerfen"), bkNo, mrNo, this);
    BtnVerwerfen->setObjectName(QStringLiteral("BtnVerwerfen"));
    BtnVerwerfen->SetCancel(true);
    BtnHilfe = StripButton(QStringLiteral("&Hilfe"), bkHelp, mrNone, this);
    BtnHilfe->setObjectName(QStringLiteral("BtnHilfe"));
    buttons->addStretch();
    buttons->addWidget(BtnUebernehmen);
    buttons->addWidget(BtnVerwerfen);
    buttons->addWidget(BtnHilfe);

    // Has to wait until here, because it needs the inputs made by the builders above as well as
    // BtnVerwerfen, which is created after them.
    for (TIntInput* input : { IILinks, IIRechts, IIOben, IIUnten })
        input->SetCancelButton(BtnVerwerfen);
    FIFontSize->SetCancelButton(BtnVerwerfen);

    BtnUebernehmen->OnClick = [this](QObject*) { BtnUebernehmenClick(); };
    // The button opens the topic of the whole sheet whichever group has the focus; the groups
    // carry help contexts of their own.
    BtnHilfe->OnClick = [](QObject*) { ShowHelpContext(SheetHelpContext); };
}

TDlgLayoutKarte::~TDlgLayoutKarte()
{
    // Closing the window hides an open kind list, and the list reports that after this
    // dialog's own parts are gone.
    CBKartenArt->OnCloseUp = nullptr;
    // The draw handler reaches for the sketch and the list's view too, so it is detached along
    // with the close handler.
    CBKartenArt->OnDrawItem = nullptr;
}

void TDlgLayoutKarte::BuildKindGroup(QGridLayout* grid)
{
    GBKartenArt = new TOskGroupBox(QStringLiteral("Kartenart:"), this);
    GBKartenArt->setObjectName(QStringLiteral("GBKartenArt"));
    ::SetHelpContext(GBKartenArt, KindHelpContext);
    grid->addWidget(GBKartenArt, 0, 0);
    auto* box = new QGridLayout(GBKartenArt);

    CBKartenArt = new TDataComboBox(GBKartenArt);
    CBKartenArt->setObjectName(QStringLiteral("CBKartenArt"));
    CBKartenArt->SetStyle(csOwnerDrawFixed);
    CBKartenArt->SetDropDownCount(24);
    CBKartenArt->DefaultValue = 0;
    // The chooser order differs from the numeric codes, so each entry carries its kind code as its
    // object. SetValue, GetValue and the draw handler work with that code; an item index must not
    // be taken for a kind.
    for (uint8_t kind : CardKindChooserOrder)
        CBKartenArt->Items().AddObject(CardKindNames()[kind], kind);
    CBKartenArt->SetItemIndex(-1);
    box->addWidget(CBKartenArt, 0, 0, 1, 2);

    auto* sketch = new TPaintBox(GBKartenArt);
    sketch->setObjectName(QStringLiteral("PBLayout"));
    sketch->setFixedSize(CardKindPictureWidth, CardKindPictureHeight);
    sketch->OnPaint = [this](QPainter& painter) { PaintSketch(painter); };
    PBLayout = sketch;
    box->addWidget(PBLayout, 1, 0, 1, 2, Qt::AlignHCenter);

    box->addWidget(new QLabel(QStringLiteral("Blattformat:"), GBKartenArt), 2, 0);
    TxtBlattFormat = new QLabel(GBKartenArt);
    TxtBlattFormat->setObjectName(QStringLiteral("TxtBlattFormat"));
    box->addWidget(TxtBlattFormat, 2, 1);
    box->addWidget(new QLabel(QStringLiteral("Kartenformat:"), GBKartenArt), 3, 0);
    TxtKartenFormat = new QLabel(GBKartenArt);
    TxtKartenFormat->setObjectName(QStringLiteral("TxtKartenFormat"));
    box->addWidget(TxtKartenFormat, 3, 1);
    box->setColumnStretch(1, 1);

    CBKartenArt->OnDrawItem
        = [this](QObject*, QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) {
              DrawLine(painter, rect, CBKartenArt->Items()[index], state, CBKartenArt);
              // While browsing the open list, the sketch shows the entry under the selection.
              if ((state & odSelected) && !(state & odComboBoxEdit) && CBKartenArt->view()->isVisible()) {
                  // Painting a selected entry serves as the notice that the selection in the open
                  // list has moved. Drawing the closed box's own field (odComboBoxEdit) does not
                  // count, as that is no browsing. The comparison below keeps repeated paints of
                  // the same entry from repainting the sketch each time.
                  const int kind = int(CBKartenArt->Items().GetObject(index));
                  if (kind != m_browsedKind) {
                      m_browsedKind = kind;
                      PBLayout->update();
                  }
              }
          };
    CBKartenArt->OnCloseUp = [this](QObject*) {
        // Back to -1 whether or not an entry was picked, so that PaintSketch falls back to the
        // kind held in m_core.
        m_browsedKind = -1;
        PBLayout->update();
    };
    CBKartenArt->OnChange = [this](QObject*) { CBKartenArtChange(); };
}

void TDlgLayoutKarte::BuildOutputGroup(QGridLayout* grid)
{
    GBDruckausgabe = new TOskGroupBox(QStringLiteral("Druckausgabe:"), this);
    GBDruckausgabe->setObjectName(QStringLiteral("GBDruckausgabe"));
    ::SetHelpContext(GBDruckausgabe, OutputHelpContext);
    grid->addWidget(GBDruckausgabe, 1, 0);
    auto* box = new QGridLayout(GBDruckausgabe);

    box->addWidget(new QLabel(QStringLiteral("Aktuelles Papierformat: "), GBDruckausgabe), 0, 0);
    TxtAktBlattformat = new QLabel(GBDruckausgabe);
    TxtAktBlattformat->setObjectName(QStringLiteral("TxtAktBlattformat"));
    box->addWidget(TxtAktBlattformat, 0, 1, 1, 2);

    box->addWidget(new QLabel(QStringLiteral("Ausgewähltes Papierformat:"), GBDruckausgabe), 1, 0);
    CBDruckformat = new TDataComboBox(GBDruckausgabe);
    CBDruckformat->setObjectName(QStringLiteral("CBDruckformat"));
    CBDruckformat->SetStyle(csOwnerDrawFixed);
    // The code 0 stands for the automatic choice; the other entries carry their paper format code.
    // CBDruckformatChange hands this code to m_core as it is.
    CBDruckformat->Items().AddObject(QStringLiteral("automatisch (wird durch die Kartenart bestimmt)"), 0);
    for (uint8_t paper : ChoosablePaperFormats)
        CBDruckformat->Items().AddObject(PaperFormatText(paper), paper);
    CBDruckformat->OnDrawItem
        = [this](QObject*, QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) {
              DrawLine(painter, rect, CBDruckformat->Items()[index], state, CBDruckformat);
          };
    CBDruckformat->OnChange = [this](QObject*) { CBDruckformatChange(); };
    box->addWidget(CBDruckformat, 1, 1, 1, 2);

    box->addWidget(new QLabel(QStringLiteral("Bevorzugter Drucker:"), GBDruckausgabe), 2, 0);
    CBDrucker = new TDataComboBox(GBDruckausgabe);
    CBDrucker->setObjectName(QStringLiteral("CBDrucker"));
    CBDrucker->SetStyle(csDropDownList);
    // Sorting moves the entries away from the order of the printer list, so the printer is loaded
    // and stored by its text, never by index.
    CBDrucker->SetSorted(true);
    box->addWidget(CBDrucker, 2, 1, 1, 2);

    // The crop mark controls and the printer box have no handler that writes into m_core;
    // StoreSheet reads them when the form has been accepted.
    CBSchnittmarken = new TMyCheckBox(GBDruckausgabe);
    CBSchnittmarken->setObjectName(QStringLiteral("CBSchnittmarken"));
    CBSchnittmarken->SetCaption(QStringLiteral("Schnittmarken:"));
    CBSchnittmarken->setToolTip(QStringLiteral("Zwischen den Kalenderseiten auf einem Blatt\r\nwerden "
                                               "Schnittmarken in der angegebenen\r\nFarbe ausgegeben."));
    box->addWidget(CBSchnittmarken, 3, 0);
    CBSchnittMFarbe = new TOskColorBox(GBDruckausgabe);
    CBSchnittMFarbe->setObjectName(QStringLiteral("CBSchnittMFarbe"));
    CBSchnittMFarbe->setFixedWidth(90);
    CBSchnittMFarbe->OnBtnClick = [](QObject*, uint32_t& color, uint8_t&, bool& changed) {
        // The colour is passed by reference and edited in place; the flag tells the box whether
        // the colour dialog was accepted.
        changed = ExecuteColorDialog(color, false);
    };
    box->addWidget(CBSchnittMFarbe, 3, 1, Qt::AlignLeft);
    box->setColumnStretch(2, 1);
}

void TDlgLayoutKarte::BuildBleedPanel(QGridLayout* grid)
{
    CPAnschnitte = new TOskCheckPanel(this);
    CPAnschnitte->setObjectName(QStringLiteral("CPAnschnitte"));
    CPAnschnitte->SetCaption(QStringLiteral("Blattanschnitte:"));
    CPAnschnitte->SetGroupBoxFrame(true);
    ::SetHelpContext(CPAnschnitte, BleedHelpContext);
    grid->addWidget(CPAnschnitte, 0, 1);
    auto* column = new QVBoxLayout(CPAnschnitte);
    column->setContentsMargins(10, 24, 10, 8);

    CBAddAnschnitte = new TMyCheckBox(CPAnschnitte);
    CBAddAnschnitte->setObjectName(QStringLiteral("CBAddAnschnitte"));
    CBAddAnschnitte->SetCaption(QStringLiteral("Angaben zum Blattformat hinzuaddieren"));
    column->addWidget(CBAddAnschnitte);

    PCAnschnitte = new QStackedWidget(CPAnschnitte);
    PCAnschnitte->setObjectName(QStringLiteral("PCAnschnitte"));
    column->addWidget(PCAnschnitte);
    column->addStretch();

    // The four inputs exist once and are shared by all pages. They start as children of the form
    // itself, which is how ShowBleedPage recognises that they have not been placed yet, and it
    // moves them into the page the card kind needs.
    const auto makeInput = [this](const char* name) {
        auto* input = new TIntInput(this);
        input->setObjectName(QString::fromLatin1(name));
        input->SetMin(0);
        input->SetMax(BleedInputMax);
        input->SetAutoRange(false);
        input->setFixedWidth(70);
        input->OnChangeValue = [this](QObject*) { BleedInputChange(); };
        input->OnRangeError = [this](QObject*, const QString& min, const QString& max, const QString&) {
            ReportRange(this, min, max);
        };
        return input;
    };
    IILinks = makeInput("IILinks");
    IIRechts = makeInput("IIRechts");
    IIOben = makeInput("IIOben");
    IIUnten = makeInput("IIUnten");

    // The order must match the bp constants, because the pages and m_pageGrids are indexed by them
    // below and in ShowBleedPage.
    const std::array<const char*, 4> names = { "TSAlle", "TSLinksRechts", "TSObenUnten", "TSGleich" };
    std::array<QWidget*, 4> pages {};
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i] = new QWidget(PCAnschnitte);
        pages[i]->setObjectName(QString::fromLatin1(names[i]));
        auto* cells = new QGridLayout(pages[i]);
        cells->setContentsMargins(0, 0, 0, 0);
        // All pages use the same cells: caption in column 0 or 3, "mm" two columns further on, and
        // the column between left free for the value. "Rechts:" at (0, 3) thus has its unit at (0,
        // 5) and its value at (0, 4).
        const std::array<std::pair<const char*, std::pair<int, int>>, 4> captions = {
            { { "Links:", { 0, 0 } }, { "Rechts:", { 0, 3 } }, { "Oben:", { 1, 0 } }, { "Unten:", { 1, 3 } } }
        };
        for (const auto& [caption, cell] : captions) {
            cells->addWidget(new QLabel(QString::fromLatin1(caption), pages[i]), cell.first, cell.second);
            cells->addWidget(new QLabel(QStringLiteral("mm"), pages[i]), cell.first, cell.second + 2);
        }
        cells->setColumnStretch(6, 1);
        m_pageGrids[i] = cells;
        PCAnschnitte->addWidget(pages[i]);
    }
    TSAlle = pages[bpAlle];
    TSLinksRechts = pages[bpLinksRechts];
    TSObenUnten = pages[bpObenUnten];
    TSGleich = pages[bpGleich];
    // The labels take the very cells that ShowBleedPage uses for the inputs, so on a page with a
    // label the input of that side has to stay hidden. On TSGleich three of the four value cells
    // hold labels, which leaves only (0, 1) for IILinks.
    TxtLRRechts = CoupledLabel(TSLinksRechts, "TxtLRRechts", IILinks);
    m_pageGrids[bpLinksRechts]->addWidget(TxtLRRechts, 0, 4);
    TxtOUUnten = CoupledLabel(TSObenUnten, "TxtOUUnten", IILinks);
    m_pageGrids[bpObenUnten]->addWidget(TxtOUUnten, 1, 4);
    TxtAGRechts = CoupledLabel(TSGleich, "TxtAGRechts", IILinks);
    m_pageGrids[bpGleich]->addWidget(TxtAGRechts, 0, 4);
    TxtAGOben = CoupledLabel(TSGleich, "TxtAGOben", IILinks);
    m_pageGrids[bpGleich]->addWidget(TxtAGOben, 1, 1);
    TxtAGUnten = CoupledLabel(TSGleich, "TxtAGUnten", IILinks);
    m_pageGrids[bpGleich]->addWidget(TxtAGUnten, 1, 4);
    // Comes after the inputs and page grids are made, since it moves the former into the latter.
    ShowBleedPage();

    CPAnschnitte->OnChecked = [this](QObject*) { CPAnschnitteChecked(); };
    CBAddAnschnitte->OnClick = [this](QObject*) { CBAddAnschnitteClick(); };
}

void TDlgLayoutKarte::BuildFontGroup(QGridLayout* grid)
{
    GBSchrift = new TOskGroupBox(QStringLiteral(" Schrift: "), this);
    GBSchrift->setObjectName(QStringLiteral("GBSchrift"));
    ::SetHelpContext(GBSchrift, CardFontHelpContext);
    grid->addWidget(GBSchrift, 1, 1);
    auto* box = new QGridLayout(GBSchrift);

    box->addWidget(new QLabel(QStringLiteral("Schriftart:"), GBSchrift), 0, 0);
    CBFontName = new TDataComboBox(GBSchrift);
    CBFontName->setObjectName(QStringLiteral("CBFontName"));
    CBFontName->SetStyle(csOwnerDrawVariable);
    CBFontName->SetItemHeight(16);
    CBFontName->SetDropDownCount(12);
    // The font class travels as the entry's object; the draw handler turns it into the icon beside
    // the name.
    for (const TFontClassEntry& entry : GetFontClassList())
        CBFontName->Items().AddObject(entry.Name, entry.FontClass);
    CBFontName->OnDrawItem
        = [this](QObject*, QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) {
              // Without a chosen entry the index can be -1, which must not reach the item list.
              if (index < 0 || index >= CBFontName->Items().Count())
                  return;
              DrawLine(painter, rect.adjusted(18, 0, 0, 0), CBFontName->Items()[index], state, CBFontName);
              // DrawLine gets the row without its first 18 pixels, so this strip is filled
              // separately and stays in the base colour even when the entry is selected. The icon
              // sits 1 pixel in and is centred as 16 pixels high: in a row of 20 it starts 2
              // pixels down.
              painter.fillRect(QRect(rect.left(), rect.top(), 18, rect.height()),
                  CBFontName->palette().color(QPalette::Base));
              painter.drawImage(rect.left() + 1, rect.top() + (rect.height() - 16) / 2,
                  FontClassBitmap(int(CBFontName->Items().GetObject(index))));
          };
    CBFontName->OnChange = [this](QObject*) { CBFontNameChange(); };
    box->addWidget(CBFontName, 0, 1, 1, 2);

    box->addWidget(new QLabel(QStringLiteral("Schnitt:"), GBSchrift), 1, 0);
    CBFontStyle = new TDataComboBox(GBSchrift);
    CBFontStyle->setObjectName(QStringLiteral("CBFontStyle"));
    CBFontStyle->SetStyle(csDropDownList);
    CBFontStyle->OnChange = [this](QObject*) { CBFontStyleChange(); };
    box->addWidget(CBFontStyle, 1, 1, 1, 2);

    box->addWidget(new QLabel(QStringLiteral("Größe:"), GBSchrift), 2, 0);
    FIFontSize = new TFloatInput(GBSchrift);
    FIFontSize->setObjectName(QStringLiteral("FIFontSize"));
    FIFontSize->SetMin(4);
    FIFontSize->SetMax(72);
    FIFontSize->SetIncrement(1);
    FIFontSize->SetPrecision(1);
    FIFontSize->SetAutoRange(false);
    FIFontSize->SetShowScrollbar(false);
    FIFontSize->setFixedWidth(80);
    FIFontSize->OnChangeValue = [this](QObject*) { FIFontSizeCommit(); };
    FIFontSize->OnRangeError = [this](QObject*, const QString& min, const QString& max, const QString&) {
        ReportRange(this, min, max);
    };
    box->addWidget(FIFontSize, 2, 1);

    BtnSchrift = StripButton(QString(), bkFont, mrNone, GBSchrift);
    BtnSchrift->setObjectName(QStringLiteral("BtnSchrift"));
    BtnSchrift->setToolTip(QStringLiteral("Generelle Kartenschrift auswählen"));
    BtnSchrift->OnClick = [this](QObject*) { BtnSchriftClick(); };
    box->addWidget(BtnSchrift, 2, 2, Qt::AlignRight);

    box->addWidget(new QLabel(QStringLiteral("Farbe:"), GBSchrift), 3, 0);
    CBFontColor = new TOskColorBox(GBSchrift);
    CBFontColor->setObjectName(QStringLiteral("CBFontColor"));
    CBFontColor->OnBtnClick = [](QObject*, uint32_t& color, uint8_t&, bool& changed) {
        changed = ExecuteColorDialog(color, false);
    };
    CBFontColor->OnChanged = [this](QObject*) { CBFontColorChanged(); };
    box->addWidget(CBFontColor, 3, 1, 1, 2);

    PnFontPreview = new QLabel(QString::fromUtf8(FontPreviewSample), GBSchrift);
    PnFontPreview->setObjectName(QStringLiteral("PnFontPreview"));
    PnFontPreview->setAlignment(Qt::AlignCenter);
    PnFontPreview->setFrameShape(QFrame::Panel);
    PnFontPreview->setFrameShadow(QFrame::Sunken);
    PnFontPreview->setMinimumHeight(40);
    box->addWidget(PnFontPreview, 4, 0, 1, 3);
    box->setColumnStretch(1, 1);
}

// ---- loading and storing ------------------------------------------------------------------------

bool TDlgLayoutKarte::Execute(TLayoutKarte& Sheet, TFelder& Felder, bool NewLayout, QWidget* Owner)
{
    // The form lasts for this one call, so the pointer to the fields that LoadSheet keeps cannot
    // outlive the caller's object.
    TDlgLayoutKarte dialog(Owner);
    dialog.LoadSheet(Sheet, Felder, NewLayout);
    if (dialog.ShowModal() != mrYes)
        return false;
    // The sheet is written only here. If the user confirmed a new kind, the fields were already
    // reassigned before ShowModal returned.
    dialog.StoreSheet(Sheet);
    return true;
}

void TDlgLayoutKarte::LoadSheet(const TLayoutKarte& sheet, TFelder& felder, bool newLayout)
{
    m_felder = &felder;
    // Handlers must stay quiet until every control is set. BleedInputChange, for one, reads all
    // four inputs at once: a report after the first SetValue below would store the old values of
    // the other three in m_core.
    m_loading = true;
    m_core.Load(sheet, newLayout);

    const QStringList& printers = OskPrinter().GetPrinters();
    CBDrucker->Items().Clear();
    for (const QString& name : printers)
        CBDrucker->Items().Add(name);

    // ShowFont raises m_loading too, but puts back the value it found, so the flag is still set
    // for the rest of this method.
    ShowFont();
    CBKartenArt->SetValue(m_core.Kind());
    // Kind 0 means that none is chosen yet: the box shows no entry, and the line below keeps the
    // apply button disabled until CBKartenArtChange finds one selected.
    if (m_core.Kind() == 0)
        CBKartenArt->SetItemIndex(-1);
    BtnUebernehmen->setEnabled(CBKartenArt->ItemIndex() >= 0);
    CBAddAnschnitte->SetChecked(m_core.BleedsAdded());
    CPAnschnitte->SetChecked(m_core.BleedsTicked());
    const TBleedMM inputs = m_core.Inputs();
    IILinks->SetValue(inputs.Left);
    IIRechts->SetValue(inputs.Right);
    IIOben->SetValue(inputs.Top);
    IIUnten->SetValue(inputs.Bottom);
    // The stored name is matched against the printers found and the result replaces it in m_core.
    // The box must have been filled before the text is set.
    m_core.PrinterName = TSheetCore::InstalledPrinter(printers, m_core.PrinterName);
    CBDrucker->SetText(m_core.PrinterName);
    CBDruckformat->SetValue(m_core.ChosenPaper());
    CBSchnittmarken->SetChecked(m_core.CropMarks);
    CBSchnittMFarbe->SetARGB(m_core.CropMarkColor);
    // The handlers that normally refresh these parts return early while m_loading is set, so
    // everything derived from m_core is shown explicitly.
    ShowCoupledLabels();
    ShowBleedPage();
    ShowTexts();
    m_loading = false;
}

void TDlgLayoutKarte::StoreSheet(TLayoutKarte& sheet)
{
    // Only these three values have to be collected; the rest reached m_core through the handlers.
    // m_keepStartKind is true after "Nein" to the question about the kind and tells ApplyTo to
    // keep the old one.
    m_core.PrinterName = CBDrucker->Text();
    m_core.CropMarks = CBSchnittmarken->Checked();
    m_core.CropMarkColor = CBSchnittMFarbe->GetARGB();
    m_core.ApplyTo(sheet, m_keepStartKind);
}

// ---- showing ----------------------------------------------------------------------------------

void TDlgLayoutKarte::ShowFont()
{
    // The old value is restored at the end instead of false, because this runs both inside
    // LoadSheet and on its own after the font dialog.
    const bool wasLoading = m_loading;
    m_loading = true;
    // A family that is not installed shows as the face drawn in its place; the name stays.
    const QString shown = ResolvedFontFamily(m_core.Font.Name());
    CBFontName->SetText(shown);
    TFontStyleList styles;
    FillStyleBox(CBFontStyle, shown, styles);
    // Only the list entry is selected; the style in m_core is not written, so merely showing a
    // font does not alter it. CBFontNameChange, in contrast, takes over the style it finds.
    CBFontStyle->SetItemIndex(SelectStyleIndex(styles, m_core.Font.Style));
    FIFontSize->SetValue(m_core.Font.Size);
    CBFontColor->SetARGB(m_core.Font.Color);
    m_loading = wasLoading;
    ShowPreview();
}

void TDlgLayoutKarte::ShowPreview()
{
    QFont font(m_core.Font.Name());
    // QFont wants whole points above zero, so the preview rounds: 10.5 shows as 11, and anything
    // that rounds to 0 shows as 1. The exact size stays in m_core.
    font.setPointSize(std::max(1, int(std::lround(m_core.Font.Size))));
    font.setBold(m_core.Font.GetBold());
    font.setItalic(m_core.Font.GetItalic());
    PnFontPreview->setFont(font);
    QPalette palette = PnFontPreview->palette();
    // The mask drops the opacity byte, so the sample is drawn opaque: 0x80FF0000 shows as plain
    // red.
    palette.setColor(QPalette::WindowText, QColor::fromRgb(QRgb(m_core.Font.Color & 0xFFFFFF)));
    PnFontPreview->setPalette(palette);
    SetPanelContrastColor(PnFontPreview);
}

// Moves the shared inputs to the page of the current card kind and enables or disables the panel.
// With kind 0 they are placed on the page with all four sides, but only while IILinks still
// belongs to the form; later calls with kind 0 leave the page as it is.
void TDlgLayoutKarte::ShowBleedPage()
{
    if (m_core.Kind() != 0) {
        const TBleedPageLayout layout = BleedPageOfKind(m_core.Kind());
        QGridLayout* cells = m_pageGrids[layout.Page];
        // The inputs a page does not show stay hidden on no page.
        const std::array<std::tuple<TIntInput*, bool, int, int>, 4> places = { {
            { IILinks, layout.Left, 0, 1 },
            { IIRechts, layout.Right, 0, 4 },
            { IIOben, layout.Top, 1, 1 },
            { IIUnten, layout.Bottom, 1, 4 },
        } };
        for (const auto& [input, shown, row, column] : places) {
            if (shown) {
                // Adding the input to another page's grid also makes it a child of that page. Qt
                // hides a widget when its parent changes, and an earlier kind may have hidden it
                // as well, hence the show().
                cells->addWidget(input, row, column);
                input->show();
            } else {
                // A hidden input keeps its value and stays on its former page; BleedInputChange
                // still reads it with the others.
                input->hide();
            }
        }
        PCAnschnitte->setCurrentIndex(layout.Page);
    } else if (!IILinks->parentWidget() || IILinks->parentWidget() == this) {
        // Before the first kind: all four inputs on their page.
        m_pageGrids[bpAlle]->addWidget(IILinks, 0, 1);
        m_pageGrids[bpAlle]->addWidget(IIRechts, 0, 4);
        m_pageGrids[bpAlle]->addWidget(IIOben, 1, 1);
        m_pageGrids[bpAlle]->addWidget(IIUnten, 1, 4);
        PCAnschnitte->setCurrentIndex(bpAlle);
    }
    CPAnschnitte->SetEnabled(m_core.BleedsEnabled());
}

void TDlgLayoutKarte::ShowCoupledLabels()
{
    // The labels of all pages are set, not just those in view, so CBKartenArtChange can switch the
    // page without calling this. These four follow the left input; the bottom side on TSObenUnten
    // follows the top one.
    for (QLabel* label : { TxtLRRechts, TxtAGRechts, TxtAGOben, TxtAGUnten })
        label->setText(m_core.CoupledLeftText());
    TxtOUUnten->setText(m_core.CoupledTopText());
}

void TDlgLayoutKarte::ShowTexts()
{
    TxtAktBlattformat->setText(m_core.PaperText());
    QPalette palette = TxtAktBlattformat->palette();
    // The normal colour is taken from the form, because the label's own palette may still hold the
    // red of an earlier error.
    palette.setColor(QPalette::WindowText,
        m_core.PaperError() ? QColor(255, 0, 0) : this->palette().color(QPalette::WindowText));
    TxtAktBlattformat->setPalette(palette);
    TxtBlattFormat->setText(m_core.BlattFormatText());
    TxtKartenFormat->setText(m_core.KartenFormatText());
}

void TDlgLayoutKarte::PaintSketch(QPainter& painter)
{
    painter.fillRect(PBLayout->rect(), PBLayout->palette().color(QPalette::Window));
    // An entry being browsed goes before the chosen kind. The mark for "not browsing" is -1, since
    // 0 is itself a kind code.
    DrawCardTypeBitmap(painter, m_browsedKind >= 0 ? m_browsedKind : m_core.Kind());
}

// ---- handlers -----------------------------------------------------------------------------------

void TDlgLayoutKarte::CBKartenArtChange()
{
    // m_core has to know the new kind first: the bleed page, the texts and the sketch are all
    // taken from it.
    m_core.SetKind(int(CBKartenArt->GetValue()));
    BtnUebernehmen->setEnabled(CBKartenArt->ItemIndex() >= 0);
    ShowBleedPage();
    ShowTexts();
    PBLayout->update();
}

void TDlgLayoutKarte::BleedInputChange()
{
    if (m_loading)
        return;
    // The order here is left, top, right, bottom, unlike the left, right, top, bottom in which the
    // controls are made and loaded.
    m_core.SetInputs({ IILinks->Value(), IIOben->Value(), IIRechts->Value(), IIUnten->Value() });
    ShowCoupledLabels();
    ShowTexts();
}

void TDlgLayoutKarte::CPAnschnitteChecked()
{
    if (m_loading)
        return;
    m_core.SetBleedsTicked(CPAnschnitte->Checked());
    ShowTexts();
}

void TDlgLayoutKarte::CBAddAnschnitteClick()
{
    if (m_loading)
        return;
    m_core.SetBleedsAdded(CBAddAnschnitte->Checked());
    ShowTexts();
}

void TDlgLayoutKarte::CBDruckformatChange()
{
    m_core.SetChosenPaper(int(CBDruckformat->GetValue()));
    ShowTexts();
}

void TDlgLayoutKarte::CBFontNameChange()
{
    if (m_loading)
        return;
    // From here on the picked name is the stored one. A substitute face that ShowFont displayed
    // for a family that is not installed enters the font only through such a choice.
    m_core.Font.SetName(CBFontName->Text());
    TFontStyleList styles;
    FillStyleBox(CBFontStyle, m_core.Font.Name(), styles);
    // The new family may not offer the old style, so the entry found can stand for another one. If
    // it lacks the bold bit, for instance, a bold font loses its bold below.
    const int index = SelectStyleIndex(styles, m_core.Font.Style);
    CBFontStyle->SetItemIndex(index);
    // The font takes the style the list shows, so that both agree.
    m_core.Font.SetBold(StyleBitsOfEntry(styles, index) & fsBold);
    m_core.Font.SetItalic(StyleBitsOfEntry(styles, index) & fsItalic);
    ShowPreview();
}

void TDlgLayoutKarte::CBFontStyleChange()
{
    if (m_loading)
        return;
    // The entry's value holds the style as bits, so one with both fsBold and fsItalic switches
    // both on. With nothing selected the font becomes neither bold nor italic.
    const int bits = CBFontStyle->ItemIndex() >= 0 ? int(CBFontStyle->GetValue()) : 0;
    m_core.Font.SetBold(bits & fsBold);
    m_core.Font.SetItalic(bits & fsItalic);
    ShowPreview();
}

void TDlgLayoutKarte::FIFontSizeCommit()
{
    if (m_loading)
        return;
    m_core.Font.Size = REAL(FIFontSize->Value());
    ShowPreview();
}

void TDlgLayoutKarte::CBFontColorChanged()
{
    // The colour is stored with its opacity byte, although the preview leaves that out.
    m_core.Font.Color = CBFontColor->GetARGB();
    ShowPreview();
}

void TDlgLayoutKarte::BtnSchriftClick()
{
    // The font dialog works on the font in m_core directly; when it answers true, name, style,
    // size and colour may all differ, so every font control is loaded again.
    if (TDlgSchriften::Execute(
            QStringLiteral("Generelle Kartenschrift auswählen:"), m_core.Font, QString(), this))
        ShowFont();
}

void TDlgLayoutKarte::BtnUebernehmenClick()
{
    // Reset at each press, so that no earlier answer reaches StoreSheet.
    m_keepStartKind = false;
    const int start = m_core.StartKind();
    const int kind = m_core.Kind();
    // The question depends on the start kind, the new kind and whether the sheet has any fields.
    // When it is not asked, the fields are not reassigned and the form closes at once.
    if (m_felder && AsksKindChange(start, kind, m_felder->GetCount() > 0)) {
        TExtDialog ask(this);
        ask.Title = QStringLiteral("Bestätigung");
        ask.DialogType = mtConfirmation;
        ask.SetBtnSystem({ mbYes, mbNo, mbCancel });
        ask.Info = { QStringLiteral("Die aktuelle Karten-Art wurde von"), QStringLiteral("\"%s\""),
            QStringLiteral("in die Karten-Art"), QStringLiteral("\"%s\""), QStringLiteral("geändert."),
            QString(), QStringLiteral("Durch die ggf. unterschiedliche Anzahl von Seiten bzw."),
            QStringLiteral("Bereichen oder unterschiedliche Formate kann es zu "),
            QStringLiteral("größeren Layout-Veränderungen kommen."), QString(),
            QStringLiteral("Trotzdem die neue Karten-Art verwenden?"),
            QStringLiteral("(Bei \"Nein\" wird weiterhin die alte Karten-Art verwendet.)") };
        // The old kind's name fills the first %s and the new one's the second. "Ja" reassigns the
        // fields to the new kind immediately, "Nein" closes too but keeps the start kind, and any
        // other answer returns to the open form with the fields and the sheet unchanged.
        const int answer = ask.RunFmt(CardKindNames()[size_t(start)], CardKindNames()[size_t(kind)]);
        if (answer == mrYes)
            m_felder->ReassignAreas(kind);
        else if (answer == mrNo)
            m_keepStartKind = true;
        else
            return;
    }
    SetModalResult(mrYes);
}
