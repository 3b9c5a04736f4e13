/*
 * Places each control from its design rectangle plus how far the panel has grown since its design
 * size. Place records the control and fits it at once; SetContentSize fixes a new size and refits
 * every recorded control, always from the design rectangle, so repeated resizes do not add up.
 */
#include "app/ui/AnchoredPanel.h"

namespace kv {

namespace {

// One axis: where the control starts and how long it is, given how much the
// panel grew along that axis.
std::pair<int, int> Span(int start, int length, int growth, bool nearEdge, bool farEdge) {
    // Tied to both edges, the control takes all the growth: a height of 20 at top 202 becomes 220
    // when the panel grows 200.
    if (nearEdge && farEdge)
        return {start, length + growth};
    // Tied to the far edge only, it moves by the growth; with the near edge only, or neither, it
    // stays put.
    if (farEdge)
        return {start + growth, length};
    return {start, length};
}

} // namespace

AnchoredPanel::AnchoredPanel(QSize designSize, QWidget* parent)
    : QWidget(parent), designSize_(designSize) {
    setFixedSize(designSize);
}

void AnchoredPanel::Place(QWidget& control, QRect designRect, Anchors anchors) {
    // The panel becomes the control's Qt parent, so it owns and deletes it, and the stored pointer
    // stays valid while the panel lives.
    control.setParent(this);
    placed_.push_back({&control, designRect, anchors});
    Fit(placed_.back());
}

void AnchoredPanel::SetContentSize(QSize size) {
    setFixedSize(size);
    for (const Placed& placed : placed_)
        Fit(placed);
}

void AnchoredPanel::Fit(const Placed& placed) const {
    const QRect& rect = placed.designRect;
    // Negative when the panel is smaller than its design size, which moves or shrinks controls the
    // other way.
    QSize growth = size() - designSize_;
    auto [left, width] =
        Span(rect.left(), rect.width(), growth.width(), placed.anchors.testFlag(Anchor::Left),
             placed.anchors.testFlag(Anchor::Right));
    auto [top, height] =
        Span(rect.top(), rect.height(), growth.height(), placed.anchors.testFlag(Anchor::Top),
             placed.anchors.testFlag(Anchor::Bottom));
    placed.control->setGeometry(left, top, width, height);
}

} // namespace kv
