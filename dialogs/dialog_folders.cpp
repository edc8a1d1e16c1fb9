/*
 * Keeps one process-wide set of folder callbacks, created on first use, and calls the matching one
 * anew for each query.
 */
#include "dialogs/dialog_folders.h"

namespace {

TDialogFolderSource& Source()
{
    static TDialogFolderSource source;
    return source;
}

} // namespace

void SetDialogFolderSource(TDialogFolderSource source)
{
    Source() = std::move(source);
}

QString DialogFillPatternFolder()
{
    return Source().FillPatternFolder ? Source().FillPatternFolder() : QString();
}

QString DialogStructureFolder()
{
    return Source().StructureFolder ? Source().StructureFolder() : QString();
}
