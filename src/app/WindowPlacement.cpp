/*
 * Computes window rectangles by plain arithmetic, with no state kept between calls. RestoredRect
 * rejects or rescales a kept place and hands it to PulledOntoScreens, which picks a screen and
 * finishes in KeptInside, or in FirstWindowRect where no screen overlaps.
 */
#include "WindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace talonex {

namespace {

TScreenRect Intersection(const TScreenRect& a, const TScreenRect& b) {
  int left = std::max(a.Left, b.Left), top = std::max(a.Top, b.Top);
  int right = std::min(a.Right(), b.Right()), bottom = std::min(a.Bottom(), b.Bottom());
  return TScreenRect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Coordinates far beyond any screen (a damaged file) are brought near, so that no sum overflows.
constexpr int kFarAway = 1 << 20;
int Near(long long value) { return static_cast<int>(std::clamp<long long>(value, -kFarAway, kFarAway)); }

}  // namespace

TScreenRect KeptInside(TScreenRect outer, const TScreenRect& area) {
  // The max comes last, so a window wider than the area keeps its left edge inside: width 1000 in
  // an area 0 to 800 gives min -200, then 0.
  outer.Left = std::max(area.Left, std::min(outer.Left, area.Right() - outer.Width));
  outer.Top = std::max(area.Top, std::min(outer.Top, area.Bottom() - outer.Height));
  return outer;
}

TScreenRect FirstWindowRect(TScreenSize wanted, TScreenSize minimum, const TScreenRect& area) {
  int width = std::max(std::min(wanted.Width, area.Width), std::min(minimum.Width, area.Width));
  int height = std::max(std::min(wanted.Height, area.Height), std::min(minimum.Height, area.Height));
  return TScreenRect{area.Left + (area.Width - width) / 2, area.Top + (area.Height - height) / 2, width, height};
}

TScreenRect PulledOntoScreens(TScreenRect outer, std::span<const TScreenRect> areas) {
  if (areas.empty()) return outer;
  const TScreenRect* best = nullptr;
  long long bestOverlap = 0;
  for (const TScreenRect& area : areas) {
    TScreenRect common = Intersection(area, outer);
    long long overlap = static_cast<long long>(common.Width) * common.Height;
    // Strictly greater, so on equal overlaps the earlier screen wins.
    if (!common.Empty() && overlap > bestOverlap) {
      best = &area;
      bestOverlap = overlap;
    }
  }
  if (!best) return FirstWindowRect({outer.Width, outer.Height}, {}, areas.front());
  // Shrunk first, since KeptInside only moves and would leave a larger window sticking out.
  outer.Width = std::min(outer.Width, best->Width);
  outer.Height = std::min(outer.Height, best->Height);
  return KeptInside(outer, *best);
}

std::optional<TScreenRect> RestoredRect(const TKeptPlace& kept, int dpiNow, std::span<const TScreenRect> areas) {
  // One short side is enough to reject: 100 by 500 gives nothing.
  if (kept.Outer.Width <= 100 || kept.Outer.Height <= 100) return std::nullopt;
  const long long from = kept.Dpi >= 24 && kept.Dpi <= 2400 ? kept.Dpi : kBaseDpi;
  const long long to = dpiNow > 0 ? dpiNow : kBaseDpi;
  // Adding from / 2 rounds to nearest: 801 pixels from 96 to 144 give 115392 / 96 = 1202.
  auto scaled = [&](int pixels) { return Near((static_cast<long long>(pixels) * to + from / 2) / from); };
  TScreenRect outer{Near(kept.Outer.Left), Near(kept.Outer.Top), scaled(kept.Outer.Width), scaled(kept.Outer.Height)};
  return PulledOntoScreens(outer, areas);
}

}  // namespace talonex
