/*
 * Turns the flat sequence of overview rows into a tree and shows it in a modal dialog. The
 * constructor walks the rows once, remembering the latest file, archive and Z report to find the
 * parent of each new row, so the order of the rows decides the nesting. It then expands the tree,
 * sets the spanning lines, measures the columns and fits the window, each step relying on the one
 * before. Copy and Save work from the stored overview, not from the tree.
 */
#include "OverviewDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "Application.h"

namespace talonex {

namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("TOverviewDialog", text);
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A row whose one text spans the table: an archive's line, a finding, the note.
QTreeWidgetItem* LineItem(const std::string& text, bool bold, bool italic) {
  // Only the first column gets a text; the caller makes the row span the others once it is in the
  // tree. The tooltip gives the whole line when the window cuts it off.
  auto* item = new QTreeWidgetItem(QStringList{FromUtf8(text)});
  QFont font = item->font(0);
  font.setBold(bold);
  font.setItalic(italic);
  item->setFont(0, font);
  item->setToolTip(0, FromUtf8(text));
  return item;
}

}  // namespace

// Uses another translation context than the dialog's own captions. Being static, it can be passed
// to OverviewRows as a plain function.
std::string TOverviewDialog::Translate(const char* english) {
  return QCoreApplication::translate("TOverview", english).toStdString();
}

// The overview is moved into the member, so the body must read overview_; the parameter has been
// emptied into it by then.
TOverviewDialog::TOverviewDialog(TJournalOverview overview, std::function<void(const TJournalOverview&)> save,
                                 QWidget* owner)
    : QDialog(owner), overview_(std::move(overview)), save_(std::move(save)) {
  setObjectName(QStringLiteral("OverviewDialog"));
  setWindowTitle(Tr("Journal overview"));
  setModal(true);
  setSizeGripEnabled(true);

  Table = new QTreeWidget(this);
  Table->setObjectName(QStringLiteral("Table"));
  Table->setRootIsDecorated(true);
  Table->setUniformRowHeights(true);
  Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  const std::vector<TOverviewColumn>& columns = OverviewColumns();
  Table->setColumnCount(static_cast<int>(columns.size()));
  QStringList headings;
  for (const TOverviewColumn& column : columns) headings << FromUtf8(Translate(column.Heading));
  Table->setHeaderLabels(headings);
  for (size_t c = 0; c < columns.size(); ++c)
    Table->headerItem()->setTextAlignment(static_cast<int>(c), (columns[c].Number ? Qt::AlignRight : Qt::AlignLeft) |
                                                                  Qt::AlignVCenter);

  // The files of a journal of several with their findings, then archives at the top, their Z reports
  // under them, the findings under their Z report.
  QTreeWidgetItem* archive = nullptr;
  QTreeWidgetItem* zReport = nullptr;
  QTreeWidgetItem* file = nullptr;
  QList<QTreeWidgetItem*> spanned;
  for (const TOverviewRow& row : OverviewRows(overview_, &TOverviewDialog::Translate)) {
    switch (row.Kind) {
      case TOverviewRow::TKind::File:
        file = LineItem(row.Text, true, false);
        Table->addTopLevelItem(file);
        spanned << file;
        break;
      case TOverviewRow::TKind::Archive:
        archive = LineItem(row.Text, true, false);
        // Forgets the previous parents, so that a finding after this line cannot land under a Z
        // report of the archive before it or under a file.
        zReport = nullptr;
        file = nullptr;
        Table->addTopLevelItem(archive);
        spanned << archive;
        break;
      case TOverviewRow::TKind::ZReport: {
        QStringList cells;
        for (const std::string& cell : row.Cells) cells << FromUtf8(cell);
        zReport = new QTreeWidgetItem(cells);
        for (size_t c = 0; c < columns.size(); ++c)
          zReport->setTextAlignment(static_cast<int>(c),
                                    (columns[c].Number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        // Rows without an archive line before them still show, at the top level.
        if (archive)
          archive->addChild(zReport);
        else
          Table->addTopLevelItem(zReport);
        break;
      }
      case TOverviewRow::TKind::Finding: {
        QTreeWidgetItem* finding = LineItem(row.Text, false, false);
        finding->setForeground(0, QColor(0x80, 0, 0));
        // The latest Z report takes precedence; a file gets the finding only while no Z report is
        // current.
        if (QTreeWidgetItem* under = zReport ? zReport : file) under->addChild(finding);
        spanned << finding;
        break;
      }
      case TOverviewRow::TKind::Note: {
        QTreeWidgetItem* note = LineItem(row.Text, false, true);
        Table->addTopLevelItem(note);
        spanned << note;
        break;
      }
    }
  }
  Table->expandAll();
  // Spanning is a property of the view, so it can be set only once an item is in the tree; that is
  // why the items were collected first.
  for (QTreeWidgetItem* item : spanned) item->setFirstColumnSpanned(true);
  // Comes after expanding and spanning: rows in closed branches are not measured, and spanning
  // rows are left out, so a long finding does not stretch the first column.
  for (int c = 0; c < Table->columnCount(); ++c) Table->resizeColumnToContents(c);

  btnCopy = new QPushButton(Tr("&Copy"), this);
  btnCopy->setObjectName(QStringLiteral("btnCopy"));
  btnSave = new QPushButton(Tr("&Save as..."), this);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnClose = new QPushButton(Tr("Close"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setDefault(true);
  connect(btnCopy, &QPushButton::clicked, this, [this] { Guarded([this] { CopyClick(); }); });
  connect(btnSave, &QPushButton::clicked, this, [this] { Guarded([this] { SaveClick(); }); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnCopy);
  buttons->addWidget(btnSave);
  buttons->addStretch(1);
  buttons->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Table, 1);
  layout->addLayout(buttons);
  // Must come last, as it reads the filled table, the layout's margins and the Close button's
  // height.
  FitToContent();
}

void TOverviewDialog::FitToContent() {
  // Every column and row where the screen has room for them, never more than its free area.
  int columns = 0;
  for (int c = 0; c < Table->columnCount(); ++c) columns += Table->columnWidth(c);
  // A line across the table (a file's, an archive's, a finding's) as wide as its text, where it is
  // wider than the columns.
  for (QTreeWidgetItemIterator it(Table); *it; ++it) {
    QTreeWidgetItem* item = *it;
    if (!item->isFirstColumnSpanned()) continue;
    int depth = 1;
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) ++depth;
    // Each level is indented once, the top one included because the root is decorated. A finding
    // under a Z report under an archive has depth 3: with an indentation of 20, a text of 400 and
    // an average character of 7 pixels it needs 60 + 400 + 14 = 474.
    columns = std::max(columns, depth * Table->indentation() + QFontMetrics(item->font(0)).horizontalAdvance(item->text(0)) +
                                    Table->fontMetrics().averageCharWidth() * 2);
  }
  // The scroll bar's width is reserved even if it stays hidden, so that its appearance does not
  // cover part of the last column.
  int width = 2 * Table->frameWidth() + Table->verticalScrollBar()->sizeHint().width() + columns;
  int rows = 0;
  // Counts the items at every depth, which matches the visible rows because the tree is fully
  // expanded.
  for (QTreeWidgetItemIterator it(Table); *it; ++it) ++rows;
  // The font's height is the floor, and the only measure when the table is empty.
  const int rowHeight = std::max(Table->fontMetrics().height() + 4,
                                 Table->topLevelItemCount() > 0 ? Table->visualItemRect(Table->topLevelItem(0)).height() : 0);
  int height = 2 * Table->frameWidth() + Table->header()->sizeHint().height() + (rows + 1) * rowHeight;
  const QMargins margins = layout()->contentsMargins();
  width += margins.left() + margins.right();
  height += margins.top() + margins.bottom() + layout()->spacing() + btnClose->sizeHint().height();
  // The dialog's own hint keeps room for the buttons when the table is narrow.
  width = std::max(width, sizeHint().width());
  // The owner's screen counts, since the dialog opens over it; without an owner the primary one is
  // taken.
  QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    // The frame's title bar and borders fit too.
    const QRect room = screen->availableGeometry().adjusted(0, 0, -32, -64);
    // A free area of 1920 by 1040 leaves at most 1888 by 976 for the content; what does not fit is
    // reached by scrolling.
    width = std::min(width, room.width());
    height = std::min(height, room.height());
  }
  resize(width, height);
}

void TOverviewDialog::CopyClick() {
  // Copies the whole overview, whatever rows are selected in the table.
  QApplication::clipboard()->setText(FromUtf8(overview_.Text()));
}

void TOverviewDialog::SaveClick() {
  // Without a save function the button does nothing. The function gets a reference to the dialog's
  // own overview, which lives only as long as the dialog.
  if (save_) save_(overview_);
}

}  // namespace talonex
