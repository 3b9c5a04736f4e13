#include <exception>

#include "app/App.h"
#include "app/RunStep.h"
#include "app/RunStop.h"
#include "platform/Text.h"

namespace kv {

namespace {

// A step that answers nothing cannot end the run by its result.
template <void (App::*Step)()> bool RunToEnd(App& app, StatusLabel&) {
    (app.*Step)();
    return true;
}

// Runs one step; an error the step did not handle ends the run with one log line.
bool RunGuarded(App& app, const RunStep& step, StatusLabel& status) {
    try {
        return step.call(app, status);
    } catch (const RunStop& stop) {
        app.Log(stop.what());
        status.SetText(stop.StatusText());
        status.Repaint();
    } catch (const std::exception& error) {
        app.Log("Run stopped in " + step.operation + ": " + error.what());
    } catch (...) {
        app.Log("Run stopped in " + step.operation + ": unknown error");
    }
    return false;
}

// "Finished", or how many imports failed when any did: their lines are in the log.
std::string EndOfRunText(const App::ImportCount& imports) {
    if (imports.failed == 0)
        return "Finished";
    return "Finished: " + DecimalText(imports.failed) + " of " + DecimalText(imports.tried) +
           " imports failed, see the log";
}

} // namespace

std::vector<RunStep> ConversionSteps() {
    return {
        {"Extracting Tax Codes ...", "MakeTestFileForTaxCodes",
         [](App& app, StatusLabel&) { return app.MakeTestFileForTaxCodes(); }},
        {"Processing: Chart of Accounts", "ProcessChartofAccounts",
         [](App& app, StatusLabel& status) { return app.ProcessChartofAccounts(status); }},
        {"Processing: Cards", "ProcessCardFile", RunToEnd<&App::ProcessCardFile>},
        {"Processing: Items", "ProcessItemsFile", RunToEnd<&App::ProcessItemsFile>},
        {"Processing: Unpresented Items", "ProcessUnpresented", RunToEnd<&App::ProcessUnpresented>},
        {"Processing: Outstanding invoices", "ProcessInvoices", RunToEnd<&App::ProcessInvoices>},
        {"Processing: Quotes and Orders", "ProcessOrders", RunToEnd<&App::ProcessOrders>},
        {"Processing: Adjustments", "AdjustmentsOutput", RunToEnd<&App::AdjustmentsOutput>},
    };
}

const Date& App::RunNow() {
    if (!runNow_)
        runNow_ = services.clock->Now();
    return *runNow_;
}

bool App::CountImport(bool taken) {
    ++RunImports.tried;
    if (!taken)
        ++RunImports.failed;
    return taken;
}

void App::ProcessAll(StatusLabel& status) {
    LogTxt.clear();
    const ImportFilesOfTheRun importFiles(*this);
    AdjDatesIDX.reset();
    // A document of an earlier run is no longer this run's to import into or remake.
    KVDocument.reset();
    RunImports = {};
    // The clock is read here, once: every step of this run takes this moment.
    runNow_.reset();
    RunNow();
    for (const RunStep& step : runSteps) {
        status.SetText(step.statusText);
        status.Repaint();
        if (!RunGuarded(*this, step, status))
            return;
    }
    // The label shows this once the button's handler returns to the event loop.
    status.SetText(EndOfRunText(RunImports));
    if (RunImports.failed == 0)
        FinishedCleanly = true;
    services.beeper->Beep();
}

} // namespace kv
