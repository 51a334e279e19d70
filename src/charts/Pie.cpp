/*
 * Turns a pie's part values into cumulative sums, and every other function reads those sums: slice
 * angles, the slice under the pointer, shares and part values all come from them. A part that is
 * not finite or is at or below zero adds nothing, so it spans zero width. SliceAt and LegendPartAt
 * turn a pointer position into a part number counted from 1, with 0 for none, using the
 * PieGeometry filled in when the pie was laid out. PieLegendOf rounds each part to the cent before
 * adding, so the amounts it lists add up to its totals.
 */
#include "charts/Pie.h"

#include "engine/MoneyText.h"
#include "engine/NetWorthCents.h"
#include "model/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tv::charts {

std::vector<float> PieCumulativeSums(const std::vector<float>& values)
{
    std::vector<float> sums(values.size() + 1, 0.0f);
    for (std::size_t i = 0; i < values.size(); ++i) {
        float v = values[i];
        // Example: values {30, -5, 70} give sums {0, 30, 30, 100}; the -5 adds nothing.
        sums[i + 1] = sums[i] + (std::isfinite(v) && v > 0.0f ? v : 0.0f);
    }
    return sums;
}

SliceAngles SliceAnglesOf(const std::vector<float>& cumulative, int part)
{
    SliceAngles a;
    // Valid parts run from 1 to size - 1, since entry 0 is the leading zero.
    if (cumulative.size() < 2 || part < 1 || part >= static_cast<int>(cumulative.size())) return a;
    float total = cumulative.back();
    // The negated test also refuses a NaN total, so a pie with no positive part gives zero angles.
    if (!(total > 0.0f)) return a;
    // Example: with sums {0, 30, 30, 100}, part 3 spans 0.3 * TwoPi to TwoPi, and part 2 starts
    // and ends at 0.3 * TwoPi.
    a.start = cumulative[static_cast<std::size_t>(part - 1)] / total * TwoPi;
    a.end = cumulative[static_cast<std::size_t>(part)] / total * TwoPi;
    return a;
}

int SliceAt(const PieGeometry& pie, const std::vector<float>& cumulative, double x, double y)
{
    if (!pie.valid || cumulative.size() < 2) return 0;
    double dx = x - pie.centreX;
    double dy = y - pie.centreY;
    double d = std::sqrt(dx * dx + dy * dy);
    // The negated test also refuses a NaN distance. A point exactly on the rim counts as off the
    // pie.
    if (!(d < pie.radius)) return 0;
    // Keeps dx / d finite at the centre itself; the clamp then keeps the value inside acos's
    // domain.
    if (d < 0.5) d = 0.5;
    double angle = std::acos(std::clamp(dx / d, -1.0, 1.0));
    // acos gives 0..pi whichever side the point is on. Screen y grows downward, so points above
    // the centre are mirrored to pi..2pi, matching the clockwise angles of SliceAnglesOf.
    if (y < pie.centreY) angle = 6.28318 - angle;
    float total = cumulative.back();
    // The angle becomes a position along the running sum. Example: a quarter turn of a 100 total
    // gives 25.
    float target = static_cast<float>(angle / (2.0 * 3.14159265358979) * total);
    int parts = static_cast<int>(cumulative.size()) - 1;
    for (int i = 1; i <= parts; ++i)
        if (!(cumulative[static_cast<std::size_t>(i)] < target)) return i;
    // Reached only when rounding puts the target past the total; the last part is returned.
    return parts;
}

int LegendPartAt(const PieGeometry& pie, int partCount, double y)
{
    if (!pie.valid || pie.lineHeight <= 0) return 0;
    // Example: legendTop 100, lineHeight 20 and y 145 give floor(2.25) + 1, which is part 3.
    // Heights above the legend give 0 or less and are refused below.
    int part = static_cast<int>(std::floor((y - pie.legendTop) / pie.lineHeight)) + 1;
    return part >= 1 && part <= partCount ? part : 0;
}

float PartValue(const std::vector<float>& cumulative, int part)
{
    if (part < 1 || part >= static_cast<int>(cumulative.size())) return 0.0f;
    // Parts at or below zero were summed as 0, so they give 0 here, whatever their real value.
    return cumulative[static_cast<std::size_t>(part)] - cumulative[static_cast<std::size_t>(part - 1)];
}

std::string ShareText(const std::vector<float>& cumulative, int part)
{
    float total = cumulative.empty() ? 0.0f : cumulative.back();
    // A total of zero or less gives a 0 share for every part, not a division by zero.
    float share = total > 0.0f ? PartValue(cumulative, part) / total * 100.0f : 0.0f;
    char buf[48];
    // The space flag pads the sign position, so 25 prints as " 25.00%".
    std::snprintf(buf, sizeof buf, "% 6.2f%%", Printable(share));
    return buf;
}

std::string TotalText(float total)
{
    return "Total = " + Money13(total);
}

namespace {

std::string SignedMoney(std::int64_t cents)
{
    // The cents are made positive before formatting and the sign is put in front. Zero cents takes
    // the plain branch, so "-$0.00" cannot appear.
    return cents < 0 ? "-" + MoneyOfCents(-cents) : MoneyOfCents(cents);
}

} // namespace

std::string PartAmountText(float value)
{
    return SignedMoney(ToCents(value));
}

PieLegend PieLegendOf(const PieDescription& pie)
{
    PieLegend legend;
    const std::vector<float> cumulative = PieCumulativeSums(pie.values);
    std::int64_t slices = 0;
    bool belowZero = false;
    for (std::size_t i = 0; i < pie.values.size(); ++i) {
        // Rounding each part to cents before adding makes totalCents equal the sum of the listed
        // figures.
        const std::int64_t cents = ToCents(pie.values[i]);
        legend.totalCents += cents;
        PieLegendLine line;
        // The same test as PieCumulativeSums, so the legend's slice flags match the drawn slices.
        line.slice = std::isfinite(pie.values[i]) && pie.values[i] > 0.0f;
        if (line.slice) slices += cents;
        // Decided on rounded cents. A part such as -0.004 is neither a slice nor below zero, and
        // shows a 0 share.
        if (cents < 0) {
            belowZero = true;
            line.belowZero = true;
            line.figure = SignedMoney(cents);
        } else {
            line.figure = ShareText(cumulative, static_cast<int>(i + 1));
        }
        legend.parts.push_back(std::move(line));
    }
    if (pie.showTotal) {
        // Listed only when some part is below zero. Example: parts 100 and -30 give "Slices =
        // $100.00", then "Total = $70.00".
        if (belowZero) legend.totals.push_back("Slices = " + SignedMoney(slices));
        legend.totals.push_back("Total = " + SignedMoney(legend.totalCents));
    }
    return legend;
}

} // namespace tv::charts
