/*
 * Joins folder, short name and ending without adding a separator, so the folder must already end
 * with a slash.
 */
#include "app/product.h"

#include "base/data_folders.h"

QString OptionsFileName()
{
    return GetLocalMakerFolderCached() + QString::fromLatin1(ProductAbbrev) + QStringLiteral(".opt");
}
