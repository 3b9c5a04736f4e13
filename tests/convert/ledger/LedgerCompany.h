#pragma once
// A small MYOB company for the ledger tests, described in a few lines and
// written with the test-side MYOB writer: the accounts (chacc), tax codes
// (txcod) and currencies (curcy).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MyobWriter.h"

namespace kv::test {

struct Account {
    std::int64_t id = 0;
    std::int64_t accountClass = 0; // MYOB's class: 0 asset ... 5 expense
    std::int64_t number = 0;
    std::string name{};
    std::int64_t subType = 2;
    bool header = false;
    std::int64_t parent = 1; // 0: a top-level account that gets no chart row
    bool postable = true;
    std::int64_t taxCode = 0;
    std::int64_t gifiCode = 0;
    std::int64_t exchangeAccount = 0;
    std::map<std::string, double> activity{}; // history period name to amount
};

struct TaxCode {
    std::int64_t id = 0;
    std::string code{};
    double rate = 0;
};

struct Currency {
    std::int64_t id = 0;
    std::string code{};
    double exchangeRate = 1;
    std::int64_t linkAR = 0;
    std::int64_t linkAP = 0;
};

struct Company {
    std::vector<Account> accounts{};
    std::vector<TaxCode> taxCodes{};
    std::vector<Currency> currencies{};
    int lastHistoryYear = 0;       // Activity fields for years 0 to this
    bool withExchangeField = true; // files from before currencies lack it
    bool withChacc = true, withTxcod = true, withCurcy = true;
};

myobw::FileSpec CompanyFile(const Company& company);

} // namespace kv::test
