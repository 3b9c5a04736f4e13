/*
 * Totals adjustments per month end, account and kind in App's AdjDatesIDX. PendingAdjustments
 * keeps entries compactly, as a Julian day and text numbers, and replays them through
 * AdjustmentLog.
 */
#include "convert/transactions/AdjustmentTotals.h"

#include "app/App.h"
#include "platform/DateText.h"
#include "platform/Text.h"

namespace kv::transactions {

namespace {

bool IsBankItem(const std::string& type) {
    return EqualsCaseBlind(type, "CP") || EqualsCaseBlind(type, "CR");
}

} // namespace

std::string AdjustmentKey(const Date& date, const std::string& account, const std::string& type) {
    // Payments ("CP") and receipts ("CR") share the kind "C", so they net into one total for each
    // month and account.
    return ShortDateText(MonthEnd(date)) + "@" + account + "@" + (IsBankItem(type) ? "C" : type);
}

double SignedAdjustment(double amount, const std::string& type) {
    return EqualsCaseBlind(type, "CR") ? -amount : amount;
}

std::uint32_t PendingAdjustments::TextNumber(const std::string& text) {
    // A repeated text gets the same number from TryAdd; AddTo turns it back into the text through
    // Key.
    return static_cast<std::uint32_t>(texts_.TryAdd(text, {}).first);
}

void PendingAdjustments::Add(const Date& date, const std::string& account, double amount,
                             const std::string& type) {
    entries_.push_back({date.JulianDay(), amount, TextNumber(account), TextNumber(type)});
}

void PendingAdjustments::AddTo(App& app) const {
    for (const Entry& entry : entries_)
        app.AdjustmentLog(Date::FromJulianDay(entry.julianDay), texts_.Key(entry.account),
                          entry.amount, texts_.Key(entry.type));
}

} // namespace kv::transactions

namespace kv {

void App::AdjustmentLog(const Date& date, const std::string& accountCode, double amount,
                        const std::string& kind) {
    // The index is created on the first adjustment.
    if (!AdjDatesIDX)
        AdjDatesIDX.emplace();
    const std::string key = transactions::AdjustmentKey(date, accountCode, kind);
    // A new key starts at 0. Example: CP 50 then CR 20 on one account in one month gives 50, then
    // 30.
    const double total = AdjDatesIDX->Lookup(key, 0.0);
    AdjDatesIDX->Set(key, total + transactions::SignedAdjustment(amount, kind));
}

} // namespace kv
