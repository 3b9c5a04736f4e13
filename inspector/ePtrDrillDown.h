#pragma once
// A pointer button: holds a file offset of the MYOB file, shows it in
// hexadecimal as its caption, and opens a pointer peeker on it when pressed,
// as a hex peek or, with its list kind, an IDX or FAFA list.

#include <QPushButton>
#include <cstdint>
#include <memory>
#include <string>

namespace kv {

class MYOBTable;

class ePtrDrillDown : public QPushButton {
    Q_OBJECT

  public:
    explicit ePtrDrillDown(const QString& caption = QString(), QWidget* parent = nullptr);

    std::int64_t DecimalVal = 0;
    std::string ListType;                // "", "IDX" or "FAFA"
    std::shared_ptr<MYOBTable> TheTable; // the table an IDX list shows

    // Holds value and shows it as the caption in hexadecimal.
    void Stash(std::int64_t value);

  private:
    // Opens one more peeker, titled after the holding window and this button.
    void Event_Action();
};

} // namespace kv
