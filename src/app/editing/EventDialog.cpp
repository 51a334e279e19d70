/*
 * Implements the base of the event dialogs. The constructor decodes the record into event_. accept
 * runs the subclass's store() and only then encodes event_ back into the scenario's table.
 * MakeEventDialog picks the factory by command. A refused check or Cancel therefore leaves
 * s.events untouched.
 */
#include "app/editing/EventDialog.h"

#include "app/CommandIds.h"

#include <QFormLayout>
#include <QLineEdit>


namespace tv::app {

EventDialog::EventDialog(const char* title, const char* objectName, int helpContext, Scenario& s, int index,
                         const ScenarioEvent& record, bool adding, QWidget* parent)
    : EditDialog(title, objectName, helpContext, parent), s_(s), event_(plan::DecodeEvent(record)), index_(index),
      adding_(adding)
{
    // filled_ is false only when the decoded detail is an OtherEvent of kind EventEmpty; every
    // other detail, including other OtherEvent kinds, shows its values.
    const auto* other = std::get_if<plan::OtherEvent>(&event_.detail);
    filled_ = !(other && other->kind == EventEmpty);
}

void EventDialog::accept()
{
    // store() has already refused and focused the field; event_ may be partly updated, but the
    // scenario is not.
    if (!store()) return;
    // An index outside 0..EventTableSize-1 writes nothing, yet the dialog still closes as
    // accepted.
    if (index_ >= 0 && index_ < EventTableSize)
        s_.events[static_cast<std::size_t>(index_)] = plan::EncodeEvent(event_);
    QDialog::accept();
}

QLineEdit* EventDialog::addDescription(const char* label)
{
    QLineEdit* d = addText(label, "description", 49);
    // Shown as the record holds it (at most 63 bytes); OK keeps it when it was not changed.
    setText8(d, event_.description.c_str(), sizeof(ScenarioEvent::description) - 1);
    return d;
}

void EventDialog::storeDescription(QLineEdit* field)
{
    // Called from each subclass's store(); keeps at most 49 bytes of the field's text.
    event_.description = text8(field, 49);
}

std::unique_ptr<EventDialog> MakeEventDialog(int command, Scenario& s, int index, const ScenarioEvent& record,
                                             bool adding, QWidget* parent)
{
    switch (command) {
    case cmd::AddWithdrawal: return MakeWithdrawalDialog(s, index, record, adding, parent);
    case cmd::AddDeposit: return MakeDepositDialog(s, index, record, adding, parent);
    case cmd::AddTransfer: return MakeTransferDialog(s, index, record, adding, parent);
    case cmd::AddFundamentals: return MakeFundamentalsDialog(s, index, record, adding, parent);
    case cmd::AddLoan: return MakeLoanDialog(s, index, record, adding, parent);
    case cmd::AddCreditCard: return MakeCreditCardDialog(s, index, record, adding, parent);
    case cmd::AddMortgage: return MakeMortgageDialog(s, index, record, adding, parent);
    case cmd::AddAssetAllocation: return MakeAssetAllocationDialog(s, index, record, adding, parent);
    // Budget and RMD commands have no case here, so they yield null, which RunEventDialog reports
    // as NotShown.
    default: return nullptr;
    }
}

} // namespace tv::app
