/*
 * Builds the table specs that the test-side MYOB writer turns into a company file: accounts
 * (chacc), tax codes (txcod) and currencies (curcy), each ending in a spare field. The chacc
 * layout depends on the company: fixed account fields, an optional exchange-account reference,
 * then one money field per history period named by sample::HistoryPeriodNames. Records list their
 * values in field order and give no value for the spare field. CompanyFile adds each table only
 * when its flag is set.
 */
#include "LedgerCompany.h"

#include "SampleCompany.h"

namespace kv::test {

namespace {

using myobw::Field;
using myobw::Record;
using myobw::Value;

// The reader never decodes a table's last field; real files end with one that
// no step reads.
const Field kTrailingField = Field::UInt16("Spare");

// Each record carries 11 values for the 11 fixed fields, then the optional exchange value, then
// one amount per period, matching the field order built above.
myobw::Table Chacc(const Company& company) {
    myobw::Table table;
    table.name = "chacc";
    table.fields = {Field::Id(),
                    Field::UInt32("Account_Number"),
                    Field::UInt16("Account_Class"),
                    Field::UInt16("Postable"),
                    Field::Ref("Parent"),
                    Field::UInt16("subAcctType"),
                    Field::Text("Name", 31),
                    Field::UInt32("GIFI_Code"),
                    Field::UInt16("Aggregate"),
                    Field::Ref("TaxCode"),
                    Field::Flags("Flags", 4)};
    // The exchange field sits between Flags and the period fields, so the record must push its
    // value at the same point.
    if (company.withExchangeField)
        table.fields.push_back(Field::Ref("Currency_Exchange_Account"));
    // The period list is computed once and reused for both the field names and every record's
    // amounts, so the money columns line up.
    const std::vector<std::string> periods = sample::HistoryPeriodNames(company.lastHistoryYear);
    for (const std::string& period : periods)
        table.fields.push_back(Field::Money(period));
    table.fields.push_back(kTrailingField);

    for (const Account& account : company.accounts) {
        // The bools become 0 or 1; header is written into the "Aggregate" field, and Flags is
        // always 0.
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
                      std::int64_t{0}};
        if (company.withExchangeField)
            record.values.push_back(account.exchangeAccount);
        for (const std::string& period : periods) {
            auto amount = account.activity.find(period);
            // A period missing from the account's activity map is written as 0.0, so accounts only
            // list the periods they use.
            record.values.push_back(amount == account.activity.end() ? 0.0 : amount->second);
        }
        table.records.push_back(record);
    }
    return table;
}

myobw::Table Txcod(const Company& company) {
    myobw::Table table;
    table.name = "txcod";
    table.fields = {Field::Id(), Field::Text("Code", 3), Field::Money("Rate"), kTrailingField};
    for (const TaxCode& taxCode : company.taxCodes)
        table.records.push_back(Record{taxCode.id, taxCode.code, taxCode.rate});
    return table;
}

myobw::Table Curcy(const Company& company) {
    myobw::Table table;
    table.name = "curcy";
    // Unlike chacc and txcod, the curcy id field is named "Record_ID".
    table.fields = {Field::Id("Record_ID"), Field::Text("Code", 3), Field::Money("Exchange_Rate"),
                    Field::Ref("Link_AR"),  Field::Ref("Link_AP"),  kTrailingField};
    for (const Currency& currency : company.currencies)
        table.records.push_back(Record{currency.id, currency.code, currency.exchangeRate,
                                       currency.linkAR, currency.linkAP});
    return table;
}

} // namespace

// Tables go in the order chacc, txcod, curcy. Clearing a with-flag leaves that table out of the
// file entirely.
myobw::FileSpec CompanyFile(const Company& company) {
    myobw::FileSpec spec;
    if (company.withChacc)
        spec.tables.push_back(Chacc(company));
    if (company.withTxcod)
        spec.tables.push_back(Txcod(company));
    if (company.withCurcy)
        spec.tables.push_back(Curcy(company));
    return spec;
}

} // namespace kv::test
