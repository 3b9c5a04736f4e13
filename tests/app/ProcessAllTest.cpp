/*
 * Tests ProcessAll against the real table of run steps, with each step's call swapped for one that
 * records its name in events. RecordingLabel writes the label's text changes and repaints into the
 * same list, so a single list shows their order. A test steers a step by naming it in falseStep,
 * to answer false, or in failingStep, to run failure. Other tests replace runSteps outright to
 * check import counting, the session's clean-finish flag, the run's single clock reading and the
 * reset of adjustment totals.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/RunStep.h"
#include "platform/OrderedDict.h"
#include "tests/support/FakeServices.h"

namespace kv {
namespace {

// A status label that records what the run writes and when it repaints.
class RecordingLabel : public StatusLabel {
  public:
    explicit RecordingLabel(std::vector<std::string>& events) : events_(events) {}
    void SetText(const std::string& text) override {
        this->text = text;
        events_.push_back("text:" + text);
    }
    // Records the text the label holds at the repaint, so a test can see that each repaint shows
    // the status announced just before it.
    void Repaint() override { events_.push_back("repaint:" + text); }
    std::string text;

  private:
    std::vector<std::string>& events_;
};

class ProcessAllTest : public ::testing::Test {
  protected:
    ProcessAllTest() : app(services.AsServices()), label(events) {
        // The real table of steps, with each call replaced by one that records
        // it and answers what the test asks of it.
        for (RunStep& step : app.runSteps) {
            // The name is copied from the table when the fixture is built, while falseStep and
            // failingStep are read at each call, so a test may set them after construction.
            step.call = [this, name = step.operation](App&, StatusLabel&) {
                events.push_back("step:" + name);
                if (name == failingStep)
                    failure();
                return name != falseStep;
            };
        }
    }

    // Drops the five-character prefix "step:" to give the names of the steps run, in order.
    std::vector<std::string> StepsRun() const {
        std::vector<std::string> steps;
        for (const std::string& event : events)
            if (event.starts_with("step:"))
                steps.push_back(event.substr(5));
        return steps;
    }

    test::FakeServices services;
    App app;
    std::vector<std::string> events;
    // Built from events, which is declared before it, so the reference is to an already
    // constructed vector.
    RecordingLabel label;
    std::string falseStep;
    std::string failingStep;
    std::function<void()> failure;
};

TEST_F(ProcessAllTest, FullRunAnnouncesAndRepaintsEachStepBeforeItThenFinishesWithOneBeep) {
    app.ProcessAll(label);

    // The eight steps in table order; each is announced and repainted before it runs, and the
    // closing Finished gets no repaint.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Extracting Tax Codes ...", "MakeTestFileForTaxCodes"},
        {"Processing: Chart of Accounts", "ProcessChartofAccounts"},
        {"Processing: Cards", "ProcessCardFile"},
        {"Processing: Items", "ProcessItemsFile"},
        {"Processing: Unpresented Items", "ProcessUnpresented"},
        {"Processing: Outstanding invoices", "ProcessInvoices"},
        {"Processing: Quotes and Orders", "ProcessOrders"},
        {"Processing: Adjustments", "AdjustmentsOutput"},
    };
    std::vector<std::string> want;
    for (const auto& [status, step] : expected) {
        want.push_back("text:" + status);
        want.push_back("repaint:" + status);
        want.push_back("step:" + step);
    }
    want.push_back("text:Finished");
    EXPECT_EQ(events, want);
    EXPECT_EQ(services.beeps, 1);
}

TEST_F(ProcessAllTest, FalseFromEitherLedgerStepEndsTheRunSilently) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"MakeTestFileForTaxCodes", "Extracting Tax Codes ..."},
        {"ProcessChartofAccounts", "Processing: Chart of Accounts"},
    };
    for (const auto& [step, status] : cases) {
        SCOPED_TRACE(step);
        events.clear();
        falseStep = step;
        app.ProcessAll(label);
        // The step that answered false is the last one run, and the label still shows its status;
        // there is no beep and no message.
        EXPECT_EQ(StepsRun().back(), step);
        EXPECT_EQ(label.text, status);
        EXPECT_EQ(services.beeps, 0);
        EXPECT_EQ(services.messages.size(), 0u);
    }
}

TEST_F(ProcessAllTest, StepsThatAnswerNothingCannotEndTheRun) {
    // Only the first two steps answer a result; the others run to the end.
    falseStep = "ProcessCardFile";
    // Index 2 is the card step; its replacement logs a line and answers true and never reads
    // falseStep, so naming it there has no effect.
    app.runSteps[2].call = [this](App& a, StatusLabel&) {
        events.push_back("step:ProcessCardFile");
        a.Log("a problem of the card step");
        return true;
    };
    app.ProcessAll(label);
    // All eight steps ran and the step's line stays in the log, so a logged problem alone does not
    // stop the run.
    EXPECT_EQ(StepsRun().size(), 8u);
    EXPECT_EQ(label.text, "Finished");
    EXPECT_EQ(app.LogTxt, "a problem of the card step\n");
}

TEST_F(ProcessAllTest, AnUnhandledErrorInAStepStopsTheRunWithOneLogLineNamingIt) {
    struct Case {
        std::string step;
        std::function<void()> failure;
        std::string logLine;
    };
    // A missing key in TextDict is logged with its message, as is a std::runtime_error; a thrown
    // int carries no message and is logged as unknown error.
    const std::vector<Case> cases = {
        {"ProcessChartofAccounts", [] { TextDict().Value("Sales"); },
         "Run stopped in ProcessChartofAccounts: missing key \"Sales\"\n"},
        {"ProcessInvoices", [] { throw std::runtime_error("table inv not found"); },
         "Run stopped in ProcessInvoices: table inv not found\n"},
        {"ProcessCardFile", [] { throw 42; }, "Run stopped in ProcessCardFile: unknown error\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        events.clear();
        failingStep = c.step;
        failure = c.failure;
        app.ProcessAll(label);
        EXPECT_EQ(StepsRun().back(), c.step);
        // The log holds only the stop line, because each run begins with an empty log.
        EXPECT_EQ(app.LogTxt, c.logLine);
        EXPECT_NE(label.text, "Finished");
        EXPECT_EQ(services.beeps, 0);
    }
}

TEST_F(ProcessAllTest, EachRunBeginsWithAnEmptyLog) {
    app.Log("left over from the run before");
    app.ProcessAll(label);
    // The line logged before the first run is gone after it; the second run beeps as well, giving
    // two beeps in all.
    EXPECT_EQ(app.LogTxt, "");
    app.ProcessAll(label);
    EXPECT_EQ(services.beeps, 2);
}

// The label after the last step, and whether the run counts as a clean
// finish: the steps' own log lines are no failed import.
TEST_F(ProcessAllTest, ARunWithFailedImportsSaysHowManyAndIsNoCleanFinish) {
    struct Case {
        std::vector<bool> imports; // taken or not, in the card step
        std::string label;
        bool clean;
    };
    const std::vector<Case> cases = {
        {{}, "Finished", true},
        {{true, true}, "Finished", true},
        {{true, false, true, false, true}, "Finished: 2 of 5 imports failed, see the log", false},
        {{false}, "Finished: 1 of 1 imports failed, see the log", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh App and services for each case, so beeps, the import counts and FinishedCleanly
        // start anew; only the label is shared.
        test::FakeServices services;
        App app(services.AsServices());
        app.runSteps = {{"Processing: Cards", "ProcessCardFile", [&c](App& run, StatusLabel&) {
                             run.Log("a line of the step's own");
                             for (bool taken : c.imports)
                                 run.CountImport(taken);
                             return true;
                         }}};
        app.ProcessAll(label);
        EXPECT_EQ(label.text, c.label);
        EXPECT_EQ(services.beeps, 1);
        EXPECT_EQ(app.FinishedCleanly, c.clean);
    }
}

// The exit status speaks for the whole window session: one clean finish
// stands, whatever runs come after it.
TEST_F(ProcessAllTest, ACleanFinishStandsForTheSessionWhateverFollows) {
    enum Run { Clean, Stopped, FailedImport };
    struct Case {
        const char* name;
        std::vector<Run> runs;
        bool clean;
    };
    // Clean takes its import and answers true, Stopped takes its import but answers false, and
    // FailedImport fails its import. For example, FailedImport then Clean gives true, while
    // Stopped then FailedImport never finishes clean.
    const std::vector<Case> cases = {
        {"one clean run", {Clean}, true},
        {"a stopped run", {Stopped}, false},
        {"a run with a failed import", {FailedImport}, false},
        {"a clean run, then a stopped one", {Clean, Stopped}, true},
        {"a clean run, then one with a failed import", {Clean, FailedImport}, true},
        {"a failed import, then a clean run", {FailedImport, Clean}, true},
        {"stopped, then a failed import", {Stopped, FailedImport}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeServices services;
        App app(services.AsServices());
        for (Run run : c.runs) {
            app.runSteps = {{"Processing: Cards", "ProcessCardFile", [run](App& a, StatusLabel&) {
                                 a.CountImport(run != FailedImport);
                                 return run != Stopped;
                             }}};
            app.ProcessAll(label);
        }
        EXPECT_EQ(app.FinishedCleanly, c.clean);
    }
}

TEST_F(ProcessAllTest, EveryStepOfARunSeesTheMomentItBegan) {
    services.now = Date(2011, 8, 31, 23, 59, 58);
    // Each reading of the fake clock moves it one second, so every step of the first run seeing
    // 23:59:58 and the second run seeing 23:59:59 means each run reads the clock once.
    services.secondsPerReading = 1;
    std::vector<Date> seen;
    for (RunStep& step : app.runSteps)
        step.call = [&seen](App& run, StatusLabel&) {
            seen.push_back(run.RunNow());
            return true;
        };
    app.ProcessAll(label);
    EXPECT_EQ(seen, std::vector<Date>(8, Date(2011, 8, 31, 23, 59, 58)));
    // The next run reads the clock afresh.
    seen.clear();
    app.ProcessAll(label);
    EXPECT_EQ(seen.at(0), Date(2011, 8, 31, 23, 59, 59));
}

TEST_F(ProcessAllTest, EachRunStartsWithoutTheAdjustmentTotalsOfTheRunBefore) {
    // Adjustment totals logged before the run; the first step finding AdjDatesIDX empty shows that
    // ProcessAll clears them before any step runs.
    app.AdjustmentLog(Date(2021, 3, 15), "11110", 100, "CP");
    bool totalsAtTheFirstStep = true;
    app.runSteps.front().call = [&](App& run, StatusLabel&) {
        totalsAtTheFirstStep = run.AdjDatesIDX.has_value();
        return true;
    };
    app.ProcessAll(label);
    EXPECT_FALSE(totalsAtTheFirstStep);
}

} // namespace
} // namespace kv
