/*
 * Builds the per-account money report and the selected-age report from a run's account items.
 * MoneyItems collects the account names and the incoming and outgoing items, with MaxItems as the
 * limit given to AccountMoneyItems. The kind 8 builder sums these items per whole age and account.
 * The selected-age builder lists one age's items by account kind and, on paper, by group. Pages
 * are written through PageSequence into the given directory, and on any page failure the build
 * gathered so far is returned.
 */
#include "reports/AccountMoneyReport.h"

#include "engine/NetWorthCents.h"
#include "engine/Projection.h"
#include "model/Text.h"
#include "reports/RunFileItems.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

namespace tv {

namespace {

constexpr std::size_t MaxItems = 5000;
constexpr int AccountsPerSet = 10;

struct MoneyFiles {
    std::vector<std::string> accounts;
    std::vector<RunItem> incoming, outgoing;
};

MoneyFiles MoneyItems(const RunResults& results)
{
    MoneyFiles files;
    files.accounts = ItemAccountNames(results);
    files.incoming = AccountMoneyItems(results, true, MaxItems);
    files.outgoing = AccountMoneyItems(results, false, MaxItems);
    return files;
}

// A null name sums every account's items of that age, which gives the Total column.
float SumFor(const std::vector<RunItem>& items, int age, const std::string* name)
{
    float sum = 0;
    for (const RunItem& item : items)
        if (item.wholeAge == age && (!name || item.name == *name)) sum += item.amount;
    return sum;
}

std::string KindName(int kind)
{
    static const char* const names[AccountKindCount] = {"Asset", "Equity", "Investment Savings",
                                                        "Retirement Savings", "Tax Free Savings"};
    // Kinds outside the five named ones read as Other.
    return kind >= 0 && kind < AccountKindCount ? names[kind] : "Other";
}

} // namespace

PageBuild BuildAccountMoneyReport(const RunResults& results, PageVariant variant,
                                  const std::filesystem::path& dir)
{
    const MoneyFiles files = MoneyItems(results);
    // The age span covers both sides. With no items, low stays above high, so only headings are
    // written.
    int low = MaxAge + 1, high = -1;
    for (const auto* items : {&files.incoming, &files.outgoing})
        for (const RunItem& item : *items) {
            low = std::min(low, item.wholeAge);
            high = std::max(high, item.wholeAge);
        }
    const int count = static_cast<int>(files.accounts.size());
    // On screen every account goes in one set. The minimum of one keeps the loop advancing when
    // there are no accounts.
    const int perSet = variant == PageVariant::Print ? AccountsPerSet : std::max(count, 1);
    const int pageLength = variant == PageVariant::Print ? PrintPageLines : ScreenPageLines;
    PageBuild build;
    PageSequence pages(dir, ReportPagePrefix(variant), build, ItemPageEnd, FirstPageFailure(variant));
    HeadedPages out(pages, 6, pageLength);
    // Testing first == 0 makes one set run even with no accounts. With 23 accounts on paper the
    // sets are 0-9, 10-19 and 20-22, and only the last gets the Total column.
    for (int first = 0; first == 0 || first < count; first += perSet) {
        const int last = std::min(first + perSet, count);
        const bool lastSet = last >= count;
        std::string title = "Age\t";
        for (int a = first; a < last; ++a) title += files.accounts[a] + "\t";
        title += lastSet ? "Total\n" : "\n";
        // A failed heading or row ends the report early, returning what the build holds so far.
        if (!out.start(ReportHeading(title, variant))) return build;
        for (int age = low; age <= high; ++age) {
            for (int side = 0; side < 2; ++side) {
                const auto& items = side == 0 ? files.incoming : files.outgoing;
                // Each age gives an incoming row and then an outgoing one: age 45 starts " 45.0-I"
                // and then " 45.0-O".
                std::string row = Format(side == 0 ? "%5.1f-I\t" : "%5.1f-O\t", age * 1.0);
                for (int a = first; a < last; ++a)
                    row += Format("%13.2f\t", static_cast<double>(SumFor(items, age, &files.accounts[a])));
                row += lastSet ? Format("%13.2f\n", static_cast<double>(SumFor(items, age, nullptr)))
                               : "\n";
                if (!out.row(row)) return build;
            }
        }
    }
    return build;
}

SelectedAge ParseSelectedLine(const std::string& line)
{
    SelectedAge s;
    // The age is read from the text before the first '.', 'I' or 'O' and held to 0..MaxAge.
    const std::size_t end = line.find_first_of(".IO");
    s.age = std::clamp(WholeNumber(line.substr(0, end)), 0, MaxAge);
    s.incoming = line.find('I') != std::string::npos;
    return s;
}

std::string SelectedAgeTitle(const SelectedAge& selected)
{
    return Format(selected.incoming ? "Accounts Incoming Report -- Age %d"
                                    : "Accounts Outgoing Report -- Age %d",
                  selected.age);
}

PageBuild BuildSelectedAgeReport(const Scenario& scenario, const RunResults& results,
                                 const SelectedAge& selected, PageVariant variant,
                                 const std::filesystem::path& dir)
{
    const MoneyFiles files = MoneyItems(results);
    const auto& items = selected.incoming ? files.incoming : files.outgoing;
    const int accounts = scenario.accountCount();
    // Accounts are matched by name and the first match wins. Items whose name matches no account
    // are left out of the listings.
    auto accountOf = [&](const std::string& name) {
        for (int a = 0; a < accounts; ++a)
            if (GetText(scenario.account(a).name) == name) return a;
        return -1;
    };
    // The items of the age that belong to an account, in file order.
    std::vector<std::pair<int, const RunItem*>> listed;
    for (const RunItem& item : items) {
        if (item.wholeAge != selected.age) continue;
        const int a = accountOf(item.name);
        if (a >= 0) listed.emplace_back(a, &item);
    }
    const std::string heading = std::string(selected.incoming ? "Accounts\tIncoming\n"
                                                              : "Accounts\tOutgoing\n") +
                                "------------------------------\n";

    PageBuild build;
    PageSequence pages(dir, ReportPagePrefix(variant), build, ItemPageEnd, FirstPageFailure(variant));
    // One page per listing: by kind, and on paper by group as well.
    auto listing = [&](auto keyOf, auto label) {
        // A listing that cannot open its page returns false, which also skips the group listing.
        if (!pages.next()) return false;
        std::ofstream& out = pages.out();
        out << heading;
        std::map<int, std::vector<const RunItem*>> byKey;
        // std::map orders the keys ascending, so the sub totals come in kind or group number
        // order. Items keep file order within a key.
        for (const auto& [a, item] : listed) byKey[keyOf(a)].push_back(item);
        // Sub totals and the total are the amounts listed above them added up to the cent.
        std::int64_t total = 0;
        for (const auto& [key, keyed] : byKey) {
            std::int64_t sub = 0;
            for (const RunItem* item : keyed) {
                out << item->name << "\t" << item->amountText << "\n";
                // CentsOfText reads each listed amount text, not the float amount, into whole
                // cents.
                sub += CentsOfText(item->amountText);
            }
            out << label(key) << Format("\t%13.2f\n", FromCents(sub));
            total += sub;
        }
        out << Format("\tTotal\t%13.2f\n", FromCents(total));
        return true;
    };
    const bool byKind = listing([&](int a) { return static_cast<int>(scenario.account(a).kind); },
                                [](int kind) {
                                    return "\tSub Total -- " + KindName(kind) + " Accounts";
                                });
    // The group page follows only on paper, and only after the kind page was written.
    if (byKind && variant == PageVariant::Print) {
        listing([&](int a) { return static_cast<int>(scenario.account(a).group); },
                [&](int group) {
                    const std::string name =
                        group >= 0 && group < GroupCount ? GetText(scenario.groups.groupName[group])
                                                         : std::string();
                    return "\tSub Total -- " + name + " Group";
                });
    }
    return build;
}

} // namespace tv
