#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "bridge/KVImportMaps.h"
#include "bridge/MapLoaders.h"
#include "bridge/ResourcesFolder.h"
#include "tests/bridge/FakeKorvane.h"

namespace kv {
namespace {

using test::TempFolder;

TEST(MapLoader, FirstCallDecidesTheTextForGood) {
    TempFolder folder;
    OverrideResourcesFolder(folder.Path());
    std::ofstream(folder / "A.impo", std::ios::binary) << "first\r\n\xE9";
    MapLoader a("A.impo");
    EXPECT_EQ(a.Text(), "first\r\n\xE9");
    std::ofstream(folder / "A.impo") << "changed";
    EXPECT_EQ(a.Text(), "first\r\n\xE9");
    std::filesystem::remove(folder / "A.impo");
    EXPECT_EQ(a.Text(), "first\r\n\xE9");

    MapLoader b("B.impo");
    EXPECT_EQ(b.Text(), "");
    std::ofstream(folder / "B.impo") << "too late";
    EXPECT_EQ(b.Text(), "");
    OverrideResourcesFolder(std::nullopt);
}

TEST(MapLoader, EachLoaderReadsItsOwnShippedFile) {
    const std::vector<std::pair<std::function<std::string()>, const char*>> loaders = {
        {JnlXfer, "JnlXfer.impo"},       {cardXfer, "cardXfer.impo"},
        {itemXfer, "itemXfer.impo"},     {StockAdjXfer, "StockAdjXfer.impo"},
        {StockXfer, "StockXfer.impo"},   {InvoiceXfer, "InvoiceXfer.impo"},
        {UnPresXfer, "UnPresXfer.impo"}, {OrderXfer, "OrderXfer.impo"},
    };
    for (const auto& [loader, file] : loaders) {
        const std::optional<std::string> shipped = ReadResource(file);
        ASSERT_TRUE(shipped) << file << " not in " << ResourcesFolder();
        EXPECT_FALSE(shipped->empty()) << file;
        EXPECT_EQ(loader(), *shipped) << file;
    }
}

TEST(MapLoader, ResourcesLieBesideTheExecutablesFolder) {
    EXPECT_EQ(ResourcesFolder().filename(), "Resources");
    EXPECT_TRUE(std::filesystem::is_directory(ResourcesFolder()));
}

TEST(KVImportMaps, DeclaresTheImportMapFileTypeOnce) {
    EXPECT_FALSE(KVImportMaps::ImportMap());
    EXPECT_TRUE(KVImportMaps::AllFileTypes().empty());
    KVImportMaps::_Initialize();
    ASSERT_TRUE(KVImportMaps::ImportMap());
    EXPECT_EQ(KVImportMaps::ImportMap()->name, "Import Map");
    EXPECT_EQ(KVImportMaps::ImportMap()->extensions, std::vector<std::string>{".impo"});
    EXPECT_EQ(KVImportMaps::AllFileTypes().size(), 1u);
}

} // namespace
} // namespace kv
