#include "after_paint.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace vinelark {

namespace {

// Lives on the widget until its work has run.
class AfterPaint : public QObject {
 public:
  AfterPaint(QWidget& widget, std::function<void()> work) : QObject(&widget), work_(std::move(work)) {
    widget.installEventFilter(this);
    QTimer::singleShot(1000, this, [this] { Run(); });
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // Seen before the widget paints: the work runs once the paint is done.
    if (event->type() == QEvent::Paint) QTimer::singleShot(0, this, [this] { Run(); });
    return false;
  }

 private:
  void Run() {
    if (!work_) return;
    parent()->removeEventFilter(this);
    std::exchange(work_, {})();
    deleteLater();
  }

  std::function<void()> work_;
};

}  // namespace

void RunAfterNextPaint(QWidget& widget, std::function<void()> work) { new AfterPaint(widget, std::move(work)); }

}  // namespace vinelark
