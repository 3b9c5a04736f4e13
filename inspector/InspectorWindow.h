#pragma once
// What the inspector's windows share: a document window with close and
// minimise buttons only, resizable between 64 x 64 and 32000 x 32000, the
// application's menu bar, and content laid out at fixed positions.

#include <QFont>
#include <QMainWindow>
#include <QSize>

#include "inspector/ResizableContent.h"

namespace kv::inspector {

// Gives window its frame, its menu bar and a title, and makes content of the
// given size its central area.
AnchoredPanel& SetUpInspectorWindow(QMainWindow& window, QSize contentSize, const QString& title);

// The system font at a point size; 0 keeps the default size.
QFont SystemFont(int pointSize, bool bold = false);

} // namespace kv::inspector
