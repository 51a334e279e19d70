// What fills each folder of the main window. The main window asks for a page whenever a folder
// is shown and owns it until the next folder change; the results page is kept while the
// schedule is built and nothing is stale. Each folder's widget is created here and nowhere
// else, so replacing a placeholder is a change to this file alone.
#pragma once

class QWidget;

namespace tv::app {

class AppState;

// A new widget for folder `index` (0..13), parented to `parent`.
QWidget* CreateFolderPage(int index, AppState& state, QWidget* parent);

} // namespace tv::app
