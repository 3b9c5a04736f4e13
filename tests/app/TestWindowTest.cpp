/*
 * Exercises the conversion settings window: its opening state and layout, when Convert is enabled,
 * the end date and cut-off text a press stores, the error log growing the window, status text
 * fitting, and stopped runs. The fixture builds an App over fake services, opens a small company
 * file and attaches a fake Korvane. It then swaps every run step for a recorder before the window
 * is made, so a press runs no real conversion. Tests drive the window through its control
 * accessors and simulated clicks, then read back App fields, stepsRun and the fake services' beeps
 * and messages.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <fstream>
#include <functional>
#include <optional>

#include "app/App.h"
#include "app/RunStop.h"
#include "app/ui/TestWindow.h"
#include "bridge/KorvaneApplication.h"
#include "bridge/RunDocument.h"
#include "platform/DateText.h"
#include "tests/app/CompanyFile.h"
#include "tests/support/FakeKorvane.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempFolder.h"

namespace kv {
namespace {

// A settings window over an App whose run steps only record that they ran
// and log what a test asks them to.
class TestWindowTest : public ::testing::Test {
  protected:
    // The App's initializer uses services, which is declared before app, so services is already
    // built. folder is declared after app but is used only in the body.
    TestWindowTest() : app(services.AsServices()) {
        // Day-month-year order with '/' is why "1/2/2020" later reads as 1 February 2020.
        SetDateLocale({DateOrder::DayMonthYear, '/'});
        RegisterApp(&app);
        test::OpenCompanyFile(app, folder / "Clearwater Ltd.myo");
        korvane = std::make_shared<test::FakeKorvane>();
        app.kv = std::make_shared<KorvaneApplication>(korvane, services);
        for (RunStep& step : app.runSteps)
            step.call = [this, name = step.operation](App& a, StatusLabel&) {
                stepsRun.push_back(name);
                if (name == "AdjustmentsOutput" && !logLine.empty())
                    a.Log(logLine);
                // Every recorded step reports success, so a press runs all eight steps unless a
                // test replaces one.
                return true;
            };
        window = std::make_unique<TestWindow>(app);
        window->show();
    }

    void ChooseMonth(const char* month) { window->mMonth()->setCurrentText(month); }
    void ChooseYear(const char* year) { window->mYear()->setCurrentText(year); }
    // A FocusOut sent straight to the field runs its lost-focus rule without needing an active
    // window.
    void LeaveCutOffField(const char* typed) {
        window->eUnpresDate()->setText(typed);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(window->eUnpresDate(), &out);
    }
    // Types into the cut-off field as a user does: the field has the focus.
    void TypeCutOff(const char* typed) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QLineEdit* field = window->eUnpresDate();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, typed);
    }
    void Press() { QTest::mouseClick(window->bProcess(), Qt::LeftButton); }
    bool ConvertEnabled() const { return window->bProcess()->isEnabled(); }

    test::FakeServices services;
    App app;
    test::TempFolder folder;
    std::shared_ptr<test::FakeKorvane> korvane;
    std::unique_ptr<TestWindow> window;
    // The operation names of the steps that ran, in order. Tests clear it or count on it starting
    // empty.
    std::vector<std::string> stepsRun;
    std::string logLine;
};

TEST_F(TestWindowTest, OpensWithTheFileTheYearsAndNoMonth) {
    EXPECT_EQ(window->windowTitle(), "Conversion Settings");
    // 540 by 285 is the base size. Each run that logs adds 200 to the height.
    EXPECT_EQ(window->ContentSize(), QSize(540, 285));
    EXPECT_EQ(window->sFileName()->text(), "Clearwater Ltd.myo");
    EXPECT_EQ(window->sVersion()->text(), "1.2.4");

    QComboBox* years = window->mYear();
    // The fake clock's year is 2024, so the list runs 2014 to 2026 with 2024 selected. The month
    // list puts "--" at index 0 ahead of the twelve months.
    ASSERT_EQ(years->count(), 13);
    EXPECT_EQ(years->itemText(0), "2014");
    EXPECT_EQ(years->itemText(12), "2026");
    EXPECT_EQ(years->currentText(), "2024");

    QComboBox* months = window->mMonth();
    ASSERT_EQ(months->count(), 13);
    EXPECT_EQ(months->itemText(1), "Jan");
    EXPECT_EQ(months->itemText(12), "Dec");
    EXPECT_EQ(months->currentText(), "--");

    EXPECT_FALSE(ConvertEnabled());
    // The cut-off field stays disabled until its box is ticked. The log stays hidden until a run
    // logs something.
    EXPECT_FALSE(window->eUnpresDate()->isEnabled());
    EXPECT_FALSE(window->eLog()->isVisible());
}

TEST_F(TestWindowTest, ControlsSitWhereTheLayoutPutsThem) {
    // Expected geometry of each named control at the base window size. The names are looked up
    // with findChild, so a renamed control fails the non-null check.
    const std::vector<std::pair<const char*, QRect>> layout = {
        {"sFileName13", {201, 108, 190, 23}},   {"sFileName14", {202, 131, 190, 23}},
        {"bProcess", {350, 238, 166, 27}},      {"sFileName", {22, 16, 418, 18}},
        {"mYear", {173, 67, 90, 26}},           {"sFileName1", {25, 76, 142, 15}},
        {"mMonth", {404, 67, 90, 26}},          {"sFileName11", {276, 76, 122, 15}},
        {"sStatus", {148, 160, 346, 42}},       {"sVersion", {472, 7, 48, 12}},
        {"bQuit", {22, 238, 166, 27}},          {"eLog", {51, 202, 428, 20}},
        {"sFileName12", {23, 42, 495, 23}},     {"CUseOpen", {179, 105, 268, 20}},
        {"CIgnoreUnpres", {179, 127, 216, 20}}, {"eUnpresDate", {404, 126, 90, 22}},
    };
    for (const auto& [name, rect] : layout) {
        SCOPED_TRACE(name);
        QWidget* control = window->findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), rect);
    }
    // The year list's tooltip text must end in a space.
    EXPECT_EQ(window->mYear()->toolTip().toStdString().back(), ' ');
}

TEST_F(TestWindowTest, FinishedQuitsTheProgramWithExitCodeZeroWithoutARun) {
    // The click is queued, so it happens only once exec below has started the loop.
    QTimer::singleShot(0, [this] { QTest::mouseClick(window->bQuit(), Qt::LeftButton); });
    // Ends the loop with another code should the button not quit.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(9); });
    guard.start(5000);
    // Quit must end the loop with 0, and no step may have run.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(stepsRun.empty());
}

TEST_F(TestWindowTest, ConvertFileIsEnabledExactlyWhenAMonthIsChosen) {
    ChooseMonth("Jun");
    EXPECT_TRUE(ConvertEnabled());
    ChooseMonth("--");
    EXPECT_FALSE(ConvertEnabled());
}

TEST_F(TestWindowTest, PressingStoresTheLastDayOfTheChosenMonth) {
    struct Case {
        const char* year;
        const char* month;
        Date expected;
    };
    // The time 10:30:00 is the fake clock's time of day at the press, kept on the last day of the
    // month. February shows 29 in 2016 and 28 in 2015.
    const std::vector<Case> cases = {
        {"2016", "Jun", Date(2016, 6, 30, 10, 30, 0)},
        {"2016", "Feb", Date(2016, 2, 29, 10, 30, 0)},
        {"2015", "Feb", Date(2015, 2, 28, 10, 30, 0)},
        {"2016", "Dec", Date(2016, 12, 31, 10, 30, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.year) + " " + c.month);
        // A press leaves Convert disabled. Going through "--" and then choosing the month, after
        // the year, enables it again for this round.
        ChooseMonth("--");
        ChooseYear(c.year);
        ChooseMonth(c.month);
        Press();
        ASSERT_TRUE(app.MYOBEndDate.has_value());
        EXPECT_EQ(*app.MYOBEndDate, c.expected);
    }
}

TEST_F(TestWindowTest, TheCutOffBoxFillsAndClearsItsField) {
    QCheckBox* box = window->CIgnoreUnpres();
    box->click();
    EXPECT_TRUE(window->eUnpresDate()->isEnabled());
    // Ticking the box fills the field with today's date, 15 March 2024, in abbreviated form.
    EXPECT_EQ(window->eUnpresDate()->text().toStdString(), AbbreviatedDateText(Date(2024, 3, 15)));
    EXPECT_FALSE(ConvertEnabled()) << "no month chosen";

    box->click();
    EXPECT_FALSE(window->eUnpresDate()->isEnabled());
    EXPECT_EQ(window->eUnpresDate()->text(), "");
    EXPECT_FALSE(ConvertEnabled());

    ChooseMonth("Jun");
    // The third click turns the box off again. With a month chosen and no cut-off in play, Convert
    // is enabled.
    box->click();
    EXPECT_TRUE(ConvertEnabled());
}

TEST_F(TestWindowTest, LeavingTheCutOffFieldRewritesADateOrMarksItInvalid) {
    ChooseMonth("Jun");
    window->CIgnoreUnpres()->click();

    // Text that is not a date is replaced with the marker, and Convert is disabled.
    LeaveCutOffField("not a date");
    EXPECT_EQ(window->eUnpresDate()->text(), "invalid date");
    EXPECT_FALSE(ConvertEnabled());

    LeaveCutOffField("1/2/2020");
    EXPECT_EQ(window->eUnpresDate()->text().toStdString(), AbbreviatedDateText(Date(2020, 2, 1)));
    // A valid date is rewritten in abbreviated form, but leaving the field does not re-enable
    // Convert once the marker disabled it.
    EXPECT_FALSE(ConvertEnabled()) << "a valid date does not enable the button";

    // Turning the box on again while the field is marked invalid fills it anew.
    LeaveCutOffField("nonsense");
    // Off and then on again refills the field with today's date, and since a month is chosen,
    // Convert comes back.
    window->CIgnoreUnpres()->click();
    window->CIgnoreUnpres()->click();
    EXPECT_TRUE(ConvertEnabled());
}

TEST_F(TestWindowTest, ARunGetsTheCutOffTextOnlyFromAFieldHoldingADate) {
    struct Case {
        bool boxOn;
        const char* field;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {true, "15 Mar 2024", "15 Mar 2024"},
        {true, "INVALID DATE", ""},
        {false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // setChecked and setText send no focus event, so the field's raw text reaches the run. The
        // capitalised marker still counts as invalid.
        window->CIgnoreUnpres()->setChecked(c.boxOn);
        window->eUnpresDate()->setText(c.field);
        // Re-choosing the month re-enables Convert after the previous round's press.
        ChooseMonth("--");
        ChooseMonth("Jun");
        Press();
        EXPECT_EQ(app.UnpresDate, c.expected);
    }
}

// The press leaves the focus in the field, so its lost-focus rule neither
// rewrites the text nor disables the button before the run reads it.
TEST_F(TestWindowTest, PressingRightAfterTypingACutOffRunsWithTheTextAsTyped) {
    window->CIgnoreUnpres()->click();
    for (const char* typed : {"1/2/2020", "next week"}) {
        SCOPED_TRACE(typed);
        stepsRun.clear();
        ChooseMonth("--");
        ChooseMonth("Jun");
        TypeCutOff(typed);
        Press();
        // All eight steps ran, even for "next week", which is no date.
        EXPECT_EQ(stepsRun.size(), 8u);
        EXPECT_EQ(app.UnpresDate, typed);
        EXPECT_EQ(window->eUnpresDate()->text().toStdString(), typed);
    }
}

TEST_F(TestWindowTest, PressingRunsTheConversionAndDisablesTheButtonForGood) {
    ChooseMonth("Jun");
    Press();
    EXPECT_EQ(stepsRun.size(), 8u);
    EXPECT_EQ(window->sStatus()->text(), "Finished");
    // A clean finish beeps once. The failing-step test expects no beep.
    EXPECT_EQ(services.beeps, 1);
    EXPECT_FALSE(ConvertEnabled());
    // A run with nothing logged keeps the base size and the log hidden.
    EXPECT_EQ(window->ContentSize(), QSize(540, 285)) << "nothing logged: no error log";
    EXPECT_FALSE(window->eLog()->isVisible());
}

TEST_F(TestWindowTest, EachRunThatLogsGrowsTheWindowAndShowsTheErrorLog) {
    logLine = "Missing AR or AP control account: using SETUP";
    ChooseMonth("Jun");
    Press();
    EXPECT_EQ(window->ContentSize(), QSize(540, 485));
    EXPECT_TRUE(window->eLog()->isVisible());
    // The log holds a header line and then the run's own lines.
    EXPECT_EQ(window->eLog()->toPlainText().toStdString(), "Error Log\n" + logLine + "\n");
    // The log grows from 20 to 220 high, and both buttons move down by the same 200, from 238 to
    // 438.
    EXPECT_EQ(window->eLog()->geometry(), QRect(51, 202, 428, 220));
    EXPECT_EQ(window->bProcess()->geometry(), QRect(350, 438, 166, 27));
    EXPECT_EQ(window->bQuit()->geometry(), QRect(22, 438, 166, 27));

    ChooseMonth("--");
    ChooseMonth("Jul");
    Press();
    // A second logging run adds another 200, yet the log shows only this run's line, not both
    // runs' lines.
    EXPECT_EQ(window->ContentSize(), QSize(540, 685));
    EXPECT_EQ(window->eLog()->toPlainText().toStdString(), "Error Log\n" + logLine + "\n");
}

TEST_F(TestWindowTest, AStepThatFailsShowsItsErrorInTheLogAndTheProgramGoesOn) {
    // Step 2 throws. The status stays on that step's text, and the log names the step's operation
    // and the exception's message.
    app.runSteps[2].call = [](App&, StatusLabel&) -> bool {
        throw std::runtime_error("no table \"cards\" in the MYOB file");
    };
    ChooseMonth("Jun");
    Press();
    EXPECT_EQ(window->sStatus()->text(), "Processing: Cards");
    EXPECT_EQ(services.beeps, 0);
    EXPECT_TRUE(window->eLog()->isVisible());
    EXPECT_EQ(window->eLog()->toPlainText().toStdString(),
              "Error Log\nRun stopped in ProcessCardFile: no table \"cards\" in the MYOB file\n");
}

// Whether a label shows its whole text: laid out as the label lays it out, the
// text keeps within the label's own room.
bool ShowsWholeText(const QLabel& label) {
    // The label's alignment and word-wrap flags are combined so the text is measured as the label
    // lays it out.
    const int flags = int(label.alignment()) | (label.wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect room = label.contentsRect();
    return room.contains(label.fontMetrics().boundingRect(room, flags, label.text()));
}

TEST_F(TestWindowTest, TheStatusShowsEachStepsTextWhole) {
    for (RunStep& step : app.runSteps)
        step.call = [this, recorded = step.call](App& a, StatusLabel& status) {
            EXPECT_TRUE(ShowsWholeText(*window->sStatus()))
                << window->sStatus()->text().toStdString();
            return recorded(a, status);
        };
    ChooseMonth("Jun");
    Press();
    EXPECT_EQ(stepsRun.size(), 8u);
    EXPECT_EQ(window->sStatus()->text(), "Finished");
    EXPECT_TRUE(ShowsWholeText(*window->sStatus()));
    // The chart step's own second text and stop, and the end of a run whose imports failed.
    for (const char* text :
         {"Processing: Historic Balances",
          "Stopped: the chart of accounts was not imported, so nothing was posted (see the Error "
          "Log)",
          "Finished: 12 of 12 imports failed, see the log"}) {
        window->sStatus()->setText(QString::fromUtf8(text));
        EXPECT_TRUE(ShowsWholeText(*window->sStatus())) << text;
    }
}

// Each reason that stops a run, raised where the run meets it: the status says
// so whole, and the run log below it has the whole reason.
TEST_F(TestWindowTest, AStoppedRunShowsItsWholeStatusAndTheReasonInTheLog) {
    // An earlier Korvane file sits where the run makes its document, so RefuseToReplace has a file
    // to refuse.
    const std::filesystem::path earlier = folder / "Clearwater Ltd.korvane";
    std::ofstream(earlier) << "converted before";
    // Korvane reports a different open document than the one the second stop expects.
    korvane->AnswerExpressions({{"PlatformDocumentPath", "/home/user/Other Books.korvane"}});
    struct Stop {
        const char* what;
        std::function<void(App&)> raise;
    };
    const Stop stops[] = {
        {"a file where the run makes its document",
         [&](App&) { RefuseToReplace(earlier, std::nullopt); }},
        {"another document opened in Korvane",
         [](App& a) {
             ExpectOpenDocument(*a.kv, RunDocument{"/home/user/Clearwater Ltd.korvane", {}},
                                "before importing KVCards");
         }},
        {"no open document to convert into",
         [this](App& a) {
             // Clearing the answers leaves Korvane with no document path. This stop comes last in
             // the list, so the earlier stops still see the other document.
             korvane->AnswerExpressions({});
             a.UseOpenKVFile = true;
             a.MakeKVFile(Date{}, "");
         }},
    };
    // Each stop is raised once directly to capture the RunStop a run should report. Step 1 then
    // raises it again during a real press, and the status and log are compared with the captured
    // one.
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.what);
        std::optional<RunStop> expected;
        try {
            stop.raise(app);
        } catch (const RunStop& raised) {
            expected = raised;
        }
        ASSERT_TRUE(expected);
        app.runSteps[1].call = [&stop](App& a, StatusLabel&) {
            stop.raise(a);
            return true;
        };
        ChooseMonth("--");
        ChooseMonth("Jun");
        Press();
        EXPECT_EQ(window->sStatus()->text().toStdString(), expected->StatusText());
        EXPECT_TRUE(ShowsWholeText(*window->sStatus()));
        EXPECT_EQ(window->eLog()->toPlainText().toStdString(),
                  "Error Log\n" + std::string(expected->what()) + "\n");
    }
}

// With the box ticked and no Korvane document open, the user gets a message and no step runs. The
// status stays empty and Convert stays disabled, but the choice is still recorded on the App.
TEST_F(TestWindowTest, UsingTheOpenKorvaneFileNeedsAnOpenFile) {
    window->CUseOpen()->click();
    ChooseMonth("Jun");
    Press();
    EXPECT_EQ(services.messages, std::vector<std::string>{"No Korvane file is open"});
    EXPECT_TRUE(stepsRun.empty());
    EXPECT_EQ(window->sStatus()->text(), "");
    EXPECT_FALSE(ConvertEnabled());
    EXPECT_TRUE(app.UseOpenKVFile);
}

TEST_F(TestWindowTest, UsingTheOpenKorvaneFileRunsWhenItHasAPlugInsFolder) {
    // The document path is answered under a lower-case key here. The plug-ins path is given in
    // Korvane's colon form, and with both answered the run goes through.
    korvane->AnswerExpressions({{"platformdocumentpath", "/home/user/Books.kvn"},
                                {"CustomPluginsPath", "home:user:Korvane Custom Plug-Ins:"}});
    window->CUseOpen()->click();
    ChooseMonth("Jun");
    Press();
    EXPECT_TRUE(services.messages.empty());
    EXPECT_EQ(stepsRun.size(), 8u);
    EXPECT_TRUE(app.UseOpenKVFile);
}

TEST_F(TestWindowTest, ClearingUseOpenFileMakesTheNextRunMakeItsOwnKorvaneFile) {
    // This first press fails because no document is open. Unticking the box before the second
    // press lets all eight steps run.
    window->CUseOpen()->click();
    ChooseMonth("Jun");
    Press();
    ASSERT_TRUE(app.UseOpenKVFile);

    window->CUseOpen()->click();
    ChooseMonth("Jul");
    Press();
    EXPECT_FALSE(app.UseOpenKVFile);
    EXPECT_EQ(stepsRun.size(), 8u);
}

} // namespace
} // namespace kv
