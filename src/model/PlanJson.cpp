/*
 * Turns a Scenario into a JSON text form and back. Writing decodes the scenario into a Plan and
 * writes each typed value only where it differs from NewPlan's default. It then builds a Baseline
 * scenario from the typed values alone and writes, under "stored" keys, only the record deltas
 * between the real scenario and that Baseline. Reading starts from NewPlan and reads the typed
 * fields through the same per-type field lists, driven by FieldReader instead of FieldWriter. It
 * then builds the same kind of Baseline and lays the stored deltas over it, in a fixed order:
 * account slots first, then account records, market mixes, events, and the top-level "stored"
 * last.
 */
#include "model/PlanJson.h"

#include "model/MarketMixJson.h"
#include "model/PlanCodec.h"
#include "model/RecordJson.h"
#include "model/Text8.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tv {
namespace {

using namespace tv::json;
using namespace tv::plan;

// ---- values ----

template <class E>
struct EnumNames;
// Each list pairs a value with its text name. ValueJson writes the name, and ReadValue accepts
// either the name or the raw number, so a value missing from a list still passes through as a
// number.
template <>
struct EnumNames<plan::AccountKind> {
    static constexpr std::pair<plan::AccountKind, const char*> list[] = {
        {plan::AccountKind::Asset, "asset"},
        {plan::AccountKind::Equity, "equity"},
        {plan::AccountKind::InvestmentSavings, "investment savings"},
        {plan::AccountKind::RetirementSavings, "retirement savings"},
        {plan::AccountKind::TaxFreeSavings, "tax free savings"}};
};
template <>
struct EnumNames<AcceleratedStart> {
    static constexpr std::pair<AcceleratedStart, const char*> list[] = {
        {AcceleratedStart::None, "none"},
        {AcceleratedStart::AtMortgageStart, "at mortgage start"},
        {AcceleratedStart::AtPlanStart, "at plan start"}};
};
template <>
struct EnumNames<RmdMethod> {
    static constexpr std::pair<RmdMethod, const char*> list[] = {
        {RmdMethod::Proportional, "proportional"}, {RmdMethod::Equal, "equal"}, {RmdMethod::AccountOrder, "account order"}};
};
template <>
struct EnumNames<AllocationMethod> {
    static constexpr std::pair<AllocationMethod, const char*> list[] = {
        {AllocationMethod::None, "none"}, {AllocationMethod::Proportional, "proportional"}, {AllocationMethod::Equal, "equal"}};
};

// Floats are compared by their bits, not by ==. So 0.0f and -0.0f count as different and -0.0 is
// written, and a NaN counts as equal to itself, so an unchanged NaN field is not written.
bool SameValue(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
template <class T>
bool SameValue(const T& a, const T& b) { return a == b; }
// Entry by entry with the bitwise float rule, so one differing bit in any divisor makes the arrays
// differ.
template <std::size_t N>
bool SameValue(const std::array<float, N>& a, const std::array<float, N>& b)
{
    for (std::size_t i = 0; i < N; ++i)
        if (!SameValue(a[i], b[i])) return false;
    return true;
}

Json ValueJson(float v) { return FloatToJson(v); }
Json ValueJson(bool v) { return Json(v); }
template <std::integral T>
Json ValueJson(T v)
{
    return Json(v);
}
// An empty AccountRef is written as null; ReadValue maps null back to an empty ref.
Json ValueJson(const AccountRef& v) { return v ? Json(*v) : Json(nullptr); }
template <class E>
    requires std::is_enum_v<E>
Json ValueJson(E v)
{
    for (const auto& [value, name] : EnumNames<E>::list)
        if (value == v) return Json(name);
    // An enum value with no name, for example AcceleratedStart 3, is written as its underlying
    // number; the enum ReadValue reads that number back unchanged.
    return Json(static_cast<std::underlying_type_t<E>>(v));
}
// Only the leading entries are written: trailing entries equal to the default are trimmed.
// Example: v = {1,2,0,0} and def = {1,0,0,0}; n goes 4 to 3 to 2 and stops at v[1] = 2, so [1,2]
// is written. Reading fills only the listed entries, and the rest keep the defaults they started
// with.
template <std::size_t N>
Json ValueJson(const std::array<float, N>& v, const std::array<float, N>& def)
{
    std::size_t n = N;
    while (n > 0 && SameValue(v[n - 1], def[n - 1])) --n;
    Json a = Json::array();
    for (std::size_t i = 0; i < n; ++i) a.push_back(FloatToJson(v[i]));
    return a;
}

// Each reader answers what it expected when the value does not fit.
const char* ReadValue(const Json& j, float& out) { return JsonToFloat(j, out) ? nullptr : "expected a number"; }
// Either a JSON boolean or the whole numbers 0 and 1 are accepted; 2 or 1.5 are refused.
const char* ReadValue(const Json& j, bool& out)
{
    if (j.is_boolean()) {
        out = j.get<bool>();
        return nullptr;
    }
    int v = 0;
    if (JsonToInt(j, v) && (v == 0 || v == 1)) {
        out = v == 1;
        return nullptr;
    }
    return "expected true or false";
}
template <std::integral T>
const char* ReadValue(const Json& j, T& out)
{
    return JsonToInt(j, out) ? nullptr : "expected a whole number in range";
}
// Null means no account. The NoAccount value itself is refused as a number, so a ref read back
// never holds it.
const char* ReadValue(const Json& j, AccountRef& out)
{
    if (j.is_null()) {
        out.reset();
        return nullptr;
    }
    std::uint16_t id = 0;
    if (!JsonToInt(j, id) || id == NoAccount) return "expected an account id (0..65534) or null";
    out = id;
    return nullptr;
}
// A string must match one of the type's names exactly. Otherwise any whole number that fits the
// underlying type is taken, whether or not it has a name.
template <class E>
    requires std::is_enum_v<E>
const char* ReadValue(const Json& j, E& out)
{
    if (j.is_string()) {
        for (const auto& [value, name] : EnumNames<E>::list)
            if (j.get<std::string>() == name) {
                out = value;
                return nullptr;
            }
        return "unknown name";
    }
    std::underlying_type_t<E> raw{};
    if (!JsonToInt(j, raw)) return "expected a name or a whole number in range";
    out = static_cast<E>(raw);
    return nullptr;
}
// Entries past the end of the JSON list are left as they were, which is the default when reading
// starts from default values.
template <std::size_t N>
const char* ReadValue(const Json& j, std::array<float, N>& out)
{
    if (!j.is_array() || j.size() > N) return "expected a list of numbers, at most 30";
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!JsonToFloat(j[i], out[i])) return "expected a list of numbers";
    return nullptr;
}

// ---- field visitors: one list of fields per type serves writing and reading ----

struct FieldWriter {
    // FieldWriter writes a field only when it differs from the default given beside it, so an
    // object holding only defaults comes out as {}. ListJson and the trimming of trailing budgets
    // rely on that empty object.
    Json& out;
    template <class T>
    void operator()(const char* name, const T& v, const T& def)
    {
        // The two-argument ValueJson exists only for float arrays. Those compare and trim against
        // the default per entry; every other type uses the one-argument form.
        if constexpr (requires { ValueJson(v, def); }) {
            if (!SameValue(v, def)) out[name] = ValueJson(v, def);
        } else {
            if (!SameValue(v, def)) out[name] = ValueJson(v);
        }
    }
    // Stored 8-bit text is turned into UTF-8 for the JSON. The width matters only when reading.
    void text(const char* name, const std::string& v, const std::string& def, std::size_t)
    {
        if (v != def) out[name] = Utf8FromText8(v);
    }
};

// FieldReader fills fields from one JSON object. `where` is the path used in messages, `error` is
// shared with the caller, and `known` gathers every field name asked for so refuseUnknown can flag
// any other key.
struct FieldReader {
    const Json& in;
    std::string where;
    std::optional<Message>& error;
    std::set<std::string> known;

    // The name is recorded even after an error, but no value is read then, so the first error
    // stays the one reported.
    const Json* find(const char* name)
    {
        known.insert(name);
        if (error) return nullptr;
        auto it = in.find(name);
        return it == in.end() ? nullptr : &*it;
    }
    // A missing key leaves v as it was, so absent fields keep the value the object started from.
    template <class T>
    void operator()(const char* name, T& v, const T&)
    {
        if (const Json* j = find(name))
            if (const char* what = ReadValue(*j, v)) error = JsonError(where + "." + name, what);
    }
    void text(const char* name, std::string& v, const std::string&, std::size_t width)
    {
        const Json* j = find(name);
        if (!j) return;
        if (!j->is_string()) {
            error = JsonError(where + "." + name, "expected a text");
            return;
        }
        // The width is checked on the converted 8-bit text, the size it takes in the record. A
        // too-long text sets the error and leaves v unchanged.
        std::string t = Text8FromUtf8(j->get<std::string>());
        if (t.size() > width) {
            error = JsonError(where + "." + name, Format("text longer than %zu characters", width));
            return;
        }
        v = t;
    }
    // Refuses keys no field of the object has; `extra` are keys read elsewhere.
    void refuseUnknown(std::initializer_list<const char*> extra = {})
    {
        if (error) return;
        for (const char* k : extra) known.insert(k);
        for (auto it = in.begin(); it != in.end(); ++it)
            if (!known.count(it.key())) {
                error = JsonError(where + "." + it.key(), "unknown field");
                return;
            }
    }
};

// Growth's fields go flat into the event's object, not nested, so their names must not clash with
// any detail field's name.
template <class V, class X>
void GrowthFields(V& v, X& x, const Growth& d)
{
    v("applyRatePercent", x.applyRatePercent, d.applyRatePercent);
    v("inflate", x.inflate, d.inflate);
    v("oneTime", x.oneTime, d.oneTime);
}

// One overload per EventDetail alternative. V is FieldWriter or FieldReader, x is const or
// writable to match, and d is the alternative's default-constructed value.
template <class V, class X>
void DetailFields(V& v, X& x, const Deposit& d)
{
    v("amount", x.amount, d.amount);
    v("account", x.account, d.account);
    v("taxed", x.taxed, d.taxed);
    GrowthFields(v, x.growth, d.growth);
}
template <class V, class X>
void DetailFields(V& v, X& x, const Withdrawal& d)
{
    v("amount", x.amount, d.amount);
    v("account", x.account, d.account);
    v("smart", x.smart, d.smart);
    v("smartMinimum", x.smartMinimum, d.smartMinimum);
    GrowthFields(v, x.growth, d.growth);
}
template <class V, class X>
void DetailFields(V& v, X& x, const BudgetWithdrawal& d)
{
    v("budget", x.budget, d.budget);
    v("amount", x.amount, d.amount);
    v("account", x.account, d.account);
}
template <class V, class X>
void DetailFields(V& v, X& x, const Transfer& d)
{
    v("amount", x.amount, d.amount);
    v("from", x.from, d.from);
    v("to", x.to, d.to);
    v("allFunds", x.allFunds, d.allFunds);
    GrowthFields(v, x.growth, d.growth);
}
template <class V, class X>
void DetailFields(V& v, X& x, const RateChange& d)
{
    v("taxPercent", x.taxPercent, d.taxPercent);
    v("inflationPercent", x.inflationPercent, d.inflationPercent);
    v("account", x.account, d.account);
    v("accountRatePercent", x.accountRatePercent, d.accountRatePercent);
}
template <class V, class X>
void DetailFields(V& v, X& x, const Loan& d)
{
    v("amount", x.amount, d.amount);
    v("downPayment", x.downPayment, d.downPayment);
    v("ratePercent", x.ratePercent, d.ratePercent);
    v("years", x.years, d.years);
    v("monthlyPayment", x.monthlyPayment, d.monthlyPayment);
    v("saleAge", x.saleAge, d.saleAge);
    v("depositAccount", x.depositAccount, d.depositAccount);
    v("depositAccountRatePercent", x.depositAccountRatePercent, d.depositAccountRatePercent);
    v("paymentAccount", x.paymentAccount, d.paymentAccount);
}
template <class V, class X>
void DetailFields(V& v, X& x, const CreditCard& d)
{
    v("balance", x.balance, d.balance);
    v("ratePercent", x.ratePercent, d.ratePercent);
    v("monthlyPayment", x.monthlyPayment, d.monthlyPayment);
    v("monthlyCharges", x.monthlyCharges, d.monthlyCharges);
    v("payoffMonths", x.payoffMonths, d.payoffMonths);
    v("payoffYears", x.payoffYears, d.payoffYears);
    v("totalInterest", x.totalInterest, d.totalInterest);
    v("paymentAccount", x.paymentAccount, d.paymentAccount);
}
template <class V, class X>
void DetailFields(V& v, X& x, const Mortgage& d)
{
    v("price", x.price, d.price);
    v("downPayment", x.downPayment, d.downPayment);
    v("ratePercent", x.ratePercent, d.ratePercent);
    v("years", x.years, d.years);
    v("monthlyPayment", x.monthlyPayment, d.monthlyPayment);
    v("appreciationPercent", x.appreciationPercent, d.appreciationPercent);
    v("saleAge", x.saleAge, d.saleAge);
    v("propertyTax", x.propertyTax, d.propertyTax);
    v("inflatePropertyTax", x.inflatePropertyTax, d.inflatePropertyTax);
    v("closingCosts", x.closingCosts, d.closingCosts);
    v("sellingExpensesPercent", x.sellingExpensesPercent, d.sellingExpensesPercent);
    v("keepDownPayment", x.keepDownPayment, d.keepDownPayment);
    v("accelerated", x.accelerated, d.accelerated);
    v("acceleratedPayment", x.acceleratedPayment, d.acceleratedPayment);
    v("paymentAccount", x.paymentAccount, d.paymentAccount);
}
template <class V, class X>
void DetailFields(V& v, X& x, const AssetAllocationWithdrawal& d)
{
    v("minimum", x.minimum, d.minimum);
}
template <class V, class X>
void DetailFields(V& v, X& x, const OldBudgetWithdrawal& d)
{
    v("amount", x.amount, d.amount);
}
template <class V, class X>
void DetailFields(V& v, X& x, const RequiredDistributions& d)
{
    v("table", x.table, d.table);
}
// OtherEvent's kind number is written under the key "code".
template <class V, class X>
void DetailFields(V& v, X& x, const OtherEvent& d)
{
    v("code", x.kind, d.kind);
}

// The event kinds by name, in the order of EventDetail's alternatives.
constexpr const char* KindNames[] = {"deposit",   "withdrawal",       "budget withdrawal",     "transfer",
                                     "rate change", "loan",           "credit card",           "mortgage",
                                     "asset allocation", "old budget withdrawal", "required distributions", "other"};
// Only the count is checked. The order must still match EventDetail, because index() picks the
// name when writing and DetailOfKind emplaces by position when reading.
static_assert(std::size(KindNames) == std::variant_size_v<EventDetail>);

// This recurses at compile time over the alternatives. Example: "loan" matches at I = 5 and
// emplaces a default Loan, so the loan fields absent from the JSON read as Loan{} values.
template <std::size_t I = 0>
bool DetailOfKind(const std::string& name, EventDetail& out)
{
    if constexpr (I < std::variant_size_v<EventDetail>) {
        if (name == KindNames[I]) {
            out.emplace<I>();
            return true;
        }
        return DetailOfKind<I + 1>(name, out);
    } else {
        return false;
    }
}

template <class V, class X>
void InitialFields(V& v, X& x, const Initial& d)
{
    v("startAge", x.startAge, d.startAge);
    v("endAge", x.endAge, d.endAge);
    v("useBirthday", x.useBirthday, d.useBirthday);
    v("birthMonth", x.birthMonth, d.birthMonth);
    v("birthDay", x.birthDay, d.birthDay);
    v("inflationPercent", x.inflationPercent, d.inflationPercent);
    v("taxPercent", x.taxPercent, d.taxPercent);
    v("defaultPenaltyAge", x.defaultPenaltyAge, d.defaultPenaltyAge);
    v("defaultPenaltyPercent", x.defaultPenaltyPercent, d.defaultPenaltyPercent);
}

// The text widths given here are the limits FieldReader enforces. The account id is not in this
// list; it is written and read beside it.
template <class V, class X>
void AccountFields(V& v, X& x, const plan::Account& d)
{
    v.text("name", x.name, d.name, 30);
    v.text("accessOrder", x.accessOrder, d.accessOrder, 4);
    v("kind", x.kind, d.kind);
    v("amount", x.amount, d.amount);
    v("ratePercent", x.ratePercent, d.ratePercent);
    v("randomMinPercent", x.randomMinPercent, d.randomMinPercent);
    v("randomMaxPercent", x.randomMaxPercent, d.randomMaxPercent);
    v("earlyWithdrawalPenalty", x.earlyWithdrawalPenalty, d.earlyWithdrawalPenalty);
    v("group", x.group, d.group);
    v("penaltyAge", x.penaltyAge, d.penaltyAge);
    v("penaltyPercent", x.penaltyPercent, d.penaltyPercent);
    v("assetAllocation", x.assetAllocation, d.assetAllocation);
    v("rmdTable", x.rmdTable, d.rmdTable);
    v.text("note", x.note, d.note, AccountNoteMax);
}

template <class V, class X>
void GroupFields(V& v, X& x, const Group& d)
{
    v.text("name", x.name, d.name, 21);
    v("randomMinPercent", x.randomMinPercent, d.randomMinPercent);
    v("randomMaxPercent", x.randomMaxPercent, d.randomMaxPercent);
}

template <class V, class X>
void ItemFields(V& v, X& x, const BudgetItem& d)
{
    v.text("name", x.name, d.name, 21);
    v("amount", x.amount, d.amount);
    v("monthly", x.monthly, d.monthly);
    v("yearly", x.yearly, d.yearly);
    v("inflationPercent", x.inflationPercent, d.inflationPercent);
    v("track", x.track, d.track);
}

template <class V, class X>
void BudgetFields(V& v, X& x, const plan::Budget& d)
{
    v.text("name", x.name, d.name, 30);
    v("startAge", x.startAge, d.startAge);
    v("endAge", x.endAge, d.endAge);
    v("total", x.total, d.total);
    v("active", x.active, d.active);
    v("account", x.account, d.account);
}

template <class V, class X>
void RmdTableFields(V& v, X& x, const RmdTable& d)
{
    v.text("description", x.description, d.description, 32);
    v("startAge", x.startAge, d.startAge);
    v("divisors", x.divisors, d.divisors);
}

template <class V, class X>
void RmdFields(V& v, X& x, const RmdSettings& d)
{
    v("method", x.method, d.method);
    v("penaltyPercent", x.penaltyPercent, d.penaltyPercent);
    v("toAccount", x.toAccount, d.toAccount);
}

template <class V, class X>
void AllocationFields(V& v, X& x, const AssetAllocation& d)
{
    v("method", x.method, d.method);
    v("minimum", x.minimum, d.minimum);
    v("startAge", x.startAge, d.startAge);
}

template <class V, class X>
void TitleFields(V& v, X& x, const ReportTitle& d)
{
    v.text("text", x.text, d.text, 60);
    v("use", x.use, d.use);
}

template <class V, class X>
void FontFields(V& v, X& x, const Font& d)
{
    v("height", x.height, d.height);
    v("width", x.width, d.width);
    v("escapement", x.escapement, d.escapement);
    v("orientation", x.orientation, d.orientation);
    v("weight", x.weight, d.weight);
    v("italic", x.italic, d.italic);
    v("underline", x.underline, d.underline);
    v("strikeOut", x.strikeOut, d.strikeOut);
    v("charSet", x.charSet, d.charSet);
    v("outPrecision", x.outPrecision, d.outPrecision);
    v("clipPrecision", x.clipPrecision, d.clipPrecision);
    v("quality", x.quality, d.quality);
    v("pitchAndFamily", x.pitchAndFamily, d.pitchAndFamily);
    v.text("face", x.face, d.face, 32);
}

template <class V, class X>
void SettingsFields(V& v, X& x, const Settings& d)
{
    v("windowLeft", x.windowLeft, d.windowLeft);
    v("windowTop", x.windowTop, d.windowTop);
    v("windowWidth", x.windowWidth, d.windowWidth);
    v("windowHeight", x.windowHeight, d.windowHeight);
    v("reportColumns", x.reportColumns, d.reportColumns);
    v("colourBanding", x.colourBanding, d.colourBanding);
    v("reportBanding", x.reportBanding, d.reportBanding);
    v("hideStartFolder", x.hideStartFolder, d.hideStartFolder);
    v("reportBoxes", x.reportBoxes, d.reportBoxes);
    v("defaultFonts", x.defaultFonts, d.defaultFonts);
    v("fontOption3", x.fontOption3, d.fontOption3);
    v("valueLineSpacing", x.valueLineSpacing, d.valueLineSpacing);
    v("marginLeft", x.marginLeft, d.marginLeft);
    v("marginTop", x.marginTop, d.marginTop);
    v("marginRight", x.marginRight, d.marginRight);
    v("marginBottom", x.marginBottom, d.marginBottom);
    v("printOrientation", x.printOrientation, d.printOrientation);
}

// The same field list fills a fresh object, and it comes out as {} when every field equals the
// default.
template <class T, class F>
Json ObjectJson(const T& x, const T& def, F fields)
{
    Json out = Json::object();
    FieldWriter w{out};
    fields(w, x, def);
    return out;
}

// A list of objects without its trailing entries equal to the default.
template <class T, std::size_t N, class F>
Json ListJson(const std::array<T, N>& xs, const std::array<T, N>& defs, F fields)
{
    // Trailing entries whose objects would be empty are trimmed; entries in the middle stay as {}
    // so positions hold. Example: three titles with only the first changed give n = 1 and a
    // one-entry list.
    std::size_t n = N;
    while (n > 0 && ObjectJson(xs[n - 1], defs[n - 1], fields).empty()) --n;
    Json list = Json::array();
    for (std::size_t i = 0; i < n; ++i) list.push_back(ObjectJson(xs[i], defs[i], fields));
    return list;
}

// ---- the records the typed values alone give ----

// What a plan without kept records is stored as, with the per-kind totals worked out: the base
// the "stored" parts are written against.
// `slots` places the accounts' per-account settings (an account's position when not given).
Scenario Baseline(const Plan& p, const std::vector<int>& slots)
{
    // Dropping the kept records makes EncodePlan write every record fresh from the typed values.
    // The writer and the reader both build their base this way.
    Plan typed = WithoutKeptRecords(p);
    // A slot of -1, or a missing one, falls back to the account's position. Example: slots {3, -1}
    // put account 0's settings in slot 3 and account 1's in slot 1.
    for (std::size_t i = 0; i < typed.accounts.size(); ++i)
        PlaceInSlot(typed.accounts[i], i < slots.size() && slots[i] >= 0 ? slots[i] : static_cast<int>(i));
    Scenario s = EncodePlan(typed);
    // The totals in the initial record are worked out here, so a delta names them only when the
    // stored totals differ from what the accounts give.
    RecomputeInitialTotals(s);
    return s;
}

// ---- writing ----

Json EventJson(const Event& e, const Json& stored)
{
    // "kind" is always written, even for a default event. Every other field is compared against a
    // default Event and the alternative's T{}, not against NewPlan.
    Json out = Json::object();
    out["kind"] = KindNames[e.detail.index()];
    FieldWriter w{out};
    const Event none;
    w.text("description", e.description, none.description, 64);
    w("startAge", e.startAge, none.startAge);
    w("endAge", e.endAge, none.endAge);
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            DetailFields(w, x, T{});
        },
        e.detail);
    // The event's record delta goes in only when some byte differs from the baseline record.
    if (!stored.empty()) out["stored"] = stored;
    return out;
}

Json StoredJson(const Scenario& actual, const Scenario& base)
{
    // StoredJson covers the deltas of records that belong to no single account or event; account
    // and event deltas are written with their own objects.
    Json out = Json::object();
    auto put = [&](const char* name, Json delta) {
        if (!delta.empty()) out[name] = std::move(delta);
    };
    put("initial", RecordDelta(actual.initial, base.initial));
    // The account count is named only when the real count differs from the baseline's.
    if (actual.accounts.count != base.accounts.count) out["accountCount"] = actual.accounts.count;
    Json past = Json::object();
    // Records at positions from the account count up to MaxAccounts have no account to carry them.
    // They are keyed by their position as text, and only where they differ.
    for (int i = actual.accountCount(); i < MaxAccounts; ++i) {
        Json d = RecordDelta(actual.account(i), base.account(i));
        if (!d.empty()) past[std::to_string(i)] = d;
    }
    put("accountRecords", past);
    put("accountTail", RecordDelta(actual.accounts.tail, base.accounts.tail));
    put("groups", RecordDelta(actual.groups, base.groups));
    put("titles", RecordDelta(actual.titles, base.titles));
    put("slots", RecordDelta(actual.slots, base.slots));
    // The list keeps one delta per entry, {} included, so positions line up on reading. It is
    // written only when at least one entry differs.
    auto list = [&](const char* name, const auto& a, const auto& b) {
        Json l = Json::array();
        bool any = false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            l.push_back(RecordDelta(a[i], b[i]));
            any = any || !l.back().empty();
        }
        if (any) out[name] = l;
    };
    list("fonts", actual.fonts, base.fonts);
    put("settings", RecordDelta(actual.settings, base.settings));
    list("budgets", actual.budgets, base.budgets);
    return out;
}

// ---- reading ----

std::optional<Message> ReadObject(const Json& j, const std::string& where, auto read,
                                  std::initializer_list<const char*> extra = {})
{
    // A non-object is refused before any field is read. Otherwise all fields are read first and
    // the unknown keys are checked after.
    if (!j.is_object()) return JsonError(where, "expected an object");
    std::optional<Message> error;
    FieldReader r{j, where, error, {}};
    read(r);
    r.refuseUnknown(extra);
    return error;
}

template <class T, std::size_t N, class F>
std::optional<Message> ReadList(const Json& j, const char* where, std::array<T, N>& xs, F fields)
{
    if (!j.is_array() || j.size() > N) return JsonError(where, Format("expected a list of at most %zu", N));
    for (std::size_t i = 0; i < j.size(); ++i) {
        // Each entry's default is its current value, NewPlan's value during reading, so absent
        // keys keep it. Entries past the JSON list are untouched.
        const T def = xs[i];
        if (auto err = ReadObject(j[i], Format("%s[%zu]", where, i), [&](FieldReader& r) { fields(r, xs[i], def); }))
            return err;
    }
    return std::nullopt;
}

std::optional<Message> ReadEvent(const Json& j, const std::string& where, Event& e)
{
    if (!j.is_object()) return JsonError(where, "expected an object");
    auto kind = j.find("kind");
    // The kind is read first because DetailOfKind chooses the alternative the detail fields are
    // then read into. A missing or unknown kind stops the read there.
    if (kind == j.end() || !kind->is_string() || !DetailOfKind(kind->get<std::string>(), e.detail))
        return JsonError(where + ".kind", "expected one of deposit, withdrawal, budget withdrawal, transfer, "
                                          "rate change, loan, credit card, mortgage, asset allocation, old budget "
                                          "withdrawal, required distributions, other");
    // "kind" and "stored" are allowed keys here. The stored delta is applied later, by
    // ScenarioFromPlanJson, once the Baseline exists.
    return ReadObject(
        j, where,
        [&](FieldReader& r) {
            const Event none;
            r.text("description", e.description, none.description, 64);
            r("startAge", e.startAge, none.startAge);
            r("endAge", e.endAge, none.endAge);
            std::visit(
                [&](auto& x) {
                    using T = std::decay_t<decltype(x)>;
                    DetailFields(r, x, T{});
                },
                e.detail);
        },
        {"kind", "stored"});
}

template <class R>
std::optional<Message> ApplyDelta(const Json& parent, const char* key, R& rec, const std::string& where)
{
    auto it = parent.find(key);
    // An absent key leaves the record as the Baseline made it; a present one goes to ReadRecord
    // against that record.
    if (it == parent.end()) return std::nullopt;
    return ReadRecord(*it, rec, where);
}

template <class R, std::size_t N>
std::optional<Message> ApplyDeltaList(const Json& parent, const char* key, std::array<R, N>& recs, const std::string& where)
{
    auto it = parent.find(key);
    if (it == parent.end()) return std::nullopt;
    // Entries past the end of the list keep their Baseline records.
    if (!it->is_array() || it->size() > N) return JsonError(where, Format("expected a list of at most %zu", N));
    for (std::size_t i = 0; i < it->size(); ++i)
        if (auto err = ReadRecord((*it)[i], recs[i], Format("%s[%zu]", where.c_str(), i))) return err;
    return std::nullopt;
}

std::optional<Message> ApplyStored(const Json& j, Scenario& s)
{
    if (!j.is_object()) return JsonError("stored", "expected an object");
    static const std::set<std::string> keys = {"initial", "accountCount", "accountRecords", "accountTail", "groups",
                                               "titles",  "slots",        "fonts",          "settings",    "budgets"};
    // Every key is checked against the known names before any record is changed.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!keys.count(it.key())) return JsonError("stored." + it.key(), "unknown field");
    std::optional<Message> err;
    if ((err = ApplyDelta(j, "initial", s.initial, "stored.initial"))) return err;
    // The count is applied before the account records, which can name any position below
    // MaxAccounts, in use or not.
    if (j.contains("accountCount") && !JsonToInt(j["accountCount"], s.accounts.count))
        return JsonError("stored.accountCount", "expected a whole number in range");
    if (j.contains("accountRecords")) {
        const Json& past = j["accountRecords"];
        if (!past.is_object()) return JsonError("stored.accountRecords", "expected an object");
        for (auto it = past.begin(); it != past.end(); ++it) {
            int i = -1;
            auto r = std::from_chars(it.key().data(), it.key().data() + it.key().size(), i);
            // A key must be entirely decimal digits giving a position in range. "3x", "-1" and the
            // empty key are refused.
            if (r.ec != std::errc() || r.ptr != it.key().data() + it.key().size() || i < 0 || i >= MaxAccounts)
                return JsonError("stored.accountRecords." + it.key(), "expected a record position 0..49");
            // This runs after the per-account stored deltas, so a record named here overrules what
            // an account's own delta gave it.
            if ((err = ReadRecord(it.value(), s.account(i), "stored.accountRecords." + it.key()))) return err;
        }
    }
    if ((err = ApplyDelta(j, "accountTail", s.accounts.tail, "stored.accountTail"))) return err;
    if ((err = ApplyDelta(j, "groups", s.groups, "stored.groups"))) return err;
    if ((err = ApplyDelta(j, "titles", s.titles, "stored.titles"))) return err;
    if ((err = ApplyDelta(j, "slots", s.slots, "stored.slots"))) return err;
    if ((err = ApplyDeltaList(j, "fonts", s.fonts, "stored.fonts"))) return err;
    if ((err = ApplyDelta(j, "settings", s.settings, "stored.settings"))) return err;
    if ((err = ApplyDeltaList(j, "budgets", s.budgets, "stored.budgets"))) return err;
    return std::nullopt;
}

} // namespace

Json PlanJsonFromScenario(const Scenario& s)
{
    Scenario actual = s;
    // The copy clamps the event count into 0..MaxEvents before decoding. Example: a count of -3
    // becomes 0, so no events are decoded.
    actual.eventCount = std::clamp(s.eventCount, 0, MaxEvents);
    const Plan p = DecodePlan(actual);
    const Plan def = NewPlan();
    std::vector<int> slots;
    for (const plan::Account& a : p.accounts) {
        const int slot = StoredSlot(a);
        // A slot outside the tables is passed as -1, so Baseline places that account's settings at
        // its position and the account's stored delta carries the difference.
        slots.push_back(slot >= 0 && slot < MaxAccounts ? slot : -1);
    }
    // The base is built from the same decoded plan and slots the reader will rebuild, so the
    // deltas written below are against records the reader can make again.
    const Scenario base = Baseline(p, slots);

    Json j = Json::object();
    j["format"] = "tallyvale-scenario";
    j["version"] = PlanJsonVersion;
    j["initial"] = ObjectJson(p.initial, def.initial, [](auto& v, auto& x, const auto& d) { InitialFields(v, x, d); });

    Json accounts = Json::array();
    for (std::size_t i = 0; i < p.accounts.size(); ++i) {
        Json a = Json::object();
        // The id is always written, so the reader never falls back to the position for it.
        a["id"] = p.accounts[i].id;
        FieldWriter w{a};
        AccountFields(w, p.accounts[i], plan::Account{});
        // Account records are paired by position: record i of the real scenario against record i
        // of the base.
        Json stored = RecordDelta(actual.account(static_cast<int>(i)), base.account(static_cast<int>(i)));
        // The slot is read before the records are made, so it is named whenever it is not the position.
        if (slots[i] >= 0 && slots[i] != static_cast<int>(i)) stored["slot"] = slots[i];
        if (!stored.empty()) a["stored"] = stored;
        // The mix is looked up through the account's record, and written only when any of it is
        // set.
        const MarketMix& mix = AccountMarketMix(actual, actual.account(static_cast<int>(i)));
        if (mix.any()) a["marketMix"] = MarketMixJson(mix);
        accounts.push_back(a);
    }
    j["accounts"] = accounts;
    j["nextAccountId"] = p.nextAccountId;

    Json events = Json::array();
    for (std::size_t i = 0; i < p.events.size(); ++i)
        events.push_back(EventJson(p.events[i], RecordDelta(actual.events[i], base.events[i])));
    j["events"] = events;

    j["groups"] = ListJson(p.groups, def.groups, [](auto& v, auto& x, const auto& d) { GroupFields(v, x, d); });
    Json budgets = Json::array();
    for (int b = 0; b < BudgetCount; ++b) {
        Json one = ObjectJson(p.budgets[b], def.budgets[b], [](auto& v, auto& x, const auto& d) { BudgetFields(v, x, d); });
        // Items are written only when the budget has some. A budget with no changes and no items
        // comes out as {}.
        if (!p.budgets[b].items.empty()) {
            Json items = Json::array();
            for (const BudgetItem& item : p.budgets[b].items)
                items.push_back(ObjectJson(item, BudgetItem{}, [](auto& v, auto& x, const auto& d) { ItemFields(v, x, d); }));
            one["items"] = items;
        }
        budgets.push_back(one);
    }
    while (!budgets.empty() && budgets.back().empty()) budgets.erase(budgets.size() - 1);
    j["budgets"] = budgets;

    Json rmd = ObjectJson(p.rmd, def.rmd, [](auto& v, auto& x, const auto& d) { RmdFields(v, x, d); });
    // The tables are nested inside "rmd" and trimmed like any list.
    Json tables = ListJson(p.rmd.tables, def.rmd.tables, [](auto& v, auto& x, const auto& d) { RmdTableFields(v, x, d); });
    if (!tables.empty()) rmd["tables"] = tables;
    j["rmd"] = rmd;
    j["assetAllocation"] =
        ObjectJson(p.assetAllocation, def.assetAllocation, [](auto& v, auto& x, const auto& d) { AllocationFields(v, x, d); });
    j["titles"] = ListJson(p.titles, def.titles, [](auto& v, auto& x, const auto& d) { TitleFields(v, x, d); });
    j["fonts"] = ListJson(p.fonts, def.fonts, [](auto& v, auto& x, const auto& d) { FontFields(v, x, d); });
    j["settings"] = ObjectJson(p.settings, def.settings, [](auto& v, auto& x, const auto& d) { SettingsFields(v, x, d); });
    Json stored = StoredJson(actual, base);
    if (!stored.empty()) j["stored"] = stored;
    return j;
}

std::optional<Message> ScenarioFromPlanJson(const Json& j, Scenario& out)
{
    // The parse only stops at the first error, and `out` is assigned only at the end, so on any
    // error `out` is left as it was.
    if (!j.is_object()) return JsonError("scenario", "expected an object");
    // "format" and "version" are accepted here but are not read anywhere below.
    static const std::set<std::string> topKeys = {"format", "version", "initial",         "accounts", "nextAccountId",
                                                  "events", "groups",  "budgets",         "rmd",      "assetAllocation",
                                                  "titles", "fonts",   "settings",        "stored"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!topKeys.count(it.key())) return JsonError(it.key(), "unknown field");

    // Reading starts from NewPlan, the same defaults the writer compared against, so an absent
    // field reads back as the value the writer skipped.
    Plan p = NewPlan();
    std::optional<Message> err;
    auto object = [&](const char* key, auto& x, auto fields) -> std::optional<Message> {
        if (!j.contains(key)) return std::nullopt;
        // The current value serves as the default, so keys absent from the object keep it.
        const auto def = x;
        return ReadObject(j[key], key, [&](FieldReader& r) { fields(r, x, def); });
    };
    if ((err = object("initial", p.initial, [](auto& v, auto& x, const auto& d) { InitialFields(v, x, d); }))) return err;

    if (j.contains("accounts")) {
        const Json& list = j["accounts"];
        if (!list.is_array()) return JsonError("accounts", "expected a list");
        if (list.size() > static_cast<std::size_t>(MaxAccounts))
            return JsonError("accounts", Format("more than %d accounts", MaxAccounts));
        for (std::size_t i = 0; i < list.size(); ++i) {
            plan::Account a;
            // The id defaults to the account's position, so an account object without "id" gets i.
            a.id = static_cast<AccountId>(i);
            const plan::Account def = a;
            if ((err = ReadObject(list[i], Format("accounts[%zu]", i),
                                  [&](FieldReader& r) {
                                      r("id", a.id, def.id);
                                      AccountFields(r, a, def);
                                  },
                                  {"stored", "marketMix"})))
                return err;
            p.accounts.push_back(std::move(a));
        }
    }
    if (j.contains("nextAccountId")) {
        if (!JsonToInt(j["nextAccountId"], p.nextAccountId))
            return JsonError("nextAccountId", "expected a whole number in range");
    } else {
        // Without the key, the next id is one past the largest account id. Example: ids 0, 4, 2
        // give 5; no accounts give 0.
        p.nextAccountId = 0;
        for (const plan::Account& a : p.accounts) p.nextAccountId = std::max<std::uint32_t>(p.nextAccountId, a.id + 1u);
    }

    if (j.contains("events")) {
        const Json& list = j["events"];
        if (!list.is_array()) return JsonError("events", "expected a list");
        if (list.size() > static_cast<std::size_t>(MaxEvents))
            return JsonError("events", Format("more than %d events", MaxEvents));
        for (std::size_t i = 0; i < list.size(); ++i) {
            Event e;
            if ((err = ReadEvent(list[i], Format("events[%zu]", i), e))) return err;
            p.events.push_back(std::move(e));
        }
    }

    if (j.contains("groups") &&
        (err = ReadList(j["groups"], "groups", p.groups, [](auto& v, auto& x, const auto& d) { GroupFields(v, x, d); })))
        return err;
    if (j.contains("budgets")) {
        const Json& list = j["budgets"];
        if (!list.is_array() || list.size() > static_cast<std::size_t>(BudgetCount))
            return JsonError("budgets", "expected a list of at most 5 budgets");
        for (std::size_t b = 0; b < list.size(); ++b) {
            plan::Budget& budget = p.budgets[b];
            // Only "items" present replaces the list. Without the key, the budget keeps NewPlan's
            // items.
            const plan::Budget def = budget;
            const std::string where = Format("budgets[%zu]", b);
            if ((err = ReadObject(list[b], where, [&](FieldReader& r) { BudgetFields(r, budget, def); }, {"items"})))
                return err;
            if (!list[b].contains("items")) continue;
            const Json& items = list[b]["items"];
            if (!items.is_array() || items.size() > static_cast<std::size_t>(BudgetItemMax))
                return JsonError(where + ".items", Format("expected a list of at most %d items", BudgetItemMax));
            // The item list is cleared first, so the JSON items replace the default ones rather
            // than adding to them.
            budget.items.clear();
            for (std::size_t i = 0; i < items.size(); ++i) {
                BudgetItem item;
                if ((err = ReadObject(items[i], Format("%s.items[%zu]", where.c_str(), i),
                                      [&](FieldReader& r) { ItemFields(r, item, BudgetItem{}); })))
                    return err;
                budget.items.push_back(std::move(item));
            }
        }
    }
    if (j.contains("rmd")) {
        // The table list is read from inside "rmd", so "tables" is an allowed key for the object
        // read.
        const RmdSettings def = p.rmd;
        if ((err = ReadObject(j["rmd"], "rmd", [&](FieldReader& r) { RmdFields(r, p.rmd, def); }, {"tables"}))) return err;
        if (j["rmd"].contains("tables") &&
            (err = ReadList(j["rmd"]["tables"], "rmd.tables", p.rmd.tables,
                            [](auto& v, auto& x, const auto& d) { RmdTableFields(v, x, d); })))
            return err;
    }
    if ((err = object("assetAllocation", p.assetAllocation,
                      [](auto& v, auto& x, const auto& d) { AllocationFields(v, x, d); })))
        return err;
    if (j.contains("titles") &&
        (err = ReadList(j["titles"], "titles", p.titles, [](auto& v, auto& x, const auto& d) { TitleFields(v, x, d); })))
        return err;
    if (j.contains("fonts") &&
        (err = ReadList(j["fonts"], "fonts", p.fonts, [](auto& v, auto& x, const auto& d) { FontFields(v, x, d); })))
        return err;
    if ((err = object("settings", p.settings, [](auto& v, auto& x, const auto& d) { SettingsFields(v, x, d); })))
        return err;

    // The records the typed values give, then what the file held beyond them.
    std::vector<int> slots;
    for (std::size_t i = 0; i < p.accounts.size(); ++i) {
        // "accounts" exists here whenever p.accounts is not empty, so the index stays inside the
        // list read above.
        const Json& a = j["accounts"][i];
        // A slot outside the tables is not a place for the settings; the stored record keeps it.
        int slot = -1;
        // The slot must be read before Baseline, which places each account's per-account settings
        // by slot. A missing or out-of-range slot becomes -1, which means the account's position.
        if (a.contains("stored") && a["stored"].is_object() && a["stored"].contains("slot") &&
            !(JsonToInt(a["stored"]["slot"], slot) && slot >= 0 && slot < MaxAccounts))
            slot = -1;
        slots.push_back(slot);
    }
    Scenario s = Baseline(p, slots);
    // Each account's delta goes onto the record at its position, matching how the writer paired
    // them.
    for (std::size_t i = 0; i < p.accounts.size(); ++i)
        if ((err = ApplyDelta(j["accounts"][i], "stored", s.account(static_cast<int>(i)), Format("accounts[%zu].stored", i))))
            return err;
    // Market mixes go by the accounts' slots, final only now.
    for (std::size_t i = 0; i < p.accounts.size(); ++i) {
        const Json& a = j["accounts"][i];
        if (!a.contains("marketMix")) continue;
        MarketMix mix;
        if ((err = ReadMarketMixJson(a["marketMix"], mix, Format("accounts[%zu].marketMix", i)))) return err;
        AccountMarketMix(s, s.account(static_cast<int>(i))) = mix;
    }
    // Event deltas go onto the baseline record at the event's index.
    for (std::size_t i = 0; i < p.events.size(); ++i)
        if ((err = ApplyDelta(j["events"][i], "stored", s.events[i], Format("events[%zu].stored", i)))) return err;
    // The top-level stored part is applied last, so its records and account count overrule any
    // delta applied above.
    if (j.contains("stored") && (err = ApplyStored(j["stored"], s))) return err;
    // The initial record's event count is set from the scenario's count after every delta, so a
    // stored delta of "initial" cannot leave the two differing.
    s.initial.eventCount = static_cast<std::int16_t>(s.eventCount);
    // EncodePlan gives only the fallback name, so the caller's file name is carried over from
    // `out`.
    s.fileName = out.fileName;
    out = s;
    return std::nullopt;
}

} // namespace tv
