/*
 * Checks that a freshly built App, given fake services, starts with no MYOB file, a null kv, no
 * dates, empty texts and indexes, and does not use the open file.
 */
#include <gtest/gtest.h>

#include "app/App.h"
#include "tests/support/FakeServices.h"

namespace kv {
namespace {

TEST(AppTest, BeforeTheFirstRunNothingIsSetAndTheOpenKorvaneFileIsNotUsed) {
    test::FakeServices services;
    App app(services.AsServices());
    EXPECT_EQ(app.TheMYOBFile, nullptr);
    EXPECT_EQ(app.kv, nullptr);
    EXPECT_FALSE(app.MYOBEndDate.has_value());
    EXPECT_FALSE(app.LastValidDate.has_value());
    EXPECT_FALSE(app.UseOpenKVFile);
    // One loop checks all eleven text settings through pointers; a new setting is only checked
    // once it is added to this list.
    for (const std::string* text :
         {&app.ARAccountCode, &app.APAccountCode, &app.KVLocale, &app.CurrPerEndDateStr,
          &app.LogTxt, &app.TaxCodeStd, &app.TaxCodeExempt, &app.StockAccountCode, &app.GSTPaidAcct,
          &app.GSTRecAcct, &app.UnpresDate})
        EXPECT_TRUE(text->empty());
    for (const TextDict* index : {&app.CardIDX, &app.AccountIDX, &app.TaxIDX, &app.ProdIDX,
                                  &app.SupplierIDX, &app.COGSAccts, &app.SalesAccts,
                                  &app.CurrencyIDX, &app.BankIDX, &app.OrdersIDX, &app.InvIDX})
        EXPECT_EQ(index->Count(), 0u);
    // Unlike the indexes above, AdjDatesIDX is optional: before a run it is absent, not just
    // empty.
    EXPECT_FALSE(app.AdjDatesIDX.has_value());
}

} // namespace
} // namespace kv
