/*
 * Switches the whole process to a named locale through LC_ALL and setlocale(LC_ALL, ""), and puts
 * back the previous locale, LC_ALL and LOCPATH when the object is destroyed. Take first tries the
 * name against the locales installed on the system, with LOCPATH unset. If that fails, one
 * MadeLocales object shared across the program builds the locale with localedef into a temporary
 * folder and points LOCPATH there. Names that failed to build are remembered, so localedef is not
 * run again for them. The folder is removed when the program exits.
 */
#include "ProcessLocale.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kv::test {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void SetVariable(const char* name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

// Whether the locale can be set with the environment as it is now.
bool CanSet(const std::string& name) {
    // The text is copied because the pointer setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const bool set = std::setlocale(LC_ALL, name.c_str()) != nullptr;
    std::setlocale(LC_ALL, before.c_str());
    return set;
}

// Runs localedef quietly; whether it ended with status 0.
bool RunLocaledef(const std::string& source, const std::string& charmap, const fs::path& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both of localedef's output streams go to /dev/null, so a failed build shows only as a
    // nonzero status.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "localedef", input = "-i", map = "-f", target = out.string();
    char* argv[] = {program.data(),
                    input.data(),
                    const_cast<char*>(source.c_str()),
                    map.data(),
                    const_cast<char*>(charmap.c_str()),
                    target.data(),
                    nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "localedef", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    // Waits again when a signal interrupts the wait, and gives up on any other error.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The locales this program made, in a private folder removed at its end.
class MadeLocales {
  public:
    ~MadeLocales() {
        std::error_code ignored;
        if (!folder_.empty())
            fs::remove_all(folder_, ignored);
    }

    // The folder holding the locale, made now if need be; nothing when it cannot be made.
    std::optional<fs::path> Holding(const std::string& name) {
        if (failed_.contains(name) || !MakeFolder())
            return std::nullopt;
        if (!fs::exists(folder_ / name)) {
            // "de_DE.UTF-8" splits at the first dot into source "de_DE" and charmap "UTF-8". A
            // name without a dot is recorded as failed.
            const std::size_t dot = name.find('.');
            if (dot == std::string::npos ||
                !RunLocaledef(name.substr(0, dot), name.substr(dot + 1), folder_ / name)) {
                failed_.insert(name);
                return std::nullopt;
            }
        }
        return folder_;
    }

  private:
    bool MakeFolder() {
        if (!folder_.empty())
            return true;
        // mkdtemp fills in the XXXXXX in place, so pattern afterwards holds the path of the folder
        // it created.
        std::string pattern = (fs::temp_directory_path() / "kvlocales-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return false;
        folder_ = pattern;
        return true;
    }

    fs::path folder_;
    std::set<std::string> failed_;
};

MadeLocales& Made() {
    static MadeLocales made;
    return made;
}

} // namespace

// Captures the current locale and both variables before Take changes any of them.
ProcessLocale::ProcessLocale()
    : locale_(std::setlocale(LC_ALL, nullptr)), lcAll_(Variable("LC_ALL")),
      locPath_(Variable("LOCPATH")) {}

std::unique_ptr<ProcessLocale> ProcessLocale::Take(const std::string& name) {
    // Created before LOCPATH is unset, so every nullptr return destroys it and restores the
    // environment and the locale.
    std::unique_ptr<ProcessLocale> taken(new ProcessLocale);
    // An installed locale is read from the system's archive, which LOCPATH would hide.
    ::unsetenv("LOCPATH");
    if (!CanSet(name)) {
        const std::optional<fs::path> made = Made().Holding(name);
        if (!made)
            return nullptr;
        ::setenv("LOCPATH", made->c_str(), 1);
    }
    ::setenv("LC_ALL", name.c_str(), 1);
    // Setting the empty name makes the locale follow LC_ALL as just set, and LOCPATH as well when
    // the locale was built here.
    if (std::setlocale(LC_ALL, "") == nullptr)
        return nullptr;
    return taken;
}

ProcessLocale::~ProcessLocale() {
    SetVariable("LC_ALL", lcAll_);
    SetVariable("LOCPATH", locPath_);
    std::setlocale(LC_ALL, locale_.c_str());
}

} // namespace kv::test
