/*
 * Checks the credit-card pay-off simulation against months and interest worked by hand, and the
 * budget file's round trip through text. SimulateCardPayoff takes balance, yearly rate, payment
 * and monthly purchases, and returns months and total interest. WriteBudgetFile and ReadBudgetFile
 * share BudgetCopyFile in a temporary folder: the text is written, compared byte for byte, then
 * read back. A damaged or missing file must return a Message and leave the Budget as it was.
 */
#include "TempDir.h"

#include "calculators/CardPayoff.h"
#include "model/BudgetFile.h"
#include "model/BudgetRules.h"
#include "model/Scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace tv {
namespace {

// Month-by-month pay-off worked out by hand (single precision as the program computes).
TEST(CardPayoff, MonthsAndInterest)
{
    struct Row {
        const char* name;
        float balance, rate, payment, purchases;
        int months;
        float interest; // < 0: only checked to be positive
    };
    const Row rows[] = {
        // A month's interest is the yearly rate / 12. 1000 at 12 %: month 1 interest 10.00;
        // 1010 is within a payment of 2000, which clears it.
        {"cleared in the first month", 1000, 12, 2000, 0, 1, 10.0f},
        // Month 1: 1000 + 10 - 400 = 610; month 2: 610 + 6.10 - 400 = 216.10; month 3: 216.10 +
        // 2.161 is within 400 and clears it. Interest 10 + 6.10 + 2.161 = 18.261.
        {"three months", 1000, 12, 400, 0, 3, 18.261f},
        {"payment below the interest runs 100 years", 10000, 24, 10, 0, 1200, -1},
        {"purchases above the payment run 100 years", 100, 10, 50, 60, 1200, -1},
        {"nothing owed", 0, 10, 50, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The two rows that never clear stop at the 1200-month cap. A balance of 0 takes 0 months
        // and 0 interest.
        const CardPayoff p = SimulateCardPayoff(r.balance, r.rate, r.payment, r.purchases);
        EXPECT_EQ(p.months, r.months);
        if (r.interest >= 0) EXPECT_NEAR(p.interest, r.interest, 0.001f);
        else EXPECT_GT(p.interest, 0.0f);
    }
}

TEST(CardPayoff, DamagedInputEnds)
{
    // A non-finite balance or rate must still end the month loop within the 1200-month cap.
    EXPECT_LE(SimulateCardPayoff(NAN, 10, 10, 0).months, 1200);
    EXPECT_LE(SimulateCardPayoff(INFINITY, 10, 10, 0).months, 1200);
    EXPECT_LE(SimulateCardPayoff(100, NAN, 10, 0).months, 1200);
}

TEST(BudgetFile, WrittenAsTheTextItHolds)
{
    test::TempDir dir;
    Budget b{};
    SetText(b.name, "Home");
    b.startAge = 65;
    b.endAge = 90;
    AddBudgetItem(b, BudgetItem{"Rent", 900, true, 2.5f, true});
    AddBudgetItem(b, BudgetItem{"Car", 1200.5f, false, 0, false});
    // Both calls return an empty optional on success, so ASSERT_FALSE means the write worked.
    ASSERT_FALSE(WriteBudgetFile(b, dir.path() / BudgetCopyFile));
    std::ifstream in(dir.path() / BudgetCopyFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The layout is the item count, the name padded with spaces to 30 characters, the ages as "
    // 65" and " 90", one tab-separated line per item, then the Dooone end marker.
    EXPECT_EQ(text, "2\nHome                          \n 65\n 90\nRent\t900.000000\t1\t1\t2.500000\n"
                    "Car\t1200.500000\t0\t0\t0.000000\nDooone");

    Budget back{};
    ASSERT_FALSE(ReadBudgetFile(back, dir.path() / BudgetCopyFile));
    EXPECT_EQ(GetText(back.name), "Home");
    EXPECT_EQ(back.startAge, 65);
    EXPECT_EQ(back.itemCount, 2);
    EXPECT_EQ(back.total, 12000.5f); // 900 x 12 + 1200.5
    EXPECT_EQ(back.itemTrack[0], 1);
    EXPECT_EQ(back.itemInflation[0], 2.5f);
}

TEST(BudgetFile, DamagedFilesLeaveTheBudget)
{
    test::TempDir dir;
    const Message invalid{"Budget File Error", "The budget input file budout.tmp doesn't seem to be a valid file."};
    // Each text replaces BudgetCopyFile before the read: a count of 0 or 31, a count that is not a
    // number, fewer item lines than counted, fields split by a space instead of tabs, or an empty
    // file must each fail.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"no items", "0\nX\n 1\n 2\nDooone"},
        {"31 items", "31\nX\n 1\n 2\nDooone"},
        {"count not a number", "many\nX\n 1\n 2\n"},
        {"item lines missing", "2\nX\n 1\n 2\nRent\t1\t0\t0\t0\n"},
        {"item line without its fields", "1\nX\n 1\n 2\nRent 100\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream out(dir.path() / BudgetCopyFile, std::ios::binary);
            out << c.text;
        }
        Budget b{};
        SetText(b.name, "Kept");
        AddBudgetItem(b, BudgetItem{"Food", 10});
        // The copy and the memcmp below require a failed read to change no byte of the Budget.
        const Budget before = b;
        std::optional<Message> m = ReadBudgetFile(b, dir.path() / BudgetCopyFile);
        ASSERT_TRUE(m);
        EXPECT_EQ(*m, invalid);
        EXPECT_EQ(std::memcmp(&before, &b, sizeof b), 0);
    }
    Budget b{};
    // A missing folder fails at open, with its own caption, not as a damaged file.
    EXPECT_EQ(*ReadBudgetFile(b, dir.path() / "missing" / BudgetCopyFile),
              (Message{"File Open Error", "Cannot open the budget input file budout.tmp file."}));
    // Overlong names are cut to their fields; numbers that are not finite read as 0.
    {
        std::ofstream out(dir.path() / BudgetCopyFile, std::ios::binary);
        // 1e39 is beyond float's range, so it is non-finite like nan.
        out << "1\n" << std::string(40, 'N') << "\n 1\n 2\n" << std::string(30, 'i') << "\tnan\t1\t0\t1e39\nDooone";
    }
    ASSERT_FALSE(ReadBudgetFile(b, dir.path() / BudgetCopyFile));
    // A 40-character name is cut to 28 characters, and a 30-character item name to 19.
    EXPECT_EQ(GetText(b.name), std::string(28, 'N'));
    EXPECT_EQ(GetText(b.itemName[0]), std::string(19, 'i'));
    EXPECT_EQ(b.itemAmount[0], 0.0f);
    EXPECT_EQ(b.itemInflation[0], 0.0f);
}

} // namespace
} // namespace tv
