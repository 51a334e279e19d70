// The scenario's fixed-size records. Each is the exact little-endian memory image stored in
// scenario and accounts files, so field order, widths and spare bytes are part of the format.
// Money, rates and ages are 32-bit floats; rates are percentages (9.0 means 9 %).
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace tv {

// Records are read and written as raw bytes, so a host with another byte order would misread every
// multi-byte field; the build stops instead.
static_assert(std::endian::native == std::endian::little, "file images assume little-endian");

// The account block always holds this many records, used or not, and every per-slot array in
// SlotRmdBlock has this length, so changing it changes the file image.
inline constexpr int MaxAccounts = 50;
inline constexpr int MaxEvents = 120;
// Scenario code loops over this many event records and clamps event counts to it.
inline constexpr int EventTableSize = 150;
inline constexpr int GroupCount = 10;
// A new scenario names its budgets "Budget 1" to "Budget 5".
inline constexpr int BudgetCount = 5;
inline constexpr int BudgetItemMax = 30;
// Three tables of 30 divisors, one per age counted from the table's start age.
inline constexpr int RmdTableCount = 3;
inline constexpr int RmdTableValues = 30;

inline constexpr std::uint16_t NoAccount = 65535;
inline constexpr std::uint16_t AccountChosenMark = 438;
// This value is negative, so it needs a signed field; ScenarioEvent::applyInflation is the int16
// that carries it on a loan event.
inline constexpr std::int16_t CreditCardMark = -1000;

// Stored in the 16-bit Account::kind. The values index per-kind arrays, so they must stay dense
// from 0 to AccountKindCount-1.
enum AccountKind : std::uint16_t {
    KindAsset = 0,
    KindEquity = 1,
    KindInvestment = 2,
    KindRetirement = 3,
    KindTaxFree = 4,
};
// One past the last AccountKind. Accounts at or above it are left out of the per-kind totals.
inline constexpr int AccountKindCount = 5;

// Stored in the signed 16-bit ScenarioEvent::kind, which the negative kinds need. A cleared slot
// gets EventEmpty, since 0 is none of these kinds.
enum EventKind : std::int16_t {
    EventOldBudget = -2,
    EventRmd = -1,
    EventRateChange = 1,
    EventDeposit = 2,
    EventLoan = 3,          // a credit card when applyInflation == CreditCardMark
    EventMortgage = 4,
    EventTransfer = 5,
    EventWithdrawal = 6,
    EventAssetAllocation = 7,
    EventEmpty = 99,
};

#pragma pack(push, 1)

// Offset  Size  Field
//  0      2     eventCount        26  4  startAge        48  4  taxRate
//  2      4     spareTotal        30  4  endAge          52  4  spareRate
//  6..22  4     five kind totals  34  2  useBirthday     56..64 kind rates
//                                 36  4  inflationRate   68  4  defaultPenaltyAge
//                                 40  4  equityRate      72  4  defaultPenaltyRate
//                                 44  4  assetRate       76  2  birthMonth, 78 2 birthDay
struct InitialValues {
    // At offset 0. This int16 leaves every float after it off 4-byte alignment, which only the
    // pack(1) allows.
    std::int16_t eventCount;
    float spareTotal;
    // These five totals, and the five rates below, follow a different order from AccountKind.
    // RecomputeInitialTotals therefore assigns them by name from the account sums and mean initial
    // rates; they are never indexed by kind.
    float investmentTotal;
    float taxFreeTotal;
    float retirementTotal;
    float equityTotal;
    float assetTotal;
    // Ages are floats; a new scenario uses 30.0 and 84.0.
    float startAge;
    float endAge;
    std::int16_t useBirthday;
    float inflationRate;
    float equityRate;
    float assetRate;
    float taxRate;
    float spareRate;
    float investmentRate;
    float taxFreeRate;
    float retirementRate;
    // A new scenario gives these, and every slot's penaltyAge and penaltyRate, the same values: 59
    // and 10 %.
    float defaultPenaltyAge;
    float defaultPenaltyRate;
    std::int16_t birthMonth;
    std::int16_t birthDay;
};

// 82 bytes per account; fifty of them sit back to back from offset 2 of AccountBlock.
struct Account {
    char name[30];
    char accessOrderText[4];
    // These are the running values. RecomputeInitialTotals overwrites them with initialAmount and
    // initialRate.
    float balance;
    float rate;
    float initialAmount;
    float initialRate;
    std::uint16_t kind;
    float randomMinRate;
    float randomMaxRate;
    // AccountIndexById matches on this field. Budget::account refers to an account by this id, not
    // by its position.
    std::uint16_t id;
    std::uint16_t penaltyFlag;
    float rateStatMin;
    float rateStatMax;
    float rateStatSum;
    std::int16_t rateStatCount;
    std::uint16_t group;
    // Index 0..49 into the per-slot arrays of SlotRmdBlock, independent of the record's position
    // in the block. RepairSlots keeps it in range and unique across all 50 records.
    std::uint16_t slot;
};

struct AccountTableTail {
    std::uint32_t nextAccountId;
    float assetAllocMinimum;
    float assetAllocStartAge;
    // The spare bytes keep rmdMethod at its place in the image.
    std::uint8_t spare1[4];
    std::uint16_t rmdMethod;        // 1 proportional, 2 equal, 3 account order
    std::uint16_t spare2;
    std::uint16_t assetAllocMethod; // 0 none, 1 proportional, 2 equal
};

// The account block: count, all 50 records (used or not), then the tail.
struct AccountBlock {
    // A file can hold a count outside 0..50, so readers go through Scenario::accountCount(), which
    // clamps it.
    std::int16_t count;
    Account accounts[MaxAccounts];
    // The tail starts at 2 + 50 × 82 = 4102, so the block is 4102 + 22 = 4124 bytes.
    AccountTableTail tail;
};

// Ten 21-byte names take 210 bytes, two 40-byte float arrays follow, then 450 spare bytes, for 740
// in all.
struct GroupBlock {
    char groupName[GroupCount][21];
    float groupRandomMin[GroupCount];
    float groupRandomMax[GroupCount];
    std::uint8_t spare[450];
};

// Three 60-byte titles take 180 bytes, three 16-bit flags add 6, and 60 spare bytes bring it to
// 246.
struct ReportTitles {
    char reportTitle[3][60];
    std::uint16_t useTitle[3];
    std::uint8_t spare[60];
};

// Per-slot side tables of the accounts followed by the RMD settings.
struct SlotRmdBlock {
    // Every per-slot array is indexed by Account::slot, not by an account's position. Fifty floats
    // take 200 bytes, which puts penaltyRate at 200.
    float penaltyAge[MaxAccounts];
    float penaltyRate[MaxAccounts];
    float spareSlotRate[MaxAccounts];
    std::uint16_t assetAllocation[MaxAccounts];
    std::uint16_t firstWithdrawalAge[MaxAccounts];
    std::uint16_t rmdAssignment[MaxAccounts]; // tens: RMD table 1..3, units: per-run state
    // This start age lies apart from the other two, at offset 900 against 1698 and 1702. Code that
    // picks a table's start age has to map the table number to the right field; a new scenario
    // sets all three to 70.
    std::int32_t table1StartAge;
    std::uint8_t spare1[8];
    float rmdPenaltyRate;
    std::int16_t rmdToAccount;
    std::uint8_t spare2[120];
    std::uint16_t spareTables[3][MaxAccounts];
    // Three rows of 30 floats, 360 bytes from offset 1338. A value of 0 or less makes
    // LifeExpectancyValue use the standard divisor at that position.
    float tableValues[RmdTableCount][RmdTableValues];
    std::int32_t table2StartAge;
    std::int32_t table3StartAge;
    std::uint8_t spare3[32];
    char tableDescription[RmdTableCount][32];
    std::uint8_t spare4[104];
};

// A logical font in its single-byte form.
struct FontRecord {
    // Five int32 fields fill bytes 0..19, eight single bytes fill 20..27, and the face name fills
    // 28..59.
    std::int32_t height;
    std::int32_t width;
    std::int32_t escapement;
    std::int32_t orientation;
    std::int32_t weight;
    std::uint8_t italic;
    std::uint8_t underline;
    std::uint8_t strikeOut;
    std::uint8_t charSet;
    std::uint8_t outPrecision;
    std::uint8_t clipPrecision;
    std::uint8_t quality;
    std::uint8_t pitchAndFamily;
    char faceName[32];
};

// Window placement, display and report options; margins in thousandths of an inch.
struct SettingsBlock {
    std::int32_t windowLeft;
    std::int32_t windowTop;
    std::int32_t reportColumns;
    std::int32_t colourBanding;
    std::int32_t reportBanding;
    std::int32_t hideStartFolder;
    std::int32_t reportBoxes;
    std::int32_t defaultFonts;
    std::int32_t defaultFontsCopy;
    std::int32_t fontOption3;
    // The one float among the int32 fields; the 80 spare bytes after it keep windowWidth at 124.
    float valueLineSpacing;
    std::uint8_t spare[80];
    std::int32_t windowWidth;
    std::int32_t windowHeight;
    // A new scenario sets 1000, 1000, 500 and 1000 for left, top, right and bottom, that is one
    // inch on three sides and half an inch on the right.
    std::int32_t marginLeft;
    std::int32_t marginTop;
    std::int32_t marginRight;
    std::int32_t marginBottom;
    std::int32_t printOrientation; // 1 portrait, 2 landscape
};

// Item data is stored by column: item i's name, amounts, flags and tracking sit at index i of each
// array, for up to 30 items.
struct Budget {
    char name[30];
    std::int16_t itemCount;
    std::int16_t startAge;
    std::int16_t endAge;
    // Thirty 21-byte names end at 36 + 630 = 666, where the four 120-byte float arrays begin.
    char itemName[BudgetItemMax][21];
    float itemYearly[BudgetItemMax];
    float itemAmount[BudgetItemMax];
    float itemCurrent[BudgetItemMax];
    float itemInflation[BudgetItemMax];
    std::uint16_t itemMonthly[BudgetItemMax];
    std::uint8_t spare[120];
    std::uint16_t itemTrack[BudgetItemMax];
    float total;
    std::uint32_t active;
    // A new scenario sets -1 here for each budget.
    std::int32_t account; // account id, or -1 for none
};

// 160 bytes per event. ResetEventsForRun clears currentAmount, runField1 and done on every event,
// allFunds on every kind but transfers, and runField2 and runField3 on every kind but rate
// changes.
struct ScenarioEvent {
    std::uint16_t listLine;
    float startAge;
    float endAge;
    float applyRate;
    std::uint16_t oneTime;
    std::int16_t kind;
    float amount;
    std::uint16_t otherAccount;
    std::uint16_t account;
    // An int16, so a loan can carry CreditCardMark (-1000) here.
    std::int16_t applyInflation;
    float currentAmount;
    float secondAmount;
    float payment;
    float rate;
    std::uint16_t years;
    float runField1;
    float runField2;
    float runField3;
    std::uint16_t paymentAccountMark;
    float secondRate;
    std::uint16_t budgetNumber;
    std::uint16_t allFunds;
    std::uint16_t done;
    char description[64];
    float thirdAmount;
    float closingCosts;
    float sellingExpenses;
    float acceleratedPayment;
    std::uint8_t spare[6];
    std::uint16_t option;
    std::uint16_t paymentAccount;
};

#pragma pack(pop)

// Checks at compile time that a field starts at its byte offset in the file image. The message
// names the record and field, so a failing check shows which one moved.
#define TV_AT(rec, field, off) static_assert(offsetof(rec, field) == (off), #rec "." #field)

// 80 = four int16 fields (8 bytes) + eighteen floats (72 bytes).
static_assert(sizeof(InitialValues) == 80);
TV_AT(InitialValues, spareTotal, 2);
TV_AT(InitialValues, investmentTotal, 6);
TV_AT(InitialValues, taxFreeTotal, 10);
TV_AT(InitialValues, retirementTotal, 14);
TV_AT(InitialValues, equityTotal, 18);
TV_AT(InitialValues, assetTotal, 22);
TV_AT(InitialValues, startAge, 26);
TV_AT(InitialValues, endAge, 30);
TV_AT(InitialValues, useBirthday, 34);
TV_AT(InitialValues, inflationRate, 36);
TV_AT(InitialValues, equityRate, 40);
TV_AT(InitialValues, assetRate, 44);
TV_AT(InitialValues, taxRate, 48);
TV_AT(InitialValues, spareRate, 52);
TV_AT(InitialValues, investmentRate, 56);
TV_AT(InitialValues, taxFreeRate, 60);
TV_AT(InitialValues, retirementRate, 64);
TV_AT(InitialValues, defaultPenaltyAge, 68);
TV_AT(InitialValues, defaultPenaltyRate, 72);
TV_AT(InitialValues, birthMonth, 76);
TV_AT(InitialValues, birthDay, 78);

// 34 bytes of text, four floats up to 50, then the kind, and so on up to 82.
static_assert(sizeof(Account) == 82);
TV_AT(Account, accessOrderText, 30);
TV_AT(Account, balance, 34);
TV_AT(Account, rate, 38);
TV_AT(Account, initialAmount, 42);
TV_AT(Account, initialRate, 46);
TV_AT(Account, kind, 50);
TV_AT(Account, randomMinRate, 52);
TV_AT(Account, randomMaxRate, 56);
TV_AT(Account, id, 60);
TV_AT(Account, penaltyFlag, 62);
TV_AT(Account, rateStatMin, 64);
TV_AT(Account, rateStatMax, 68);
TV_AT(Account, rateStatSum, 72);
TV_AT(Account, rateStatCount, 76);
TV_AT(Account, group, 78);
TV_AT(Account, slot, 80);

// 4 + 4 + 4 + 4 spare + 2 + 2 + 2 = 22.
static_assert(sizeof(AccountTableTail) == 22);
static_assert(sizeof(AccountBlock) == 4124);
TV_AT(AccountBlock, accounts, 2);
TV_AT(AccountBlock, tail, 4102);
// The tail fields are also pinned by their offset from the start of the block, which is where they
// sit in the file.
static_assert(offsetof(AccountBlock, tail) + offsetof(AccountTableTail, assetAllocMinimum) == 4106);
static_assert(offsetof(AccountBlock, tail) + offsetof(AccountTableTail, assetAllocStartAge) == 4110);
static_assert(offsetof(AccountBlock, tail) + offsetof(AccountTableTail, rmdMethod) == 4118);
static_assert(offsetof(AccountBlock, tail) + offsetof(AccountTableTail, spare2) == 4120);
static_assert(offsetof(AccountBlock, tail) + offsetof(AccountTableTail, assetAllocMethod) == 4122);

static_assert(sizeof(GroupBlock) == 740);
TV_AT(GroupBlock, groupRandomMin, 210);
TV_AT(GroupBlock, groupRandomMax, 250);
TV_AT(GroupBlock, spare, 290);

static_assert(sizeof(ReportTitles) == 246);
TV_AT(ReportTitles, useTitle, 180);
TV_AT(ReportTitles, spare, 186);

// The block ends with 104 spare bytes from 1834, giving 1938.
static_assert(sizeof(SlotRmdBlock) == 1938);
TV_AT(SlotRmdBlock, penaltyRate, 200);
TV_AT(SlotRmdBlock, spareSlotRate, 400);
TV_AT(SlotRmdBlock, assetAllocation, 600);
TV_AT(SlotRmdBlock, firstWithdrawalAge, 700);
TV_AT(SlotRmdBlock, rmdAssignment, 800);
TV_AT(SlotRmdBlock, table1StartAge, 900);
TV_AT(SlotRmdBlock, spare1, 904);
TV_AT(SlotRmdBlock, rmdPenaltyRate, 912);
TV_AT(SlotRmdBlock, rmdToAccount, 916);
TV_AT(SlotRmdBlock, spare2, 918);
TV_AT(SlotRmdBlock, spareTables, 1038);
TV_AT(SlotRmdBlock, tableValues, 1338);
TV_AT(SlotRmdBlock, table2StartAge, 1698);
TV_AT(SlotRmdBlock, table3StartAge, 1702);
TV_AT(SlotRmdBlock, spare3, 1706);
TV_AT(SlotRmdBlock, tableDescription, 1738);
TV_AT(SlotRmdBlock, spare4, 1834);

static_assert(sizeof(FontRecord) == 60);
TV_AT(FontRecord, weight, 16);
TV_AT(FontRecord, italic, 20);
TV_AT(FontRecord, pitchAndFamily, 27);
TV_AT(FontRecord, faceName, 28);

static_assert(sizeof(SettingsBlock) == 152);
TV_AT(SettingsBlock, reportColumns, 8);
TV_AT(SettingsBlock, colourBanding, 12);
TV_AT(SettingsBlock, reportBanding, 16);
TV_AT(SettingsBlock, hideStartFolder, 20);
TV_AT(SettingsBlock, reportBoxes, 24);
TV_AT(SettingsBlock, defaultFonts, 28);
TV_AT(SettingsBlock, defaultFontsCopy, 32);
TV_AT(SettingsBlock, fontOption3, 36);
TV_AT(SettingsBlock, valueLineSpacing, 40);
TV_AT(SettingsBlock, spare, 44);
TV_AT(SettingsBlock, windowWidth, 124);
TV_AT(SettingsBlock, windowHeight, 128);
TV_AT(SettingsBlock, marginLeft, 132);
TV_AT(SettingsBlock, marginTop, 136);
TV_AT(SettingsBlock, marginRight, 140);
TV_AT(SettingsBlock, marginBottom, 144);
TV_AT(SettingsBlock, printOrientation, 148);

// The account id at 1394 takes 4 bytes, giving 1398.
static_assert(sizeof(Budget) == 1398);
TV_AT(Budget, itemCount, 30);
TV_AT(Budget, startAge, 32);
TV_AT(Budget, endAge, 34);
TV_AT(Budget, itemName, 36);
TV_AT(Budget, itemYearly, 666);
TV_AT(Budget, itemAmount, 786);
TV_AT(Budget, itemCurrent, 906);
TV_AT(Budget, itemInflation, 1026);
TV_AT(Budget, itemMonthly, 1146);
TV_AT(Budget, spare, 1206);
TV_AT(Budget, itemTrack, 1326);
TV_AT(Budget, total, 1386);
TV_AT(Budget, active, 1390);
TV_AT(Budget, account, 1394);

static_assert(sizeof(ScenarioEvent) == 160);
TV_AT(ScenarioEvent, startAge, 2);
TV_AT(ScenarioEvent, endAge, 6);
TV_AT(ScenarioEvent, applyRate, 10);
TV_AT(ScenarioEvent, oneTime, 14);
TV_AT(ScenarioEvent, kind, 16);
TV_AT(ScenarioEvent, amount, 18);
TV_AT(ScenarioEvent, otherAccount, 22);
TV_AT(ScenarioEvent, account, 24);
TV_AT(ScenarioEvent, applyInflation, 26);
TV_AT(ScenarioEvent, currentAmount, 28);
TV_AT(ScenarioEvent, secondAmount, 32);
TV_AT(ScenarioEvent, payment, 36);
TV_AT(ScenarioEvent, rate, 40);
TV_AT(ScenarioEvent, years, 44);
TV_AT(ScenarioEvent, runField1, 46);
TV_AT(ScenarioEvent, runField2, 50);
TV_AT(ScenarioEvent, runField3, 54);
TV_AT(ScenarioEvent, paymentAccountMark, 58);
TV_AT(ScenarioEvent, secondRate, 60);
TV_AT(ScenarioEvent, budgetNumber, 64);
TV_AT(ScenarioEvent, allFunds, 66);
TV_AT(ScenarioEvent, done, 68);
TV_AT(ScenarioEvent, description, 70);
TV_AT(ScenarioEvent, thirdAmount, 134);
TV_AT(ScenarioEvent, closingCosts, 138);
TV_AT(ScenarioEvent, sellingExpenses, 142);
TV_AT(ScenarioEvent, acceleratedPayment, 146);
TV_AT(ScenarioEvent, spare, 150);
TV_AT(ScenarioEvent, option, 156);
TV_AT(ScenarioEvent, paymentAccount, 158);

#undef TV_AT

} // namespace tv
