// Statements rather than balance lists: transaction exports, OFX and QFX downloads, holdings of
// several broker accounts, other code pages, and updates that must not set one account twice.
// Every expected name and amount is read off the fixture by hand.
#include "model/DelimitedImport.h"
#include "model/ImportAssistant.h"
#include "model/ImportProfiles.h"
#include "model/OfxImport.h"
#include "model/ScenarioFile.h"
#include "model/Text.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <sys/wait.h>

namespace tv {
namespace {

// Resolves a fixture name against the TV_TEST_DATA directory, under import/assistant; nothing here
// checks that the file exists.
std::filesystem::path Fixture(const std::string& name)
{
    return std::filesystem::path(TV_TEST_DATA) / "import" / "assistant" / name;
}

// One account as the tests compare it, read back from a scenario after creation rather than from
// the analysis rows.
struct Expected {
    std::string name8; // the record's 8-bit name
    // Compared at float precision by ExpectAccounts, so the double literal in a case only has to
    // agree to single precision.
    double amount;
    // Compared exactly against kind constants such as KindInvestment or KindTaxFree.
    int kind;
};

// Builds the accounts from the analysis rows in a fresh scenario and reads them back in the
// scenario's index order. Rows that CreateAccountsFromRows leaves out do not appear, so an empty
// result means nothing was created.
std::vector<Expected> Created(const AssistantAnalysis& a)
{
    Scenario s;
    NewScenario(s);
    CreateAccountsFromRows(s, a.rows);
    std::vector<Expected> out;
    for (int i = 0; i < s.accountCount(); ++i)
        out.push_back({GetText(s.account(i).name), s.account(i).initialAmount, s.account(i).kind});
    return out;
}

// Asserts the count first because the loop indexes got by want's indices; a size mismatch must
// stop before an out-of-range read.
void ExpectAccounts(const std::vector<Expected>& got, const std::vector<Expected>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].name8);
        EXPECT_EQ(got[i].name8, want[i].name8);
        // Both sides are narrowed to float, so an amount that passed through single precision,
        // such as 1234.56, still matches its double literal.
        EXPECT_FLOAT_EQ(static_cast<float>(got[i].amount), static_cast<float>(want[i].amount));
        EXPECT_EQ(got[i].kind, want[i].kind);
    }
}

// Each case names a transaction-list fixture with the one account it must give, the balance date
// and the currency the analysis must report.
TEST(StatementImport, TransactionListsGiveTheirAccountAtItsBalance)
{
    struct Case {
        const char* file;
        std::vector<Expected> accounts;
        // Compared as a string with balanceDate; an empty entry means the file yields no date.
        const char* date;
        // Also decides the expected note at the end of the loop: an empty currency means the note
        // must be empty too.
        const char* currency;
    } cases[] = {
        // "Kontostand vom 30.11.2023:";"1.234,56 EUR" above the bookings.
        {"tx-preamble-de.csv", {{"Girokonto", 1234.56, KindInvestment}}, "2023-11-30", "EUR"},
        // Newest first, two bookings on the last day: the first row of that day is the latest.
        {"checking-activity.csv", {{"Checking activity", 2345.10, KindInvestment}}, "2023-12-01", ""},
        // "Saldo 17'173.76 CHF" above, apostrophe grouping in the table.
        {"ch-saldo.csv", {{"Privatkonto", 17173.76, KindInvestment}}, "", "CHF"},
        // "Available Balance 6,666.66" above debit and credit columns.
        {"tx-available.csv", {{"Everyday Account", 6666.66, KindInvestment}}, "", ""},
        // A closing-balance line under the table.
        {"tx-closing.csv", {{"Tx closing", 3210.00, KindInvestment}}, "2023-10-28", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // An empty layout leaves every choice to detection.
        AssistantAnalysis a = AnalyseImportFile(Fixture(c.file), {});
        // Text streamed after << is evaluated only when the assertion fails, that is only when
        // failure holds a value, so the dereference is never reached on success.
        ASSERT_FALSE(a.failure) << a.failure->text;
        EXPECT_TRUE(a.transactions);
        EXPECT_EQ(a.balanceDate, c.date);
        // A transaction list stands for a single account, so exactly one row is expected whatever
        // the number of bookings.
        ASSERT_EQ(a.rows.size(), 1u);
        EXPECT_EQ(a.rows[0].currency, c.currency);
        ExpectAccounts(Created(a), c.accounts);
        // A balance in another currency is taken as written, and the account's note says so,
        // in the saved file too.
        Scenario s;
        // A second scenario is built here because Created keeps only names and amounts and drops
        // the scenario whose note is checked.
        NewScenario(s);
        CreateAccountsFromRows(s, a.rows);
        // For example, CHF gives "Balance in CHF (not converted)".
        const std::string note = *c.currency ? std::string("Balance in ") + c.currency + " (not converted)" : "";
        EXPECT_EQ(AccountNote(s, s.account(0)), note);
        // The note must survive writing the scenario to a byte image and reading it back into a
        // separate scenario.
        const std::vector<unsigned char> image = ScenarioFileImage(s);
        Scenario back;
        ASSERT_TRUE(ReadScenarioBytes(back, image.data(), image.size(), "t.RET").ok());
        EXPECT_EQ(AccountNote(back, back.account(0)), note);
    }
}

TEST(StatementImport, ATransactionListWithoutABalanceCreatesNothing)
{
    // A transaction list with no balance anywhere must fail, and the failure carries the
    // explanation shown to the user.
    AssistantAnalysis a = AnalyseImportFile(Fixture("tx-no-balance.csv"), {});
    ASSERT_TRUE(a.failure);
    EXPECT_NE(a.failure->text.find("This file lists transactions, not balances"), std::string::npos);
    EXPECT_TRUE(a.rows.empty());
    EXPECT_TRUE(Created(a).empty());
    // Read row by row when the user says it is not a statement: payees are not accounts, but
    // the user asked for it.
    AssistantLayout rows;
    // Overrides detection; only the flag coming back false is checked here, not the rows that
    // result.
    rows.transactions = false;
    EXPECT_FALSE(AnalyseImportFile(Fixture("tx-no-balance.csv"), rows).transactions);
}

TEST(StatementImport, AFileOfSeveralTablesOffersEach)
{
    // The file holds two tables; the default analysis picks one and lists both.
    AssistantAnalysis a = AnalyseImportFile(Fixture("multi-table.csv"), {});
    ASSERT_FALSE(a.failure);
    ASSERT_EQ(a.tables.size(), 2u);
    EXPECT_EQ(a.table, 0); // the balances come first
    ExpectAccounts(Created(a), {{"Everyday Checking", 1250.00, KindInvestment}, {"High Yield Savings", 9800.00, KindInvestment}});
    AssistantLayout second;
    // Selects the second table by index, which the analysis reads as a transaction list.
    second.table = 1;
    a = AnalyseImportFile(Fixture("multi-table.csv"), second);
    ASSERT_FALSE(a.failure);
    EXPECT_TRUE(a.transactions);
    ASSERT_EQ(a.rows.size(), 1u);
    // Taken from the table's running balance column rather than added up from the bookings.
    EXPECT_DOUBLE_EQ(*a.rows[0].amount, 1250.00); // the latest running balance, 2023-11-30
}

TEST(StatementImport, OfxStatementsGiveBalancesAndPositions)
{
    AssistantAnalysis bank = AnalyseImportFile(Fixture("bank-statement.ofx"), {});
    ASSERT_FALSE(bank.failure) << bank.failure->text;
    // The format is reported by name, which the tests use to tell OFX from QIF.
    EXPECT_EQ(bank.format, "OFX");
    EXPECT_EQ(bank.balanceDate, "2023-11-30");
    // The card's balance stays negative; its account gets KindAsset while the checking account
    // gets KindInvestment.
    ExpectAccounts(Created(bank), {{"Checking 6789", 2345.67, KindInvestment}, {"Credit Card 4321", -512.34, KindAsset}});
    // The row itself carries the liability flag, separate from the kind given to the created
    // account.
    EXPECT_TRUE(bank.rows[1].liability);

    AssistantAnalysis inv = AnalyseImportFile(Fixture("investment-statement.qfx"), {});
    ASSERT_FALSE(inv.failure) << inv.failure->text;
    // The trailing space comes from cutting a longer holding name to the record's 28 characters:
    // "Vanguard Total Stock Market " is exactly 28.
    ExpectAccounts(Created(inv), {{"Vanguard Total Stock Market ", 2205.00, KindInvestment},
                                  {"Example Bond Index Fund", 4321.00, KindInvestment},
                                  {"Available Cash", 150.25, KindInvestment}});
    AssistantLayout grouped;
    grouped.grouping = HoldingGrouping::PerAccount;
    inv = AnalyseImportFile(Fixture("investment-statement.qfx"), grouped);
    // Grouping per account sums every position and the cash into one account named after the
    // statement's account: 2205.00 + 4321.00 + 150.25 = 6676.25.
    ExpectAccounts(Created(inv), {{"Investment 5678", 2205.00 + 4321.00 + 150.25, KindInvestment}});

    // The same statement handed over as bytes (no file of its own) reads the same.
    std::ifstream in(Fixture("bank-statement.ofx"), std::ios::binary);
    // The extra parentheses around the first argument stop the declaration being read as a
    // function declaration; the string gets every byte of the file.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // AnalyseImport works from the bytes alone, with no path to guess the format from, and still
    // finds both accounts.
    EXPECT_EQ(AnalyseImport(bytes, {}).rows.size(), 2u);
}

TEST(StatementImport, TheOfxReaderRunsApartAndItsFailuresAreSaid)
{
    // What the OFX reader program may do on a hostile file, played by stand-ins, with the message
    // the person gets; nothing is imported and this process goes on.
    struct Case {
        const char* what;
        std::vector<std::string> command;
        // The time limit given to the reader; only the endless case lowers it, to 2, so its
        // message names 2 seconds.
        int seconds;
        const char* said;
    };
    // In each /bin/sh -c command the word after the script becomes $0, so in the crash case $$ is
    // the shell's own pid and the shell kills itself with SIGSEGV.
    const Case cases[] = {
        {"crash", {"/bin/sh", "-c", "kill -SEGV $$", "sh"}, 20, "crashed on this file (Segmentation fault)"},
        {"endless", {"/bin/sh", "-c", "exec sleep 30", "sh"}, 2, "took longer than 2 seconds and was stopped"},
        {"garbage", {"/bin/echo", "A\tgarbage"}, 20, "cut short or garbled"},
        {"cut short", {"/bin/sh", "-c", "printf 'T\t3\n'", "sh"}, 20, "cut short or garbled"},
        {"refusal", {"/bin/sh", "-c", "exit 3", "sh"}, 20, "could not read this file (exit status 3)"},
        {"missing", {"/nonexistent/tallyvale-ofx"}, 20, "could not be started (No such file or directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A default OfxReader with only its command and time limit replaced; other limits keep
        // their defaults.
        OfxReader reader;
        reader.command = c.command;
        reader.limits.seconds = c.seconds;
        AssistantAnalysis a = AnalyseOfxFile(Fixture("bank-statement.ofx"), {}, reader);
        ASSERT_TRUE(a.failure);
        EXPECT_NE(a.failure->text.find(c.said), std::string::npos) << a.failure->text;
        // No partial rows may come back from a failed read.
        EXPECT_TRUE(a.rows.empty());
    }
    // The memory limit holds in the reader: a program that asks for more than it may take fails
    // there, with a message here.
    OfxReader greedy;
    // Asks for a 2 GiB bytearray (1 << 31 bytes).
    greedy.command = {"/usr/bin/python3", "-c", "x = bytearray(1 << 31)"};
    // 256 MiB, that is 268,435,456 bytes, far below the 2 GiB requested above.
    greedy.limits.memoryBytes = 256u << 20;
    // Skipped when python3 is not at that path, so the check depends on the machine running the
    // tests.
    if (std::filesystem::exists(greedy.command[0])) {
        AssistantAnalysis a = AnalyseOfxFile(Fixture("bank-statement.ofx"), {}, greedy);
        ASSERT_TRUE(a.failure);
        // Python exits with status 1 on an uncaught MemoryError, which the analysis reports as the
        // reader's exit status.
        EXPECT_NE(a.failure->text.find("could not read this file (exit status 1)"), std::string::npos) << a.failure->text;
    }
    // The real reader beside the tests reads the statement.
    EXPECT_NE(DefaultOfxReader().command.front().find("tallyvale-ofx"), std::string::npos);
    // The overload without a reader uses the default one and must read the fixture without
    // failing.
    EXPECT_FALSE(AnalyseOfxFile(Fixture("bank-statement.ofx"), {}).failure);
}

TEST(StatementImport, QifOpeningBalancesGiveTheAccountsAndTransactionsAloneAreSaid)
{
    // Checking: 1,000.00 - 45.20 + 2,500.00 - 120.35; the card: -250.00 - 89.99 + 250.00.
    AssistantAnalysis a = AnalyseImportFile(Fixture("opening-balance.qif"), {});
    // Each account's balance is its opening balance plus every later transaction in the file.
    ASSERT_FALSE(a.failure) << a.failure->text;
    EXPECT_EQ(a.format, "QIF");
    EXPECT_EQ(a.balanceDate, "2024-01-28");
    ASSERT_EQ(a.rows.size(), 2u);
    EXPECT_EQ(a.rows[0].name, "Everyday Checking");
    // 1,000.00 − 45.20 + 2,500.00 − 120.35 = 3,334.45, compared in double precision.
    EXPECT_NEAR(*a.rows[0].amount, 3334.45, 1e-9);
    // The opening entry is not counted among the transactions: four entries give "plus 3
    // transactions".
    EXPECT_EQ(a.rows[0].note, "Opening balance 1,000.00 of 2024-01-01 plus 3 transactions to 2024-01-28");
    EXPECT_EQ(a.rows[1].name, "Visa Card");
    // −250.00 − 89.99 + 250.00 = −89.99, which keeps the card negative.
    EXPECT_NEAR(*a.rows[1].amount, -89.99, 1e-9);
    EXPECT_TRUE(a.rows[1].liability);
    const std::vector<Expected> created = Created(a);
    ASSERT_EQ(created.size(), 2u);
    // After creation the amounts are compared as floats, matching how ExpectAccounts compares.
    EXPECT_FLOAT_EQ(static_cast<float>(created[0].amount), 3334.45f);
    EXPECT_FLOAT_EQ(static_cast<float>(created[1].amount), -89.99f);

    // QIF without an opening balance fails with the same message as a CSV transaction list.
    AssistantAnalysis bare = AnalyseImportFile(Fixture("transactions-only.qif"), {});
    ASSERT_TRUE(bare.failure);
    EXPECT_NE(bare.failure->text.find("This file lists transactions, not balances"), std::string::npos);
    EXPECT_TRUE(bare.rows.empty());
    EXPECT_TRUE(Created(bare).empty());
}

TEST(StatementImport, HoldingsOfSeveralAccountsKeepTheirAccounts)
{
    AssistantAnalysis a = AnalyseImportFile(Fixture("positions-two-accounts.csv"), {});
    ASSERT_FALSE(a.failure);
    // Column 0 is recognised as naming each holding's account.
    EXPECT_EQ(a.accountColumn, 0);
    // "ROTH IRA ...1234 - " and the holding, cut to the record's 28 characters.
    ExpectAccounts(Created(a), {{"ROTH IRA ...1234 - Vanguard ", 11000.00, KindTaxFree},
                                {"ROTH IRA ...1234 - Cash & Ca", 1500.00, KindTaxFree},
                                {"INDIVIDUAL ...5678 - Apple I", 3800.00, KindInvestment},
                                {"INDIVIDUAL ...5678 - Cash & ", 2250.50, KindInvestment}});
    // Grouping per account adds up the holdings: 11000.00 + 1500.00 = 12500.00 and 3800.00 +
    // 2250.50 = 6050.50.
    AssistantLayout perAccount;
    perAccount.grouping = HoldingGrouping::PerAccount;
    a = AnalyseImportFile(Fixture("positions-two-accounts.csv"), perAccount);
    // Each grouped account keeps the kind its holdings had, KindTaxFree for ROTH and
    // KindInvestment for INDIVIDUAL.
    ExpectAccounts(Created(a), {{"ROTH IRA ...1234", 12500.00, KindTaxFree}, {"INDIVIDUAL ...5678", 6050.50, KindInvestment}});
}

TEST(StatementImport, AmountsOutsideTheAccountRuleAreLeftOutWithTheRange)
{
    // The exact note set on each row outside the range.
    const std::string refused = "Left out: the amount must be between -$100,000,000.00 and $100,000,000.00";
    // The range is inclusive: exactly ±100,000,000.00 is kept, while 100,000,000.01 and
    // −100,000,001.00 are not.
    AssistantAnalysis a = AnalyseImport("Account,Balance\n"
                                        "Top,\"100,000,000.00\"\n"
                                        "Bottom,\"-100,000,000.00\"\n"
                                        "Over,\"100,000,000.01\"\n"
                                        "Under,\"-100,000,001.00\"\n"
                                        "Huge,1e300\n",
                                        {});
    ASSERT_FALSE(a.failure);
    ASSERT_EQ(a.rows.size(), 5u);
    EXPECT_TRUE(a.rows[0].include);
    EXPECT_TRUE(a.rows[1].include);
    for (std::size_t i : {2u, 3u}) {
        EXPECT_FALSE(a.rows[i].include) << i;
        EXPECT_EQ(a.rows[i].note, refused) << i;
    }
    // 1e300 is left out too, but its note is not checked.
    EXPECT_FALSE(a.rows[4].include);
    // Only rows still included become accounts, so the three left out create nothing.
    ExpectAccounts(Created(a), {{"Top", 100000000.0, KindInvestment}, {"Bottom", -100000000.0, KindInvestment}});

    // Holdings each within the rule whose account adds up beyond it.
    AssistantLayout perAccount;
    perAccount.grouping = HoldingGrouping::PerAccount;
    // Each holding is 60,000,000.00 and within the range, but grouped per account BIG sums to
    // 120,000,000.00 and is refused.
    a = AnalyseImport("Account Name,Description,Market Value\n"
                      "BIG ...1111,Fund A,\"60,000,000.00\"\n"
                      "BIG ...1111,Fund B,\"60,000,000.00\"\n"
                      "SMALL ...2222,Fund C,\"1,000.00\"\n",
                      perAccount);
    ASSERT_FALSE(a.failure);
    // Three holdings collapse to two rows, one per account name.
    ASSERT_EQ(a.rows.size(), 2u);
    EXPECT_FALSE(a.rows[0].include);
    EXPECT_EQ(a.rows[0].note, refused);
    ExpectAccounts(Created(a), {{"SMALL ...2222", 1000.0, KindInvestment}});

    // A row ticked and edited beyond the rule afterwards is not applied.
    std::vector<AssistantRow> rows = a.rows;
    // 2e8 is 200,000,000, double the upper limit.
    rows[1].amount = 2e8;
    Scenario s;
    NewScenario(s);
    // CreateAccountsFromRows checks the range again, so row 1, still included, is refused, and row
    // 0 stays left out.
    EXPECT_EQ(CreateAccountsFromRows(s, rows).created, 0);
}

TEST(StatementImport, CodePagesAreReadAndNamesKeepCloseLetters)
{
    AssistantAnalysis a = AnalyseImportFile(Fixture("cz-1250.csv"), {});
    ASSERT_FALSE(a.failure);
    // The code page is detected from the bytes.
    EXPECT_EQ(a.encoding, TextEncoding::Windows1250);
    EXPECT_STREQ(EncodingName(a.encoding), "Windows-1250");
    // SpaceComma is the format the amounts were read in.
    EXPECT_EQ(a.numberFormat, NumberFormat::SpaceComma);
    // Windows-1252 holds ž, ý, í and ú; ě, č, ř and ů become e, c, r and u.
    ExpectAccounts(Created(a), {{"Be\x9En\xFD \xFA" "cet", 12345.67, KindInvestment},
                                {"Sporic\xED \xFA" "cet", 50000.00, KindInvestment},
                                {"\xDAver na bydlen\xED", -1250000.00, KindAsset}, // a loan
                                {"Term\xEDnovan\xFD vklad", 100000.00, KindInvestment}});
    // The currency found in the file is kept on the row.
    EXPECT_EQ(a.rows[0].currency, "CZK");
    // The encoding can be named as the detector and iconv name it.
    EXPECT_EQ(EncodingFromName("cp1250"), TextEncoding::Windows1250);
    // Only checks that some encoding is returned, not which one.
    EXPECT_EQ(EncodingFromName("ISO-8859-2").has_value(), true);
}

// Builds a plan whose accounts carry the given names in order, each at 1.0, so a test can tell
// which accounts an update left untouched. Each Fill targets index accountCount(), so every
// account is appended, and Confirm must follow before the next one.
Scenario PlanWith(std::initializer_list<const char*> names)
{
    Scenario s;
    NewScenario(s);
    for (const char* n : names) {
        FillImportedAccount(s, s.accountCount(), n, 1.0f);
        ConfirmImportedAccount(s);
    }
    return s;
}

TEST(StatementImport, UpdatesNeverLetTwoRowsSetOneAccount)
{
    // Indexes 0 Checking, 1 and 2 Savings, 3 Brokerage, 4 Car.
    Scenario s = PlanWith({"Checking", "Savings", "Savings", "Brokerage", "Car"});
    AssistantAnalysis a = AnalyseImportFile(Fixture("update-duplicates.csv"), {});
    ASSERT_FALSE(a.failure);
    // The include flags are read after matching, which leaves out every row that cannot be tied to
    // exactly one account.
    std::vector<UpdateChoice> choices = MatchUpdateRows(s, a.rows);
    ASSERT_EQ(a.rows.size(), 4u);
    EXPECT_TRUE(a.rows[0].include);
    EXPECT_EQ(choices[0].account, 0);
    EXPECT_FALSE(a.rows[1].include); // two Savings in the plan
    // Both Savings accounts are offered, leaving the pick to the user.
    EXPECT_EQ(choices[1].candidates, (std::vector<int>{1, 2}));
    EXPECT_FALSE(a.rows[2].include); // two Brokerage rows in the file
    EXPECT_FALSE(a.rows[3].include);
    // Car has no row in the file and is reported by its index.
    EXPECT_EQ(AccountsMissingFromUpdate(s, a.rows, choices), std::vector<int>{4});

    AssistantOutcome out = ApplyUpdateRows(s, a.rows, choices);
    // Only row 0 is applied: Checking goes from 1.0 to 1200.0, and Brokerage keeps 1.0.
    EXPECT_EQ(out.updated, 1);
    EXPECT_FLOAT_EQ(s.account(0).initialAmount, 1200.0f);
    EXPECT_FLOAT_EQ(s.account(3).initialAmount, 1.0f);

    // Ticking both Brokerage rows is refused; picking the second Savings is applied.
    a.rows[2].include = a.rows[3].include = true;
    // Two included rows aimed at account 3 make a conflict.
    EXPECT_TRUE(UpdateConflict(s, a.rows, choices));
    a.rows[3].include = false;
    a.rows[1].include = true;
    // The user's pick goes into choices; the row alone does not say which Savings account to set.
    choices[1].account = 2;
    EXPECT_FALSE(UpdateConflict(s, a.rows, choices));
    // Row 0 is applied again with the same amount; rows 1 and 2 now set accounts 2 and 3.
    ApplyUpdateRows(s, a.rows, choices);
    // The first Savings account stays at 1.0 because the choice went to the second.
    EXPECT_FLOAT_EQ(s.account(1).initialAmount, 1.0f);
    EXPECT_FLOAT_EQ(s.account(2).initialAmount, 5000.0f);
    EXPECT_FLOAT_EQ(s.account(3).initialAmount, 20000.0f);
}

TEST(StatementImport, UpdatesMatchByAccountNumberFirst)
{
    // Indexes 0 "Credit Card 4321", 1 "Checking", 2 "Checking 6789".
    Scenario s = PlanWith({"Credit Card 4321", "Checking", "Checking 6789"});
    AssistantAnalysis a = AnalyseImportFile(Fixture("bank-statement.ofx"), {});
    std::vector<UpdateChoice> choices = MatchUpdateRows(s, a.rows);
    // The checking row goes to account 2, which carries its number, even though account 1 is also
    // named Checking.
    EXPECT_EQ(choices[0].account, 2);
    EXPECT_EQ(choices[1].account, 0);
    EXPECT_TRUE(a.rows[0].include && a.rows[1].include);
}

TEST(StatementImport, LayoutsAreKnownAgainByTheirColumnTitles)
{
    test::TempDir dir;
    // Profiles are written inside the temporary directory, so runs do not share them.
    const auto profiles = dir.path() / ImportProfilesFile;
    // This month: the user picks the amount column by hand.
    AssistantAnalysis first = AnalyseImportFile(Fixture("positions-two-accounts.csv"), {});
    AssistantLayout chosen;
    // Column 4 is the price column, not the one detection picks, so its coming back proves it was
    // stored.
    chosen.amountColumn = 4; // Price, a deliberate correction to see it come back
    chosen.grouping = HoldingGrouping::PerAccount;
    AssistantAnalysis applied = AnalyseImportFile(Fixture("positions-two-accounts.csv"), chosen);
    // ProfileOf captures the chosen layout together with what the analysis saw, and
    // RememberImportProfile must report success.
    ASSERT_TRUE(RememberImportProfile(profiles, ProfileOf(applied, chosen, std::nullopt)));

    // Next month: two more lines above the same titles.
    const auto next = dir.path() / "next.csv";
    {
        std::ifstream in(Fixture("positions-two-accounts.csv"), std::ios::binary);
        std::ofstream out(next, std::ios::binary);
        // One title line and one blank line push the table down by two, which the found profile
        // reports as skipLines 2.
        out << "Positions as of 12/31/2023\n\n" << in.rdbuf();
    }
    AssistantAnalysis guessed = AnalyseImportFile(next, {});
    // The profile is found although the table starts two lines lower.
    auto profile = FindImportProfileForFile(ReadImportProfiles(profiles), next, guessed);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->layout.skipLines, 2);
    EXPECT_EQ(profile->layout.amountColumn, 4);
    EXPECT_EQ(profile->layout.grouping, HoldingGrouping::PerAccount);
    (void)first;
}

TEST(StatementImport, AnOlderFileThanTheLastUpdateIsPointedOut)
{
    AssistantAnalysis a = AnalyseImportFile(Fixture("tx-preamble-de.csv"), {});
    // A profile built with an empty layout; only its last balance date is changed below.
    ImportProfile last = ProfileOf(a, {}, std::nullopt);
    last.lastBalanceDate = "2023-12-31";
    // The file's balance date, 2023-11-30, is before 2023-12-31, so a warning is given and it must
    // name the file's date.
    auto warning = OlderThanLastUpdate(a, last);
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->find("2023-11-30"), std::string::npos);
    last.lastBalanceDate = "2023-10-31";
    // A last update of 2023-10-31 is older than the file, so no warning.
    EXPECT_FALSE(OlderThanLastUpdate(a, last));
}

TEST(ClassicImport, ObviousFaultsAreMended)
{
    struct Case {
        const char* line;
        // The expected normalised line; every case here has one.
        std::optional<std::string> normal; // the intermediate line, or dropped
    } cases[] = {
        {"Tagesgeld\t1234,56 EUR", "Tagesgeld\t1234.56 EUR"},
        {"Depot\t1.234,56", "Depot\t1234.56"},
        {"Checking\t1,234.56", "Checking\t1234.56"},
        {"Savings\t2,000", "Savings\t2000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case goes through NormaliseLine with a tab delimiter and must keep the line.
        auto normal = NormaliseLine(c.line, '\t');
        ASSERT_EQ(normal.has_value(), c.normal.has_value());
        if (normal) {
            // Only the text after the first tab is compared.
            std::string amount = normal->substr(normal->find('\t') + 1);
            // Both sides go through CleanAmountText, so "1234,56 EUR" is compared with what
            // "1234.56 EUR" cleans to, not byte for byte.
            CleanAmountText(amount);
            std::string expected = c.normal->substr(c.normal->find('\t') + 1);
            CleanAmountText(expected);
            EXPECT_EQ(amount, expected);
        }
    }

    test::TempDir dir;
    const auto input = dir.path() / "holdings.bwi";
    {
        std::ofstream out(input, std::ios::binary);
        // Four lines give one account: Girokonto is beyond the range and the two lines with Total
        // are counted as total lines.
        out << "Vanguard Total Stock Market\t29,664.21\n"
               "Girokonto\t567890100000000\n"
               "Tagesgeld\t1234,56 EUR\n"
               "Account Total\t31,000.00\n";
    }
    Scenario s;
    NewScenario(s);
    ImportResult r = CreateAccountsFromFile(s, input, '\t', dir.path(), {});
    // Only Tagesgeld, written with a decimal comma and a currency, becomes an account.
    ASSERT_EQ(s.accountCount(), 1);
    EXPECT_EQ(GetText(s.account(0).name), "Tagesgeld");
    EXPECT_FLOAT_EQ(s.account(0).initialAmount, 1234.56f);
    // 567,890,100,000,000 is far above 100,000,000.00.
    EXPECT_EQ(r.notes.amountsTooLarge, 1);
    // Both total lines are left out, the Vanguard holding among them, and the message names it.
    EXPECT_EQ(r.notes.totalLines, 2);
    auto message = ImportNotesMessage(r.notes);
    ASSERT_TRUE(message);
    EXPECT_NE(message->text.find("Vanguard Total Stock Market"), std::string::npos);
    // The message lists each line left out for its amount under a count, with the name and amount
    // as they were read.
    EXPECT_NE(message->text.find("1 line with an amount not between -$100,000,000.00 and $100,000,000.00 was left out:\n    Girokonto 567890100000000"), std::string::npos) << message->text;
}

} // namespace
} // namespace tv

namespace tv {
namespace {

// Runs the command-line program through the shell with stdout and stderr sent to out, and stdin
// from /dev/null so a prompt gets end of input instead of waiting.
int RunCli(const std::string& args, const std::filesystem::path& out)
{
    const std::string command = std::string(TV_CLI_PATH) + " " + args + " > '" + out.string() + "' 2>&1 < /dev/null";
    int status = std::system(command.c_str());
    // std::system returns a wait status: the exit code when the program exited, otherwise −1, for
    // instance when it was killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(UpdateAssistantCommand, UpdatesWithTheSameChoicesAndRemembersTheLayout)
{
    test::TempDir dir;
    const auto plan = dir.path() / "plan.RET";
    Scenario s;
    NewScenario(s);
    // The same five accounts as PlanWith: Checking, two Savings, Brokerage and Car.
    for (const char* n : {"Checking", "Savings", "Savings", "Brokerage", "Car"}) {
        FillImportedAccount(s, s.accountCount(), n, 1.0f);
        ConfirmImportedAccount(s);
    }
    // WriteScenario returns a false value on success.
    ASSERT_FALSE(WriteScenario(s, plan));
    const std::string file = "'" + Fixture("update-duplicates.csv").string() + "'";
    const auto out = dir.path() / "out.txt";
    // Gives the program its own data directory, where the remembered layout is stored.
    const std::string data = " --data-dir '" + (dir.path() / "data").string() + "'";

    // Without --yes nothing is written; two rows for Brokerage and two Savings wait for picks.
    EXPECT_EQ(RunCli("update --assistant '" + plan.string() + "' " + file + data, out), 1);
    std::string printed = test::TempDir::ReadFile(out);
    EXPECT_NE(printed.find("5  Car"), std::string::npos) << printed;
    // Both Brokerage rows chosen by hand: refused.
    EXPECT_EQ(RunCli("update --assistant '" + plan.string() + "' " + file + " --account 3=4 --account 4=4 --yes", out), 1);
    EXPECT_NE(test::TempDir::ReadFile(out).find("Rows 3 and 4 both update the account Brokerage"), std::string::npos);
    // Savings to the second Savings account, the first Brokerage row: applied.
    EXPECT_EQ(RunCli("update --assistant '" + plan.string() + "' " + file + " --account 2=3 --account 3=4 --yes" + data, out), 0)
        << test::TempDir::ReadFile(out);
    ASSERT_TRUE(ReadScenario(s, plan).ok());
    EXPECT_FLOAT_EQ(s.account(0).initialAmount, 1200.0f);
    EXPECT_FLOAT_EQ(s.account(1).initialAmount, 1.0f);
    EXPECT_FLOAT_EQ(s.account(2).initialAmount, 5000.0f);
    EXPECT_FLOAT_EQ(s.account(3).initialAmount, 20000.0f);
    // Only runs given --data-dir can store a layout, and exactly one profile is there afterwards.
    EXPECT_EQ(ReadImportProfiles(dir.path() / "data" / ImportProfilesFile).size(), 1u);

    // A transaction list updates its account by the number above the table.
    Scenario giro;
    NewScenario(giro);
    // The account's name ends in the number found above the table in the fixture.
    FillImportedAccount(giro, 0, "Giro ...4931", 1.0f);
    ConfirmImportedAccount(giro);
    // Overwrites the plan written earlier with a one-account plan.
    ASSERT_FALSE(WriteScenario(giro, plan));
    EXPECT_EQ(RunCli("update --assistant '" + plan.string() + "' '" + Fixture("tx-preamble-de.csv").string() + "' --yes", out), 0)
        << test::TempDir::ReadFile(out);
    ASSERT_TRUE(ReadScenario(giro, plan).ok());
    // The balance read from above the bookings, 1234.56, replaces the starting 1.0.
    EXPECT_FLOAT_EQ(giro.account(0).initialAmount, 1234.56f);
}

} // namespace
} // namespace tv
