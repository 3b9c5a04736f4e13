/*
 * Checks the menu bar InstallMenuBar1 puts on a window: the File and Edit menus in order, each
 * item's object name, caption and shortcut, and which items are separators. It also checks that a
 * handler registered by name on MenuBar1's shared instance runs for that item in every window the
 * bar was installed in.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/ui/MenuBar1.h"

namespace kv {
namespace {

TEST(MenuBar1Test, EachWindowGetsTheFileAndEditMenusWithTheirItems) {
    QMainWindow window;
    InstallMenuBar1(window);

    struct Item {
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    // An empty caption marks a separator, so each separator is listed by its object name with no
    // caption or shortcut.
    const std::vector<std::pair<const char*, std::vector<Item>>> menus = {
        {"&File", {{"FileNew", "New Table", "Ctrl+N"}, {"FileQuit", "&Quit", "Ctrl+Q"}}},
        {"&Edit",
         {{"EditUndo", "&Undo", "Ctrl+Z"},
          {"UntitledMenu1", "", ""},
          {"EditCut", "Cu&t", "Ctrl+X"},
          {"EditCopy", "&Copy", "Ctrl+C"},
          {"EditPaste", "&Paste", "Ctrl+V"},
          {"EditClear", "&Delete", ""},
          {"UntitledMenu0", "", ""},
          {"EditSelectAll", "Select &All", "Ctrl+A"}}},
    };
    QList<QAction*> bar = window.menuBar()->actions();
    ASSERT_EQ(bar.size(), 2);
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(bar[m]->text().toStdString(), menus[m].first);
        QList<QAction*> items = bar[m]->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<int>(menus[m].second.size()));
        for (int i = 0; i < items.size(); ++i) {
            const Item& want = menus[m].second[i];
            SCOPED_TRACE(want.name);
            EXPECT_EQ(items[i]->objectName().toStdString(), want.name);
            // A separator is expected exactly where the caption is empty, so the separator flag
            // and the caption are checked against the same entry.
            EXPECT_EQ(items[i]->isSeparator(), std::string(want.caption).empty());
            EXPECT_EQ(items[i]->text().toStdString(), want.caption);
            EXPECT_EQ(items[i]->shortcut().toString().toStdString(), want.shortcut);
        }
    }
}

TEST(MenuBar1Test, NewTableRunsTheRegisteredHandlerInEveryWindow) {
    int calls = 0;
    // The handler is registered once on the shared instance, before either window is made; both
    // windows' FileNew items must reach it, so two triggers give two calls.
    MenuBar1::Instance().AddMenuHandler("FileNew", [&calls] {
        ++calls;
        return true;
    });
    QMainWindow first, second;
    InstallMenuBar1(first);
    InstallMenuBar1(second);
    first.findChild<QAction*>("FileNew")->trigger();
    second.findChild<QAction*>("FileNew")->trigger();
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace kv
