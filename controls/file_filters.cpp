#include "controls/file_filters.h"

#include <QFileDialog>
#include <QFileSystemModel>

QStringList FileDialogNameFilters(const QString& stored)
{
    const QStringList parts = stored.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            if (!trimmed.isEmpty())
                patterns.append(trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
        }
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        filters.append(parts[i].trimmed() + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return filters;
}

void SetStoredFileFilter(QFileDialog& dialog, const QString& stored)
{
    const QStringList filters = FileDialogNameFilters(stored);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    // Qt's folder model can file a folder's entries, read on its own thread, while it applies the
    // filter and then never show them (an empty list until the user picks another filter): filter
    // each folder again once it is read.
    if (auto* model = dialog.findChild<QFileSystemModel*>())
        QObject::connect(model, &QFileSystemModel::directoryLoaded, model,
            [model](const QString&) { model->setNameFilters(model->nameFilters()); });
}
