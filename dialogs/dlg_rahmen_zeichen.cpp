/*
 * Edits a symbol character with its font, size and colour in a modal dialog. Load splits the
 * caller's record into a QFont, a colour and a character, and Store puts them together again,
 * which Execute does only after mrYes.
 */
#include "dialogs/dlg_rahmen_zeichen.h"

#include "controls/modal_results.h"
#include "dialogs/dlg_rahmen_muster_shared.h"

#include <QVBoxLayout>

TDlgRahmenZeichen::TDlgRahmenZeichen(QWidget* parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("DlgRahmenZeichen"));
    setWindowTitle(QStringLiteral("Rahmen-Zeichen festlegen ..."));
    SetPosition(poMainFormCenter);
    SetHelpContext(176);
    auto* rows = new QVBoxLayout(this);
    const TSubDialogButtons buttons = AddSubDialogButtons(this, rows);
    BtnUebernehmen = buttons.Uebernehmen;
    BtnVerwerfen = buttons.Verwerfen;
    BtnHilfe = buttons.Hilfe;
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
    // QFont accepts only point sizes above zero, so a stored size of 0 is raised to 1, and Store
    // then writes 1 back.
    m_font.setPointSize(std::max(1, zeichen.Groesse));
    m_color = TColor(zeichen.Farbe);
    m_zeichen = zeichen.Zeichen;
}

void TDlgRahmenZeichen::Store(TRZeichenInfo& zeichen) const
{
    zeichen.Schrift = m_font.family();
    zeichen.Groesse = m_font.pointSize();
    zeichen.Farbe = int32_t(m_color);
    zeichen.Zeichen = m_zeichen;
}
