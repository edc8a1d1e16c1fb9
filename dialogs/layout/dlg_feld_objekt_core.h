#pragma once
// The widget-free rules of the object field dialog: which class an embedded object's storage
// records, and the dialog's caption from it.

#include <QByteArray>
#include <QString>

// The program identifier of the object's class as its storage records it: the third name of
// the "\001CompObj" stream (after the user type and the clipboard format). `objectData` is the
// field's stored object (the container's header, then the storage). Empty when there is no
// object, no such stream, or the stream is damaged; every length is checked against the bytes
// there are and against a sane maximum.
QString StoredObjectProgId(const QByteArray& objectData);

// "Informationen zum Objekt: " followed by the program identifier, when there is one.
QString ObjektCaption(const QString& progId);
