#include "MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include "About.h"
#include "AccessKeys.h"
#include "Application.h"
#include "DecodeJournalVer0.h"
#include "Exception.h"
#include "LatinAccessKeys.h"
#include "NetworkAddress.h"
#include "OverviewDialog.h"
#include "PanelProgress.h"
#include "Platform.h"
#include "Printing.h"
#include "UserGuide.h"
#include "UserSettings.h"
#include "ViewFiles.h"
#include "WindowGeometry.h"

namespace talonex {

namespace {

// The size the window would like on a large screen, frame and title bar included.
constexpr QSize kOuterSize(796, 556);

// The window's text in the user's language (the English text where there is no translation).
QString Tr(const char* text) {
  // AddItem passes its captions through here, so menu captions are translated under the context
  // "TfmMain" and must be filed there.
  return QCoreApplication::translate("TfmMain", text);
}

// A command's keys: its own first (the one its menu shows), whatever the desktop's platform theme
// says (a theme's keyboard scheme may give a standard key none: Quit and Save As under the Windows
// scheme of qt6ct), then the theme's other keys for the same command.
QList<QKeySequence> Keys(const QKeySequence& own,
                         QKeySequence::StandardKey standard = QKeySequence::UnknownKey) {
  QList<QKeySequence> keys{own};
  if (standard != QKeySequence::UnknownKey)
    for (const QKeySequence& key : QKeySequence::keyBindings(standard))
      if (!keys.contains(key)) keys << key;
  return keys;
}

// The menu item's command, with its error going to the application's error handler, and its keys.
template <class Handler>
QAction* AddItem(QMenu* menu, const char* name, const char* caption, TfmMain* form, Handler handler,
                 const QList<QKeySequence>& keys = {}) {
  QAction* action = WithEnglishText(menu->addAction(Tr(caption)), caption);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcuts(keys);
  QObject::connect(action, &QAction::triggered, form,
                   [form, handler] { Guarded([&] { (form->*handler)(); }); });
  return action;
}

// A menu of the menu bar, and an item of a menu that calls `slot` of `receiver`, their English text kept.
QMenu* AddMenu(QMenuBar* bar, const char* caption) {
  QMenu* menu = bar->addMenu(Tr(caption));
  SetEnglishText(menu->menuAction(), caption);
  return menu;
}
template <class Receiver, class Slot>
QAction* AddAction(QMenu* menu, const char* caption, const Receiver* receiver, Slot slot) {
  return WithEnglishText(menu->addAction(Tr(caption), receiver, slot), caption);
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
  executeFilesDialog_ = &RunFilesDialog;
  speedList_ = std::make_unique<TComboSettingList>(*cbSpeed);
  portList_ = std::make_unique<TComboSettingList>(*cbPort);
  ports_ = ports ? ports : &systemPorts_;
  logic_ = std::make_unique<TMainLogic>(*RichEdit, *speedList_, *portList_, *ports_, *this, params);
  window_ = std::make_unique<TWindowLogic>(*logic_, *this);
  logic_->FormCreate();
  // A batch job ends the program without the window: nothing of the window's memory is read.
  if (!terminated_) window_->Start();
  DescribePorts();
  Panel1->cbPort->BeforePopup = [this] { Guarded([this] { RefreshPortList(); }); };
  // Network addresses can be long: where the window is narrow, they are what is cut off.
  Panel1->cbPort->Shrinkable = [this](const QString& text) {
    std::string name = text.toStdString();
    return HasNetworkScheme(name) || logic_->Communication().IsNetworkPortEntry(name);
  };
  KeepLatinAccessKeys(this, menuBar(), {btnReadElectronicJournal, Label2, Label1});
}

TfmMain::~TfmMain() {
  // Runs in the destructor's body, while the members and the child widgets that the logic refers
  // to still exist. Members go after the body, and child widgets later still, in the base class.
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
  RichEdit->SetBusyHook([this] {
    if (window_) window_->RenderBusy();
  });
  // The message bar above the view: an unverified journal says so here, its text untouched.
  auto* noticeBar = new QFrame(client);
  NoticeBar = noticeBar;
  NoticeBar->setObjectName(QStringLiteral("NoticeBar"));
  noticeBar->setFrameShape(QFrame::StyledPanel);
  NoticeBar->setAutoFillBackground(true);
  {
    QPalette bar = NoticeBar->palette();
    bar.setColor(QPalette::Window, QColor(255, 244, 206));
    bar.setColor(QPalette::WindowText, Qt::black);
    NoticeBar->setPalette(bar);
  }
  auto* barLayout = new QHBoxLayout(NoticeBar);
  barLayout->setContentsMargins(6, 4, 6, 4);
  NoticeIcon = new QLabel(NoticeBar);
  NoticeIcon->setObjectName(QStringLiteral("NoticeIcon"));
  int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
  NoticeIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize, iconSize));
  NoticeIcon->setAlignment(Qt::AlignTop);
  barLayout->addWidget(NoticeIcon);
  NoticeText = new QLabel(NoticeBar);
  NoticeText->setObjectName(QStringLiteral("NoticeText"));
  NoticeText->setWordWrap(true);
  NoticeText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  barLayout->addWidget(NoticeText, 1);
  NoticeBar->hide();
  layout->addWidget(NoticeBar);
  RichEdit->setAccessibleName(Tr("Journal"));
  RichEdit->setAccessibleDescription(
      Tr("The journal's records, one line each; read-only. Ctrl+F finds, Ctrl+C copies the selection"));
  layout->addWidget(RichEdit, 1);
  setTabOrder(cbSpeed, RichEdit);
  FindBar = new TFindBar(*RichEdit, client);
  layout->addWidget(FindBar);
  StatusBar = new TMainStatusBar(this);
  setStatusBar(StatusBar);
  auto showZoom = [this](int pixels) { StatusBar->ShowZoom(ZoomPercent(pixels - kViewBasePixels)); };
  showZoom(RichEdit->ZoomPixelSize());
  // The zoom the user sets in the view (Ctrl+wheel) is remembered by the logic.
  connect(RichEdit, &TQtRichView::zoomChanged, this, [this, showZoom](int pixels) {
    if (window_) window_->ZoomChanged(pixels - kViewBasePixels);
    showZoom(pixels);
  });
  connect(RichEdit, &TQtRichView::textChanged, this, [this] { ShowCounts(); });
  RichEdit->SetHint(TranslateUserText(EmptyViewHint()));
  // A long search shows its progress with Cancel in the panel.
  RichEdit->SetFindProgress([this]() -> TLineSource::TStepFn {
    auto progress = std::make_shared<TPanelProgress>(pbRender, loading_);
    return [progress](size_t done, size_t lines) { return (*progress)(done, lines); };
  });
  setCentralWidget(client);

  dlgOpen = new QFileDialog(this);
  dlgOpen->setObjectName(QStringLiteral("dlgOpen"));
  dlgSave = new QFileDialog(this);
  dlgSave->setObjectName(QStringLiteral("dlgSave"));
}

void TfmMain::CreateMenu() {
  File1 = AddMenu(menuBar(), "&File");
  File1->setObjectName(QStringLiteral("File1"));
  ReadJournal1 = AddItem(File1, "ReadJournal1", "Read electronic &journal", this,
                         &TfmMain::btnReadElectronicJournalClick, Keys(Qt::Key_F5));
  File1->addSeparator();
  New1 = AddItem(File1, "New1", "&New", this, &TfmMain::New1Click,
                 Keys(Qt::CTRL | Qt::Key_N, QKeySequence::New));
  Open1 = AddItem(File1, "Open1", "&Open...", this, &TfmMain::Open1Click,
                  Keys(Qt::CTRL | Qt::Key_O, QKeySequence::Open));
  OpenRecent1 = new QMenu(Tr("Open &Recent"), File1);
  OpenRecent1->setObjectName(QStringLiteral("OpenRecent1"));
  QAction* recent = File1->addMenu(OpenRecent1);
  recent->setObjectName(QStringLiteral("OpenRecent1"));
  SetEnglishText(recent, "Open &Recent");
  ClearRecent1 = WithEnglishText(OpenRecent1->addAction(Tr("&Clear list")), "&Clear list");
  ClearRecent1->setObjectName(QStringLiteral("ClearRecent1"));
  connect(ClearRecent1, &QAction::triggered, this, [this] { window_->ClearRecent(); });
  OpenRecent1->setEnabled(false);
  // The list is read when the menu opens: a file deleted meanwhile is not offered.
  connect(File1, &QMenu::aboutToShow, this, [this] {
    if (window_) window_->RefreshRecent();
  });
  File1->setToolTipsVisible(true);
  Save1 = AddItem(File1, "Save1", "&Save", this, &TfmMain::Save1Click,
                  Keys(Qt::CTRL | Qt::Key_S, QKeySequence::Save));
  SaveAs1 = AddItem(File1, "SaveAs1", "Save &As...", this, &TfmMain::SaveAs1Click,
                    Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_S, QKeySequence::SaveAs));
  // The same key as in the Windows window.
  Exportresult1 = AddItem(File1, "Exportresult1", "&Export...", this, &TfmMain::Exportresult1Click,
                          Keys(Qt::CTRL | Qt::Key_E));
  File1->addSeparator();
  Print1 = AddItem(File1, "Print1", "&Print...", this, &TfmMain::Print1Click,
                   Keys(Qt::CTRL | Qt::Key_P, QKeySequence::Print));
  PrintPreview1 = AddItem(File1, "PrintPreview1", "Print Pre&view...", this, &TfmMain::PrintPreview1Click);
  PrintPdf1 = AddItem(File1, "PrintPdf1", "Print to P&DF...", this, &TfmMain::PrintPdf1Click);
  File1->addSeparator();
  Exit1 = AddItem(File1, "Exit1", "E&xit", this, &TfmMain::Exit1Click,
                  Keys(Qt::CTRL | Qt::Key_Q, QKeySequence::Quit));
  Edit1 = AddMenu(menuBar(), "&Edit");
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Copy1 = AddAction(Edit1, "&Copy", RichEdit, [this] { RichEdit->Copy(); });
  Copy1->setObjectName(QStringLiteral("Copy1"));
  Copy1->setShortcuts(Keys(Qt::CTRL | Qt::Key_C, QKeySequence::Copy));
  SelectAll1 = AddAction(Edit1, "Select &All", RichEdit, [this] { RichEdit->SelectAll(); });
  SelectAll1->setObjectName(QStringLiteral("SelectAll1"));
  SelectAll1->setShortcuts(Keys(Qt::CTRL | Qt::Key_A, QKeySequence::SelectAll));
  Edit1->addSeparator();
  Find1 = AddAction(Edit1, "&Find...", FindBar, &TFindBar::Open);
  Find1->setObjectName(QStringLiteral("Find1"));
  Find1->setShortcuts(Keys(Qt::CTRL | Qt::Key_F, QKeySequence::Find));
  FindNext1 = AddAction(Edit1, "Find &Next", FindBar, [this] { FindBar->FindNext(false); });
  FindNext1->setObjectName(QStringLiteral("FindNext1"));
  FindNext1->setShortcuts(Keys(Qt::Key_F3, QKeySequence::FindNext));
  FindPrevious1 = AddAction(Edit1, "Find &Previous", FindBar, [this] { FindBar->FindNext(true); });
  FindPrevious1->setObjectName(QStringLiteral("FindPrevious1"));
  FindPrevious1->setShortcuts(Keys(Qt::SHIFT | Qt::Key_F3, QKeySequence::FindPrevious));
  View1 = AddMenu(menuBar(), "&View");
  View1->setObjectName(QStringLiteral("View1"));
  ZoomIn1 = AddAction(View1, "Zoom &In", RichEdit, [this] { window_->ZoomIn(); });
  ZoomIn1->setObjectName(QStringLiteral("ZoomIn1"));
  ZoomIn1->setShortcuts(Keys(Qt::CTRL | Qt::Key_Plus, QKeySequence::ZoomIn)
                        << QKeySequence(Qt::CTRL | Qt::Key_Equal));
  ZoomOut1 = AddAction(View1, "Zoom &Out", RichEdit, [this] { window_->ZoomOut(); });
  ZoomOut1->setObjectName(QStringLiteral("ZoomOut1"));
  ZoomOut1->setShortcuts(Keys(Qt::CTRL | Qt::Key_Minus, QKeySequence::ZoomOut));
  ZoomReset1 = AddAction(View1, "&Normal Size", RichEdit, [this] { window_->ZoomReset(); });
  ZoomReset1->setObjectName(QStringLiteral("ZoomReset1"));
  ZoomReset1->setShortcuts(Keys(Qt::CTRL | Qt::Key_0));
  View1->addSeparator();
  JournalOverview1 = AddItem(View1, "JournalOverview1", "&Journal overview...", this,
                             &TfmMain::JournalOverview1Click, Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
  Help1 = AddMenu(menuBar(), "&Help");
  Help1->setObjectName(QStringLiteral("Help1"));
  UserGuide1 = AddItem(Help1, "UserGuide1", "&User Guide", this, &TfmMain::UserGuide1Click,
                       Keys(Qt::Key_F1, QKeySequence::HelpContents));
  About1 = AddItem(Help1, "About1", "&About", this, &TfmMain::About1Click);
}

void TfmMain::RefreshPortList() {
  logic_->Communication().FillPortList();
  logic_->Communication().ShowSettings();
  DescribePorts();
}

void TfmMain::DescribePorts() {
  for (int i = 0; i < cbPort->count(); ++i) {
    std::string name = cbPort->itemText(i).toStdString();
    // A network address is its own description (the box may show it cut off).
    std::string description = HasNetworkScheme(name) ? name : ports_->Description(name);
    cbPort->setItemData(i, description.empty() ? QVariant() : QVariant(QString::fromStdString(description)),
                        Qt::ToolTipRole);
  }
}

void TfmMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // A window can be shown many times, for instance after being minimised or hidden. Placing it
  // again would undo the user's own moves, so this happens once per form.
  if (placed_) return;
  placed_ = true;
  QScreen* s = screen();
  QList<QRect> areas;
  // The primary screen goes first in the list and is skipped in the loop, so it appears once. The
  // areas leave out space reserved by the desktop, such as a task bar.
  if (QScreen* primary = QGuiApplication::primaryScreen()) areas.push_back(primary->availableGeometry());
  for (QScreen* other : QGuiApplication::screens())
    if (other != QGuiApplication::primaryScreen()) areas.push_back(other->availableGeometry());
  // The position of a window is that of its frame.
  QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  // The platform may not know the frame yet at this point and then reports zero margins. The
  // assumed frame stands in for it, so the title bar is still counted.
  if (frame.isNull()) frame = kAssumedFrame;
  auto place = [this, frame](const QRect& outer) {
    // `outer` includes the frame. resize() takes the size without it, while move() takes the
    // frame's corner, so only the size is converted.
    resize(InnerSize(outer.size(), frame));
    move(outer.topLeft());
  };
  // Where the user left it last time, pulled back onto a screen that is there now.
  if (restoreGeometry(TUserSettings::WindowGeometry())) {
    // A maximised or full-screen window already gets its size from the screen, and without any
    // screen there is nothing to pull it onto.
    if (isMaximized() || isFullScreen() || areas.isEmpty()) return;
    // pos() already belongs to the frame and only the size has to grow: with margins of 8 left,
    // right and bottom and 31 on top, 780 x 517 becomes 796 x 556.
    QRect outer(pos(), size().grownBy(frame));
    QRect pulled = PulledOntoScreens(outer, areas);
    if (pulled != outer) place(pulled);
    return;
  }
  // Else the size it would like, at most the screen's free area, centred there.
  if (!s) return;
  // The minimum is that of the contents, so the frame is added to make it comparable with
  // kOuterSize, which includes one.
  QSize minimum = minimumSizeHint().grownBy(frame);
  place(FirstWindowRect(kOuterSize, minimum, s->availableGeometry()));
}

void TfmMain::ShowCounts() {
  StatusBar->ShowCounts(RichEdit->Counts());
}

void TfmMain::ShowSavedMessage(const std::string& fileName) {
  StatusBar->ShowSaved(QString::fromStdString(fileName));
}

// ---- Handlers: each hands its command to the window logic ----

void TfmMain::btnReadElectronicJournalClick() {
  window_->Read();
}

void TfmMain::closeEvent(QCloseEvent* e) {
  // Not in the middle of a render (which lets the window repaint meanwhile), nor with the journal
  // lost unasked.
  if (!window_->CanClose()) {
    // Ignoring the event keeps the window open, and the geometry is not stored, since the session
    // goes on.
    e->ignore();
    return;
  }
  // Saved while the window still has its final place; showEvent reads it back at the next start.
  TUserSettings::SetWindowGeometry(saveGeometry());
  QMainWindow::closeEvent(e);
}

namespace {

// The local file of a drag that carries exactly one, or nothing.
// The files of a drop: local files only, every one of them there (several are one journal).
std::vector<std::string> DroppedFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  std::vector<std::string> files;
  for (const QUrl& url : data->urls()) {
    QString name = url.isLocalFile() ? url.toLocalFile() : QString();
    if (name.isEmpty() || !QFileInfo(name).isFile()) return {};
    files.push_back(QDir::toNativeSeparators(name).toStdString());
  }
  return files;
}

}  // namespace

void TfmMain::dragEnterEvent(QDragEnterEvent* e) {
  if (!window_->Rendering() && !DroppedFiles(e->mimeData()).empty()) e->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent* e) {
  std::vector<std::string> files = DroppedFiles(e->mimeData());
  if (window_->Rendering() || files.empty()) return;
  e->acceptProposedAction();
  // The drag's source waits until the drop returns: the command runs once it has.
  QMetaObject::invokeMethod(
      this, [this, files] { OpenAfterAsking(files); }, Qt::QueuedConnection);
}

void TfmMain::cbPortChange() {
  window_->PortPicked();
  DescribePorts();
}

void TfmMain::cbSpeedChange() {
  logic_->Communication().cbSpeedChange();
}

void TfmMain::New1Click() {
  window_->New();
}

void TfmMain::Open1Click() {
  window_->Open();
}

void TfmMain::OpenAfterAsking(const std::string& fileName) {
  window_->OpenFile(fileName);
}

void TfmMain::OpenAfterAsking(const std::vector<std::string>& fileNames) {
  window_->OpenFiles(fileNames);
}

void TfmMain::Save1Click() {
  window_->Save();
}

void TfmMain::SaveAs1Click() {
  window_->SaveAs();
}

void TfmMain::Exportresult1Click() {
  window_->Export();
}

void TfmMain::JournalOverview1Click() {
  window_->Overview();
}

void TfmMain::ShowOverview(const TJournalOverview& overview) {
  auto* dialog =
      new TOverviewDialog(overview, [this](const TJournalOverview& shown) { window_->SaveOverview(shown); }, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

void TfmMain::Exit1Click() {
  window_->Exit();
}

void TfmMain::Print1Click() {
  window_->Print();
}

void TfmMain::PrintPdf1Click() {
  window_->PrintPdf();
}

void TfmMain::About1Click() {
  TAboutBox box(this);
  // exec() returns only when the box has closed, so a local object is enough here.
  box.exec();
}

// ---- TWindowFace ----

TAnswer TfmMain::Ask(const TQuestion& question) {
  struct TButton {
    TAnswer Answer;
    QMessageBox::StandardButton Button;
  };
  // The button of each answer, for its place and role in the box; its text is the logic's.
  static const TButton kButtons[] = {
      {TAnswer::Save, QMessageBox::Save},     {TAnswer::Discard, QMessageBox::Discard},
      {TAnswer::Cancel, QMessageBox::Cancel}, {TAnswer::Yes, QMessageBox::Yes},
      {TAnswer::No, QMessageBox::No},         {TAnswer::Export, QMessageBox::Ok}};
  auto buttonOf = [](TAnswer answer) {
    for (const TButton& b : kButtons)
      if (b.Answer == answer) return b.Button;
    return QMessageBox::NoButton;
  };
  QMessageBox::StandardButtons buttons;
  for (TAnswer answer : question.Buttons) buttons |= buttonOf(answer);
  QMessageBox box(QMessageBox::Question, QString::fromStdString(title_), TranslateUserText(question.Text),
                  buttons, this);
  static const char* const kNames[] = {"SaveQuestion", "IncompleteExportBox", "ReplaceQuestion",
                                       "SaveSeveralQuestion"};
  box.setObjectName(QString::fromLatin1(kNames[static_cast<int>(question.Kind)]));
  if (!question.Detail.Empty()) box.setInformativeText(TranslateUserText(question.Detail));
  // Named for what they do, each with its access key (Alt+S, Alt+D) in the window's language; where the
  // translation's key is another letter, the English one presses it too (a Latin keyboard layout).
  std::vector<QAbstractButton*> named;
  std::vector<TAccessText> texts;
  for (TAnswer answer : question.Buttons) {
    QAbstractButton* button = box.button(buttonOf(answer));
    if (!button) continue;
    TUserText text = AnswerText(answer);
    button->setText(TranslateUserText(text));
    named.push_back(button);
    texts.push_back({button->text().toStdString(), text.Source});
  }
  const std::vector<char> latin = LatinAccessKeys(texts);
  for (size_t i = 0; i < latin.size(); ++i) {
    if (!latin[i]) continue;
    auto* key = new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(latin[i])), &box);
    connect(key, &QShortcut::activated, named[i], &QAbstractButton::animateClick);
  }
  box.setDefaultButton(buttonOf(question.Default));
  box.setEscapeButton(buttonOf(question.Escape));
  // The wait cursor of a command that asks is not over the question.
  QCursor* cursor = QApplication::overrideCursor();
  if (cursor) QApplication::setOverrideCursor(Qt::ArrowCursor);
  int result = box.exec();
  if (cursor) QApplication::restoreOverrideCursor();
  for (const TButton& b : kButtons)
    if (b.Button == result) return b.Answer;
  return question.Escape;
}

std::optional<std::string> TfmMain::AskText(const TTextQuestion& question) {
  QInputDialog dialog(this);
  dialog.setObjectName(QStringLiteral("TextQuestion"));
  dialog.setWindowTitle(TranslateUserText(question.Title));
  QString label = TranslateUserText(question.Prompt);
  if (!question.Detail.Empty()) label += QStringLiteral("\n\n") + TranslateUserText(question.Detail);
  dialog.setLabelText(label);
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setTextValue(QString::fromStdString(question.Text));
  // Some sixty characters wide (an IPv6 address fits), the prompt wrapped to that.
  for (QLabel* text : dialog.findChildren<QLabel*>()) text->setWordWrap(true);
  dialog.setMinimumWidth(fontMetrics().averageCharWidth() * 60);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.textValue().toStdString();
}

std::string TfmMain::Translate(const TUserText& text) {
  return TranslateUserText(text).toStdString();
}

std::optional<std::vector<std::string>> TfmMain::PickFiles(const TFileDialogRequest& request) {
  if (!executeFilesDialog_) return TWindowFace::PickFiles(request);
  pickedFilter_ = request.Filter;
  std::optional<std::vector<std::string>> chosen = executeFilesDialog_(*dlgOpen, request);
  if (!chosen || chosen->empty()) return std::nullopt;
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return chosen;
}

std::optional<std::string> TfmMain::PickFile(const TFileDialogRequest& request) {
  QFileDialog& dialog = request.Kind == TFileDialogKind::Open ? *dlgOpen : *dlgSave;
  // Kept for PickedFilter, which has to turn the dialog's filter text back into an index after the
  // dialog has closed.
  pickedFilter_ = request.Filter;
  // Called through a member that the constructor sets to RunFileDialog, so the dialog step can be
  // replaced without touching the callers.
  std::optional<std::string> chosen = executeDialog_(dialog, request);
  if (!chosen || chosen->empty()) return std::nullopt;
  // The dialog is gone from the screen and the window repainted before the file is read or written.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return chosen;
}

int TfmMain::PickedFilter() const {
  // PrepareFileDialog gives the dialog the output of the same QtNameFilters, so the texts compare
  // equal. The third filter gives 2, and a text that is not in the list gives -1. It reads
  // dlgSave, so the answer belongs to a save request.
  return static_cast<int>(QtNameFilters(pickedFilter_).indexOf(dlgSave->selectedNameFilter()));
}

void TfmMain::ShowError(const std::string& message, const TUserText& hint) {
  TApplication::ShowErrorMessage(message, TranslateUserText(hint));
}

void TfmMain::SetCaption(const std::string& caption, bool unsaved) {
  // "[*]" is where Qt shows the mark; one that is part of a file name is written twice.
  QString text = QString::fromStdString(caption);
  text.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  // A file called "a[*].bin" becomes "a[*][*].bin[*]": Qt shows the doubled mark as a literal
  // "[*]" and uses the last one for the unsaved star. The title is set first because
  // setWindowModified needs the placeholder to be there.
  setWindowTitle(text + QStringLiteral("[*]"));
  setWindowModified(unsaved);
}

QAction* TfmMain::CommandAction(TWindowCommand command) const {
  switch (command) {
    case TWindowCommand::New:
      return New1;
    case TWindowCommand::Open:
      return Open1;
    case TWindowCommand::Save:
      return Save1;
    case TWindowCommand::SaveAs:
      return SaveAs1;
    case TWindowCommand::Export:
      return Exportresult1;
    case TWindowCommand::Print:
      return Print1;
    case TWindowCommand::PrintPdf:
      return PrintPdf1;
    case TWindowCommand::Overview:
      return JournalOverview1;
    case TWindowCommand::ClearRecent:
      return ClearRecent1;
    case TWindowCommand::Exit:
      return Exit1;
    case TWindowCommand::Read:
      break;
  }
  return nullptr;
}

void TfmMain::SetCommands(const TCommandStates& states) {
  for (size_t i = 0; i < states.size(); ++i) {
    // The position in `states` is the command's number, so the array must be in the order of
    // TWindowCommand.
    auto command = static_cast<TWindowCommand>(i);
    const TCommandState& state = states[i];
    QString reason = state.Enabled ? QString() : TranslateUserText(state.Reason);
    if (command == TWindowCommand::Read) {
      btnReadElectronicJournal->setEnabled(state.Enabled);
      continue;
    }
    // The preview shows what Print would print.
    if (command == TWindowCommand::Print) {
      PrintPreview1->setEnabled(state.Enabled);
      // Removing the access key mark turns "Print Pre&view..." into "Print Preview..." for the
      // tooltip.
      PrintPreview1->setToolTip(state.Enabled ? QString(PrintPreview1->text()).remove(u'&') : reason);
    }
    QAction* action = CommandAction(command);
    if (!action) continue;
    action->setEnabled(state.Enabled);
    // A disabled item tells why; an enabled one shows its own text.
    action->setToolTip(state.Enabled ? QString(action->text()).remove(u'&') : reason);
  }
}

void TfmMain::SetNotice(const TUserText& notice) {
  NoticeText->setText(TranslateUserText(notice));
  // An empty notice hides the bar and the layout gives its space back to the view, so this call
  // both shows and withdraws a message.
  NoticeBar->setVisible(!notice.Empty());
}

void TfmMain::SetRecentFiles(const std::vector<std::string>& files) {
  recentFiles_ = files;
  for (QAction* action : OpenRecent1->actions())
    if (action != ClearRecent1) {
      OpenRecent1->removeAction(action);
      if (action->parent() == OpenRecent1) action->deleteLater();
    }
  QAction* first = ClearRecent1;
  auto* separator = new QAction(OpenRecent1);
  separator->setSeparator(true);
  OpenRecent1->insertAction(first, separator);
  for (size_t i = 0; i < files.size(); ++i) {
    // The number is the access key of the first nine.
    // A journal of several files: the first and how many more.
    QString caption = QDir::toNativeSeparators(QString::fromStdString(RecentEntryCaption(files[i])));
    caption.replace(u'&', QStringLiteral("&&"));
    auto* item = new QAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(caption) : caption, OpenRecent1);
    item->setData(QString::fromStdString(files[i]));
    connect(item, &QAction::triggered, this, [this, file = files[i]] { OpenAfterAsking(file); });
    OpenRecent1->insertAction(separator, item);
  }
  separator->setVisible(!files.empty());
  OpenRecent1->setEnabled(!files.empty());
}

void TfmMain::SetZoom(int steps) {
  // Steps may be negative, and 0 gives the default size.
  RichEdit->SetZoomPixelSize(TQtRichView::kDefaultPixelSize + steps);
}

void TfmMain::ShowStatus(const TUserText& text) {
  // The message goes away by itself after 10000 milliseconds, or sooner when another replaces it.
  StatusBar->showMessage(TranslateUserText(text), 10000);
}

void TfmMain::ShowProgress(int permille) {
  // A negative value means the work is over; 0 still shows the bar, at its start.
  if (permille < 0) {
    pbRender->hide();
    return;
  }
  pbRender->show();
  pbRender->setValue(permille);
  // The window repaints (and shows the bar); the user's input waits until the render is done.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmMain::Busy(bool busy) {
  if (busy) {
    // Counts the cursors pushed here, so calls may nest: after two calls with true, the normal
    // cursor returns at the second call with false. A call with false too many is ignored, as it
    // would pop a cursor that another part of the program had set.
    ++busy_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (busy_ > 0) {
    --busy_;
    QApplication::restoreOverrideCursor();
  }
}

bool TfmMain::PrintView(const TPrintHeaderFields& header) {
  WithPrintJob(header, [this](const TPrintJob& job) { PrintWithDialog(this, job); });
  return true;
}

void TfmMain::PrintViewToPdf(const std::string& fileName, const TPrintHeaderFields& header) {
  // Page by page into the save routine's temporary file; Cancel leaves the file as it was.
  WithPrintJob(header, [&](const TPrintJob& job) { PrintToPdf(this, job, fileName); });
}

TReadProgressFn TfmMain::BeginLoad() {
  loadProgress_ = std::make_unique<TPanelProgress>(pbRender, loading_);
  // std::ref makes the function object refer to the one held in loadProgress_ instead of copying
  // it. It may therefore be called only until EndLoad or the next BeginLoad, both of which destroy
  // that object.
  return std::ref(*loadProgress_);
}

void TfmMain::EndLoad() {
  // To be called after the load has ended, when the function handed out by BeginLoad is no longer
  // in use.
  loadProgress_.reset();
}

void TfmMain::PrintPreview1Click() {
  Guarded([this] {
    WithPrintJob(window_->PrintHeader(), [this](const TPrintJob& job) { PrintPreview(this, job); });
  });
}

void TfmMain::WithPrintJob(const TPrintHeaderFields& header, const std::function<void(const TPrintJob&)>& print) {
  // Held for the job: the progress dialog lets events run, and the view may be given other lines.
  const std::shared_ptr<const TLineSource> lines = RichEdit->SharedSource();
  print(TPrintJob{*lines, ZoomPoints(RichEdit->Zoom()), header});
}

// Counterpart of SaveMemory: a field added to TWindowMemory has to be handled in both, or it is
// lost between two runs.
TWindowMemory TfmMain::LoadMemory() {
  TWindowMemory memory;
  for (const QString& file : TUserSettings::RecentFiles()) memory.RecentFiles.push_back(file.toStdString());
  memory.LastFolder = TUserSettings::LastFolder().toStdString();
  memory.LastExport = TUserSettings::LastExport().toStdString();
  memory.Zoom = TUserSettings::Zoom();
  return memory;
}

void TfmMain::SaveMemory(const TWindowMemory& memory) {
  QStringList files;
  for (const std::string& file : memory.RecentFiles) files << QString::fromStdString(file);
  TUserSettings::SetRecentFiles(files);
  TUserSettings::SetLastFolder(QString::fromStdString(memory.LastFolder));
  TUserSettings::SetLastExport(QString::fromStdString(memory.LastExport));
  TUserSettings::SetZoom(memory.Zoom);
}

void TfmMain::UserGuide1Click() {
  // One guide window: F1 again brings it to the front.
  auto* guide = findChild<TUserGuide*>(QString(), Qt::FindDirectChildrenOnly);
  if (!guide) {
    guide = new TUserGuide(this);
    if (QScreen* s = screen()) {
      QRect area = s->availableGeometry();
      // The empty QSize sets no minimum. The guide has not been shown yet, so its real frame is
      // unknown and the assumed one is added here and taken off again for resize().
      QRect outer = FirstWindowRect(guide->size().grownBy(kAssumedFrame), QSize(), area);
      guide->resize(InnerSize(outer.size(), kAssumedFrame));
      // Beside the main window where there is room, else over it.
      guide->move(KeptInside(QRect(frameGeometry().topRight(), outer.size()), area).topLeft());
    }
  }
  guide->show();
  // show() alone does not bring forward a guide that is already visible but covered, so it is
  // raised and then given the focus.
  guide->raise();
  guide->activateWindow();
}

void TfmMain::CloseWindow() {
  // Goes through closeEvent like the window's own close button, so CanClose is consulted on this
  // path as well.
  close();
}

// ---- TMainHost ----

void TfmMain::SetTitle(const std::string& title) {
  title_ = title;
  // The application gets the title too, as the error boxes and the About box read it from there,
  // while Ask uses title_.
  TApplication::SetTitle(title);
  SetCaption(title, false);
}

void TfmMain::Terminate() {
  // quit() has no effect until the event loop runs. When this is called from FormCreate, the flag
  // is what keeps the constructor from starting the window logic.
  terminated_ = true;
  QCoreApplication::quit();
}

void TfmMain::ShowError(const std::string& message) {
  // The logic gives no hint here, so the handler looks for one that fits the message.
  TApplication::ShowErrorMessage(message);
}

}  // namespace talonex
