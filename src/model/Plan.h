// A plan as typed values: what a person enters to describe one financial future, with every
// field named by its role. PlanCodec turns stored records into a Plan and back; nothing else
// knows the stored layout. Text is Windows-1252, as stored.
//
// The ranges a dialog or text form accepts for each field are kept apart from these types, in
// the field rules; a rule names its field as the text form does (PlanJson.cpp: the kind, then
// the field, such as "mortgage.saleAge", "account.penaltyAge", "initial.taxPercent").
//
// Equality (operator==) compares every typed value and kept record; a NaN read from a damaged
// file is unequal to itself, so such a plan compares unequal to its copy.
#pragma once

#include "model/PlanEvents.h"
#include "model/PlanKept.h"

#include <array>
#include <string>
#include <vector>

namespace tv::plan {

struct Initial {
    float startAge = 30;      // fractional when useBirthday is set
    float endAge = 84;
    bool useBirthday = false; // the fraction of startAge comes from the birth date
    int birthMonth = 0;       // 1..12, 0 not given
    int birthDay = 0;         // 1..31, 0 not given
    float inflationPercent = 4;
    float taxPercent = 15;
    float defaultPenaltyAge = 59;     // given to accounts when a file has no per-account settings
    float defaultPenaltyPercent = 10;
    friend bool operator==(const Initial&, const Initial&) = default;
};

enum class AccountKind : std::uint16_t {
    Asset = KindAsset,
    Equity = KindEquity,
    InvestmentSavings = KindInvestment,
    RetirementSavings = KindRetirement,
    TaxFreeSavings = KindTaxFree,
};

// What the file keeps of an account besides its typed values: its record and the position of its
// per-account settings.
struct StoredAccount {
    tv::Account record;
};

struct Account {
    AccountId id = 0;            // permanent; events name accounts by it
    std::string name;
    std::string accessOrder = " "; // withdrawal order as typed, up to 3 characters
    AccountKind kind = AccountKind::InvestmentSavings;
    float amount = 0;            // at the start age
    float ratePercent = 0;       // effective yearly rate
    float randomMinPercent = 0;  // range of a random yearly rate; both 0 for none
    float randomMaxPercent = 0;
    bool earlyWithdrawalPenalty = false; // retirement and tax-free accounts only
    int group = 0;               // 0..9
    float penaltyAge = 59;       // withdrawals before it pay the penalty
    float penaltyPercent = 10;
    bool assetAllocation = false; // takes part in the asset-allocation withdrawal
    int rmdTable = 0;             // 1..3, 0 none
    std::string note;             // the person's line about the account, at most 79 characters
    Kept<StoredAccount> stored;
    friend bool operator==(const Account&, const Account&) = default;
};

// A group of accounts with an optional random-rate range; a name shorter than 2 characters
// marks a group not in use.
struct Group {
    std::string name;
    float randomMinPercent = 0;
    float randomMaxPercent = 0;
    friend bool operator==(const Group&, const Group&) = default;
};

struct BudgetItem {
    std::string name;
    float amount = 0;  // as entered
    bool monthly = false;
    float yearly = 0;  // 12 x amount when monthly
    float inflationPercent = 0;
    bool track = false;
    friend bool operator==(const BudgetItem&, const BudgetItem&) = default;
};

struct Budget {
    std::string name;
    int startAge = 0;
    int endAge = 0;
    std::vector<BudgetItem> items; // at most 30
    float total = 0;               // sum of the items' yearly amounts
    bool active = false;           // withdrawn through a budget withdrawal event
    AccountRef account;
    friend bool operator==(const Budget&, const Budget&) = default;
};

enum class RmdMethod : std::uint16_t {
    Proportional = 1,
    Equal = 2,
    AccountOrder = 3,
};

struct RmdTable {
    std::string description;
    int startAge = 70;
    std::array<float, RmdTableValues> divisors{}; // for the 30 ages from startAge; 0 not given
    friend bool operator==(const RmdTable&, const RmdTable&) = default;
};

struct RmdSettings {
    RmdMethod method = RmdMethod::AccountOrder;
    float penaltyPercent = 0; // on distributions not taken
    AccountRef toAccount;     // receives the distributions
    std::array<RmdTable, RmdTableCount> tables;
    friend bool operator==(const RmdSettings&, const RmdSettings&) = default;
};

enum class AllocationMethod : std::uint16_t {
    None = 0,
    Proportional = 1,
    Equal = 2,
};

struct AssetAllocation {
    AllocationMethod method = AllocationMethod::None;
    float minimum = 0;  // shown again in its dialog
    float startAge = 0;
    friend bool operator==(const AssetAllocation&, const AssetAllocation&) = default;
};

struct ReportTitle {
    std::string text;
    bool use = false; // printed instead of the standard title
    friend bool operator==(const ReportTitle&, const ReportTitle&) = default;
};

// A logical font in its single-byte form.
struct Font {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 0;
    int italic = 0;
    int underline = 0;
    int strikeOut = 0;
    int charSet = 0;
    int outPrecision = 0;
    int clipPrecision = 0;
    int quality = 0;
    int pitchAndFamily = 0;
    std::string face;
    friend bool operator==(const Font&, const Font&) = default;
};

// Window placement, display and report options; margins in thousandths of an inch.
struct Settings {
    int windowLeft = 0;
    int windowTop = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    int reportColumns = 0;
    int colourBanding = 0;
    int reportBanding = 1;
    int hideStartFolder = 0;
    int reportBoxes = 1;
    int defaultFonts = 1;
    int fontOption3 = 0;
    float valueLineSpacing = 0;
    int marginLeft = 1000;
    int marginTop = 1000;
    int marginRight = 500;
    int marginBottom = 1000;
    int printOrientation = 1; // 1 portrait, 2 landscape
    friend bool operator==(const Settings&, const Settings&) = default;
};

struct Plan {
    Initial initial;
    std::vector<Account> accounts; // at most 50, in list order
    std::vector<Event> events;     // at most 120, in the order entered
    std::array<Group, GroupCount> groups;
    std::array<Budget, BudgetCount> budgets;
    RmdSettings rmd;
    AssetAllocation assetAllocation;
    std::array<ReportTitle, 3> titles;
    std::array<Font, 3> fonts; // report, result folder text, schedule text
    Settings settings;
    std::uint32_t nextAccountId = 0; // the id the next new account takes
    Kept<StoredBlocks> stored;
    friend bool operator==(const Plan&, const Plan&) = default;
};

// The plan of File New: the defaults of every table.
Plan NewPlan();

// The account with this id, or nullptr.
const Account* FindAccount(const Plan& p, AccountId id);

} // namespace tv::plan
