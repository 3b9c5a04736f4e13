#pragma once
// The menu bar of every window: the File and Edit menus. Linux has no global
// menu bar, so each window gets its own copy built from the one description
// here; "Cmd+" shortcuts become Ctrl.

#include <functional>
#include <map>
#include <string>
#include <vector>

class QMainWindow;

namespace kv {

class MenuBar1 {
  public:
    struct Item {
        std::string name;     // the item's objectName
        std::string caption;  // "-" for a separator
        std::string shortcut; // "Cmd+N"; empty for none
        bool autoEnable = true;
    };
    struct Menu {
        std::string name;
        std::string caption;
        std::vector<Item> items;
    };

    // The single menu bar, made with its menus on first use.
    static MenuBar1& Instance();

    const std::vector<Menu>& Menus() const { return menus_; }

    // The program's own handler of an item (only "FileNew" has one); answers
    // true when the command was handled.
    void AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
    // Runs the registered handler of the item; false when it has none.
    bool Invoke(const std::string& itemName) const;

    // Builds the menus into the window's own menu bar.
    void InstallInto(QMainWindow& window) const;

  private:
    MenuBar1();
    void Untitled0(); // the File menu
    void Untitled1(); // the Edit menu

    std::vector<Menu> menus_;
    std::map<std::string, std::function<bool()>> handlers_;
};

// Gives the window its menu bar: MenuBar1's items in the window's own bar.
void InstallMenuBar1(QMainWindow& window);

// "New Table": opens one more visible table browser; answers true (handled).
bool _FileNew_Action();

} // namespace kv
