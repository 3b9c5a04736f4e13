/*
 * Builds a lookup workload: a new document is made through the link, 200 products are written into
 * it directly with SQLite, and an Eval of each product's sales and stock account is returned.
 */
#include "ProductAccountEvals.h"

#include "EvalRoundTrip.h"

#include "platform/KorvaneRequests.h"

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace bench {
namespace {

constexpr int kProducts = 200;

std::string ProductCode(int index) {
    char code[16];
    // Codes are padded with zeros to five digits, so index 7 gives P00007.
    std::snprintf(code, sizeof code, "P%05d", index);
    return code;
}

// Written as another program would: the stand-in's imports are not what is measured.
void AddProducts(const std::filesystem::path& document) {
    // All the inserts run in one transaction.
    std::string sql = "BEGIN;";
    for (int i = 0; i < kProducts; ++i)
        sql += "INSERT INTO product (code, name, cog_acct, sales_acct, stock_acct) VALUES ('" +
               ProductCode(i) + "', 'Product', '51000', '41000', '11300');";
    sql += "COMMIT;";
    sqlite3* db = nullptr;
    char* message = nullptr;
    const bool written = sqlite3_open(document.c_str(), &db) == SQLITE_OK &&
                         sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    // The reason prefers the exec error text, then the connection's message, else stays empty.
    const std::string why = message != nullptr ? message : db != nullptr ? sqlite3_errmsg(db) : "";
    sqlite3_free(message);
    // The message is freed and the connection closed before any throw.
    sqlite3_close(db);
    if (!written)
        throw std::runtime_error("cannot add products to " + document.string() + ": " + why);
}

} // namespace

std::vector<kv::EventRequest> ProductAccountEvals(const kv::test::StandinProcess& standin,
                                                  kv::SocketTransport& link) {
    const std::filesystem::path document = standin.Folder() / "Bench.korvane";
    const kv::EventRequest makeNew = {
        kv::korvane::kMakeNew.eventClass,
        kv::korvane::kMakeNew.eventID,
        kv::korvane::kKorvaneSignature,
        {{kv::korvane::kNewDocument, {kv::EventItem::File(document.string())}}}};
    // The document must exist before AddProducts opens it.
    if (const int error = link.Send(makeNew, kv::ReplyWait::Limited).error; error != 0)
        throw std::runtime_error("the stand-in made no document: error " + std::to_string(error));
    AddProducts(document);
    std::vector<kv::EventRequest> evals;
    // Two Evals for each product, 400 in all: sales then stock for each code in turn.
    for (int i = 0; i < kProducts; ++i)
        for (const char* account : {"Product.SalesAcct", "Product.StockAcct"})
            evals.push_back(Eval("Lookup(`" + ProductCode(i) + "`, `" + account + "`)"));
    return evals;
}

} // namespace bench
