// A small complete scenario file damaged in every systematic way: cut at every length, every byte
// set in turn to 0x00, 0xFF, 0x7F and 0x80, and every count, index and age set to its boundary
// values. Each damaged file must end loaded (possibly repaired) or refused, never overrun a table;
// and a scenario that loaded must project to its end without fault.
#include "robustness/Robustness.h"

#include "engine/Projection.h"
#include "model/ScenarioFile.h"
#include "model/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace tv {
namespace {

using Bytes = std::vector<unsigned char>;

// Builds one baseline image from the small scenario, then feeds many damaged copies through a
// CaseRunner, which hands each one to a Checker and reports at most ten failures with their case
// description. Checker reads the bytes into a new scenario and counts the outcome as loaded or
// refused. A loaded scenario must stay within its tables, and it is projected only when its
// projection view has not been seen before. Three sweeps produce the damage: every prefix length,
// every single byte overwritten with one of four values, and every listed field written with each
// of its boundary values.
constexpr const char* CaseName = "damaged.RET";

// Reads and, when it loaded, projects one damaged image; returns what went wrong, or "".
class Checker {
public:
    // The results buffer is allocated once per Checker and reused for every projection it runs.
    Checker() : results_(std::make_unique<RunResults>()) {}

    std::string check(const Bytes& bytes)
    {
        // Each case gets its own local scenario, initialised by NewScenario before the read, so
        // nothing from an earlier case is read into it.
        Scenario s;
        NewScenario(s);
        ReadScenarioResult r = ReadScenarioBytes(s, bytes.data(), bytes.size(), CaseName);
        // A refusal is still checked by CheckRefused, which receives the result, the scenario as
        // the read left it, and the case name.
        if (!r.ok()) {
            ++refused;
            return CheckRefused(r, s, CaseName);
        }
        // Every load is counted here, before the duplicate-view skip, so loaded counts all loads,
        // not just projected ones.
        ++loaded;
        // Only a scenario that passes the table check goes on to projection.
        if (std::string problem = CheckWithinTables(s); !problem.empty()) return problem;
        // Most damage lands where a projection never looks; such cases are projected once.
        if (!projected_.insert(std::hash<std::string>{}(ProjectionView(s))).second) return "";
        return CheckProjects(s, *results_, dir_.path());
    }

    int loaded = 0;
    int refused = 0;

private:
    std::unique_ptr<RunResults> results_; // large: kept off the stack and reused
    std::unordered_set<std::size_t> projected_; // views already projected, by hash
    RunFilesDir dir_;
};

// Runs every case through the checker and reports the first few problems with their case.
class CaseRunner {
public:
    // Failures after the tenth are only counted. With 14 failures, ten are reported here and the
    // destructor adds "4 further damaged files failed".
    void run(const std::string& what, const Bytes& bytes)
    {
        std::string problem = checker_.check(bytes);
        if (problem.empty()) return;
        if (++failures_ <= 10) ADD_FAILURE() << what << ": " << problem;
    }
    ~CaseRunner()
    {
        if (failures_ > 10) ADD_FAILURE() << failures_ - 10 << " further damaged files failed";
    }
    // Tests read the loaded and refused counts through this after their sweep.
    const Checker& checker() const { return checker_; }

private:
    Checker checker_;
    int failures_ = 0;
};

// The image is built on the first call and shared by every test. The byte sweep modifies its own
// copy.
const Bytes& Baseline()
{
    static const Bytes image = ScenarioFileImage(LoadSmallScenario());
    return image;
}

TEST(ScenarioCorruption, TheUndamagedFileLoadsAndProjects)
{
    const Bytes& image = Baseline();
    // 14450 bytes plus seven 160-byte event records: 15570 bytes in all.
    ASSERT_EQ(image.size(), 14450u + 160u * 7u);
    Checker checker;
    EXPECT_EQ(checker.check(image), "");
    EXPECT_EQ(checker.loaded, 1);
}

TEST(ScenarioCorruption, EveryTruncationLoadsWithDefaultsOrIsRefused)
{
    const Bytes& image = Baseline();
    // The header and seven event records (80 + 1120) plus the 4124 mandatory bytes that follow
    // give 5324 bytes.
    const std::size_t mandatory = 80 + 160 * 7 + 4124;
    CaseRunner runner;
    // The loop runs from 0 up to the full size inclusive, which is size + 1 cases. Lengths 0 to
    // 5323 (5324 cases) must be refused. The cut at exactly 5324 bytes and every longer one must
    // load: 15570 − 5324 + 1 = 10247 cases.
    for (std::size_t len = 0; len <= image.size(); ++len) {
        // The length is converted to ptrdiff_t for the iterator arithmetic.
        Bytes cut(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(len));
        runner.run("cut to " + std::to_string(len) + " bytes", cut);
    }
    // Only the mandatory blocks decide: every cut inside them is refused, every later one loads.
    EXPECT_EQ(runner.checker().refused, static_cast<int>(mandatory));
    EXPECT_EQ(runner.checker().loaded, static_cast<int>(image.size() - mandatory + 1));
}

class EveryByteSetTo : public testing::TestWithParam<unsigned char> {};

TEST_P(EveryByteSetTo, LoadsOrIsRefused)
{
    const unsigned char value = GetParam();
    Bytes bytes = Baseline();
    CaseRunner runner;
    // Only one byte differs from the baseline in each case, because the old value is restored
    // after the run. Bytes already equal to the value are skipped, since the copy would match the
    // baseline.
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const unsigned char old = bytes[at];
        if (old == value) continue;
        bytes[at] = value;
        runner.run("byte " + std::to_string(at) + " set to " + std::to_string(value), bytes);
        bytes[at] = old;
    }
}

// The integer literals become unsigned char parameters. The name generator turns each one into a
// suite name such as "0x7F".
INSTANTIATE_TEST_SUITE_P(ScenarioCorruption, EveryByteSetTo,
                         testing::Values(0x00, 0xFF, 0x7F, 0x80),
                         [](const testing::TestParamInfo<unsigned char>& value) {
                             return Format("0x%02X", value.param);
                         });

// A field of the file image that counts, indexes or holds an age, with the limit of its range.
struct Field {
    std::string name;
    std::size_t offset; // in the file image
    enum Type { I16, U16, I32, U32, F32 } type;
    double limit;
};

// Writes the value in host byte order through memcpy, so the offset needs no alignment. Integer
// types are first converted to a 64-bit integer and then narrowed, which wraps to the width: −1
// written as U16 becomes 0xFFFF.
void Put(Bytes& bytes, const Field& f, double value)
{
    unsigned char* p = bytes.data() + f.offset;
    auto put = [p](auto v) { std::memcpy(p, &v, sizeof v); };
    switch (f.type) {
    case Field::I16: put(static_cast<std::int16_t>(static_cast<std::int64_t>(value))); break;
    case Field::U16: put(static_cast<std::uint16_t>(static_cast<std::int64_t>(value))); break;
    case Field::I32: put(static_cast<std::int32_t>(static_cast<std::int64_t>(value))); break;
    case Field::U32: put(static_cast<std::uint32_t>(static_cast<std::int64_t>(value))); break;
    case Field::F32: put(static_cast<float>(value)); break;
    }
}

// The boundary values of a field: 0, its limit, one past it, 0xFFFF and negative ones; floats
// also get not-a-number and the infinities.
std::vector<double> BoundaryValues(const Field& f)
{
    // For a limit of 120 this gives 0, 120, 121, 65535, −1, −32768 and 32767. Only float fields
    // get NaN and the infinities, which the integer path in Put never receives.
    std::vector<double> v = {0, f.limit, f.limit + 1, 0xFFFF, -1, -32768, 0x7FFF};
    if (f.type == Field::I32 || f.type == Field::U32) {
        v.push_back(std::numeric_limits<std::int32_t>::min());
        v.push_back(std::numeric_limits<std::int32_t>::max());
    }
    if (f.type == Field::F32) {
        v.push_back(std::numeric_limits<double>::quiet_NaN());
        v.push_back(std::numeric_limits<double>::infinity());
        v.push_back(-std::numeric_limits<double>::infinity());
        v.push_back(1e30);
        v.push_back(0.5);
    }
    return v;
}

// Offsets past the event records shift by 160 bytes per event. The event records start at 80, the
// account block follows them, and the slot/RMD, settings and budget blocks are at fixed distances
// after that. Header fields use InitialValues offsets directly, so that structure sits at the
// start of the image.
std::vector<Field> CountsIndicesAndAges(const Scenario& small)
{
    const int n = small.eventCount;
    const std::size_t events = 80;
    const std::size_t accountBlock = 80 + 160 * n;
    const std::size_t slots = 5190 + 160 * n;
    const std::size_t settings = 7308 + 160 * n;
    const std::size_t budgets = 7460 + 160 * n;
    constexpr double AgeLimit = 120;
    // Stands for a field with no real upper bound; 0x7FFF is the largest positive 16-bit value.
    constexpr double NoLimit = 0x7FFF;

    std::vector<Field> fields = {
        {"eventCount", offsetof(InitialValues, eventCount), Field::I16, MaxEvents},
        {"startAge", offsetof(InitialValues, startAge), Field::F32, AgeLimit},
        {"endAge", offsetof(InitialValues, endAge), Field::F32, AgeLimit},
        {"useBirthday", offsetof(InitialValues, useBirthday), Field::I16, 1},
        {"defaultPenaltyAge", offsetof(InitialValues, defaultPenaltyAge), Field::F32, AgeLimit},
        {"birthMonth", offsetof(InitialValues, birthMonth), Field::I16, 12},
        {"birthDay", offsetof(InitialValues, birthDay), Field::I16, 31},
        {"account count", accountBlock + offsetof(AccountBlock, count), Field::I16, MaxAccounts},
        {"nextAccountId", accountBlock + offsetof(AccountBlock, tail) + offsetof(AccountTableTail, nextAccountId), Field::U32, 30000},
        {"assetAllocStartAge", accountBlock + offsetof(AccountBlock, tail) + offsetof(AccountTableTail, assetAllocStartAge), Field::F32, AgeLimit},
        {"rmdMethod", accountBlock + offsetof(AccountBlock, tail) + offsetof(AccountTableTail, rmdMethod), Field::U16, 3},
        {"assetAllocMethod", accountBlock + offsetof(AccountBlock, tail) + offsetof(AccountTableTail, assetAllocMethod), Field::U16, 2},
        {"table1StartAge", slots + offsetof(SlotRmdBlock, table1StartAge), Field::I32, AgeLimit},
        {"table2StartAge", slots + offsetof(SlotRmdBlock, table2StartAge), Field::I32, AgeLimit},
        {"table3StartAge", slots + offsetof(SlotRmdBlock, table3StartAge), Field::I32, AgeLimit},
        {"rmdToAccount", slots + offsetof(SlotRmdBlock, rmdToAccount), Field::I16, MaxAccounts},
        {"printOrientation", settings + offsetof(SettingsBlock, printOrientation), Field::I32, 2},
    };
    // The used accounts, and the first unused record (a count raised past the used ones reaches it).
    for (int a = 0; a <= small.accountCount() && a < MaxAccounts; ++a) {
        // This includes the first unused record (a == accountCount), but never goes past
        // MaxAccounts − 1.
        const std::size_t at = accountBlock + offsetof(AccountBlock, accounts) + sizeof(Account) * a;
        const std::string name = "account " + std::to_string(a) + " ";
        fields.push_back({name + "kind", at + offsetof(Account, kind), Field::U16, AccountKindCount - 1});
        fields.push_back({name + "id", at + offsetof(Account, id), Field::U16, NoAccount});
        fields.push_back({name + "group", at + offsetof(Account, group), Field::U16, GroupCount - 1});
        fields.push_back({name + "slot", at + offsetof(Account, slot), Field::U16, MaxAccounts - 1});
        fields.push_back({name + "rateStatCount", at + offsetof(Account, rateStatCount), Field::I16, NoLimit});
        // The per-slot arrays are indexed by the account's slot rather than by its position.
        // penaltyAge entries are 4 bytes wide and the other arrays 2 bytes.
        const std::size_t slot = small.account(a).slot;
        fields.push_back({name + "penaltyAge", slots + offsetof(SlotRmdBlock, penaltyAge) + 4 * slot, Field::F32, AgeLimit});
        fields.push_back({name + "firstWithdrawalAge", slots + offsetof(SlotRmdBlock, firstWithdrawalAge) + 2 * slot, Field::U16, AgeLimit});
        fields.push_back({name + "rmdAssignment", slots + offsetof(SlotRmdBlock, rmdAssignment) + 2 * slot, Field::U16, 39});
        fields.push_back({name + "assetAllocation", slots + offsetof(SlotRmdBlock, assetAllocation) + 2 * slot, Field::U16, 1});
    }
    for (int e = 0; e < n; ++e) {
        // Event records are laid out back to back from offset 80.
        const std::size_t at = events + sizeof(ScenarioEvent) * e;
        const std::string name = "event " + std::to_string(e) + " ";
        fields.push_back({name + "kind", at + offsetof(ScenarioEvent, kind), Field::I16, EventEmpty});
        fields.push_back({name + "startAge", at + offsetof(ScenarioEvent, startAge), Field::F32, AgeLimit});
        fields.push_back({name + "endAge", at + offsetof(ScenarioEvent, endAge), Field::F32, AgeLimit});
        // the sell age of loans and mortgages
        fields.push_back({name + "applyRate", at + offsetof(ScenarioEvent, applyRate), Field::F32, AgeLimit});
        fields.push_back({name + "account", at + offsetof(ScenarioEvent, account), Field::U16, NoAccount});
        fields.push_back({name + "otherAccount", at + offsetof(ScenarioEvent, otherAccount), Field::U16, NoAccount});
        fields.push_back({name + "paymentAccount", at + offsetof(ScenarioEvent, paymentAccount), Field::U16, NoAccount});
        fields.push_back({name + "years", at + offsetof(ScenarioEvent, years), Field::U16, 100});
        fields.push_back({name + "budgetNumber", at + offsetof(ScenarioEvent, budgetNumber), Field::U16, BudgetCount});
        fields.push_back({name + "option", at + offsetof(ScenarioEvent, option), Field::U16, 2});
        fields.push_back({name + "listLine", at + offsetof(ScenarioEvent, listLine), Field::U16, 1000});
        fields.push_back({name + "applyInflation", at + offsetof(ScenarioEvent, applyInflation), Field::I16, 1});
    }
    for (int b = 0; b < BudgetCount; ++b) {
        const std::size_t at = budgets + sizeof(Budget) * b;
        // Budget names count from 1 while offsets count from 0, so "budget 1" is the record at the
        // budget block's start.
        const std::string name = "budget " + std::to_string(b + 1) + " ";
        fields.push_back({name + "itemCount", at + offsetof(Budget, itemCount), Field::I16, BudgetItemMax});
        fields.push_back({name + "startAge", at + offsetof(Budget, startAge), Field::I16, AgeLimit});
        fields.push_back({name + "endAge", at + offsetof(Budget, endAge), Field::I16, AgeLimit});
        fields.push_back({name + "account", at + offsetof(Budget, account), Field::I32, NoAccount});
        fields.push_back({name + "active", at + offsetof(Budget, active), Field::U32, 1});
    }
    return fields;
}

TEST(ScenarioCorruption, EveryCountIndexAndAgeAtItsBoundaries)
{
    const Scenario small = LoadSmallScenario();
    const Bytes& image = Baseline();
    CaseRunner runner;
    for (const Field& f : CountsIndicesAndAges(small)) {
        // Every field is written with at most 4 bytes, so this keeps each write inside the image.
        ASSERT_LE(f.offset + 4, image.size()) << f.name;
        for (double v : BoundaryValues(f)) {
            // Each value goes into a fresh copy of the baseline, so exactly one field is damaged
            // per case.
            Bytes bytes = image;
            Put(bytes, f, v);
            runner.run(f.name + " = " + Format("%g", v), bytes);
        }
    }
    // At least one damaged case must load, so the sweep cannot pass by refusing everything.
    EXPECT_GT(runner.checker().loaded, 0);
}

} // namespace
} // namespace tv
