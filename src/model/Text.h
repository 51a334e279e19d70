// printf-style formatting into std::string; the program's texts are defined by C format strings.
#pragma once

#include <string>

namespace tv {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace tv
