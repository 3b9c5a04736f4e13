#include "convert/cards_items/ItemAccounts.h"

#include "convert/DefaultAccounts.h"
#include "platform/Text.h"

namespace kv::cards_items {

namespace {

bool IsSet(std::string_view flag) {
    return EqualsCaseBlind(flag, "1");
}

// The rules of one item: each fills its cell and may mark the row.
class AccountRules {
  public:
    AccountRules(const ItemFacts& item, const ChartLookups& chart) : item_(item), chart_(chart) {}

    ItemAccounts WorkOut() {
        result_.cost = Cost();
        result_.income = Income();
        result_.stock = Stock();
        return std::move(result_);
    }

  private:
    std::string Cost() {
        if (IsSet(item_.bought)) {
            // Both indexes hold the same code for a cost-of-sales account.
            if (const std::string* code = chart_.cogsAccts.Find(item_.expenseAccount))
                return *code;
            result_.red = true;
            return Default(DefaultAccount(chart_.cogsAccts), "cost of sales", "cost");
        }
        if (item_.isBuildItem) {
            if (EqualsCaseBlind(item_.expenseAccount, "0"))
                return "";
            return Account(item_.expenseAccount, "cost");
        }
        if (IsSet(item_.inventoried))
            return Default(DefaultAccount(chart_.cogsAccts), "cost of sales", "cost");
        return "";
    }

    std::string Income() {
        if (IsSet(item_.sold)) {
            if (const std::string* code = chart_.salesAccts.Find(item_.incomeAccount))
                return *code;
            result_.red = true;
            return Default(DefaultAccount(chart_.salesAccts), "income", "income");
        }
        if (IsSet(item_.inventoried))
            return Default(DefaultAccount(chart_.salesAccts), "income", "income");
        return "";
    }

    std::string Stock() {
        if (!IsSet(item_.inventoried))
            return "";
        std::string code = Account(item_.assetAccount, "stock");
        if (code.empty())
            return code;
        // Stock is an asset: not a bank account, and of class digit 1.
        if (!code.starts_with('1') || chart_.bankIDX.HasKey(item_.assetAccount)) {
            result_.red = true;
            return Default(chart_.stockAccountCode, "stock", "stock");
        }
        return code;
    }

    // The account code of a chacc record ID the item names.
    std::string Account(std::string_view recordID, const char* role) {
        if (const std::string* code = chart_.accountIDX.Find(recordID))
            return *code;
        Missing(std::string("its ") + role + " account, the MYOB account with record ID " +
                std::string(recordID) + ", is not in the chart");
        return "";
    }

    // The chart's default account of a kind, which every item defaulted to it
    // takes; a chart may have none.
    std::string Default(std::string account, const char* kind, const char* role) {
        if (account.empty())
            Missing(std::string("the chart has no ") + kind + " account for its " + role +
                    " account");
        return account;
    }

    void Missing(std::string what) {
        result_.red = true;
        result_.missing.push_back(std::move(what));
    }

    const ItemFacts& item_;
    const ChartLookups& chart_;
    ItemAccounts result_;
};

} // namespace

ItemAccounts WorkOutAccounts(const ItemFacts& item, const ChartLookups& chart) {
    return AccountRules(item, chart).WorkOut();
}

} // namespace kv::cards_items
