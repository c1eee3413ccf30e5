// Where the Qt windows go on the screens: the placement rules of src/app (WindowPlacement.h) on Qt's
// rectangles, and a dialog centred over its owner. Pure rectangle rules (outer rectangles: frame and
// title bar included), so they hold without a display.
#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

#include "WindowPlacement.h"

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

// The rules of WindowPlacement.h on Qt's rectangles.
inline TScreenRect ScreenRect(const QRect& r) { return TScreenRect{r.x(), r.y(), r.width(), r.height()}; }
inline QRect ToQRect(const TScreenRect& r) { return QRect(r.Left, r.Top, r.Width, r.Height); }

// `outer` moved (not resized) so that as much of it as fits lies inside `area`, its top left corner
// (the title bar, the menus) always inside.
inline QRect KeptInside(const QRect& outer, const QRect& area) {
  return ToQRect(talonex::KeptInside(ScreenRect(outer), ScreenRect(area)));
}

// The first outer rectangle of a window that would like to be `wanted` big, at most the screen's free
// area and at least `minimum` where it allows, centred in it.
inline QRect FirstWindowRect(QSize wanted, QSize minimum, const QRect& area) {
  return ToQRect(talonex::FirstWindowRect({wanted.width(), wanted.height()}, {minimum.width(), minimum.height()},
                                          ScreenRect(area)));
}

// A remembered outer rectangle pulled onto the screens there are now (their free areas; the first is
// the primary screen). Qt counts in pixels independent of the screen's scale: nothing to scale.
inline QRect PulledOntoScreens(const QRect& outer, const QList<QRect>& areas) {
  std::vector<TScreenRect> screens;
  for (const QRect& area : areas) screens.push_back(ScreenRect(area));
  return ToQRect(talonex::PulledOntoScreens(ScreenRect(outer), screens));
}

}  // namespace talonex
