// Floating-point std::from_chars for the browser build: emscripten's libc++ 13 has only the integer overloads.
// Reads what from_chars reads in its general format (no leading space or '+', no hex) with strtod on a copy.
// Included into every C++ file of the browser build by cmake/web.cmake; the desktop build never sees it.
#pragma once

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>

namespace wallclash_compat {
template <class T>
std::from_chars_result fromCharsFloat(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const bool refused = p == last || *p == '+' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' ||
                         *p == '\f' || *p == '\v' ||
                         (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'));
    if (refused) return {first, std::errc::invalid_argument};
    const std::string copy(first, last);
    char* end = nullptr;
    errno = 0;
    const long double parsed = std::strtold(copy.c_str(), &end);
    if (end == copy.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - copy.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = static_cast<T>(parsed);
    return {stop, std::errc()};
}
}  // namespace wallclash_compat

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return wallclash_compat::fromCharsFloat(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return wallclash_compat::fromCharsFloat(first, last, value);
}
}  // namespace std
