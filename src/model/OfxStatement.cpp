/*
 * Writes an OfxStatement as tab-separated lines and reads such text back. Escaped and Unescaped
 * are inverses for text fields; Number and ReadNumber carry optional doubles as "%.17g" or "-".
 * The writer emits accounts, balances, securities, positions, the count and END in that order. The
 * reader takes kinds in any order but refuses the whole text at the first bad line, so a caller
 * gets all or nothing.
 */
#include "model/OfxStatement.h"

#include "model/Text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tv {

namespace {

// A real tab or line break never reaches the output raw, so it cannot split a field or a record;
// doubling the backslash keeps a typed backslash followed by t from reading back as a tab.
std::string Escaped(std::string_view v)
{
    std::string out;
    for (char c : v) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

std::optional<std::string> Unescaped(std::string_view v)
{
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\') {
            out += v[i];
            continue;
        }
        // A backslash at the very end, or before anything but backslash, t, n or r, makes the
        // field and so the whole statement unreadable.
        if (++i == v.size()) return std::nullopt;
        switch (v[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

// Seventeen significant digits read back as the same double: 0.1 prints as 0.10000000000000001.
std::string Number(const std::optional<double>& v) { return v ? Format("%.17g", *v) : "-"; }

// Splits at every tab and keeps empty fields: "B", "x", "" and "-" come from a line with three
// tabs; a line without tabs gives one field.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return out;
        start = tab + 1;
    }
}

bool ReadNumber(std::string_view v, std::optional<double>& out)
{
    if (v == "-") {
        out.reset();
        return true;
    }
    std::string text(v);
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    // The empty check is needed: on empty text strtod stops at the start, which is also the end,
    // so the end test alone would pass. NaN and infinities are refused.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(d)) return false;
    out = d;
    return true;
}

template <class T>
bool ReadWhole(std::string_view v, T& out)
{
    // The whole field must be the number; a value out of range for the target type fails.
    const auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    return r.ec == std::errc() && r.ptr == v.data() + v.size();
}

} // namespace

std::string WriteOfxStatement(const OfxStatement& s)
{
    std::string out;
    for (const auto& a : s.accounts)
        out += "A\t" + Escaped(a.id) + "\t" + Escaped(a.number) + "\t" + Escaped(a.currency) + "\t" +
               std::to_string(static_cast<int>(a.type)) + "\n";
    for (const auto& b : s.balances)
        out += "B\t" + Escaped(b.accountId) + "\t" + Number(b.ledger) + "\t" + Number(b.cash) + "\t" + Escaped(b.currency) +
               "\t" + std::to_string(b.date) + "\n";
    for (const auto& [id, sec] : s.securities)
        out += "S\t" + Escaped(id) + "\t" + Escaped(sec.name) + "\t" + Escaped(sec.ticker) + "\n";
    for (const auto& p : s.positions)
        out += "P\t" + Escaped(p.accountId) + "\t" + Escaped(p.security) + "\t" + Number(p.value) + "\t" +
               std::to_string(p.date) + "\n";
    out += "T\t" + std::to_string(s.transactions) + "\n";
    out += "END\n";
    return out;
}

std::optional<OfxStatement> ReadOfxStatement(std::string_view text)
{
    OfxStatement s;
    bool ended = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        // Every line, END included, must end in a line feed.
        if (nl == std::string_view::npos) return std::nullopt; // a last line without its end
        const std::string_view line = text.substr(start, nl - start);
        start = nl + 1;
        if (ended) return std::nullopt; // nothing may follow the end
        if (line == "END") {
            ended = true;
            continue;
        }
        const std::vector<std::string_view> f = Fields(line);
        std::vector<std::string> t;
        for (std::size_t i = 1; i < f.size(); ++i) {
            auto u = Unescaped(f[i]);
            if (!u) return std::nullopt;
            t.push_back(std::move(*u));
        }
        // Sizes count the fields after the kind, so an A line has five fields in all. Numbers are
        // read from the raw fields, not the unescaped ones.
        if (f[0] == "A" && t.size() == 4) {
            int type = 0;
            // Only the enum's values, 0 through Retirement401k, are taken.
            if (!ReadWhole(f[4], type) || type < 0 || type > static_cast<int>(OfxAccountType::Retirement401k)) return std::nullopt;
            s.accounts.push_back({t[0], t[1], t[2], static_cast<OfxAccountType>(type)});
        } else if (f[0] == "B" && t.size() == 5) {
            OfxStatementBalance b;
            b.accountId = t[0];
            b.currency = t[3];
            if (!ReadNumber(f[2], b.ledger) || !ReadNumber(f[3], b.cash) || !ReadWhole(f[5], b.date)) return std::nullopt;
            s.balances.push_back(std::move(b));
        } else if (f[0] == "S" && t.size() == 3) {
            // Keyed by id, so a repeated security keeps the last line's name and ticker.
            s.securities[t[0]] = {t[1], t[2]};
        } else if (f[0] == "P" && t.size() == 4) {
            OfxStatementPosition p;
            p.accountId = t[0];
            p.security = t[1];
            if (!ReadNumber(f[3], p.value) || !ReadWhole(f[4], p.date)) return std::nullopt;
            s.positions.push_back(std::move(p));
        } else if (f[0] == "T" && t.size() == 1) {
            // A repeated T line overwrites the count.
            if (!ReadWhole(f[1], s.transactions) || s.transactions < 0) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // Empty text has no END and is refused.
    if (!ended) return std::nullopt;
    return s;
}

} // namespace tv
