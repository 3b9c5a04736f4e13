/*
 * Builds the chart of accounts table. Its field list depends on the company: an optional
 * exchange-account field, then one money field for each history period. HistoryPeriodNames gives
 * the period fields in order, and each account record fills them from its activity map. Each
 * record's values must match the field list one for one.
 */
#include "tests/support/company/Company.h"

namespace kv::test {

using myobw::Field;
using myobw::Record;

// For example, lastHistoryYear 1 gives Pre_Activity, Activity00 to Activity012, Activity10 to
// Activity112, and Post_Activity: 28 names.
std::vector<std::string> HistoryPeriodNames(int lastHistoryYear) {
    std::vector<std::string> names = {"Pre_Activity"};
    for (int year = 0; year <= lastHistoryYear; ++year)
        for (int month = 0; month <= 12; ++month)
            names.push_back("Activity" + std::to_string(year) + std::to_string(month));
    names.push_back("Post_Activity");
    return names;
}

myobw::Table ChaccTable(const Company& company) {
    myobw::Table table;
    table.name = "chacc";
    table.fields = {Field::Id("Record_ID"),         Field::UInt32("Account_Number"),
                    Field::UInt16("Account_Class"), Field::UInt16("Postable"),
                    Field::Ref("Parent"),           Field::UInt16("subAcctType"),
                    Field::Text("Name", 31),        Field::UInt32("GIFI_Code"),
                    Field::UInt16("Aggregate"),     Field::Ref("TaxCode"),
                    Field::Flags("Flags", 4)};
    // The field is added here and its value at 663, both on the same flag, so fields and values
    // stay aligned.
    if (company.withExchangeField)
        table.fields.push_back(Field::Ref("Currency_Exchange_Account"));
    table.fields.push_back(Field::Ref("Currency_ID"));
    table.fields.push_back(Field::Text("Description", 255));
    const std::vector<std::string> periods = HistoryPeriodNames(company.lastHistoryYear);
    for (const std::string& period : periods)
        table.fields.push_back(Field::Money(period));
    // The reader never decodes a table's last field: no step reads this one.
    table.fields.push_back(Field::Date("Last_Modified"));

    for (const Account& account : company.accounts) {
        // The bools postable and header are written as 1 or 0.
        Record record{account.id,
                      account.number,
                      account.accountClass,
                      std::int64_t{account.postable ? 1 : 0},
                      account.parent,
                      account.subType,
                      account.name,
                      account.gifiCode,
                      std::int64_t{account.header ? 1 : 0},
                      account.taxCode,
                      account.flags};
        if (company.withExchangeField)
            record.values.emplace_back(account.exchangeAccount);
        record.values.emplace_back(account.currency);
        record.values.emplace_back(account.description);
        for (const std::string& period : periods) {
            const auto amount = account.activity.find(period);
            // A period missing from the activity map is written as 0.
            const double value = amount == account.activity.end() ? 0.0 : amount->second;
            record.values.emplace_back(value);
        }
        // Here, unlike the other tables, Last_Modified carries a value taken from the account.
        record.values.emplace_back(account.lastModified);
        table.records.push_back(std::move(record));
    }
    return table;
}

} // namespace kv::test
