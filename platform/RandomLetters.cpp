/*
 * Fills eight characters, each drawn uniformly from the 62 letters and digits by
 * std::random_device.
 */
#include "platform/RandomLetters.h"

#include <random>

namespace kv {

std::string RandomLetters() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    // sizeof counts the closing null, so the last index is 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string letters(8, ' ');
    for (char& c : letters)
        c = kLetters[pick(random)];
    return letters;
}

} // namespace kv
