/*
 * Checks a note's length against AccountNoteMax and reads or writes an account's note through its
 * slot in the scenario's accountNotes array. A slot at or past MaxAccounts uses slot 0.
 */
#include "model/AccountNote.h"

#include "model/Scenario.h"
#include "model/Text.h"

#include <algorithm>

namespace tv {

std::optional<std::string> AccountNoteError(std::size_t length)
{
    // A length of exactly AccountNoteMax is accepted.
    if (length <= AccountNoteMax) return std::nullopt;
    return Format("A note holds at most %zu characters; this one has %zu.", AccountNoteMax, length);
}

const std::string& AccountNote(const Scenario& s, const Account& a)
{
    return s.accountNotes[a.slot < MaxAccounts ? a.slot : 0];
}

std::string& AccountNote(Scenario& s, const Account& a)
{
    return s.accountNotes[a.slot < MaxAccounts ? a.slot : 0];
}

bool HasAccountNotes(const Scenario& s)
{
    return std::any_of(s.accountNotes.begin(), s.accountNotes.end(), [](const std::string& n) { return !n.empty(); });
}

} // namespace tv
