// Where top-level windows go on the screens, for both windows: a first size that fits the screen's
// free area at any scale, a remembered place pulled back onto a screen that exists (and grown or
// shrunk with the screen's scale since it was kept), a window kept inside an area. Pure rectangle
// rules on outer rectangles (frame and title bar included), in the pixels of the toolkit that asks.
#pragma once

#include <optional>
#include <span>

namespace talonex {

struct TScreenSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TScreenSize&, const TScreenSize&) = default;
};

struct TScreenRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Right() const { return Left + Width; }  // the first column right of it
  int Bottom() const { return Top + Height; }
  bool Empty() const { return Width <= 0 || Height <= 0; }
  bool Contains(const TScreenRect& other) const {
    return other.Left >= Left && other.Top >= Top && other.Right() <= Right() && other.Bottom() <= Bottom();
  }
  friend bool operator==(const TScreenRect&, const TScreenRect&) = default;
};

// `outer` moved (not resized) so that as much of it as fits lies inside `area`, its top left corner
// (the title bar, the menus) always inside.
TScreenRect KeptInside(TScreenRect outer, const TScreenRect& area);

// The first outer rectangle of a window that would like to be `wanted` big: at most the screen's free
// area (as much of `wanted` as fits, and never less than `minimum` where the area allows it), centred
// in that area.
TScreenRect FirstWindowRect(TScreenSize wanted, TScreenSize minimum, const TScreenRect& area);

// A remembered outer rectangle on the screens there are now (their free areas; the first is the
// primary screen): where it overlaps a screen, it stays on the one it overlaps most, shrunk to that
// screen's area where larger and moved fully inside; where it overlaps none (a screen unplugged, a
// smaller resolution), it goes to the primary screen, centred.
TScreenRect PulledOntoScreens(TScreenRect outer, std::span<const TScreenRect> areas);

// The dots per inch that pixels of a window are counted at where nothing else is known: a place kept
// by a version that did not store them was kept at these.
inline constexpr int kBaseDpi = 96;

// A window's place kept between two starts, where a toolkit counts it in the screen's own pixels (the
// Windows window): its outer rectangle when not maximized, the dots per inch of its screen then, and
// whether it was maximized.
struct TKeptPlace {
  TScreenRect Outer;
  int Dpi = kBaseDpi;
  bool Maximized = false;
};

// Where a kept window goes at a start on screens of `dpiNow` dots per inch: its size scaled by the
// change of scale since (its top left corner stays), then pulled onto the screens. Nothing when
// nothing usable was kept (a rectangle of 100 by 100 pixels or less at the scale it was kept at);
// kept dots per inch that no screen has (below 24 or above 2400: a damaged file) count as 96.
std::optional<TScreenRect> RestoredRect(const TKeptPlace& kept, int dpiNow, std::span<const TScreenRect> areas);

}  // namespace talonex
