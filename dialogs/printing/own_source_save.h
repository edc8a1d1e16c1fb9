#pragma once
// Saving the program's own data file from the mail-merge dialogs.

#include <QString>

class QWidget;
class TSeriendruckInfo;

// Saves the own data file when it has changes. False only when writing failed: the
// changes then stay marked (DataChanged), so nothing counts as saved.
bool SaveOwnSource(TSeriendruckInfo& info);

// The message shown when the own data file could not be written.
QString OwnSourceSaveErrorText(const QString& file, const QString& cause);

// Saves and, on failure, tells the user with a German message naming the file.
bool SaveOwnSourceOrWarn(TSeriendruckInfo& info, QWidget* owner);
