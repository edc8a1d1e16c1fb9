/*
 * Runs one reusable modal dialog that lets the user pick a character code from a grid and, where
 * allowed, another font. The constructor builds the controls once; before a showing, Prepare sets
 * face, class filter and help context and refills the list and grid, so nothing of the last
 * showing's font carries over. The handlers keep m_fontName and m_classFilter in step with the
 * controls, and both ways of use read the result from there after ShowModal. SelectChar hands the
 * result to Decide, which may ask about a changed font, while InsertIntoRichEdit writes face and
 * character straight into the selection.
 */
#include "dialogs/layout/dlg_sonderzeichen.h"

#include "controls/char_list_box.h"
#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/ext_dlg.h"
#include "controls/font_class_icons.h"
#include "controls/image_buttons.h"
#include "controls/modal_results.h"
#include "controls/panels.h"
#include "controls/rich_edit.h"
#include "controls/rich_edit_attributes.h"
#include "dialogs/layout/dialog_instance.h"
#include "dialogs/layout/dialog_widgets.h"
#include "dialogs/layout/dlg_schriften.h"
#include "dialogs/layout/strip_button.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

// The same code can give different text depending on the face. Code 0x80 becomes U+0080 in a
// symbol face, but the euro sign U+20AC in others, where Windows-1252 applies. A code the table
// maps to 0 gives an empty string.
QString SpecialCharText(uint8_t code, const QString& faceName)
{
    if (GetFontClass(faceName) == fcSymbol)
        return QString(QChar(char16_t(code)));
    const char32_t unicode = TCharListBox::Cp1252ToUnicode(code);
    return unicode ? QString::fromUcs4(&unicode, 1) : QString();
}

TDlgSonderzeichen::TDlgSonderzeichen(QWidget* owner)
    : TForm(owner)
{
    setObjectName(QStringLiteral("DlgSonderzeichen"));
    SetPosition(poMainFormCenter);
    setWindowTitle(QStringLiteral("Sonderzeichen einfügen:"));
    auto* outer = new QVBoxLayout(this);

    auto* PnSchriftart = new QHBoxLayout;
    outer->addLayout(PnSchriftart);
    PnSchriftart->addWidget(new QLabel(QStringLiteral("Schriftart:"), this));
    CBFontname = new TDataComboBox(this);
    CBFontname->setObjectName(QStringLiteral("CBFontname"));
    CBFontname->SetStyle(csOwnerDrawFixed);
    CBFontname->SetItemHeight(FontNameItemHeight);
    CBFontname->SetDropDownCount(12);
    CBFontname->setMinimumWidth(320);
    CBFontname->OnDrawItem
        = [this](QObject*, QPainter& painter, int index, const QRect& rect, TOwnerDrawState state) {
              // Names drawn too high in their own face get the plain caption earlier than in the
              // font dialog.
              DrawFontListEntry(CBFontname, painter, index, rect, state, -2);
          };
    CBFontname->OnChange = [this](QObject*) { CBFontnameChange(); };
    PnSchriftart->addWidget(CBFontname, 1);

    // Clicks reported while the dialog is hidden are dropped, so the filter that Prepare sets
    // cannot be altered before the showing. ClassBoxClick itself has no such guard and can be
    // called directly.
    const TFontClassGroup classes = MakeFontClassGroup(this, [this](int fontClass) {
        if (isVisible())
            ClassBoxClick(fontClass);
    });
    GBFontFamilies = classes.Group;
    outer->addWidget(GBFontFamilies);
    CBClasses = classes.Boxes;
    BtnAllFamilies
        = StripButton(QStringLiteral("Alle Schriftklassen anzeigen"), bkAll, mrNone, GBFontFamilies);
    BtnAllFamilies->setObjectName(QStringLiteral("BtnAllFamilies"));
    BtnAllFamilies->OnClick = [this](QObject*) { BtnAllFamiliesClick(); };
    classes.Grid->addWidget(BtnAllFamilies, 3, 2, 1, 2, Qt::AlignRight);

    CharListBox1 = new TCharListBox(this);
    CharListBox1->setObjectName(QStringLiteral("CharListBox1"));
    CharListBox1->setAccessibleName(QStringLiteral("Zeichen"));
    // A double click ends the dialog like the insert button, but only on a real character: codes
    // below 32 count as no choice, the same bound that Decide applies.
    CharListBox1->OnDblClick = [this](QObject*) {
        if (CharListBox1->SelectedChar() >= 32)
            SetModalResult(mrOk);
    };
    outer->addWidget(CharListBox1, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    BtnInsert = StripButton(QStringLiteral("Einfügen"), bkOK, mrOk, this);
    BtnInsert->setObjectName(QStringLiteral("BtnInsert"));
    BtnInsert->SetDefault(true);
    BtnInsert->setToolTip(
        QStringLiteral("Fügt das ausgewählte Zeichen\nin den Text ein und schließt das Fenster"));
    BtnClose = StripButton(QStringLiteral("Abbrechen"), bkCancel, mrCancel, this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->SetCancel(true);
    BtnClose->setToolTip(QStringLiteral("Schließt das Dialog-Fenster"));
    BtnHelp = StripButton(QStringLiteral("Hilfe"), bkHelp, mrNone, this);
    BtnHelp->setObjectName(QStringLiteral("BtnHelp"));
    BtnHelp->OnClick = [this](QObject*) { ShowHelpContext(HelpContext()); };
    buttons->addStretch();
    buttons->addWidget(BtnInsert);
    buttons->addWidget(BtnClose);
    buttons->addWidget(BtnHelp);

    DlgFontChanged = new TExtDialog(this);
    DlgFontChanged->Title = QStringLiteral("Schriftart geändert ...");
    DlgFontChanged->DialogType = mtConfirmation;
    DlgFontChanged->SetBtnSystem({ mbYes, mbNo });
    DlgFontChanged->Position = poActiveCenter;
    DlgFontChanged->Alignment = taCenter;
    // The two %s are filled in order by RunFmt in Decide: first the caller's font, then the one
    // chosen here. Changing the order of the lines means changing the arguments there too.
    DlgFontChanged->Info = QStringList { QStringLiteral("Die ursprüngliche Schriftart \"%s\""),
        QStringLiteral("wurde zu \"%s\" geändert."), QString(),
        QStringLiteral("Soll ebenfalls die geänderte Schriftart"), QStringLiteral("übernommen werden?") };
}

TDlgSonderzeichen::~TDlgSonderzeichen() = default;

TDlgSonderzeichen& TDlgSonderzeichen::GetInstance()
{
    // The slot is a QPointer, which turns null when the dialog is destroyed by whatever route. The
    // next call then builds a new one instead of using a dangling pointer.
    QPointer<TDlgSonderzeichen>& instance = InstanceSlot<TDlgSonderzeichen>();
    // Owned by the run, so that it outlives the window that asked first.
    if (!instance) {
        instance = new TDlgSonderzeichen;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, instance.data(), &QObject::deleteLater);
    }
    return *instance;
}

void TDlgSonderzeichen::FreeInstance()
{
    // Deleting null does nothing, so this may be called before a first showing or twice in a row.
    delete InstanceSlot<TDlgSonderzeichen>().data();
}

// Face and filter must be set before ShowFilter and FillFontList, which read them from the
// members. Symbol mode locks the class boxes whatever allowFontChange says, as the filter must
// stay on the single symbol bit; the font list itself still follows allowFontChange.
void TDlgSonderzeichen::Prepare(const QString& fontName, bool symbolMode, bool allowFontChange)
{
    if (symbolMode) {
        setWindowTitle(QStringLiteral("Symbol einfügen:"));
        // With "Arial" given, the dialog opens on "Wingdings". Decide then sees a changed font
        // even if the user never touched the list, and asks whether to take it over.
        m_fontName = GetFontClass(fontName) == fcSymbol ? fontName : QStringLiteral("Wingdings");
        m_classFilter = TFontClasses(1u << fcSymbol);
        GBFontFamilies->SetEnabled(false);
        BtnAllFamilies->setEnabled(false);
        SetHelpContext(SymbolHelpContext);
    } else {
        setWindowTitle(QStringLiteral("Sonderzeichen einfügen:"));
        m_fontName = fontName;
        m_classFilter = TFontClasses(1u << GetFontClass(fontName));
        GBFontFamilies->SetEnabled(allowFontChange);
        BtnAllFamilies->setEnabled(allowFontChange);
        SetHelpContext(SonderzeichenHelpContext);
    }
    CBFontname->setEnabled(allowFontChange);
    ShowFilter();
    FillFontList();
    CharListBox1->SetFontName(m_fontName);
}

// Turns the modal result into SelectChar's answer. On cancel, or with no character picked, ch and
// fontName stay untouched. Otherwise ch is written first, and fontName changes only when the user
// answers the question with yes: that gives 6, while an unchanged font or another answer gives 1.
int TDlgSonderzeichen::Decide(int modalResult, QString& fontName, uint8_t& ch)
{
    if (modalResult != mrOk)
        return modalResult;
    // Nothing picked inserts nothing.
    if (CharListBox1->SelectedChar() < 32)
        return mrCancel;
    ch = uint8_t(CharListBox1->SelectedChar());
    if (m_fontName == fontName)
        return mrOk;
    if (DlgFontChanged->RunFmt(fontName, m_fontName) == mrYes) {
        fontName = m_fontName;
        return mrYes;
    }
    return mrOk;
}

int TDlgSonderzeichen::SelectChar(QString& FontName, uint8_t& Char, bool SymbolMode, bool AllowFontChange)
{
    TDlgSonderzeichen& dialog = GetInstance();
    dialog.Prepare(FontName, SymbolMode, AllowFontChange);
    // ShowModal is an argument, so it has finished before Decide starts reading the selection and
    // m_fontName.
    return dialog.Decide(dialog.ShowModal(), FontName, Char);
}

// Asks no question about a changed font, unlike Decide, because the new face goes into the
// selection together with the character.
int TDlgSonderzeichen::InsertIntoRichEdit(TCustomRichEdit2* RichEdit, bool SymbolMode)
{
    TDlgSonderzeichen& dialog = GetInstance();
    dialog.Prepare(RichEdit->SelAttributes().Name(), SymbolMode, true);
    const int result = dialog.ShowModal();
    if (result != mrOk || dialog.CharListBox1->SelectedChar() < 32)
        return result;
    // The face goes on through the selection's attributes, so the inserted text takes it.
    RichEdit->SelAttributes().SetName(dialog.m_fontName);
    // The code is translated with the very face just set on the selection. Using the earlier face
    // could turn a symbol code into a Windows-1252 character, or the reverse.
    RichEdit->SetSelText(SpecialCharText(uint8_t(dialog.CharListBox1->SelectedChar()), dialog.m_fontName));
    return result;
}

void TDlgSonderzeichen::ShowFilter()
{
    ShowFontClassFilter(CBClasses, m_classFilter);
}

// Passes the current face along so that it stays shown even when the filter would leave it out.
void TDlgSonderzeichen::FillFontList()
{
    FillFontNameList(CBFontname, m_listed, m_classFilter, m_fontName);
}

// The range check protects the index into the seven boxes. The box has already toggled, so its
// state says whether the class is added or removed: a filter of 4 with class 1 switched on becomes
// 6. The chosen face does not change, hence the grid is left alone.
void TDlgSonderzeichen::ClassBoxClick(int fontClass)
{
    if (fontClass < 0 || fontClass > 6)
        return;
    m_classFilter = SwitchFontClass(m_classFilter, fontClass, CBClasses[size_t(fontClass)]->Checked());
    FillFontList();
}

// 126 is 2 + 4 + 8 + 16 + 32 + 64, bits 1 to 6 with bit 0 clear. The boxes have to be set as well,
// since the filter changed without a click on them.
void TDlgSonderzeichen::BtnAllFamiliesClick()
{
    // Classes 1 to 6: faces without a class stay out.
    m_classFilter = 126;
    ShowFilter();
    FillFontList();
}

// The grid has to follow the face at once, because the code picked in it is later read in
// m_fontName.
void TDlgSonderzeichen::CBFontnameChange()
{
    m_fontName = CBFontname->Text();
    CharListBox1->SetFontName(m_fontName);
}
