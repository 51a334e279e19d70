// The account notes in a scenario file: an optional block after the five budgets (and after the
// market mix block when there is one), with its own tag and version. Readers that do not know it
// ignore the trailing bytes; a file without it means no account has a note, and a scenario
// without a note is written without it, byte for byte as before.
//
//   Offset  Size    Field
//   0       4       tag "ANOT"
//   4       2       version (1)
//   6       2       entry count (50)
//   8       80*50   per account slot: the note, Windows-1252, NUL-terminated and NUL-padded
//   4008            end of the block
#pragma once

#include "model/AccountNote.h"
#include "model/Records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv {

struct Scenario;

inline constexpr std::size_t AccountNoteFieldSize = AccountNoteMax + 1;

#pragma pack(push, 1)
struct AccountNoteBlock {
    char tag[4];
    std::uint16_t version;
    std::uint16_t entryCount;
    char notes[MaxAccounts][AccountNoteFieldSize];
};
#pragma pack(pop)

static_assert(AccountNoteFieldSize == 80);
static_assert(sizeof(AccountNoteBlock) == 4008);
static_assert(offsetof(AccountNoteBlock, version) == 4);
static_assert(offsetof(AccountNoteBlock, entryCount) == 6);
static_assert(offsetof(AccountNoteBlock, notes) == 8);

inline constexpr char AccountNoteTag[4] = {'A', 'N', 'O', 'T'};
inline constexpr std::uint16_t AccountNoteVersion = 1;

// Appends the block when any account slot has a note; nothing otherwise. A note longer than the
// field is cut (the dialogs and the text form refuse one).
void AppendAccountNoteBlock(const Scenario& s, std::vector<unsigned char>& out);

// Whether `bytes` begin with the block's tag.
bool StartsAccountNoteBlock(const unsigned char* bytes, std::size_t size);

// Takes the notes from the `size` bytes at `bytes`, which begin with the block's tag. What was
// mended comes back as a sentence: a cut block, another version or entry count is ignored (no
// notes), a note without its NUL is cut to 79 characters, control characters become blanks.
std::optional<std::string> ReadAccountNoteBlock(const unsigned char* bytes, std::size_t size, Scenario& s);

} // namespace tv
