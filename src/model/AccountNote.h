// An account's note: one line the person keeps with the account, such as where its balance came
// from or the currency a balance read from a bank's file is in. Windows-1252 like every text of
// the plan. Kept per account slot, like the other per-account side tables.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tv {

struct Scenario;
struct Account;

inline constexpr std::size_t AccountNoteMax = 79; // characters

// Why a note cannot be taken ("A note holds at most 79 characters; this one has 85."), or nothing.
std::optional<std::string> AccountNoteError(std::size_t length);

const std::string& AccountNote(const Scenario& s, const Account& a);
std::string& AccountNote(Scenario& s, const Account& a);

// Whether any account slot holds a note.
bool HasAccountNotes(const Scenario& s);

} // namespace tv
