// Accounts file layout (little-endian, no header):
//   Offset  Size  Content
//   0       4124  account count, 50 Account records, AccountTableTail
//   4124    1938  slot tables and RMD settings
// Valid lengths are exactly 4124 (an earlier layout without the second block) and 6062.
#include "model/AccountsFile.h"

#include "model/AccountRules.h"
#include "model/FileReplace.h"
#include "model/PlanRules.h"
#include "model/ScenarioGuards.h"

#include <cstring>
#include <string_view>

namespace tv {

AccountsFileResult WriteAccountsFile(const Scenario& s, const std::filesystem::path& path, const AskYesNo& ask,
                                     WriteFaults* faults)
{
    const std::string name = path.string();
    std::error_code ec;
    if (std::filesystem::exists(path, ec) &&
        !ask(Message{"FILE WARNING", name + " exists - Overwrite anyway?"}))
        return AccountsFileResult{AccountsFileResult::Status::Declined, {}};
    unsigned char image[AccountsFileSize];
    std::memcpy(image, &s.accounts, sizeof s.accounts);
    std::memcpy(image + sizeof s.accounts, &s.slots, sizeof s.slots);
    if (std::optional<Message> failure =
            WriteOutputFile(path, std::string_view(reinterpret_cast<const char*>(image), sizeof image), faults))
        return AccountsFileResult{AccountsFileResult::Status::Failed,
                                  {*failure, Message{"Write Error", "Cannot write " + name + " accounts file!"}}};
    return AccountsFileResult{};
}

AccountsFileResult ReadAccountsFile(Scenario& s, const std::filesystem::path& path)
{
    const std::string name = path.string();
    const Message cannotRead{"Read Error", "Cannot read " + name + " accounts file!"};
    auto failed = [](std::vector<Message> m) { return AccountsFileResult{AccountsFileResult::Status::Failed, std::move(m)}; };

    // Read without waiting on it: a pipe or a device is refused with the reader's reason.
    InputRead in = ReadInputFile(path, AccountsFileSize + 1);
    if (!in.file) return failed({*in.failure, cannotRead});
    const std::string& bytes = in.file->bytes;
    const std::size_t size = bytes.size();
    if (size != OldAccountsFileSize && size != AccountsFileSize)
        return failed({Message{"FILE WARNING", "The file " + name + " does not appear to be a valid accounts file!"},
                       cannotRead});

    Scenario t = s;
    std::memcpy(&t.accounts, bytes.data(), sizeof t.accounts);
    if (size >= sizeof t.accounts + sizeof t.slots) std::memcpy(&t.slots, bytes.data() + sizeof t.accounts, sizeof t.slots);
    else {
        for (int i = 0; i < MaxAccounts; ++i) {
            t.account(i).slot = static_cast<std::uint16_t>(i);
            t.slots.penaltyRate[i] = 10.0f;
            t.slots.penaltyAge[i] = 59.0f;
            t.slots.assetAllocation[i] = 0;
        }
    }
    // The file carries no market mixes: the accounts it brings start without one.
    t.marketMix.fill(MarketMix{});
    t.accountNotes.fill(std::string());
    EnforceLoadGuarantees(t);
    // A value the account dialog would refuse (a NaN amount, a rate of 1e30, random bytes) means
    // the file is damaged: it is refused whole rather than loaded in part.
    if (std::optional<Message> broken = CheckAccountRules(t))
        return failed({Message{"FILE WARNING", "The file " + name + " is damaged and cannot be read: " + broken->text},
                       cannotRead});
    s = t;
    return AccountsFileResult{};
}

Message ReindexQuestion()
{
    return Message{"Accounts", "This may change the account assignments in your scenario!\nDo you wish to continue?"};
}

void ReindexAccountIds(Scenario& s)
{
    s.accounts.tail.nextAccountId = 0;
    SortAccounts(s, AccountColumn::Name, true);
    for (int i = 0; i < s.accountCount(); ++i) s.account(i).id = static_cast<std::uint16_t>(s.accounts.tail.nextAccountId++);
}

std::optional<Message> ReindexAccounts(Scenario& s, const AskYesNo& ask)
{
    if (!ask(ReindexQuestion())) return std::nullopt;
    ReindexAccountIds(s);
    return Message{"Accounts", "The Accounts have been re-indexed.\nPlease check the account assignments in your scenario."};
}

} // namespace tv
