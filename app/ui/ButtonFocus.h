#pragma once
// Push buttons take the keyboard focus from the Tab key only, never from a
// mouse press, as on the Mac: a press leaves the focus in the text field being
// typed in, so the field's lost-focus rule does not run ahead of the button's
// action and change what the action reads.

#include <QAbstractButton>

namespace kv {

inline void TakeFocusFromTabOnly(QAbstractButton& button) {
    button.setFocusPolicy(Qt::TabFocus);
}

} // namespace kv
