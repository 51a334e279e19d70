// Transaction lists among exports: a statement of dated payments (date, payee or memo, a signed
// amount or debit and credit columns) names one account, and what a plan needs of it is its
// balance. The balance is taken from the lines above the table ("Kontostand vom 30.11.2023:";
// "1.234,56 EUR"), from a closing-balance line, or from the latest running balance by date.
#pragma once

#include "model/ImportAssistant.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// A date as yyyymmdd, or nothing. `dayFirst` settles 01/02/2024; a date whose day is above 12
// needs no help. Reads 2024-02-01, 01.02.2024, 01.02.24, 01/02/2024, 1-Feb-2024, 1 Feb 2024,
// Feb 1, 2024 and 20240201.
std::optional<int> ParseImportDate(std::string_view cell, bool dayFirst);

// "2023-11-30" for 20231130.
std::string IsoDate(int yyyymmdd);

struct TransactionBalance {
    bool transactions = false;      // the table lists transactions
    int dateColumn = -1;
    int balanceColumn = -1;         // a running balance, or -1
    std::optional<double> balance;  // what was found, if anything
    std::string amountText;         // the balance as written
    int date = 0;                   // yyyymmdd of the balance, 0 unknown
    std::string source;             // where it was found, for the note
    std::string accountName;        // UTF-8, from the lines above the table; may be empty
    std::string accountNumber;      // account number or IBAN found above the table
    std::string currency;           // ISO code found with the balance or in a currency column
};

// Looks at a parsed table. `preamble` holds the lines above it split into cells; the data rows
// include any lines below it.
TransactionBalance FindTransactionBalance(const std::vector<std::vector<std::string>>& preamble,
                                          const std::vector<std::string>& header, bool hasHeader,
                                          const std::vector<std::vector<std::string>>& data, NumberFormat format);

// True when a header row names the columns of a transaction list (a date and a payee, memo,
// debit or credit column).
bool LooksLikeTransactionHeader(const std::vector<std::string>& cells);

// The currency code of an amount as written ("1.234,56 EUR", "CHF 17'173.76", "€ 5"), or "".
std::string CurrencyOfAmount(std::string_view text);

} // namespace tv
