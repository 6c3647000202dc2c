#include "qt_clock.h"

namespace vinelark {

QtGameClock::QtGameClock(QObject* parent) : QObject(parent) {
  for (int i = 0; i < kTimerCount; ++i) {
    auto* timer = new QTimer(this);
    // The coarse default wanders by several percent: a 300 ms tick must
    // stay a 300 ms tick.
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(CreationInterval(static_cast<TimerId>(i)));
    const auto id = static_cast<TimerId>(i);
    connect(timer, &QTimer::timeout, this, [this, id] {
      if (handler_) handler_(id);
    });
    timers_[i] = timer;
  }
}

void QtGameClock::SetInterval(TimerId id, int ms) {
  QTimer* timer = timers_[static_cast<int>(id)];
  if (ms < 1) ms = 1;
  if (timer->interval() == ms) return;
  timer->setInterval(ms);  // restarts an active timer from now
}

void QtGameClock::SetEnabled(TimerId id, bool enabled) {
  QTimer* timer = timers_[static_cast<int>(id)];
  if (timer->isActive() == enabled) return;
  if (enabled) {
    timer->start();
  } else {
    timer->stop();
  }
}

int QtGameClock::Interval(TimerId id) const { return timers_[static_cast<int>(id)]->interval(); }
bool QtGameClock::Enabled(TimerId id) const { return timers_[static_cast<int>(id)]->isActive(); }

}  // namespace vinelark
