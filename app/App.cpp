/*
 * Holds the run log text and the single registered App that TheApp answers; destroying an App ends
 * its import files and unregisters it.
 */
#include "app/App.h"

#include "app/ImportFileFolder.h"

namespace kv {

namespace {
App* registeredApp = nullptr;
}

App::App(Services services) : runSteps(ConversionSteps()), services(services) {}

App::~App() {
    EndImportFiles();
    if (registeredApp == this)
        registeredApp = nullptr;
}

void App::Log(const std::string& line) {
    LogTxt += line + "\n";
}

void App::Append(const std::string& text) {
    LogTxt += text;
}

App& TheApp() {
    // RegisterApp must have been called first, since this dereferences the registered pointer.
    return *registeredApp;
}

void RegisterApp(App* app) {
    registeredApp = app;
}

} // namespace kv
