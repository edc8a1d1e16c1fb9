#pragma once
// What the desktop's accessibility interface (screen readers, switch access) learns of the
// program's own controls: a factory gives each control kind its real role, its name and its
// actions (speed buttons and colour boxes are buttons that can be pressed, a number edit is a
// spin box with its value, range and step, a label of our own is static text), and controls of
// Qt's own kinds that a label beside them names get that label as their accessible name when
// their window or tab page is first shown. Installed once at start (and by the first form).

#include <QAccessible>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QWidget;

void InstallControlAccessibility();

// The text of the label that names the control, as a reader would say it: the label whose
// buddy it is, else the label left of it in the same row, else the one right above it, else
// the caption of the group around it. Empty when nothing names it.
QString LabelTextFor(const QWidget* control);

// Gives every control in the scope that Qt would leave unnamed (or name by its value, as a
// combo box) the text of its label as its accessible name. An accessible name already set is
// kept.
void NameControlsByLabels(QWidget* scope);

// The accessible name of a control as the factory gives it (an own control's name, or Qt's).
QString AccessibleNameOf(QWidget* control);

// Gives a widget drawn by itself (a grid of cells, a picture list) its role for the accessibility
// interface; its name is its accessible name, else its label's text. Set before it is shown.
void SetAccessibleRole(QWidget* widget, QAccessible::Role role);

// Hands an event to the desktop's accessibility interface. Qt passes events on only while a
// reader listens (never on the offscreen platform), so a listener set here hears them first:
// tests check what a reader is told. An empty listener ends the listening.
void TellReader(QAccessibleEvent* event);
void ListenAsReader(std::function<void(QAccessibleEvent*)> listener);

// A part of a widget that a reader sees as a child of the widget's own (a cell of a drawn table,
// a field on the page): no object of its own and no children; valid while the widget lives.
class TWidgetPartAccessible : public QAccessibleInterface {
public:
    explicit TWidgetPartAccessible(QWidget* owner)
        : m_owner(owner)
    {
    }

    bool isValid() const override { return m_owner; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_owner ? m_owner->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_owner); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override { }

protected:
    QWidget* Owner() const { return m_owner; }

private:
    QPointer<QWidget> m_owner;
};
