/*
 * Writes the readout shown while the pointer is over a chart year. ReadoutAt makes one line per
 * named series with a finite value at the slot, formatted by ReadoutValueText. AddUpNetWorth and
 * AddUpFlows then rewrite the texts of lines by position with totals computed to the cent from the
 * row, so they must run on a readout ReadoutAt built from the matching chart kind.
 */
#include "charts/ChartReadout.h"

#include "engine/MoneyText.h"
#include "engine/FlowTotals.h"
#include "engine/NetWorthCents.h"

#include <cmath>
#include <cstdio>

namespace tv::charts {

// Values under half a cent either way are set to 0, so -0.004 reads as 0.00 and not -0.00.
std::string ReadoutValueText(float value, ValueLabels labels)
{
    if (!std::isfinite(value)) return "-";
    // Never "-0.00" or "-$0.00": a value that rounds to zero cents is zero.
    if (std::fabs(value) < 0.005f) value = 0.0f;
    char text[64];
    switch (labels) {
    case ValueLabels::Number:
        // Always two decimals here, so a readout is exact where the axis labels are short.
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
        return text;
    case ValueLabels::Percent:
        std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(value));
        return text;
    case ValueLabels::Money: break;
    }
    // The sign is written apart from the money text, which gets the absolute value, so "-" leads
    // the whole text.
    std::string money = Money13(std::fabs(value));
    return value < 0.0f ? "-" + money : money;
}

void AddUpNetWorth(ChartReadout& readout, const ChartData& data, int row)
{
    // lines[0] is the net worth and lines[1..] the account kinds in kNetWorth's order; an empty
    // readout or a row out of range is left as it is.
    if (readout.lines.empty() || row < 0 || row >= data.rowCount()) return;
    const YearRow& r = data.rows[static_cast<std::size_t>(row)];
    const float owed = data.liabilitiesOf(row);
    const NetWorthCents n = NetWorthOf(r[ColInvestment], r[ColTaxFree], r[ColRetirement], r[ColAsset], r[ColEquity], owed);
    auto money = [](std::int64_t cents) { return cents < 0 ? "-" + MoneyOfCents(-cents) : MoneyOfCents(cents); };
    ReadoutLine& total = readout.lines.front();
    total.text = total.name + ": " + money(n.netWorth());
    // The parts as they were summed, so the figures add up to the cent as they read.
    for (std::size_t k = 0; k < n.parts.size() && k + 1 < readout.lines.size(); ++k) {
        // The `k + 1` bound stops at the readout's last line when it has fewer lines than there
        // are parts.
        ReadoutLine& part = readout.lines[k + 1];
        part.text = part.name + ": " + money(n.parts[k]);
    }
    // Appended last and marked off the chart: no series draws the liabilities, so the crosshair
    // has nothing to mark.
    ReadoutLine liabilities;
    liabilities.name = "Liabilities";
    liabilities.colour = {0, 0, 0};
    liabilities.value = -owed;
    liabilities.text = "Liabilities: " + money(-n.liabilities);
    liabilities.onChart = false;
    readout.lines.push_back(liabilities);
}

void AddUpFlows(ChartReadout& readout, const ChartData& data, int row, ChartKind kind)
{
    // The closing row has no flows, so its readout keeps the float texts.
    if (readout.lines.empty() || !data.hasFlows(row)) return;
    const YearRow& r = data.rows[static_cast<std::size_t>(row)];
    auto money = [](std::int64_t cents) { return cents < 0 ? "-" + MoneyOfCents(-cents) : MoneyOfCents(cents); };
    auto total = [&](ReadoutLine& line, std::int64_t cents) { line.text = line.name + ": " + money(cents); };
    switch (kind) {
    case ChartKind::Incoming: total(readout.lines.front(), TotalIncomingCents(r)); break;
    case ChartKind::Outgoing: total(readout.lines.front(), TotalOutgoingCents(r)); break;
    // lines[0] is incoming and lines[1] outgoing, in kInOut's order; a one-line readout gets only
    // the incoming total.
    case ChartKind::IncomingOutgoing:
        total(readout.lines.front(), TotalIncomingCents(r));
        if (readout.lines.size() > 1) total(readout.lines[1], TotalOutgoingCents(r));
        break;
    default: break;
    }
}

// A slot outside the chart gives an empty readout whose slot stays -1.
ChartReadout ReadoutAt(const ChartDescription& chart, int slot, const std::string& ageText)
{
    ChartReadout r;
    if (slot < 0 || slot >= chart.slotCount()) return r;
    r.slot = slot;
    r.title = "Age " + ageText;
    for (const ChartSeries& s : chart.series) {
        // Unnamed series, the edges of a band, and series ending before the slot get no line.
        if (s.name.empty() || slot >= static_cast<int>(s.values.size())) continue;
        const float v = s.values[static_cast<std::size_t>(slot)];
        if (!std::isfinite(v)) continue;
        std::string value = ReadoutValueText(v, chart.valueLabels);
        if (chart.wholeSteps && chart.valueLabels == ValueLabels::Number) {
            char whole[32];
            // "%.0f" rounds, so 12.6 trials read "13".
            std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(v)); // counts: "12", not "12.00"
            value = whole;
        }
        r.lines.push_back({s.name, s.colour, v, s.name + ": " + value});
    }
    return r;
}

} // namespace tv::charts
