/*
 * A push button that keeps a file offset, shows it in hexadecimal as its caption, and on each
 * click opens a new peeker on that offset with its list kind and table.
 */
#include "inspector/ePtrDrillDown.h"

#include "inspector/view/PeekTexts.h"
#include "inspector/wPeeker.h"

namespace kv {

ePtrDrillDown::ePtrDrillDown(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {
    connect(this, &QPushButton::clicked, this, &ePtrDrillDown::Event_Action);
}

void ePtrDrillDown::Stash(std::int64_t value) {
    DecimalVal = value;
    setText(QString::fromStdString(inspector::OffsetHex(value)));
}

void ePtrDrillDown::Event_Action() {
    wPeeker* peeker = wPeeker::OpenNew();
    // Each click opens another window, so earlier peekers stay open beside it.
    QString title = window()->windowTitle() + " [" + objectName() + "]";
    peeker->Populate(title.toStdString(), DecimalVal, ListType, TheTable);
}

} // namespace kv
