#include "platform/KorvanePath.h"

namespace kv {

namespace {

// Swaps the two separators: the one that splits a path and the one that may
// stand inside a name.
std::string SwapSeparators(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '/')
            c = ':';
        else if (c == ':')
            c = '/';
    }
    return out;
}

} // namespace

std::string PosixToKorvanePath(std::string_view posixPath) {
    while (!posixPath.empty() && posixPath.front() == '/')
        posixPath.remove_prefix(1);
    return SwapSeparators(posixPath);
}

std::string KorvaneToPosixPath(std::string_view korvanePath) {
    return "/" + SwapSeparators(korvanePath);
}

} // namespace kv
