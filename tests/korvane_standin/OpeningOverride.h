#pragma once
// SQLite's own file layer, but its files opened another way: the default
// while the object lives. What a test does to a file at the moment SQLite
// opens it. One at a time.

#include <functional>
#include <sqlite3.h>
#include <utility>

namespace kv::standin::test {

class OpeningOverride {
  public:
    // Opens a file in place of the file layer's own opening, which it is
    // given to call.
    using Opening = std::function<int(sqlite3_vfs* base, sqlite3_filename name, sqlite3_file* file,
                                      int flags, int* outFlags)>;

    OpeningOverride(const char* name, Opening opening)
        : base_(sqlite3_vfs_find(nullptr)), vfs_(*base_), opening_(std::move(opening)) {
        active_ = this;
        vfs_.zName = name;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~OpeningOverride() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
        active_ = nullptr;
    }
    OpeningOverride(const OpeningOverride&) = delete;
    OpeningOverride& operator=(const OpeningOverride&) = delete;

  private:
    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags,
                    int* outFlags) {
        return active_->opening_(active_->base_, name, file, flags, outFlags);
    }

    // The file layer's methods keep the base's own data, so that the base's
    // methods keep working: the override is found here instead.
    static inline OpeningOverride* active_ = nullptr;
    sqlite3_vfs* base_;
    sqlite3_vfs vfs_;
    Opening opening_;
};

} // namespace kv::standin::test
