#pragma once
// What the property dialogs of text and quantity-text fields share: the page "Eigenschaften des
// Textfeldes" first, the kind's further pages after it, then the area pages; the layout after a
// pause in typing (Timer1); the area pages' events, bound once the controls are loaded; and the
// area pages let go when the dialog closes.

#include "dialogs/layout/dlg_feld_basis.h"

#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>

class QTimer;
class TFraFuellung3;
class TFraLageGroesse;
class TFraRahmen3;
class TFraSchatten;
class TMyCheckBox;

class TDlgFeldTextBasis : public TDlgFeldBasis {
    Q_OBJECT
public:
    QWidget* TSTextInfos = nullptr;
    TMyCheckBox* CBMitDrehen = nullptr;
    TFraRahmen3* FraRahmen = nullptr;
    TFraFuellung3* FraFuellung = nullptr;
    TFraSchatten* FraSchatten = nullptr;
    TFraLageGroesse* FraLageGroesse = nullptr;
    QTimer* Timer1 = nullptr;

    // The step after a pause in typing.
    virtual void Timer1Timer() = 0;

protected:
    struct TPage {
        QString Caption;
        int HelpContext;
        const char* Name;
    };
    // Adds the text page (help `textHelp`), the pages given, the area pages and the typing
    // timer; answers the pages given, in their order.
    QList<QWidget*> AddTextPages(int textHelp, std::initializer_list<TPage> pages = {});
    // The area pages' events: a border switched on or off, a fill or a shadow changed reach the
    // field, never while loading; `borderChanging` runs before a border change is stored.
    void BindAreaPageEvents(const std::function<void()>& borderChanging = {});
    void BeforeFinish(int modalResult) override;

    TAreaPages m_areaPages;
};
