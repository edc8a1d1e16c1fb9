#pragma once
// A window's placement kept in the options file or the registry (base/settings_storage.h holds
// the record): applying it to the window and reading it off the window.

#include "base/settings_storage.h"

#include <QString>

class QWidget;

// The section a form's placement is kept under: its object name, else its class name.
QString FormSectionName(const QWidget* form);
// A negative left or top centres the form on the desktop and changes nothing else; otherwise
// the form gets the bounds and then the state, a stored 1 (minimised) restoring as normal.
void ApplyFormPlacement(QWidget* form, const TFormPlacement& placement);
TFormPlacement CurrentFormPlacement(const QWidget* form);

// From the form's section of the options file, its own size standing for a missing one.
void LoadFormPlacement(const TMyMemIniFile& ini, QWidget* form);
void SaveFormPlacement(TMyMemIniFile& ini, const QWidget* form);
// From the registry section "Status\" + the form's name.
void RegLoadFormPlacement(QWidget* form);
