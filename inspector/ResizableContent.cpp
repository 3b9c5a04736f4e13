/*
 * Owns an AnchoredPanel made at the design size and passes each new size of this widget on to it.
 */
#include "inspector/ResizableContent.h"

#include <QResizeEvent>

namespace kv::inspector {

ResizableContent::ResizableContent(QSize designSize, QWidget* parent)
    : QWidget(parent), panel_(new AnchoredPanel(designSize, this)) {
    resize(designSize);
}

void ResizableContent::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    panel_->SetContentSize(event->size());
}

} // namespace kv::inspector
