// The desktop program's commands as named actions, each declared once: its number (kept for
// dispatch and for the help contexts that refer to it), a name, the text of its menu item, its
// accelerator, its toolbar button and what runs it. The menus, the toolbar, the accelerators and
// the dispatcher are all made from this table.
#pragma once

#include <QKeyCombination>
#include <QString>

#include <vector>

namespace tv::app {

class MainWindow;

struct CommandAction {
    int id = 0;
    const char* name = "";     // "file.new": stable, for tests and messages about commands
    const char* menuText = ""; // "&New" without the accelerator; "" when no menu holds it
    QKeyCombination key{};     // the accelerator; none when its key is Qt::Key_unknown
    const char* tooltip = "";  // the toolbar button's tip, when it has a button
    int toolbarImage = -1;     // the button's picture in the toolbar strip; -1: no button
    bool needsScenario = false; // greyed while no scenario is open
    void (*run)(MainWindow& window, int id) = nullptr; // nullptr: does nothing in this build
};

// Every command, in the order of the menus.
const std::vector<CommandAction>& CommandActions();
const CommandAction* FindCommandAction(int id);

bool HasAccelerator(const CommandAction& action);
// The accelerator as menus show it after the text: "Alt+n", "Ctrl+F1", "F2", "SHIFT F1".
QString AcceleratorLabel(QKeyCombination key);
// The menu item's text: "&New\tAlt+n".
QString MenuCaption(const CommandAction& action);

} // namespace tv::app
