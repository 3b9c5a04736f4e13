#include "convert/ledger/TaxCodes.h"

#include <array>

#include "app/App.h"
#include "bridge/KorvaneApplication.h"
#include "convert/ledger/LedgerTables.h"
#include "platform/DateText.h"
#include "platform/Text.h"
#include "reader/MYOBTable.h"

namespace kv {

namespace ledger {

namespace {

struct TaxCodeProbe {
    std::string_view code; // a code of the Korvane file that identifies its tax scheme
    TargetTaxCodes codes;
};

const std::array<TaxCodeProbe, 5>& Probes() {
    static const std::array<TaxCodeProbe, 5> probes = {{
        {"F", {"F", "G"}},
        {"V", {"E", "V"}},
        {"T", {"E", "T"}},
        {"H", {"E", "H"}},
        {"EXE", {"EXE", "TAX"}},
    }};
    return probes;
}

const TargetTaxCodes kDefaultCodes = {"E", "G"};

} // namespace

TargetTaxCodes PickTargetTaxCodes(std::string_view taxCodeList) {
    // Commas around the list and around each probe match whole codes only.
    const std::string codes = "," + std::string(taxCodeList) + ",";
    for (const TaxCodeProbe& probe : Probes())
        if (FindCaseBlind(codes, "," + std::string(probe.code) + ",") != std::string::npos)
            return probe.codes;
    return kDefaultCodes;
}

} // namespace ledger

bool App::MakeTestFileForTaxCodes() {
    const Date now = services.clock->Now();
    if (!MakeKVFile(now, ShortDateText(now)))
        return false;

    std::string taxCodeList = kv->Export("taxrate#[taxcode],", "1", "");
    if (kv->Error != 0) {
        Log("Could not read the tax codes of the Korvane file: error " + DecimalText(kv->Error) +
            "  " + kv->ErrorString + "; using the default tax codes");
        taxCodeList.clear();
    }
    const ledger::TargetTaxCodes codes = ledger::PickTargetTaxCodes(taxCodeList);
    TaxCodeExempt = codes.exempt;
    TaxCodeStd = codes.standard;
    return true;
}

void App::ProcessTaxTable() {
    TaxIDX.Clear();
    // "0" is the empty reference: an account without a tax code.
    TaxIDX.Set("0", TaxCodeExempt);

    auto table = ledger::TableOrLog(*this, "txcod", "every account is converted as tax exempt");
    if (!table)
        return;
    auto rate = table->GetNamedFieldSet("Rate");
    table->GetNamedFieldSet("Code");
    while (table->ReadRecord(true, -1))
        TaxIDX.Set(ledger::RecordIdText(*table),
                   NumberValue(rate->FieldValue()) == 0 ? TaxCodeExempt : TaxCodeStd);
}

void App::ProcessCurrencies() {
    CurrencyIDX.Clear();

    auto table = ledger::TableOrLog(*this, "curcy", "cards and invoices get no currency");
    if (!table)
        return;
    auto linkAR = table->GetNamedFieldSet("Link_AR");
    auto linkAP = table->GetNamedFieldSet("Link_AP");
    auto recordID = table->GetNamedFieldSet("Record_ID");
    auto code = table->GetNamedFieldSet("Code");
    auto exchangeRate = table->GetNamedFieldSet("Exchange_Rate");
    while (table->ReadRecord(true, -1))
        CurrencyIDX.Set(recordID->FieldValue(),
                        code->FieldValue() + "@" + exchangeRate->FieldValue() + "@" +
                            linkAR->FieldValue() + "@" + linkAP->FieldValue());
}

} // namespace kv
