#pragma once
// The bidirectional order of a line, by ICU's implementation of Unicode's algorithm.

#include <QString>

#include <vector>

// The embedding level of each UTF-16 unit of a paragraph's line (even left to right, odd right
// to left): Auto takes the paragraph's direction from its first strong character (left to right
// without one). Empty where the text holds no right-to-left character, no explicit embedding
// and the direction is not right to left: all of it is level 0 then.
std::vector<unsigned char> BidiLevels(QStringView text, Qt::LayoutDirection direction = Qt::LayoutDirectionAuto);

// Items of the given levels, in logical order, as they stand from left to right: the indexes of
// the items in visual order (rule L2: every run at or above each odd level is turned round).
std::vector<int> VisualOrderOfLevels(const std::vector<unsigned char>& levels);
