#pragma once
// The optional debug log, kept when the program is started with "-Debug": one text file in the
// per-user state folder ("@DebugProt-<login>.txt"), emptied at start, owner-only access.
// Callers never write secrets (pass phrases, keys, request texts of the server) into it.

#include <QString>

// Nothing unless DebugEnabled; otherwise one line, flushed at once. Opens the log when needed.
void WriteDebugLog(const QString& text);
// Creates (or empties) the log; any failure leaves it closed.
void OpenDebugLog();
void CloseDebugLog();
QString DebugLogFileName();
