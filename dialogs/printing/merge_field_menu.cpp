/*
 * Rebuilds a menu from the fields of the data source.
 */
#include "dialogs/printing/merge_field_menu.h"

#include "printing/seriendruck_info.h"

#include <QAction>
#include <QMenu>

void FillFieldMenu(QMenu& menu, const TSeriendruckInfo& info, const TFieldMenuClick& onClick)
{
    menu.clear();
    for (int field = 0; field < info.GetFieldCount(); ++field) {
        const QString name = info.GetFieldName(field);
        // Skipped fields still count: the names "A", "" and "C" give two items with data 0 and 2.
        if (name.isEmpty())
            continue;
        QString caption = name;
        caption.replace(u'&', QStringLiteral("&&"));
        QAction* item = menu.addAction(caption);
        item->setData(field);
        // The menu is the connection's context and owns the item the lambda captures.
        if (onClick)
            QObject::connect(item, &QAction::triggered, &menu, [onClick, item] { onClick(item); });
    }
}
