#pragma once
// The shared picture folders the dialogs offer (added textures go to the fill-pattern folder,
// added structures to the structure folder). They belong to the application's central
// services, above the dialogs, so the application installs where to read them at start.

#include <QString>

#include <functional>

struct TDialogFolderSource {
    std::function<QString()> FillPatternFolder;
    std::function<QString()> StructureFolder;
};

void SetDialogFolderSource(TDialogFolderSource source);
// Each ends with "/"; empty while nothing is installed.
QString DialogFillPatternFolder();
QString DialogStructureFolder();
