/*
 * Asks the open Korvane file through Lookup and compares its answer, ignoring case, with the asked
 * value. An equal answer means the file holds it.
 */
#include "convert/ledger/KorvaneChecks.h"

#include <array>

#include "bridge/KorvaneApplication.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace kv::ledger {

bool KorvaneHasAccount(KorvaneApplication& korvane, const std::string& accountCode) {
    return EqualsCaseBlind(korvane.Lookup(accountCode, "account.code"), accountCode);
}

bool KorvaneHoldsJournal(KorvaneApplication& korvane, const std::string& description) {
    // An empty description answers false without a lookup, so a journal that has no lines never
    // counts as imported.
    return !description.empty() &&
           EqualsCaseBlind(korvane.Lookup(description, "journal.memo"), description);
}

std::string TaxControlPrefix(KorvaneApplication& korvane, RunLog& log, const std::string& locale) {
    static constexpr std::array<const char*, 3> kPrefixes = {"GST", "TAX", "VAT"};
    for (const char* prefix : kPrefixes)
        if (KorvaneHasAccount(korvane, std::string(prefix) + "PAID"))
            return prefix;
    log.Log("Unknown tax control accounts for locale " + locale);
    return kPrefixes.front();
}

} // namespace kv::ledger
