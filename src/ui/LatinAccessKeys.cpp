/*
 * Gives translated menus and controls a second set of access keys, the letters of their English
 * texts. Each object's shown and English texts are paired, and LatinAccessKeys picks a letter per
 * pair or none. Alt combinations become window shortcuts, created once; plain letters in a menu
 * are caught by an event filter and passed on as the menu's own letter. Both paths match letters
 * to objects by position, so the lists of texts must keep the order and length of the lists they
 * come from.
 */
#include "LatinAccessKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <string>
#include <vector>

#include "AccessKeys.h"

namespace talonex {

namespace {

constexpr char kEnglishTextProperty[] = "talonexEnglishText";

// An object without the property gets its shown text in both places.
TAccessText TextOf(const QObject* object, const QString& shown) {
  QVariant english = object->property(kEnglishTextProperty);
  std::string text = shown.toStdString();
  return TAccessText{text, english.isValid() ? english.toString().toStdString() : text};
}

// A separator yields an empty entry instead of being skipped, so an index into the texts is also
// an index into the actions.
std::vector<TAccessText> ActionTexts(const QList<QAction*>& actions) {
  std::vector<TAccessText> texts;
  for (const QAction* action : actions) texts.push_back(action->isSeparator() ? TAccessText{} : TextOf(action, action->text()));
  return texts;
}

// In a menu or the menu bar: a typed Latin letter that is no text's own key becomes the key of the
// text whose English letter it is, which the menu then handles as its own (it opens, selects or
// triggers, as with the shown letter).
class TLatinMenuKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Texts are gathered anew at each key press, which is how later additions to a watched menu are
  // covered. Returning false lets the menu handle the key as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || forwarding_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || key->text().size() != 1) return false;
    std::vector<TAccessText> texts = ActionTexts(widget->actions());
    int at = TextOfLatinKey(LatinAccessKeys(texts), key->text().at(0).unicode());
    if (at < 0) return false;
    char32_t own = AccessKey(texts[static_cast<size_t>(at)].Shown);
    // No access key to stand in for, or one that does not fit the single UTF-16 unit sent below.
    if (own == 0 || own > 0xFFFF) return false;
    // Just the text changes; key code and modifiers stay. If an item shown with the key Ф has the
    // Latin letter F, typing f reaches the menu with the text Ф.
    QKeyEvent translated(QEvent::KeyPress, key->key(), key->modifiers(), QString(QChar(static_cast<char16_t>(own))),
                         key->isAutoRepeat(), static_cast<ushort>(key->count()));
    // The translated event passes through this same filter; the flag lets it through to the menu
    // instead of being translated again.
    forwarding_ = true;
    QCoreApplication::sendEvent(widget, &translated);
    forwarding_ = false;
    // The original key is consumed, or the menu would also handle the untranslated letter.
    return true;
  }

 private:
  bool forwarding_ = false;
};

// Descends through submenus and installs the one shared filter on every menu that exists at this
// moment.
void WatchMenus(const QList<QAction*>& actions, TLatinMenuKeys* keys) {
  for (QAction* action : actions)
    if (QMenu* menu = action->menu()) {
      menu->installEventFilter(keys);
      WatchMenus(menu->actions(), keys);
    }
}

}  // namespace

void SetEnglishText(QObject* object, const char* english) {
  object->setProperty(kEnglishTextProperty, QString::fromUtf8(english));
}

QAction* WithEnglishText(QAction* action, const char* english) {
  SetEnglishText(action, english);
  return action;
}

void KeepLatinAccessKeys(QWidget* window, QMenuBar* bar, const QList<QWidget*>& controls) {
  // Owned by the window, like the shortcuts below, so nothing has to be deleted by hand.
  auto* keys = new TLatinMenuKeys(window);
  bar->installEventFilter(keys);
  WatchMenus(bar->actions(), keys);

  // Alt and a letter in the window choose among the menu bar's menus and the controls.
  const QList<QAction*> menus = bar->actions();
  // Menus first, then controls, in one list, so that letters are chosen across both. A control of
  // another kind adds an empty entry to keep the positions aligned.
  std::vector<TAccessText> texts = ActionTexts(menus);
  for (QWidget* control : controls) {
    if (auto* button = qobject_cast<QAbstractButton*>(control))
      texts.push_back(TextOf(button, button->text()));
    else if (auto* label = qobject_cast<QLabel*>(control))
      texts.push_back(TextOf(label, label->text()));
    else
      texts.push_back({});
  }
  std::vector<char> latin = LatinAccessKeys(texts);
  for (size_t i = 0; i < latin.size(); ++i) {
    if (!latin[i]) continue;
    // The cast relies on Qt's letter keys having the values of the capital ASCII letters: 'F' is
    // Qt::Key_F.
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(latin[i])), window);
    // Positions past the menus belong to the controls: with four menus, i = 5 is controls[1]. Each
    // handler checks the enabled state when the key is pressed, as it may change after this setup.
    if (i < static_cast<size_t>(menus.size())) {
      QAction* menu = menus[static_cast<qsizetype>(i)];
      QObject::connect(shortcut, &QShortcut::activated, bar, [bar, menu] {
        if (menu->isEnabled()) bar->setActiveAction(menu);
      });
    } else if (auto* button = qobject_cast<QAbstractButton*>(controls[static_cast<qsizetype>(i - menus.size())])) {
      QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        if (button->isEnabled()) button->animateClick();
      });
    } else if (auto* label = qobject_cast<QLabel*>(controls[static_cast<qsizetype>(i - menus.size())])) {
      QObject::connect(shortcut, &QShortcut::activated, label, [label] {
        // A label's key moves the focus to its buddy, as its shown access key does; without a
        // buddy nothing happens.
        if (QWidget* buddy = label->buddy(); buddy && buddy->isEnabled()) buddy->setFocus(Qt::ShortcutFocusReason);
      });
    }
  }
}

}  // namespace talonex
