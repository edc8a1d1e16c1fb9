#pragma once

#include <QFontMetrics>
#include <QLineEdit>
#include <QVariant>

namespace testsupport {

// Whether the edit shows the text whole. The edit is shown the text with the cursor at its start
// and at its end: a text wider than the edit scrolls, so the two cursor places lie closer than
// the text's width (less `slack` pixels of rounding). The edit keeps the text.
inline bool LineEditShowsWhole(QLineEdit* edit, const QString& text, int slack)
{
    const auto cursorRect = [edit] { return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
    edit->setText(text);
    edit->setCursorPosition(0);
    edit->grab(); // a line edit scrolls to its cursor when it paints
    const int start = cursorRect().center().x();
    edit->setCursorPosition(int(text.size()));
    edit->grab();
    const int end = cursorRect().center().x();
    return end - start >= edit->fontMetrics().horizontalAdvance(text) - slack
        && edit->rect().contains(cursorRect().center());
}

} // namespace testsupport
