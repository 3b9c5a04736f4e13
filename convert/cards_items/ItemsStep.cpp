// The item step: products with their accounts, the opening stock journals
// and the build components, imported in that order so that every product a
// journal or a build line names is already in Korvane.

#include "app/App.h"
#include "bridge/MapLoaders.h"
#include "convert/StepTables.h"
#include "convert/cards_items/AlphaTexts.h"
#include "convert/cards_items/BuildComponents.h"
#include "convert/cards_items/ItemsFile.h"
#include "convert/cards_items/OpeningStock.h"

namespace kv {

void App::ProcessItemsFile() {
    ProdIDX.Clear(); // no product code of an earlier run outlives this one
    cards_items::AlphaTexts alpha(
        *this, TableOrLog(*this, "alpha", "items are converted without their texts"));
    auto items = TableOrLog(*this, "items", "no item is converted");
    if (!items)
        return;
    const cards_items::ItemFields fields(*items);
    auto autoTable = TableOrLog(*this, "auto", "no build component is converted");
    const cards_items::BuildList builds =
        autoTable ? cards_items::ReadBuildList(*autoTable) : cards_items::BuildList();

    auto itemsFile = makeFile(cards_items::kItemsFileName, cards_items::ItemsFileHeader(alpha));
    if (!itemsFile)
        return;
    auto stockFile = makeFile(cards_items::kStockFileName, cards_items::kStockFileHeader);
    if (!stockFile) {
        deleteFile(*itemsFile);
        return;
    }
    cards_items::OpeningStock stock(CurrPerEndDateStr, *stockFile);
    const cards_items::ChartLookups chart{AccountIDX, COGSAccts, SalesAccts, BankIDX,
                                          StockAccountCode};
    cards_items::ItemsWritten written = cards_items::WriteItems(
        *this, *items, fields, {alpha, builds, chart, SupplierIDX}, *itemsFile, stock);
    stock.Finish();
    itemsFile->Close();
    stockFile->Close();
    ProdIDX = std::move(written.ProdIDX);

    KorvaneImport(*itemsFile, itemXfer());
    if (!stock.Account().empty()) {
        KorvaneImport(cards_items::StockAdjProduct(written.firstCostAccount, stock.Account()),
                      StockAdjXfer());
        KorvaneImport(*stockFile, StockXfer());
    }
    deleteFile(*itemsFile);
    deleteFile(*stockFile);

    if (builds.Empty())
        return;
    auto buildFile = makeFile(cards_items::kBuildFileName, "");
    if (!buildFile)
        return;
    cards_items::WriteBuildComponents(*this, builds, ProdIDX, *buildFile);
    buildFile->Close();
    KorvaneImport(*buildFile, BuildMap());
    deleteFile(*buildFile);
}

} // namespace kv
