// The named fields of every scenario record, in layout order. A visitor receives each field's
// name, type (as the template argument) and byte offset; the records are packed, so visitors copy
// values in and out with memcpy instead of binding references to misaligned members.
#pragma once

#include "model/Records.h"

#include <cstddef>

namespace tv {

// Expands to one visitor call per field, passing the field's declared type as the template
// argument, its name spelled as text and its offset in the record. That text becomes the JSON key,
// so renaming a member renames its key in the text form, and ReadRecord then rejects the old key
// as unknown. The template keyword is needed because the visitor's type is a template parameter.
#define TV_FIELD(rec, f) v.template field<decltype(rec::f)>(#f, offsetof(rec, f))

// Each overload is chosen by a null pointer of the record type, so callers pass static_cast<const
// R*>(nullptr) and need no record object. A member left out of a list is neither written nor read
// by the JSON form, and RecordDelta never sees a change to it.
template <class V>
void VisitFields(V& v, const InitialValues*)
{
    // The calls run in this order, so ordered JSON output lists the keys in it and ReadRecord
    // reports the first bad field in it.
    TV_FIELD(InitialValues, eventCount);
    TV_FIELD(InitialValues, spareTotal);
    TV_FIELD(InitialValues, investmentTotal);
    TV_FIELD(InitialValues, taxFreeTotal);
    TV_FIELD(InitialValues, retirementTotal);
    TV_FIELD(InitialValues, equityTotal);
    TV_FIELD(InitialValues, assetTotal);
    TV_FIELD(InitialValues, startAge);
    TV_FIELD(InitialValues, endAge);
    TV_FIELD(InitialValues, useBirthday);
    TV_FIELD(InitialValues, inflationRate);
    TV_FIELD(InitialValues, equityRate);
    TV_FIELD(InitialValues, assetRate);
    TV_FIELD(InitialValues, taxRate);
    TV_FIELD(InitialValues, spareRate);
    TV_FIELD(InitialValues, investmentRate);
    TV_FIELD(InitialValues, taxFreeRate);
    TV_FIELD(InitialValues, retirementRate);
    TV_FIELD(InitialValues, defaultPenaltyAge);
    TV_FIELD(InitialValues, defaultPenaltyRate);
    TV_FIELD(InitialValues, birthMonth);
    TV_FIELD(InitialValues, birthDay);
}

// A member's declared type picks its treatment in JsonWriter and JsonReader: a char array becomes
// text with a Pad key, a std::uint8_t array becomes hex, other arrays become lists trimmed against
// the default record, and anything else becomes one value.
template <class V>
void VisitFields(V& v, const Account*)
{
    TV_FIELD(Account, name);
    TV_FIELD(Account, accessOrderText);
    TV_FIELD(Account, balance);
    TV_FIELD(Account, rate);
    TV_FIELD(Account, initialAmount);
    TV_FIELD(Account, initialRate);
    TV_FIELD(Account, kind);
    TV_FIELD(Account, randomMinRate);
    TV_FIELD(Account, randomMaxRate);
    TV_FIELD(Account, id);
    TV_FIELD(Account, penaltyFlag);
    TV_FIELD(Account, rateStatMin);
    TV_FIELD(Account, rateStatMax);
    TV_FIELD(Account, rateStatSum);
    TV_FIELD(Account, rateStatCount);
    TV_FIELD(Account, group);
    TV_FIELD(Account, slot);
}

// Spare members are listed as well, so their bytes survive a round trip through the text form
// instead of coming back as whatever the record held before reading.
template <class V>
void VisitFields(V& v, const AccountTableTail*)
{
    TV_FIELD(AccountTableTail, nextAccountId);
    TV_FIELD(AccountTableTail, assetAllocMinimum);
    TV_FIELD(AccountTableTail, assetAllocStartAge);
    TV_FIELD(AccountTableTail, spare1);
    TV_FIELD(AccountTableTail, rmdMethod);
    TV_FIELD(AccountTableTail, spare2);
    TV_FIELD(AccountTableTail, assetAllocMethod);
}

template <class V>
void VisitFields(V& v, const GroupBlock*)
{
    TV_FIELD(GroupBlock, groupName);
    TV_FIELD(GroupBlock, groupRandomMin);
    TV_FIELD(GroupBlock, groupRandomMax);
    TV_FIELD(GroupBlock, spare);
}

template <class V>
void VisitFields(V& v, const ReportTitles*)
{
    TV_FIELD(ReportTitles, reportTitle);
    TV_FIELD(ReportTitles, useTitle);
    TV_FIELD(ReportTitles, spare);
}

// Whatever dimension a member has, FieldDiffer compares its whole size, so one changed value
// anywhere in a table puts the whole table into a RecordDelta.
template <class V>
void VisitFields(V& v, const SlotRmdBlock*)
{
    TV_FIELD(SlotRmdBlock, penaltyAge);
    TV_FIELD(SlotRmdBlock, penaltyRate);
    TV_FIELD(SlotRmdBlock, spareSlotRate);
    TV_FIELD(SlotRmdBlock, assetAllocation);
    TV_FIELD(SlotRmdBlock, firstWithdrawalAge);
    TV_FIELD(SlotRmdBlock, rmdAssignment);
    TV_FIELD(SlotRmdBlock, table1StartAge);
    TV_FIELD(SlotRmdBlock, spare1);
    TV_FIELD(SlotRmdBlock, rmdPenaltyRate);
    TV_FIELD(SlotRmdBlock, rmdToAccount);
    TV_FIELD(SlotRmdBlock, spare2);
    TV_FIELD(SlotRmdBlock, spareTables);
    TV_FIELD(SlotRmdBlock, tableValues);
    TV_FIELD(SlotRmdBlock, table2StartAge);
    TV_FIELD(SlotRmdBlock, table3StartAge);
    TV_FIELD(SlotRmdBlock, spare3);
    TV_FIELD(SlotRmdBlock, tableDescription);
    TV_FIELD(SlotRmdBlock, spare4);
}

// Each font member is its own key, so a delta over a base font lists only the members that
// changed, such as weight alone.
template <class V>
void VisitFields(V& v, const FontRecord*)
{
    TV_FIELD(FontRecord, height);
    TV_FIELD(FontRecord, width);
    TV_FIELD(FontRecord, escapement);
    TV_FIELD(FontRecord, orientation);
    TV_FIELD(FontRecord, weight);
    TV_FIELD(FontRecord, italic);
    TV_FIELD(FontRecord, underline);
    TV_FIELD(FontRecord, strikeOut);
    TV_FIELD(FontRecord, charSet);
    TV_FIELD(FontRecord, outPrecision);
    TV_FIELD(FontRecord, clipPrecision);
    TV_FIELD(FontRecord, quality);
    TV_FIELD(FontRecord, pitchAndFamily);
    TV_FIELD(FontRecord, faceName);
}

// spare is visited like the rest, so the spare bytes, including the first one that the live block
// uses for Classic Chart Scaling, keep their values through the text form.
template <class V>
void VisitFields(V& v, const SettingsBlock*)
{
    TV_FIELD(SettingsBlock, windowLeft);
    TV_FIELD(SettingsBlock, windowTop);
    TV_FIELD(SettingsBlock, reportColumns);
    TV_FIELD(SettingsBlock, colourBanding);
    TV_FIELD(SettingsBlock, reportBanding);
    TV_FIELD(SettingsBlock, hideStartFolder);
    TV_FIELD(SettingsBlock, reportBoxes);
    TV_FIELD(SettingsBlock, defaultFonts);
    TV_FIELD(SettingsBlock, defaultFontsCopy);
    TV_FIELD(SettingsBlock, fontOption3);
    TV_FIELD(SettingsBlock, valueLineSpacing);
    TV_FIELD(SettingsBlock, spare);
    TV_FIELD(SettingsBlock, windowWidth);
    TV_FIELD(SettingsBlock, windowHeight);
    TV_FIELD(SettingsBlock, marginLeft);
    TV_FIELD(SettingsBlock, marginTop);
    TV_FIELD(SettingsBlock, marginRight);
    TV_FIELD(SettingsBlock, marginBottom);
    TV_FIELD(SettingsBlock, printOrientation);
}

// No field here is tied to another: itemCount is visited as an ordinary value and does not limit
// how the item members are written or read.
template <class V>
void VisitFields(V& v, const Budget*)
{
    TV_FIELD(Budget, name);
    TV_FIELD(Budget, itemCount);
    TV_FIELD(Budget, startAge);
    TV_FIELD(Budget, endAge);
    TV_FIELD(Budget, itemName);
    TV_FIELD(Budget, itemYearly);
    TV_FIELD(Budget, itemAmount);
    TV_FIELD(Budget, itemCurrent);
    TV_FIELD(Budget, itemInflation);
    TV_FIELD(Budget, itemMonthly);
    TV_FIELD(Budget, spare);
    TV_FIELD(Budget, itemTrack);
    TV_FIELD(Budget, total);
    TV_FIELD(Budget, active);
    TV_FIELD(Budget, account);
}

// A member added to ScenarioEvent but not listed here keeps, after a read from text, whatever
// value the record held before the read.
template <class V>
void VisitFields(V& v, const ScenarioEvent*)
{
    TV_FIELD(ScenarioEvent, listLine);
    TV_FIELD(ScenarioEvent, startAge);
    TV_FIELD(ScenarioEvent, endAge);
    TV_FIELD(ScenarioEvent, applyRate);
    TV_FIELD(ScenarioEvent, oneTime);
    TV_FIELD(ScenarioEvent, kind);
    TV_FIELD(ScenarioEvent, amount);
    TV_FIELD(ScenarioEvent, otherAccount);
    TV_FIELD(ScenarioEvent, account);
    TV_FIELD(ScenarioEvent, applyInflation);
    TV_FIELD(ScenarioEvent, currentAmount);
    TV_FIELD(ScenarioEvent, secondAmount);
    TV_FIELD(ScenarioEvent, payment);
    TV_FIELD(ScenarioEvent, rate);
    TV_FIELD(ScenarioEvent, years);
    TV_FIELD(ScenarioEvent, runField1);
    TV_FIELD(ScenarioEvent, runField2);
    TV_FIELD(ScenarioEvent, runField3);
    TV_FIELD(ScenarioEvent, paymentAccountMark);
    TV_FIELD(ScenarioEvent, secondRate);
    TV_FIELD(ScenarioEvent, budgetNumber);
    TV_FIELD(ScenarioEvent, allFunds);
    TV_FIELD(ScenarioEvent, done);
    TV_FIELD(ScenarioEvent, description);
    TV_FIELD(ScenarioEvent, thirdAmount);
    TV_FIELD(ScenarioEvent, closingCosts);
    TV_FIELD(ScenarioEvent, sellingExpenses);
    TV_FIELD(ScenarioEvent, acceleratedPayment);
    TV_FIELD(ScenarioEvent, spare);
    TV_FIELD(ScenarioEvent, option);
    TV_FIELD(ScenarioEvent, paymentAccount);
}

#undef TV_FIELD

} // namespace tv
