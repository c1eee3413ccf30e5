#include "Application.h"

#include <QFileInfo>
#include <QMessageBox>

#include "Exception.h"

// The resources of a static library are registered by hand, from the global namespace.
static void InitTalonexResources() {
  Q_INIT_RESOURCE(talonex);
}

namespace talonex {

namespace {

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
  return false;
}

void TApplication::SetTitle(std::string title) {
  TitleStorage() = std::move(title);
}

const std::string& TApplication::Title() {
  return TitleStorage();
}

void TApplication::HandleException(const std::exception& e) noexcept {
  ShowErrorMessage(ExceptionMessage(e));
}

void TApplication::HandleUnknownException() noexcept {
  ShowErrorMessage("Unknown error");
}

void TApplication::ShowErrorMessage(const std::string& message) noexcept {
  try {
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(Title()), QString::fromStdString(message),
                    QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("ErrorBox"));
    std::string hint = ErrorHint(message);
    if (!hint.empty()) box.setInformativeText(QCoreApplication::translate("TApplication", hint.c_str()));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
  } catch (...) {
    // Nothing is left to tell the user with; the command has ended either way.
  }
}

std::string ErrorHint(const std::string& message) {
  if (message.find("Not enough bytes !") != std::string::npos)
    return "Nothing arrived: start the transmission on the register and check the cable and the speed.";
  static const std::string kOpenPort = "Unable to open port ";
  size_t at = message.find(kOpenPort);
  if (at != std::string::npos) {
    std::string rest = message.substr(at + kOpenPort.size());
    size_t end = rest.rfind('!');
    QFileInfo port(QString::fromStdString(rest.substr(0, end)));
    // The device is there, but the user may not read and write it.
    if (port.exists() && !(port.isReadable() && port.isWritable()))
      return "Your user needs to be in the dialout group.";
  }
  return "";
}

QIcon ApplicationIcon() {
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
  QApplication::restoreOverrideCursor();
}

}  // namespace talonex
