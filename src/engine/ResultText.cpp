// The journal line writer and the run files.
#include "engine/EngineState.h"
#include "model/GroupRules.h"

#include <charconv>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/EventSupport.h"
#include "engine/JournalLine.h"
#include "engine/JournalRules.h"
#include "engine/MoneyText.h"
#include "model/TextFormat.h"

namespace tv {

namespace {

// Whether the bits of `dashes` hold six ones in a row.
inline bool SixInARow(std::uint64_t dashes)
{
    dashes &= dashes >> 1; // two in a row from here
    dashes &= dashes >> 2; // four
    dashes &= dashes >> 2; // six
    return dashes != 0;
}

// Whether one of the first four characters is a point.
bool PointInHead(const char* text, std::size_t size)
{
    if (size < 4) return std::memchr(text, '.', size) != nullptr;
    std::uint32_t word = 0;
    std::memcpy(&word, text, 4);
    word ^= 0x2e2e2e2eu; // a point becomes a zero byte
    return ((word - 0x01010101u) & ~word & 0x80808080u) != 0;
}

// Whether the text holds "------". A mask of the dash positions is made 16 characters at a time
// (the last block overlapping the one before when the length is not a multiple of 16); the
// previous block's mask rides along, so that a run across the border is seen too.
bool DashRun(const char* text, std::size_t size)
{
#if defined(__SSE2__)
    if (size >= 16) {
        const __m128i dash = _mm_set1_epi8('-');
        auto maskAt = [&](std::size_t at) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, dash))));
        };
        if (size <= 64) {
            // Most lines: every dash of the line in one mask (overlapping blocks agree).
            std::uint64_t all = maskAt(0) | (maskAt(size - 16) << (size - 16));
            if (size > 32) all |= maskAt(16) << 16;
            if (size > 48) all |= maskAt(32) << 32;
            return SixInARow(all);
        }
        std::uint64_t previous = 0;
        std::size_t previousAt = 0;
        for (std::size_t at = 0;;) {
            const std::uint64_t mask = maskAt(at);
            if (mask != 0 && SixInARow(previous | (mask << (at - previousAt)))) return true;
            if (at + 16 == size) return false;
            previous = mask;
            previousAt = at;
            at = at + 32 <= size ? at + 16 : size - 16;
        }
    }
#endif
    std::size_t run = 0;
    for (std::size_t i = 0; i < size; ++i) {
        run = text[i] == '-' ? run + 1 : 0;
        if (run == 6) return true;
    }
    return false;
}

} // namespace

// writeLine calls DashRun itself, so that the compiler can inline it there.
bool HasDashRun(const char* text, std::size_t size)
{
    return DashRun(text, size);
}

bool RunFile::open(const std::filesystem::path& path)
{
    close();
    file = std::fopen(path.c_str(), "w");
    openedAt = path;
    error = file ? 0 : errno;
    buffer.clear();
    return file != nullptr;
}

void RunFile::close()
{
    if (!file) return;
    flush();
    if (std::fclose(file) != 0 && error == 0) error = errno;
    file = nullptr;
}

void RunFile::flush()
{
    if (std::fwrite(buffer.data(), 1, buffer.size(), file) != buffer.size() && error == 0) error = errno != 0 ? errno : EIO;
    buffer.clear();
}

void RunFile::print(const char* fmt, ...)
{
    if (!file) return;
    char text[1024];
    va_list args;
    va_start(args, fmt);
    const int n = FormatText(text, sizeof text, fmt, args);
    va_end(args);
    if (n > 0) write(text, std::min(static_cast<std::size_t>(n), sizeof text - 1));
}

void RunFile::fixed(float value, int width, int decimals)
{
    if (!file) return;
    char text[64];
    const std::size_t n = FixedText(text, value, decimals);
    if (n < static_cast<std::size_t>(width)) buffer.append(static_cast<std::size_t>(width) - n, ' ');
    write(text, n);
}

void RunFile::item(float age, std::string_view name, float amount)
{
    if (!file) return;
    fixed(age, 5, 1);
    buffer.push_back('\t');
    buffer.append(name);
    buffer.push_back('\t');
    fixed(amount, 13, 2);
    write("\n", 1);
}

void RunFile::record(float age, std::string_view name, int kind, float amount)
{
    if (!file) return;
    fixed(age, 5, 1);
    buffer.push_back('\t');
    buffer.append(name);
    buffer.push_back('\t');
    char digits[16];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, kind);
    buffer.append(digits, static_cast<std::size_t>(r.ptr - digits));
    buffer.push_back('\t');
    fixed(amount, 13, 2);
    write("\n", 1);
}

int Engine::AgeIndex(float age)
{
    // NaN and out-of-range ages land on the nearest table entry.
    if (!(age >= 0.0f)) return 0;
    if (age >= static_cast<float>(MaxAge)) return MaxAge;
    return static_cast<int>(age);
}

void Engine::writeLine(const char* text, int code)
{
    writeLine(text, std::strlen(text), code);
}

void Engine::writeLine(const char* text, std::size_t size, int code, bool newlineFollows)
{
    if (opt.setupOnly) return;
    // Years run before the start age only settle loans and property; their lines are dropped.
    const bool dropped = inLoop && currentAge < projectionStartAge;
    const bool marker = size >= 2 && text[0] == '?' && text[1] == '?';
    if (ctx.mode != RunMode::List) {
        if (!resultsFileOpen) return;
        if (marker) resultsFile.write("\n\n", 2);
        if (dropped) return;
        resultsFile.write(text, newlineFollows ? size + 1 : size);
        if (!newlineFollows) resultsFile.write("\n", 1);
        return;
    }
    if (dropped || marker || !ctx.keepJournal || DashRun(text, size)) return;
    ResultsList& list = res.list;
    const int index = list.size();
    // A point in the first four characters marks the line of an age.
    if (PointInHead(text, size)) list.ageLineIndex[static_cast<std::size_t>(AgeIndex(currentAge))] = index;
    if (index < MaxLineCodes) list.codes.push_back(code);
    list.starts.push_back(static_cast<std::uint32_t>(list.text.size()));
    if (newlineFollows) {
        list.text.append(text, size + 1);
    } else {
        list.text.append(text, size);
        list.text.push_back('\n');
    }
}

void Engine::writeLine(JournalLine& line, int code)
{
    const std::size_t size = line.size();
    writeLine(line.withNewline(), size, code, true);
}

void Engine::line(int code, const char* fmt, ...)
{
    if (!journaling()) return;
    // Lines are cut at 1023 characters, as they always were.
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    const int n = FormatText(buffer, sizeof buffer, fmt, args);
    va_end(args);
    // The engine's formats have no %c, so the text holds no NUL before its end.
    writeLine(buffer, n > 0 ? std::min(static_cast<std::size_t>(n), sizeof buffer - 1) : 0, code);
}

RunAccount* Engine::accountById(plan::AccountRef id)
{
    if (!id) return nullptr;
    const int index = positionOf(*id);
    return index < 0 ? nullptr : &account(index);
}

void Engine::indexAccounts()
{
    // The first account with an id wins, as in a search from the front.
    positionBySmallId.fill(-1);
    for (int i = accountCount - 1; i >= 0; --i) {
        const unsigned id = account(i).id;
        if (id < positionBySmallId.size()) positionBySmallId[id] = static_cast<std::int8_t>(i);
    }
    liquidCount = 0;
    for (int i = 0; i < accountCount; ++i)
        if (IsLiquidKind(account(i).kind)) liquidPositions[static_cast<std::size_t>(liquidCount++)] = static_cast<std::int8_t>(i);
    positionsIndexed = true;
}

int Engine::firstInvestmentAccount() const
{
    for (int i = 0; i < accountCount; ++i)
        if (account(i).kind == KindInvestment) return i;
    return -1;
}

} // namespace tv
