/*
 * Tests how target tax codes are chosen from Korvane's tax-code list, and the App steps that make
 * the Korvane test file and map MYOB tax codes and currencies. Step tests open a generated company
 * with the simulated Korvane, set its answers, run one App step, then check the App's fields and
 * the run log.
 */
#include <gtest/gtest.h>

#include "convert/ledger/TaxCodes.h"
#include "tests/convert/support/StepTest.h"

namespace kv::test {
namespace {

struct ProbeCase {
    const char* taxCodeList;
    const char* exempt;
    const char* standard;
};

TEST(TargetTaxCodes, TheFirstKnownWholeCodeDecides) {
    // An empty list gives exempt "E" and standard "G". Only whole codes count, so "GST", "GF" and
    // "EXEMPT" change nothing. "f," yields "F", so case does not matter, and a final "F" with no
    // comma still counts. "H,T," makes T standard and keeps the default exempt.
    const ProbeCase cases[] = {
        {"G,E,F,", "F", "G"},         {"V,E,Z,", "E", "V"},   {"H,T,", "E", "T"}, {"H,", "E", "H"},
        {"TAX,EXE,", "EXE", "TAX"},   {"GST,FRE,", "E", "G"}, {"f,", "F", "G"},   {"", "E", "G"},
        {"GF,FRE,EXEMPT,", "E", "G"}, {"F", "F", "G"},
    };
    for (const ProbeCase& c : cases) {
        const ledger::TargetTaxCodes codes = ledger::PickTargetTaxCodes(c.taxCodeList);
        EXPECT_EQ(codes.exempt, c.exempt) << c.taxCodeList;
        EXPECT_EQ(codes.standard, c.standard) << c.taxCodeList;
    }
}

class TaxCodeStepTest : public StepTest {};

TEST_F(TaxCodeStepTest, MakesTheKorvaneFileTodayAndReadsItsTaxCodes) {
    Open({});
    korvane->taxCodeList = "GST,V,FRE,";
    // In "GST,V,FRE," only V counts, as the standard code, so exempt stays "E" and nothing is
    // logged.
    ASSERT_TRUE(app.MakeTestFileForTaxCodes());
    ASSERT_EQ(korvane->madeFiles.size(), 1u);
    EXPECT_EQ(korvane->madeFiles[0].path, (FileBeside("Company.korvane")).string());
    // Both dates are 15/03/2024, the date the test's name calls today, not the 30/06/2011 year end
    // that Open defaults to.
    EXPECT_EQ(korvane->madeFiles[0].balanceDate, "15/03/2024");
    EXPECT_EQ(korvane->madeFiles[0].currentPeriod, "15/03/2024");
    EXPECT_EQ(app.TaxCodeExempt, "E");
    EXPECT_EQ(app.TaxCodeStd, "V");
    EXPECT_EQ(app.LogTxt, "");
}

TEST_F(TaxCodeStepTest, AFailedExportIsLoggedBeforeTheDefaultCodesAreUsed) {
    struct Case {
        std::int64_t error;
        const char* text; // from the transport; Korvane's own errors carry none
        const char* line;
    };
    const Case cases[] = {
        {1003, "",
         "Could not read the tax codes of the Korvane file: error 1003; using the default tax "
         "codes"},
        {-1712, "AppleEvent timed out",
         "Could not read the tax codes of the Korvane file: error -1712 AppleEvent timed out; "
         "using the default tax codes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case reopens the company and clears the log, so the log holds just that case's
        // line.
        Open({});
        app.LogTxt.clear();
        korvane->exportError = c.error;
        korvane->exportErrorText = c.text;
        ASSERT_TRUE(app.MakeTestFileForTaxCodes());
        EXPECT_EQ(app.TaxCodeExempt, "E");
        EXPECT_EQ(app.TaxCodeStd, "G");
        EXPECT_EQ(LogLines(), std::vector<std::string>{c.line});
    }
}

TEST_F(TaxCodeStepTest, NoKorvaneFileStopsTheRunAndKeepsTheCodes) {
    Open({});
    // When the file cannot be made, the step returns false before reading tax codes, so the
    // earlier X and Y codes remain.
    korvane->makeFileError = 1007;
    app.TaxCodeExempt = "X";
    app.TaxCodeStd = "Y";
    EXPECT_FALSE(app.MakeTestFileForTaxCodes());
    EXPECT_EQ(app.TaxCodeExempt, "X");
    EXPECT_EQ(app.TaxCodeStd, "Y");
    EXPECT_NE(app.LogTxt.find("Error creating Korvane File"), std::string::npos) << app.LogTxt;
}

TEST_F(TaxCodeStepTest, EachMyobTaxCodeMapsByItsRate) {
    Company company;
    // Rate 0 maps to the exempt code and any other rate to the standard code. Key "0" is added as
    // exempt and the stale "99" is dropped, so 3 codes become 4 entries in key order 0 to 3.
    company.taxCodes = {{1, "FRE", 0}, {2, "GST", 12.5}, {3, "WET", 15}};
    Open(company);
    app.TaxCodeExempt = "E";
    app.TaxCodeStd = "G";
    app.TaxIDX.Set("99", "G"); // from an earlier run
    app.ProcessTaxTable();
    ASSERT_EQ(app.TaxIDX.Count(), 4u);
    const std::pair<const char*, const char*> expected[] = {
        {"0", "E"}, {"1", "E"}, {"2", "G"}, {"3", "G"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(app.TaxIDX.Key(i), expected[i].first);
        EXPECT_EQ(app.TaxIDX.ValueAt(i), expected[i].second);
    }
}

TEST_F(TaxCodeStepTest, CurrenciesKeepTheirFieldTextsJoinedByAt) {
    Company company;
    // Each entry joins code, rate text, AR link and AP link with '@'. The rate 1 prints as "1.00"
    // and 0.75 as ".75", and the stale id 7 is removed.
    company.currencies = {{1, "AUD", 1, 0, 0}, {3, "USD", 0.75, 12, 0}};
    Open(company);
    app.CurrencyIDX.Set("7", "stale");
    app.ProcessCurrencies();
    ASSERT_EQ(app.CurrencyIDX.Count(), 2u);
    EXPECT_EQ(app.CurrencyIDX.Value("1"), "AUD@1.00@0@0");
    EXPECT_EQ(app.CurrencyIDX.Value("3"), "USD@.75@12@0");
}

TEST_F(TaxCodeStepTest, MissingTablesAreLoggedOnceAndCountAsEmpty) {
    Company company;
    // The listed tables are left out of the file. Each step logs its missing table once, in call
    // order (curcy, then txcod), and TaxIDX still gets its exempt "0" entry.
    company.missingTables = {"txcod", "curcy"};
    Open(company);
    app.TaxCodeExempt = "E";
    app.CurrencyIDX.Set("3", "stale");
    app.ProcessCurrencies();
    app.ProcessTaxTable();
    EXPECT_TRUE(app.CurrencyIDX.Empty());
    ASSERT_EQ(app.TaxIDX.Count(), 1u);
    EXPECT_EQ(app.TaxIDX.Value("0"), "E");
    const std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 2u) << app.LogTxt;
    EXPECT_NE(log[0].find("curcy"), std::string::npos);
    EXPECT_NE(log[1].find("txcod"), std::string::npos);
}

} // namespace
} // namespace kv::test
