/*
 * Answers Korvane requests from in-memory fields. Send dispatches on the request's event class and
 * ID to evaluation, import, export, locale and make-file handling; anything else gets the
 * not-handled error. Evaluate answers a few fixed expressions and three kinds of Lookup
 * expression, recording each text looked up. Imports with the chart and journal maps add to the
 * lists those lookups search, so a lookup made after such an import can find what it added. Tests
 * set the public fields before a step and read the recorded lists after it.
 */
#include "tests/convert/support/SimulatedKorvane.h"

#include <gtest/gtest.h>

#include "platform/KorvanePath.h"
#include "platform/KorvaneRequests.h"
#include "platform/Text.h"
#include "tests/convert/support/ImportRows.h"
#include "tests/support/TempFolder.h"

namespace kv::test {

namespace {

bool Is(const EventRequest& request, const korvane::EventCode& code) {
    return request.eventClass == code.eventClass && request.eventID == code.eventID;
}

// Uses only the first parameter with the keyword and its first item. at throws out_of_range when
// that parameter has no items, and a missing keyword throws runtime_error.
const EventItem& Param(const EventRequest& request, const std::string& keyword) {
    for (const EventParam& param : request.params)
        if (param.keyword == keyword)
            return param.items.at(0);
    throw std::runtime_error("request without " + keyword);
}

// The first text of "Lookup(`<text>`, `<field>`)" for this field.
std::optional<std::string> LookupOf(const std::string& expression, const std::string& field) {
    // For example, with field account.code, "Lookup(`11200`, `account.code`)" yields "11200". The
    // size check keeps the substr length from going below zero when a short text matches both
    // prefix and suffix with overlap.
    const std::string prefix = "Lookup(`", suffix = "`, `" + field + "`)";
    if (!expression.starts_with(prefix) || !expression.ends_with(suffix) ||
        expression.size() < prefix.size() + suffix.size())
        return std::nullopt;
    return expression.substr(prefix.size(), expression.size() - prefix.size() - suffix.size());
}

// The entry equal to text (in any letter case), or the empty answer.
std::string FindCaseBlind(const std::vector<std::string>& entries, const std::string& text) {
    // Returns the spelling stored in the list, not the asked text, so an answer shows the file's
    // letter case; no match gives empty text.
    for (const std::string& entry : entries)
        if (EqualsCaseBlind(entry, text))
            return entry;
    return "";
}

} // namespace

// openDocument is declared before pluginsFolder_, so its initializer runs first and reads the
// parameter before it is moved.
SimulatedKorvane::SimulatedKorvane(std::filesystem::path pluginsFolder)
    : openDocument((pluginsFolder.parent_path() / "Open.korvane").string()),
      pluginsFolder_(std::move(pluginsFolder)) {}

EventReply SimulatedKorvane::Send(const EventRequest& request, ReplyWait) {
    if (Is(request, korvane::kEvaluate))
        return Evaluate(Param(request, korvane::kDirectObject).text);
    if (Is(request, korvane::kImport))
        return ImportData(request);
    if (Is(request, korvane::kExport))
        return {exportError == 0 ? taxCodeList : "", exportError, exportErrorText};
    if (Is(request, korvane::kGetLocale))
        return {locale, 0, ""};
    if (Is(request, korvane::kMakeNew)) {
        // A failed make leaves openDocument and madeFiles as they were and answers only the error
        // code.
        if (makeFileError == 0) {
            openDocument = Param(request, korvane::kNewDocument).text;
            madeFiles.push_back({openDocument, Param(request, korvane::kBalanceDate).text,
                                 Param(request, korvane::kCurrentPeriod).text});
        }
        return {"", makeFileError, ""};
    }
    return {"", korvane::kErrNotHandled, ""};
}

EventReply SimulatedKorvane::Evaluate(const std::string& expression) {
    if (expression == "version")
        return {"8.1", 0, ""};
    if (expression == "PlatformDocumentPath")
        return {openDocument, 0, ""};
    if (expression == "CustomPluginsPath")
        return {std::filesystem::exists(pluginsFolder_)
                    ? PosixToKorvanePath(pluginsFolder_.string())
                    : "",
                0, ""};
    if (const auto code = LookupOf(expression, "account.code")) {
        lookups.push_back(*code);
        return {FindCaseBlind(accounts, *code), 0, ""};
    }
    if (const auto description = LookupOf(expression, "journal.memo")) {
        journalLookups.push_back(*description);
        return {FindCaseBlind(journalDescriptions, *description), 0, ""};
    }
    // Product lookups are tried after account and journal lookups; an expression matching none of
    // them gets the bad-expression error.
    if (const auto account = ProductAccount(expression))
        return {*account, 0, ""};
    return {"", korvane::kErrBadExpression, ""};
}

std::optional<std::string> SimulatedKorvane::ProductAccount(const std::string& expression) {
    using Field = std::string Product::*;
    // Member pointers let one loop answer all three fields. For example, Lookup(`P1`,
    // `Product.COGAcct`) records "P1 Product.COGAcct" and returns the cogAcct of product P1.
    static const std::pair<const char*, Field> kFields[] = {
        {"Product.StockAcct", &Product::stockAcct},
        {"Product.COGAcct", &Product::cogAcct},
        {"Product.SalesAcct", &Product::salesAcct},
    };
    for (const auto& [name, field] : kFields) {
        const auto code = LookupOf(expression, name);
        if (!code)
            continue;
        productLookups.push_back(*code + " " + name);
        for (const Product& product : products)
            if (EqualsCaseBlind(product.code, *code))
                return product.*field;
        // Once a field name has matched, an unknown product answers empty text and the other field
        // names are not tried.
        return "";
    }
    return std::nullopt;
}

EventReply SimulatedKorvane::ImportData(const EventRequest& request) {
    const EventItem& data = Param(request, korvane::kDirectObject);
    Import import{Param(request, korvane::kMapName).text,
                  data.kind == EventItem::Kind::File ? ReadAll(data.text) : data.text};
    const auto rows = Rows(import.data);
    // Row 0 is the header, so the rows from 1 on add their first cell. With chartImportTakesEffect
    // false, the import is still recorded, but lookups will not find the new codes.
    if (import.mapName == ":/Account" && chartImportTakesEffect)
        for (std::size_t i = 1; i < rows.size(); ++i)
            accounts.push_back(rows[i].at(0));
    // Journal imports add each line's second cell, the description column, so that journal lookups
    // made later can find them.
    if (import.mapName == "JnlXfer.impo")
        for (std::size_t i = 1; i < rows.size(); ++i)
            journalDescriptions.push_back(rows[i].at(1));
    // Every import is recorded, whatever its map, and gets a default reply.
    imports.push_back(std::move(import));
    return {};
}

// Returns the first import with the map. When there is none, it adds a non-fatal failure and
// returns a static empty import, so a caller can go on; Rows of that import gives no rows.
const SimulatedKorvane::Import& SimulatedKorvane::ImportWith(const std::string& mapName) const {
    for (const Import& import : imports)
        if (import.mapName == mapName)
            return import;
    ADD_FAILURE() << "nothing was imported with the map " << mapName;
    static const Import none;
    return none;
}

bool SimulatedKorvane::Imported(const std::string& mapName) const {
    for (const Import& import : imports)
        if (import.mapName == mapName)
            return true;
    return false;
}

} // namespace kv::test
