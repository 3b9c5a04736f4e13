/*
 * Runs the whole start-up through RunConverter against fake services: the open dialog, reading the
 * chosen MYOB file, then the settings window, the visible windows and the exit status. RunAndLook
 * nests two zero-delay timers so its check runs only after the open event that start-up queues. It
 * then ends the event loop itself with a known code. The exit-status test uses the same nesting to
 * swap in a single run step and run ProcessAll, so the status RunConverter returns can be compared
 * with the run's outcome.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>

#include "app/App.h"
#include "app/ui/Startup.h"
#include "app/ui/TestWindow.h"
#include "inspector/Window1.h"
#include "tests/app/CompanyFile.h"
#include "tests/convert/support/RecordingStatus.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

// Runs the converter; check runs once start-up is over (after the open event
// and the late step), then the program is asked to quit.
int RunAndLook(test::FakeServices& services, std::function<void()> check) {
    // The outer timer fires on the first pass of the event loop that RunConverter enters.
    QTimer::singleShot(0, [check] {
        // Posted behind the open event, which start-up has queued by now.
        QTimer::singleShot(0, [check] {
            check();
            // The test expects exactly 7 back from RunConverter, which shows the loop ended here
            // and not for some other reason.
            QCoreApplication::exit(7);
        });
    });
    // RunConverter runs the event loop, and its return value is the program's exit status.
    return RunConverter(*qApp, services.AsServices());
}

// Menus are top-level widgets as well, so they are left out to keep a popup from counting as a
// window.
std::vector<QWidget*> VisibleWindows() {
    std::vector<QWidget*> visible;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow() && !widget->inherits("QMenu"))
            visible.push_back(widget);
    return visible;
}

TEST(StartupTest, AChosenFileLeavesTheSettingsWindowAsTheOnlyVisibleWindow) {
    test::TempFolder folder;
    test::FakeServices services;
    // Setting chosenFile makes the fake open dialog answer with this path instead of cancelling.
    services.chosenFile = (folder / "Clearwater Ltd.myo").string();
    myobw::WriteFile(test::SmallCompany(), *services.chosenFile);

    int exitCode = RunAndLook(services, [&] {
        // Exactly one open dialog was shown, with this title, and it started in the current
        // folder.
        EXPECT_EQ(services.dialogTitles, std::vector<std::string>{"Select MYOB file"});
        EXPECT_EQ(services.dialogFolders, std::vector<std::string>{"."});
        EXPECT_EQ(TheApp().TheMYOBFile->FileName, "Clearwater Ltd.myo");
        EXPECT_NE(TheApp().kv, nullptr);

        std::vector<QWidget*> visible = VisibleWindows();
        ASSERT_EQ(visible.size(), 1u);
        auto* settings = qobject_cast<TestWindow*>(visible.front());
        ASSERT_NE(settings, nullptr);
        // The default browser exists but start-up leaves it hidden.
        EXPECT_FALSE(Window1::DefaultBrowser()->isVisible());

        // Each "New Table" opens one more visible browser.
        settings->findChild<QAction*>("FileNew")->trigger();
        settings->findChild<QAction*>("FileNew")->trigger();
        // The settings window plus the two browsers opened by the two triggers.
        EXPECT_EQ(VisibleWindows().size(), 3u);
        // The browsers are closed so they do not linger into later tests.
        for (QWidget* window : VisibleWindows())
            if (window != settings)
                window->close();
    });
    EXPECT_EQ(exitCode, 7) << "the program ran until asked to quit";
}

TEST(StartupTest, CancellingTheOpenDialogEndsTheProgramWithTheStatusOfNothingConverted) {
    test::FakeServices services;
    // With no chosenFile the fake dialog cancels, start-up ends by itself without the test
    // quitting the loop, and no message is shown.
    int exitCode = RunConverter(*qApp, services.AsServices());
    EXPECT_EQ(exitCode, kNoCleanConversion);
    EXPECT_TRUE(services.messages.empty());
}

// The program's exit status tells a script whether a conversion finished cleanly.
TEST(StartupTest, TheExitStatusSaysWhetherTheRunFinishedCleanly) {
    struct Case {
        const char* name;
        bool stepSucceeds;
        bool importTaken;
        int exitCode;
    };
    // Rows: a clean run, a step that reports failure, and a run whose only import was not taken.
    for (const Case& row :
         {Case{"finished", true, true, 0}, Case{"stopped", false, true, kNoCleanConversion},
          Case{"finished with a failed import", true, false, kNoCleanConversion}}) {
        SCOPED_TRACE(row.name);
        test::TempFolder folder;
        test::FakeServices services;
        services.chosenFile = (folder / "Clearwater Ltd.myo").string();
        myobw::WriteFile(test::SmallCompany(), *services.chosenFile);
        // Nested timers again, so the steps are replaced only after start-up has opened the file
        // and built the app.
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                TheApp().runSteps = {{"Step", "Step", [&](App& app, StatusLabel&) {
                                          app.CountImport(row.importTaken);
                                          return row.stepSucceeds;
                                      }}};
                test::RecordingStatus status;
                TheApp().ProcessAll(status);
                // The loop ends with 0 in every row, yet the failing rows expect
                // kNoCleanConversion, so the status comes from how ProcessAll went.
                QCoreApplication::exit(0);
            });
        });
        // Each row repeats the whole start-up with its own folder and fake services.
        EXPECT_EQ(RunConverter(*qApp, services.AsServices()), row.exitCode);
    }
}

} // namespace
} // namespace kv
