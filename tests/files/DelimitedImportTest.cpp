/*
 * Tests the delimited-file import, from its text helpers up to creating and updating a scenario's
 * accounts from whole files. Helper tests walk tables of input and expected output, and each case
 * runs under SCOPED_TRACE so a failure names its input. File-level tests run
 * CreateAccountsFromFile or UpdateAccountsFromFile against fixture files or bytes written into a
 * fresh TempDir, which is also passed as the working directory where tabout.tmp or csvout.tmp is
 * written. ImportCallbacks answers the import's questions: review sees each new account, ask
 * answers yes/no prompts and show receives plain messages.
 */
#include "files/ImportFixtures.h"
#include "model/DelimitedImport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace tv {
namespace {

using test::ImportFixture;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// The table pins the cleaning rules. Commas and surrounding blanks go. A closed parenthesis makes
// the amount negative, but "(5" only loses its bracket. A dollar sign or an inner blank ("1
// 234.00") empties the text. A trailing word or percent sign is dropped, and "1." loses its point.
TEST(CleanAmountText, KeepsPlainNumbersAndTurnsAccountingNegativesIntoMinus)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"(1,234.50)", "-1234.50"}, {"2,000 ", "2000"},     {"$12.00", ""},      {"1,234.56", "1234.56"},
        {"(250.00)\"", "-250.00"},  {"  42.10", "42.10"},   {"12 USD", "12"},    {"(5", "5"},
        {"1.", "1"},                {"abc", ""},            {"", ""},            {"-7.25", "-7.25"},
        {"12.5%", "12.5"},          {"1 234.00", ""},       {"12,5,0", "1250"},
    };
    // CleanAmountText edits its argument in place, so each case works on its own copy and the
    // cleaned text is read back from it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string text = c.in;
        CleanAmountText(text);
        EXPECT_EQ(text, c.out);
    }
}

// Surrounding quotes and blanks and trailing runs of marks such as "..." go, so "***" leaves
// nothing. An inner "#", a comma inside quotes and 8-bit bytes pass through unchanged.
TEST(CleanAccountName, StripsQuotesTrailingMarksAndLeadingBlanks)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"\"Savings\"", "Savings"},
        {"  Checking  ", "Checking"},
        {"IRA #2", "IRA #2"},
        {"Cash...", "Cash"},
        {"***", ""},
        {"\"Smith, John\"", "Smith, John"},
        {"\xC3\x89pargne Soci\xC3\xA9t\xC3\xA9", "\xC3\x89pargne Soci\xC3\xA9t\xC3\xA9"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string text = c.in;
        CleanAccountName(text);
        EXPECT_EQ(text, c.out);
    }
}

// As the table shows, "Total" in any case, "Net Worth", "Liabilities", "Balance" and "Balances"
// cause a skip, while "Balanced Fund" is kept. A name of two letters and an empty line are
// skipped, but one of three letters is kept.
TEST(IsSkippedLine, DropsTotalsLiabilitiesAndShortLinesButKeepsBalanced)
{
    struct Case {
        const char* line;
        bool skipped;
    } cases[] = {
        {"Total Assets,,100", true},     {"TOTAL,,1000", true},           {"Net Worth,500.00", true},
        {"Liabilities,,-100", true},     {"LIABILITIES x,1.00", true},    {"Account Balance", true},
        {"Balances,1,00", true},         {"Balanced Fund,3000.00", false}, {"Ab,100", true},
        {"Abc,100", false},              {"Balanced,Balance,10", true},   {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(IsSkippedLine(c.line), c.skipped);
    }
}

// The result is the name, a tab and the cleaned amount, or nullopt. Middle fields such as "Bank"
// are ignored, and a quoted name may hold the delimiter and keeps its quotes. No delimiter, a
// one-letter name, an amount of one character or one that cleans to empty ("$100.00") all give
// nullopt. Names are cut to 28 characters: "A very long account name tha" is 28. An unclosed quote
// in the name lets the first delimiter end it, but an unclosed quote in the amount gives nullopt.
TEST(NormaliseLine, TakesTheFirstFieldAsNameAndTheLastAsAmount)
{
    struct Case {
        const char* line;
        char delimiter;
        std::optional<std::string> out;
    } cases[] = {
        {"Checking\t1,234.56", '\t', "Checking\t1234.56"},
        {"\"Savings\",\"(250.00)\"", ',', "\"Savings\"\t-250.00"},
        {"\"Smith, John\",Bank,\"1,000.00\"", ',', "\"Smith, John\"\t1000.00"},
        {"Cash on hand,$100.00", ',', std::nullopt},
        {"Checking 1234.56", ',', std::nullopt},               // no delimiter
        {"X,12345.00", ',', std::nullopt},                     // one-letter name
        {"Savings,5", ',', std::nullopt},                      // amount of one character
        {"A very long account name that goes on,7.00", ',', "A very long account name tha\t7.00"},
        {"\"Open quote,12.00", ',', "\"Open quote\t12.00"},   // unclosed quote: first comma ends the name
        {"Brokerage,\"open quote 12.00", ',', std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(NormaliseLine(c.line, c.delimiter), c.out);
    }
}

// LF, CRLF and lone CR each end a line. A final line end adds no empty line, but inner blank lines
// are kept. A byte order mark is dropped and chooses the decoding, NULs vanish, and output is
// 8-bit text with "?" for what it cannot hold. Lines are split into pieces of 119 characters,
// counted after conversion. So 120 y's give 119 and 1, and 118 x's plus two two-byte sequences
// (120 characters) split as 119 and 1.
TEST(SplitDelimitedText, HandlesByteOrderMarksLineEndsNulsAndLongLines)
{
    struct Case {
        const char* label;
        std::string in;
        std::vector<std::string> out;
    } cases[] = {
        {"LF", "a\nb\n", {"a", "b"}},
        {"CRLF", "a\r\nb\r\n", {"a", "b"}},
        {"CR only", "a\rb\r", {"a", "b"}},
        {"blank lines kept", "a\n\nb", {"a", "", "b"}},
        {"UTF-8 BOM", "\xEF\xBB\xBF" "a\n", {"a"}},
        {"NUL bytes dropped", std::string("a\0b\n", 4), {"ab"}},
        {"UTF-16LE", std::string("\xFF\xFE" "a\0\t\0" "1\0\r\0\n\0\xE9\0", 14), {"a\t1", "\xE9"}},
        // Names reach the records as Windows-1252: UTF-8 converted, what it cannot hold as "?".
        {"UTF-8 to 8-bit", "Soci\xC3\xA9t\xC3\xA9\t\xE2\x82\xAC 5\n\xE6\x97\xA5\n", {"Soci\xE9t\xE9\t\x80 5", "?"}},
        {"8-bit kept", "Gl\xE4ubiger\t5\n", {"Gl\xE4ubiger\t5"}},
        {"UTF-8 BOM converts", "\xEF\xBB\xBF\xC3\x9F\n", {"\xDF"}},
        {"long UTF-8 line cut by characters", std::string(118, 'x') + "\xC3\xA9\xC3\xA9\n",
         {std::string(118, 'x') + "\xE9", "\xE9"}},
        {"UTF-16BE", std::string("\xFE\xFF\0a\0\n", 6), {"a"}},
        {"split at 119", std::string(119, 'x') + "\n" + std::string(120, 'y'),
         {std::string(119, 'x'), std::string(119, 'y'), "y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SplitDelimitedText(c.in), c.out);
    }
}

// Every import test starts from the state NewScenario sets up.
Scenario FreshScenario()
{
    Scenario s;
    NewScenario(s);
    return s;
}

// Reduces a scenario to (name, initial amount) pairs in record order for comparison with expected
// lists. accountCount bounds the loop, so records past the count are not read.
std::vector<std::pair<std::string, float>> AccountsOf(const Scenario& s)
{
    std::vector<std::pair<std::string, float>> out;
    for (int i = 0; i < s.accountCount(); ++i) out.emplace_back(GetText(s.account(i).name), s.account(i).initialAmount);
    return out;
}

using Accounts = std::vector<std::pair<std::string, float>>;

// A single tab-file account gets the import defaults: rate 10, investment kind, random range 0 to
// 20, no penalty, access order "0" and id 0. nextAccountId moves to 1 and investmentTotal takes
// the imported amount.
TEST(CreateAccountsFromFile, TabFileGivesCheckingWithTheCommaAmount)
{
    TempDir dir;
    Scenario s = FreshScenario();
    auto result = CreateAccountsFromFile(s, ImportFixture("checking.bwi"), TabDelimiter, dir.path(), {});
    EXPECT_FALSE(result.stop);
    EXPECT_EQ(result.accountsAdded, 1);
    EXPECT_EQ(AccountsOf(s), (Accounts{{"Checking", 1234.56f}}));
    // The intermediate file holds exactly the line NormaliseLine produced, with the comma gone
    // from the amount.
    EXPECT_EQ(ReadBytes(dir.path() / "tabout.tmp"), "Checking\t1234.56\n");

    const Account& a = s.account(0);
    EXPECT_EQ(a.initialRate, 10.0f);
    EXPECT_EQ(a.kind, KindInvestment);
    EXPECT_EQ(a.randomMinRate, 0.0f);
    EXPECT_EQ(a.randomMaxRate, 20.0f);
    EXPECT_EQ(a.penaltyFlag, 0);
    EXPECT_EQ(GetText(a.accessOrderText), "0");
    EXPECT_EQ(a.id, 0);
    EXPECT_EQ(s.accounts.tail.nextAccountId, 1u);
    EXPECT_EQ(s.initial.investmentTotal, 1234.56f);
}

// These non-default slot values are planted so the test can show the import resets them. Asset
// allocation and RMD assignment go back to 0, both table start ages to 70, and the second table
// description to "IRA 2".
TEST(CreateAccountsFromFile, NetWorthReportKeepsAccountsAndDropsTotalsLiabilitiesAndDollarAmounts)
{
    TempDir dir;
    Scenario s = FreshScenario();
    s.slots.assetAllocation[3] = 1;
    s.slots.rmdAssignment[4] = 21;
    s.slots.table2StartAge = 65;
    SetText(s.slots.tableDescription[1], "Roth");

    auto result = CreateAccountsFromFile(s, ImportFixture("networth.csv"), CommaDelimiter, dir.path(), {});
    EXPECT_FALSE(result.stop);
    // Records hold names without their quotes, with the inner comma kept, while csvout.tmp keeps
    // the quotes as NormaliseLine wrote them. "Balanced Fund" survives the Balance rule.
    EXPECT_EQ(AccountsOf(s), (Accounts{{"Savings", -250.0f}, {"Brokerage, joint", 12500.0f}, {"Balanced Fund", 3000.0f}}));
    EXPECT_EQ(ReadBytes(dir.path() / "csvout.tmp"),
              "\"Savings\"\t-250.00\n\"Brokerage, joint\"\t12500.00\nBalanced Fund\t3000.00\n");
    // Access order text and id both follow the record index: 0, 1, 2.
    for (int i = 0; i < s.accountCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetText(s.account(i).accessOrderText), std::to_string(i));
        EXPECT_EQ(s.account(i).id, i);
    }
    EXPECT_EQ(s.slots.assetAllocation[3], 0);
    EXPECT_EQ(s.slots.rmdAssignment[4], 0);
    EXPECT_EQ(s.slots.table1StartAge, 70);
    EXPECT_EQ(s.slots.table2StartAge, 70);
    EXPECT_EQ(GetText(s.slots.tableDescription[1]), "IRA 2");
}

// review is called once for each new record with its index. Cancel drops the record. AcceptChanged
// keeps whatever the callback changed in the record, here its kind and rate.
TEST(CreateAccountsFromFile, TheAccountDialogCanCancelOrCorrectEachAccount)
{
    TempDir dir;
    Scenario s = FreshScenario();
    int asked = 0;
    ImportCallbacks cb;
    cb.review = [&](Scenario& sc, int index) {
        ++asked;
        std::string name = GetText(sc.account(index).name);
        if (name == "Savings") return ImportReview::Cancel;
        if (name == "Balanced Fund") {
            sc.account(index).kind = KindRetirement;
            sc.account(index).initialRate = 6.5f;
            return ImportReview::AcceptChanged;
        }
        return ImportReview::Accept;
    };
    auto result = CreateAccountsFromFile(s, ImportFixture("networth.csv"), CommaDelimiter, dir.path(), cb);
    EXPECT_EQ(asked, 3);
    // One of the three kept lines was cancelled, so two accounts are counted as added.
    EXPECT_EQ(result.accountsAdded, 2);
    // The cancelled record is reused by the next line, which takes its position as access order.
    EXPECT_EQ(AccountsOf(s), (Accounts{{"Brokerage, joint", 12500.0f}, {"Balanced Fund", 3000.0f}}));
    // The cancelled record takes no id or access order: Brokerage, which follows it, lands at
    // index 0 with order "0" and id 0.
    EXPECT_EQ(GetText(s.account(0).accessOrderText), "0");
    EXPECT_EQ(s.account(1).kind, KindRetirement);
    EXPECT_EQ(s.account(1).initialRate, 6.5f);
    EXPECT_EQ(s.account(0).id, 0);
    EXPECT_EQ(s.account(1).id, 1);
}

// Builds n tab lines "Account i<TAB>1,000.00" with distinct names, so each line becomes its own
// account.
std::string NumberedAccounts(int n)
{
    std::string text;
    for (int i = 1; i <= n; ++i) text += "Account " + std::to_string(i) + "\t1,000.00\n";
    return text;
}

// Fifty accounts is the limit. Exactly 50 lines import with no stop message. With 51 or 60 lines
// the first 50 are kept, "Account 50" at index 49, and the limit message stops the command.
TEST(CreateAccountsFromFile, StopsAtFiftyAccountsWithTheLimitMessage)
{
    for (int lines : {50, 51, 60}) {
        SCOPED_TRACE(lines);
        TempDir dir;
        WriteBytes(dir.path() / "many.bwi", NumberedAccounts(lines));
        Scenario s = FreshScenario();
        auto result = CreateAccountsFromFile(s, dir.path() / "many.bwi", TabDelimiter, dir.path(), {});
        EXPECT_EQ(s.accountCount(), 50);
        EXPECT_EQ(GetText(s.account(49).name), "Account 50");
        if (lines == 50) {
            EXPECT_FALSE(result.stop);
        } else {
            EXPECT_EQ(result.stop, (Message{"Account Error", "Number of accounts exceed limit."}));
        }
    }
}

// With the counter at 30000, the two new accounts come out as ids 11 and 12, just above the id 10
// the existing account holds, and the counter ends at 13.
TEST(CreateAccountsFromFile, NewIdsSkipIdsInUseAndWrapAt30000)
{
    TempDir dir;
    Scenario s = FreshScenario();
    // An existing account is made directly by setting the count and the first record, without
    // going through an import.
    s.accounts.count = 1;
    SetText(s.account(0).name, "Existing");
    s.account(0).id = 10;
    s.accounts.tail.nextAccountId = 30000;
    WriteBytes(dir.path() / "two.bwi", "First one\t10.00\nSecond one\t20.00\n");
    CreateAccountsFromFile(s, dir.path() / "two.bwi", TabDelimiter, dir.path(), {});
    ASSERT_EQ(s.accountCount(), 3);
    EXPECT_EQ(s.account(1).id, 11);
    EXPECT_EQ(s.account(2).id, 12);
    EXPECT_EQ(s.accounts.tail.nextAccountId, 13u);
}

// A missing input gives a message with the path and the system's error text. A working directory
// that does not exist fails when opening tabout.tmp.
TEST(CreateAccountsFromFile, MissingInputAndUnwritableWorkingDirectoryEndTheCommand)
{
    TempDir dir;
    Scenario s = FreshScenario();
    auto missing = dir.path() / "nothing.csv";
    auto result = CreateAccountsFromFile(s, missing, CommaDelimiter, dir.path(), {});
    EXPECT_EQ(result.stop, (Message{"File Open Error", "Cannot open " + missing.string() + ": No such file or directory"}));

    result = CreateAccountsFromFile(s, ImportFixture("checking.bwi"), TabDelimiter, dir.path() / "no-such-dir", {});
    EXPECT_EQ(result.stop, (Message{"File Open Error", "Cannot open tabout.tmp"}));
    // Neither failure added a record.
    EXPECT_EQ(s.accountCount(), 0);
}

TEST(CreateAccountsFromFile, MessyExportsGiveTheSameAccounts)
{
    // The explicit lengths keep embedded NUL bytes that a plain char pointer would stop at. The
    // NUL case is 36 bytes. The UTF-16LE case is 2 + 2 × 19 + 2 × 15: a two-byte BOM plus two
    // bytes for each of the 19 and 15 characters of its lines.
    struct Case {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"BOM and CRLF", "\xEF\xBB\xBF" "Checking\t1,234.56\r\nSavings\t99.50\r\n"},
        {"CR only", "Checking\t1,234.56\rSavings\t99.50\r"},
        {"no final line end", "Checking\t1,234.56\nSavings\t99.50"},
        {"blank lines and NULs", std::string("\n\nChecking\t1,234.56\n\n\0Savings\t99.50\n", 36)},
        {"UTF-16LE", std::string("\xFF\xFE"
                                 "C\0h\0e\0c\0k\0i\0n\0g\0\t\0" "1\0,\0" "2\0" "3\0" "4\0.\0" "5\0" "6\0\r\0\n\0"
                                 "S\0a\0v\0i\0n\0g\0s\0\t\0" "9\0" "9\0.\0" "5\0" "0\0\r\0\n\0",
                                 2 + 2 * 19 + 2 * 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        WriteBytes(dir.path() / "in.bwi", c.bytes);
        Scenario s = FreshScenario();
        auto result = CreateAccountsFromFile(s, dir.path() / "in.bwi", TabDelimiter, dir.path(), {});
        EXPECT_FALSE(result.stop);
        EXPECT_EQ(AccountsOf(s), (Accounts{{"Checking", 1234.56f}, {"Savings", 99.5f}}));
    }
}

// A fixed seed makes the random bytes repeat on every run. The junk is 200000 random bytes
// followed by 2000 comma lines with runs of up to 300 'z's and long digit strings. Each file is
// imported twice into the same scenario, once per delimiter, so the second pass starts on records
// the first already filled and must still stop at MaxAccounts.
TEST(CreateAccountsFromFile, LongLinesAndBinaryJunkNeverOverrunTheRecords)
{
    std::mt19937 random(20261213);
    std::string junk;
    for (int i = 0; i < 200000; ++i) junk += static_cast<char>(random() & 0xFF);
    for (int i = 0; i < 2000; ++i) junk += "\n" + std::to_string(random() % 100000) + "," + std::string(random() % 300, 'z') + ",1" + std::to_string(random());
    const std::string cases[] = {
        std::string(1000, 'x') + "\t5.00\n",
        std::string(1 << 20, 'w') + ",7.00\n",
        std::string(400, '9') + "\n" + "Huge," + std::string(400, '9') + "\n",
        junk,
    };
    for (const auto& bytes : cases) {
        TempDir dir;
        WriteBytes(dir.path() / "in.csv", bytes);
        Scenario s = FreshScenario();
        CreateAccountsFromFile(s, dir.path() / "in.csv", CommaDelimiter, dir.path(), {});
        CreateAccountsFromFile(s, dir.path() / "in.csv", TabDelimiter, dir.path(), {});
        ASSERT_LE(s.accountCount(), MaxAccounts);
        for (int i = 0; i < s.accountCount(); ++i) {
            const Account& a = s.account(i);
            // A NUL found within sizeof a.name shows every name is terminated inside its own
            // array.
            EXPECT_NE(std::memchr(a.name, '\0', sizeof a.name), nullptr);
            EXPECT_LE(GetText(a.name).size(), 28u);
            // A 400-digit amount is beyond float's range, so this catches an amount stored as
            // infinity.
            EXPECT_TRUE(std::isfinite(a.initialAmount));
        }
    }
}

// Checking, Savings, Savings (neighbours), IRA.
Scenario ScenarioToUpdate()
{
    // The scenario has four retirement records at 5 % with amounts 1 to 4 and ids 0 to 3, with two
    // Savings next to each other. nextAccountId is 4, so an added account takes id 4.
    Scenario s = FreshScenario();
    const char* names[] = {"Checking", "Savings", "Savings", "IRA"};
    for (int i = 0; i < 4; ++i) {
        SetText(s.account(i).name, names[i]);
        s.account(i).id = static_cast<std::uint16_t>(i);
        s.account(i).initialAmount = 1.0f + i;
        s.account(i).initialRate = 5.0f;
        s.account(i).kind = KindRetirement;
    }
    s.accounts.count = 4;
    s.accounts.tail.nextAccountId = 4;
    return s;
}

// Every question gets yes, so three amounts are set, Car Loan is added and the second Savings is
// removed. The prompt's "3 out of 4" counts both Savings records, where the three-account scenario
// of the command-line test gets "2 out of 3". IRA is not updated and keeps 4.
TEST(UpdateAccountsFromFile, SetsAmountsAddsAnAcceptedNewAccountAndRemovesNeighbouringDuplicates)
{
    TempDir dir;
    Scenario s = ScenarioToUpdate();
    std::vector<Message> questions;
    ImportCallbacks cb;
    cb.ask = [&](const Message& m) {
        questions.push_back(m);
        return true;
    };
    auto result = UpdateAccountsFromFile(s, ImportFixture("update.bwi"), TabDelimiter, dir.path(), cb);
    EXPECT_FALSE(result.stop);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0], (Message{"Updating Accounts", "Updating 3 out of 4 accounts.\nDo you wish to continue?"}));
    EXPECT_EQ(questions[1],
              (Message{"New Account Found", "Account Car Loan is not an existing account.\nDo you wish to add it?"}));
    EXPECT_EQ(result.accountsUpdated, 3);
    EXPECT_EQ(result.accountsAdded, 1);
    EXPECT_EQ(result.duplicatesRemoved, 1);
    EXPECT_EQ(AccountsOf(s), (Accounts{{"Checking", 1500.0f}, {"Savings", 2000.0f}, {"IRA", 4.0f}, {"Car Loan", -5000.0f}}));
    // Updating changes amounts only; the added account has the import defaults and a new id.
    EXPECT_EQ(s.account(0).initialRate, 5.0f);
    EXPECT_EQ(s.account(0).kind, KindRetirement);
    EXPECT_EQ(s.account(3).kind, KindInvestment);
    EXPECT_EQ(s.account(3).id, 4);
    EXPECT_EQ(GetText(s.account(3).accessOrderText), "4");
    // Slots stay one per record after the removal.
    std::vector<int> seen(MaxAccounts, 0);
    // Counting slot numbers over all MaxAccounts records, used or not, checks that after the
    // removal each slot sits on exactly one record.
    for (int i = 0; i < MaxAccounts; ++i) ++seen.at(s.account(i).slot);
    for (int n : seen) EXPECT_EQ(n, 1);
}

// When no name matches, the stop message names the input file, no question is asked and the whole
// account block is unchanged.
TEST(UpdateAccountsFromFile, NoMatchingNameSaysFoundZeroAndChangesNothing)
{
    TempDir dir;
    Scenario s = ScenarioToUpdate();
    const AccountBlock before = s.accounts;
    bool asked = false;
    ImportCallbacks cb;
    cb.ask = [&](const Message&) { return asked = true; };
    auto input = ImportFixture("nomatch.csv");
    auto result = UpdateAccountsFromFile(s, input, CommaDelimiter, dir.path(), cb);
    EXPECT_EQ(result.stop, (Message{"Possible incorrect file type.",
                                    "Found 0 accounts in the file " + input.string() +
                                        ".\nPlease make sure this is the correct delimited file type."}));
    EXPECT_FALSE(asked);
    // memcmp covers the whole AccountBlock, unused records and tail included, so a stray write
    // anywhere in it would show.
    EXPECT_EQ(std::memcmp(&before, &s.accounts, sizeof before), 0);
}

// Answering no to the first question leaves declined set, changed() false and every byte of the
// block as it was.
TEST(UpdateAccountsFromFile, AnsweringNoChangesNothing)
{
    TempDir dir;
    Scenario s = ScenarioToUpdate();
    const AccountBlock before = s.accounts;
    ImportCallbacks cb;
    cb.ask = [](const Message&) { return false; };
    auto result = UpdateAccountsFromFile(s, ImportFixture("update.bwi"), TabDelimiter, dir.path(), cb);
    EXPECT_TRUE(result.declined);
    EXPECT_FALSE(result.changed());
    EXPECT_EQ(std::memcmp(&before, &s.accounts, sizeof before), 0);
}

// Only the continue question gets yes, so Car Loan is refused while the three updates still
// happen.
TEST(UpdateAccountsFromFile, DecliningANewAccountStillUpdatesTheOthers)
{
    TempDir dir;
    Scenario s = ScenarioToUpdate();
    ImportCallbacks cb;
    cb.ask = [](const Message& m) { return m.caption == "Updating Accounts"; };
    UpdateAccountsFromFile(s, ImportFixture("update.bwi"), TabDelimiter, dir.path(), cb);
    EXPECT_EQ(AccountsOf(s), (Accounts{{"Checking", 1500.0f}, {"Savings", 2000.0f}, {"IRA", 4.0f}}));
}

// The two Savings lines and Checking match more records than exist, and the prompt shows 4 out of
// 4. The later Savings line's 20.00 is the amount kept, and the duplicate Savings is removed.
TEST(UpdateAccountsFromFile, TheMatchCountIsCappedAtTheNumberOfAccounts)
{
    TempDir dir;
    Scenario s = ScenarioToUpdate();
    WriteBytes(dir.path() / "twice.csv", "Savings,10.00\nSavings,20.00\nChecking,30.00\n");
    Message question;
    ImportCallbacks cb;
    cb.ask = [&](const Message& m) {
        question = m;
        return true;
    };
    UpdateAccountsFromFile(s, dir.path() / "twice.csv", CommaDelimiter, dir.path(), cb);
    EXPECT_EQ(question.text, "Updating 4 out of 4 accounts.\nDo you wish to continue?");
    EXPECT_EQ(AccountsOf(s), (Accounts{{"Checking", 30.0f}, {"Savings", 20.0f}, {"IRA", 4.0f}}));
}

// Only show is set. A new name past the 50-account limit gets the limit message and is not added,
// while Account 7 at index 6 still takes 70.
TEST(UpdateAccountsFromFile, ANewAccountBeyondFiftyIsRefusedAndTheUpdateGoesOn)
{
    TempDir dir;
    WriteBytes(dir.path() / "many.bwi", NumberedAccounts(50));
    Scenario s = FreshScenario();
    CreateAccountsFromFile(s, dir.path() / "many.bwi", TabDelimiter, dir.path(), {});
    ASSERT_EQ(s.accountCount(), 50);

    WriteBytes(dir.path() / "update.bwi", "Brand new\t5.00\nAccount 7\t70.00\n");
    std::vector<Message> shown;
    ImportCallbacks cb;
    cb.show = [&](const Message& m) { shown.push_back(m); };
    auto result = UpdateAccountsFromFile(s, dir.path() / "update.bwi", TabDelimiter, dir.path(), cb);
    EXPECT_EQ(shown, (std::vector<Message>{{"Account Error", "Number of accounts exceed limit."}}));
    EXPECT_EQ(result.accountsAdded, 0);
    EXPECT_EQ(s.accountCount(), 50);
    EXPECT_EQ(s.account(6).initialAmount, 70.0f);
}

// For update, a missing input also stops the command with the path and the system's error text.
TEST(UpdateAccountsFromFile, MissingInputEndsTheCommand)
{
    TempDir dir;
    Scenario s = ScenarioToUpdate();
    auto result = UpdateAccountsFromFile(s, dir.path() / "gone.bwi", TabDelimiter, dir.path(), {});
    EXPECT_EQ(result.stop, (Message{"File Open Error", "Cannot open " + (dir.path() / "gone.bwi").string() + ": No such file or directory"}));
}

} // namespace
// The 130-character name is over 119, so its line is cut and counted once. "$12.00" and "USD
// 99.00" count as unread amounts, but the heading line does not. The message lists each count with
// the lines behind it, and empty notes give no message at all.
TEST(CreateAccountsFromFile, ReportsCutLinesAndUnreadAmountsInsteadOfDroppingThemSilently)
{
    TempDir dir;
    const std::string longName(130, 'L');
    WriteBytes(dir.path() / "in.csv", "Checking,100.00\n"
                                      "Brokerage,$12.00\n" +
                                          longName + ",5.00\n"
                                          "Name,Amount\n"
                                          "Savings,USD 99.00\n");
    Scenario s = FreshScenario();
    auto result = CreateAccountsFromFile(s, dir.path() / "in.csv", CommaDelimiter, dir.path(), {});
    EXPECT_EQ(result.notes.linesCut, 1);
    // "$12.00" and "USD 99.00" hold digits; the heading "Amount" is no unread value.
    EXPECT_EQ(result.notes.amountsUnread, 2);
    auto message = ImportNotesMessage(result.notes);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->caption, "Import Notes");
    EXPECT_NE(message->text.find("1 line longer than 119 characters was cut into pieces:\n    LLLL"), std::string::npos);
    EXPECT_NE(message->text.find("2 lines with an amount that could not be read were left out:\n    Brokerage,$12.00\n"
                                 "    Savings,USD 99.00"),
              std::string::npos)
        << message->text;
    EXPECT_FALSE(ImportNotesMessage(ImportNotes{}));
}

// However the file is encoded, the stored name is the same 8-bit text. The UTF-16BE bytes are a
// two-byte BOM plus two bytes for each of its 24 characters.
TEST(CreateAccountsFromFile, NamesAreStoredIn8BitTextWhateverTheFileEncoding)
{
    struct Case {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"UTF-8", "Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale,100.00\n"},
        {"Windows-1252", "Soci\xE9t\xE9 G\xE9n\xE9rale,100.00\n"},
        {"UTF-16BE", std::string("\xFE\xFF\0S\0o\0c\0i\0\xE9\0t\0\xE9\0 \0G\0\xE9\0n\0\xE9\0r\0a\0l\0e\0,\0" "1\0" "0\0" "0\0.\0" "0\0" "0\0\n", 2 + 2 * 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        WriteBytes(dir.path() / "in.csv", c.bytes);
        Scenario s = FreshScenario();
        CreateAccountsFromFile(s, dir.path() / "in.csv", CommaDelimiter, dir.path(), {});
        EXPECT_EQ(AccountsOf(s), (Accounts{{"Soci\xE9t\xE9 G\xE9n\xE9rale", 100.0f}}));
    }
}

} // namespace tv
