// The items a run kept, and the run files written from them: bigfile.tmp (events and yearly
// totals), infile.tmp (the account names, then incoming money) and outfile.tmp (outgoing money).
#include "engine/EngineState.h"

namespace tv {

namespace {

// The name and category of a yearly total, as written to bigfile.tmp.
struct TotalInfo {
    const char* name;
    int category;
};

// The table is indexed by the YearTotal value. Entry 0 stands for YearTotal::None and serves as
// the fallback.
constexpr TotalInfo Totals[] = {
    {"", 0},
    {"Interest Earned", 2},
    {"Equity", 2},
    {"Appreciation", 2},
    {"Taxes", 6},
    {"Interest Paid", 6},
    {"Penalties", 6},
};

const TotalInfo& InfoOf(YearTotal total)
{
    const auto i = static_cast<std::size_t>(total);
    // A value past the table's end gets the first entry, so an unknown total comes out with an
    // empty name and category 0.
    return i < std::size(Totals) ? Totals[i] : Totals[0];
}

// Writes one line per item: the age, the account name, then the amount. The name is empty when the
// item's account index is -1 or out of range.
void WriteItems(RunFile& file, const RunResults& results, const std::vector<AccountItem>& items)
{
    for (const AccountItem& item : items) {
        const std::string_view name = ItemName(results, item);
        file.item(item.age, name, item.amount);
    }
}

} // namespace

const char* YearTotalName(YearTotal total)
{
    return InfoOf(total).name;
}

int YearTotalCategory(YearTotal total)
{
    return InfoOf(total).category;
}

void Engine::keepIncoming(const RunAccount* a, float amount)
{
    if (!keepingItems) return;
    // The account is stored as its position in `accounts`, found by pointer difference. A null
    // account is stored as -1, and ItemName turns that into an empty name.
    res.items.incoming.push_back({currentAge, a ? static_cast<int>(a - accounts.data()) : -1, amount});
}

void Engine::keepOutgoing(const RunAccount& a, float amount)
{
    if (!keepingItems) return;
    res.items.outgoing.push_back({currentAge, static_cast<int>(&a - accounts.data()), amount});
}

void Engine::keepEventRecord(int index, float amount)
{
    if (!keepingItems) return;
    const int kind = event(index).kind;
    // The record holds the event's index and uses YearTotal::None, so RecordName looks up the
    // event's name. The event's kind fills the category column.
    res.items.records.push_back({currentAge, index, YearTotal::None, kind, amount});
}

void Engine::keepYearTotal(YearTotal total, float amount)
{
    if (!keepingItems) return;
    // The event index is -1. The name and category both come from the total's table entry.
    res.items.records.push_back({currentAge, -1, total, YearTotalCategory(total), amount});
}

void RunItems::clear()
{
    kept = false;
    records.clear();
    incoming.clear();
    outgoing.clear();
    eventNames.clear();
}

std::string_view ItemName(const RunResults& results, const AccountItem& item)
{
    const auto& names = results.accountNameTable;
    if (item.account < 0 || static_cast<std::size_t>(item.account) >= names.size()) return {};
    return names[static_cast<std::size_t>(item.account)];
}

std::string_view RecordName(const RunResults& results, const EventRecord& record)
{
    // A record for a total takes its name from the table. A record for an event takes it from
    // eventNames, by index.
    if (record.total != YearTotal::None) return YearTotalName(record.total);
    const auto& names = results.items.eventNames;
    if (record.event < 0 || static_cast<std::size_t>(record.event) >= names.size()) return {};
    return names[static_cast<std::size_t>(record.event)];
}

void WriteRunFiles(const RunResults& results, const std::filesystem::path& dir, std::vector<Message>& warnings)
{
    RunFile big, out, in;
    // A file that fails to open only adds a warning. The writes below still run on it, and print,
    // item and record return at once when no file is open.
    if (!big.open(dir / "bigfile.tmp"))
        warnings.push_back({"FILE ERROR", "Cannot open temporary print file -- bigfile.tmp"});
    if (!out.open(dir / "outfile.tmp"))
        warnings.push_back({"FILE ERROR", "Cannot open temporary print file -- iofile.tmp"});
    if (!in.open(dir / "infile.tmp"))
        warnings.push_back({"FILE ERROR", "Cannot open temporary print file -- infile.tmp"});

    for (const EventRecord& r : results.items.records)
        big.record(r.age, RecordName(results, r), r.category, r.amount);
    // infile.tmp starts with the count of account names, then one name per line, then the incoming
    // items.
    in.print("%d\n", static_cast<int>(results.accountNameTable.size()));
    for (const std::string& name : results.accountNameTable) in.print("%s\n", name.c_str());
    WriteItems(in, results, results.items.incoming);
    WriteItems(out, results, results.items.outgoing);
    // Each file is closed with a fixed last line. The close flushes whatever is still buffered.
    for (RunFile* f : {&big, &in, &out}) {
        f->write("Dooone\n", 7);
        f->close();
    }
}

} // namespace tv
