/*
 * Holds the program's last stop for errors, along with the shared title, icon, translation and
 * wait cursor helpers. An exception caught by notify() or Guarded() goes to one of the two
 * handlers, which turn it into a message and end in the ShowErrorMessage overload that takes a
 * hint. That chain is noexcept and swallows its own failures, since nothing above it could report
 * them.
 */
#include "Application.h"

#include <QMessageBox>

#include "Exception.h"

// The resources of a static library are registered by hand, from the global namespace.
static void InitTalonexResources() {
  Q_INIT_RESOURCE(talonex);
}

namespace talonex {

namespace {

// A static inside the function is built on first use, so the title can be set or read before the
// application object exists.
std::string& TitleStorage() {
  static std::string title;
  return title;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    HandleException(e);
  } catch (...) {
    HandleUnknownException();
  }
  // After an error the event counts as not handled.
  return false;
}

void TApplication::SetTitle(std::string title) {
  TitleStorage() = std::move(title);
}

const std::string& TApplication::Title() {
  return TitleStorage();
}

void TApplication::HandleException(const std::exception& e) noexcept {
  try {
    ShowErrorMessage(UserMessage(e), TranslateUserText(ErrorHint(e)));
  } catch (...) {
  }
}

void TApplication::HandleUnknownException() noexcept {
  ShowErrorMessage("Unknown error");
}

void TApplication::ShowErrorMessage(const std::string& message) noexcept {
  try {
    ShowErrorMessage(message, TranslateUserText(ErrorHint("", message)));
  } catch (...) {
  }
}

void TApplication::ShowErrorMessage(const std::string& message, const QString& hint) noexcept {
  try {
    QWidget* owner = QApplication::activeModalWidget();
    // With no modal dialog open the active window owns the box. If that is null too, the box has
    // no owner and still shows.
    if (!owner) owner = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(Title()), QString::fromStdString(message),
                    QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("ErrorBox"));
    if (!hint.isEmpty()) box.setInformativeText(hint);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
  } catch (...) {
    // Nothing is left to tell the user with; the command has ended either way.
  }
}

QString TranslateUserText(const TUserText& text) {
  if (text.Empty()) return {};
  // The lookup uses the source text with its placeholders still in it, as that is the
  // translation's key; the values are filled in afterwards.
  QString translated = QCoreApplication::translate("TWindowLogic", text.Source.c_str());
  return QString::fromStdString(FillArgs(translated.toStdString(), text.Args));
}

QIcon ApplicationIcon() {
  // The initialiser of a local static runs once, so repeated calls register the resources a single
  // time, before the first icon path is looked up.
  static const bool registered = (InitTalonexResources(), true);
  (void)registered;
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/talonex/talonex-%1.png").arg(size), QSize(size, size));
  return icon;
}

TBusyCursor::TBusyCursor() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

TBusyCursor::~TBusyCursor() {
  // Qt keeps override cursors on a stack, so each object pops just the one it pushed and nested
  // objects work.
  QApplication::restoreOverrideCursor();
}

}  // namespace talonex
