// Accounts file layout (little-endian, no header):
//   Offset  Size  Content
//   0       4124  account count, 50 Account records, AccountTableTail
//   4124    1938  slot tables and RMD settings
// Valid lengths are exactly 4124 (an earlier layout without the second block) and 6062.
#include "model/AccountsFile.h"

#include "model/AccountRules.h"
#include "model/FileReplace.h"
#include "model/ScenarioGuards.h"

#include <cstring>
#include <fstream>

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
    bool writable = !std::filesystem::exists(path, ec) || IsWritableFile(path);
    if (!writable || !ReplaceFileContents(path, image, sizeof image, faults))
        return AccountsFileResult{AccountsFileResult::Status::Failed,
                                  {Message{"Write Error", "Cannot write " + name + " accounts file!"}}};
    return AccountsFileResult{};
}

AccountsFileResult ReadAccountsFile(Scenario& s, const std::filesystem::path& path)
{
    const std::string name = path.string();
    const Message cannotRead{"Read Error", "Cannot read " + name + " accounts file!"};
    auto failed = [](std::vector<Message> m) { return AccountsFileResult{AccountsFileResult::Status::Failed, std::move(m)}; };

    std::ifstream f(path, std::ios::binary);
    std::error_code ec;
    if (!f || !std::filesystem::is_regular_file(path, ec)) return failed({cannotRead});
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return failed({cannotRead});
    if (size != OldAccountsFileSize && size != AccountsFileSize)
        return failed({Message{"FILE WARNING", "The file " + name + " does not appear to be a valid accounts file!"},
                       cannotRead});

    Scenario t = s;
    f.read(reinterpret_cast<char*>(&t.accounts), sizeof t.accounts);
    if (static_cast<std::size_t>(f.gcount()) != sizeof t.accounts) return failed({cannotRead});
    f.read(reinterpret_cast<char*>(&t.slots), sizeof t.slots);
    if (static_cast<std::size_t>(f.gcount()) < sizeof t.slots) {
        for (int i = 0; i < MaxAccounts; ++i) {
            t.account(i).slot = static_cast<std::uint16_t>(i);
            t.slots.penaltyRate[i] = 10.0f;
            t.slots.penaltyAge[i] = 59.0f;
            t.slots.assetAllocation[i] = 0;
        }
    }
    // The file carries no market mixes: the accounts it brings start without one.
    t.marketMix.fill(MarketMix{});
    EnforceLoadGuarantees(t);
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
