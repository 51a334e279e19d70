/*
 * Checks that nothing is lost when converting between the stored scenario records and the typed
 * plan, or when going through the JSON text form. Each test compares file images built by
 * ScenarioFileImage, so any changed byte fails, and FirstDifference reports where the images part.
 * Scenarios come from the kept examples, fuzz seeds and test data on disk, from the couple and
 * maximal examples with deliberate damage, or from plans built in memory. EncodePlan of DecodePlan
 * must reproduce the stored bytes. An edit must change only the edited fields, and a new event or
 * account must land in the stored layout with its markers.
 */
#include "model/AccountsFile.h"
#include "model/PlanCodec.h"
#include "model/PlanRules.h"
#include "model/ScenarioFile.h"
#include "model/ScenarioJson.h"
#include "model/ScenarioLoad.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

namespace tv::plan {
namespace {

namespace fs = std::filesystem;

// Takes the scenario by value, so clamping the event count into 0 to MaxEvents changes only the
// copy. The image is therefore always built with a count in range, and the caller's scenario keeps
// whatever count it had.
std::vector<unsigned char> Image(Scenario s)
{
    s.eventCount = std::clamp(s.eventCount, 0, MaxEvents);
    return ScenarioFileImage(s);
}

// Reads the whole file as raw bytes, for comparing a built example with its image.
std::vector<unsigned char> Bytes(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Writes the scenario as JSON text and reads it into a scenario first set up as new, so anything
// the text leaves out takes new-scenario values. A read error fails the test and its text is
// printed.
std::vector<unsigned char> ThroughText(const Scenario& s)
{
    Scenario back;
    NewScenario(back);
    auto err = ScenarioFromJsonText(ScenarioToJsonText(s), back);
    EXPECT_FALSE(err) << (err ? err->text : "");
    return Image(back);
}

// Reads a built example by stem from TV_EXAMPLES_BIN onto a new scenario. A failed read is
// recorded, but the scenario is still returned.
Scenario Example(const char* stem)
{
    Scenario s;
    NewScenario(s);
    EXPECT_TRUE(ReadScenario(s, fs::path(TV_EXAMPLES_BIN) / (std::string(stem) + ".RET")).ok());
    return s;
}

// Where the first byte differs, for a readable failure.
std::string FirstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    // Sizes are compared first, because offsets past the shorter end cannot be compared.
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return "offset " + std::to_string(i);
    return "none";
}

// Every scenario the project keeps (examples as text and as built files, fuzz seeds, test data)
// is decoded and encoded again, and written as text and read back: both give its bytes.
TEST(PlanCodec, EveryKeptScenarioComesBackByteForByte)
{
    // TV_TEST_DATA is tests/data under the source root, so its grandparent is the root that the
    // seed directories are relative to.
    const fs::path source = fs::path(TV_TEST_DATA).parent_path().parent_path();
    std::vector<fs::path> files;
    // Python files beside the data are skipped; every other regular file in these directories is
    // tried.
    for (const fs::path& dir : {fs::path(TV_EXAMPLES_BIN), source / "examples", source / "fuzz/corpus/fuzz_scenario_file",
                               source / "fuzz/corpus/fuzz_scenario_json", source / "tests/data/robustness",
                               source / "tests/data"})
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().extension() != ".py") files.push_back(entry.path());

    int checked = 0;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        Scenario s;
        NewScenario(s);
        // LoadScenarioAnyFormat returns an error when it refuses a file; such files are skipped
        // and not counted.
        if (LoadScenarioAnyFormat(s, file)) continue; // a seed the readers refuse on purpose
        ++checked;
        const std::vector<unsigned char> image = Image(s);
        // Decoding to the typed plan and encoding back must give the same image as the scenario
        // that was read.
        const std::vector<unsigned char> coded = Image(EncodePlan(DecodePlan(s)));
        EXPECT_EQ(coded, image) << FirstDifference(coded, image);
        const std::vector<unsigned char> text = ThroughText(s);
        EXPECT_EQ(text, image) << FirstDifference(text, image);
        // Built .RET examples must also image to exactly the bytes of their files on disk.
        if (file.extension() == ".RET" && file.parent_path() == fs::path(TV_EXAMPLES_BIN)) {
            EXPECT_EQ(image, Bytes(file));
        }
    }
    // One seed holds values no dialog accepts and is refused as damaged by the readers.
    EXPECT_GE(checked, 29);

    // Accounts files replace a scenario's accounts: their seeds in the couple example.
    int accountFiles = 0;
    for (const auto& entry : fs::directory_iterator(source / "fuzz/corpus/fuzz_accounts_file")) {
        SCOPED_TRACE(entry.path().string());
        // Each accounts seed is read onto a fresh copy of the couple example, replacing its
        // accounts. Seeds the reader refuses are skipped.
        Scenario s = Example("couple");
        if (!ReadAccountsFile(s, entry.path()).ok()) continue;
        ++accountFiles;
        const std::vector<unsigned char> image = Image(s);
        EXPECT_EQ(Image(EncodePlan(DecodePlan(s))), image);
        // CheckPlanRules returns a message when a value breaks a field rule. In that case the text
        // round trip must fail with that same message instead of reproducing the bytes.
        if (std::optional<Message> broken = CheckPlanRules(s)) {
            // Values outside the field rules: the text form refuses them, naming the field.
            Scenario back;
            EXPECT_EQ(ScenarioFromJsonText(ScenarioToJsonText(s), back), broken);
            continue;
        }
        // With no rule broken, the text round trip must reproduce the image exactly.
        EXPECT_EQ(ThroughText(s), image);
    }
    // At least ten seeds must have been read, so an emptied corpus fails instead of passing with
    // nothing checked.
    EXPECT_GE(accountFiles, 10);
}

// Stored values the typed fields read loosely, or do not read at all, survive decoding and
// encoding untouched, and so does the text form.
TEST(PlanCodec, AwkwardStoredValuesSurvive)
{
    // Each case names one kind of damage and applies it to a fresh copy of the couple example.
    struct Case {
        const char* what;
        std::function<void(Scenario&)> damage;
    };
    // Indices follow the couple example. events[4] is the mortgage, whose account field holds the
    // keep-down-payment flag. events[5] is a withdrawal whose years field carries
    // AccountChosenMark when an account is chosen. The cases cover flags other than 0 and 1,
    // unknown kinds, bytes after a NUL, a NaN payload, leftover run values, spare bytes, counts
    // out of range and a duplicated slot.
    const Case cases[] = {
        {"a deposit's inflation flag of 2", [](Scenario& s) { s.events[0].applyInflation = 2; }},
        {"a mortgage's keep-down-payment flag of 7", [](Scenario& s) { s.events[4].account = 7; }},
        {"a withdrawal marked chosen with no account",
         [](Scenario& s) {
             s.events[5].account = NoAccount;
             s.events[5].years = AccountChosenMark;
         }},
        {"a withdrawal naming an account without the mark", [](Scenario& s) { s.events[5].years = 0; }},
        {"a kind this program does not make", [](Scenario& s) { s.events[1].kind = 42; }},
        {"text after a description's NUL", [](Scenario& s) { s.events[2].description[60] = 'x'; }},
        {"a NaN with a payload", [](Scenario& s) { s.events[3].amount = std::bit_cast<float>(0x7fa00001u); }},
        {"values a run left behind",
         [](Scenario& s) {
             s.events[6].currentAmount = 123.5f;
             s.events[6].runField2 = 9.0f;
             s.events[6].done = 1;
             s.account(2).balance = 1.0f;
             s.account(2).rateStatCount = 17;
             // Per-account slot tables are indexed by the account's slot, not by its position in
             // the account list.
             s.slots.firstWithdrawalAge[s.account(2).slot] = 61;
             s.slots.rmdAssignment[s.account(2).slot] = 13;
             s.budgets[0].itemCurrent[3] = 777.0f;
         }},
        {"spare bytes everywhere",
         [](Scenario& s) {
             s.events[7].spare[5] = 0xff;
             s.accounts.tail.spare1[2] = 9;
             s.groups.spare[449] = 1;
             s.titles.spare[0] = 2;
             s.slots.spare4[103] = 3;
             s.settings.spare[79] = 4;
             s.budgets[4].spare[0] = 5;
         }},
        {"an account name without a NUL", [](Scenario& s) { std::memset(s.account(0).name, 'A', 30); }},
        {"a record left past the count", [](Scenario& s) { SetText(s.account(30).name, "deleted"); }},
        {"an account count of 51", [](Scenario& s) { s.accounts.count = 51; }},
        {"a negative account count", [](Scenario& s) { s.accounts.count = -3; }},
        {"two accounts on one slot", [](Scenario& s) { s.account(1).slot = s.account(0).slot; }},
        {"a budget item count of 40 and an account of -7",
         [](Scenario& s) {
             s.budgets[0].itemCount = 40;
             s.budgets[1].account = -7;
         }},
        {"a receiving account of -1 and an unknown RMD method",
         [](Scenario& s) {
             s.slots.rmdToAccount = -1;
             s.accounts.tail.rmdMethod = 9;
         }},
        {"the event count in the initial values disagreeing", [](Scenario& s) { s.initial.eventCount = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scenario s = Example("couple");
        c.damage(s);
        const std::vector<unsigned char> image = Image(s);
        // The codec must keep every damaged byte, even where the typed plan has no field for it.
        EXPECT_EQ(Image(EncodePlan(DecodePlan(s))), image);
        if (std::optional<Message> broken = CheckPlanRules(s)) {
            // A value no dialog accepts (a NaN amount): the text form refuses it, naming the field.
            Scenario back;
            EXPECT_EQ(ScenarioFromJsonText(ScenarioToJsonText(s), back), broken);
            continue;
        }
        EXPECT_EQ(ThroughText(s), image);
    }
}

// The typed fields read what each stored field means for the kind (the couple example's figures).
TEST(PlanCodec, EventsReadByRole)
{
    // Decoding maps each stored record to the detail type of its kind. std::get throws if a record
    // decoded to another kind, which fails the test.
    const Plan p = DecodePlan(Example("couple"));
    ASSERT_EQ(p.events.size(), 11u);
    const auto& home = std::get<Mortgage>(p.events[4].detail);
    EXPECT_EQ(p.events[4].description, "Family home");
    EXPECT_EQ(home.price, 420000.0f);
    EXPECT_EQ(home.downPayment, 290000.0f);
    EXPECT_EQ(home.ratePercent, 4.25f);
    EXPECT_EQ(home.years, 15);
    EXPECT_EQ(home.propertyTax, 5200.0f);
    EXPECT_EQ(home.appreciationPercent, 3.0f);
    EXPECT_EQ(home.sellingExpensesPercent, 6.0f);
    EXPECT_EQ(home.saleAge, 0.0f);
    EXPECT_TRUE(home.keepDownPayment);
    EXPECT_TRUE(home.inflatePropertyTax);
    EXPECT_EQ(home.paymentAccount, AccountRef{4});

    const auto& car = std::get<Withdrawal>(p.events[7].detail);
    EXPECT_EQ(car.account, AccountRef{0});
    EXPECT_TRUE(car.growth.oneTime);
    const auto& living = std::get<BudgetWithdrawal>(p.events[6].detail);
    EXPECT_EQ(living.budget, 1);
    // An empty AccountRef means no account is chosen; it is stored as NoAccount, as the
    // access-order withdrawal in the next test shows.
    EXPECT_EQ(living.account, AccountRef{});
    const auto& roth = std::get<Transfer>(p.events[8].detail);
    EXPECT_EQ(roth.from, AccountRef{3});
    EXPECT_EQ(roth.to, AccountRef{1});
    EXPECT_EQ(std::get<RequiredDistributions>(p.events[10].detail).table, 1);

    EXPECT_EQ(p.accounts[2].rmdTable, 1);
    EXPECT_TRUE(p.accounts[2].earlyWithdrawalPenalty);
    EXPECT_EQ(p.rmd.method, RmdMethod::Proportional);
    EXPECT_EQ(p.rmd.tables[0].startAge, 73);
    EXPECT_EQ(p.budgets[0].items.size(), 8u);
    // The typed item's yearly figure is 12 × 850 = 10200.
    EXPECT_EQ(p.budgets[0].items[0].yearly, 12 * 850.0f);
}

// An event made in memory is stored with the layout's fields and markers.
TEST(PlanCodec, NewEventsTakeTheStoredLayout)
{
    // Every field of the expected record starts at zero, and only the kind is set to EventEmpty.
    ScenarioEvent cleared{};
    cleared.kind = EventEmpty;
    struct Case {
        const char* what;
        EventDetail detail;
        std::function<void(ScenarioEvent&)> expect; // the fields beyond a cleared record
    };
    Mortgage home;
    home.price = 300000;
    home.downPayment = 60000;
    home.saleAge = 70;
    home.propertyTax = 2500;
    home.keepDownPayment = true;
    home.accelerated = AcceleratedStart::AtPlanStart;
    home.paymentAccount = 2;
    // Each expectation lists the stored fields a detail fills. A mortgage puts its price in
    // amount, its down payment in secondAmount, its sale age in applyRate and its property tax in
    // thirdAmount, stores the keep-down-payment flag as account 1 and stores AtPlanStart as option
    // 2. A credit card is stored as a loan marked by CreditCardMark in applyInflation. A
    // transfer's from account goes to otherAccount and its to account to account.
    const Case cases[] = {
        {"withdrawal from an account", Withdrawal{500, AccountRef{3}, true, 200, Growth{1.5f, true, false}},
         [](ScenarioEvent& r) {
             r.kind = EventWithdrawal;
             r.amount = 500;
             r.account = 3;
             // This marks the chosen account. The access-order case below leaves years at 0 and
             // account at NoAccount.
             r.years = AccountChosenMark;
             r.otherAccount = 1;
             r.thirdAmount = 200;
             r.applyRate = 1.5f;
             r.applyInflation = 1;
         }},
        {"withdrawal by access order", Withdrawal{500, AccountRef{}, false, 0, Growth{}},
         [](ScenarioEvent& r) {
             r.kind = EventWithdrawal;
             r.amount = 500;
             r.account = NoAccount;
         }},
        {"loan paid from an account", Loan{20000, 2000, 6.5f, 5, 352.2f, 36, AccountRef{1}, 4.0f, AccountRef{2}},
         [](ScenarioEvent& r) {
             r.kind = EventLoan;
             r.amount = 20000;
             r.secondAmount = 2000;
             r.rate = 6.5f;
             r.years = 5;
             r.payment = 352.2f;
             r.applyRate = 36;
             r.account = 1;
             r.secondRate = 4.0f;
             r.paymentAccount = 2;
             // A chosen payment account is stored with its own mark beside it, not in years.
             r.paymentAccountMark = AccountChosenMark;
         }},
        {"mortgage", home,
         [](ScenarioEvent& r) {
             r.kind = EventMortgage;
             r.amount = 300000;
             r.secondAmount = 60000;
             r.applyRate = 70;
             r.thirdAmount = 2500;
             r.account = 1;
             r.option = 2;
             r.paymentAccount = 2;
             r.paymentAccountMark = AccountChosenMark;
         }},
        {"credit card", CreditCard{4200, 22.9f, 250, 50, 21, 1.75f, 880.5f, AccountRef{0}},
         [](ScenarioEvent& r) {
             r.kind = EventLoan;
             r.applyInflation = CreditCardMark;
             r.amount = 4200;
             r.rate = 22.9f;
             r.payment = 250;
             r.thirdAmount = 50;
             r.applyRate = 21;
             r.secondRate = 1.75f;
             r.secondAmount = 880.5f;
             r.account = 0;
             r.years = AccountChosenMark;
         }},
        {"budget withdrawal", BudgetWithdrawal{2, 900, AccountRef{}},
         [](ScenarioEvent& r) {
             r.kind = EventWithdrawal;
             r.option = 1;
             r.budgetNumber = 2;
             r.amount = 900;
             // A budget withdrawal stores its amount twice, in amount and in currentAmount.
             r.currentAmount = 900;
             r.account = NoAccount;
         }},
        {"transfer of all funds", Transfer{100, AccountRef{1}, AccountRef{2}, true, Growth{0, false, true}},
         [](ScenarioEvent& r) {
             r.kind = EventTransfer;
             r.amount = 100;
             r.otherAccount = 1;
             r.account = 2;
             r.allFunds = 1;
             r.oneTime = 1;
         }},
        {"rate change", RateChange{18, 3, AccountRef{}, 0},
         [](ScenarioEvent& r) {
             r.kind = EventRateChange;
             r.amount = 18;
             r.secondAmount = 3;
             r.account = NoAccount;
         }},
        {"deposit before taxes", Deposit{1000, AccountRef{4}, true, Growth{}},
         [](ScenarioEvent& r) {
             r.kind = EventDeposit;
             r.amount = 1000;
             r.account = 4;
             r.otherAccount = 1;
         }},
        {"distributions by table 3", RequiredDistributions{3},
         [](ScenarioEvent& r) {
             r.kind = EventRmd;
             r.otherAccount = 3;
         }},
        {"asset allocation", AssetAllocationWithdrawal{12000},
         [](ScenarioEvent& r) {
             r.kind = EventAssetAllocation;
             r.amount = 12000;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plan p = NewPlan();
        // The description and the ages 40 to 50 are common to every case and are also set in the
        // expected record below.
        p.events.push_back(Event{NoEventId, "An event", 40, 50, c.detail, {}});
        const Scenario s = EncodePlan(p);
        ScenarioEvent want = cleared;
        SetText(want.description, "An event");
        want.startAge = 40;
        want.endAge = 50;
        c.expect(want);
        // memcmp compares the whole record byte for byte, so any field set beyond those the case
        // lists fails it.
        EXPECT_EQ(std::memcmp(&s.events[0], &want, sizeof want), 0);
        EXPECT_EQ(s.eventCount, 1);
        // And it reads back as it was made.
        EXPECT_EQ(DecodePlan(s).events[0].detail, c.detail);
    }
}

// Editing a decoded plan changes only the bytes of what was edited.
TEST(PlanCodec, AnEditTouchesOnlyItsFields)
{
    const Scenario before = Example("couple");
    Plan p = DecodePlan(before);
    // Only the mortgage's sale age and two settings of the fourth account are changed.
    std::get<Mortgage>(p.events[4].detail).saleAge = 70;
    p.accounts[3].penaltyAge = 55;
    p.accounts[3].rmdTable = 2;
    Scenario after = EncodePlan(p);

    Scenario want = before;
    // The sale age lands in applyRate. The account's penalty age and RMD table go to the slot
    // tables at its slot, where table 2 is stored as 20, as the JSON test also expects.
    want.events[4].applyRate = 70;
    const int slot = want.account(3).slot;
    want.slots.penaltyAge[slot] = 55;
    want.slots.rmdAssignment[slot] = 20;
    EXPECT_EQ(Image(after), Image(want));

    // Another kind starts from a cleared record; the plan's other events keep theirs.
    p.events[0].detail = Withdrawal{700, AccountRef{}, false, 0, Growth{}};
    after = EncodePlan(p);
    EXPECT_EQ(after.events[0].kind, EventWithdrawal);
    EXPECT_EQ(after.events[0].otherAccount, 0); // the deposit's "taxed" flag is gone
    EXPECT_EQ(after.events[0].account, NoAccount);
    // With no account chosen, years holds 0 rather than the chosen mark.
    EXPECT_EQ(after.events[0].years, 0);
    // Event 1 was not edited and must keep every byte.
    EXPECT_EQ(std::memcmp(&after.events[1], &before.events[1], sizeof(ScenarioEvent)), 0);
}

// Accounts keep their per-account settings through removal and reordering; a new account takes a
// slot no other uses.
TEST(PlanCodec, AccountsKeepTheirSettingsWhenTheListChanges)
{
    Plan p = DecodePlan(Example("couple"));
    const Account pats401k = p.accounts[2];
    // The couple example has seven accounts: seven less two plus one gives the six asserted below.
    // The account saved as pats401k starts at index 2 and moves to 1 when the first is erased. The
    // swap of 0 and 3 leaves it alone, so it must decode back at index 1.
    p.accounts.erase(p.accounts.begin()); // the first and the last go
    p.accounts.pop_back();
    std::swap(p.accounts[0], p.accounts[3]); // two change places
    Account fresh;
    fresh.id = 7;
    fresh.name = "New savings";
    fresh.penaltyAge = 50;
    fresh.penaltyPercent = 25;
    p.accounts.push_back(fresh);
    // Raising the next id from 7 gives the 8 expected in the stored tail.
    ++p.nextAccountId;

    const Scenario s = EncodePlan(p);
    ASSERT_EQ(s.accountCount(), 6);
    // Six distinct slots show that reordering kept each account's slot and that the new account
    // took a free one.
    std::set<int> slots;
    for (int i = 0; i < s.accountCount(); ++i) slots.insert(s.account(i).slot);
    EXPECT_EQ(slots.size(), 6u);
    EXPECT_EQ(GetText(s.account(5).name), "New savings");
    EXPECT_EQ(s.account(5).id, 7);
    // The new account's penalty settings are stored in the slot tables at whichever slot it was
    // given.
    EXPECT_EQ(s.slots.penaltyAge[s.account(5).slot], 50.0f);
    EXPECT_EQ(s.slots.penaltyRate[s.account(5).slot], 25.0f);
    EXPECT_EQ(s.accounts.tail.nextAccountId, 8u);
    // The record of a used position past the new count is blank again.
    EXPECT_EQ(GetText(s.account(6).name), "");

    const Plan back = DecodePlan(s);
    EXPECT_EQ(back.accounts.size(), 6u);
    EXPECT_TRUE(back.accounts[1] == pats401k);
    EXPECT_EQ(back.accounts[5].name, "New savings");
}

TEST(PlanCodec, DecodedPlansCompareEqualAndEncodeToThemselves)
{
    Scenario s = Example("maximal");
    // Event ids live in the scenario's eventIds array rather than in the records, so they must be
    // assigned before decoding and are carried into the plan's events.
    EnsureEventIds(s);
    const Plan p = DecodePlan(s);
    EXPECT_TRUE(p == DecodePlan(s));
    // Equality covers the whole plan, so decode, encode, decode must match field for field.
    EXPECT_TRUE(DecodePlan(EncodePlan(p)) == p);
    // The events' identities go with them (they are never stored).
    EXPECT_EQ(p.events[7].id, s.eventIds[7]);
    Plan reordered = p;
    std::swap(reordered.events[0], reordered.events[7]);
    const Scenario back = EncodePlan(reordered);
    // Swapping two events moves their ids and their stored records together.
    EXPECT_EQ(back.eventIds[0], s.eventIds[7]);
    EXPECT_EQ(std::memcmp(&back.events[0], &s.events[7], sizeof(ScenarioEvent)), 0);
    Plan edited = p;
    edited.initial.taxPercent = 25;
    EXPECT_FALSE(edited == p);
    // A plan written by hand (no kept records) encodes as a new scenario would hold it.
    Scenario fresh;
    NewScenario(fresh);
    EXPECT_EQ(Image(EncodePlan(NewPlan())), Image(fresh));
}

} // namespace
} // namespace tv::plan
