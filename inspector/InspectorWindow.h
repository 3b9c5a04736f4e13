#pragma once
// What the inspector's windows share: a document window with close and
// minimise buttons only, resizable between 64 x 64 and 32000 x 32000, the
// application's menu bar, content laid out at fixed positions, the way their
// buttons and labels are made, and the beep that answers a request they
// cannot carry out.

#include <QFont>
#include <QLabel>
#include <QMainWindow>
#include <QSize>

#include "app/ui/ButtonFocus.h"
#include "inspector/ResizableContent.h"

namespace kv::inspector {

// Gives window its frame, its menu bar and a title, and makes content of the
// given size its central area.
AnchoredPanel& SetUpInspectorWindow(QMainWindow& window, QSize contentSize, const QString& title);

// The system font at a point size; 0 keeps the default size.
QFont SystemFont(int pointSize, bool bold = false);

// Names control, gives it font and places it at rect, tied to the left and
// top edges of the window.
void PlaceTopLeft(AnchoredPanel& panel, QWidget& control, const char* name, const QFont& font,
                  QRect rect);

// A push button (or pointer button) in the system font at pointSize; never
// the window's default button, and no focus taken by a press.
template <class Button>
Button* MakeButton(AnchoredPanel& panel, const char* name, const char* caption, int pointSize,
                   QRect rect) {
    auto* button = new Button(caption);
    button->setAutoDefault(false);
    TakeFocusFromTabOnly(*button);
    PlaceTopLeft(panel, *button, name, SystemFont(pointSize), rect);
    return button;
}

// A one-line label that cannot be selected.
QLabel* MakeLabel(AnchoredPanel& panel, const char* name, const char* text, Qt::Alignment alignment,
                  const QFont& font, QRect rect);

// The system beep.
void Beep();

} // namespace kv::inspector
