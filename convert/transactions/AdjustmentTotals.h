#pragma once
// The month-end adjustment totals: every bank item and every invoice whose tax
// is still due moves an amount that the last step of the run balances with a
// journal at the month's end. Totals are kept per month end, account and kind.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/Date.h"
#include "platform/OrderedDict.h"

namespace kv {
class App;
} // namespace kv

namespace kv::transactions {

// "<short date of the month end>@<account>@<kind>": the kind is "C" for a bank
// item ("CP" or "CR"), otherwise the type as given ("DI", "CI").
std::string AdjustmentKey(const Date& date, const std::string& account, const std::string& type);

// The amount as the totals count it: a deposit ("CR") takes its amount off.
double SignedAdjustment(double amount, const std::string& type);

// Amounts kept aside until Korvane has taken the rows they belong to, so a
// refused import leaves no adjustment for rows that never reached the books.
class PendingAdjustments {
  public:
    void Add(const Date& date, const std::string& account, double amount, const std::string& type);
    std::size_t Count() const { return entries_.size(); }
    // Adds every amount kept to the run's totals, in the order they were kept.
    void AddTo(App& app) const;

  private:
    // Only the day of the date counts (its month end); the account and the
    // type are numbers of the texts kept once each: millions of invoices name
    // a handful of them.
    struct Entry {
        std::int64_t julianDay;
        double amount;
        std::uint32_t account;
        std::uint32_t type;
    };
    std::uint32_t TextNumber(const std::string& text);

    std::vector<Entry> entries_;
    OrderedDict<std::monostate> texts_; // a text's number is its position
};

} // namespace kv::transactions
