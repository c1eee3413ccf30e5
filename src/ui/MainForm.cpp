#include "MainForm.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include "About.h"
#include "UserGuide.h"
#include "Application.h"
#include "AtomicFile.h"
#include "DecodeJournalVer0.h"
#include "Exception.h"
#include "OverviewDialog.h"
#include "Platform.h"
#include "UserSettings.h"
#include "ViewFiles.h"
#include "WindowGeometry.h"

namespace talonex {

namespace {

// The size the window would like on a large screen, frame and title bar included.
constexpr QSize kOuterSize(796, 556);

// The window's text in the user's language (the English text where there is no translation).
QString Tr(const char* text) {
  return QCoreApplication::translate("TfmMain", text);
}

// The menu item's command, with its error going to the application's error handler, and the
// platform's standard shortcut for it.
template <class Handler>
QAction* AddItem(QMenu* menu, const char* name, const char* caption, TfmMain* form, Handler handler,
                 QKeySequence::StandardKey key = QKeySequence::UnknownKey) {
  QAction* action = menu->addAction(Tr(caption));
  action->setObjectName(QString::fromLatin1(name));
  if (key != QKeySequence::UnknownKey) action->setShortcuts(key);
  QObject::connect(action, &QAction::triggered, form,
                   [form, handler] { Guarded([&] { (form->*handler)(); }); });
  return action;
}

}  // namespace

TfmMain::TfmMain(const TParamList& params, TPortListProvider* ports, QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("fmMain"));
  setWindowIcon(ApplicationIcon());
  setAcceptDrops(true);
  resize(InnerSize(kOuterSize, kAssumedFrame));
  CreateControls();
  CreateMenu();
  executeDialog_ = &RunFileDialog;
  speedList_ = std::make_unique<TComboSettingList>(*cbSpeed);
  portList_ = std::make_unique<TComboSettingList>(*cbPort);
  ports_ = ports ? ports : &systemPorts_;
  logic_ = std::make_unique<TMainLogic>(*RichEdit, *speedList_, *portList_, *ports_, *this, params);
  logic_->FormCreate();
  DescribePorts();
  Panel1->cbPort->BeforePopup = [this] { Guarded([this] { RefreshPortList(); }); };
}

TfmMain::~TfmMain() {
  logic_->FormDestroy();
}

void TfmMain::CreateControls() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("Client"));
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel1 = new TMainPanel(client);
  layout->addWidget(Panel1);
  btnReadElectronicJournal = Panel1->btnReadElectronicJournal;
  Label2 = Panel1->Label2;
  cbPort = Panel1->cbPort;
  Label1 = Panel1->Label1;
  cbSpeed = Panel1->cbSpeed;
  pbRender = Panel1->pbRender;
  connect(btnReadElectronicJournal, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnReadElectronicJournalClick(); }); });
  connect(cbPort, &QComboBox::activated, this, [this] { Guarded([this] { cbPortChange(); }); });
  connect(cbSpeed, &QComboBox::activated, this, [this] { Guarded([this] { cbSpeedChange(); }); });

  RichEdit = new TQtRichView(client);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  // Paper: the journal's own colours (black text above all) on a light background of the view's
  // own, whatever the desktop's palette.
  QPalette paper = RichEdit->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    paper.setColor(group, QPalette::Base, Qt::white);
    paper.setColor(group, QPalette::Text, Qt::black);
  }
  RichEdit->setPalette(paper);
  RichEdit->SetBusyHook([this] { RenderProgress(); });
  RichEdit->setAccessibleName(Tr("Journal"));
  RichEdit->setAccessibleDescription(
      Tr("The journal's records, one line each; read-only. Ctrl+F finds, Ctrl+C copies the selection"));
  layout->addWidget(RichEdit, 1);
  setTabOrder(cbSpeed, RichEdit);
  FindBar = new TFindBar(*RichEdit, client);
  layout->addWidget(FindBar);
  // The zoom the user left the view at, kept for the next start.
  RichEdit->SetZoomPixelSize(TQtRichView::kDefaultPixelSize + TUserSettings::Zoom());
  StatusBar = new TMainStatusBar(this);
  setStatusBar(StatusBar);
  auto showZoom = [this](int pixels) {
    StatusBar->ShowZoom((pixels * 100 + TQtRichView::kDefaultPixelSize / 2) / TQtRichView::kDefaultPixelSize);
  };
  showZoom(RichEdit->ZoomPixelSize());
  connect(RichEdit, &TQtRichView::zoomChanged, this, [showZoom](int pixels) {
    TUserSettings::SetZoom(pixels - TQtRichView::kDefaultPixelSize);
    showZoom(pixels);
  });
  connect(RichEdit, &TQtRichView::textChanged, this, [this] { ShowCounts(); });
  setCentralWidget(client);

  dlgOpen = new QFileDialog(this);
  dlgOpen->setObjectName(QStringLiteral("dlgOpen"));
  dlgSave = new QFileDialog(this);
  dlgSave->setObjectName(QStringLiteral("dlgSave"));
}

void TfmMain::CreateMenu() {
  File1 = menuBar()->addMenu(Tr("&File"));
  File1->setObjectName(QStringLiteral("File1"));
  ReadJournal1 = AddItem(File1, "ReadJournal1", "Read electronic &journal", this,
                         &TfmMain::btnReadElectronicJournalClick);
  ReadJournal1->setShortcut(QKeySequence(Qt::Key_F5));
  File1->addSeparator();
  New1 = AddItem(File1, "New1", "&New", this, &TfmMain::New1Click, QKeySequence::New);
  Open1 = AddItem(File1, "Open1", "&Open...", this, &TfmMain::Open1Click, QKeySequence::Open);
  OpenRecent1 = new QMenu(Tr("Open &Recent"), File1);
  OpenRecent1->setObjectName(QStringLiteral("OpenRecent1"));
  File1->addMenu(OpenRecent1)->setObjectName(QStringLiteral("OpenRecent1"));
  // The list is read when the menu opens: a file deleted meanwhile is not offered.
  connect(File1, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
  FillRecentMenu();
  Save1 = AddItem(File1, "Save1", "&Save", this, &TfmMain::Save1Click, QKeySequence::Save);
  SaveAs1 = AddItem(File1, "SaveAs1", "Save &As...", this, &TfmMain::SaveAs1Click, QKeySequence::SaveAs);
  Exportresult1 = AddItem(File1, "Exportresult1", "&Export...", this, &TfmMain::Exportresult1Click);
  File1->addSeparator();
  Print1 = AddItem(File1, "Print1", "&Print...", this, &TfmMain::Print1Click, QKeySequence::Print);
  PrintPdf1 = AddItem(File1, "PrintPdf1", "Print to P&DF...", this, &TfmMain::PrintPdf1Click);
  File1->addSeparator();
  Exit1 = AddItem(File1, "Exit1", "E&xit", this, &TfmMain::Exit1Click, QKeySequence::Quit);
  Edit1 = menuBar()->addMenu(Tr("&Edit"));
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Copy1 = Edit1->addAction(Tr("&Copy"), RichEdit, [this] { RichEdit->Copy(); });
  Copy1->setObjectName(QStringLiteral("Copy1"));
  Copy1->setShortcuts(QKeySequence::Copy);
  SelectAll1 = Edit1->addAction(Tr("Select &All"), RichEdit, [this] { RichEdit->SelectAll(); });
  SelectAll1->setObjectName(QStringLiteral("SelectAll1"));
  SelectAll1->setShortcuts(QKeySequence::SelectAll);
  Edit1->addSeparator();
  Find1 = Edit1->addAction(Tr("&Find..."), FindBar, &TFindBar::Open);
  Find1->setObjectName(QStringLiteral("Find1"));
  Find1->setShortcuts(QKeySequence::Find);
  FindNext1 = Edit1->addAction(Tr("Find &Next"), FindBar, [this] { FindBar->FindNext(false); });
  FindNext1->setObjectName(QStringLiteral("FindNext1"));
  FindNext1->setShortcuts(QKeySequence::FindNext);
  FindPrevious1 = Edit1->addAction(Tr("Find &Previous"), FindBar, [this] { FindBar->FindNext(true); });
  FindPrevious1->setObjectName(QStringLiteral("FindPrevious1"));
  FindPrevious1->setShortcuts(QKeySequence::FindPrevious);
  View1 = menuBar()->addMenu(Tr("&View"));
  View1->setObjectName(QStringLiteral("View1"));
  ZoomIn1 = View1->addAction(Tr("Zoom &In"), RichEdit, [this] { RichEdit->ZoomIn(); });
  ZoomIn1->setObjectName(QStringLiteral("ZoomIn1"));
  ZoomIn1->setShortcuts(QKeySequence::ZoomIn);
  ZoomOut1 = View1->addAction(Tr("Zoom &Out"), RichEdit, [this] { RichEdit->ZoomOut(); });
  ZoomOut1->setObjectName(QStringLiteral("ZoomOut1"));
  ZoomOut1->setShortcuts(QKeySequence::ZoomOut);
  ZoomReset1 = View1->addAction(Tr("&Normal Size"), RichEdit, [this] { RichEdit->ZoomReset(); });
  ZoomReset1->setObjectName(QStringLiteral("ZoomReset1"));
  ZoomReset1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  View1->addSeparator();
  JournalOverview1 = AddItem(View1, "JournalOverview1", "Journal &overview...", this, &TfmMain::JournalOverview1Click);
  JournalOverview1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  Help1 = menuBar()->addMenu(Tr("&Help"));
  Help1->setObjectName(QStringLiteral("Help1"));
  UserGuide1 = AddItem(Help1, "UserGuide1", "&User Guide", this, &TfmMain::UserGuide1Click,
                       QKeySequence::HelpContents);
  About1 = AddItem(Help1, "About1", "&About", this, &TfmMain::About1Click);
}

void TfmMain::RefreshPortList() {
  logic_->FillPortList();
  logic_->ShowSettings();
  DescribePorts();
}

void TfmMain::DescribePorts() {
  for (int i = 0; i < cbPort->count(); ++i) {
    std::string description = ports_->Description(cbPort->itemText(i).toStdString());
    cbPort->setItemData(i, description.empty() ? QVariant() : QVariant(QString::fromStdString(description)),
                        Qt::ToolTipRole);
  }
}

void TfmMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (placed_) return;
  placed_ = true;
  QScreen* s = screen();
  QList<QRect> areas;
  if (QScreen* primary = QGuiApplication::primaryScreen()) areas.push_back(primary->availableGeometry());
  for (QScreen* other : QGuiApplication::screens())
    if (other != QGuiApplication::primaryScreen()) areas.push_back(other->availableGeometry());
  // The position of a window is that of its frame.
  QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  if (frame.isNull()) frame = kAssumedFrame;
  auto place = [this, frame](const QRect& outer) {
    resize(InnerSize(outer.size(), frame));
    move(outer.topLeft());
  };
  // Where the user left it last time, pulled back onto a screen that is there now.
  if (restoreGeometry(TUserSettings::WindowGeometry())) {
    if (isMaximized() || isFullScreen() || areas.isEmpty()) return;
    QRect outer(pos(), size().grownBy(frame));
    QRect pulled = PulledOntoScreens(outer, areas);
    if (pulled != outer) place(pulled);
    return;
  }
  // Else the size it would like, at most the screen's free area, centred there.
  if (!s) return;
  QSize minimum = minimumSizeHint().grownBy(frame);
  place(FirstWindowRect(kOuterSize, minimum, s->availableGeometry()));
}

void TfmMain::ShowCounts() {
  if (!logic_) return;
  if (!logic_->JournalStream.Empty())
    StatusBar->ShowJournal(CountJournal(logic_->JournalStream.Bytes()));
  else if (RichEdit->TextLength() > 0)
    StatusBar->ShowTextLines(RichEdit->LineCount());
  else
    StatusBar->ShowNothing();
}

void TfmMain::ShowSavedMessage(const std::string& fileName) {
  StatusBar->ShowSaved(QString::fromStdString(fileName));
}

// ---- Handlers ----

void TfmMain::btnReadElectronicJournalClick() {
  if (!MaybeSave()) return;
  SetCaption(title_);
  // The journal is no longer what the file named in CurrentFileName holds: Save asks.
  saveTarget_ = false;
  try {
    logic_->LoadJournal("");
  } catch (...) {
    RichEdit->Clear();
    SetUnsaved(false);
    throw;
  }
  RichEdit->Clear();
  TBusyCursor busy;
  ShowJournalWithProgress();
  SetUnsaved(!logic_->JournalStream.Empty());
}

void TfmMain::ShowJournalWithProgress() {
  struct TDone {
    TfmMain& Form;
    ~TDone() {
      Form.rendering_ = false;
      Form.pbRender->hide();
    }
  } done{*this};
  rendering_ = true;
  logic_->ShowJournal();
}

void TfmMain::RenderProgress() {
  const TByteStream& journal = logic_->JournalStream;
  pbRender->show();
  if (journal.Size() > 0)
    pbRender->setValue(static_cast<int>(static_cast<uint64_t>(journal.Position()) * 1000 / journal.Size()));
  // The window repaints (and shows the bar); the user's input waits until the render is done.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmMain::closeEvent(QCloseEvent* e) {
  // Not in the middle of a render (which lets the window repaint meanwhile).
  if (rendering_ || !MaybeSave()) {
    e->ignore();
    return;
  }
  TUserSettings::SetWindowGeometry(saveGeometry());
  QMainWindow::closeEvent(e);
}

namespace {

// The local file of a drag that carries exactly one, or nothing.
QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl& url = data->urls().first();
  if (!url.isLocalFile()) return {};
  QString name = url.toLocalFile();
  return QFileInfo(name).isFile() ? name : QString();
}

}  // namespace

void TfmMain::dragEnterEvent(QDragEnterEvent* e) {
  if (!rendering_ && !DroppedFile(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent* e) {
  QString name = DroppedFile(e->mimeData());
  if (rendering_ || name.isEmpty()) return;
  e->acceptProposedAction();
  // The drag's source waits until the drop returns: the command runs once it has.
  QMetaObject::invokeMethod(
      this, [this, file = QDir::toNativeSeparators(name).toStdString()] { OpenAfterAsking(file); },
      Qt::QueuedConnection);
}

void TfmMain::cbPortChange() {
  logic_->cbPortChange();
}

void TfmMain::cbSpeedChange() {
  logic_->cbSpeedChange();
}

void TfmMain::New1Click() {
  if (!MaybeSave()) return;
  bool hadJournal = !logic_->JournalStream.Empty() || RichEdit->TextLength() > 0;
  TBusyCursor busy;
  saveTarget_ = false;
  logic_->NewJournal();
  SetUnsaved(hadJournal);
}

void TfmMain::Open1Click() {
  if (!MaybeSave()) return;
  TFileDialogRequest request;
  request.Filter = kOpenFilter;
  std::string fileName;
  if (!ExecuteFileDialog(*dlgOpen, request, fileName)) return;
  // The dialog is gone from the screen and the window repainted before the file is read.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  OpenFile(fileName);
}

void TfmMain::OpenAfterAsking(const std::string& fileName) {
  Guarded([&] {
    if (MaybeSave()) OpenFile(fileName);
  });
}

void TfmMain::OpenFile(const std::string& fileName) {
  TBusyCursor busy;
  // From here on the journal's bytes are replaced: Save no longer writes to the last saved file
  // without asking.
  saveTarget_ = false;
  logic_->JournalStream.Clear();
  std::string ext = UpperCaseAscii(ExtractFileExt(fileName));
  if (ext == ".RTF") {
    RichEdit->Clear();
    LoadRtfIntoView(*RichEdit, fileName);
  } else if (ext == ".TXT" || ext == ".RCP") {
    RichEdit->Clear();
    RichEdit->SetColor(kColorBlack);
    RichEdit->SetBold(false);
    LoadTextIntoView(*RichEdit, fileName);
  } else {
    logic_->LoadJournal(fileName);
    // The journal and the view are the file's now, also when showing it fails half-way: the caption
    // names it.
    try {
      ShowJournalWithProgress();
    } catch (...) {
      ShowOpenedName(fileName);
      throw;
    }
  }
  ShowOpenedName(fileName);
  SetUnsaved(false);
  RememberRecentFile(fileName);
}

void TfmMain::ShowOpenedName(const std::string& fileName) {
  logic_->CurrentFileName = ChangeFileExt(ExtractFileName(fileName), "");
  openedName_ = true;
  SetCaption(title_ + " - " + ExtractFileName(fileName));
}

void TfmMain::Save1Click() {
  SaveJournalCommand();
}

void TfmMain::SaveAs1Click() {
  SaveAsCommand();
}

bool TfmMain::SaveJournalCommand() {
  // Only the file this journal was last saved to is written again without asking; a name that came
  // from Open has lost its extension (and a dot in it is no extension).
  if (!saveTarget_ || ExtractFileExt(logic_->CurrentFileName).empty()) return SaveAsCommand();
  TBusyCursor busy;
  SaveTo(logic_->CurrentFileName);
  return true;
}

bool TfmMain::SaveAsCommand() {
  const std::string& current = logic_->CurrentFileName;
  TFileDialogRequest request;
  request.Save = true;
  request.Title = "Save receipt archive to file";
  request.InitialDir = ExtractFileDir(current);
  request.FileName = current;
  std::string ext = openedName_ ? std::string() : ExtractFileExt(current);
  request.DefaultExt = ext.empty() ? "bin" : ext.substr(1);
  request.Filter = kSaveAsFilter;
  request.ConfirmOverwrite = true;
  std::string fileName;
  if (!ExecuteFileDialog(*dlgSave, request, fileName)) return false;
  // A name whose extension is none that Save writes (the offered "15.12.2024" of an opened
  // 15.12.2024.bin) gets the default extension rather than failing with "Unknown file format!".
  if (!TMainLogic::KnowsSaveFormat(fileName)) fileName += "." + request.DefaultExt;
  TBusyCursor busy;
  SaveTo(fileName);
  return true;
}

// Saves and names the file in the caption: Save writes to no file the user cannot see named.
void TfmMain::SaveTo(const std::string& fileName) {
  logic_->SaveJournal(fileName);
  saveTarget_ = true;
  openedName_ = false;
  SetCaption(title_ + " - " + ExtractFileName(fileName));
  SetUnsaved(false);
  RememberRecentFile(fileName);
  ShowSavedMessage(fileName);
}

void TfmMain::Exportresult1Click() {
  if (logic_->JournalStream.Empty()) throw Exception("No data!");
  if (logic_->JournalIncomplete()) {
    // Not one whole record came before the download was cancelled.
    if (logic_->WholeRecordsSize() == 0) throw Exception("No data!");
    if (!AskExportIncomplete()) return;
  }
  TFileDialogRequest request;
  request.Save = true;
  request.Title = "Export receipt archive to file";
  request.InitialDir = ExtractFileDir(logic_->ExportFileName);
  request.FileName = logic_->ExportFileName;
  request.DefaultExt = "rcp";
  request.Filter = kExportFilter;
  request.ConfirmOverwrite = true;
  std::optional<std::string> chosen = executeDialog_(*dlgSave, request);
  if (!chosen || chosen->empty()) return;
  // The filter chosen decides the format; a name typed with a known extension picks its filter.
  TExportChoice choice = ExportChoice(
      static_cast<int>(QtNameFilters(request.Filter).indexOf(dlgSave->selectedNameFilter())), *chosen);
  TBusyCursor busy;
  logic_->ExportJournal(choice.FileName, choice.Format);
  // The next export offers this name again.
  logic_->ExportFileName = choice.FileName;
  ShowSavedMessage(choice.FileName);
}

void TfmMain::JournalOverview1Click() {
  std::string report;
  {
    TBusyCursor busy;
    report = logic_->JournalOverview(&TOverviewDialog::Translate);
  }
  auto askName = [this]() -> std::optional<std::string> {
    TFileDialogRequest request;
    request.Save = true;
    request.Title = "Save journal overview to file";
    request.DefaultExt = "txt";
    request.Filter = kOverviewSaveFilter;
    request.ConfirmOverwrite = true;
    std::string fileName;
    if (!ExecuteFileDialog(*dlgSave, request, fileName)) return std::nullopt;
    return fileName;
  };
  auto save = [this](const std::string& fileName, const std::string& text) { logic_->SaveOverview(fileName, text); };
  auto* dialog = new TOverviewDialog(report, askName, save, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

bool TfmMain::AskExportIncomplete() {
  size_t records = logic_->WholeRecordsSize() / kRecordSize;
  QMessageBox box(QMessageBox::Question, QString::fromStdString(title_),
                  Tr("The journal is incomplete: its download was cancelled, and its check sum was not "
                     "verified.\n\nExport its %1 whole records?")
                      .arg(records),
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setObjectName(QStringLiteral("IncompleteExportBox"));
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void TfmMain::Exit1Click() {
  close();
}

void TfmMain::Print1Click() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("dlgPrint"));
  if (dialog.exec() != QDialog::Accepted) return;
  TBusyCursor busy;
  RichEdit->Print(printer);
}

void TfmMain::PrintPdf1Click() {
  TFileDialogRequest request;
  request.Save = true;
  request.Title = "Print to PDF";
  request.InitialDir = ExtractFileDir(logic_->CurrentFileName);
  request.FileName = ChangeFileExt(ExtractFileName(logic_->CurrentFileName), "");
  request.DefaultExt = "pdf";
  request.Filter = "PDF files (*.pdf)|*.pdf";
  request.ConfirmOverwrite = true;
  std::string fileName;
  if (!ExecuteFileDialog(*dlgSave, request, fileName)) return;
  TBusyCursor busy;
  // The pages go into memory first and then through the save routine, as every file written.
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    writer.setTitle(QString::fromStdString(title_));
    RichEdit->Print(writer);
  }
  WriteFileAtomic(fileName, std::string_view(pdf.data().constData(), static_cast<size_t>(pdf.data().size())));
}

void TfmMain::About1Click() {
  TAboutBox box(this);
  box.exec();
}

void TfmMain::UserGuide1Click() {
  // One guide window: F1 again brings it to the front.
  auto* guide = findChild<TUserGuide*>(QString(), Qt::FindDirectChildrenOnly);
  if (!guide) {
    guide = new TUserGuide(this);
    if (QScreen* s = screen()) {
      QRect area = s->availableGeometry();
      QRect outer = FirstWindowRect(guide->size().grownBy(kAssumedFrame), QSize(), area);
      guide->resize(InnerSize(outer.size(), kAssumedFrame));
      // Beside the main window where there is room, else over it.
      guide->move(KeptInside(QRect(frameGeometry().topRight(), outer.size()), area).topLeft());
    }
  }
  guide->show();
  guide->raise();
  guide->activateWindow();
}

bool TfmMain::ExecuteFileDialog(QFileDialog& dialog, const TFileDialogRequest& request,
                                std::string& fileName) {
  std::optional<std::string> chosen = executeDialog_(dialog, request);
  if (!chosen || chosen->empty()) return false;
  fileName = AddDefaultExt(*chosen, request.DefaultExt);
  return true;
}

bool TfmMain::MaybeSave() {
  if (!Unsaved()) return true;
  QMessageBox box(QMessageBox::Question, QString::fromStdString(title_), Tr("Save the journal?"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setObjectName(QStringLiteral("SaveQuestion"));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save: {
      bool saved = false;
      Guarded([&] { saved = SaveJournalCommand(); });
      return saved;
    }
    case QMessageBox::Discard:
      return true;
    default:
      return false;
  }
}

void TfmMain::SetUnsaved(bool unsaved) {
  setWindowModified(unsaved);
}

void TfmMain::SetCaption(const std::string& caption) {
  // "[*]" is where Qt shows the mark; one that is part of a file name is written twice.
  QString text = QString::fromStdString(caption);
  text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  setWindowTitle(text + QStringLiteral("[*]"));
}

void TfmMain::RememberRecentFile(const std::string& fileName) {
  TUserSettings::AddRecentFile(QString::fromStdString(fileName));
  FillRecentMenu();
}

void TfmMain::FillRecentMenu() {
  OpenRecent1->clear();
  const QStringList files = TUserSettings::RecentFiles();
  for (int i = 0; i < files.size(); ++i) {
    // The number is the access key of the first nine.
    QString caption = QDir::toNativeSeparators(files[i]);
    caption.replace(u'&', QStringLiteral("&&"));
    QAction* item =
        OpenRecent1->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(caption) : caption);
    item->setData(files[i]);
    connect(item, &QAction::triggered, this,
            [this, file = QDir::toNativeSeparators(files[i]).toStdString()] { OpenAfterAsking(file); });
  }
  OpenRecent1->setEnabled(!files.isEmpty());
}

// ---- TMainHost ----

void TfmMain::SetTitle(const std::string& title) {
  title_ = title;
  TApplication::SetTitle(title);
  SetCaption(title);
}

void TfmMain::Terminate() {
  terminated_ = true;
  QCoreApplication::quit();
}

void TfmMain::ShowError(const std::string& message) {
  TApplication::ShowErrorMessage(message);
}

}  // namespace talonex
