// The Accounts folder ("editaccounts"): the account list with its totals and the buttons that
// add, edit, import and delete accounts.
#pragma once

#include "model/AccountRules.h"

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace tv::app {

class AppState;

class AccountsPage : public QWidget {
    Q_OBJECT
public:
    explicit AccountsPage(AppState& state, QWidget* parent = nullptr);

    // Rebuilds the rows from the account table.
    void refresh();

    // The commands of the folder (also what its buttons do).
    void addAccount();
    void editAccount(int row);
    void deleteAccount(int row);
    void sortByColumn(int column);
    void sortByWithdrawalOrder(bool on);

    QTableWidget* list() const { return list_; }
    QLabel* countLabel() const { return count_; }
    QLabel* totalLabel() const { return total_; }

private:
    int selectedRow() const;
    std::function<void()> helpAction();
    void edited(const char* change);

    AppState& state_;
    QTableWidget* list_;
    QLabel* count_;
    QLabel* total_;
    QCheckBox* withdrawalOrder_;
    // Each column keeps its own direction for its next heading click.
    AccountSortState sortState_;
};

} // namespace tv::app
