// SIGTERM, SIGHUP and SIGINT (a kill, a logout, Ctrl+C in the terminal)
// end the program as the menu's Exit does, from the event loop: the
// handler only writes a byte to a pipe the loop watches. A second signal
// once the program is quitting ends it at once. The session manager's
// request to save its data keeps the game as an exit would.
#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QSocketNotifier;

namespace vinelark {

class QuitSignals : public QObject {
 public:
  // quit: what the menu's Exit does; keep: what an exit keeps (the kept
  // game), done when the session asks. One at a time in a process.
  QuitSignals(std::function<void()> quit, std::function<void()> keep);
  ~QuitSignals() override;
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  std::function<void()> quit_;
  QSocketNotifier* notifier_ = nullptr;
  std::vector<int> installed_;  // the signals handled here
};

}  // namespace vinelark
