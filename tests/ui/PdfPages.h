// What a PDF holds as a reader sees it, read with poppler's tools (pdfinfo, pdftotext): its title,
// each page's size in points, and the words on each page with their boxes.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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

// The value of the attribute `name="..."` in a tag, as a number.
inline double Attribute(const std::string& tag, const std::string& name) {
  const size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return 0;
  return std::strtod(tag.c_str() + at + name.size() + 3, nullptr);
}

// The PDF as pdftotext -bbox and pdfinfo read it.
inline TPdf ReadPdf(const std::string& fileName) {
  TPdf pdf;
  const std::string info = CommandOutput("pdfinfo '" + fileName + "' 2>&1");
  const size_t title = info.find("Title:");
  if (title != std::string::npos) {
    const size_t begin = info.find_first_not_of(' ', title + 6);
    pdf.Title = info.substr(begin, info.find('\n', begin) - begin);
  }
  const std::string html = CommandOutput("pdftotext -bbox '" + fileName + "' - 2>&1");
  for (size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
    const size_t end = html.find('>', at);
    if (end == std::string::npos) break;
    const std::string tag = html.substr(at, end - at + 1);
    if (tag.rfind("<page ", 0) == 0) {
      pdf.Pages.push_back({Attribute(tag, "width"), Attribute(tag, "height"), {}});
    } else if (tag.rfind("<word ", 0) == 0 && !pdf.Pages.empty()) {
      const size_t close = html.find("</word>", end);
      pdf.Pages.back().Words.push_back({Attribute(tag, "xMin"), Attribute(tag, "yMin"), Attribute(tag, "xMax"),
                                        Attribute(tag, "yMax"), Unescaped(html.substr(end + 1, close - end - 1))});
    }
  }
  return pdf;
}

// Whether poppler's tools are there (the scripts install them).
inline bool HavePdfTools() {
  return CommandOutput("pdftotext -v 2>&1").find("pdftotext") != std::string::npos;
}

}  // namespace talonex::testing
