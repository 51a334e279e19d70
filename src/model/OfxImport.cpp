/*
 * Turns an OFX or QFX file into import-assistant rows by running a separate reader program on it
 * and parsing what it prints. AnalyseOfxFile runs the command from DefaultOfxReader under its
 * limits, turns a failed run into a worded Message through ReaderFailure, and parses the output
 * with ReadOfxStatement. It then builds a row for each bank ledger balance and, for investment
 * accounts, rows per position or per account as the layout's grouping says. Rows are numbered from
 * 1, and the latest date seen becomes the balance date.
 */
#include "model/OfxImport.h"

#include "model/ImportAssistant.h"
#include "model/ImportTransactions.h"
#include "model/OfxStatement.h"
#include "model/Text.h"

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <unistd.h>

namespace tv {

namespace {

// Any type not listed, Other included, falls through to the generic "Account".
const char* TypeName(OfxAccountType type)
{
    switch (type) {
    case OfxAccountType::Checking: return "Checking";
    case OfxAccountType::Savings: return "Savings";
    case OfxAccountType::MoneyMarket: return "Money Market";
    case OfxAccountType::CreditLine: return "Credit Line";
    case OfxAccountType::CashManagement: return "Cash Management";
    case OfxAccountType::CreditCard: return "Credit Card";
    case OfxAccountType::Investment: return "Investment";
    case OfxAccountType::Retirement401k: return "401(k)";
    case OfxAccountType::Other: break;
    }
    return "Account";
}

bool Invests(OfxAccountType t) { return t == OfxAccountType::Investment || t == OfxAccountType::Retirement401k; }

// Keeps only ASCII letters and digits, then the last four of them, so "12-3456-789" gives "6789";
// four or fewer are kept whole.
std::string LastFour(const std::string& number)
{
    std::string kept;
    for (char c : number)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) kept += c;
    return kept.size() > 4 ? kept.substr(kept.size() - 4) : kept;
}

// Gives the UTC date as YYYYMMDD, so dates compare as plain integers: 86400 seconds gives
// 19700102. Zero, a negative value or a failed conversion gives 0, which loses to any real date in
// the max taken by the caller.
int DateNumber(std::int64_t seconds)
{
    if (seconds <= 0) return 0;
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return 0;
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

// A checking account numbered "12-3456-789" is labelled "Checking 6789".
std::string AccountLabel(const OfxStatementAccount& a) { return std::string(TypeName(a.type)) + " " + LastFour(a.number); }

// USD is blanked so only foreign currencies show. A row whose amount AccountTakesAmount refuses is
// left out with its note; otherwise a foreign currency gives a note such as "In CAD".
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

// Uppercases a copy of at most the first 4096 bytes so the checks ignore case, then skips blanks
// and the UTF-8 byte order mark bytes. The 1.x header and a bare <OFX> must start at that point;
// the 2.x instruction "<?OFX" followed by a space or tab may sit anywhere in the copy. Empty or
// all-blank input is not OFX.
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

namespace {

std::optional<std::string> ExecutableAt(const std::filesystem::path& p)
{
    if (::access(p.c_str(), X_OK) == 0) return p.string();
    return std::nullopt;
}

Message Failure(const std::string& text) { return Message{"Import Assistant", text}; }

// What went wrong with the reader, said to the person; nothing when it gave a whole statement.
std::optional<Message> ReaderFailure(const ChildRun& run, const OfxReader& reader)
{
    // Needs a non-empty command. Only the not-started message shows the full path tried; the
    // others name just the program's file name.
    const std::string program = std::filesystem::path(reader.command.front()).filename().string();
    switch (run.outcome) {
    case ChildRun::Outcome::NotStarted:
        return Failure(Format("OFX and QFX files are read by the helper program %s, which could not be started (%s). "
                              "Nothing was imported.",
                              reader.command.front().c_str(), run.reason.c_str()));
    case ChildRun::Outcome::TimedOut:
        return Failure(Format("Reading this OFX file took longer than %d seconds and was stopped. The file may be damaged; "
                              "nothing was imported.",
                              reader.limits.seconds));
    case ChildRun::Outcome::OutputTooLong:
        return Failure("This OFX file holds more than the import assistant can take; nothing was imported.");
    case ChildRun::Outcome::Signalled:
        // A CPU time limit signal or a kill is worded as the time limit, like TimedOut; any other
        // signal is a crash named by strsignal.
        if (run.signal == SIGXCPU || run.signal == SIGKILL)
            return Failure(Format("Reading this OFX file took longer than %d seconds and was stopped. The file may be "
                                  "damaged; nothing was imported.",
                                  reader.limits.seconds));
        return Failure(Format("The OFX reader (%s) crashed on this file (%s). The file may be damaged or no statement; "
                              "nothing was imported.",
                              program.c_str(), strsignal(run.signal)));
    case ChildRun::Outcome::Exited:
        if (run.exitCode != 0)
            return Failure(Format("The OFX reader (%s) could not read this file (exit status %d). The file may be damaged "
                                  "or need more memory than it may take; nothing was imported.",
                                  program.c_str(), run.exitCode));
        // Only exit status 0 leads to nullopt and lets the caller parse the output.
        break;
    }
    return std::nullopt;
}

} // namespace

OfxReader DefaultOfxReader()
{
    OfxReader reader;
    std::error_code ec;
    // When the running program's path cannot be read, the helper is looked for relative to the
    // current directory.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path dir = ec ? std::filesystem::path(".") : self.parent_path();
    // Built beside the programs; installed in the package's own folder of helper programs.
    for (const auto& candidate : {dir / "tallyvale-ofx", dir / ".." / "libexec" / "tallyvale" / "tallyvale-ofx"})
        if (auto found = ExecutableAt(candidate)) {
            reader.command = {*found};
            return reader;
        }
    // Neither candidate is executable: the build-side path is still used, so if it cannot be
    // started the failure message names it.
    reader.command = {(dir / "tallyvale-ofx").string()};
    return reader;
}

AssistantAnalysis AnalyseOfxFile(const std::filesystem::path& file, const AssistantLayout& layout, const OfxReader& reader)
{
    AssistantAnalysis a;
    a.format = "OFX";
    a.grouping = layout.grouping.value_or(HoldingGrouping::PerHolding);
    a.signature = "OFX";

    // libofx runs in its own process: a file that crashes or stalls it must not take the program
    // (and the person's unsaved plan) with it.
    std::vector<std::string> argv = reader.command;
    // The file goes last, after any arguments in the command, made absolute against this process's
    // current directory.
    argv.push_back(std::filesystem::absolute(file).string());
    const ChildRun run = RunBoundedChild(argv, reader.limits);
    // Any failed run returns an analysis with only format, grouping, signature and the failure
    // set.
    if ((a.failure = ReaderFailure(run, reader))) return a;
    const std::optional<OfxStatement> read = ReadOfxStatement(run.output);
    if (!read) {
        a.failure = Failure("The OFX reader's answer on this file was cut short or garbled; nothing was imported.");
        return a;
    }
    const OfxStatement& c = *read;

    // Returns the first account with that id, or nullptr for a balance or position naming an
    // account the statement does not list.
    auto accountOf = [&](const std::string& id) -> const OfxStatementAccount* {
        for (const auto& acc : c.accounts)
            if (acc.id == id) return &acc;
        return nullptr;
    };
    int latest = 0;
    // Each investment or 401(k) id once, in order of first appearance, so a repeated account
    // record does not list its positions twice.
    std::vector<std::string> investmentIds;
    for (const auto& acc : c.accounts)
        if (Invests(acc.type))
            if (std::find(investmentIds.begin(), investmentIds.end(), acc.id) == investmentIds.end()) investmentIds.push_back(acc.id);
    // With two or more investment accounts, row names carry the account label as a prefix to keep
    // their rows apart.
    const bool severalInvestment = investmentIds.size() > 1;

    // Bank and card statements: the ledger balance.
    for (const auto& b : c.balances) {
        const OfxStatementAccount* acc = accountOf(b.accountId);
        // Investment balances are taken in the loop below; a bank balance without a ledger amount
        // gives no row.
        if (!acc || Invests(acc->type)) continue;
        if (!b.ledger) continue;
        a.rows.push_back(Row(AccountLabel(*acc), *b.ledger, acc->number, b.currency.empty() ? acc->currency : b.currency));
        // "Ledger balance" leads any note Row set, so a CAD balance reads "Ledger balance; In
        // CAD".
        a.rows.back().note = "Ledger balance" + (a.rows.back().note.empty() ? "" : "; " + a.rows.back().note);
        latest = std::max(latest, DateNumber(b.date));
    }

    // Investment statements: positions, then the cash.
    for (const auto& id : investmentIds) {
        // Never null: every id here came from c.accounts.
        const OfxStatementAccount* acc = accountOf(id);
        const std::string label = AccountLabel(*acc);
        double sum = 0;
        int held = 0;
        for (const auto& pos : c.positions) {
            // Positions of other accounts or without a value count toward neither the sum, the
            // count nor the date.
            if (pos.accountId != id || !pos.value) continue;
            latest = std::max(latest, DateNumber(pos.date));
            sum += *pos.value;
            ++held;
            if (a.grouping == HoldingGrouping::PerAccount) continue;
            auto sec = c.securities.find(pos.security);
            // The security's name, else its ticker, else the raw id when no such security is
            // listed; an empty result becomes "Security " plus the id.
            std::string name = sec == c.securities.end() ? pos.security
                               : !sec->second.name.empty() ? sec->second.name
                                                            : sec->second.ticker;
            if (name.empty()) name = "Security " + pos.security;
            if (severalInvestment) name = label + " - " + name;
            AssistantRow r = Row(name, *pos.value, acc->number, acc->currency);
            // An investment-like holding in a 401(k) is filed as retirement savings.
            if (r.kind == KindInvestment && acc->type == OfxAccountType::Retirement401k) r.kind = KindRetirement;
            a.rows.push_back(r);
        }
        std::optional<double> cash;
        // The last line of this account with a cash or ledger value decides the cash, cash
        // preferred over ledger on one line; every line counts for the date.
        for (const auto& b : c.balances) {
            if (b.accountId != id) continue;
            if (b.cash) cash = b.cash;
            else if (b.ledger) cash = b.ledger;
            latest = std::max(latest, DateNumber(b.date));
        }
        if (a.grouping == HoldingGrouping::PerAccount) {
            // One row even with nothing held: positions of 1000 and 2500.50 plus cash 100 give
            // 3600.50 and the note "2 positions and the cash".
            AssistantRow r = Row(label, sum + cash.value_or(0.0), acc->number, acc->currency);
            if (acc->type == OfxAccountType::Retirement401k) r.kind = KindRetirement;
            r.note = Format("%d position%s%s", held, held == 1 ? "" : "s", cash ? " and the cash" : "");
            a.rows.push_back(r);
        } else if (cash) {
            AssistantRow r = Row(severalInvestment ? label + " - Available Cash" : "Available Cash", *cash, acc->number, acc->currency);
            if (acc->type == OfxAccountType::Retirement401k) r.kind = KindRetirement;
            a.rows.push_back(r);
        }
    }
    int number = 0;
    // Numbered 1, 2, 3 in push order: bank balances first, then each investment account's rows.
    for (auto& r : a.rows) r.row = ++number;
    a.balanceDate = IsoDate(latest);
    a.header = {"Name", "Amount"};
    a.columnCount = 2;
    a.nameColumns = {0};
    a.amountColumn = 1;
    a.hasHeader = true;
    // No row is a failure; a positive transaction count tells a transaction-only download from one
    // with nothing readable.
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
