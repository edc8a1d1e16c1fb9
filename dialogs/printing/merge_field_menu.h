#pragma once
// The menu of the data source's fields from which the envelope and text-field dialogs insert
// placeholders. Marking the placeholders of an edit as protected is
// ProtectMergeFieldsInRichEdit (controls/rich_edit.h).

#include <functional>

class QAction;
class QMenu;
class TSeriendruckInfo;

// Called with the clicked item; its data() is the field's index.
using TFieldMenuClick = std::function<void(QAction* item)>;

// Empties the menu and adds one item per field whose name is not empty, in field order, with
// the name as caption (an "&" shows as itself) and the field index as data.
void FillFieldMenu(QMenu& menu, const TSeriendruckInfo& info, const TFieldMenuClick& onClick);
