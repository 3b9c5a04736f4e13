#pragma once
// Korvane names files the classic Mac way: the parts of a path joined by ":",
// the first part being the volume (here the first folder below "/"); a ":" inside
// a name is written "/" there. These two functions are the only place that
// converts between that form and POSIX paths.

#include <string>
#include <string_view>

namespace kv {

// "/home/me/a:b.kvn" -> "home:me:a/b.kvn"; a trailing "/" stays a trailing ":".
std::string PosixToKorvanePath(std::string_view posixPath);
// "home:me:a/b.kvn" -> "/home/me/a:b.kvn".
std::string KorvaneToPosixPath(std::string_view korvanePath);

} // namespace kv
