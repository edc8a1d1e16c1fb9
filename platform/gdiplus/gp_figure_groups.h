#pragma once
// Groups of the figures of a path that may touch one another: figures whose bounds overlap,
// directly or through others, fall into one group. Work on a path of many figures (the
// outline of a long text) can then be done per group, in time that grows with the number of
// figures instead of its square.

#include <QList>
#include <QRectF>

#include <vector>

// The groups as indices into `bounds`, each in ascending order, groups by their first figure.
// A group of more than `maxGroupSize` figures is cut into runs of that many, so that one chain
// of touching figures (joined script letters along a line) cannot bring the square back.
std::vector<std::vector<int>> OverlappingFigureGroups(const QList<QRectF>& bounds, int maxGroupSize);
