// Top-level windows measured as the classic window system measures them, by their outer size (frame
// and title bar included), and fonts at a height in pixels.
#pragma once

#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QSize>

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

// `font` at `pixels` pixels high.
inline QFont PixelFont(QFont font, int pixels) {
  font.setPixelSize(pixels);
  return font;
}

inline QFont PixelFont(QFont font, int pixels, bool bold) {
  font.setBold(bold);
  return PixelFont(font, pixels);
}

}  // namespace talonex
