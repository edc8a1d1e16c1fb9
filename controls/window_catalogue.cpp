/*
 * Holds the list of named window openers that RegisterWindow fills and RegisteredWindows hands
 * out, and supplies the control library's own entries. ShowUntilHidden gives an entry a blocking
 * call for a window that has no modal run of its own.
 */
#include "controls/window_catalogue.h"

#include "controls/color_dialog.h"
#include "controls/ext_dlg.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace {

QList<TWindowEntry>& Catalogue()
{
    // Built on the first call, so a registration made while other static objects are still being
    // set up already finds the list.
    static QList<TWindowEntry> entries;
    return entries;
}

} // namespace

void RegisterWindow(TWindowEntry entry)
{
    QList<TWindowEntry>& entries = Catalogue();
    for (TWindowEntry& known : entries) {
        if (known.Name == entry.Name) {
            // Overwritten in place, so the entry keeps its position in the list.
            known = std::move(entry);
            return;
        }
    }
    entries.append(std::move(entry));
}

const QList<TWindowEntry>& RegisteredWindows()
{
    // The live list, not a copy: registering while walking over it can move the entries.
    return Catalogue();
}

void RegisterControlWindows()
{
    RegisterWindow({ QStringLiteral("colour_dialog"), [] {
                        TColor colour = 0x3060C0;
                        ExecuteColorDialog(colour, true);
                    } });
    RegisterWindow({ QStringLiteral("colour_opacity_dialog"), [] {
                        TColor colour = 0;
                        uint8_t alpha = 255;
                        ExecuteColorOpacityDialog(colour, alpha);
                    } });
    RegisterWindow({ QStringLiteral("input_query"), [] {
                        QString name = QStringLiteral("Neuer Ordner");
                        ExtInputQuery(QStringLiteral("Neuer Ordner"), QStringLiteral("Name des neuen Ordners:"), name,
                            220, 255);
                    } });
}

void ShowUntilHidden(QWidget* window)
{
    // The modality takes effect only when the window is shown.
    window->hide();
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    QEventLoop loop;
    QTimer poll;
    // Polled every 10 ms, so the call returns shortly after the window is hidden, however that
    // came about; the window must still exist then, as its modality is reset.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!window->isVisible())
            loop.quit();
    });
    poll.start(10);
    loop.exec();
    window->setWindowModality(Qt::NonModal);
}
