#pragma once
// The messages of backup and restore, shown through the program's message seam.

#include "app/messages.h"

// The entry of a backup message by name; raises Exception for an unknown name.
const TMessageEntry& BackupMessageEntry(const QString& name);
// Shows the named backup message with its lines formatted with the values.
TMessageAnswer RunBackupMessage(const QString& name, const QStringList& values = {});
