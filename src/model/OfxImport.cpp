#include "model/OfxImport.h"

#include "model/ImportTransactions.h"
#include "model/Text.h"

#include <libofx/libofx.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace tv {

namespace {

struct OfxAccount {
    std::string id;
    std::string number;
    std::string currency;
    int type = -1; // OfxAccountData::AccountType
};

struct OfxBalance {
    std::string accountId;
    std::optional<double> ledger;
    std::optional<double> cash; // investment statements: available cash
    std::string currency;
    std::time_t date = 0;
};

struct OfxSecurity {
    std::string name;
    std::string ticker;
};

struct OfxPosition {
    std::string accountId;
    std::string security;
    double value = 0;
    bool valueKnown = false;
    std::time_t date = 0;
};

struct Collected {
    std::vector<OfxAccount> accounts;
    std::vector<OfxBalance> balances;
    std::map<std::string, OfxSecurity> securities;
    std::vector<OfxPosition> positions;
    int transactions = 0;
};

int OnAccount(const OfxAccountData data, void* p)
{
    auto* c = static_cast<Collected*>(p);
    OfxAccount a;
    if (data.account_id_valid) a.id = data.account_id;
    if (data.account_number_valid) a.number = data.account_number;
    if (data.currency_valid) a.currency = data.currency;
    if (data.account_type_valid) a.type = static_cast<int>(data.account_type);
    c->accounts.push_back(a);
    return 0;
}

int OnStatement(const OfxStatementData data, void* p)
{
    auto* c = static_cast<Collected*>(p);
    OfxBalance b;
    if (data.account_id_valid) b.accountId = data.account_id;
    if (data.ledger_balance_valid && std::isfinite(data.ledger_balance)) b.ledger = data.ledger_balance;
    if (data.available_balance_valid && std::isfinite(data.available_balance)) b.cash = data.available_balance;
    if (data.currency_valid) b.currency = data.currency;
    if (data.ledger_balance_date_valid) b.date = data.ledger_balance_date;
    else if (data.date_asof_valid) b.date = data.date_asof;
    else if (data.date_end_valid) b.date = data.date_end;
    c->balances.push_back(b);
    return 0;
}

int OnSecurity(const OfxSecurityData data, void* p)
{
    auto* c = static_cast<Collected*>(p);
    if (!data.unique_id_valid) return 0;
    OfxSecurity s;
    if (data.secname_valid) s.name = data.secname;
    if (data.ticker_valid) s.ticker = data.ticker;
    c->securities[data.unique_id] = s;
    return 0;
}

int OnPosition(const OfxPositionData data, void* p)
{
    auto* c = static_cast<Collected*>(p);
    OfxPosition pos;
    if (data.account_id_valid) pos.accountId = data.account_id;
    if (data.unique_id_valid) pos.security = data.unique_id;
    if (data.market_value_valid && std::isfinite(data.market_value)) {
        pos.value = data.market_value;
        pos.valueKnown = true;
    } else if (data.units_valid && data.unit_price_valid && std::isfinite(data.units * data.unit_price)) {
        pos.value = data.units * data.unit_price;
        pos.valueKnown = true;
    }
    if (data.date_unit_price_valid) pos.date = data.date_unit_price;
    c->positions.push_back(pos);
    return 0;
}

int OnTransaction(const OfxTransactionData, void* p)
{
    ++static_cast<Collected*>(p)->transactions;
    return 0;
}

const char* TypeName(int type)
{
    switch (type) {
    case OfxAccountData::OFX_CHECKING: return "Checking";
    case OfxAccountData::OFX_SAVINGS: return "Savings";
    case OfxAccountData::OFX_MONEYMRKT: return "Money Market";
    case OfxAccountData::OFX_CREDITLINE: return "Credit Line";
    case OfxAccountData::OFX_CMA: return "Cash Management";
    case OfxAccountData::OFX_CREDITCARD: return "Credit Card";
    case OfxAccountData::OFX_INVESTMENT: return "Investment";
    case OfxAccountData::OFX_401K: return "401(k)";
    default: return "Account";
    }
}

std::string LastFour(const std::string& number)
{
    std::string kept;
    for (char c : number)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) kept += c;
    return kept.size() > 4 ? kept.substr(kept.size() - 4) : kept;
}

int DateNumber(std::time_t t)
{
    if (t <= 0) return 0;
    std::tm tm{};
    gmtime_r(&t, &tm);
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

std::string AccountLabel(const OfxAccount& a) { return std::string(TypeName(a.type)) + " " + LastFour(a.number); }

AssistantRow Row(const std::string& name, double amount, const std::string& number, const std::string& currency)
{
    AssistantRow r;
    r.name = name;
    r.amount = amount;
    r.amountText = Format("%.2f", amount);
    r.kind = GuessAccountKind(name, &r.liability);
    r.accountNumber = number;
    r.currency = currency == "USD" ? "" : currency;
    r.include = AccountTakesAmount(amount);
    if (!r.include) r.note = AmountRefusedNote();
    else if (!r.currency.empty()) r.note = "In " + r.currency;
    return r;
}

} // namespace

bool LooksLikeOfx(std::string_view bytes)
{
    std::string head(bytes.substr(0, 4096));
    for (char& c : head)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::size_t start = head.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (start == std::string::npos) return false;
    if (head.compare(start, 10, "OFXHEADER:") == 0) return true;
    if (head.find("<?OFX ") != std::string::npos || head.find("<?OFX\t") != std::string::npos) return true;
    return head.compare(start, 5, "<OFX>") == 0;
}

AssistantAnalysis AnalyseOfxFile(const std::filesystem::path& file, const AssistantLayout& layout)
{
    AssistantAnalysis a;
    a.format = "OFX";
    a.grouping = layout.grouping.value_or(HoldingGrouping::PerHolding);
    a.signature = "OFX";

    // The library reports to the console unless told not to.
    ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = ofx_DEBUG4_msg = ofx_DEBUG5_msg = 0;
    ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = ofx_ERROR_msg = 0;
    Collected c;
    LibofxContextPtr ctx = libofx_get_new_context();
    ofx_set_account_cb(ctx, OnAccount, &c);
    ofx_set_statement_cb(ctx, OnStatement, &c);
    ofx_set_security_cb(ctx, OnSecurity, &c);
    ofx_set_position_cb(ctx, OnPosition, &c);
    ofx_set_transaction_cb(ctx, OnTransaction, &c);
    libofx_proc_file(ctx, file.string().c_str(), OFX);
    libofx_free_context(ctx);

    auto accountOf = [&](const std::string& id) -> const OfxAccount* {
        for (const auto& acc : c.accounts)
            if (acc.id == id) return &acc;
        return nullptr;
    };
    int latest = 0;
    std::vector<std::string> investmentIds;
    for (const auto& acc : c.accounts)
        if (acc.type == OfxAccountData::OFX_INVESTMENT || acc.type == OfxAccountData::OFX_401K)
            if (std::find(investmentIds.begin(), investmentIds.end(), acc.id) == investmentIds.end()) investmentIds.push_back(acc.id);
    const bool severalInvestment = investmentIds.size() > 1;

    // Bank and card statements: the ledger balance.
    for (const auto& b : c.balances) {
        const OfxAccount* acc = accountOf(b.accountId);
        if (!acc || acc->type == OfxAccountData::OFX_INVESTMENT || acc->type == OfxAccountData::OFX_401K) continue;
        if (!b.ledger) continue;
        a.rows.push_back(Row(AccountLabel(*acc), *b.ledger, acc->number, b.currency.empty() ? acc->currency : b.currency));
        a.rows.back().note = "Ledger balance" + (a.rows.back().note.empty() ? "" : "; " + a.rows.back().note);
        latest = std::max(latest, DateNumber(b.date));
    }

    // Investment statements: positions, then the cash.
    for (const auto& id : investmentIds) {
        const OfxAccount* acc = accountOf(id);
        const std::string label = AccountLabel(*acc);
        double sum = 0;
        int held = 0;
        for (const auto& pos : c.positions) {
            if (pos.accountId != id || !pos.valueKnown) continue;
            latest = std::max(latest, DateNumber(pos.date));
            sum += pos.value;
            ++held;
            if (a.grouping == HoldingGrouping::PerAccount) continue;
            auto sec = c.securities.find(pos.security);
            std::string name = sec == c.securities.end() ? pos.security
                               : !sec->second.name.empty() ? sec->second.name
                                                            : sec->second.ticker;
            if (name.empty()) name = "Security " + pos.security;
            if (severalInvestment) name = label + " - " + name;
            AssistantRow r = Row(name, pos.value, acc->number, acc->currency);
            if (r.kind == KindInvestment && acc->type == OfxAccountData::OFX_401K) r.kind = KindRetirement;
            a.rows.push_back(r);
        }
        std::optional<double> cash;
        for (const auto& b : c.balances) {
            if (b.accountId != id) continue;
            if (b.cash) cash = b.cash;
            else if (b.ledger) cash = b.ledger;
            latest = std::max(latest, DateNumber(b.date));
        }
        if (a.grouping == HoldingGrouping::PerAccount) {
            AssistantRow r = Row(label, sum + cash.value_or(0.0), acc->number, acc->currency);
            if (acc->type == OfxAccountData::OFX_401K) r.kind = KindRetirement;
            r.note = Format("%d position%s%s", held, held == 1 ? "" : "s", cash ? " and the cash" : "");
            a.rows.push_back(r);
        } else if (cash) {
            AssistantRow r = Row(severalInvestment ? label + " - Available Cash" : "Available Cash", *cash, acc->number, acc->currency);
            if (acc->type == OfxAccountData::OFX_401K) r.kind = KindRetirement;
            a.rows.push_back(r);
        }
    }
    int number = 0;
    for (auto& r : a.rows) r.row = ++number;
    a.balanceDate = IsoDate(latest);
    a.header = {"Name", "Amount"};
    a.columnCount = 2;
    a.nameColumns = {0};
    a.amountColumn = 1;
    a.hasHeader = true;
    if (a.rows.empty()) {
        a.failure = Message{"Import Assistant",
                            c.transactions > 0
                                ? "This file lists transactions, not balances: the statement gives no balance."
                                : "This OFX file holds no account balance or position that could be read."};
    } else {
        a.notes.push_back(Format("An OFX statement%s.", a.balanceDate.empty() ? "" : (" of " + a.balanceDate).c_str()));
    }
    return a;
}

} // namespace tv
