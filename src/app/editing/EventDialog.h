// The dialogs that edit one event. Each works on the event as typed values, decoded from its
// record, and writes it back only when OK passes every check, so Cancel leaves the plan exactly
// as it was; OK writes over the record only the values that changed.
#pragma once

#include "app/editing/DialogSupport.h"
#include "model/PlanCodec.h"

#include <memory>
#include <variant>

namespace tv::app {

class EventDialog : public EditDialog {
    Q_OBJECT
public:
    // `record` is the event as it stands (a cleared record for a new event); the dialog writes
    // the finished event to s.events[index] on OK.
    EventDialog(const char* title, const char* objectName, int helpContext, Scenario& s, int index,
                const ScenarioEvent& record, bool adding, QWidget* parent);

    void accept() override;

protected:
    // Runs the checks in order into event_; false (dialog stays open) at the first refusal.
    virtual bool store() = 0;

    // The record holds an event to show (an existing one, or one a calculator filled in); a new
    // event's dialog starts with empty fields.
    bool filled() const { return filled_; }

    // The event's values of kind T; a new event (or a record of another kind) starts from T's
    // defaults.
    template <class T>
    T& detail()
    {
        if (!std::holds_alternative<T>(event_.detail)) event_.detail = T{};
        return std::get<T>(event_.detail);
    }

    // The description field (49 characters typed), filled from the event.
    QLineEdit* addDescription(const char* label = "Description");
    void storeDescription(QLineEdit* field);

    Scenario& s_;
    plan::Event event_;
    int index_;
    bool adding_;

private:
    bool filled_;
};

// Opens the dialog for event kind `command` (cmd::AddWithdrawal ...) on the record at `index`.
// The dialog shows `record` and, on OK, writes the finished event to s.events[index]. Returns
// the dialog to run, or null for a command without an event dialog.
std::unique_ptr<EventDialog> MakeEventDialog(int command, Scenario& s, int index, const ScenarioEvent& record,
                                             bool adding, QWidget* parent);

// The credit-card dialog as the pay-off calculator: nothing is stored.
std::unique_ptr<EventDialog> MakeCreditCardCalculator(Scenario& s, QWidget* parent);

// The asset-allocation withdrawal dialog (also writes the allocation settings of the plan).
std::unique_ptr<EventDialog> MakeAssetAllocationDialog(Scenario& s, int index, const ScenarioEvent& record,
                                                       bool adding, QWidget* parent);

// Factories of the individual kinds.
std::unique_ptr<EventDialog> MakeWithdrawalDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding,
                                                  QWidget* parent);
std::unique_ptr<EventDialog> MakeDepositDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding,
                                               QWidget* parent);
std::unique_ptr<EventDialog> MakeTransferDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding,
                                                QWidget* parent);
std::unique_ptr<EventDialog> MakeFundamentalsDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding,
                                                    QWidget* parent);
std::unique_ptr<EventDialog> MakeLoanDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding,
                                            QWidget* parent);
std::unique_ptr<EventDialog> MakeCreditCardDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding,
                                                  QWidget* parent);
std::unique_ptr<EventDialog> MakeMortgageDialog(Scenario& s, int index, const ScenarioEvent& r, bool adding,
                                                QWidget* parent);

} // namespace tv::app
