// The scenario held in memory: one value holding every table of the planning data.
#pragma once

#include "model/AccountNote.h"
#include "model/MarketMix.h"
#include "model/Records.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tv {

// An event's identity while the program runs: it stays with the event through sorting, copying,
// undo and redo, and is never stored (the records have no room for it). 0 is no event.
using EventId = std::uint32_t;
inline constexpr EventId NoEventId = 0;

struct Scenario {
    InitialValues initial{};
    std::array<ScenarioEvent, EventTableSize> events{};
    int eventCount = 0; // the current count; copied into initial.eventCount on save
    AccountBlock accounts{};
    GroupBlock groups{};
    ReportTitles titles{};
    SlotRmdBlock slots{};
    std::array<FontRecord, 3> fonts{}; // report, result folder text, schedule text
    SettingsBlock settings{};
    std::array<Budget, BudgetCount> budgets{};
    // The identity of the event in each record of `events`, beside the records.
    std::array<EventId, EventTableSize> eventIds{};
    // Per account slot: the shares that follow the markets in the Monte Carlo return models.
    std::array<MarketMix, MaxAccounts> marketMix{};
    // Per account slot: the account's note (Windows-1252, at most AccountNoteMax characters).
    std::array<std::string, MaxAccounts> accountNotes{};

    // The name shown in the title bar and used for saving ("tmp01.ret" when none).
    std::string fileName = "tmp01.ret";

    int accountCount() const;           // accounts.count clamped to 0..50
    Account& account(int index) { return accounts.accounts[index]; }
    const Account& account(int index) const { return accounts.accounts[index]; }
};

inline constexpr const char* FallbackScenarioName = "tmp01.ret";
inline constexpr const char* ReportFontFace = "Lucida";

// Resets every table to the values of a new scenario.
void NewScenario(Scenario& s);

// Empties event record `index`: all fields 0, kind 99, empty description, no identity.
void ClearEvent(Scenario& s, int index);

// Gives each event record below the count that has no identity (or shares one with an earlier
// record) an identity no other record holds.
void EnsureEventIds(Scenario& s);

// Position of the event with this identity among the used records, or -1.
int EventIndexById(const Scenario& s, EventId id);

// Exchanges two event records with their identities.
void SwapEvents(Scenario& s, int a, int b);

// Takes event record `index` out: the later records move up with their identities, the last
// used record is emptied and the count drops by one. Out of range: nothing happens.
void RemoveEvent(Scenario& s, int index);

// Balances and rates back to their initial values; per-kind totals and plain-mean rates.
void RecomputeInitialTotals(Scenario& s);

// Position of the account with this id among the used records, or -1.
int AccountIndexById(const Scenario& s, unsigned id);

// Gives every record a distinct slot; duplicates take the highest free slot from 49 down to 1.
void RepairSlots(Scenario& s);

// Clears the run-state fields of every event before a projection.
void ResetEventsForRun(Scenario& s);

// Copies a C string into a fixed field, NUL-terminated and zero-padded.
template <std::size_t N>
void SetText(char (&field)[N], const std::string& text)
{
    std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    for (std::size_t i = 0; i < N; ++i) field[i] = i < n ? text[i] : '\0';
}

// The text of a fixed field up to its NUL, never past its end, without copying it.
template <std::size_t N>
std::string_view FieldView(const char (&field)[N])
{
    const void* nul = std::memchr(field, '\0', N);
    return std::string_view(field, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : N);
}

// Reads a fixed field up to its NUL, never past its end.
template <std::size_t N>
std::string GetText(const char (&field)[N])
{
    return std::string(FieldView(field));
}

// A fixed field's text with its NUL, on the stack: for a "%s" of a journal line without a string
// made on the heap for it.
template <std::size_t N>
struct FieldCopy {
    char text[N + 1];
    const char* c_str() const { return text; }
};

template <std::size_t N>
FieldCopy<N> FieldCString(const char (&field)[N])
{
    FieldCopy<N> copy;
    std::memcpy(copy.text, field, N);
    copy.text[FieldView(field).size()] = '\0';
    return copy;
}

} // namespace tv
