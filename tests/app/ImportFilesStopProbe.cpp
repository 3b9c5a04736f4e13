// A run stopped half-way: makes two import files of a run, says where they
// are on its standard output, then waits (at most 10 s) for the test to stop
// it with a signal.

#include <chrono>
#include <iostream>
#include <thread>

#include "app/App.h"
#include "app/ImportFileFolder.h"
#include "tests/app/CompanyFile.h"
#include "tests/support/FakeServices.h"

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    kv::RemoveImportFilesWhenStopped();
    kv::test::FakeServices services;
    kv::App app(services.AsServices());
    kv::test::OpenCompanyFile(app, argv[1]);
    auto cards = app.makeFile("KVCards", "Code,Name");
    auto items = app.makeFile("KVItems", "Code,Name");
    if (!cards || !items)
        return 3;
    cards->WriteRow({"ACM000", "Acme"});
    std::cout << app.ImportFolder()->Path().string() << std::endl;
    for (int waited = 0; waited < 200; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 4;
}
