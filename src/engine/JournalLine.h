// One journal line put together piece by piece, for the lines written most often: the same text
// as the printf form of the line, without reading a format.
#pragma once

#include "engine/MoneyText.h"
#include "model/ShortCopy.h"

#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace tv {

class JournalLine {
public:
    JournalLine& operator<<(std::string_view piece)
    {
        const std::size_t n = piece.size() < Room - size_ ? piece.size() : Room - size_;
        CopyShort(text_ + size_, piece.data(), n);
        size_ += n;
        return *this;
    }
    JournalLine& operator<<(const char* piece) { return *this << std::string_view(piece); }
    // The amount in the money form, as "%s" of Money13 puts it.
    JournalLine& money(float amount)
    {
        char m[64];
        return *this << std::string_view(m, MoneyChars(m, amount));
    }
    // The amount in the money form padded with blanks to `width`, as "%-<width>s" of Money13.
    JournalLine& moneyLeft(float amount, std::size_t width)
    {
        char m[64];
        const std::size_t n = MoneyChars(m, amount);
        *this << std::string_view(m, n);
        return blanks(width > n ? width - n : 0);
    }
    // As "%<width>s" of Money13.
    JournalLine& moneyRight(float amount, std::size_t width)
    {
        char m[64];
        const std::size_t n = MoneyChars(m, amount);
        blanks(width > n ? width - n : 0);
        return *this << std::string_view(m, n);
    }
    // As "%d".
    JournalLine& number(int value)
    {
        char digits[16];
        const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
        return *this << std::string_view(digits, static_cast<std::size_t>(r.ptr - digits));
    }
    JournalLine& blanks(std::size_t n)
    {
        if (n > Room - size_) n = Room - size_;
        std::memset(text_ + size_, ' ', n);
        size_ += n;
        return *this;
    }
    const char* data() const { return text_; }
    std::size_t size() const { return size_; }

private:
    // Lines are cut at 1023 characters, as the formatted ones are.
    static constexpr std::size_t Room = 1023;
    char text_[Room];
    std::size_t size_ = 0;
};

} // namespace tv
