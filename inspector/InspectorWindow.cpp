/*
 * Building blocks shared by the inspector windows. SetUpInspectorWindow frames a QMainWindow,
 * installs the shared menu bar and makes a ResizableContent the central widget. It returns that
 * content's panel, where controls are placed. The helpers then name, style and place each control
 * at fixed coordinates tied to the left and top edges.
 */
#include "inspector/InspectorWindow.h"

#include <QApplication>
#include <QMenuBar>

#include "app/App.h"
#include "app/ui/MenuBar1.h"

namespace kv::inspector {

AnchoredPanel& SetUpInspectorWindow(QMainWindow& window, QSize contentSize, const QString& title) {
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint);
    window.setWindowTitle(title);
    InstallMenuBar1(window);
    auto* content = new ResizableContent(contentSize, &window);
    window.setCentralWidget(content);
    window.setMinimumSize(64, 64);
    window.setMaximumSize(32000, 32000);
    // The window is made taller by the menu bar's height so the content keeps its full design size
    // below the bar. E.g. 582 x 556 content under a 22-pixel bar asks for 582 x 578.
    window.resize(contentSize.width(),
                  contentSize.height() + window.menuBar()->sizeHint().height());
    return content->Panel();
}

QFont SystemFont(int pointSize, bool bold) {
    QFont font = QApplication::font();
    // The layout's points are screen pixels, so are its font sizes.
    if (pointSize > 0)
        font.setPixelSize(pointSize);
    font.setBold(bold);
    return font;
}

void PlaceTopLeft(AnchoredPanel& panel, QWidget& control, const char* name, const QFont& font,
                  QRect rect) {
    control.setObjectName(name);
    control.setFont(font);
    panel.Place(control, rect, Anchor::Left | Anchor::Top);
}

QLabel* MakeLabel(AnchoredPanel& panel, const char* name, const char* text, Qt::Alignment alignment,
                  const QFont& font, QRect rect) {
    auto* label = new QLabel(text);
    // Vertical centring is always added to whatever horizontal alignment the caller passes.
    label->setAlignment(alignment | Qt::AlignVCenter);
    PlaceTopLeft(panel, *label, name, font, rect);
    return label;
}

void Beep() {
    TheApp().services.beeper->Beep();
}

} // namespace kv::inspector
