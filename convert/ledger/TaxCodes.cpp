/*
 * Picks the Korvane file's pair of target tax codes by probing its exported tax code list. It then
 * fills TaxIDX, which maps each MYOB tax code record to one of the two codes by rate, and
 * CurrencyIDX. ProcessTaxTable reads TaxCodeExempt and TaxCodeStd, which MakeTestFileForTaxCodes
 * sets, so that one must run first for the probed pair to apply.
 */
#include "convert/ledger/TaxCodes.h"

#include <array>

#include "app/App.h"
#include "bridge/AppBridge.h"
#include "bridge/KorvaneApplication.h"
#include "convert/StepTables.h"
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
    // Probes are tried in this order and the first match wins. A list holding both "V" and "T"
    // therefore picks {"E", "V"}.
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

TaxCodeFields::TaxCodeFields(MYOBTable& txcod)
    : rate(txcod.GetNamedFieldSet("Rate")), code(txcod.GetNamedFieldSet("Code")) {}

CurrencyFields::CurrencyFields(MYOBTable& curcy)
    : linkAR(curcy.GetNamedFieldSet("Link_AR")), linkAP(curcy.GetNamedFieldSet("Link_AP")),
      recordID(curcy.GetNamedFieldSet("Record_ID")), code(curcy.GetNamedFieldSet("Code")),
      exchangeRate(curcy.GetNamedFieldSet("Exchange_Rate")) {}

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
    const Date& now = RunNow();
    if (!MakeKVFile(now, ShortDateText(now)))
        return false;

    KorvaneApplication& korvane = BridgeOf(*this);
    std::string taxCodeList = korvane.Export("taxrate#[taxcode],", "1", "");
    // A failed export is reported through korvane.Error, not by a throw.
    if (korvane.Error != 0) {
        const std::string reason = korvane.ErrorString.empty() ? "" : " " + korvane.ErrorString;
        Log("Could not read the tax codes of the Korvane file: error " +
            DecimalText(korvane.Error) + reason + "; using the default tax codes");
        // The list is cleared so that PickTargetTaxCodes falls back to the default pair.
        taxCodeList.clear();
    }
    const ledger::TargetTaxCodes codes = ledger::PickTargetTaxCodes(taxCodeList);
    TaxCodeExempt = codes.exempt;
    TaxCodeStd = codes.standard;
    return true;
}

void App::ProcessTaxTable() {
    // Cleared so that a repeated run keeps no codes from an earlier file.
    TaxIDX.Clear();
    // "0" is the empty reference: an account without a tax code.
    TaxIDX.Set("0", TaxCodeExempt);

    auto table = TableOrLog(*this, "txcod", "every account is converted as tax exempt");
    if (!table)
        return;
    const ledger::TaxCodeFields fields(*table);
    // The rate is parsed as a number. A rate of 0 maps to TaxCodeExempt, and any other rate, such
    // as 10, maps to TaxCodeStd.
    while (table->ReadRecord(true, -1))
        TaxIDX.Set(RecordIdText(*table),
                   NumberValue(fields.rate->FieldValue()) == 0 ? TaxCodeExempt : TaxCodeStd);
}

void App::ProcessCurrencies() {
    // Cleared so that a repeated run keeps no currencies from an earlier file.
    CurrencyIDX.Clear();

    auto table = TableOrLog(*this, "curcy", "cards and invoices get no currency");
    if (!table)
        return;
    const ledger::CurrencyFields fields(*table);
    // Keyed by the Record_ID field. The value joins code, exchange rate, AR link and AP link with
    // "@".
    while (table->ReadRecord(true, -1))
        CurrencyIDX.Set(fields.recordID->FieldValue(),
                        fields.code->FieldValue() + "@" + fields.exchangeRate->FieldValue() + "@" +
                            fields.linkAR->FieldValue() + "@" + fields.linkAP->FieldValue());
}

} // namespace kv
