/*
 * Turns the run's adjustment totals, keyed as month end, account and kind joined by "@", into
 * journal rows. TotalsInDateOrder splits each key and sorts the totals by parsed date, then
 * account, then kind. WriteAdjustmentsJournal then writes two rows of opposite amounts for each
 * total of half a cent or more: one on the total's account, one on the contra account of its kind.
 * BookingOf chooses that kind's description, contra account and sign, matching the kind
 * case-blind.
 */
#include "convert/transactions/AdjustmentsJournal.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "app/ImportFile.h"
#include "platform/DateText.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace kv::transactions {

namespace {

// Half a cent: a smaller total rounds to nothing, a larger one would leave
// the books out by a cent or more.
constexpr double kSmallestBooked = 0.005;

constexpr const char* kJournalMemo = "Adj on Outstanding Transactions";

// How the journal books a total of one kind.
struct Booking {
    std::string description, contra;
    // +1 books the total as counted on its account; -1 reverses it, so a "DI" total of 12.50
    // writes -12.50 on its account and 12.50 on the received-tax account.
    double sign;
};

std::optional<Booking> BookingOf(const std::string& kind, const TaxControlAccounts& taxAccounts) {
    if (EqualsCaseBlind(kind, "C"))
        return Booking{"Adj for Unpresented Items", "SETUP", 1};
    if (EqualsCaseBlind(kind, "CI"))
        return Booking{"Adj for Tax on AP", taxAccounts.paid, 1};
    if (EqualsCaseBlind(kind, "DI"))
        return Booking{"Adj for Tax on AR", taxAccounts.received, -1};
    return std::nullopt;
}

} // namespace

// Dates are parsed rather than compared as text, so the order holds in a day-first form where text
// order would put "01/02" before "31/01". A key whose date does not parse gets an empty optional,
// which sorts before every parsed date.
std::vector<AdjustmentTotal> TotalsInDateOrder(const OrderedDict<double>& totals) {
    struct Sortable {
        std::optional<Date> monthEnd;
        AdjustmentTotal total;
    };
    std::vector<Sortable> sorted;
    for (const auto& [key, total] : totals) {
        // Fields count from 1: month-end text, account, kind.
        AdjustmentTotal entry{NthField(key, "@", 1), NthField(key, "@", 2), NthField(key, "@", 3),
                              total};
        sorted.push_back({ParseDate(entry.monthEndText), std::move(entry)});
    }
    std::sort(sorted.begin(), sorted.end(), [](const Sortable& a, const Sortable& b) {
        return std::tie(a.monthEnd, a.total.account, a.total.kind) <
               std::tie(b.monthEnd, b.total.account, b.total.kind);
    });
    std::vector<AdjustmentTotal> ordered;
    for (Sortable& entry : sorted)
        ordered.push_back(std::move(entry.total));
    return ordered;
}

void WriteAdjustmentsJournal(RunLog& log, const OrderedDict<double>& totals,
                             const TaxControlAccounts& taxAccounts, ImportFile& file) {
    for (const AdjustmentTotal& entry : TotalsInDateOrder(totals)) {
        // Both signs are tested, so 0.004 and -0.004 are both skipped while 0.005 is written.
        if (std::fabs(entry.total) < kSmallestBooked)
            continue;
        std::optional<Booking> booking = BookingOf(entry.kind, taxAccounts);
        if (!booking) {
            log.Log("Unknown transaction type in Adjustments: " + entry.kind);
            // The rows are still written, so the journal stays balanced against "SETUP".
            booking = Booking{"???", "SETUP", 1};
        }
        // The contra row below takes the negated amount, so each pair sums to zero.
        const double amount = booking->sign * entry.total;
        const std::string& date = entry.monthEndText;
        file.WriteRow({date, kJournalMemo, entry.account, FormatNumber(amount, "-0.00"), date,
                       booking->description});
        file.WriteRow({date, kJournalMemo, booking->contra, FormatNumber(-amount, "-0.00"), date,
                       booking->description});
    }
}

} // namespace kv::transactions
