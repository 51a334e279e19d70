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
        if (Room - size_ < MoneyRoom) return *this << moneyText(amount);
        size_ += MoneyChars(text_ + size_, amount);
        return *this;
    }
    // The amount in the money form padded with blanks to `width`, as "%-<width>s" of Money13.
    JournalLine& moneyLeft(float amount, std::size_t width)
    {
        if (width > 32 || Room - size_ < MoneyRoom + 32) {
            const std::string_view m = moneyText(amount);
            *this << m;
            return blanks(width > m.size() ? width - m.size() : 0);
        }
        const std::size_t n = MoneyChars(text_ + size_, amount);
        std::memset(text_ + size_ + n, ' ', 32);
        size_ += width > n ? width : n;
        return *this;
    }
    // As "%<width>s" of Money13.
    JournalLine& moneyRight(float amount, std::size_t width)
    {
        char m[MoneyRoom];
        const std::size_t n = MoneyChars(m, amount);
        const std::size_t pad = width > n ? width - n : 0;
        if (pad > 32 || Room - size_ < MoneyRoom + 32) {
            blanks(pad);
            return *this << std::string_view(m, n);
        }
        std::memset(text_ + size_, ' ', 32);
        size_ += pad;
        // Money text is never longer than 32 characters: one fixed-size copy.
        std::memcpy(text_ + size_, m, 32);
        size_ += n;
        return *this;
    }
    // As "%d".
    JournalLine& number(int value)
    {
        char digits[16];
        const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
        const auto n = static_cast<std::size_t>(r.ptr - digits);
        const std::size_t kept = n < Room - size_ ? n : Room - size_;
        std::memcpy(text_ + size_, digits, kept);
        size_ += kept;
        return *this;
    }
    JournalLine& blanks(std::size_t n)
    {
        if (n > Room - size_) n = Room - size_;
        std::memset(text_ + size_, ' ', n);
        size_ += n;
        return *this;
    }
    const char* data() const { return text_; }
    // The text followed by a '\n' (which size() leaves out).
    const char* withNewline()
    {
        text_[size_] = '\n';
        return text_;
    }
    std::size_t size() const { return size_; }

private:
    // What MoneyChars may write, its closing NUL included.
    static constexpr std::size_t MoneyRoom = 64;
    std::string_view moneyText(float amount)
    {
        const std::size_t n = MoneyChars(spare_, amount);
        return {spare_, n};
    }
    // Lines are cut at 1023 characters, as the formatted ones are.
    static constexpr std::size_t Room = 1023;
    char text_[Room + 1];
    char spare_[MoneyRoom];
    std::size_t size_ = 0;
};

} // namespace tv
