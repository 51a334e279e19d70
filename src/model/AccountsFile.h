// The accounts file (".ACC"): a scenario's account block followed by its slot and RMD block.
#pragma once

#include "model/FileReplace.h"
#include "model/Message.h"
#include "model/Scenario.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace tv {

inline constexpr std::size_t AccountsFileSize = 4124 + 1938; // 6062
inline constexpr std::size_t OldAccountsFileSize = 4124;     // an earlier layout without slot data

struct AccountsFileResult {
    enum class Status { Done, Declined, Failed };
    Status status = Status::Done;
    std::vector<Message> messages; // to show in order when Failed
    bool ok() const { return status != Status::Failed; }
};

// Writes the 6062-byte file. An existing file is replaced only after `ask` answers Yes to
// "<name> exists - Overwrite anyway?" (caption "FILE WARNING"); No is Declined, not a failure.
// A failure leaves any previous file intact: "Cannot write <name> accounts file!" ("Write Error").
// `faults` lets a test make the writing fail part-way (see ReplaceFileContents).
AccountsFileResult WriteAccountsFile(const Scenario& s, const std::filesystem::path& path, const AskYesNo& ask,
                                     WriteFaults* faults = nullptr);

// Replaces the accounts (count, all 50 records, tail) and the slot and RMD block. Only files of
// exactly 4124 or 6062 bytes are read; others give "The file <name> does not appear to be a valid
// accounts file!" ("FILE WARNING") then "Cannot read <name> accounts file!" ("Read Error"); a file
// that cannot be opened gives the second alone. A 4124-byte file gives every record slot = its
// position and every slot penalty rate 10, penalty age 59 and no asset allocation. The loaded
// accounts keep the guarantees of EnforceLoadGuarantees. Events, budgets and RMD settings keep
// the ids they hold. A file whose accounts, penalties or distribution tables break a field rule
// (CheckAccountRules) is refused: "The file <name> is damaged and cannot be read: <field>: <rule>"
// ("FILE WARNING"), then the "Cannot read" message. On failure `s` is unchanged.
AccountsFileResult ReadAccountsFile(Scenario& s, const std::filesystem::path& path);

// The confirmation asked before re-indexing.
Message ReindexQuestion();

// Sorts the accounts by name ignoring case and numbers them 0, 1, 2 ... in that order;
// nextAccountId becomes the count. References held by events, budgets and RMD settings are not
// renumbered.
void ReindexAccountIds(Scenario& s);

// The Re-Index Accounts command: asks ReindexQuestion(); on Yes re-indexes and returns the
// message to show ("The Accounts have been re-indexed. ..."), on No returns nullopt.
std::optional<Message> ReindexAccounts(Scenario& s, const AskYesNo& ask);

} // namespace tv
