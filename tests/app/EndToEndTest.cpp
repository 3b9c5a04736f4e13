// The whole program path: the open dialog picks the sample company, "Convert
// File" runs every step against the Korvane stand-in, and the new Korvane
// document holds what the ledger and card steps moved.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>

#include "SampleCompany.h"
#include "StandinProcess.h"
#include "app/App.h"
#include "app/ui/TestWindow.h"
#include "platform/DateText.h"
#include "tests/support/FakeServices.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Records the status label's text each time it is painted.
class PaintedTexts : public QObject {
  public:
    explicit PaintedTexts(QLabel& label) : label_(label) { label.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint &&
            (texts.empty() || texts.back() != label_.text().toStdString()))
            texts.push_back(label_.text().toStdString());
        return false;
    }
    std::vector<std::string> texts;

  private:
    QLabel& label_;
};

int CountRows(const fs::path& document, const std::string& table) {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(document.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        std::string sql = "SELECT count(*) FROM " + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

std::vector<std::string> ImportFilesLeft(const fs::path& folder) {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".txt" &&
            entry.path().filename().string().starts_with("KV"))
            left.push_back(entry.path().filename().string());
    return left;
}

class EndToEndTest : public ::testing::Test {
  protected:
    EndToEndTest() : app(services.AsServices()) {
        SetDateLocale({DateOrder::DayMonthYear, '/'});
        setenv("KORVANE_SOCKET", standin.SocketPath().c_str(), 1);
        sampleFile = standin.Folder() / "Sample Company.myo";
        myobw::WriteFile(sample::SampleCompany(), sampleFile);
        services.chosenFile = sampleFile.string();
        RegisterApp(&app);
    }
    ~EndToEndTest() override { unsetenv("KORVANE_SOCKET"); }

    test::StandinProcess standin;
    test::FakeServices services;
    App app;
    fs::path sampleFile;
};

TEST_F(EndToEndTest, ConvertsTheSampleCompanyIntoANewKorvaneDocument) {
    ASSERT_TRUE(app.Event_Open());
    EXPECT_EQ(services.dialogTitles, std::vector<std::string>{"Select MYOB file"});

    TestWindow window(app);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.sFileName()->text(), "Sample Company.myo");
    PaintedTexts painted(*window.sStatus());
    window.mMonth()->setCurrentText("Jun");
    QTest::mouseClick(window.bProcess(), Qt::LeftButton);

    // Each step's text was on screen before the step ran; the chart step adds its own.
    const std::vector<std::string> steps = {"Extracting Tax Codes ...",
                                            "Processing: Chart of Accounts",
                                            "Processing: Cards",
                                            "Processing: Items",
                                            "Processing: Unpresented Items",
                                            "Processing: Outstanding invoices",
                                            "Processing: Quotes and Orders",
                                            "Processing: Adjustments"};
    std::size_t next = 0;
    for (const std::string& text : painted.texts)
        if (next < steps.size() && text == steps[next])
            ++next;
    EXPECT_EQ(next, steps.size()) << "painted: " << ::testing::PrintToString(painted.texts);
    EXPECT_EQ(window.sStatus()->text(), "Finished");
    EXPECT_EQ(services.beeps, 1);
    EXPECT_EQ(app.LogTxt.find("Run stopped"), std::string::npos) << app.LogTxt;
    EXPECT_TRUE(services.messages.empty()) << ::testing::PrintToString(services.messages);

    const fs::path document = standin.Folder() / "Sample Company.korvane";
    ASSERT_TRUE(fs::exists(document));
    EXPECT_GT(CountRows(document, "account"), 0);
    EXPECT_GT(CountRows(document, "journal_line"), 0);
    EXPECT_EQ(CountRows(document, "card"), 20);
    EXPECT_TRUE(ImportFilesLeft(standin.Folder()).empty())
        << ::testing::PrintToString(ImportFilesLeft(standin.Folder()));
}

TEST_F(EndToEndTest, WithoutKorvaneTheRunStopsAtTheFirstStepAndShowsTheLog) {
    standin.Stop();
    ASSERT_TRUE(app.Event_Open());
    TestWindow window(app);
    window.show();
    window.mMonth()->setCurrentText("Jun");
    QTest::mouseClick(window.bProcess(), Qt::LeftButton);

    EXPECT_EQ(window.sStatus()->text(), "Extracting Tax Codes ...");
    EXPECT_EQ(services.beeps, 0);
    EXPECT_TRUE(window.eLog()->isVisible());
    EXPECT_TRUE(window.eLog()->toPlainText().startsWith("Error Log\nError creating Korvane File "))
        << window.eLog()->toPlainText().toStdString();
    EXPECT_FALSE(window.bProcess()->isEnabled());
}

} // namespace
} // namespace kv
