#include "charts/AxisScale.h"

#include "engine/MoneyText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tv::charts {

namespace {

// 10^n in single precision, by repeated multiplication as the scaling works in whole powers.
float PowerOfTen(int n)
{
    float p = 1.0f;
    for (int i = 0; i < n; ++i) p *= 10.0f;
    for (int i = 0; i > n; --i) p *= 0.1f;
    return p;
}

float RangeOf(float minimum, float top)
{
    float range = std::fabs(minimum) + top;
    return range == 0.0f ? 1.0f : range;
}

} // namespace

AxisScale ScaleValueAxis(float min, float max)
{
    if (!std::isfinite(min) || min > 0.0f) min = 0.0f;
    if (!std::isfinite(max) || max < 0.0f) max = 0.0f;
    // Beyond 1e30 the steps below would overflow to infinity; no amount of money gets there.
    min = std::max(min, -1e30f);
    max = std::min(max, 1e30f);
    AxisScale s;

    // First top: the leading digit and a half, times 1.1.
    float m = max;
    int e = 0;
    while (m > 1.0f) {
        m = 0.1f * m;
        ++e;
    }
    float p = e <= 1 ? 1.0f : PowerOfTen(e - 1);
    float top = std::floor(m * 11.0f) * p * 1.1f;

    // Bottom: a rounded step at or below the minimum.
    float bottom = 0.0f;
    if (min < 0.0f) {
        float a = std::fabs(min);
        int e2 = 0;
        while (a > 1.0f) {
            a = 0.1f * a;
            ++e2;
        }
        float q = PowerOfTen(e2 - 1);
        float k = std::floor(a * 10.0f);
        bottom = -(k * q);
        float f = 0.1f;
        for (int i = 0; i < 3 && bottom > min; ++i, f += 0.1f) bottom = -(k * q * (1.0f + f));
        // Three widenings do not always reach the minimum (-1900 stops at -1300); widen on, up to
        // twice the rounded step, which always does, so no value falls below the axis.
        for (; bottom > min && f < 1.05f; f += 0.1f) bottom = -(k * q * (1.0f + f));
        if (bottom > min) bottom = k > 0.0f ? min : -q;
    }
    // Raise the top until it clears the maximum by a step, then put 0 on a grid line. Moving the
    // bottom down to zero's grid line can pull the tenth grid line under the maximum (-3482 ..
    // 2593368 would end at 2578210 and cut the curve off); the top is then raised by a step and
    // the two steps done again, which leaves every scale that already covers its values as it was.
    float range = 1.0f;
    float step = 0.1f;
    for (int pass = 0; pass < 100; ++pass) {
        s.minimum = bottom;
        range = RangeOf(s.minimum, top);
        step = 0.1f * range;
        // A chart of nothing but zeros keeps the range 1.0 (raising its top would shrink it to
        // one step).
        if (!(max == 0.0f && min == 0.0f)) {
            while (top < max + step) top += step;
            range = RangeOf(s.minimum, top);
            step = 0.1f * range;
        }
        // Ten tries, not nine: when nothing lies above zero, zero is the tenth grid line and nine
        // tries would leave it between two lines.
        if (s.minimum < 0.0f) {
            float v = s.minimum;
            for (int i = 0; i < 10; ++i) {
                v += step;
                if (v == 0.0f) break;
                if (v > 0.0f) {
                    s.minimum -= v;
                    if (!(10.0f * step < max)) range = 10.0f * step;
                    break;
                }
            }
        }
        if (s.minimum + 10.0f * step >= max - step * 1e-3f) break;
        top += step;
    }
    s.top = top;
    s.range = range;
    s.step = step;
    return s;
}

AxisScale RoundStepAxis(float min, float max, double minimumStep)
{
    double lo = std::isfinite(min) && min < -0.01f ? std::max(static_cast<double>(min), -1e30) : 0.0;
    double hi = std::isfinite(max) && max > 0.01f ? std::min(static_cast<double>(max), 1e30) : 0.0;
    AxisScale s;
    if (lo == 0.0 && hi == 0.0) {
        // Nothing to show: five steps of the smallest step.
        const double step = minimumStep > 0.0 ? minimumStep : 0.2;
        s.minimum = 0.0f;
        s.step = static_cast<float>(step);
        s.steps = 5;
        s.range = static_cast<float>(5 * step);
        s.top = s.range;
        return s;
    }
    const double span = hi - lo;
    double power = std::pow(10.0, std::floor(std::log10(span / 10.0)));
    static const double factors[] = {1.0, 2.0, 2.5, 5.0};
    for (int tries = 0; tries < 8; ++tries, power *= 10.0) {
        for (double f : factors) {
            const double step = f * power;
            if (step < minimumStep) continue;
            // A hair of tolerance: 1,000,000 over steps of 100,000 is ten steps, not eleven.
            const double below = std::floor(lo / step + 1e-9);
            const double above = std::ceil(hi / step - 1e-9);
            const double n = std::max(1.0, above - below);
            if (n <= 10.0) {
                s.minimum = static_cast<float>(below * step);
                s.step = static_cast<float>(step);
                s.steps = static_cast<int>(n);
                s.range = static_cast<float>(n * step);
                s.top = s.minimum + s.range;
                return s;
            }
        }
    }
    return ScaleValueAxis(min, max);
}

AxisScale WholeStepAxis(float maximum)
{
    double step = std::isfinite(maximum) && maximum > 0.0f ? std::ceil(maximum / 9.0) : 1.0;
    if (step > 10.0) {
        double unit = std::pow(10.0, std::floor(std::log10(step))) / 2.0;
        step = std::ceil(step / unit) * unit;
    }
    AxisScale s;
    s.minimum = 0.0f;
    s.step = static_cast<float>(std::max(1.0, step));
    s.range = 10.0f * s.step;
    s.top = s.range;
    return s;
}

ValueRange ChartValueRange(const ChartDescription& chart, int first, int count)
{
    ValueRange r;
    int slots = chart.slotCount();
    int from = std::clamp(first, 0, slots);
    int to = std::clamp(first + std::max(count, 0), from, slots);
    for (const ChartSeries& series : chart.series) {
        int end = std::min(to, static_cast<int>(series.values.size()));
        for (int i = from; i < end; ++i) {
            float v = series.values[static_cast<std::size_t>(i)];
            if (!std::isfinite(v)) continue;
            r.max = std::max(r.max, v);
            r.min = std::min(r.min, v);
        }
    }
    if (chart.fixedMaximum && std::isfinite(*chart.fixedMaximum)) r.max = std::max(0.0f, *chart.fixedMaximum);
    return r;
}

double AxisLabelValue(const AxisScale& scale, int i)
{
    return static_cast<double>(scale.minimum) + i * static_cast<double>(scale.step);
}

std::string AxisLabelText(double value, ValueLabels labels)
{
    char buf[400];
    switch (labels) {
    case ValueLabels::Money: {
        // Whole dollars. Zero (and what rounds to it) reads "0", never "-$0" or "$0".
        const double dollars = std::round(value);
        if (!(std::fabs(dollars) >= 1.0)) return "0";
        // The money text without its cents.
        std::snprintf(buf, sizeof buf, "%-13.2f", std::fabs(dollars));
        std::string text = MoneyText(buf);
        if (text.size() > 3) text.resize(text.size() - 3);
        return dollars < 0.0 ? "-" + text : text;
    }
    case ValueLabels::Number:
    case ValueLabels::Percent: {
        std::snprintf(buf, sizeof buf, "%.2f", value);
        std::string text = buf;
        if (text.find('.') != std::string::npos) {
            while (!text.empty() && text.back() == '0') text.pop_back();
            if (!text.empty() && text.back() == '.') text.pop_back();
        }
        if (text == "-0") text = "0";
        return labels == ValueLabels::Percent ? text + "%" : text;
    }
    }
    return {};
}

float ValueAtY(const ChartGeometry& g, double y)
{
    if (g.plotHeight <= 0) return g.axisMinimum;
    return static_cast<float>((g.plotBottom - y) / g.plotHeight * g.range) + g.axisMinimum;
}

int SlotAtX(const ChartGeometry& g, double x)
{
    if (g.slotWidth <= 0) return 0;
    return static_cast<int>(std::floor((x - g.plotLeft) / g.slotWidth));
}

int NearestSlotAtX(const ChartGeometry& g, double x)
{
    if (g.slotWidth <= 0 || g.slotCount <= 0 || !std::isfinite(x)) return 0;
    double at = (x - g.plotLeft) / g.slotWidth;
    double slot = g.bars ? std::floor(at) : std::floor(at + 0.5);
    return static_cast<int>(std::clamp(slot, 0.0, static_cast<double>(g.slotCount - 1)));
}

double SlotYearX(const ChartGeometry& g, int slot)
{
    return g.plotLeft + (slot + (g.bars ? 0.5 : 0.0)) * g.slotWidth;
}

bool InPlot(const ChartGeometry& g, double x, double y)
{
    return g.valid && x >= g.plotLeft && x <= g.plotLeft + g.slotWidth * g.slotCount
        && y >= g.plotBottom - g.plotHeight && y <= g.plotBottom;
}

bool StrictlyInPlot(const ChartGeometry& g, double x, double y)
{
    return g.valid && x > g.plotLeft && x < g.plotLeft + g.slotWidth * g.slotCount
        && y > g.plotBottom - g.plotHeight && y < g.plotBottom;
}

} // namespace tv::charts
