/*
 * Supplies German hint texts by key and shows them as tool tips. THintFilter catches tool tip
 * events across the application, has TextPool() resolve a copy of the widget's tool tip, and
 * displays the result itself. InstallHintHandler sets the colours and hooks the filter in, which
 * needs an existing application object.
 */
#include "app/text_pool.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPalette>
#include <QToolTip>
#include <QWidget>

TTextPool::TTextPool()
{
    const struct {
        const char* Key;
        const char* Text;
    } entries[] = {
        { "#Ende", "Programm beenden!" },
        { "#Zurück", "Aktuelles Fenster verlassen~Zurück zum vorherigen Fenster" },
        { "#Hilfe", "Zeigt Hilfe an" },
        { "#BtnOK", "Übernimmt die Änderungen/Eingaben" },
        { "#BtnNein", "Verwirft die Änderungen/Eingaben" },
        { "#KassNeu", "Es wird eine neue Datei mit Medium-Informationen angelegt" },
        { "#KassOeffnen", "Öffnen einer vorhandenen Datei mit Medium-Informationen" },
        { "#KassEdit", "Ändern der aktuellen Medium-Informationen" },
        { "#KassLoechen", "Löscht die Datei der aktuellen Medium-Informationen" },
        { "#NavKasNrFirst", "Zeigt das Medium mit der kleinsten Nummer an." },
        { "#NavKasNrPrior", "Zeigt das Medium mit der nächst niedrigen Nummer an." },
        { "#NavKasNrNext", "Zeigt das Medium mit der nächst höheren Nummer an." },
        { "#NavKasNrLast", "Zeigt das Medium mit der höchsten Nummer an." },
        { "#NavKasPraeFirst",
            "Zeigt das Medium mit der kleinsten Nummer~innerhalb des angezeigten Präfix an." },
        { "#NavKasPraeLast",
            "Zeigt das Medium mit der höchsten Nummer~innerhalb des angezeigten Präfix an." },
    };
    for (const auto& e : entries)
        AddText(QString::fromUtf8(e.Key), QString::fromUtf8(e.Text));
}

void TTextPool::AddText(const QString& key, const QString& text)
{
    m_texts.insert(key.toCaseFolded(), text);
}

QString TTextPool::GetText(const QString& key) const
{
    const auto it = m_texts.constFind(key.toCaseFolded());
    return it == m_texts.constEnd() ? QStringLiteral("<??"
                                                     "?>")
                                    : *it;
}

void TTextPool::ResolveHint(QString& hint) const
{
    if (hint.isEmpty())
        return;
    if (hint.startsWith(u'#'))
        hint = GetText(hint);
    // Comes after the lookup so that breaks in pool texts count too: "#Zurück" becomes two lines,
    // split after "verlassen".
    hint.replace(u'~', u'\n');
}

TTextPool& TextPool()
{
    static TTextPool pool;
    return pool;
}

bool THintFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    QString hint = widget->toolTip();
    if (hint.isEmpty())
        return false;
    TextPool().ResolveHint(hint);
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint, widget, QRect(), HintDisplayMs);
    // True keeps the widget from handling the event as well and showing the raw key. Widgets
    // without a tool tip were passed on above and keep their own handling.
    return true;
}

void InstallHintHandler()
{
    static THintFilter* filter = nullptr;
    // A call before the application exists changes nothing, so a later one can still install the
    // filter. The application owns the filter as its parent.
    if (filter || !qApp)
        return;
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 224));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
    filter = new THintFilter(qApp);
    qApp->installEventFilter(filter);
}
