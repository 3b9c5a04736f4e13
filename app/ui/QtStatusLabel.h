#pragma once
// The settings window's status label as the run writes to it.

#include <QLabel>

#include "app/StatusLabel.h"

namespace kv {

class QtStatusLabel : public StatusLabel {
  public:
    explicit QtStatusLabel(QLabel& label) : label_(label) {}
    void SetText(const std::string& text) override { label_.setText(QString::fromStdString(text)); }
    // Paints at once: the run holds the event loop until it returns.
    void Repaint() override { label_.repaint(); }

  private:
    QLabel& label_;
};

} // namespace kv
