#pragma once
// Small path and file helpers the application's commands share.

#include <QString>

// The folder with one final "/"; an empty text stays empty (no folder is not the root).
QString WithSlash(const QString& folder);
// The folder without its final "/"s; the root "/" stays as it is.
QString WithoutSlash(QString folder);

// Renames `source` over `target` in one step (rename(2); QFile::rename refuses an existing
// target); on failure the target stays as it was and `error` holds the cause in German.
bool ReplaceFile(const QString& source, const QString& target, QString& error);
