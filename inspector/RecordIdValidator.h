#pragma once
// What the table browser's record ID field takes: digits only, up to the
// highest record ID an MYOB file can hold. A keystroke past it is refused.

#include <QValidator>

namespace kv::inspector {

class RecordIdValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace kv::inspector
