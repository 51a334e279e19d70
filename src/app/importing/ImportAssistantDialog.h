// The import assistant's window: the choices guessed for an export (encoding, delimiter, lines
// above the table, name and amount columns, number format) and a preview of every row with what
// will become of it. Every choice and every row can be changed; nothing touches the scenario until
// the user confirms.
#pragma once

#include "model/ImportAssistant.h"
#include "model/ImportProfiles.h"
#include "model/Scenario.h"

#include <QDialog>

#include <filesystem>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tv::app {

class ImportAssistantDialog : public QDialog {
    Q_OBJECT

public:
    enum class Mode { Create, Update };

    // `remembered` holds the profiles file of the data directory ("" for none).
    ImportAssistantDialog(Scenario& scenario, Mode mode, std::filesystem::path file,
                          std::filesystem::path remembered, QWidget* parent = nullptr);

    // The analysis shown and the rows as the user left them (for tests).
    const AssistantAnalysis& analysis() const { return analysis_; }
    std::vector<AssistantRow> editedRows() const;
    // What applying did (after accept()).
    const AssistantOutcome& outcome() const { return outcome_; }
    // Updating: the account each row sets as the user left it (for tests).
    std::vector<UpdateChoice> chosenAccounts() const;

    // Preview columns.
    enum Column { UseColumn, NameColumn, AmountColumn, KindColumn, AccountColumn, OldAmountColumn, NoteColumn, ColumnCount };

    void accept() override;

private:
    void analyse(const AssistantLayout& layout);
    void fillChoices();
    void fillRows();
    void showNotes(); // the notes under the preview, with the count of ticked rows as it stands
    AssistantLayout layoutFromChoices() const;
    void choiceChanged();
    void accountPicked(int row);
    // Updating: the rows that would be new accounts, and ticking them all at once.
    std::vector<int> newAccountRows() const;
    void addAllNew();

    Scenario& scenario_;
    Mode mode_;
    std::filesystem::path file_;
    std::filesystem::path remembered_;
    AssistantAnalysis analysis_;
    std::vector<UpdateChoice> matches_;
    AssistantOutcome outcome_;
    std::optional<ImportProfile> profile_; // the layout remembered for this kind of file
    std::optional<bool> transactionsChoice_; // the user's word on reading a dated list as transactions
    bool filling_ = false;

    QComboBox* encoding_ = nullptr;
    QComboBox* delimiter_ = nullptr;
    QSpinBox* skip_ = nullptr;
    QComboBox* nameColumn_ = nullptr;
    QComboBox* nameColumn2_ = nullptr;
    QComboBox* amountColumn_ = nullptr;
    QComboBox* numberFormat_ = nullptr;
    QComboBox* tableChoice_ = nullptr;
    QComboBox* grouping_ = nullptr;
    QComboBox* accountColumn_ = nullptr;
    QCheckBox* transactions_ = nullptr;
    QLabel* balanceDate_ = nullptr;
    QLabel* notes_ = nullptr;
    QLabel* preamble_ = nullptr;
    QPushButton* addAllNew_ = nullptr; // updating only
    QTableWidget* table_ = nullptr;
};

} // namespace tv::app
