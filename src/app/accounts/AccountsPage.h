// The Accounts folder ("editaccounts"): the account list with its totals and the buttons that
// add, edit, import and delete accounts.
#pragma once

#include "model/AccountRules.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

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

    // Rebuilds the rows from the account table, in the list's order, keeping the highlighted
    // account highlighted.
    void refresh();

    // The position in the plan of the account a row shows, found by its id (-1 for none).
    int accountOfRow(int row) const;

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
    // The highlighted account is remembered by id whenever the highlight moves.
    void noteSelection();

    AppState& state_;
    QTableWidget* list_;
    QLabel* count_;
    QLabel* total_;
    QCheckBox* withdrawalOrder_;
    // The account id of each row, as shown.
    std::vector<int> rowIds_;
    bool filling_ = false;
};

} // namespace tv::app
