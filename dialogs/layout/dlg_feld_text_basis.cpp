/*
 * Builds the set of pages that the text-like field dialogs share and passes changes in the area
 * frames on to the edited field. AddTextPages fetches the frames, so it has to run before
 * BindAreaPageEvents, which hangs its handlers on them; BeforeFinish lets the area pages go.
 */
#include "dialogs/layout/dlg_feld_text_basis.h"

#include "base/program_state.h"
#include "dialogs/layout/fra_fuellung.h"
#include "dialogs/layout/fra_rahmen.h"
#include "dialogs/layout/fra_schatten.h"
#include "document/feld_flaeche.h"

QList<QWidget*> TDlgFeldTextBasis::AddTextPages(int textHelp, std::initializer_list<TPage> pages)
{
    TSTextInfos = AddPage(QStringLiteral("Eigenschaften des Textfeldes"), textHelp);
    TSTextInfos->setObjectName(QStringLiteral("TSTextInfos"));
    QList<QWidget*> added;
    for (const TPage& page : pages) {
        QWidget* widget = AddPage(page.Caption, page.HelpContext);
        widget->setObjectName(QLatin1String(page.Name));
        added.append(widget);
    }
    m_areaPages = AddAreaPages();
    CBMitDrehen = m_areaPages.MitDrehen;
    FraFuellung = m_areaPages.Fuellung;
    FraRahmen = m_areaPages.Rahmen;
    FraSchatten = m_areaPages.Schatten;
    FraLageGroesse = m_areaPages.LageGroesse;
    // Timer1Timer is virtual, so the timer runs the step of the derived dialog.
    Timer1 = AddTypingTimer([this] { Timer1Timer(); });
    return added;
}

void TDlgFeldTextBasis::BindAreaPageEvents(const std::function<void()>& borderChanging)
{
    FraRahmen->OnChange = [this, borderChanging](QObject*) {
        if (Loading() || !Field())
            return;
        if (borderChanging)
            borderChanging();
        // Stored before FieldChanged, which then finds the new border state in the field. The cast
        // is unchecked: the field has to be a TFeldFlaeche.
        static_cast<TFeldFlaeche*>(Field())->BorderVisible = FraRahmen->BorderOn();
        FieldChanged(DlgAutoUpdate);
    };
    FraFuellung->OnChange = [this](QObject*) {
        if (!Loading() && Field())
            FieldChanged(DlgAutoUpdate);
    };
    FraSchatten->OnChange = [this](QObject*) {
        if (!Loading() && Field())
            FieldChanged(DlgAutoUpdate);
    };
}

void TDlgFeldTextBasis::BeforeFinish(int)
{
    m_areaPages.Release();
}
