#pragma once
// TFrmFeldInspektor, the field inspector: a dock window holding the program-wide field tree
// (one node per field kind, the fields below it). A click selects a field in the main window
// (Shift toggles it in the selection), a double click opens its property dialog on the tab
// used last; closing a floating inspector docks it back.
//
// What the main window installs: it makes one inspector, adds it to a dock area, calls
// SetFieldTree(inspector) and SetFieldTreeActions(...) (document/field_tree.h) with its
// select and property-dialog commands, gives TreeImages the pictures of the tree's image
// indices and rebuilds the tree (TFelder::RebuildTree). Destroying the inspector removes it
// as the program-wide tree.

#include "document/field_tree.h"

#include <QDockWidget>
#include <QImage>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

class TFrmFeldInspektor : public QDockWidget, public TFieldTree {
public:
    explicit TFrmFeldInspektor(QWidget* parent = nullptr);
    ~TFrmFeldInspektor() override;

    QTreeWidget* TVFelder = nullptr;
    // The picture of an image index (16 x 16); without it the nodes carry none.
    std::function<QImage(int index)> TreeImages;

    // The field of a node; null for a kind node.
    static TFeldBasis* FieldOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* ItemOf(TFieldTreeNode* node) const;

    // TFieldTree.
    TFieldTreeNode* AddNode(TFieldTreeNode* parent, TFeldBasis* field, TFieldTreeNode* before) override;
    void RemoveNode(TFieldTreeNode* node) override;
    void SetCaption(TFieldTreeNode* node, const QString& caption) override;
    void SetData(TFieldTreeNode* node, TFeldBasis* field) override;
    void SetImageIndex(TFieldTreeNode* node, int index) override;
    void SetSelected(TFieldTreeNode* node, bool selected) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MouseUp(const QPoint& at);
    void DoubleClick(const QPoint& at);

    bool m_shiftDown = false;
    bool m_downDouble = false;
};
