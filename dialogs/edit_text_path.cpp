/*
 * Edits the path of a curved text in a modeless tool window, directly in the caller's layout, so
 * that the preview can follow each change. ShowFor takes the layout and a backup of it, and the
 * controls then write through m_layout. Accepting drops the backup, discarding first copies it
 * back into the layout, and both end in hideEvent, which lets go of the layout and the preview and
 * then calls OnHide. The add and delete buttons only hold a mode, set by click or by Shift and
 * Ctrl, which OnPointButtons reports and AddDown and DeleteDown answer.
 */
#include "dialogs/edit_text_path.h"

#include "base/help_viewer.h"
#include "base/program_state.h"
#include "controls/check_boxes.h"
#include "controls/data_combo_box.h"
#include "controls/image_buttons.h"
#include "document/feld_handles.h"
#include "document/text_info.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

TImgSpeedBtn* WindowButton(QWidget* parent, const char* name, const QString& hint, int standardImage)
{
    auto* button = new TImgSpeedBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->SetFlat(false);
    button->SetDefaultImages(true);
    button->SetEnabledIndex(standardImage);
    button->SetDisabledIndex(standardImage);
    button->setFixedSize(30, 26);
    return button;
}

TImgSpeedBtn* ToggleButton(
    QWidget* parent, const char* name, const QString& caption, const QString& hint, int group)
{
    auto* button = new TImgSpeedBtn(parent);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(caption);
    button->setToolTip(hint);
    button->SetFlat(false);
    button->SetGroupIndex(group);
    button->SetAllowAllUp(true);
    button->setFixedSize(30, 26);
    return button;
}

} // namespace

TFrmEditTextPath::TFrmEditTextPath(QWidget* parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("FrmEditTextPath"));
    setWindowTitle(QStringLiteral("Verlauf des geschwungenen Textes bearbeiten:"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    SetHelpContext(121);
    auto* rows = new QVBoxLayout(this);
    auto* label1 = new QLabel(
        QStringLiteral("Mit der Maus können die Anker- und Kontrollpunkte verschoben werden."), this);
    label1->setObjectName(QStringLiteral("Label1"));
    rows->addWidget(label1);
    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Der Verlauf des Textes wird bestimmt durch:"), this));
    CBTextPfadTyp = new TDataComboBox(this);
    CBTextPfadTyp->setObjectName(QStringLiteral("CBTextPfadTyp"));
    CBTextPfadTyp->SetStyle(csDropDownList);
    // Only path kinds 4 to 8 are offered, and each entry carries its kind as data, so the kind is
    // read from the entry and not from its position in the list.
    for (const auto& [name, kind] : TextPathKindNames())
        if (kind >= 4 && kind <= 8)
            CBTextPfadTyp->Items().AddObject(name, kind);
    left->addWidget(CBTextPfadTyp);
    CBRotateChars
        = new TMyCheckBox(QStringLiteral("Zeichen werden entsprechend dem Pfadverlauf gedreht"), this);
    CBRotateChars->setObjectName(QStringLiteral("CBRotateChars"));
    left->addWidget(CBRotateChars);
    middle->addLayout(left, 1);
    PnAnkerpunkte = new QWidget(this);
    PnAnkerpunkte->setObjectName(QStringLiteral("PnAnkerpunkte"));
    auto* points = new QHBoxLayout(PnAnkerpunkte);
    points->setContentsMargins(0, 0, 0, 0);
    BtnPointAdd = ToggleButton(PnAnkerpunkte, "BtnPointAdd", QStringLiteral("+"),
        QStringLiteral("Fügt einen neuen Kontrollpunkt ein.\n(<Umschalttaste> + Mausklick)"), 1);
    BtnPointDel = ToggleButton(PnAnkerpunkte, "BtnPointDel", QStringLiteral("−"),
        QStringLiteral("Löscht den angeklickten Kontrollpunkt\n(<Strg-/Ctrl-Taste> + Mausklick)"), 2);
    points->addWidget(BtnPointAdd);
    points->addWidget(BtnPointDel);
    middle->addWidget(PnAnkerpunkte, 0, Qt::AlignTop);
    auto* buttons = new QVBoxLayout;
    BtnUebernehmen
        = WindowButton(this, "BtnUebernehmen", QStringLiteral("Übernehmen und\nFenster schließen"), 9);
    BtnVerwerfen = WindowButton(this, "BtnVerwerfen", QStringLiteral("Verwerfen und\nFenster schließen"), 4);
    BtnHilfe = WindowButton(this, "BtnHilfe", QStringLiteral("Hilfe"), 2);
    buttons->addWidget(BtnUebernehmen);
    buttons->addWidget(BtnVerwerfen);
    buttons->addWidget(BtnHilfe);
    middle->addLayout(buttons);
    rows->addLayout(middle);

    CBTextPfadTyp->OnChange = [this](QObject*) {
        // Filling the controls must not write back into the layout, and after hiding there is no
        // layout left to write to.
        if (m_loading || !m_layout)
            return;
        m_layout->PathKind = uint8_t(CBTextPfadTyp->GetValue());
        // Must follow the assignment above, because EnablePoints reads the kind from the layout
        // and not from the combo box.
        EnablePoints();
        Changed();
    };
    CBRotateChars->OnClick = [this](QObject*) {
        if (m_loading || !m_layout)
            return;
        m_layout->RotateChars = CBRotateChars->Checked();
        Changed();
    };
    BtnPointAdd->OnClick = [this](QObject*) {
        // The two buttons are in different groups (1 and 2), so each handler releases the other
        // button itself, before the listener asks for the state.
        BtnPointDel->SetDown(false);
        if (OnPointButtons)
            OnPointButtons();
    };
    BtnPointDel->OnClick = [this](QObject*) {
        BtnPointAdd->SetDown(false);
        if (OnPointButtons)
            OnPointButtons();
    };
    BtnUebernehmen->OnClick = [this](QObject*) { BtnUebernehmenClick(); };
    BtnVerwerfen->OnClick = [this](QObject*) { BtnVerwerfenClick(); };
    BtnHilfe->OnClick = [](QObject*) { ShowHelpContext(121); };
}

TFrmEditTextPath::~TFrmEditTextPath() = default;

void TFrmEditTextPath::ShowFor(TTextInfo* layout, TPreview* preview)
{
    // The layout is kept by pointer and edited in place, so it has to outlive the time this window
    // is shown.
    m_layout = layout;
    m_preview = preview;
    // A full copy taken before any edit; BtnVerwerfenClick restores the layout from it.
    m_saved = layout ? std::make_unique<TTextInfo>(*layout) : nullptr;
    // Holds back the change handlers while the controls take over the layout's values; it is
    // lowered again before the window is shown.
    ++m_loading;
    BtnPointAdd->SetDown(false);
    BtnPointDel->SetDown(false);
    if (layout) {
        CBTextPfadTyp->SelectData(layout->PathKind);
        CBRotateChars->SetChecked(layout->RotateChars);
    }
    RefreshPointCount();
    EnablePoints();
    --m_loading;
    show();
    raise();
}

// Writes the current number of free curve points into the entry of kind 4. Without a layout the
// number is 0, and without such an entry nothing happens.
void TFrmEditTextPath::RefreshPointCount()
{
    const int index = CBTextPfadTyp->Items().IndexOfObject(4);
    if (index < 0)
        return;
    const int count = m_layout ? int(m_layout->FreeCurvePoints.size()) : 0;
    // Starts from the original name each time, since the entry in the list has already lost its
    // "%d" after the first run. With 7 points "%d" becomes "7".
    for (const auto& [name, kind] : TextPathKindNames())
        if (kind == 4)
            CBTextPfadTyp->Items().Put(
                index, QString(name).replace(QStringLiteral("%d"), QString::number(count)));
}

bool TFrmEditTextPath::AddDown() const
{
    return BtnPointAdd->Down();
}

bool TFrmEditTextPath::DeleteDown() const
{
    return BtnPointDel->Down();
}

void TFrmEditTextPath::SetPointButtons(bool add, bool remove)
{
    // A held key repeats its press event; leaving here when nothing changes keeps OnPointButtons
    // from being called for every repeat.
    if (BtnPointAdd->Down() == add && BtnPointDel->Down() == remove)
        return;
    // At most one button ends up down: if both are asked for, adding wins. While the panel is
    // disabled both stay up.
    BtnPointAdd->SetDown(add && PnAnkerpunkte->isEnabled());
    BtnPointDel->SetDown(remove && !add && PnAnkerpunkte->isEnabled());
    if (OnPointButtons)
        OnPointButtons();
}

void TFrmEditTextPath::EnablePoints()
{
    // Only kind 4 has points to add or delete. For the other kinds the buttons are also released,
    // so that no mode stays active behind a disabled panel.
    const bool free = m_layout && m_layout->PathKind == 4;
    PnAnkerpunkte->setEnabled(free);
    if (!free) {
        BtnPointAdd->SetDown(false);
        BtnPointDel->SetDown(false);
    }
}

void TFrmEditTextPath::Changed()
{
    if (m_preview)
        m_preview->InvalidateSheetRect(QRectF());
}

void TFrmEditTextPath::BtnUebernehmenClick()
{
    // Set before hide(), because hiding runs OnHide and its handler may already look at the flag.
    LayoutModified = true;
    m_saved.reset();
    hide();
}

void TFrmEditTextPath::BtnVerwerfenClick()
{
    // The restore has to come before hide(), since hideEvent clears m_layout. Without a layout or
    // a backup the window just closes.
    if (m_layout && m_saved)
        m_layout->Assign(*m_saved);
    m_saved.reset();
    hide();
}

void TFrmEditTextPath::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    // Beside the main window's tool bars, out of the page's way.
    if (QWidget* owner = parentWidget())
        move(owner->mapToGlobal(QPoint(412, 0)));
}

void TFrmEditTextPath::hideEvent(QHideEvent* event)
{
    TForm::hideEvent(event);
    // Both pointers are cleared before OnHide runs, so its handler finds the form already detached
    // and may dispose of the layout.
    m_layout = nullptr;
    m_preview = nullptr;
    if (OnHide)
        OnHide();
}

void TFrmEditTextPath::keyPressEvent(QKeyEvent* event)
{
    // Tests the modifiers and not the key, so another key pressed while Shift is held also selects
    // adding. Shift is asked first and wins over Ctrl.
    if (event->modifiers() & Qt::ShiftModifier)
        SetPointButtons(true, false);
    else if (event->modifiers() & Qt::ControlModifier)
        SetPointButtons(false, true);
    TForm::keyPressEvent(event);
}

void TFrmEditTextPath::keyReleaseEvent(QKeyEvent* event)
{
    // A release no longer reports its own key among the modifiers, so the key itself is compared.
    // Only that key's button is let go; the other one keeps its state.
    if (event->key() == Qt::Key_Shift)
        SetPointButtons(false, DeleteDown());
    else if (event->key() == Qt::Key_Control)
        SetPointButtons(AddDown(), false);
    TForm::keyReleaseEvent(event);
}
