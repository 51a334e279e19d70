// The keys of the folders' lists: Tab moves on to the folder's buttons instead of walking the
// cells, Return or Enter edits the selected row, Delete deletes it.
#pragma once

#include <functional>

class QAbstractItemView;

namespace tv::app {

// `edit` and `remove` act on the list's selected row; they are called only while one is.
void InstallListKeys(QAbstractItemView* list, std::function<void(int row)> edit, std::function<void(int row)> remove);

} // namespace tv::app
