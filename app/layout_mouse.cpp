/*
 * Turns the mouse and key events of the layout view into selecting, creating, moving, sizing and
 * turning fields, and into editing a text's path or shape. A gesture runs from MouseDown through
 * MouseMove to MouseUp, which share HitCode, the last point and the Moved and Rotated flags. A
 * hover sets HitCode, and the next press acts on it. The undo step of a move or turn is pushed at
 * the press and dropped at the release if nothing changed. While a text edit mode is on, the mouse
 * goes to the TextMode methods instead.
 */
#include "app/layout_mouse.h"

#include "app/field_commands.h"
#include "base/cursors.h"
#include "base/formatting.h"
#include "base/path_point_cursors.h"
#include "base/program_state.h"
#include "document/feld_basis.h"
#include "document/felder.h"
#include "document/layout_basis.h"
#include "document/selection.h"
#include "document/undo.h"

#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

bool IsArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

TLayoutMouse::TLayoutMouse(TFieldCommands& commands)
    : m_commands(commands)
{
}

TFieldHost& TLayoutMouse::Host() const
{
    return m_commands.Host();
}

// Holds a point on the page, both edges included: on a page from 0 with width 2100 the largest x
// is 2099. An empty page leaves the point alone, since std::clamp needs a lower bound that is not
// above the upper one.
void TLayoutMouse::Clamp(int& x, int& y) const
{
    const QRect page = Host().PageRect();
    if (page.isEmpty())
        return;
    x = std::clamp(x, page.left(), page.right());
    y = std::clamp(y, page.top(), page.bottom());
}

// Saves the state before a drag changes anything. The count after the push is kept, so that
// DropGestureUndo can tell whether this step is still the newest.
void TLayoutMouse::PushGestureUndo(const QString& caption)
{
    TSelection& sel = Host().Sel();
    Host().UndoList().PushUndo(caption);
    m_gestureUndo = Host().UndoList().Count();
    // The drag that follows adds no step of its own.
    sel.PositionUndoPushed = true;
    sel.SizeUndoPushed = true;
}

void TLayoutMouse::DropGestureUndo()
{
    TUndoList& undo = Host().UndoList();
    // If the count has changed since the push, the newest step may belong to something else and
    // stays. With a count of 5 after the push, a list of 6 is left alone.
    if (m_gestureUndo >= 0 && undo.Count() == m_gestureUndo)
        undo.DropNewestUndo();
    // -1 means that no step is pending, so a second call does nothing.
    m_gestureUndo = -1;
}

// ---- cursor -------------------------------------------------------------------------------

void TLayoutMouse::UpdateCursor(bool leftDown)
{
    // HitCode 0 is no hit and 10 the rotation handle. 1 to 9 lie on the field like three rows of
    // three: 1, 2, 3 along the top, 4, 5, 6 across the middle with 5 as the field itself, and 7,
    // 8, 9 along the bottom. Other values leave the cursor as it is.
    if (HitCode < 0 || HitCode > 10)
        return;
    const TFeldBasis* focused = Host().Sel().FocusedField;
    int cursor = Qt::ArrowCursor;
    // In rotate mode the edge and corner handles show a hand instead of sizing arrows, closed
    // while the button is down.
    if (focused && focused->RotateMode) {
        if (HitCode == 5)
            cursor = Qt::SizeAllCursor;
        else if (HitCode == 10)
            cursor = CR_ROTATE;
        else if (HitCode != 0)
            cursor = leftDown ? CR_HANDZU : CR_HAND;
    } else {
        // Opposite handles share a cursor, since they size along the same line.
        switch (HitCode) {
        case 1:
        case 9:
            cursor = Qt::SizeFDiagCursor;
            break;
        case 2:
        case 8:
            cursor = Qt::SizeVerCursor;
            break;
        case 3:
        case 7:
            cursor = Qt::SizeBDiagCursor;
            break;
        case 4:
        case 6:
            cursor = Qt::SizeHorCursor;
            break;
        case 5:
            cursor = Qt::SizeAllCursor;
            break;
        case 10:
            cursor = CR_ROTATE;
            break;
        default:
            // The create mode keeps its cursor over empty places.
            cursor = m_commands.CreateKind() ? int(CR_ADDOBJ) : int(Qt::ArrowCursor);
            break;
        }
    }
    Host().SetCursor(cursor);
}

// ---- mouse down ---------------------------------------------------------------------------

TFeldBasis* TLayoutMouse::HitField(int x, int y, bool keepFocused, bool& wasSelected) const
{
    // With keepFocused the focused field may win the click although others lie over it.
    // `wasSelected` then counts it as selected even if its own flag is not set.
    TFeldBasis* focused = Host().Sel().FocusedField;
    TFeldBasis* hit = Host().Fields().FieldForClick(x, y, focused, keepFocused, Host().View().ShownPositions);
    wasSelected = hit && (hit->Selected || (keepFocused && hit == focused));
    return hit;
}

// Starts a gesture. In create mode a left press makes a field; otherwise the cursor tells whether
// the press is on a handle or on a field or empty place, and the undo step is pushed for what may
// follow.
void TLayoutMouse::MouseDown(
    Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, bool doubleClick)
{
    TFieldHost& host = Host();
    if (host.Loading())
        return;
    LastDownX = x;
    LastDownY = y;
    if (m_commands.TextEditMode() != temNone) {
        if (button == Qt::LeftButton) {
            LeftDown = true;
            TextModeDown(x, y);
        }
        return;
    }
    TSelection& sel = host.Sel();
    LeftDown = button == Qt::LeftButton;
    RubberBand = false;
    LastX = x;
    LastY = y;
    // Left over from the last gesture, these would let the release act on a wrong field or drop a
    // foreign undo step.
    MouseField = nullptr;
    m_double = doubleClick;
    m_gestureUndo = -1;
    TFeldBasis* hit = nullptr;

    if (m_commands.CreateKind() != 0 && !doubleClick) {
        if (button != Qt::LeftButton)
            return;
        m_created = m_commands.BeginCreate(x, y);
        if (!m_created)
            return;
        // The create step covers the sizing drag.
        sel.PositionUndoPushed = true;
        sel.SizeUndoPushed = true;
        // The new field is sized like one held by its bottom right corner, so the normal drag code
        // does the rest.
        HitCode = 9;
        // Makes the release repaint even if the mouse never moves.
        GeometryChanged = true;
        Moved = Rotated = false;
        AxisX = AxisY = false;
        hit = m_created;
    } else {
        Moved = Rotated = false;
        // Read before the hand is closed below; the closing must not change how this press is
        // judged.
        const int cursor = host.Cursor();
        if (cursor == CR_HAND)
            host.SetCursor(CR_HANDZU);
        // These cursors mean that the mouse is on a field or an empty place. The sizing and hand
        // cursors mean that it is on a handle, and then the focused field is taken without a new
        // search.
        const bool plain = cursor == Qt::ArrowCursor || cursor == Qt::SizeAllCursor
            || cursor == Qt::PointingHandCursor || cursor == CR_ADDOBJ;
        TFeldBasis* focused = sel.FocusedField;
        if (plain) {
            // A press keeps the focused field under it; a middle press without Ctrl looks below.
            bool wasSelected = false;
            hit = HitField(x, y, button != Qt::MiddleButton || (shift & Qt::ControlModifier), wasSelected);
            m_lastHit = hit;
            if (hit) {
                AxisX = AxisY = false;
                if (button == Qt::RightButton) {
                    // A right press on the focused, selected field does not focus it again, so the
                    // selection stays for the menu.
                    if (hit != sel.FocusedField || !hit->Selected)
                        HitCode = m_commands.FocusFieldAt(hit, x, y);
                    host.Repaint();
                    UpdateCursor(false);
                } else if (HitCode != 0 && !doubleClick && focused) {
                    // The step is pushed before it is known whether a drag follows; MouseUp drops
                    // it after a mere click. HitCode 5 moves the field and the other codes size
                    // it, which decides the caption.
                    PushGestureUndo(focused->GetKindName()
                        + (HitCode == 5 ? QStringLiteral(" - Position verändert")
                                        : QStringLiteral(" - Größe verändert")));
                }
            } else if (button == Qt::LeftButton) {
                // A left press on an empty place clears the selection and starts a rubber band.
                sel.DeselectAll();
                sel.FocusedField = nullptr;
                host.RefreshEditActions();
                host.Repaint();
                RubberBand = true;
                // RubberX and RubberY stay as the fixed corner; m_bandX and m_bandY follow the
                // mouse and remember where the band was last drawn.
                RubberX = m_bandX = x;
                RubberY = m_bandY = y;
                DrawBand(x, y);
                HitCode = 0;
                UpdateCursor(false);
            }
        } else {
            // Over a handle: a sizing drag (its step comes with the first change) or a turn.
            if (HitCode == 10 && !doubleClick && focused) {
                // The angle from the field's middle to the mouse against its rotation.
                focused->CommittedAngle = focused->GetAngle();
                // Storing the difference keeps the field from jumping to the mouse. With the mouse
                // at 0.5 and a rotation of 0.2 the start is 0.3; a drag to 0.9 then sets 0.9 - 0.3
                // = 0.6, a turn by 0.4. The angles are radians.
                RotateStart
                    = std::atan2(y - focused->GetCenterY(), x - focused->GetCenterX()) - focused->Rotation;
                PushGestureUndo(focused->GetKindName() + QStringLiteral(" - Drehung verändert"));
            }
            hit = HitCode != 0 ? focused : nullptr;
        }
    }
    if (!doubleClick) {
        // The second press of a double click starts no gesture, so its moves are not clamped to
        // the page.
        m_gesture = true;
        host.SetPopupForField(hit != nullptr);
    }
    host.RefreshEditActions();
}

// ---- mouse move ---------------------------------------------------------------------------

void TLayoutMouse::DrawBand(int x, int y)
{
    // Normalized, so the band may be pulled in any direction: from (50, 80) to (20, 30) it starts
    // at (20, 30).
    const QRect band = QRect(QPoint(RubberX, RubberY), QPoint(x, y)).normalized();
    Host().DrawTrackingRect(band);
}

// Carries on the gesture, or without a button finds what lies under the mouse and sets HitCode and
// the cursor for the next press.
void TLayoutMouse::MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y)
{
    TFieldHost& host = Host();
    if (host.Loading())
        return;
    if (m_commands.TextEditMode() != temNone) {
        TextModeMove(buttons, x, y);
        return;
    }
    // Hovering is not clamped, so a point beside the page does not count as its edge.
    if (m_gesture && (buttons & Qt::LeftButton))
        Clamp(x, y);
    if (RubberBand) {
        // The old band is drawn a second time to take it away before the new one appears. Each
        // drawing needs its partner at the same points, or a trace stays on the screen.
        DrawBand(m_bandX, m_bandY);
        DrawBand(x, y);
        m_bandX = x;
        m_bandY = y;
        return;
    }
    // Positions are in tenths of the shown unit: 1234 is shown as 123.4.
    host.ShowMousePosition(FormatUserNumber(x / 10.0, 1), FormatUserNumber(y / 10.0, 1));
    TSelection& sel = host.Sel();
    TFeldBasis* focused = sel.FocusedField;
    if ((buttons & Qt::LeftButton) && LeftDown && focused && m_commands.AreaShown(focused)) {
        const bool turned = m_commands.SideView();
        if (HitCode == 5 && (shift & Qt::ControlModifier)) {
            // With Ctrl the move is held to one axis, chosen once at 11 units of travel.
            // Horizontal is tested first, so a move by (12, 30) also goes sideways. Until then
            // LastX and LastY stay, and slow steps add up.
            if (!AxisX && !AxisY) {
                if (std::abs(x - LastX) < 11 && std::abs(y - LastY) < 11)
                    return;
                if (std::abs(x - LastX) >= 11)
                    AxisX = true;
                else
                    AxisY = true;
            }
            const int dx = AxisX ? x - LastX : 0;
            const int dy = AxisY ? y - LastY : 0;
            if (dx != 0 || dy != 0) {
                sel.MoveSelection(REAL(dx), REAL(dy), true, turned);
                Moved = true;
                MouseField = focused;
            }
            // Both are advanced, so travel across the chosen axis is dropped and cannot appear
            // later as a jump.
            LastX = x;
            LastY = y;
            GeometryChanged = true;
            host.RefreshStatus();
            host.Repaint();
            return;
        }
        int dx = x - LastX;
        int dy = y - LastY;
        // A dead zone at the start, so that a click does not move the field.
        if (!Moved && !Rotated && std::abs(dx) <= 5 && std::abs(dy) <= 5)
            return;
        // Not reached inside the dead zone, so the first real step contains the whole way since
        // the press: after 3 and then 6 units the field moves by 6.
        LastX = x;
        LastY = y;
        if (HitCode == 10) {
            Rotated = true;
            // The angle is the new total rotation and not a step, because RotateStart has the old
            // rotation taken off.
            sel.RotateFocusedField(
                std::atan2(y - focused->GetCenterY(), x - focused->GetCenterX()) - RotateStart);
        } else {
            focused->UpdateHoverHandle(0);
            Moved = true;
            // A field that keeps its shape follows the stronger direction of the first step for
            // the rest of the drag; a tie goes to the vertical.
            if (focused->KeepSquare && !AxisX && !AxisY) {
                if (std::abs(dx) > std::abs(dy))
                    AxisX = true;
                else
                    AxisY = true;
            }
            if (HitCode != 0)
                MouseField = focused;
            // Derives the weaker direction from the leading one. At the top right corner sx is -1:
            // a step of 4 to the right gives dy = -4, so the right edge moves out and the top edge
            // up by the same amount. Without a chosen axis both values stay free.
            const auto corner = [&](int sx) {
                // sx: +1 where both edges grow together, -1 where one shrinks as the other grows.
                if (AxisX)
                    dy = sx * dx;
                else if (AxisY)
                    dx = sx * dy;
            };
            // An edge handle passes on its own direction and gives 0 for the other; a corner
            // passes both.
            switch (HitCode) {
            case 5:
                sel.MoveSelection(REAL(dx), REAL(dy), true, turned);
                break;
            case 2:
                sel.ResizeSelectionByHandle(reTop, turned, 0, REAL(dy));
                break;
            case 4:
                sel.ResizeSelectionByHandle(reLeft, turned, REAL(dx), 0);
                break;
            case 6:
                sel.ResizeSelectionByHandle(reRight, turned, REAL(dx), 0);
                break;
            case 8:
                sel.ResizeSelectionByHandle(reBottom, turned, 0, REAL(dy));
                break;
            case 1:
                corner(1);
                sel.ResizeSelectionByHandle(reLeft | reTop, turned, REAL(dx), REAL(dy));
                break;
            case 3:
                corner(-1);
                sel.ResizeSelectionByHandle(reTop | reRight, turned, REAL(dx), REAL(dy));
                break;
            case 7:
                corner(-1);
                sel.ResizeSelectionByHandle(reLeft | reBottom, turned, REAL(dx), REAL(dy));
                break;
            case 9:
                corner(1);
                sel.ResizeSelectionByHandle(reRight | reBottom, turned, REAL(dx), REAL(dy));
                break;
            default:
                break;
            }
        }
        GeometryChanged = true;
        host.RefreshStatus();
        host.Repaint();
        return;
    }
    // From here on the mouse only hovers, and without a focused field there are no handles to
    // find.
    if (buttons != Qt::NoButton || !focused)
        return;
    if (m_commands.CreateKind() != 0) {
        if (host.Cursor() == Qt::PointingHandCursor)
            host.SetCursor(CR_ADDOBJ);
        return;
    }
    // Kept for the next press, which does not search for handles itself.
    HitCode = sel.HitTestSelection(x, y);
    focused->UpdateHoverHandle(HitCode);
    // The pointing hand marks a move with Ctrl. It stays while the mouse is on the field and goes
    // when nothing is hit.
    if (host.Cursor() != Qt::PointingHandCursor) {
        if (HitCode == 5 && (shift & Qt::ControlModifier))
            host.SetCursor(Qt::PointingHandCursor);
        else
            UpdateCursor(false);
    } else if (HitCode == 0) {
        UpdateCursor(false);
    }
}

// ---- mouse up -----------------------------------------------------------------------------

void TLayoutMouse::EndRubberBand(int x, int y)
{
    TFieldHost& host = Host();
    TSelection& sel = host.Sel();
    // Takes the band away where it was last drawn, which need not be the point of the release.
    DrawBand(m_bandX, m_bandY);
    const QRect band = QRect(QPoint(RubberX, RubberY), QPoint(x, y)).normalized();
    const TGPRectF rect(REAL(band.x()), REAL(band.y()), REAL(band.width()), REAL(band.height()));
    TFelder& fields = host.Fields();
    // Fields on areas that are not shown are passed over, even where their coordinates fall into
    // the band.
    for (int i = 0; i < fields.GetCount(); ++i) {
        TFeldBasis* field = fields.Items(i);
        if (m_commands.AreaShown(field) && field->LiesInBand(rect))
            sel.SelectField(field, false);
    }
    // The first field found takes the focus. With an empty band it stays empty, as the press had
    // cleared it.
    if (!sel.Selection.empty())
        sel.FocusedField = sel.Selection.front();
    RubberBand = false;
    host.RefreshEditActions();
    host.RefreshStatus();
    host.Repaint();
}

// Ends a gesture: settles which field is selected, commits the new geometry, and keeps or drops
// the undo step. Right and double clicks did their work at the press.
void TLayoutMouse::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    TFieldHost& host = Host();
    if (host.Loading())
        return;
    // Cleared before the text edit modes leave below, or the button would count as held after
    // them.
    if (button == Qt::LeftButton)
        LeftDown = false;
    if (m_commands.TextEditMode() != temNone) {
        host.Repaint();
        return;
    }
    const bool gesture = std::exchange(m_gesture, false);
    if (gesture && button == Qt::LeftButton)
        Clamp(x, y);
    if (button == Qt::RightButton || m_double) {
        m_double = false;
        return;
    }
    TSelection& sel = host.Sel();
    // Taken out at once, so that later events, such as Escape, no longer find an unfinished field.
    TFeldBasis* created = std::exchange(m_created, nullptr);

    if (!created) {
        if (!Moved && !Rotated) {
            // A release without Ctrl goes on below the focused field: a click on a stack of fields
            // takes the next one down.
            bool wasSelected = false;
            MouseField = HitField(x, y, bool(shift & Qt::ControlModifier), wasSelected);
            MouseFieldWasSelected = wasSelected;
        }
        // Shift adds a field to the selection or takes it out, and leaves the rest of the
        // selection standing.
        if (MouseField && (shift & Qt::ShiftModifier)) {
            if (MouseField->Selected) {
                sel.DeselectField(MouseField);
            } else {
                sel.SelectField(MouseField, sel.FocusedField == nullptr);
                if (!sel.FocusedField)
                    sel.FocusedField = MouseField;
            }
            // Nothing was changed, so the step pushed at the press would undo nothing.
            if (!Moved && !Rotated)
                DropGestureUndo();
            sel.PositionUndoPushed = sel.SizeUndoPushed = false;
            host.RefreshStatus();
            host.RefreshEditActions();
            host.Repaint();
            return;
        }
        if (MouseField) {
            if (!MouseFieldWasSelected && m_commands.AreaShown(MouseField)) {
                MouseField->RotateMode = false;
            } else if (MouseFieldWasSelected && !Moved && !Rotated && sel.Selection.size() == 1
                && MouseField->IsRotatableSelection() && !MouseField->Locked) {
                // On a lone rotatable field the first click selects it with the sizing handles,
                // the second turns rotate mode on and the third off. A drag, a locked field or a
                // larger selection does not switch.
                MouseField->RotateMode = !MouseField->RotateMode;
            }
            if (MouseField != sel.FocusedField || !MouseField->Selected)
                HitCode = m_commands.FocusFieldAt(MouseField, x, y);
            else
                HitCode = MouseField->HitTestHandles(x, y);
            host.Repaint();
            UpdateCursor(false);
        }
        if (RubberBand)
            EndRubberBand(x, y);
    }

    TFeldBasis* focused = sel.FocusedField;
    if (focused) {
        // Runs while Moved and Rotated still tell what happened; they are reset further down.
        sel.CommitSelectionGeometry(m_commands.SideView());
        host.RefreshStatus();
        if (Moved) {
            MarkLayoutChanged();
        } else if (Rotated) {
            focused->CommittedAngle = focused->GetAngle();
            MarkLayoutChanged();
        } else if (!created) {
            // A plain click leaves no undo step. A created field keeps its step, which belongs to
            // the creation.
            DropGestureUndo();
        }
        host.RefreshEditActions();
    } else if (!Moved && !Rotated) {
        DropGestureUndo();
    }
    // From here the next change pushes a step of its own again.
    sel.PositionUndoPushed = sel.SizeUndoPushed = false;
    m_gestureUndo = -1;
    Moved = false;
    Rotated = false;
    if (created)
        m_commands.FinishCreate(created);
    if (GeometryChanged) {
        GeometryChanged = false;
        host.Repaint();
    }
    host.RefreshMoveToPage();
}

void TLayoutMouse::DblClick()
{
    TFieldHost& host = Host();
    if (host.Loading() || m_commands.TextEditMode() != temNone || HitCode == 0)
        return;
    TSelection& sel = host.Sel();
    // The field of the last press may be gone by now, so it is looked up in the list by its
    // pointer before it is used.
    if (m_lastHit && m_lastHit != sel.FocusedField && host.Fields().IndexOf(m_lastHit) >= 0)
        m_commands.FocusFieldAt(m_lastHit, LastX, LastY);
    m_commands.EditFieldProperties(-1);
}

void TLayoutMouse::MouseLeaving()
{
    TFieldHost& host = Host();
    if (host.Loading())
        return;
    // In create mode the cursor stays, as the mode itself goes on when the mouse returns.
    if (m_commands.CreateKind() == 0)
        host.SetCursor(Qt::ArrowCursor);
    host.ShowMousePosition(QString(), QString());
}

// ---- text edit modes ----------------------------------------------------------------------

void TLayoutMouse::TextModeDown(int x, int y)
{
    TFieldHost& host = Host();
    TFeldBasis* field = host.Sel().FocusedField;
    if (!field)
        return;
    Clamp(x, y);
    const TGPPointF point { REAL(x), REAL(y) };
    const TFieldServices& services = m_commands.Services;
    if (m_commands.TextEditMode() == temPath) {
        // The services are optional; without one the button counts as not pressed.
        const bool add = services.PathAddDown && services.PathAddDown();
        const bool remove = services.PathDeleteDown && services.PathDeleteDown();
        if (field->EditPathPoint(point, add, remove)) {
            // Both buttons are released after a successful edit, so adding or deleting applies to
            // one point per choice.
            if (services.SetPathButtons)
                services.SetPathButtons(false, false);
            if (add)
                host.SetCursor(CR_MOVECTRLPTR);
            if (services.PathPointsChanged)
                services.PathPointsChanged();
            host.Repaint();
        }
    } else {
        field->HitShapeHandle(point);
    }
}

void TLayoutMouse::TextModeMove(Qt::MouseButtons buttons, int x, int y)
{
    TFieldHost& host = Host();
    TFeldBasis* field = host.Sel().FocusedField;
    // A negative x leaves the last point unchanged, and the cursor below is then still chosen for
    // that point.
    if (x >= 0) {
        LastX = x;
        LastY = y;
    }
    if (!field)
        return;
    const TFieldServices& services = m_commands.Services;
    if (buttons & Qt::LeftButton) {
        Clamp(x, y);
        const TGPPointF point { REAL(x), REAL(y) };
        if (m_commands.TextEditMode() == temPath)
            field->DragPathPoint(point);
        else
            field->DragShapeHandle(point);
        host.Repaint();
        return;
    }
    const TGPPointF point { REAL(LastX), REAL(LastY) };
    int cursor = 0;
    if (m_commands.TextEditMode() == temPath)
        cursor = field->GetPathPointCursor(point, services.PathAddDown && services.PathAddDown(),
            services.PathDeleteDown && services.PathDeleteDown());
    else
        cursor = field->GetShapeHandleCursor(point);
    host.SetCursor(cursor == 0 ? int(Qt::ArrowCursor) : cursor);
}

// ---- keyboard -----------------------------------------------------------------------------

bool TLayoutMouse::KeyHook(int key, Qt::KeyboardModifiers shift)
{
    // Returns true when the key is used up here. Path editing gets its keys in KeyDown and KeyUp
    // instead.
    TFieldHost& host = Host();
    TSelection& sel = host.Sel();
    if (m_commands.TextEditMode() == temPath)
        return false;
    // Taken on the press: the window's focus chain would otherwise use the Tab.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && (shift & Qt::ControlModifier)) {
        // Qt reports Shift+Tab as Backtab, so either form goes backwards.
        const bool back = key == Qt::Key_Backtab || (shift & Qt::ShiftModifier);
        TFeldBasis* from = sel.FocusedField;
        TFeldBasis* next = back ? host.Fields().PrevField(from) : host.Fields().NextField(from);
        m_commands.SelectField(next, true, true);
        host.Repaint();
        return true;
    }
    if (key == Qt::Key_Escape && m_commands.CreateKind() != 0 && !m_created) {
        m_commands.LeaveCreateMode();
        return true;
    }
    // Return places the new field as a click in the middle of the page's visible part does.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_commands.CreateKind() != 0 && !m_created
        && !host.PageRect().isEmpty()) {
        // Press and release at the same point run the normal creation without a sizing drag.
        const QPoint at = host.PageRect().center();
        MouseDown(Qt::LeftButton, Qt::NoModifier, at.x(), at.y(), false);
        MouseUp(Qt::LeftButton, Qt::NoModifier, at.x(), at.y());
        return true;
    }
    if (sel.Selection.empty() || !IsArrow(key) || m_commands.TextEditMode() != temNone)
        return false;
    // An arrow key moves or sizes by 10 units, which is 1.0 in the shown position.
    const int dx = key == Qt::Key_Left ? -10 : key == Qt::Key_Right ? 10 : 0;
    const int dy = key == Qt::Key_Up ? -10 : key == Qt::Key_Down ? 10 : 0;
    if (shift & Qt::ShiftModifier) {
        // Clears the flag of the other kind, so that changing from moving to sizing begins a new
        // undo step. The own flag stays set until KeyUp, and a held key therefore makes one step.
        sel.PositionUndoPushed = false;
        sel.ResizeSelection(REAL(dx), REAL(dy), true);
    } else if (shift & Qt::ControlModifier) {
        sel.SizeUndoPushed = false;
        sel.MoveSelection(REAL(dx), REAL(dy), true, m_commands.SideView());
    } else {
        return false;
    }
    // The geometry is committed in KeyUp, once for the whole run of repeats.
    GeometryChanged = true;
    host.RefreshStatus();
    host.RefreshEditActions();
    host.Repaint();
    return true;
}

void TLayoutMouse::KeyDown(int key, Qt::KeyboardModifiers shift)
{
    TFieldHost& host = Host();
    const TFieldServices& services = m_commands.Services;
    if (m_commands.TextEditMode() == temPath) {
        // While a path is edited, Shift stands for the add button and Ctrl for the delete button,
        // as long as the key is held.
        if (services.SetPathButtons) {
            if (key == Qt::Key_Shift)
                services.SetPathButtons(true, false);
            else if (key == Qt::Key_Control)
                services.SetPathButtons(false, true);
        }
        return;
    }
    // Shows the pointing hand at once, without waiting for the next mouse move.
    if (key == Qt::Key_Control && host.Cursor() == Qt::SizeAllCursor && (shift & Qt::ControlModifier))
        host.SetCursor(Qt::PointingHandCursor);
}

void TLayoutMouse::KeyUp(int key, Qt::KeyboardModifiers shift, bool autoRepeat)
{
    // A held key sends releases in between; taking them as real would end the undo step and commit
    // at each repeat.
    if (autoRepeat)
        return;
    TFieldHost& host = Host();
    TSelection& sel = host.Sel();
    sel.PositionUndoPushed = false;
    sel.SizeUndoPushed = false;
    const TFieldServices& services = m_commands.Services;
    if (m_commands.TextEditMode() == temPath) {
        if (services.SetPathButtons && services.PathAddDown && services.PathDeleteDown) {
            // The released key clears its own button and passes on the state of the other one
            // unchanged.
            if (key == Qt::Key_Shift)
                services.SetPathButtons(false, services.PathDeleteDown());
            else if (key == Qt::Key_Control)
                services.SetPathButtons(services.PathAddDown(), false);
        }
        return;
    }
    const bool handShowing = host.Cursor() == Qt::PointingHandCursor;
    if (handShowing && !(shift & Qt::ControlModifier)) {
        // Letting go of Ctrl brings back the cursor that fits the mode or the handle under the
        // mouse.
        if (m_commands.CreateKind() != 0)
            host.SetCursor(CR_ADDOBJ);
        else
            UpdateCursor(false);
        return;
    }
    if (key == Qt::Key_Delete) {
        m_commands.Delete();
    } else if (GeometryChanged) {
        // Reset first, so the release of a further key does not commit the same change twice.
        GeometryChanged = false;
        sel.CommitSelectionGeometry(m_commands.SideView());
        host.Repaint();
    }
}
