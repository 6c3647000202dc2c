// The game's named timers on QTimer, with the game's restart rules.
#pragma once

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>

#include "engine.h"

namespace vinelark {

class QtGameClock : public QObject, public GameClock {
 public:
  using TickHandler = std::function<void(TimerId)>;

  explicit QtGameClock(QObject* parent = nullptr);
  void SetTickHandler(TickHandler handler) { handler_ = std::move(handler); }

  // QTimer restarts an active timer on every setInterval and start, even
  // with the value it already has; the game's rules say that changes
  // nothing, so both are skipped here.
  void SetInterval(TimerId id, int ms) override;
  void SetEnabled(TimerId id, bool enabled) override;
  int Interval(TimerId id) const override;
  bool Enabled(TimerId id) const override;

 private:
  std::array<QTimer*, kTimerCount> timers_{};
  TickHandler handler_;
};

}  // namespace vinelark
