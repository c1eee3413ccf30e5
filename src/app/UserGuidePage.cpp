/*
 * Copies the page from left to right in one pass: text outside the marks goes out as it stands, a
 * marked part is kept or dropped by its name, and a comment without a matching end mark stays in
 * the page.
 */
#include "UserGuidePage.h"

namespace talonex {

std::string GuidePageFor(std::string_view page, std::string_view face) {
  std::string out;
  out.reserve(page.size());
  size_t at = 0;
  while (at < page.size()) {
    size_t open = page.find("<!--", at);
    size_t close = open == std::string_view::npos ? open : page.find("-->", open + 4);
    if (close == std::string_view::npos) break;
    std::string_view name = page.substr(open + 4, close - open - 4);
    std::string end = "<!--/" + std::string(name) + "-->";
    size_t last = name.empty() || name.front() == '/' || name.find_first_of(" \n") != std::string_view::npos
                      ? std::string_view::npos
                      : page.find(end, close + 3);
    if (last == std::string_view::npos) {
      // An ordinary comment.
      out.append(page.substr(at, close + 3 - at));
      at = close + 3;
      continue;
    }
    out.append(page.substr(at, open - at));
    // The mark's own line goes with it.
    auto skipLine = [&](size_t from) { return from < page.size() && page[from] == '\n' ? from + 1 : from; };
    if (name == face) out.append(page.substr(skipLine(close + 3), last - skipLine(close + 3)));
    // The scan goes on behind the end mark, so a kept part was copied whole and marks nested
    // inside it are not looked at.
    at = skipLine(last + end.size());
  }
  out.append(page.substr(at));
  return out;
}

}  // namespace talonex
