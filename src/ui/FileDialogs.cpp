#include "FileDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

#include "Platform.h"
#include "WindowGeometry.h"

namespace talonex {

QStringList QtNameFilters(const std::string& filter) {
  QStringList result;
  for (const auto& [description, pattern] : SplitFilter(filter)) {
    QString text = QCoreApplication::translate("TfmMain", description.c_str()).trimmed();
    if (text.endsWith(u')')) {
      qsizetype open = text.lastIndexOf(u'(');
      if (open >= 0) text = text.left(open).trimmed();
    }
    QStringList patterns;
    for (const QString& p : QString::fromStdString(pattern).split(u';', Qt::SkipEmptyParts)) {
      QString trimmed = p.trimmed();
      patterns << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
    }
    result << QStringLiteral("%1 (%2)").arg(text, patterns.join(u' '));
  }
  return result;
}

namespace {

// The extension of the name typed into the dialog, without the dot ("" when none).
std::string TypedExt(const QString& typed) {
  std::string name = ExtractFileName(QDir::toNativeSeparators(typed).toStdString());
  std::string ext = ExtractFileExt(name);
  return ext.size() > 1 ? ext.substr(1) : "";
}

// Keeps the dialog's file type and the filter shown in step, for as long as the request's settings
// hold (the next request replaces it).
void FollowFilter(QFileDialog& dialog, const TFileDialogRequest& request, const QStringList& qtFilters) {
  const QString followerName = QStringLiteral("FilterFollower");
  delete dialog.findChild<QObject*>(followerName, Qt::FindDirectChildrenOnly);
  auto* follower = new QObject(&dialog);
  follower->setObjectName(followerName);
  const std::vector<std::pair<std::string, std::string>> pairs = SplitFilter(request.Filter);
  const std::string fallback = request.DefaultExt;
  QObject::connect(&dialog, &QFileDialog::filterSelected, follower,
                   [&dialog, pairs, qtFilters, fallback](const QString& picked) {
                     qsizetype index = qtFilters.indexOf(picked);
                     std::string ext = index >= 0 && index < static_cast<qsizetype>(pairs.size())
                                           ? ExtOfPattern(pairs[static_cast<size_t>(index)].second)
                                           : "";
                     dialog.setDefaultSuffix(QString::fromStdString(ext.empty() ? fallback : ext));
                   });
  if (!request.Save) return;
  // Qt's own dialog: the name field. A desktop's dialog does this itself.
  auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!edit) return;
  QObject::connect(edit, &QLineEdit::textEdited, follower,
                   [&dialog, filter = request.Filter, qtFilters](const QString& typed) {
                     int index = FilterIndexOfExt(filter, TypedExt(typed));
                     if (index < 0 || index >= qtFilters.size()) return;
                     if (dialog.selectedNameFilter() != qtFilters[index])
                       dialog.selectNameFilter(qtFilters[index]);
                     emit dialog.filterSelected(qtFilters[index]);
                   });
}

}  // namespace

void PrepareFileDialog(QFileDialog& dialog, const TFileDialogRequest& request) {
  dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // A name that does not exist may be typed into the open dialog too; loading it then reports why.
  // Several files picked together are files that are there.
  dialog.setFileMode(request.Multiple ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
  // A desktop's own save dialog asks about replacing the name as typed, before the default extension
  // is added: "a" would then replace an existing a.bin without a question. Qt's dialog adds the
  // extension first and asks about the file that is really written.
  if (request.Save && request.ConfirmOverwrite && !request.DefaultExt.empty())
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setSizeGripEnabled(true);
  // No title of its own: the dialog keeps the one the system gives it ("Open").
  if (!request.Title.empty())
    dialog.setWindowTitle(QCoreApplication::translate("TfmMain", request.Title.c_str()));
  QStringList filters = QtNameFilters(request.Filter);
  dialog.setNameFilters(filters);
  if (request.SelectedFilter >= 0 && request.SelectedFilter < filters.size())
    dialog.selectNameFilter(filters[request.SelectedFilter]);
  dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExt));
  FollowFilter(dialog, request, filters);
  std::string dir = request.InitialDir;
  if (dir.empty()) dir = ExtractFileDir(request.FileName);
  if (!dir.empty()) dialog.setDirectory(QString::fromStdString(dir));
  // No name offered: none at all, not the one the dialog took last time (the same dialog serves Save
  // as and Export: a .bin name there would be exported into).
  if (request.FileName.empty()) {
    if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->clear();
  } else {
    dialog.selectFile(QString::fromStdString(ExtractFileName(request.FileName)));
  }
}

void FitToScreen(QDialog& dialog) {
  QWidget* owner = dialog.parentWidget();
  QScreen* screen = owner ? owner->screen() : dialog.screen();
  if (!screen) return;
  QMargins frame = dialog.windowHandle() ? dialog.windowHandle()->frameMargins() : QMargins();
  if (frame.isNull()) frame = kAssumedFrame;
  QRect area = screen->availableGeometry();
  QSize room = InnerSize(area.size(), frame);
  dialog.ensurePolished();
  QSize wanted = dialog.testAttribute(Qt::WA_Resized) ? dialog.size() : dialog.sizeHint();
  // Where the dialog's least size is more than the screen has, it gives way: a list shows fewer rows.
  dialog.setMinimumSize(dialog.minimumSizeHint().boundedTo(room));
  dialog.resize(wanted.boundedTo(room));
  // Over its owner where there is room, and wholly on the screen.
  QRect outer(QPoint(), dialog.size().grownBy(frame));
  QPoint centre = owner ? owner->frameGeometry().center() : area.center();
  outer = KeptInside(QRect(CentredOn(centre, outer.size()), outer.size()), area);
  dialog.move(outer.topLeft());
}

std::optional<std::string> RunFileDialog(QFileDialog& dialog, const TFileDialogRequest& request) {
  std::optional<std::vector<std::string>> files = RunFilesDialog(dialog, request);
  if (!files) return std::nullopt;
  return files->front();
}

std::optional<std::vector<std::string>> RunFilesDialog(QFileDialog& dialog, const TFileDialogRequest& request) {
  PrepareFileDialog(dialog, request);
  FitToScreen(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  std::vector<std::string> files;
  for (const QString& file : dialog.selectedFiles()) files.push_back(QDir::toNativeSeparators(file).toStdString());
  if (files.empty()) return std::nullopt;
  return files;
}

}  // namespace talonex
