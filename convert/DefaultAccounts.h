#pragma once
// The default cost and income accounts of the converted chart, for the pseudo
// products and lines that name no account of their own.

#include <string>

#include "platform/OrderedDict.h"

namespace kv {

// The account code under the first key of App::COGSAccts (the default cost
// account) or App::SalesAccts (the default income account); empty when the
// chart has no such detail account.
inline std::string DefaultAccount(const TextDict& accounts) {
    return accounts.Empty() ? std::string() : accounts.ValueAt(0);
}

} // namespace kv
