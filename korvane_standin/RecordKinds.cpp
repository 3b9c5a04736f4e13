#include "korvane_standin/RecordKinds.h"

#include "platform/Text.h"

namespace kv::standin {

namespace {

using R = FieldRule;

std::vector<RecordKind> MakeKinds() {
    return {
        {"account",
         "account",
         "account",
         {{"code", R::Code},
          {"name", R::Text},
          {"type", R::Text},
          {"tax_code", R::OptionalTaxCodeRef},
          {"pl", R::Text},
          {"accts_code", R::Text},
          {"is_header", R::Text}}},
        {"journal",
         "journal_line",
         "journal line",
         {{"date", R::Text},
          {"memo", R::Text},
          {"account", R::AccountRef},
          {"amount", R::Number},
          {"user1", R::Text}},
         {"date", "memo"},
         "amount"},
        {"card",
         "card",
         "card",
         {{"code", R::Code},
          {"name", R::Text},
          {"customer", R::Text},
          {"supplier", R::Text},
          {"currency", R::Text}}},
        {"product",
         "product",
         "product",
         {{"code", R::Code},
          {"name", R::Text},
          {"cog_acct", R::OptionalAccountRef},
          {"sales_acct", R::OptionalAccountRef},
          {"stock_acct", R::OptionalAccountRef},
          {"sell_unit", R::Text},
          {"sell_price", R::Number},
          {"buy_price", R::Number},
          {"reorder_qty", R::Number},
          {"supplier", R::OptionalCardRef},
          {"min_level", R::Number},
          {"type", R::Text},
          {"use_description", R::Text},
          {"colour", R::Text}}},
        {"stock",
         "stock_line",
         "stock journal line",
         {{"ref", R::Text},
          {"date", R::Text},
          {"account", R::AccountRef},
          {"product", R::ProductRef},
          {"quantity", R::Number},
          {"unit_value", R::Number},
          {"memo", R::Text}},
         {"ref"},
         "quantity",
         "unit_value"},
        {"build",
         "build_component",
         "build component",
         {{"product", R::ProductRef}, {"quantity", R::Number}, {"component", R::ProductRef}}},
        {"invoice",
         "invoice",
         "invoice",
         {{"type", R::Text, "DI,CI"},
          {"card", R::CardRef},
          {"date", R::Text},
          {"our_ref", R::Text},
          {"their_ref", R::Text},
          {"currency", R::Text},
          {"outstanding", R::Number},
          {"tax_code", R::TaxCodeRef},
          {"tax", R::Number},
          {"description", R::Text},
          {"account", R::AccountRef},
          {"colour", R::Text}}},
        {"bank_item",
         "bank_item",
         "bank item",
         {{"type", R::Text, "CR,CP"},
          {"date", R::Text},
          {"account", R::AccountRef},
          {"amount", R::Number},
          {"our_ref", R::Text},
          {"to_from", R::Text},
          {"memo", R::Text},
          {"tax_code", R::TaxCodeRef},
          {"colour", R::Text}}},
        {"order_line",
         "order_line",
         "order line",
         {{"type", R::Text, "PO,SO,QU"},
          {"card", R::CardRef},
          {"date", R::Text},
          {"our_ref", R::Text},
          {"their_ref", R::Text},
          {"description", R::Text},
          {"quantity", R::Number},
          {"product", R::ProductRef},
          {"account", R::AccountRef},
          {"price", R::Number},
          {"discount", R::Text},
          {"line_desc", R::Text}}},
    };
}

} // namespace

int RecordKind::FieldIndex(std::string_view fieldName) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (EqualsCaseBlind(fields[i].name, fieldName))
            return static_cast<int>(i);
    return -1;
}

const std::vector<RecordKind>& RecordKinds() {
    static const std::vector<RecordKind> kinds = MakeKinds();
    return kinds;
}

const RecordKind* FindRecordKind(std::string_view name) {
    for (const RecordKind& kind : RecordKinds())
        if (EqualsCaseBlind(kind.name, name))
            return &kind;
    return nullptr;
}

std::string_view ReferencedTable(FieldRule rule) {
    switch (rule) {
    case R::AccountRef:
    case R::OptionalAccountRef:
        return "account";
    case R::CardRef:
    case R::OptionalCardRef:
        return "card";
    case R::ProductRef:
        return "product";
    case R::TaxCodeRef:
    case R::OptionalTaxCodeRef:
        return "tax_code";
    default:
        return {};
    }
}

std::string_view ReferencedWhat(FieldRule rule) {
    const std::string_view table = ReferencedTable(rule);
    return table == "tax_code" ? "tax code" : table;
}

std::string DocumentSchema() {
    std::string sql = "CREATE TABLE document_info (key TEXT PRIMARY KEY, value TEXT);\n"
                      "CREATE TABLE tax_code (code TEXT NOT NULL UNIQUE COLLATE NOCASE);\n";
    for (const RecordKind& kind : RecordKinds()) {
        sql += "CREATE TABLE " + std::string(kind.table) + " (";
        for (std::size_t i = 0; i < kind.fields.size(); ++i) {
            const FieldSpec& field = kind.fields[i];
            sql += (i == 0 ? "" : ", ") + std::string(field.name);
            sql += field.rule == R::Number ? " REAL" : " TEXT COLLATE NOCASE";
            if (field.rule == R::Code)
                sql += " NOT NULL UNIQUE";
        }
        sql += ");\n";
    }
    return sql;
}

} // namespace kv::standin
