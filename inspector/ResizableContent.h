#pragma once
// The content of a resizable inspector window: the laid-out panel always
// takes the window's size, so its controls tied to all four edges grow and
// shrink with the window.

#include <QSize>
#include <QWidget>

#include "app/ui/AnchoredPanel.h"

namespace kv::inspector {

class ResizableContent : public QWidget {
  public:
    explicit ResizableContent(QSize designSize, QWidget* parent = nullptr);
    AnchoredPanel& Panel() { return *panel_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    AnchoredPanel* panel_;
};

} // namespace kv::inspector
