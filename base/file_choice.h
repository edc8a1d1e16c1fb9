#pragma once
// What a file chooser is asked: the layers below the windows describe the choice, the
// windows show it (app/file_chooser.h).

#include <QString>

struct TFileChoice {
    QString Caption;
    QString Folder; // initial folder; empty: the current folder
    QString FileName; // preset name
    QString Filter; // stored form: "Layout-Dateien (*.gal)|*.gal|Alle Dateien (*.*)|*.*"
    QString DefaultSuffix; // without dot, added to a name without extension when saving
};
