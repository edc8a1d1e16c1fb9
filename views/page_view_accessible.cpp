/*
 * Presents the fields shown in the page preview to assistive technology through Qt's accessibility
 * classes. The factory gives a preview a canvas interface, which makes a child for a field when
 * first asked for it and remembers the child's id under the field's pointer. Canvas and children
 * read the view's list of shown fields anew at each query, so that list decides what exists. After
 * a paint, Tell compares the list and the focused field with what it last told and sends events
 * for the differences.
 */
#include "views/page_view_accessible.h"

#include "controls/accessibility.h"
#include "document/feld_basis.h"
#include "views/page_preview.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QSet>

#include <cmath>

namespace {

// The text a reader says for a field: its kind, then the first line of what it shows.
QString FieldName(const TFeldBasis& field)
{
    const QString kind = field.GetKindName();
    QString caption = field.GetTreeCaption().section(u'\n', 0, 0).simplified();
    // A caption that only repeats the kind is dropped, so an empty field is not read as "Textfeld:
    // Textfeld". A caption of "Alles  Gute" with a second line below it gives "Textfeld: Alles
    // Gute".
    if (caption.isEmpty() || caption == kind)
        return kind;
    return kind + QStringLiteral(": ") + caption;
}

class TPageViewAccessible;

// A field on the page: no object of its own, it lives as long as the view shows it.
class TFieldAccessible final : public TWidgetPartAccessible {
public:
    TFieldAccessible(TPagePreview* view, const TFeldBasis* field)
        : TWidgetPartAccessible(view)
        , m_field(field)
    {
    }

    const TFeldBasis* Field() const { return m_field; }

    // Looks the pointer up without following it, so the answer holds even after the field has been
    // destroyed. Methods that read m_field must call this first.
    bool isValid() const override { return View() && View()->ShownFields().contains(m_field); }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return QString();
        if (t == QAccessible::Name)
            return FieldName(*m_field);
        return QString();
    }

    // Where the field is drawn, on the screen.
    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const TGPRectF& r = m_field->BoundsRect;
        const QRectF sheet(r.X, r.Y, r.Width, r.Height);
        // The mapping yields device pixels while mapToGlobal takes logical ones, hence the
        // division. At a ratio of 2, a field mapped to x 300 and width 101 becomes 150 and 50.5,
        // and toAlignedRect widens that to whole pixels: x 150, width 51.
        const qreal ratio = View()->devicePixelRatioF();
        const QRectF pixels = View()->SheetMapping().mapRect(sheet);
        const QRect client = QRectF(pixels.topLeft() / ratio, pixels.size() / ratio).toAlignedRect();
        return QRect(View()->mapToGlobal(client.topLeft()), client.size());
    }

    QAccessible::Role role() const override { return QAccessible::Graphic; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = m_field->Selected;
        // Focused needs the window to be active; the active state below stays on the same field
        // when the window is not.
        state.focused = View()->FocusedField() == m_field && View()->isActiveWindow();
        state.active = View()->FocusedField() == m_field;
        state.invisible = !View()->isVisible();
        // Both rectangles are in screen coordinates; a field scrolled wholly out of the view
        // counts as offscreen.
        state.offscreen = !QRect(View()->mapToGlobal(QPoint(0, 0)), View()->size()).intersects(rect());
        return state;
    }

private:
    TPagePreview* View() const { return static_cast<TPagePreview*>(Owner()); }

    const TFeldBasis* m_field;
};

class TPageViewAccessible final : public QAccessibleWidget {
public:
    explicit TPageViewAccessible(TPagePreview* view)
        : QAccessibleWidget(view, QAccessible::Canvas)
    {
    }
    // The children live in Qt's accessibility cache under their ids, so they must be deleted here
    // or they would outlast the view they point to.
    ~TPageViewAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && View()->accessibleName().isEmpty())
            return QStringLiteral("Layout");
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return int(View()->ShownFields().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<const TFeldBasis*> fields = View()->ShownFields();
        if (index < 0 || index >= fields.size())
            return nullptr;
        return ChildFor(fields[index]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A null or foreign interface fails the cast and gives -1, as does a child whose field is
        // no longer shown.
        const auto* field = dynamic_cast<const TFieldAccessible*>(child);
        return field ? int(View()->ShownFields().indexOf(field->Field())) : -1;
    }

    QAccessibleInterface* focusChild() const override
    {
        const TFeldBasis* focused = View()->FocusedField();
        // The focused field may be missing from the shown ones, and then no child must be made for
        // it.
        return focused && View()->ShownFields().contains(focused) ? ChildFor(focused) : nullptr;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The topmost field drawn there.
        const QList<const TFeldBasis*> fields = View()->ShownFields();
        // The list is in painting order, so the search runs backwards: the last field drawn covers
        // the earlier ones.
        for (qsizetype i = fields.size() - 1; i >= 0; --i) {
            QAccessibleInterface* child = ChildFor(fields[i]);
            if (child->rect().contains(x, y))
                return child;
        }
        return nullptr;
    }

    // Tells the reader what changed since the last paint: the fields shown, the focused one.
    void Tell()
    {
        const QList<const TFeldBasis*> fields = View()->ShownFields();
        // Compares pointers and their order. Two fields swapping places send a reorder; a changed
        // text alone does not.
        if (fields != m_told) {
            m_told = fields;
            // Pruning comes before the event, so a reader that answers it by asking for children
            // finds none of the dropped ones.
            Prune(fields);
            QAccessibleEvent reorder(View(), QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&reorder);
        }
        const TFeldBasis* focused = View()->FocusedField();
        if (focused == m_toldFocus)
            return;
        // Remembered even if the focus is now empty or on a field not shown; focusChild then gives
        // null and no event goes out.
        m_toldFocus = focused;
        if (QAccessibleInterface* child = focusChild()) {
            QAccessibleEvent selected(child, QAccessible::Selection);
            QAccessible::updateAccessibility(&selected);
            if (View()->isActiveWindow()) {
                QAccessibleEvent focus(child, QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            }
        }
    }

private:
    // Drops the children of fields no longer shown (their fields may be gone).
    void Prune(const QList<const TFeldBasis*>& fields)
    {
        const QSet<const TFeldBasis*> shown(fields.begin(), fields.end());
        // Keys are only compared as addresses, since their fields may be destroyed. erase already
        // returns the next entry, so the iterator is advanced only for entries that stay.
        for (auto it = m_children.begin(); it != m_children.end();) {
            if (shown.contains(it.key())) {
                ++it;
                continue;
            }
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_children.erase(it);
        }
    }

    TPagePreview* View() const { return static_cast<TPagePreview*>(widget()); }

    // One interface for each field while it is shown, so a reader keeps hold of it.
    QAccessibleInterface* ChildFor(const TFeldBasis* field) const
    {
        if (const auto it = m_children.constFind(field); it != m_children.constEnd())
            return QAccessible::accessibleInterface(it.value());
        auto* child = new TFieldAccessible(View(), field);
        // Registering hands the interface to Qt's cache; the id kept here is what Prune and the
        // destructor need to delete it.
        m_children.insert(field, QAccessible::registerAccessibleInterface(child));
        return child;
    }

    mutable QHash<const TFeldBasis*, QAccessible::Id> m_children;
    QList<const TFeldBasis*> m_told;
    const TFeldBasis* m_toldFocus = nullptr;
};

// Qt offers objects of all sorts to its factories; null for anything but a page preview leaves the
// object to the others.
QAccessibleInterface* PageViewFactory(const QString&, QObject* object)
{
    if (object && object->isWidgetType())
        if (auto* view = dynamic_cast<TPagePreview*>(static_cast<QWidget*>(object)))
            return new TPageViewAccessible(view);
    return nullptr;
}

} // namespace

void InstallPageViewAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(PageViewFactory);
}

void PageViewPainted(TPagePreview* view)
{
    // Spares each paint the work below while no assistive technology is listening.
    if (!QAccessible::isActive())
        return;
    if (auto* iface = dynamic_cast<TPageViewAccessible*>(QAccessible::queryAccessibleInterface(view)))
        iface->Tell();
}
