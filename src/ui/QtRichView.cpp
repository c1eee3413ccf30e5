#include "QtRichView.h"

#include <QFontDatabase>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace talonex {

namespace {

QTextCharFormat MakeFormat(TColor color, TCharStyle style) {
  QTextCharFormat f;
  // The colour is always explicit, black too (not the palette's text colour).
  f.setForeground(QColor(color.R, color.G, color.B));
  f.setFontWeight(style.Bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(style.Italic);
  f.setFontUnderline(style.Underline);
  f.setFontStrikeOut(false);
  return f;
}

TColor ColorOf(const QTextCharFormat& f) {
  if (!f.hasProperty(QTextFormat::ForegroundBrush)) return kColorBlack;
  QColor c = f.foreground().color();
  return TColor{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                static_cast<uint8_t>(c.blue())};
}

TCharStyle StyleOf(const QTextCharFormat& f) {
  return TCharStyle{f.fontWeight() > QFont::Medium, f.fontItalic(), f.fontUnderline()};
}

}  // namespace

QFont TQtRichView::ViewFont() {
  const QStringList families = QFontDatabase::families();
  QFont font;
  if (families.contains(QStringLiteral("Courier New")))
    font = QFont(QStringLiteral("Courier New"));
  else if (families.contains(QStringLiteral("Liberation Mono")))
    font = QFont(QStringLiteral("Liberation Mono"));
  else
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(13);
  return font;
}

TQtRichView::TQtRichView(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setAcceptRichText(false);
  setLineWrapMode(QTextEdit::NoWrap);
  setWordWrapMode(QTextOption::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  font_ = ViewFont();
  setFont(font_);
  setDocument(NewDocument());
  format_ = MakeFormat(kColorBlack, TCharStyle{});
  cursor_ = QTextCursor(document());
}

QTextDocument* TQtRichView::NewDocument() {
  auto* doc = new QTextDocument(this);
  doc->setDefaultFont(font_);
  doc->setUndoRedoEnabled(false);
  return doc;
}

QTextDocument* TQtRichView::Doc() const {
  return building_ ? building_ : document();
}

void TQtRichView::Clear() {
  if (building_) cursor_.endEditBlock();
  Doc()->clear();
  document()->setModified(false);
  modified_ = false;
  format_ = MakeFormat(kColorBlack, TCharStyle{});
  cursor_ = QTextCursor(Doc());
  if (building_) cursor_.beginEditBlock();
}

void TQtRichView::SuspendPainting() {
  if (suspendDepth_++ > 0) return;
  setUpdatesEnabled(false);
  // A document without a layout takes the appends; the text shown so far is carried over.
  building_ = TextLength() > 0 ? document()->clone(this) : NewDocument();
  building_->setDefaultFont(font_);
  building_->setUndoRedoEnabled(false);
  cursor_ = QTextCursor(building_);
  cursor_.beginEditBlock();
}

void TQtRichView::ResumePainting() {
  if (suspendDepth_ == 0 || --suspendDepth_ > 0) return;
  // The view lays the new document out once; the previous one, a child of this view, is deleted.
  cursor_.endEditBlock();
  QTextDocument* built = building_;
  building_ = nullptr;
  setDocument(built);
  cursor_ = QTextCursor(built);
  setUpdatesEnabled(true);
}

void TQtRichView::SetColor(TColor color) {
  format_.setForeground(QColor(color.R, color.G, color.B));
}

void TQtRichView::SetStyle(TCharStyle style) {
  format_.setFontWeight(style.Bold ? QFont::Bold : QFont::Normal);
  format_.setFontItalic(style.Italic);
  format_.setFontUnderline(style.Underline);
  format_.setFontStrikeOut(false);
}

void TQtRichView::AppendText(std::string_view utf8) {
  if (utf8.empty()) return;
  // The cursor inserts "\r\n", "\n" and a lone "\r" each as one line break.
  cursor_.movePosition(QTextCursor::End);
  cursor_.insertText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), format_);
  modified_ = true;
}

size_t TQtRichView::TextLength() const {
  // The document counts the closing paragraph separator of its last block too.
  return static_cast<size_t>(Doc()->characterCount() - 1);
}

void TQtRichView::CaretToStart() {
  QTextCursor start(document());
  start.movePosition(QTextCursor::Start);
  setTextCursor(start);
  ensureCursorVisible();
  horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
  verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void TQtRichView::RenewScrollBars() {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TQtRichView::Repaint() {
  viewport()->update();
}

std::vector<TStyledRun> TQtRichView::StyledRuns() const {
  std::vector<TStyledRun> runs;
  auto add = [&runs](const QString& text, TColor color, TCharStyle style) {
    if (runs.empty() || runs.back().Color != color || runs.back().Style != style)
      runs.push_back(TStyledRun{std::string(), color, style});
    runs.back().Text += text.toStdString();
  };
  const QTextDocument* doc = Doc();
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      QTextCharFormat f = fragment.charFormat();
      add(fragment.text(), ColorOf(f), StyleOf(f));
    }
    if (block.next().isValid()) {
      // A line break goes with the text before it.
      if (runs.empty()) runs.push_back(TStyledRun{std::string(), kColorBlack, TCharStyle{}});
      runs.back().Text.push_back('\n');
    }
  }
  return runs;
}

std::string TQtRichView::PlainText() const {
  QString text = Doc()->toRawText();
  for (QChar& ch : text)
    if (ch == QChar::ParagraphSeparator || ch == QChar::LineSeparator) ch = QLatin1Char('\n');
  return text.toStdString();
}

}  // namespace talonex
