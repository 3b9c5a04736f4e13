#include "korvane_standin/RecordKinds.h"

#include "platform/Text.h"

namespace kv::standin {

namespace {

using R = FieldRule;

// The 15 cells of one card address: the street's three lines first.
constexpr const char* kAddressParts[] = {"street1",  "street2", "street3", "city",    "state",
                                         "postcode", "country", "phone1",  "phone2",  "phone3",
                                         "fax",      "email",   "www",     "contact", "salutation"};

// Four leading fields, the 15 address parts for each of the two addresses, then notes and
// currency: 36 fields in all.
std::vector<FieldSpec> CardFields() {
    std::vector<FieldSpec> fields = {{"code", R::Code},
                                     {"name", R::Text},
                                     {"customer", R::Choice, 0, "0,2"},
                                     {"supplier", R::Choice, 0, "0,2"}};
    // The prefix loop is outside, so every addr1_ field comes before any addr2_ field, as the
    // address cells are laid out.
    for (const char* address : {"addr1_", "addr2_"})
        for (const char* part : kAddressParts)
            fields.push_back({std::string(address) + part, R::Text});
    fields.push_back({"notes", R::Text});
    fields.push_back({"currency", R::Currency});
    return fields;
}

// Twelve listed fields, alpha1 to alpha7, then use_description and colour: 21 fields in all.
std::vector<FieldSpec> ProductFields() {
    std::vector<FieldSpec> fields = {{"code", R::Code},
                                     {"name", R::Text},
                                     {"cog_acct", R::AccountRef, kMayBeEmpty},
                                     {"sales_acct", R::AccountRef, kMayBeEmpty},
                                     {"stock_acct", R::AccountRef, kMayBeEmpty},
                                     {"sell_unit", R::Text},
                                     // An older MYOB file may lack the prices and levels.
                                     {"sell_price_cents", R::Money, kMayBeEmpty},
                                     {"buy_price_cents", R::Money, kMayBeEmpty},
                                     {"reorder_qty", R::Quantity, kMayBeEmpty},
                                     {"supplier", R::CardRef, kMayBeEmpty},
                                     {"min_level", R::Quantity, kMayBeEmpty},
                                     {"type", R::Choice, 0, "P,T,R"}};
    for (int i = 1; i <= 7; ++i)
        fields.push_back({"alpha" + std::to_string(i), R::Text});
    fields.push_back({"use_description", R::Choice, 0, "0,1"});
    // The leading comma makes the empty text one of the choices, so a colour is either empty or
    // RED.
    fields.push_back({"colour", R::Choice, 0, ",RED"});
    return fields;
}

// Each kind is aggregate-initialised in RecordKind's member order: name, table, what, fields,
// uniqueTogether, distinct, balanceGroup, balanceField, quantityField, unitValueField; members
// left off the end stay empty.
std::vector<RecordKind> MakeKinds() {
    // The empty braces skip members to reach later ones: the journal kind's two {} pass over
    // uniqueTogether and distinct, so journal lines sharing date and memo form one entry whose
    // amount_cents sum to zero.
    return {
        {"account",
         "account",
         "account",
         {{"code", R::Code},
          {"name", R::Text},
          {"type", R::Text},
          {"dept_group", R::Text},
          {"tax_code", R::TaxCodeRef, kMayBeEmpty},
          {"cat", R::Text},
          {"pl", R::Text},
          {"accts_code", R::Text},
          {"cat2", R::Text},
          {"cat3", R::Text},
          {"cat4", R::Text},
          {"bank_acct_num", R::Text},
          {"colour", R::Text},
          {"comments", R::Text},
          {"is_header", R::Text}}},
        {"journal",
         "journal_line",
         "journal line",
         {{"date", R::Date},
          {"memo", R::Text},
          {"account", R::AccountRef, kPostable},
          {"amount_cents", R::Money},
          {"user1", R::Text},
          {"description", R::Text}},
         {},
         {},
         {"date", "memo"},
         "amount_cents"},
        {"card", "card", "card", CardFields()},
        {"product", "product", "product", ProductFields()},
        {"stock",
         "stock_line",
         "stock journal line",
         {{"ref", R::Text},
          {"date", R::Date},
          {"account", R::AccountRef, kPostable},
          {"product", R::ProductRef},
          {"quantity", R::Quantity},
          {"unit_value", R::Quantity},
          {"memo", R::Text},
          {"value_cents", R::LineValue}},
         {},
         {},
         {"ref"},
         "value_cents",
         "quantity",
         "unit_value"},
        {"build",
         "build_component",
         "build component",
         {{"product", R::ProductRef},
          {"quantity", R::Quantity, kPositive},
          {"component", R::ProductRef}},
         {"product", "component"},
         {"product", "component"}},
        {"invoice",
         "invoice",
         "invoice",
         {{"type", R::Choice, 0, "DI,CI"},
          {"card", R::CardRef},
          {"date", R::Date},
          {"our_ref", R::Text},
          {"their_ref", R::Text},
          {"currency", R::Currency},
          {"outstanding_cents", R::Money},
          {"tax_code", R::TaxCodeRef},
          {"tax_cents", R::Money},
          {"description", R::Text},
          {"account", R::AccountRef, kPostable},
          {"colour", R::Choice, 0, ",Green"}},
         {"type", "card", "our_ref"}},
        {"bank_item",
         "bank_item",
         "bank item",
         {{"type", R::Choice, 0, "CR,CP"},
          {"date", R::Date},
          {"account", R::AccountRef, kPostable | kBankAccount},
          {"amount_cents", R::Money},
          {"our_ref", R::Text},
          {"to_from", R::Text},
          {"memo", R::Text},
          {"tax_code", R::TaxCodeRef},
          {"colour", R::Choice, 0, ",green"}}},
        {"order_line",
         "order_line",
         "order line",
         {{"type", R::Choice, 0, "PO,SO,QU"},
          {"card", R::CardRef},
          {"date", R::Date},
          {"our_ref", R::Text},
          {"their_ref", R::Text},
          {"description", R::Text},
          {"quantity", R::Quantity},
          {"product", R::ProductRef},
          {"account", R::AccountRef},
          {"price_cents", R::Money},
          {"discount", R::Quantity, kMayBeEmpty},
          {"line_desc", R::Text},
          {"repeat_quantity", R::Quantity},
          {"repeat_price_cents", R::Money}}},
    };
}

// Every amount that moves an account, and the balances they make.
constexpr const char* kViews = R"sql(
CREATE VIEW posting (source, line, date, account, amount_cents) AS
  SELECT 'journal_line', rowid, date, account, amount_cents FROM journal_line
  UNION ALL SELECT 'stock_line', rowid, date, account, value_cents FROM stock_line
  UNION ALL SELECT 'bank_item', rowid, date, account,
    CASE WHEN upper(type) = 'CP' THEN -amount_cents ELSE amount_cents END FROM bank_item
  UNION ALL SELECT 'bank_item', rowid, date, 'SETUP',
    CASE WHEN upper(type) = 'CP' THEN amount_cents ELSE -amount_cents END FROM bank_item;
CREATE VIEW account_balance (account, balance_cents) AS
  SELECT a.code, coalesce(sum(p.amount_cents), 0)
  FROM account a LEFT JOIN posting p ON a.code = p.account GROUP BY a.code;
)sql";

// Cents go in INTEGER columns and quantities in REAL; every other column is case-blind text. A
// Code column also refuses NULL and a second record with the same code, whatever its letter case.
std::string ColumnType(const FieldSpec& field) {
    switch (field.rule) {
    case R::Money:
    case R::LineValue:
        return "INTEGER";
    case R::Quantity:
        return "REAL";
    case R::Code:
        return "TEXT COLLATE NOCASE NOT NULL UNIQUE";
    default:
        return "TEXT COLLATE NOCASE";
    }
}

} // namespace

// The position returned is also the column's position in the CREATE TABLE, since DocumentSchema
// writes the columns in field order.
int RecordKind::FieldIndex(std::string_view fieldName) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (EqualsCaseBlind(fields[i].name, fieldName))
            return static_cast<int>(i);
    return -1;
}

const std::vector<RecordKind>& RecordKinds() {
    // Built on the first call only; the list lives until the program ends, so the pointers
    // FindRecordKind hands out stay valid.
    static const std::vector<RecordKind> kinds = MakeKinds();
    return kinds;
}

// Points into the shared list: "JOURNAL" finds the journal kind, and an unknown name gives
// nullptr.
const RecordKind* FindRecordKind(std::string_view name) {
    for (const RecordKind& kind : RecordKinds())
        if (EqualsCaseBlind(kind.name, name))
            return &kind;
    return nullptr;
}

// Only the four reference rules name a table; every other rule gives an empty view.
std::string_view ReferencedTable(FieldRule rule) {
    switch (rule) {
    case R::AccountRef:
        return "account";
    case R::CardRef:
        return "card";
    case R::ProductRef:
        return "product";
    case R::TaxCodeRef:
        return "tax_code";
    default:
        return {};
    }
}

// Gives the same name as the table, except that tax_code reads "tax code" in messages.
std::string_view ReferencedWhat(FieldRule rule) {
    const std::string_view table = ReferencedTable(rule);
    return table == "tax_code" ? "tax code" : table;
}

// These three tables are the ones the posting view in kViews reads; the two lists must name the
// same tables.
bool Posts(const RecordKind& kind) {
    return kind.table == "journal_line" || kind.table == "stock_line" || kind.table == "bank_item";
}

// Worked case: the build kind gives "CREATE TABLE build_component (product TEXT COLLATE NOCASE,
// quantity REAL, component TEXT COLLATE NOCASE, UNIQUE (product, component));".
std::string DocumentSchema() {
    std::string sql = "CREATE TABLE document_info (key TEXT PRIMARY KEY, value TEXT);\n"
                      "CREATE TABLE tax_code (code TEXT NOT NULL UNIQUE COLLATE NOCASE);\n";
    for (const RecordKind& kind : RecordKinds()) {
        sql += "CREATE TABLE " + std::string(kind.table) + " (";
        for (std::size_t i = 0; i < kind.fields.size(); ++i)
            sql += (i == 0 ? "" : ", ") + kind.fields[i].name + " " + ColumnType(kind.fields[i]);
        if (!kind.uniqueTogether.empty()) {
            sql += ", UNIQUE (";
            for (std::size_t i = 0; i < kind.uniqueTogether.size(); ++i)
                sql += (i == 0 ? "" : ", ") + std::string(kind.uniqueTogether[i]);
            sql += ")";
        }
        sql += ");\n";
    }
    // The views come after every table they read.
    return sql + kViews;
}

// document_info and tax_code come first, as in DocumentSchema, then one entry per kind in list
// order; the views are not listed.
std::vector<DocumentTable> DocumentTables() {
    std::vector<DocumentTable> tables = {{"document_info", {"key", "value"}},
                                         {"tax_code", {"code"}}};
    for (const RecordKind& kind : RecordKinds()) {
        // The reference emplace_back returns lets the loop fill the columns in place.
        DocumentTable& table = tables.emplace_back(DocumentTable{kind.table, {}});
        for (const FieldSpec& field : kind.fields)
            table.columns.push_back(field.name);
    }
    return tables;
}

} // namespace kv::standin
