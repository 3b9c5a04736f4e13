#pragma once
// Errors of the reader that a caller did not handle: the run catches them at
// the step boundary, so a bad request ends one step, never the program.

#include <stdexcept>
#include <string>
#include <string_view>

namespace kv {

// GetTable of a name that the file's table directory does not hold.
class MissingTableError : public std::runtime_error {
  public:
    explicit MissingTableError(std::string_view tableName)
        : std::runtime_error("no table \"" + std::string(tableName) + "\" in the MYOB file"),
          tableName_(tableName) {}
    const std::string& TableName() const { return tableName_; }

  private:
    std::string tableName_;
};

} // namespace kv
