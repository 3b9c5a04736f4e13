#pragma once
// The kinds of record a Korvane document holds, as the stand-in keeps them: one
// SQLite table each, its fields and the rule each field must meet. Import maps
// name a kind and its fields; the document's schema is made from this list.
//
// The document's tables (sqlite3 reads them; every text column compares
// without regard to letter case):
//   account          code, name, type, dept_group, tax_code, cat, pl, accts_code,
//                    cat2, cat3, cat4, bank_acct_num, colour, comments, is_header
//   journal_line     date, memo, account, amount_cents, user1, description
//   card             code, name, customer, supplier, addr1_street1 .. addr1_salutation,
//                    addr2_street1 .. addr2_salutation, notes, currency
//   product          code, name, cog_acct, sales_acct, stock_acct, sell_unit,
//                    sell_price_cents, buy_price_cents, reorder_qty, supplier, min_level,
//                    type, alpha1 .. alpha7, use_description, colour
//   stock_line       ref, date, account, product, quantity, unit_value, memo, value_cents
//   build_component  product, quantity, component
//   invoice          type, card, date, our_ref, their_ref, currency, outstanding_cents,
//                    tax_code, tax_cents, description, account, colour
//   bank_item        type, date, account, amount_cents, our_ref, to_from, memo, tax_code,
//                    colour
//   order_line       type, card, date, our_ref, their_ref, description, quantity, product,
//                    account, price_cents, discount, line_desc, repeat_quantity,
//                    repeat_price_cents
//   tax_code         code
//   document_info    key, value (format, balance_date, current_period)
// The address fields, in the order of their 15 cells: street1, street2, street3, city,
// state, postcode, country, phone1, phone2, phone3, fax, email, www, contact, salutation.
//
// Money (columns ending in _cents) is kept as whole cents; quantities and unit
// values as decimal numbers; dates as yyyy-mm-dd. A field that a map does not
// read, and an empty number, is NULL. Every other value is the cell's text as
// the import file holds it.
//
// Two views make the books easy to read:
//   posting          source, line, date, account, amount_cents: every amount that moves an
//                    account's balance: journal lines, stock journal lines, and each bank
//                    item twice (a payment "CP" takes its amount off its account and adds
//                    it to SETUP, a deposit "CR" the other way round)
//   account_balance  account, balance_cents: the sum of the postings of every account

#include <string>
#include <string_view>
#include <vector>

namespace kv::standin {

enum class FieldRule {
    Text,       // any text
    Choice,     // one of the field's choices, letter case ignored
    Money,      // a plain decimal number, kept as whole cents
    Quantity,   // a plain decimal number
    Date,       // a date in the document's short date form, kept as yyyy-mm-dd
    Currency,   // empty or a three-letter currency code
    Code,       // the record's own code: not empty, unique in the document
    AccountRef, // the code of an account of the document
    CardRef,
    ProductRef,
    TaxCodeRef,
    LineValue // the kind's quantity times its unit value in whole cents; no map fills it
};

// Further demands on a field, combined with |.
enum FieldCheck : unsigned {
    kMayBeEmpty = 1,  // the cell may be empty (a reference to nothing; a number kept as NULL;
                      // a tax code may also be "*", no tax)
    kPostable = 2,    // an account that takes postings: not a header account
    kBankAccount = 4, // an account of the chart type "BK"
    kPositive = 8,    // a number above zero
};

struct FieldSpec {
    std::string name; // column of the table, and the field name in maps
    FieldRule rule;
    unsigned checks = 0;
    std::string_view choices{}; // for Choice: the values, comma-separated ("" may be one)

    bool Has(FieldCheck check) const { return (checks & check) != 0; }
};

struct RecordKind {
    std::string_view name;  // as maps name it
    std::string_view table; // SQLite table
    std::string_view what;  // in error log lines: "account", "card", ...
    std::vector<FieldSpec> fields;
    // Fields whose values together no two records share (letter case ignored).
    std::vector<std::string_view> uniqueTogether{};
    // Two fields that must not hold the same code.
    std::vector<std::string_view> distinct{};
    // Rows that share the values of these fields form one entry whose
    // balanceField sums to zero cents.
    std::vector<std::string_view> balanceGroup{};
    std::string_view balanceField{};
    // What a LineValue field multiplies.
    std::string_view quantityField{};
    std::string_view unitValueField{};

    // Index of the field with this name (case-blind); -1 when the kind has none.
    int FieldIndex(std::string_view fieldName) const;
};

const std::vector<RecordKind>& RecordKinds();
// The kind with this name (case-blind), or nullptr.
const RecordKind* FindRecordKind(std::string_view name);
// The table a reference rule points into, and what its records are called.
std::string_view ReferencedTable(FieldRule rule);
std::string_view ReferencedWhat(FieldRule rule);
// Whether the kind's records move account balances: the posting view reads its table.
bool Posts(const RecordKind& kind);
// CREATE statements for every kind, the document's own tables and its views.
std::string DocumentSchema();

struct DocumentTable {
    std::string_view name;
    std::vector<std::string_view> columns;
};
// Every table the stand-in reads or writes, with the columns it uses there.
std::vector<DocumentTable> DocumentTables();

} // namespace kv::standin
