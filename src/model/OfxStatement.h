// What an OFX or QFX statement holds that the import assistant uses, as plain values: the form in
// which the OFX reader (a separate program, so a hostile file cannot take this one down) hands the
// statement back over a pipe.
//
// The text form is one record a line, fields apart by tabs, with tab, line feed and backslash
// escaped as \t, \n and \\; numbers in C notation, "-" for a value the file does not give; the
// last line is "END", so an output cut short is told from a whole one:
//
//   A  id  number  currency  type              an account (type: OfxAccountType)
//   B  accountId  ledger  cash  currency  date  a balance (date: seconds since 1970, 0 none)
//   S  uniqueId  name  ticker                 a security
//   P  accountId  security  value  date        a position at its market value
//   T  count                                   how many transactions the file lists
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

enum class OfxAccountType { Other, Checking, Savings, MoneyMarket, CreditLine, CashManagement, CreditCard, Investment, Retirement401k };

struct OfxStatementAccount {
    std::string id;
    std::string number;
    std::string currency;
    OfxAccountType type = OfxAccountType::Other;
};

struct OfxStatementBalance {
    std::string accountId;
    std::optional<double> ledger;
    std::optional<double> cash; // investment statements: available cash
    std::string currency;
    std::int64_t date = 0;
};

struct OfxStatementSecurity {
    std::string name;
    std::string ticker;
};

struct OfxStatementPosition {
    std::string accountId;
    std::string security;
    std::optional<double> value;
    std::int64_t date = 0;
};

struct OfxStatement {
    std::vector<OfxStatementAccount> accounts;
    std::vector<OfxStatementBalance> balances;
    std::map<std::string, OfxStatementSecurity> securities;
    std::vector<OfxStatementPosition> positions;
    long transactions = 0;
};

std::string WriteOfxStatement(const OfxStatement& s);

// Reads the text form back; nothing when it is not whole (no "END", a line of an unknown kind,
// a field missing, a number that is not one or not finite).
std::optional<OfxStatement> ReadOfxStatement(std::string_view text);

} // namespace tv
