/*
 * Implements the robustness helpers. LoadSmallScenario reads the shared JSON fixture into a new
 * scenario. CheckRefused and CheckWithinTables judge a read that was refused or loaded, returning
 * a reason or "" when nothing is wrong. ProjectionView reduces a loaded scenario to the bytes a
 * projection depends on, so two loads can be compared with ==. RunFilesDir and CheckProjects let
 * many projections run against one throwaway directory. The checks only read the scenario, while
 * CheckProjects writes run files into the directory it is given.
 */
#include "robustness/Robustness.h"

#include "model/GroupRules.h"
#include "model/ScenarioJson.h"
#include "model/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace tv {

Scenario LoadSmallScenario()
{
    const std::string path = std::string(TV_TEST_DATA) + "/robustness/small-complete.json";
    // A missing fixture leaves the text empty, so the JSON read below fails and throws with the
    // path.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    Scenario s;
    NewScenario(s);
    // Any JSON error becomes an exception carrying the fixture path and the message text.
    if (auto err = ScenarioFromJsonText(text.str(), s)) throw std::runtime_error(path + ": " + err->text);
    return s;
}

std::string CheckRefused(const ReadScenarioResult& r, const Scenario& s, const std::string& name)
{
    // Anything but Invalid fails this check, including a successful load.
    if (r.status != ReadScenarioResult::Status::Invalid) return "neither loaded nor refused as invalid";
    // Not a scenario file at all, or one whose values break a field's rule: the latter names the
    // field and the rule it breaks, after a colon.
    const Message notOurs{"FILE WARNING", name + " doesn't seem to be a valid Brightwick Tallyvale file."};
    const std::string damaged = name + " is damaged and cannot be opened: ";
    // This is the second accepted form: the damaged prefix, then at least one more ": " after it,
    // as in "x.RET is damaged and cannot be opened: field: rule".
    const bool namesField = r.message && r.message->caption == "FILE WARNING" &&
                            r.message->text.starts_with(damaged) &&
                            r.message->text.find(": ", damaged.size()) != std::string::npos;
    // The message must match one of the two forms; a missing message fails too.
    if (r.message != notOurs && !namesField)
        return "refused with another message: " + (r.message ? r.message->text : "none");
    if (s.fileName != FallbackScenarioName) return "refused but named " + s.fileName;
    Scenario fresh;
    NewScenario(fresh);
    // The name is copied so the comparison turns only on content. Any byte left over from the
    // partial read makes the two images differ.
    fresh.fileName = s.fileName;
    if (ScenarioFileImage(s) != ScenarioFileImage(fresh)) return "refused but not reset to a new scenario";
    return "";
}

namespace {

template <std::size_t N>
bool Terminated(const char (&text)[N])
{
    // Returns true if a NUL occurs anywhere in the N bytes, so a full array with no NUL fails.
    return std::memchr(text, '\0', N) != nullptr;
}

bool AgeInRange(float age)
{
    // The bounds are inclusive: 0 and 120 pass, while 120.5 and any NaN fail.
    return std::isfinite(age) && age >= 0.0f && age <= 120.0f;
}

} // namespace

std::string CheckWithinTables(const Scenario& s)
{
    // The event count is checked first because the event loop below uses it as its bound.
    if (s.eventCount < 0 || s.eventCount > MaxEvents) return Format("event count %d", s.eventCount);
    if (s.initial.eventCount != s.eventCount) return "stored event count differs from the count";
    if (s.accounts.count < 0 || s.accounts.count > MaxAccounts) return Format("account count %d", s.accounts.count);
    if (!AgeInRange(s.initial.startAge) || !AgeInRange(s.initial.endAge) || !AgeInRange(s.initial.defaultPenaltyAge))
        return "initial ages out of range";
    if (!AgeInRange(s.accounts.tail.assetAllocStartAge)) return "asset allocation start age out of range";
    // Marks the slots already claimed by used accounts, so two used accounts on one slot are
    // caught.
    bool slotTaken[MaxAccounts] = {};
    // Every record up to MaxAccounts is checked for kind, group, slot, text and side data, not
    // only the used ones. Only the slot-sharing check is limited to the used count.
    for (int a = 0; a < MaxAccounts; ++a) {
        const Account& acc = s.account(a);
        if (acc.kind >= AccountKindCount) return Format("account %d kind %d", a, acc.kind);
        // NoGroup is the one value at or above GroupCount that is allowed.
        if (acc.group >= GroupCount && acc.group != NoGroup) return Format("account %d group %d", a, acc.group);
        if (acc.slot >= MaxAccounts) return Format("account %d slot %d", a, acc.slot);
        // The repair never hands out slot 0, so an unused record may keep sharing a slot.
        if (a < s.accounts.count) {
            if (slotTaken[acc.slot]) return Format("account %d shares slot %d", a, acc.slot);
            slotTaken[acc.slot] = true;
        }
        if (!Terminated(acc.name) || !Terminated(acc.accessOrderText)) return Format("account %d text unterminated", a);
        // penaltyAge is indexed by record number here, which covers every slot because the loop
        // runs over all MaxAccounts.
        if (!AgeInRange(s.slots.penaltyAge[a])) return Format("slot %d penalty age out of range", a);
        // The table number is the tens of the assignment, so 23 means table 2. Any non-negative
        // value up to RmdTableCount * 10 + 9 passes.
        if (s.slots.rmdAssignment[a] / 10 > RmdTableCount) return Format("slot %d RMD table %d", a, s.slots.rmdAssignment[a] / 10);
    }
    // Only events within the count are checked; records past it may hold anything.
    for (int e = 0; e < s.eventCount; ++e) {
        const ScenarioEvent& ev = s.events[e];
        if (!AgeInRange(ev.startAge) || !AgeInRange(ev.endAge)) return Format("event %d ages out of range", e);
        if (!Terminated(ev.description)) return Format("event %d description unterminated", e);
    }
    for (int b = 0; b < BudgetCount; ++b) {
        const Budget& bu = s.budgets[b];
        if (bu.itemCount < 0 || bu.itemCount > BudgetItemMax) return Format("budget %d item count %d", b + 1, bu.itemCount);
        if (!Terminated(bu.name)) return Format("budget %d name unterminated", b + 1);
        // Every item name is checked, including those past itemCount.
        for (const auto& item : bu.itemName)
            if (!Terminated(item)) return Format("budget %d item name unterminated", b + 1);
    }
    for (const auto& name : s.groups.groupName)
        if (!Terminated(name)) return "group name unterminated";
    for (const auto& title : s.titles.reportTitle)
        if (!Terminated(title)) return "report title unterminated";
    for (const auto& d : s.slots.tableDescription)
        if (!Terminated(d)) return "RMD table description unterminated";
    return "";
}

namespace {

// Text after the NUL is never read.
template <std::size_t N>
void ClearAfterNul(char (&text)[N])
{
    std::size_t n = 0;
    while (n < N && text[n] != '\0') ++n;
    for (; n < N; ++n) text[n] = '\0';
}

} // namespace

std::string ProjectionView(const Scenario& s)
{
    // Starting from a new scenario means every field not copied below holds the same defaults for
    // any input, so only the copied fields can make two views differ.
    Scenario v;
    NewScenario(v);
    v.initial = s.initial;
    v.eventCount = s.eventCount;
    // The loop uses eventCount directly as its bound, so it must lie within MaxEvents, as
    // CheckWithinTables requires.
    for (int e = 0; e < s.eventCount; ++e) {
        ScenarioEvent& ev = v.events[e];
        ev = s.events[e];
        ClearAfterNul(ev.description);
        std::memset(ev.spare, 0, sizeof ev.spare);
        // A budget is carried over only when an event draws on it: a withdrawal with option 1 and
        // a 1-based budget number in range. For example, budget 2 lands in v.budgets[1]. A second
        // event naming the same budget copies it again to the same result.
        if (ev.kind == EventWithdrawal && ev.option == 1 && ev.budgetNumber >= 1 && ev.budgetNumber <= BudgetCount) {
            const int b = ev.budgetNumber - 1;
            Budget& bu = v.budgets[b];
            bu = s.budgets[b];
            ClearAfterNul(bu.name);
            std::memset(bu.spare, 0, sizeof bu.spare);
            // Items from the clamped count onward are zeroed. With itemCount 3, items 3 and later
            // are cleared; with a negative count, all of them are.
            for (int i = std::clamp<int>(bu.itemCount, 0, BudgetItemMax); i < BudgetItemMax; ++i) {
                std::memset(bu.itemName[i], 0, sizeof bu.itemName[i]);
                bu.itemYearly[i] = bu.itemAmount[i] = bu.itemCurrent[i] = bu.itemInflation[i] = 0;
                bu.itemMonthly[i] = bu.itemTrack[i] = 0;
            }
            for (auto& item : bu.itemName) ClearAfterNul(item);
        }
    }
    v.accounts.count = s.accounts.count;
    v.accounts.tail = s.accounts.tail;
    std::memset(v.accounts.tail.spare1, 0, sizeof v.accounts.tail.spare1);
    v.accounts.tail.spare2 = 0;
    // Side data is copied only for the slots of used accounts. acc.slot serves directly as the
    // index, so slots must already lie below MaxAccounts.
    for (int a = 0; a < s.accountCount(); ++a) {
        Account& acc = v.account(a);
        acc = s.account(a);
        ClearAfterNul(acc.name);
        ClearAfterNul(acc.accessOrderText);
        const int slot = acc.slot;
        v.slots.penaltyAge[slot] = s.slots.penaltyAge[slot];
        v.slots.penaltyRate[slot] = s.slots.penaltyRate[slot];
        v.slots.assetAllocation[slot] = s.slots.assetAllocation[slot];
        v.slots.firstWithdrawalAge[slot] = s.slots.firstWithdrawalAge[slot];
        v.slots.rmdAssignment[slot] = s.slots.rmdAssignment[slot];
    }
    v.slots.table1StartAge = s.slots.table1StartAge;
    v.slots.table2StartAge = s.slots.table2StartAge;
    v.slots.table3StartAge = s.slots.table3StartAge;
    v.slots.rmdPenaltyRate = s.slots.rmdPenaltyRate;
    v.slots.rmdToAccount = s.slots.rmdToAccount;
    std::memcpy(v.slots.tableValues, s.slots.tableValues, sizeof v.slots.tableValues);
    std::memcpy(v.slots.tableDescription, s.slots.tableDescription, sizeof v.slots.tableDescription);
    for (auto& d : v.slots.tableDescription) ClearAfterNul(d);
    // The group and title arrays are copied whole, then cut at each NUL as above.
    std::memcpy(v.groups.groupName, s.groups.groupName, sizeof v.groups.groupName);
    for (auto& name : v.groups.groupName) ClearAfterNul(name);
    std::memcpy(v.groups.groupRandomMin, s.groups.groupRandomMin, sizeof v.groups.groupRandomMin);
    std::memcpy(v.groups.groupRandomMax, s.groups.groupRandomMax, sizeof v.groups.groupRandomMax);
    std::memcpy(v.titles.reportTitle, s.titles.reportTitle, sizeof v.titles.reportTitle);
    for (auto& title : v.titles.reportTitle) ClearAfterNul(title);
    std::memcpy(v.titles.useTitle, s.titles.useTitle, sizeof v.titles.useTitle);
    const std::vector<unsigned char> image = ScenarioFileImage(v);
    // The image bytes are returned as a string so views can be compared with == and printed on a
    // mismatch.
    return std::string(image.begin(), image.end());
}

RunFilesDir::RunFilesDir()
{
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    // The memory directory is used only when it exists and this process may write to it. The
    // error_code keeps is_directory from throwing.
    const std::filesystem::path base =
        std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0 ? shm : std::filesystem::temp_directory_path();
    std::string pattern = (base / "tallyvale-runs-XXXXXX").string();
    // mkdtemp fills in the XXXXXX inside the buffer itself, so afterwards pattern holds the
    // created directory's name.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a directory for run files");
    path_ = pattern;
}

RunFilesDir::~RunFilesDir()
{
    std::error_code ec;
    // The error_code form keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
}

std::string CheckProjects(Scenario& s, RunResults& results, const std::filesystem::path& workDir)
{
    RunOptions options;
    options.detailedResults = true;
    options.showSummary = true;
    options.showAccounts = true;
    options.randomAccountRates = true;
    options.randomGroupRates = true;
    // A fixed seed and a fixed date make the random rates, and so each run, repeat the same way.
    options.seed = 20261213;
    options.today = DateTime{2026, 12, 13, 12, 0, 0};
    RunContext context;
    context.workDir = workDir;
    const int returned = RunProjection(s, options, context, results);
    // A zero return is accepted when the results carry a failure; only zero without one counts as
    // an error.
    if (returned == 0 && !results.failure) return "the projection neither ran nor said why";
    // The row count and the line code list are checked against the fixed limits of the results.
    if (results.rowCount() < 0 || results.rowCount() > MaxYearRows) return Format("%d result rows", results.rowCount());
    if (results.list.codes.size() > static_cast<std::size_t>(MaxLineCodes)) return "more line codes than the list keeps";
    return "";
}

} // namespace tv
