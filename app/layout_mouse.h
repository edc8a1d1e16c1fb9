#pragma once
// The layout window's mouse and keyboard gestures without widgets: create, select, move,
// resize and turn fields, rubber-band selection, keyboard moves and sizes, and the mouse work
// of the two text edit modes. Positions are sheet units (tenths of a millimetre) as the page
// view reports them; the answers are the selection operations, cursors, repaints and the
// rubber band through the commands' host.

#include <Qt>

class QString;
class TFeldBasis;
class TFieldCommands;
class TFieldHost;

class TLayoutMouse {
public:
    explicit TLayoutMouse(TFieldCommands& commands);

    void MouseDown(
        Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, bool doubleClick = false);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // Runs before the mouse-down of the second click.
    void DblClick();
    void MouseLeaving();

    // The application-wide key hook, on the press: arrows with Shift or Ctrl, Ctrl+Tab and
    // Ctrl+Shift+Tab to the next or previous field, Escape out of a new-field tool. True when
    // the key was used.
    bool KeyHook(int key, Qt::KeyboardModifiers shift);
    void KeyDown(int key, Qt::KeyboardModifiers shift);
    // `autoRepeat`: the release of a held key's repeat, which ends no gesture.
    void KeyUp(int key, Qt::KeyboardModifiers shift, bool autoRepeat = false);

    // The cursor from the hit code (see TFieldHost::SetCursor for the numbers).
    void UpdateCursor(bool leftDown);

    // State of the gesture; tests read it.
    int HitCode = 0;
    TFeldBasis* MouseField = nullptr;
    bool MouseFieldWasSelected = false;
    int LastX = 0;
    int LastY = 0;
    bool RubberBand = false;
    int RubberX = 0;
    int RubberY = 0;
    bool Moved = false;
    bool Rotated = false;
    bool AxisX = false;
    bool AxisY = false;
    bool GeometryChanged = false;
    bool LeftDown = false;
    double RotateStart = 0;
    int LastDownX = 0;
    int LastDownY = 0;

private:
    TFieldHost& Host() const;
    void Clamp(int& x, int& y) const;
    void TextModeDown(int x, int y);
    void TextModeMove(Qt::MouseButtons buttons, int x, int y);
    void PushGestureUndo(const QString& caption);
    void DropGestureUndo();
    void EndRubberBand(int x, int y);
    void DrawBand(int x, int y);
    // The field a press or release at the point takes (TFelder::FieldForClick), and whether it
    // was selected before.
    TFeldBasis* HitField(int x, int y, bool keepFocused, bool& wasSelected) const;

    TFieldCommands& m_commands;
    TFeldBasis* m_created = nullptr; // the field of the running create gesture
    TFeldBasis* m_lastHit = nullptr;
    bool m_double = false;
    bool m_gesture = false;
    int m_gestureUndo = -1; // undo count with the gesture's own step, -1 when none was pushed
    int m_bandX = 0;
    int m_bandY = 0;
};
