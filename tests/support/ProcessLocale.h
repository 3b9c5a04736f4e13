#pragma once
// The program's locale taken from the environment, as the window toolkit takes
// it at start-up: LC_ALL names the locale and setlocale(LC_ALL, "") follows
// it, so a program started meanwhile (the stand-in) runs in it too. A locale
// the system lacks is made once per test program with localedef, into a
// private folder that LOCPATH names. All is put back when the object goes.

#include <memory>
#include <optional>
#include <string>

namespace kv::test {

class ProcessLocale {
  public:
    // The locale ("de_DE.UTF-8") in force; nothing when the system lacks it
    // and cannot make it.
    static std::unique_ptr<ProcessLocale> Take(const std::string& name);
    ~ProcessLocale();
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;

  private:
    ProcessLocale();

    std::string locale_;
    std::optional<std::string> lcAll_, locPath_;
};

} // namespace kv::test
