/*
 * Loads and saves the three-option trade-off, turns the dialog texts into numbers and projects
 * each option over the periods. Values gives pointers to the fifteen stored floats in file order,
 * and the reader, the writer and the text conversions all walk that list. StartValues and Advance
 * make the projection. CalculateTradeOff repeats it for the shown totals, and GraphTradeOff
 * repeats it to write one plot row per step.
 */
#include "calculators/TradeOff.h"

#include "model/NumberText.h"
#include "model/Text.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace tv {

namespace {

// The fifteen stored values, in file order.
std::array<float*, 15> Values(TradeOffData& d)
{
    // This order is both the file order and the dialog order: only the first thirteen are dialog
    // fields, so useTax and spare are never read from texts.
    return {&d.fixedCost[0],       &d.fixedCost[1],       &d.fixedCost[2],
            &d.costPerPeriod[0],   &d.costPerPeriod[1],   &d.costPerPeriod[2],
            &d.fixedAmount[0],     &d.fixedAmount[1],     &d.fixedAmount[2],
            &d.incomePerPeriod[0], &d.incomePerPeriod[1], &d.incomePerPeriod[2],
            &d.periods,            &d.useTax,             &d.spare};
}

float TaxFactor(const TradeOffData& d, float taxRate)
{
    // With the flag at exactly 1, a 25% rate gives 0.75; any other flag value, 0 included, leaves
    // the amounts untaxed.
    return d.useTax == 1.0f ? static_cast<float>(1 - taxRate * 0.01) : 1.0f;
}

std::array<float, 3> StartValues(const TradeOffData& d, float f)
{
    std::array<float, 3> v{};
    // Only the income is taxed, not the cost: fixed amount 1000, fixed cost 200 and factor 0.75
    // start at 550.
    for (int k = 0; k < 3; ++k) v[k] = f * d.fixedAmount[k] - d.fixedCost[k];
    return v;
}

void Advance(std::array<float, 3>& v, const TradeOffData& d, float f)
{
    // Each period adds the taxed income less the untaxed cost: from 550, income 50 and cost 10 at
    // 0.75 add 27.5 a period, so three periods end at 632.5.
    for (int k = 0; k < 3; ++k) v[k] = v[k] + f * (d.incomePerPeriod[k] - d.costPerPeriod[k]);
}

int WholePeriods(const TradeOffData& d)
{
    // Clamped so that a wild typed value cannot make the loops run for ever.
    if (!(d.periods > 0.0f)) return 0;
    // A NaN fails the test above and gives 0; 2.7 periods count as 2.
    return d.periods > 1.0e6f ? 1000000 : static_cast<int>(d.periods);
}

} // namespace

CalcOutcome<TradeOffData> TradeOffFromTexts(TradeOffData d, const std::array<std::string, 13>& texts)
{
    CalcOutcome<TradeOffData> out;
    std::array<float*, 15> values = Values(d);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Twelve amounts, then the number of periods: a whole number.
        const Field rule = i + 1 == texts.size() ? Field::CalcTradeOffPeriods : Field::CalcTradeOffAmount;
        // On the first refused text, field gets its index and no result is set; the values already
        // read into the local copy are dropped with it.
        if (Refused(out, "", ReadInto(rule, texts[i], *values[i]))) {
            out.field = std::to_string(i);
            return out;
        }
    }
    out.result = std::move(d);
    return out;
}

TradeOffData ReadTradeOffData(const std::filesystem::path& dir)
{
    TradeOffData d;
    std::ifstream in(dir / "tradeinf.dat");
    if (!in) return d;
    for (auto& name : d.names) {
        std::string line;
        // A file that ends among the names keeps the remaining default names and every value at
        // its default.
        if (!std::getline(in, line)) return d;
        // A trailing carriage return from CRLF line ends is removed before the 29-character cut.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        name = line.substr(0, 29);
    }
    for (float* v : Values(d)) {
        std::string line;
        if (!std::getline(in, line)) break;
        float x = 0;
        // A line that does not start with a number leaves that value as it was, and a short file
        // leaves the rest at their defaults.
        if (std::sscanf(line.c_str(), "%f", &x) == 1) *v = x;
    }
    return d;
}

std::optional<Message> WriteTradeOffData(const std::filesystem::path& dir, const TradeOffData& d)
{
    std::ofstream out(dir / "tradeinf.dat", std::ios::trunc);
    if (!out) return Message{"FILE ERROR", "Cannot open tradeinf.dat for writing!"};
    for (const auto& name : d.names) out << name.substr(0, 29) << "\n";
    // Values takes a non-const reference, hence the copy.
    TradeOffData copy = d;
    for (float* v : Values(copy)) out << Format("%f\n", static_cast<double>(*v));
    out.flush();
    if (!out) return Message{"FILE ERROR", "Cannot open tradeinf.dat for writing!"};
    return std::nullopt;
}

std::array<std::string, 13> TradeOffFieldTexts(const TradeOffData& d)
{
    std::array<std::string, 13> texts;
    TradeOffData copy = d;
    const auto values = Values(copy);
    for (int i = 0; i < 12; ++i) texts[i] = Format("%-6.2f", static_cast<double>(*values[i]));
    // Through WholePeriods, a stored 2.7 opens as 2 and a negative count as 0.
    texts[12] = Format("%d", WholePeriods(d));
    return texts;
}

TradeOffResult CalculateTradeOff(const TradeOffData& d, float taxRate)
{
    const float f = TaxFactor(d, taxRate);
    TradeOffResult r;
    r.values = StartValues(d, f);
    const int periods = WholePeriods(d);
    for (int p = 0; p < periods; ++p) Advance(r.values, d, f);
    for (int k = 0; k < 3; ++k) r.valueTexts[k] = Format("%-10.2f", Printable(r.values[k]));
    // Signed: which option comes out ahead matters as much as by how much.
    const float diffs[3] = {r.values[0] - r.values[1], r.values[1] - r.values[2], r.values[0] - r.values[2]};
    for (int k = 0; k < 3; ++k) r.differenceTexts[k] = Format("%-10.2f", Printable(diffs[k]));
    return r;
}

CalcOutcome<TradeOffResult> GraphTradeOff(const TradeOffData& d, float taxRate,
                                          const std::filesystem::path& dir)
{
    CalcOutcome<TradeOffResult> out;
    out.result = CalculateTradeOff(d, taxRate);
    const int periods = WholePeriods(d);
    // Unlike TradeOffFromTexts, field here names the periods field rather than giving an index.
    if (periods > 100) {
        out.field = "periods";
        out.failure = Message{"FILE ERROR", "The number of periods cannot exceed 100."};
        return out;
    }
    if (periods < 3) {
        out.field = "periods";
        out.failure = Message{"FILE ERROR", "Not enough periods.\nPlease try again."};
        return out;
    }
    std::ofstream file(dir / "trade.tmp", std::ios::trunc);
    if (!file) {
        out.failure = Message{"FILE ERROR", "Cannot open trad.tmp for writing!"};
        return out;
    }
    file << "1\n";
    for (int i = 0; i < 4; ++i) file << "Dummy\n";
    // The row count: rows j = 0 .. periods + 1 are written below, two more than the periods, so 10
    // periods write 12 rows.
    file << Format("%f\n", static_cast<double>(periods + 2));
    int named = 0;
    for (const auto& name : d.names) named += name.empty() ? 0 : 1;
    file << Format("%d\n", named);
    for (const auto& name : d.names)
        if (!name.empty()) file << name << "\n";
    // The graph takes the whole part of the tax rate.
    const float f = d.useTax == 1.0f ? static_cast<float>(1 - std::trunc(taxRate) * 0.01) : 1.0f;
    // A 25.7% rate gives 0.75 here but 0.743 in CalculateTradeOff, so plotted values can differ
    // from the shown totals.
    std::array<float, 3> v = StartValues(d, f);
    for (int j = 0; j <= periods + 1; ++j) {
        // Each row holds one 0.0 per named option, then the period number, then only the named
        // options' values in option order.
        for (int i = 0; i < named; ++i) file << "0.0\n";
        file << Format("%f ", static_cast<double>(j));
        for (int k = 0; k < 3; ++k)
            if (!d.names[k].empty()) file << Format("%f ", static_cast<double>(v[k]));
        file << "\n";
        Advance(v, d, f);
    }
    file << "Done\nDone\n";
    file.flush();
    if (!file) out.failure = Message{"FILE ERROR", "Cannot open trad.tmp for writing!"};
    return out;
}

} // namespace tv
