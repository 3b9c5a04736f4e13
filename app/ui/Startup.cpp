#include "app/ui/Startup.h"

#include <QApplication>
#include <memory>

#include "app/App.h"
#include "app/ImportFileFolder.h"
#include "app/ui/MenuBar1.h"
#include "app/ui/QtServices.h"
#include "app/ui/TestWindow.h"
#include "bridge/KVImportMaps.h"
#include "inspector/Window1.h"
#include "reader/MYOBFileTypes.h"

namespace kv {

namespace {

void _InitFileTypes() {
    MYOBFileTypes::_Initialize();
    KVImportMaps::_Initialize();
}

std::unique_ptr<App> _NewAppInstance(Services services) {
    auto app = std::make_unique<App>(services);
    QCoreApplication::setApplicationVersion(QString::fromUtf8(App::kShortVersion));
    MenuBar1::Instance();
    RegisterApp(app.get());
    return app;
}

void _ApplicationAddMenuHandlers() {
    MenuBar1::Instance().AddMenuHandler("FileNew", _FileNew_Action);
}

std::unique_ptr<App> _EarlyStartup(Services services) {
    _InitFileTypes();
    std::unique_ptr<App> app = _NewAppInstance(services);
    _ApplicationAddMenuHandlers();
    return app;
}

// The application's open event: without a file the program quits, but only
// once the event is over, so the window is still made.
std::unique_ptr<TestWindow> OpenEvent(App& app) {
    if (!app.Event_Open())
        QCoreApplication::exit(0);
    auto window = std::make_unique<TestWindow>(app);
    window->show();
    return window;
}

// The default browser reads the MYOB file, so it comes after the open event.
void _MakeDefaultView() {
    Window1::DefaultBrowser();
}

void _LateStartup() {
    _MakeDefaultView();
}

} // namespace

bool _FileNew_Action() {
    auto* browser = new Window1;
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->show();
    return true;
}

int _Main(int argc, char** argv) {
    // Before Qt starts any thread, so that every thread leaves the stop
    // signals to the one that cleans up.
    RemoveImportFilesWhenStopped();
    QApplication application(argc, argv);
    return RunConverter(application, QtServices());
}

int RunConverter(QApplication& application, Services services) {
    std::unique_ptr<App> app = _EarlyStartup(services);
    std::unique_ptr<TestWindow> settings;
    // The platform raises the open event once its event loop runs.
    QMetaObject::invokeMethod(
        &application,
        [&] {
            settings = OpenEvent(*app);
            _LateStartup();
        },
        Qt::QueuedConnection);
    const int code = application.exec();
    return code == 0 && !app->FinishedCleanly ? kNoCleanConversion : code;
}

} // namespace kv
