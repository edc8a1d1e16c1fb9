#pragma once
// The field tree of the main window as the fields see it: each field owns at most one node,
// whose caption, images and selection it keeps up to date. The main window installs the
// tree; the document only talks through this interface.

#include <QString>

#include <functional>

class TFeldBasis;

// An opaque node of the tree; the tree owns it.
class TFieldTreeNode {
public:
    virtual ~TFieldTreeNode() = default;
};

class TFieldTree {
public:
    virtual ~TFieldTree() = default;
    // A new node for the field, below `parent` (null: at the top level), placed before the
    // sibling `before` (null: after the last child).
    virtual TFieldTreeNode* AddNode(TFieldTreeNode* parent, TFeldBasis* field, TFieldTreeNode* before) = 0;
    virtual void RemoveNode(TFieldTreeNode* node) = 0;
    virtual void SetCaption(TFieldTreeNode* node, const QString& caption) = 0;
    virtual void SetData(TFieldTreeNode* node, TFeldBasis* field) = 0;
    // Image and selected image.
    virtual void SetImageIndex(TFieldTreeNode* node, int index) = 0;
    virtual void SetSelected(TFieldTreeNode* node, bool selected) = 0;
};

// The image index of a selected field's node.
inline constexpr int SelectedFieldImageIndex = 73;

// The installed tree (not owned); null while there is none, and then fields keep no nodes.
TFieldTree* GetFieldTree();
void SetFieldTree(TFieldTree* tree);

// The tree image of a field kind; 0 for kinds that are never created.
int FieldKindTreeImage(int kind);

// What the field inspector asks of the main window: select a field (exclusive replaces the
// selection, else the field is toggled in it) and open a field's property dialog on the tab
// used last. The main window installs them; empty ones do nothing.
struct TFieldTreeActions {
    std::function<void(TFeldBasis* field, bool exclusive)> Select;
    std::function<void(TFeldBasis* field)> OpenProperties;
};
void SetFieldTreeActions(TFieldTreeActions actions);
const TFieldTreeActions& FieldTreeActions();
