#pragma once
// The rows of a pointer peeker's list: four cells of text per row. The list
// views keep their rows in this form and the window's model only reads them.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace kv::inspector {

constexpr int kPeekColumns = 4;

class PeekRows {
  public:
    virtual ~PeekRows() = default;
    virtual std::size_t RowCount() const = 0;
    // Cell text; "" for a column the view does not fill.
    virtual std::string Cell(std::size_t row, int column) const = 0;
};

// Rows kept as ready texts (hex peek, IDX list: a few rows each).
class TextRows : public PeekRows {
  public:
    using Row = std::array<std::string, kPeekColumns>;

    void Add(Row row) { rows_.push_back(std::move(row)); }
    std::size_t RowCount() const override { return rows_.size(); }
    std::string Cell(std::size_t row, int column) const override {
        return rows_.at(row).at(static_cast<std::size_t>(column));
    }

  private:
    std::vector<Row> rows_;
};

} // namespace kv::inspector
