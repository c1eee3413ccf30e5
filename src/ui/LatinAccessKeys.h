// The English access letters of a translated Qt window, kept reachable beside its own (AccessKeys.h):
// Alt with the letter of a menu of the menu bar, of the button or of a label with a buddy, and the
// letter of an item in an open menu (or the menu bar once Alt has made it active). Each object
// carries its English text in the property set by SetEnglishText; one without it counts as English.
#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenuBar;
class QWidget;

namespace talonex {

// Keeps the English text (with its "&") of a menu's, an item's, a button's or a label's text.
void SetEnglishText(QObject* object, const char* english);
// Returns the action, its English text kept.
QAction* WithEnglishText(QAction* action, const char* english);

// Applies the rule to the window's menu bar (its menus, their items, their submenus) and to `controls`
// (push buttons and labels with a buddy) of `window`: shortcuts for Alt and the Latin letters of the
// menu bar's menus and of the controls, and for each menu the letters of its items. Call once the
// menus and controls have their texts; items added later (recent files) are looked at as they are.
void KeepLatinAccessKeys(QWidget* window, QMenuBar* bar, const QList<QWidget*>& controls);

}  // namespace talonex
