/*
 * Builds scenarios in memory and runs the projection for tests. MakeScenario starts from
 * NewScenario's defaults, and AddAccount and AddEvent append to the scenario's fixed tables by
 * raising their counts. Project runs RunProjection into a Run that owns its temporary directory,
 * context and results. lines and linesWith read the results list back, and file reads a run file
 * from the same directory.
 */
#include "EngineFixture.h"

#include <fstream>
#include <sstream>

namespace tv::test {

Scenario MakeScenario(float start, float end, float tax, float inflation)
{
    Scenario s;
    NewScenario(s);
    s.initial.startAge = start;
    s.initial.endAge = end;
    s.initial.taxRate = tax;
    s.initial.inflationRate = inflation;
    return s;
}

// The access order text is the table position, so accounts are used in the order they were added
// unless a test sets it; ids are 100 plus the position and so differ from the slot number.
unsigned AddAccount(Scenario& s, const std::string& name, AccountKind kind, float amount, float rate)
{
    const int i = s.accounts.count;
    Account& a = s.accounts.accounts[i];
    SetText(a.name, name);
    SetText(a.accessOrderText, std::to_string(i));
    a.kind = kind;
    a.initialAmount = amount;
    a.balance = amount;
    a.initialRate = rate;
    a.rate = rate;
    a.id = static_cast<std::uint16_t>(100 + i);
    a.slot = static_cast<std::uint16_t>(i);
    s.accounts.count = static_cast<std::int16_t>(i + 1);
    // Recomputed after each addition, so the scenario's initial totals include the new balance.
    RecomputeInitialTotals(s);
    return a.id;
}

ScenarioEvent& AddEvent(Scenario& s, EventKind kind, const std::string& description, float start, float end)
{
    // The post-increment takes the next free slot, which is reset to a default event first, so
    // nothing from earlier contents leaks into the new one.
    ScenarioEvent& e = s.events[static_cast<std::size_t>(s.eventCount++)];
    e = ScenarioEvent{};
    e.kind = kind;
    e.startAge = start;
    e.endAge = end;
    e.account = NoAccount;
    e.paymentAccount = NoAccount;
    SetText(e.description, description);
    return e;
}

std::vector<std::string> Run::lines() const
{
    std::vector<std::string> out;
    for (int i = 0; i < results->list.size(); ++i) out.emplace_back(results->list.lineText(i));
    return out;
}

std::vector<std::string> Run::linesWith(const std::string& part) const
{
    std::vector<std::string> out;
    for (const std::string& l : lines())
        if (l.find(part) != std::string::npos) out.push_back(l);
    return out;
}

std::string Run::file(const std::string& name) const
{
    return ReadFile(dir.path() / name);
}

std::unique_ptr<Run> Project(Scenario& s, RunOptions options, RunMode mode)
{
    auto run = std::make_unique<Run>();
    run->context.workDir = run->dir.path();
    run->context.mode = mode;
    run->context.resultsPath = run->dir.path() / "results.sch";
    // A fixed today and seed 1 are supplied only when the caller left them empty, so dated text
    // and random runs repeat from run to run.
    if (!options.today) options.today = DateTime{2026, 3, 15, 14, 5, 9};
    if (!options.seed) options.seed = 1;
    run->returned = RunProjection(s, options, run->context, *run->results);
    return run;
}

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as written, so tests compare line endings as stored.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace tv::test
