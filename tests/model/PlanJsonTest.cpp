/*
 * Tests the JSON text form of a scenario, read by ScenarioFromJsonText and written by
 * ScenarioToJsonText, comparing scenarios by their file images. Version 2 text names fields by
 * their role and fills what it omits from the scenario it is read into. A mistake is refused with
 * the path of the offending field, and the start age already in the scenario is left as it was.
 * The first text form, which names stored fields, must still build the same images as the
 * examples, and values the typed fields do not carry travel under "stored" and come back.
 */
#include "model/ScenarioFile.h"
#include "model/ScenarioJson.h"
#include "model/ScenarioLoad.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tv {
namespace {

namespace fs = std::filesystem;

// Takes the scenario by value and returns its file image, for byte-for-byte comparison.
std::vector<unsigned char> Image(Scenario s)
{
    return ScenarioFileImage(s);
}

TEST(PlanJson, HandWrittenPlanTakesDefaultsAndTheStoredLayout)
{
    // Omitted fields take a new scenario's values. An account without an id takes its position,
    // and the IRA's id 9 raises the next id. The card's paymentAccount of 9 names that id, not a
    // position.
    const char* text = R"({"format": "tallyvale-scenario", "version": 2,
        "initial": {"startAge": 45, "endAge": 90, "useBirthday": true, "birthMonth": 6, "birthDay": 2},
        "accounts": [{"name": "Savings", "amount": 10000, "ratePercent": 5},
                     {"id": 9, "name": "IRA", "kind": "retirement savings", "amount": 30000, "ratePercent": 7,
                      "penaltyAge": 55, "rmdTable": 2}],
        "events": [
          {"kind": "mortgage", "description": "Home", "startAge": 45, "endAge": 75, "price": 420000,
           "downPayment": 290000, "ratePercent": 4.25, "years": 30, "saleAge": 70, "propertyTax": 5200,
           "keepDownPayment": true, "paymentAccount": 0},
          {"kind": "withdrawal", "description": "Living", "startAge": 45, "endAge": 90, "amount": 30000,
           "account": null},
          {"kind": "credit card", "description": "Visa", "startAge": 45, "endAge": 48, "balance": 4000,
           "monthlyCharges": 50, "paymentAccount": 9}]})";
    Scenario s;
    NewScenario(s);
    auto err = ScenarioFromJsonText(text, s);
    // The streamed text is evaluated only when the assertion fails, that is, only when err holds a
    // message.
    ASSERT_FALSE(err) << err->text;

    EXPECT_EQ(s.initial.startAge, 45.0f);
    EXPECT_EQ(s.initial.useBirthday, 1);
    EXPECT_EQ(s.initial.taxRate, 15.0f);     // a new scenario's
    EXPECT_EQ(s.initial.inflationRate, 4.0f);
    ASSERT_EQ(s.accountCount(), 2);
    EXPECT_EQ(s.account(0).id, 0);           // its position
    EXPECT_EQ(s.account(0).kind, KindInvestment);
    EXPECT_EQ(s.account(1).id, 9);
    // This is one past the largest id, 9.
    EXPECT_EQ(s.accounts.tail.nextAccountId, 10u);
    EXPECT_EQ(s.slots.penaltyAge[s.account(1).slot], 55.0f);
    EXPECT_EQ(s.slots.rmdAssignment[s.account(1).slot], 20);
    // Totals are summed by account kind: the Savings account counts as investment and the IRA as
    // retirement.
    EXPECT_EQ(s.initial.investmentTotal, 10000.0f);
    EXPECT_EQ(s.initial.retirementTotal, 30000.0f);
    EXPECT_EQ(s.account(1).balance, 30000.0f);

    ASSERT_EQ(s.eventCount, 3);
    const ScenarioEvent& home = s.events[0];
    EXPECT_EQ(home.kind, EventMortgage);
    EXPECT_EQ(home.amount, 420000.0f);
    EXPECT_EQ(home.secondAmount, 290000.0f);
    // The sale age is stored in applyRate and the property tax in thirdAmount, the same layout the
    // codec uses.
    EXPECT_EQ(home.applyRate, 70.0f);
    EXPECT_EQ(home.thirdAmount, 5200.0f);
    EXPECT_EQ(home.account, 1);
    EXPECT_EQ(home.paymentAccount, 0);
    EXPECT_EQ(home.paymentAccountMark, AccountChosenMark);
    // A null account is stored as NoAccount, with no chosen mark in years.
    EXPECT_EQ(s.events[1].account, NoAccount);
    EXPECT_EQ(s.events[1].years, 0);
    EXPECT_EQ(s.events[2].applyInflation, CreditCardMark);
    EXPECT_EQ(s.events[2].thirdAmount, 50.0f);
    // The card's payment account is stored in account, with the chosen mark in years rather than
    // in paymentAccountMark.
    EXPECT_EQ(s.events[2].account, 9);
    EXPECT_EQ(s.events[2].years, AccountChosenMark);
    // Budgets and RMD table descriptions that the text omits take default names.
    EXPECT_EQ(GetText(s.budgets[2].name), "Budget 3");
    EXPECT_EQ(GetText(s.slots.tableDescription[1]), "IRA 2");
}

// Each body puts one mistake into an otherwise minimal version 2 text. The mistakes include
// storage names such as taxRate, secondAmount or paymentAccountMark, which version 2 refuses. The
// error text must contain the path given for the case.
TEST(PlanJson, MistakesAreRefusedWithThePlace)
{
    struct Case {
        const char* body; // inside {"version": 2, ...}
        const char* where;
    } cases[] = {
        {R"("initial": {"taxPercent": "high"})", "initial.taxPercent"},
        {R"("initial": {"taxRate": 20})", "initial.taxRate"},
        {R"("events": [{"kind": "mortgag"}])", "events[0].kind"},
        {R"("events": [{"description": "no kind"}])", "events[0].kind"},
        {R"("events": [{"kind": "mortgage", "secondAmount": 5}])", "events[0].secondAmount"},
        {R"("events": [{"kind": "loan", "paymentAccount": 65535}])", "events[0].paymentAccount"},
        {R"("events": [{"kind": "deposit", "stored": {"bogus": 1}}])", "events[0].stored.bogus"},
        {R"("accounts": [{"name": "This name is far too long for its field"}])", "accounts[0].name"},
        {R"("accounts": [{"kind": "pension"}])", "accounts[0].kind"},
        {R"("budgets": [{"items": [{"monthly": "yes"}]}])", "budgets[0].items[0].monthly"},
        {R"("rmd": {"tables": [{"divisors": [1, "x"]}]})", "rmd.tables[0].divisors"},
        {R"("stored": {"slotz": {}})", "stored.slotz"},
        {R"("paymentAccountMark": 438)", "paymentAccountMark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        Scenario s;
        NewScenario(s);
        // A value set before reading must survive the refused read, which the last check confirms.
        s.initial.startAge = 50;
        auto err = ScenarioFromJsonText(std::string(R"({"version": 2, )") + c.body + "}", s);
        ASSERT_TRUE(err);
        EXPECT_EQ(err->caption, "FILE WARNING");
        EXPECT_NE(err->text.find(c.where), std::string::npos) << err->text;
        EXPECT_EQ(s.initial.startAge, 50.0f);
    }
}

// The first text form, which names the stored fields, still reads: the fuzz seeds kept in it
// build the same files as the examples do.
TEST(PlanJson, FirstFormStillBuildsTheSameFiles)
{
    // The seeds sit in the fuzz corpus under the source root, two levels above TV_TEST_DATA.
    const fs::path seeds = fs::path(TV_TEST_DATA).parent_path().parent_path() / "fuzz/corpus/fuzz_scenario_json";
    for (const char* stem : {"couple", "young-saver"}) {
        SCOPED_TRACE(stem);
        std::ifstream f(seeds / (std::string(stem) + ".json"));
        const std::string first{std::istreambuf_iterator<char>(f), {}};
        // A storage name such as secondAmount marks the first form, which version 2 text would
        // refuse.
        ASSERT_NE(first.find("\"secondAmount\""), std::string::npos); // it is the first form
        Scenario a, b;
        NewScenario(a);
        NewScenario(b);
        ASSERT_FALSE(ScenarioFromJsonText(first, a));
        // LoadScenarioAnyFormat returns an error on failure, so a false result means the example
        // loaded.
        ASSERT_FALSE(LoadScenarioAnyFormat(b, fs::path(TV_EXAMPLES_JSON) / (std::string(stem) + ".json")));
        EXPECT_EQ(Image(a), Image(b));
    }
}

// The text written names fields by their role; what the typed fields do not carry (here values a
// projection left in the records) goes under "stored" and comes back.
TEST(PlanJson, WrittenTextNamesRolesAndKeepsTheRest)
{
    Scenario s;
    NewScenario(s);
    ASSERT_TRUE(ReadScenario(s, fs::path(TV_EXAMPLES_BIN) / "couple.RET").ok());
    const std::string plain = ScenarioToJsonText(s);
    EXPECT_NE(plain.find("\"version\": 2"), std::string::npos);
    EXPECT_NE(plain.find("\"downPayment\": 290000.0"), std::string::npos);
    EXPECT_NE(plain.find("\"keepDownPayment\": true"), std::string::npos);
    // With no leftover run values, nothing goes under "stored" and no storage name is written.
    for (const char* storageName : {"secondAmount", "thirdAmount", "applyRate\"", "paymentAccountMark", "\"stored\""})
        EXPECT_EQ(plain.find(storageName), std::string::npos) << storageName;

    // These run values have no typed field, so they must be written under the mortgage's "stored"
    // object.
    s.events[4].runField1 = 12.5f;
    s.events[4].done = 1;
    const std::string withRemnants = ScenarioToJsonText(s);
    // The search includes the exact line breaks and indentation of the written text. On failure,
    // the output shows the text from 40 characters before the mortgage's description.
    EXPECT_NE(withRemnants.find("\"stored\": {\n        \"runField1\": 12.5,\n        \"done\": 1\n      }"),
              std::string::npos)
        << withRemnants.substr(withRemnants.find("Family home") - 40, 900);
    Scenario back;
    NewScenario(back);
    ASSERT_FALSE(ScenarioFromJsonText(withRemnants, back));
    // Reading the text back restores the run values, so both images match.
    EXPECT_EQ(Image(back), Image(s));
}

} // namespace
} // namespace tv
