// Rules that tie two fields together, and the check of a whole plan against every rule (the
// field rules of FieldRules.h and these), as applied to a plan that comes from a file or the
// text form. Each message names both fields so the person knows which pair to mend.
#pragma once

#include "model/Message.h"
#include "model/Scenario.h"

#include <optional>
#include <string>

namespace tv {

// The plan's end must come after its start and less than 100 years later (whole years).
std::optional<Message> CheckPlanAges(float startAge, float endAge);

// An end (or payoff, sale) age before the start age. `endLabel` and `startLabel` name the fields as
// the dialog shows them ("End Age", "Start Age"); `caption` is the end field's caption.
std::optional<Message> CheckNotBefore(float startAge, float endAge, const char* startLabel, const char* endLabel,
                                      const char* caption);

// A down payment above the price would make the payments negative.
std::optional<Message> CheckDownPayment(float amount, float downPayment, const char* caption);

// A smart withdrawal's minimum above the withdrawal itself.
std::optional<Message> CheckSmartMinimum(float amount, float minimum);

// A transfer from an account to itself.
std::optional<Message> CheckTransferAccounts(unsigned fromAccount, unsigned toAccount);

// A card payment that does not cover the month's interest and purchases never pays the card off.
inline constexpr const char* CardNeverPaidText =
    "This payment does not cover the interest; the card is never paid off.";
std::optional<Message> CheckCardPayment(float balance, float ratePercent, float payment, float purchases);

// The first value of a loaded plan that breaks a rule, named by its place ("events[3].amount",
// "initial.endAge"), or nullopt when every used record obeys the rules. Run state (balances,
// current amounts, run fields) and records beyond the counts are not checked.
std::optional<Message> CheckPlanRules(const Scenario& s);

// The same for what an accounts file brings: the account records, their penalty slots and the
// distribution tables.
std::optional<Message> CheckAccountRules(const Scenario& s);

} // namespace tv
