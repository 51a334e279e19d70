/*
 * Adds a key filter, parented to the list and so deleted with it, that turns Return, Enter and
 * Delete into calls of edit or remove with the first selected row. Cell-to-cell Tab navigation is
 * switched off so that Tab leaves the list.
 */
#include "app/ListKeys.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>

namespace tv::app {

namespace {

class ListKeyFilter : public QObject {
public:
    ListKeyFilter(QAbstractItemView* list, std::function<void(int)> edit, std::function<void(int)> remove)
        : QObject(list), list_(list), edit_(std::move(edit)), remove_(std::move(remove))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != list_ || event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Any modifier except the keypad flag lets the key through, so keypad Enter counts but
        // Ctrl+Return or Shift+Delete reach the list unchanged.
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        const std::function<void(int)>* action = nullptr;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) action = &edit_;
        else if (key->key() == Qt::Key_Delete) action = &remove_;
        // A key with no action, or with an empty function, is left to the list.
        if (!action || !*action) return false;
        const QModelIndexList rows = list_->selectionModel() ? list_->selectionModel()->selectedRows()
                                                              : QModelIndexList();
        if (!rows.isEmpty()) (*action)(rows.first().row());
        // A handled key is consumed even when no row is selected, so it does nothing rather than
        // reaching the list.
        return true;
    }

private:
    QAbstractItemView* list_;
    std::function<void(int)> edit_;
    std::function<void(int)> remove_;
};

} // namespace

void InstallListKeys(QAbstractItemView* list, std::function<void(int)> edit, std::function<void(int)> remove)
{
    list->setTabKeyNavigation(false);
    list->installEventFilter(new ListKeyFilter(list, std::move(edit), std::move(remove)));
}

} // namespace tv::app
