// What a PDF holds as a reader sees it, read with poppler's tools (pdfinfo, pdftotext): its title,
// each page's size in points, and the words on each page with their boxes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace talonex::testing {

struct TPdfWord {
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  std::string Text;
};

struct TPdfPage {
  double Width = 0, Height = 0;  // points
  std::vector<TPdfWord> Words;   // in reading order
};

struct TPdf {
  std::string Title;
  std::vector<TPdfPage> Pages;
};

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) out.append(buffer, n);
  return out;
}

inline std::string Unescaped(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (auto [entity, plain] : entities)
    for (size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, std::strlen(entity), plain);
  return text;
}

// The PDF as pdftotext -bbox and pdfinfo read it.
inline TPdf ReadPdf(const std::string& fileName) {
  TPdf pdf;
  const std::string info = CommandOutput("pdfinfo '" + fileName + "' 2>&1");
  std::smatch m;
  if (std::regex_search(info, m, std::regex("Title: +([^\n]*)"))) pdf.Title = m[1];
  const std::string html = CommandOutput("pdftotext -bbox '" + fileName + "' - 2>&1");
  const std::regex page("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">");
  const std::regex word(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  size_t at = 0;
  while (true) {
    const size_t p = html.find("<page ", at);
    const size_t w = html.find("<word ", at);
    if (p == std::string::npos && w == std::string::npos) break;
    if (p != std::string::npos && (w == std::string::npos || p < w)) {
      std::smatch pm;
      const std::string tag = html.substr(p, html.find('>', p) - p + 1);
      if (std::regex_match(tag, pm, page)) pdf.Pages.push_back({std::stod(pm[1]), std::stod(pm[2]), {}});
      at = p + 1;
    } else {
      std::smatch wm;
      const std::string tag = html.substr(w, html.find("</word>", w) - w + 7);
      if (std::regex_match(tag, wm, word) && !pdf.Pages.empty())
        pdf.Pages.back().Words.push_back(
            {std::stod(wm[1]), std::stod(wm[2]), std::stod(wm[3]), std::stod(wm[4]), Unescaped(wm[5])});
      at = w + 1;
    }
  }
  return pdf;
}

// Whether poppler's tools are there (the scripts install them).
inline bool HavePdfTools() {
  return CommandOutput("pdftotext -v 2>&1").find("pdftotext") != std::string::npos;
}

}  // namespace talonex::testing
