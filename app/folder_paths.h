#pragma once
// Small path and file helpers the application's commands share.

#include "platform/filer/file_replacement.h"

#include <QString>

// The folder with one final "/"; an empty text stays empty (no folder is not the root).
QString WithSlash(const QString& folder);
// The folder without its final "/"s; the root "/" stays as it is.
QString WithoutSlash(QString folder);
