#pragma once
// What exec and posix_spawn take for a list of texts (arguments or the
// entries of an environment): a pointer to each text, then a null pointer.
// The pointers lead into the texts, which must outlive them.

#include <string>
#include <vector>

namespace kv::test {

inline std::vector<char*> ExecList(std::vector<std::string>& texts) {
    std::vector<char*> list;
    list.reserve(texts.size() + 1);
    for (std::string& text : texts)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

} // namespace kv::test
