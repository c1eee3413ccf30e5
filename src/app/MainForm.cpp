/*
 * Joins the Qt window to the journal logic, which borrows the view, lists and ports and calls back
 * through the window as its host.
 */
#include "MainForm.h"

#include <QApplication>
#include <QMessageBox>

namespace talonex {

TfmMain::TfmMain(const TParamList& params, TPortListProvider* ports, QWidget* parent) : QMainWindow(parent) {
  resize(796, 556);
  RichEdit = new TQtRichView(this);
  RichEdit->setObjectName("RichEdit");
  setCentralWidget(RichEdit);
  logic_ = std::make_unique<TMainLogic>(*RichEdit, cbSpeed_, cbPort_, ports ? *ports : systemPorts_, *this,
                                        params);
  // Comes last, since start-up calls back into this window and uses the view.
  logic_->FormCreate();
}

TfmMain::~TfmMain() {
  logic_->FormDestroy();
}

void TfmMain::SetTitle(const std::string& title) {
  title_ = title;
  setWindowTitle(QString::fromStdString(title));
}

void TfmMain::Terminate() {
  terminated_ = true;
  // quit() does nothing before the event loop runs, so the flag keeps the request.
  QCoreApplication::quit();
}

void TfmMain::ShowError(const std::string& message) {
  // The window may be on its way out: the box has no owner.
  QMessageBox::critical(nullptr, QString::fromStdString(title_), QString::fromStdString(message));
}

}  // namespace talonex
