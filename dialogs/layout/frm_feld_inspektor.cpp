/*
 * Shows the fields as a tree in a dock window and turns clicks and keys on it into requests. The
 * tree is built from outside through AddNode, SetCaption, SetImageIndex and the like, which hand
 * out and take back opaque nodes. User input goes the other way: the event filter finds the field
 * under the mouse or the current item and calls Select or OpenProperties of FieldTreeActions. The
 * highlight is changed only by SetSelected, not by the click itself.
 */
#include "dialogs/layout/frm_feld_inspektor.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTreeWidget>

namespace {

// A tree item that is also the document's opaque node.
class TInspectorNode : public QTreeWidgetItem, public TFieldTreeNode {
public:
    // Not owned: removing the node leaves the field alone. With null here, clicks and keys on the
    // node do nothing.
    TFeldBasis* Field = nullptr;
};

TInspectorNode* NodeOf(TFieldTreeNode* node)
{
    // The cast is unchecked, so only nodes made by AddNode may come in. It also shifts the
    // pointer, since TFieldTreeNode is the second base; a reinterpreting cast would give a wrong
    // address.
    return static_cast<TInspectorNode*>(node);
}

} // namespace

TFrmFeldInspektor::TFrmFeldInspektor(QWidget* parent)
    : QDockWidget(QStringLiteral("Feldinspektor"), parent)
{
    setObjectName(QStringLiteral("FrmFeldInspektor"));
    setFeatures(
        QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    TVFelder = new QTreeWidget(this);
    TVFelder->setObjectName(QStringLiteral("TVFelder"));
    TVFelder->setHeaderHidden(true);
    TVFelder->setIndentation(19);
    TVFelder->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection is the main window's: the view shows it, clicks only ask for it.
    TVFelder->setSelectionMode(QAbstractItemView::NoSelection);
    // Reached by Tab, never by a click, so the page keeps the keys of its fields.
    TVFelder->setFocusPolicy(Qt::TabFocus);
    TVFelder->setExpandsOnDoubleClick(false);
    // Both filters are needed: mouse events go to the viewport, key events to the tree itself.
    TVFelder->viewport()->installEventFilter(this);
    TVFelder->installEventFilter(this);
    TVFelder->setAccessibleName(windowTitle());
    setWidget(TVFelder);
}

TFrmFeldInspektor::~TFrmFeldInspektor()
{
    // Withdraws only its own registration; a tree set in the meantime stays.
    if (GetFieldTree() == this)
        SetFieldTree(nullptr);
}

TFeldBasis* TFrmFeldInspektor::FieldOf(const QTreeWidgetItem* item)
{
    // Gives null for a null item too, so a click on the empty area below the tree ends up as no
    // field.
    const auto* node = dynamic_cast<const TInspectorNode*>(item);
    return node ? node->Field : nullptr;
}

QTreeWidgetItem* TFrmFeldInspektor::ItemOf(TFieldTreeNode* node) const
{
    return node ? NodeOf(node) : nullptr;
}

TFieldTreeNode* TFrmFeldInspektor::AddNode(TFieldTreeNode* parent, TFeldBasis* field, TFieldTreeNode* before)
{
    auto* node = new TInspectorNode;
    node->Field = field;
    QTreeWidgetItem* parentItem = parent ? NodeOf(parent) : TVFelder->invisibleRootItem();
    // Without a `before`, or with one that is not a child of this parent, the index is -1 and the
    // node goes to the end.
    const int at = before ? parentItem->indexOfChild(NodeOf(before)) : -1;
    if (at < 0)
        parentItem->addChild(node);
    else
        parentItem->insertChild(at, node);
    // Every added child opens its parent again, even if the user had collapsed it.
    if (parent)
        parentItem->setExpanded(true);
    return node;
}

void TFrmFeldInspektor::RemoveNode(TFieldTreeNode* node)
{
    // Deleting the item takes it out of the tree and deletes its children as well, so pointers to
    // nodes below it are invalid afterwards.
    delete NodeOf(node);
}

void TFrmFeldInspektor::SetCaption(TFieldTreeNode* node, const QString& caption)
{
    NodeOf(node)->setText(0, caption);
}

void TFrmFeldInspektor::SetData(TFieldTreeNode* node, TFeldBasis* field)
{
    NodeOf(node)->Field = field;
}

void TFrmFeldInspektor::SetImageIndex(TFieldTreeNode* node, int index)
{
    const QImage image = TreeImages ? TreeImages(index) : QImage();
    // A null image sets an empty icon, which clears an earlier one.
    NodeOf(node)->setIcon(0, image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
}

void TFrmFeldInspektor::SetSelected(TFieldTreeNode* node, bool selected)
{
    TInspectorNode* item = NodeOf(node);
    // Works despite NoSelection, which only keeps the user from selecting. Nothing is sent to
    // FieldTreeActions, so showing a selection does not request it again.
    item->setSelected(selected);
    if (selected)
        TVFelder->scrollToItem(item);
}

void TFrmFeldInspektor::closeEvent(QCloseEvent* event)
{
    // The inspector is never closed; a floating one goes back to its place.
    event->ignore();
    if (isFloating())
        setFloating(false);
}

bool TFrmFeldInspektor::eventFilter(QObject* watched, QEvent* event)
{
    // From the keyboard: the arrows walk the tree, Space selects as a click does, Return opens
    // the properties as a double click does.
    if (watched == TVFelder && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        TFeldBasis* field = FieldOf(TVFelder->currentItem());
        if (field && key->key() == Qt::Key_Space && FieldTreeActions().Select) {
            // True without Shift and false with it, the same flag MouseUp passes.
            FieldTreeActions().Select(field, !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (field && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && FieldTreeActions().OpenProperties) {
            FieldTreeActions().OpenProperties(field);
            return true;
        }
    }
    if (watched == TVFelder->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Shift counts as it was at the press; letting go of it before the mouse button
            // changes nothing.
            m_shiftDown = mouse->modifiers() & Qt::ShiftModifier;
            m_downDouble = false;
            break;
        }
        case QEvent::MouseButtonDblClick:
            // Qt sends press, release, double click, release. The first release has already
            // selected the field; this flag keeps the second from selecting it again after the
            // properties were opened.
            m_downDouble = true;
            DoubleClick(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && !m_downDouble)
                MouseUp(mouse->position().toPoint());
            m_downDouble = false;
            break;
        }
        default:
            break;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}

void TFrmFeldInspektor::MouseUp(const QPoint& at)
{
    TFeldBasis* field = FieldOf(TVFelder->itemAt(at));
    if (field && FieldTreeActions().Select)
        FieldTreeActions().Select(field, !m_shiftDown);
}

void TFrmFeldInspektor::DoubleClick(const QPoint& at)
{
    TFeldBasis* field = FieldOf(TVFelder->itemAt(at));
    if (field && FieldTreeActions().OpenProperties)
        FieldTreeActions().OpenProperties(field);
}
