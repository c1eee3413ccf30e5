// The journal view in the main window: a read-only QTextEdit without line wrapping, with both scroll
// bars and a fixed-pitch font 13 pixels high. Text is appended through a kept cursor in a kept
// character format. While painting is suspended the appends go into a document that no layout watches
// yet; the view takes that document when painting resumes, so the text is laid out once at the end
// instead of after every append.
#pragma once

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "RichView.h"

namespace talonex {

class TQtRichView : public QTextEdit, public TRichView {
 public:
  explicit TQtRichView(QWidget* parent = nullptr);

  void Clear() override;
  bool Modified() const override { return modified_; }

  void SuspendPainting() override;
  void ResumePainting() override;

  void SetColor(TColor color) override;
  void SetStyle(TCharStyle style) override;

  void AppendText(std::string_view utf8) override;
  size_t TextLength() const override;

  void CaretToStart() override;
  void RenewScrollBars() override;
  void Repaint() override;

  std::vector<TStyledRun> StyledRuns() const override;
  std::string PlainText() const override;

  // "Courier New" where installed, else "Liberation Mono", else the system's fixed font; 13 pixels.
  static QFont ViewFont();

 private:
  QTextDocument* NewDocument();
  // The document that takes the appends: the one being built while painting is suspended, else the
  // shown one.
  QTextDocument* Doc() const;

  QFont font_;
  QTextDocument* building_ = nullptr;  // child of this view while painting is suspended
  QTextCharFormat format_;             // the insertion point's colour and style
  QTextCursor cursor_;                 // on Doc(), kept at the end of the text
  int suspendDepth_ = 0;
  bool modified_ = false;
};

}  // namespace talonex
