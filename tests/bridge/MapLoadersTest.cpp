/*
 * Checks that a MapLoader reads its map file from the resources folder only once and keeps that
 * text, that each shipped loader pairs its file with the expected map name, and that the two
 * built-in maps carry no text. It also checks that KVImportMaps declares one file type.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "bridge/KVImportMaps.h"
#include "bridge/MapLoaders.h"
#include "bridge/ResourcesFolder.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

using test::TempFolder;

TEST(MapLoader, FirstCallDecidesTheTextForGood) {
    TempFolder folder;
    // Points the resources folder at the temp folder. It is reset at the end so that later tests
    // see the real folder.
    OverrideResourcesFolder(folder.Path());
    // Binary mode keeps the CRLF and the high byte exactly, so the comparison shows the text is
    // read unaltered.
    std::ofstream(folder / "A.impo", std::ios::binary) << "first\r\n\xE9";
    MapLoader a("A.impo", "a");
    EXPECT_EQ(a.Map().text, "first\r\n\xE9");
    // Rewriting the file and then removing it both leave the loaded text as it was first read.
    std::ofstream(folder / "A.impo") << "changed";
    EXPECT_EQ(a.Map().text, "first\r\n\xE9");
    std::filesystem::remove(folder / "A.impo");
    EXPECT_EQ(a.Map().text, "first\r\n\xE9");

    // A file missing on the first call gives empty text, and that empty text stays even after the
    // file appears.
    MapLoader b("B.impo", "b");
    EXPECT_EQ(b.Map().text, "");
    std::ofstream(folder / "B.impo") << "too late";
    EXPECT_EQ(b.Map().text, "");
    OverrideResourcesFolder(std::nullopt);
}

TEST(MapLoader, EachLoaderReadsItsOwnShippedFileUnderItsMapName) {
    const std::vector<std::tuple<std::function<const ImportMap&()>, const char*, const char*>>
        loaders = {
            {JnlXfer, "JnlXfer.impo", "JnlXfer"},
            {cardXfer, "cardXfer.impo", "cardXfer"},
            {itemXfer, "itemXfer.impo", "itemXfer"},
            {StockAdjXfer, "StockAdjXfer.impo", "StockAdjXfer"},
            {StockXfer, "StockXfer.impo", "stockXfer"},
            {InvoiceXfer, "InvoiceXfer.impo", "InvoiceXfer"},
            {UnPresXfer, "UnPresXfer.impo", "UnPresXfer"},
            {OrderXfer, "OrderXfer.impo", "OrderXfer"},
        };
    // Each shipped file must exist and be non-empty, and each loader's text must match it exactly;
    // names are compared exactly as written in the table.
    for (const auto& [loader, file, name] : loaders) {
        const std::optional<std::string> shipped = ReadResource(file);
        ASSERT_TRUE(shipped) << file << " not in " << ResourcesFolder();
        EXPECT_FALSE(shipped->empty()) << file;
        EXPECT_EQ(loader().text, *shipped) << file;
        EXPECT_EQ(loader().name, name) << file;
        EXPECT_FALSE(loader().IsBuiltIn()) << file;
    }
}

TEST(MapLoader, BuiltInMapsAreKorvanesOwnAndHaveNoText) {
    for (const ImportMap& map : {AccountMap(), BuildMap()}) {
        EXPECT_TRUE(map.IsBuiltIn()) << map.name;
        EXPECT_EQ(map.text, "") << map.name;
    }
    EXPECT_EQ(AccountMap().name, ":/Account");
    EXPECT_EQ(BuildMap().name, ":/Build");
}

// Only the folder's last path component and the fact that it exists are checked.
TEST(MapLoader, ResourcesLieBesideTheExecutablesFolder) {
    EXPECT_EQ(ResourcesFolder().filename(), "Resources");
    EXPECT_TRUE(std::filesystem::is_directory(ResourcesFolder()));
}

// Before _Initialize there is no Import Map type and no file types. After it there is exactly one
// type, with the .impo extension.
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
