/*
 * Reads an OFX statement by registering one callback per record kind on a fresh libofx context;
 * each callback gets the same OfxStatement through its data pointer and fills it while libofx
 * parses the file. Accounts, balances and positions are appended in the order the library reports
 * them. Securities are keyed by unique id, so a later record with the same id replaces an earlier
 * one. Transactions are only counted. A field is copied only when the library marks it valid, and
 * a non-finite amount is left out, so anything absent keeps the statement's default.
 */
#include "ofxreader/OfxRead.h"

#include <libofx/libofx.h>

#include <cmath>

namespace {

using tv::OfxAccountType;

// Maps libofx's account kinds onto the program's own enum; every kind not listed here becomes
// Other.
OfxAccountType TypeOf(OfxAccountData::AccountType t)
{
    switch (t) {
    case OfxAccountData::OFX_CHECKING: return OfxAccountType::Checking;
    case OfxAccountData::OFX_SAVINGS: return OfxAccountType::Savings;
    case OfxAccountData::OFX_MONEYMRKT: return OfxAccountType::MoneyMarket;
    case OfxAccountData::OFX_CREDITLINE: return OfxAccountType::CreditLine;
    case OfxAccountData::OFX_CMA: return OfxAccountType::CashManagement;
    case OfxAccountData::OFX_CREDITCARD: return OfxAccountType::CreditCard;
    case OfxAccountData::OFX_INVESTMENT: return OfxAccountType::Investment;
    case OfxAccountData::OFX_401K: return OfxAccountType::Retirement401k;
    default: return OfxAccountType::Other;
    }
}

int OnAccount(const OfxAccountData data, void* p)
{
    auto* s = static_cast<tv::OfxStatement*>(p);
    tv::OfxStatementAccount a;
    if (data.account_id_valid) a.id = data.account_id;
    if (data.account_number_valid) a.number = data.account_number;
    if (data.currency_valid) a.currency = data.currency;
    if (data.account_type_valid) a.type = TypeOf(data.account_type);
    s->accounts.push_back(a);
    return 0;
}

int OnStatement(const OfxStatementData data, void* p)
{
    auto* s = static_cast<tv::OfxStatement*>(p);
    tv::OfxStatementBalance b;
    if (data.account_id_valid) b.accountId = data.account_id;
    // A NaN or infinite balance is treated like a missing one, so the field keeps its default and
    // never reaches the import assistant.
    if (data.ledger_balance_valid && std::isfinite(data.ledger_balance)) b.ledger = data.ledger_balance;
    if (data.available_balance_valid && std::isfinite(data.available_balance)) b.cash = data.available_balance;
    if (data.currency_valid) b.currency = data.currency;
    // The date is the first valid one of the ledger-balance date, the as-of date and the
    // statement's end date.
    if (data.ledger_balance_date_valid) b.date = data.ledger_balance_date;
    else if (data.date_asof_valid) b.date = data.date_asof;
    else if (data.date_end_valid) b.date = data.date_end;
    s->balances.push_back(b);
    return 0;
}

int OnSecurity(const OfxSecurityData data, void* p)
{
    auto* s = static_cast<tv::OfxStatement*>(p);
    // Positions refer to a security only by this id, so a security record without one is skipped.
    if (!data.unique_id_valid) return 0;
    tv::OfxStatementSecurity sec;
    if (data.secname_valid) sec.name = data.secname;
    if (data.ticker_valid) sec.ticker = data.ticker;
    s->securities[data.unique_id] = sec;
    return 0;
}

int OnPosition(const OfxPositionData data, void* p)
{
    auto* s = static_cast<tv::OfxStatement*>(p);
    tv::OfxStatementPosition pos;
    if (data.account_id_valid) pos.accountId = data.account_id;
    if (data.unique_id_valid) pos.security = data.unique_id;
    // The reported market value wins; otherwise units times unit price is used, e.g. 12 units at
    // 25.5 give 306, but only when both are valid and the product is finite.
    if (data.market_value_valid && std::isfinite(data.market_value)) pos.value = data.market_value;
    else if (data.units_valid && data.unit_price_valid && std::isfinite(data.units * data.unit_price))
        pos.value = data.units * data.unit_price;
    if (data.date_unit_price_valid) pos.date = data.date_unit_price;
    s->positions.push_back(pos);
    return 0;
}

int OnTransaction(const OfxTransactionData, void* p)
{
    // Transactions are counted, not kept.
    ++static_cast<tv::OfxStatement*>(p)->transactions;
    return 0;
}

} // namespace

namespace tv {

OfxStatement ReadStatementWithLibofx(const char* path)
{
    // The library reports to the console unless told not to.
    ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = ofx_DEBUG4_msg = ofx_DEBUG5_msg = 0;
    ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = ofx_ERROR_msg = 0;
    OfxStatement statement;
    LibofxContextPtr ctx = libofx_get_new_context();
    // Every callback holds a pointer to the local statement, so the context is freed before the
    // statement is returned.
    ofx_set_account_cb(ctx, OnAccount, &statement);
    ofx_set_statement_cb(ctx, OnStatement, &statement);
    ofx_set_security_cb(ctx, OnSecurity, &statement);
    ofx_set_position_cb(ctx, OnPosition, &statement);
    ofx_set_transaction_cb(ctx, OnTransaction, &statement);
    libofx_proc_file(ctx, path, OFX);
    libofx_free_context(ctx);
    return statement;
}

} // namespace tv
