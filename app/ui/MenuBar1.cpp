/*
 * Holds one description of the File and Edit menus and builds it into a window's QMenuBar on
 * request. The singleton's constructor fills menus_; handlers are stored separately and looked up
 * only when an item fires, so a handler added after InstallInto still runs. Quit goes to the
 * application, Edit items go to the focused widget, and every other item goes through Invoke.
 */
#include "app/ui/MenuBar1.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace kv {

namespace {

// "Cmd+N" as Linux writes it: the command key is Ctrl here.
QKeySequence ShortcutFor(const std::string& shortcut) {
    QString text = QString::fromStdString(shortcut);
    // "Cmd+N" becomes "Ctrl+N"; an empty shortcut gives an empty sequence, which sets no shortcut.
    text.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"));
    return QKeySequence::fromString(text, QKeySequence::PortableText);
}

// The Edit items have no handler of the program's own: they do what the
// focused text control does for them.
void ForwardToFocusedText(const std::string& itemName) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    // Slot names called by name through Qt's meta-object system; a focused widget without that
    // method is left unchanged.
    static const std::map<std::string, const char*> focusActions = {{"EditUndo", "undo"},
                                                                    {"EditCut", "cut"},
                                                                    {"EditCopy", "copy"},
                                                                    {"EditPaste", "paste"},
                                                                    {"EditSelectAll", "selectAll"}};
    // Delete has no slot to call, so a Delete key press is sent to the focused widget instead.
    if (itemName == "EditClear") {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(focus, &press);
        return;
    }
    auto action = focusActions.find(itemName);
    // Edit item names missing from the table do nothing.
    if (action != focusActions.end())
        QMetaObject::invokeMethod(focus, action->second);
}

void ConnectItem(QAction* action, const std::string& itemName, const MenuBar1& bar) {
    if (itemName == "FileQuit") {
        // The quit role lets Qt move the item to the platform's application menu where it has one.
        action->setMenuRole(QAction::QuitRole);
        QObject::connect(action, &QAction::triggered, qApp, &QCoreApplication::quit);
    } else if (itemName.starts_with("Edit")) {
        QObject::connect(action, &QAction::triggered,
                         [itemName] { ForwardToFocusedText(itemName); });
    } else {
        // Capturing bar by reference holds because the constructor is private, so the only bar is
        // the static instance, which outlives every action.
        QObject::connect(action, &QAction::triggered, [itemName, &bar] { bar.Invoke(itemName); });
    }
}

} // namespace

MenuBar1& MenuBar1::Instance() {
    // Built on first call and kept until the program ends, so every window is given the same menus
    // and handlers.
    static MenuBar1 bar;
    return bar;
}

MenuBar1::MenuBar1() {
    Untitled0();
    Untitled1();
}

void MenuBar1::Untitled0() {
    // Menus appear in the order pushed, so File comes before Edit.
    menus_.push_back({"FileMenu",
                      "&File",
                      {{"FileNew", "New Table", "Cmd+N", false}, {"FileQuit", "&Quit", "Cmd+Q"}}});
}

void MenuBar1::Untitled1() {
    menus_.push_back({"EditMenu",
                      "&Edit",
                      {{"EditUndo", "&Undo", "Cmd+Z"},
                       {"UntitledMenu1", "-", ""},
                       {"EditCut", "Cu&t", "Cmd+X"},
                       {"EditCopy", "&Copy", "Cmd+C"},
                       {"EditPaste", "&Paste", "Cmd+V"},
                       {"EditClear", "&Delete", ""},
                       {"UntitledMenu0", "-", ""},
                       {"EditSelectAll", "Select &All", "Cmd+A"}}});
}

void MenuBar1::AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
    handlers_[itemName] = std::move(handler);
}

bool MenuBar1::Invoke(const std::string& itemName) const {
    auto handler = handlers_.find(itemName);
    // Returns the handler's own answer; an item with no handler gives false.
    return handler != handlers_.end() && handler->second();
}

void MenuBar1::InstallInto(QMainWindow& window) const {
    QMenuBar* bar = window.menuBar();
    for (const Menu& menuSpec : menus_) {
        QMenu* menu = bar->addMenu(QString::fromStdString(menuSpec.caption));
        menu->setObjectName(QString::fromStdString(menuSpec.name));
        menu->menuAction()->setObjectName(QString::fromStdString(menuSpec.name));
        for (const Item& item : menuSpec.items) {
            // The separator's action still gets the item's name, so it can be found by objectName.
            QAction* action = item.caption == "-"
                                  ? menu->addSeparator()
                                  : menu->addAction(QString::fromStdString(item.caption));
            action->setObjectName(QString::fromStdString(item.name));
            // Separators get no shortcut and no connection.
            if (action->isSeparator())
                continue;
            action->setShortcut(ShortcutFor(item.shortcut));
            ConnectItem(action, item.name, *this);
        }
    }
}

void InstallMenuBar1(QMainWindow& window) {
    MenuBar1::Instance().InstallInto(window);
}

} // namespace kv
