#pragma once
// The content of a window laid out at fixed positions. Each control keeps its
// distance to the edges it is anchored to when the panel's size changes: tied
// to left and right it grows in width, to bottom only it moves down, to top
// and bottom it grows in height.

#include <QFlags>
#include <QRect>
#include <QWidget>
#include <vector>

namespace kv {

enum class Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

class AnchoredPanel : public QWidget {
  public:
    // designSize: the size the positions were laid out for; the panel's size
    // is fixed at it until SetContentSize changes it.
    explicit AnchoredPanel(QSize designSize, QWidget* parent = nullptr);

    void Place(QWidget& control, QRect designRect, Anchors anchors);
    void SetContentSize(QSize size);

  private:
    struct Placed {
        QWidget* control;
        QRect designRect;
        Anchors anchors;
    };
    void Fit(const Placed& placed) const;

    QSize designSize_;
    std::vector<Placed> placed_;
};

} // namespace kv
