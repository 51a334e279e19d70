/*
 * Writes and reads the fixed-size account note block of a scenario file. AppendAccountNoteBlock
 * copies each slot's note into a packed block and appends its raw bytes to the output.
 * StartsAccountNoteBlock checks for the tag, and ReadAccountNoteBlock is then given the bytes from
 * that tag on. Reading keeps each note up to its NUL, cuts a note that has none, turns control
 * characters into blanks and reports both counts in one sentence.
 */
#include "model/AccountNoteBlock.h"

#include "model/Scenario.h"
#include "model/Text.h"

#include <cstring>

namespace tv {

void AppendAccountNoteBlock(const Scenario& s, std::vector<unsigned char>& out)
{
    if (!HasAccountNotes(s)) return;
    AccountNoteBlock block{};
    std::memcpy(block.tag, AccountNoteTag, sizeof block.tag);
    block.version = AccountNoteVersion;
    block.entryCount = MaxAccounts;
    for (int i = 0; i < MaxAccounts; ++i) SetText(block.notes[i], s.accountNotes[static_cast<std::size_t>(i)]);
    // The packed struct goes out as its raw bytes, so the two 16-bit fields are in the machine's
    // own byte order.
    const auto* p = reinterpret_cast<const unsigned char*>(&block);
    out.insert(out.end(), p, p + sizeof block);
}

bool StartsAccountNoteBlock(const unsigned char* bytes, std::size_t size)
{
    return size >= sizeof AccountNoteTag && std::memcmp(bytes, AccountNoteTag, sizeof AccountNoteTag) == 0;
}

std::optional<std::string> ReadAccountNoteBlock(const unsigned char* bytes, std::size_t size, Scenario& s)
{
    // Cleared first, so a block that is cut short or of another version leaves every note empty.
    s.accountNotes.fill(std::string());
    AccountNoteBlock block{};
    if (size < sizeof block) return "The account notes at the end of the file are cut short and were left out.";
    std::memcpy(&block, bytes, sizeof block);
    if (block.version != AccountNoteVersion || block.entryCount != MaxAccounts)
        return Format("The account notes at the end of the file are of another version (%u, %u entries) and were left out.",
                      static_cast<unsigned>(block.version), static_cast<unsigned>(block.entryCount));
    int cut = 0;
    int blanked = 0;
    for (int i = 0; i < MaxAccounts; ++i) {
        const char* field = block.notes[i];
        const void* nul = std::memchr(field, '\0', AccountNoteFieldSize);
        // With no NUL in the 80-byte field, only the first 79 bytes are kept.
        std::string note(field, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : AccountNoteMax);
        if (!nul) ++cut;
        bool changed = false;
        for (char& c : note)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                c = ' ';
                changed = true;
            }
        if (changed) ++blanked;
        s.accountNotes[static_cast<std::size_t>(i)] = std::move(note);
    }
    if (cut == 0 && blanked == 0) return std::nullopt;
    std::string said;
    // Example: 2 cut notes and 1 blanked note give "2 account notes had no end and were cut to 79
    // characters. 1 account note held control characters, now blanks."
    if (cut) said = Format("%d account note%s had no end and %s cut to %zu characters.", cut, cut == 1 ? "" : "s",
                           cut == 1 ? "was" : "were", AccountNoteMax);
    if (blanked)
        said += Format("%s%d account note%s held control characters, now blanks.", said.empty() ? "" : " ", blanked,
                       blanked == 1 ? "" : "s");
    return said;
}

} // namespace tv
