// Where top-level windows go on the screens: a first size that fits the screen's free area at any
// scale, a remembered place pulled back onto a screen that exists, a dialog over its owner. Pure
// rectangle rules (outer rectangles: frame and title bar included), so they hold without a display.
#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>

namespace talonex {

// The frame of a classic window, until the window system tells the real one.
inline constexpr QMargins kAssumedFrame(4, 30, 4, 4);

// The inner size that gives a window with `frame` the outer size `outer`.
constexpr QSize InnerSize(QSize outer, QMargins frame) {
  return QSize(outer.width() - frame.left() - frame.right(), outer.height() - frame.top() - frame.bottom());
}

// The position of a window of outer size `outer` whose centre is `centre`.
constexpr QPoint CentredOn(QPoint centre, QSize outer) {
  return QPoint(centre.x() - outer.width() / 2, centre.y() - outer.height() / 2);
}

// `outer` moved (not resized) so that as much of it as fits lies inside `area`, its top left corner
// (the title bar, the menus) always inside.
inline QRect KeptInside(QRect outer, const QRect& area) {
  int x = std::max(area.left(), std::min(outer.x(), area.right() + 1 - outer.width()));
  int y = std::max(area.top(), std::min(outer.y(), area.bottom() + 1 - outer.height()));
  outer.moveTo(x, y);
  return outer;
}

// The first outer rectangle of a window that would like to be `wanted` big: at most the screen's free
// area (as much of `wanted` as fits, and never less than `minimum` where the area allows it), centred
// in that area.
inline QRect FirstWindowRect(QSize wanted, QSize minimum, const QRect& area) {
  QSize size = wanted.boundedTo(area.size()).expandedTo(minimum.boundedTo(area.size()));
  return QRect(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
               size.width(), size.height());
}

// A remembered outer rectangle on the screens there are now (their free areas; the first is the
// primary screen): where it overlaps a screen, it stays on the one it overlaps most, shrunk to that
// screen's area where larger and moved fully inside; where it overlaps none (a screen unplugged, a
// smaller resolution), it goes to the primary screen, centred.
inline QRect PulledOntoScreens(QRect outer, const QList<QRect>& areas) {
  if (areas.isEmpty()) return outer;
  const QRect* best = nullptr;
  long long bestOverlap = 0;
  for (const QRect& area : areas) {
    QRect common = area.intersected(outer);
    long long overlap = static_cast<long long>(common.width()) * common.height();
    if (!common.isEmpty() && overlap > bestOverlap) {
      best = &area;
      bestOverlap = overlap;
    }
  }
  if (!best) return FirstWindowRect(outer.size(), QSize(), areas.first());
  outer.setSize(outer.size().boundedTo(best->size()));
  return KeptInside(outer, *best);
}

}  // namespace talonex
