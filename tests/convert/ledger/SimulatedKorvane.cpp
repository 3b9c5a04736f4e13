/*
 * Stands in for Korvane by answering requests from memory. Send dispatches on event class and id:
 * evaluations, imports, tax-code export, locale, and file creation. Each part reads its answer
 * from public fields the test sets beforehand and records what it was asked into imports,
 * madeFiles and lookups. A chart import (":/Account") adds account codes that later Lookup
 * expressions can find, so an import has to come before the lookups that should succeed.
 */
#include "SimulatedKorvane.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/KorvanePath.h"
#include "platform/KorvaneRequests.h"
#include "platform/Text.h"

namespace kv::test {

namespace {

bool Is(const EventRequest& request, const korvane::EventCode& code) {
    return request.eventClass == code.eventClass && request.eventID == code.eventID;
}

// Takes the first parameter with the keyword and its first item (at(0) throws when it has none); a
// missing keyword throws runtime_error.
const EventItem& Param(const EventRequest& request, const std::string& keyword) {
    for (const EventParam& param : request.params)
        if (param.keyword == keyword)
            return param.items.at(0);
    throw std::runtime_error("request without " + keyword);
}

} // namespace

SimulatedKorvane::SimulatedKorvane(std::filesystem::path pluginsFolder)
    : pluginsFolder_(std::move(pluginsFolder)) {}

// The wait mode is ignored. The export returns the tax-code list only when exportError is 0, and
// MakeNew records the file only on success but always replies with makeFileError.
EventReply SimulatedKorvane::Send(const EventRequest& request, ReplyWait) {
    if (Is(request, korvane::kEvaluate))
        return Evaluate(Param(request, korvane::kDirectObject).text);
    if (Is(request, korvane::kImport))
        return ImportData(request);
    if (Is(request, korvane::kExport))
        return {exportError == 0 ? taxCodeList : "", exportError, ""};
    if (Is(request, korvane::kGetLocale))
        return {locale, 0, ""};
    if (Is(request, korvane::kMakeNew)) {
        if (makeFileError == 0)
            madeFiles.push_back({Param(request, korvane::kNewDocument).text,
                                 Param(request, korvane::kBalanceDate).text,
                                 Param(request, korvane::kCurrentPeriod).text});
        return {"", makeFileError, ""};
    }
    // Any other event gets kErrNotHandled.
    return {"", korvane::kErrNotHandled, ""};
}

EventReply SimulatedKorvane::Evaluate(const std::string& expression) {
    if (expression == "version")
        return {"8.1", 0, ""};
    if (expression == "CustomPluginsPath")
        return {std::filesystem::exists(pluginsFolder_)
                    ? PosixToKorvanePath(pluginsFolder_.string())
                    : "",
                0, ""};
    const std::string prefix = "Lookup(`", suffix = "`, `account.code`)";
    // For "Lookup(`gstpaid`, `account.code`)" the code is "gstpaid", which matches "GSTPAID"
    // regardless of case and returns it. Every code is logged in lookups even when unmatched, and
    // an unmatched code gets empty text with error 0.
    if (expression.starts_with(prefix) && expression.ends_with(suffix)) {
        const std::string code =
            expression.substr(prefix.size(), expression.size() - prefix.size() - suffix.size());
        lookups.push_back(code);
        for (const std::string& account : accounts)
            if (EqualsCaseBlind(account, code))
                return {account, 0, ""};
        return {"", 0, ""};
    }
    // Any other expression gets kErrBadExpression.
    return {"", korvane::kErrBadExpression, ""};
}

EventReply SimulatedKorvane::ImportData(const EventRequest& request) {
    const EventItem& data = Param(request, korvane::kDirectObject);
    Import import{Param(request, korvane::kMapName).text,
                  data.kind == EventItem::Kind::File ? FileText(data.text) : data.text};
    if (import.mapName == ":/Account" && chartImportTakesEffect) {
        const auto rows = Rows(import.data);
        // Row 0 is skipped as the header; the first cell of each later row is an account code.
        for (std::size_t i = 1; i < rows.size(); ++i)
            accounts.push_back(rows[i].at(0));
    }
    imports.push_back(std::move(import));
    return {};
}

// ADD_FAILURE does not stop the test, so a static empty Import is returned for the caller to keep
// using.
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

std::vector<std::vector<std::string>> Rows(const std::string& data) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(data);
    // getline drops each '\n', so a trailing newline adds no empty row.
    for (std::string line; std::getline(lines, line);)
        rows.push_back(Split(line, "\t"));
    return rows;
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace kv::test
