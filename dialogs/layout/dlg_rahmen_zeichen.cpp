/*
 * Lets the user pick a symbol by font, size, colour and character, and translates between the
 * stored character, its one-byte code and the text that draws it. Load copies the record into
 * members, the handlers change these members and refresh the widgets, and Store writes them back
 * after a confirmed run. The grid and the preview both go through the one-byte code, so a
 * character without a code shows nothing. While m_loading is set, the handlers for font, size and
 * current cell ignore changes made by the code itself.
 */
#include "dialogs/layout/dlg_rahmen_zeichen.h"

#include "controls/char_list_box.h"
#include "controls/color_box.h"
#include "controls/color_dialog.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/font_style_lists.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "controls/num_input.h"
#include "controls/panels.h"
#include "dialogs/layout/dlg_feld_basis.h"
#include "dialogs/layout/dlg_rahmen_muster_shared.h"
#include "dialogs/layout/rahmen_muster_core.h"
#include "platform/gdiplus/gp_font_symbols.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int CellSize = 34;
constexpr int GridFontPixels = 20;
const QString PreviewDesignText = QStringLiteral("XXXXXXXXXX");

std::function<QStringList()>& SymbolFontSource()
{
    // The function-local static is built on first use, so a source can be installed at any point
    // of the program's start.
    static std::function<QStringList()> source;
    return source;
}

QColor QColorOf(TColor color)
{
    return QColor::fromRgba(ColorToARGB(color));
}

} // namespace

void SetSymbolFontListSource(std::function<QStringList()> source)
{
    SymbolFontSource() = std::move(source);
}

QStringList SymbolFontListOf()
{
    // The source is asked anew on every call, so a later change in its list shows up in the next
    // dialog.
    return SymbolFontSource() ? SymbolFontSource()() : QStringList {};
}

namespace {

// How a face shows the one-byte codes; found once per face.
struct TSymbolFaceCodes {
    bool PrivateUse = false; // an installed symbol face with its glyphs at U+F020..U+F0FF
    const TSymbolMap* Map = nullptr; // a symbol face drawn through its code map

    explicit TSymbolFaceCodes(const QString& fontName)
    {
        // An installed family is probed for private-use glyphs, and one of the two probes is
        // enough. If both fail, PrivateUse stays false and Map stays null, and Text falls back to
        // Windows-1252. The code map is looked up only for a family that is not installed.
        if (QFontDatabase::hasFamily(fontName)) {
            QFont font(fontName);
            font.setPixelSize(16);
            const QFontMetrics metrics(font);
            PrivateUse = metrics.inFontUcs4(0xF041) || metrics.inFontUcs4(0xF06C);
        } else {
            Map = SymbolMapOf(fontName);
        }
    }

    QString Text(int code) const
    {
        // FrameSymbolCode answers -1 for an unknown character; the range test turns that into an
        // empty text.
        if (code < 0 || code > 255)
            return {};
        char32_t character = 0;
        // Code 0x41 becomes U+F041 in a private-use face, the mapped character in a face with a
        // code map, and "A" in any other face.
        if (PrivateUse)
            character = 0xF000 + char32_t(code);
        else if (Map)
            character = SymbolMapCharacter(*Map, char32_t(code));
        else
            character = TCharListBox::Cp1252ToUnicode(code);
        return character ? QString::fromUcs4(&character, 1) : QString();
    }
};

} // namespace

QString FrameSymbolText(const QString& fontName, int code)
{
    return TSymbolFaceCodes(fontName).Text(code);
}

int FrameSymbolCode(QChar zeichen)
{
    const char16_t c = zeichen.unicode();
    if (c < 0x100)
        return c;
    if (c >= 0xF020 && c <= 0xF0FF)
        return c - 0xF000;
    // Windows-1252 differs from Latin-1 only in 0x80..0x9F, so only these codes need a search. The
    // euro sign U+20AC, for example, is found at 0x80.
    for (int code = 0x80; code < 0xA0; ++code)
        if (TCharListBox::Cp1252ToUnicode(code) == c)
            return code;
    return -1;
}

TDlgRahmenZeichen::TDlgRahmenZeichen(QWidget* parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("DlgRahmenZeichen"));
    setWindowTitle(QStringLiteral("Rahmen-Zeichen festlegen ..."));
    SetPosition(poMainFormCenter);
    SetHelpContext(176);
    auto* rows = new QVBoxLayout(this);

    auto* fontGroup = new QGroupBox(QStringLiteral("Symbol-Schrift: "), this);
    auto* fontGrid = new QGridLayout(fontGroup);
    fontGrid->addWidget(new QLabel(QStringLiteral("Art:"), fontGroup), 0, 0);
    CBFontName = new TDataComboBox(fontGroup);
    CBFontName->setObjectName(QStringLiteral("CBFontName"));
    CBFontName->SetStyle(csDropDownList);
    CBFontName->setMinimumWidth(180);
    fontGrid->addWidget(CBFontName, 0, 1, 1, 3);
    fontGrid->addWidget(new QLabel(QStringLiteral("Farbe:"), fontGroup), 1, 0);
    CBFontColor = new TOskColorBox(fontGroup);
    CBFontColor->setObjectName(QStringLiteral("CBFontColor"));
    CBFontColor->setFixedSize(80, TOskColorBox::BoxHeight);
    fontGrid->addWidget(CBFontColor, 1, 1);
    fontGrid->addWidget(new QLabel(QStringLiteral("Größe:"), fontGroup), 1, 2, Qt::AlignRight);
    IIFontSize = new TIntInput(fontGroup);
    IIFontSize->setObjectName(QStringLiteral("IIFontSize"));
    // 0 points would give symbols the frame cannot count.
    IIFontSize->SetMin(SymbolSizeMin);
    IIFontSize->SetMax(SymbolSizeMax);
    IIFontSize->setFixedWidth(70);
    fontGrid->addWidget(IIFontSize, 1, 3);
    rows->addWidget(fontGroup);

    PnFontPreview = new TOskPanel(this);
    PnFontPreview->setObjectName(QStringLiteral("PnFontPreview"));
    PnFontPreview->SetBevelOuter(bvLowered);
    // Load replaces this placeholder through ShowPreviewText.
    PnFontPreview->SetCaption(PreviewDesignText);
    PnFontPreview->setFixedHeight(56);
    rows->addWidget(PnFontPreview);

    rows->addWidget(new QLabel(QStringLiteral("Symbol:"), this));
    SGZeichen = new QTableWidget(1, SymbolGridColumns, this);
    SGZeichen->setObjectName(QStringLiteral("SGZeichen"));
    SGZeichen->horizontalHeader()->hide();
    SGZeichen->verticalHeader()->hide();
    SGZeichen->horizontalHeader()->setDefaultSectionSize(CellSize);
    SGZeichen->horizontalHeader()->setMinimumSectionSize(CellSize);
    SGZeichen->verticalHeader()->setDefaultSectionSize(CellSize);
    SGZeichen->verticalHeader()->setMinimumSectionSize(CellSize);
    SGZeichen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGZeichen->setSelectionMode(QAbstractItemView::SingleSelection);
    SGZeichen->setShowGrid(true);
    SGZeichen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGZeichen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Six rows of 34 pixels plus 4 for the frame give a height of 208; the width adds room for the
    // scroll bar, which is always shown.
    SGZeichen->setFixedSize(
        SymbolGridColumns * CellSize + SGZeichen->verticalScrollBar()->sizeHint().width() + 4,
        6 * CellSize + 4);
    rows->addWidget(SGZeichen);

    const TSubDialogButtons buttons = AddSubDialogButtons(this, rows);
    BtnUebernehmen = buttons.Uebernehmen;
    BtnVerwerfen = buttons.Verwerfen;
    BtnHilfe = buttons.Hilfe;
    MsgRangeError = MakeRangeErrorDialog(this, QStringLiteral("Der eingegebene Wert muss"));
    WireSubDialogInput(IIFontSize, BtnVerwerfen, MsgRangeError);

    // The list is filled before OnChange is set, so adding the names cannot run the handler.
    for (const QString& name : SymbolFontListOf())
        CBFontName->Items().Add(name);
    CBFontName->OnChange = [this](QObject*) { CBFontNameChange(); };
    IIFontSize->OnChangeValue = [this](QObject*) { IIFontSizeChange(); };
    CBFontColor->OnBtnClick = [](QObject*, uint32_t& color, uint8_t&, bool& changed) {
        // The dialog works on a copy, so a cancelled choice leaves the box's colour as it was.
        TColor picked = color;
        changed = ExecuteColorDialog(picked, false);
        if (changed)
            color = picked;
    };
    CBFontColor->OnChanged = [this](QObject*) {
        m_color = CBFontColor->InnerColor();
        ShowFont();
    };
    connect(SGZeichen, &QTableWidget::cellClicked, this,
        [this](int row, int column) { CellClicked(row, column); });
    // This catches moves with the keyboard, which send no click. A mouse click may arrive through
    // both signals, which only stores the same code twice. Row and column are -1 when no cell is
    // current.
    connect(SGZeichen, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (!m_loading && row >= 0 && column >= 0)
            CellClicked(row, column);
    });
}

TDlgRahmenZeichen::~TDlgRahmenZeichen() = default;

bool TDlgRahmenZeichen::Execute(TRZeichenInfo& zeichen)
{
    TDlgRahmenZeichen dialog;
    dialog.Load(zeichen);
    if (dialog.ShowModal() != mrYes)
        return false;
    dialog.Store(zeichen);
    return true;
}

void TDlgRahmenZeichen::Load(const TRZeichenInfo& zeichen)
{
    m_font = QFont(zeichen.Schrift);
    // A size outside the limits is moved to the nearer one, and Store then writes that size even
    // if the user changed nothing.
    m_font.setPointSize(std::clamp<int>(zeichen.Groesse, SymbolSizeMin, SymbolSizeMax));
    m_color = TColor(zeichen.Farbe);
    m_zeichen = zeichen.Zeichen;
    // The members have to be set before these calls, since all three read them rather than the
    // record.
    ShowFont();
    FillGrid();
    ShowPreviewText();
}

void TDlgRahmenZeichen::Store(TRZeichenInfo& zeichen) const
{
    // QFont::family gives the requested name, not that of a substitute, so a font that is not
    // installed keeps its name in the record.
    zeichen.Schrift = m_font.family();
    zeichen.Groesse = m_font.pointSize();
    zeichen.Farbe = int32_t(m_color);
    zeichen.Zeichen = m_zeichen;
}

void TDlgRahmenZeichen::ShowFont()
{
    // The flag is a plain bool, not a counter, so ShowFont and FillGrid may follow each other but
    // must not be nested: the inner one would clear it too early.
    m_loading = true;
    PnFontPreview->setFont(m_font);
    QPalette palette = PnFontPreview->palette();
    palette.setColor(QPalette::WindowText, QColorOf(m_color));
    PnFontPreview->setPalette(palette);
    SetPanelContrastColor(PnFontPreview);
    const int index = CBFontName->Items().IndexOf(m_font.family());
    CBFontName->SetItemIndex(index);
    IIFontSize->SetValue(m_font.pointSize());
    CBFontColor->SetInnerColor(m_color);
    m_loading = false;
}

void TDlgRahmenZeichen::FillGrid()
{
    m_loading = true;
    const QString name = m_font.family();
    QFont gridFont(name);
    gridFont.setPixelSize(GridFontPixels);
    SGZeichen->setFont(gridFont);
    const QFontMetrics metrics(gridFont);
    // One object serves the whole grid, so the font is probed once and not for every code.
    const TSymbolFaceCodes face(name);
    // The callback reports the width of a code in the grid's font; a code without text has width
    // 0.
    m_gridCodes = SymbolGridCodes([&](int code) { return metrics.horizontalAdvance(face.Text(code)); });
    SGZeichen->clearContents();
    SGZeichen->setRowCount(SymbolGridRows(int(m_gridCodes.size())));
    // A character without a code gives -1, which matches no cell, and the grid then ends up
    // without a selection.
    const int current = FrameSymbolCode(m_zeichen);
    int currentCell = -1;
    for (int i = 0; i < m_gridCodes.size(); ++i) {
        auto* item = new QTableWidgetItem(face.Text(m_gridCodes[i]));
        item->setTextAlignment(Qt::AlignCenter);
        // The cell keeps the code itself, because its text may be a private-use or mapped
        // character that differs from the code.
        item->setData(Qt::UserRole, m_gridCodes[i]);
        SGZeichen->setItem(i / SymbolGridColumns, i % SymbolGridColumns, item);
        if (m_gridCodes[i] == current)
            currentCell = i;
    }
    if (currentCell >= 0) {
        SGZeichen->setCurrentCell(currentCell / SymbolGridColumns, currentCell % SymbolGridColumns);
        SGZeichen->scrollToItem(SGZeichen->currentItem());
    } else {
        SGZeichen->clearSelection();
    }
    m_loading = false;
}

void TDlgRahmenZeichen::ShowPreviewText()
{
    PnFontPreview->SetCaption(FrameSymbolText(m_font.family(), FrameSymbolCode(m_zeichen)).repeated(8));
}

void TDlgRahmenZeichen::CellClicked(int row, int column)
{
    const QTableWidgetItem* item = SGZeichen->item(row, column);
    // The last row can have cells without an item behind the last code.
    if (!item)
        return;
    // From here on the character is the bare code, even if the record came with U+F041 or the
    // like. FrameSymbolCode returns values below 0x100 unchanged, so both forms lead to the same
    // symbol.
    m_zeichen = QChar(char16_t(item->data(Qt::UserRole).toInt()));
    ShowPreviewText();
}

void TDlgRahmenZeichen::CBFontNameChange()
{
    if (m_loading || CBFontName->ItemIndex() < 0)
        return;
    m_font.setFamily(CBFontName->Text());
    ShowFont();
    // The choice of codes depends on the glyph widths of the font, so a new family needs a new
    // grid. The chosen character stays, even if the new grid has no cell for it.
    FillGrid();
    ShowPreviewText();
}

void TDlgRahmenZeichen::IIFontSizeChange()
{
    if (m_loading)
        return;
    const int size = IIFontSize->Value();
    if (size < SymbolSizeMin || size > SymbolSizeMax)
        return;
    m_font.setPointSize(size);
    // Only the preview follows the size; the grid draws at a fixed pixel size and needs no refill.
    PnFontPreview->setFont(m_font);
}
