/*
 * Builds one row of controls: the read button, two labelled lists and a progress bar. No signals
 * are connected here, so reacting to a click or a choice is left to the code that holds the
 * panel's public pointers. Each list must exist before its label, which takes it as its buddy. The
 * lists describe their rows through a delegate, run a hook before opening and can report a smaller
 * minimum width than their longest entry needs.
 */
#include "MainPanel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <algorithm>

#include "LatinAccessKeys.h"

namespace talonex {

namespace {

// The context is part of the lookup key; where it has no translation for the text, the English
// comes back.
QString Tr(const char* text) {
  return QCoreApplication::translate("TfmMain", text);
}

// The rows of a dropped-down list: a port's row tells what the port is beside its name.
class TDescribedRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The description is added only to what is painted and measured; the item's own text stays the
  // bare name, so itemText and currentText still give that alone.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    QString description = index.data(Qt::ToolTipRole).toString();
    // A row COM3 with the tooltip USB adapter reads COM3, three spaces, USB adapter.
    if (!description.isEmpty()) option->text += QStringLiteral("   ") + description;
  }
};

QLabel* NewLabel(const char* name, const char* caption, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(Tr(caption), parent);
  SetEnglishText(label, caption);
  label->setObjectName(QString::fromLatin1(name));
  // The access key of the label moves to its list.
  label->setBuddy(buddy);
  return label;
}

}  // namespace

QSize TPickList::minimumSizeHint() const {
  QSize full = QComboBox::minimumSizeHint();
  if (!Shrinkable) return full;
  // The room of the longest entry that must show whole, and of a few characters at least.
  int width = fontMetrics().horizontalAdvance(QStringLiteral("COM10"));
  for (int i = 0; i < count(); ++i)
    if (!Shrinkable(itemText(i))) width = std::max(width, fontMetrics().horizontalAdvance(itemText(i)));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The style adds its frame and arrow to the text's width. The cap keeps the result within the
  // toolkit's own hint, for instance when the entries are all shorter than COM10.
  return style()
      ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(width, fontMetrics().height()), this)
      .boundedTo(full);
}

TPickList::TPickList(const char* name, QWidget* parent) : QComboBox(parent) {
  setObjectName(QString::fromLatin1(name));
  setEditable(false);
  // The view does not take ownership of a delegate; the list, as its parent, deletes it.
  setItemDelegate(new TDescribedRowDelegate(this));
  // As wide as its longest entry (a device path), never narrower than a short name.
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  setFocusPolicy(Qt::StrongFocus);
}

void TPickList::showPopup() {
  // Runs first, so that entries the hook adds or removes are already in the list that opens.
  if (BeforePopup) BeforePopup();
  QComboBox::showPopup();
}

TMainPanel::TMainPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Panel1"));
  auto* row = new QHBoxLayout(this);
  // A wider gap between the groups than inside them, in the font's measure.
  const int gap = fontMetrics().averageCharWidth() * 2;

  btnReadElectronicJournal = new QPushButton(Tr("&Read electronic journal"), this);
  btnReadElectronicJournal->setObjectName(QStringLiteral("btnReadElectronicJournal"));
  SetEnglishText(btnReadElectronicJournal, "&Read electronic journal");
  btnReadElectronicJournal->setToolTip(Tr("Receive the electronic journal from the register (F5)"));
  btnReadElectronicJournal->setAccessibleName(Tr("Read electronic journal"));
  btnReadElectronicJournal->setAccessibleDescription(
      Tr("Receives the journal over the chosen port at the chosen speed; start the transmission on the "
         "register after pressing it"));

  cbPort = new TPickList("cbPort", this);
  cbPort->setToolTip(Tr("Choose the port for reading the fiscal printer"));
  cbPort->setAccessibleName(Tr("Port"));
  cbPort->setAccessibleDescription(Tr("The serial port the register is connected to"));
  Label2 = NewLabel("Label2", "&Port:", cbPort, this);

  cbSpeed = new TPickList("cbSpeed", this);
  cbSpeed->setToolTip(Tr("The line speed set on the register"));
  cbSpeed->setAccessibleName(Tr("Speed"));
  cbSpeed->setAccessibleDescription(Tr("The line speed in bits per second; the register must send at this speed"));
  Label1 = NewLabel("Label1", "&Speed:", cbSpeed, this);

  pbRender = new QProgressBar(this);
  pbRender->setObjectName(QStringLiteral("pbRender"));
  pbRender->setRange(0, 1000);
  pbRender->setAccessibleName(Tr("Showing the journal"));
  // A hidden widget takes no room in the layout, so the strip ends after the speed list until the
  // bar is shown.
  pbRender->hide();

  row->addWidget(btnReadElectronicJournal);
  row->addSpacing(gap);
  row->addWidget(Label2);
  row->addWidget(cbPort);
  row->addSpacing(gap);
  row->addWidget(Label1);
  row->addWidget(cbSpeed);
  row->addSpacing(gap);
  row->addWidget(pbRender, 1);
  row->addStretch(0);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  setTabOrder(btnReadElectronicJournal, cbPort);
  setTabOrder(cbPort, cbSpeed);
}

}  // namespace talonex
