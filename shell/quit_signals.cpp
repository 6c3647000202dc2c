#include "quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

namespace vinelark {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

int pipeFds[2] = {-1, -1};
volatile sig_atomic_t quitting = 0;

void OnSignal(int signal) {
  if (quitting != 0) {
    // Already on its way out: this one ends it now.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  quitting = 1;
  const int saved = errno;
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &byte, 1);
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> quit, std::function<void()> keep) : quit_(std::move(quit)) {
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  quitting = 0;
  notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char byte = 0;
    while (::read(pipeFds[0], &byte, 1) == 1) {
    }
    notifier_->setEnabled(false);
    quit_();
  });
  // Quitting by the menu counts too: a signal then ends it at once.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [] { quitting = 1; });
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(gui, &QGuiApplication::commitDataRequest, this, [keep = std::move(keep)](QSessionManager&) {
      if (keep) keep();
    });
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kSignals) {
    struct sigaction before {};
    // One ignored from the start (nohup) stays ignored.
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
    installed_.push_back(signal);
  }
}

QuitSignals::~QuitSignals() {
  // Past the event loop a signal ends the program as it always did.
  for (const int signal : installed_) ::signal(signal, SIG_DFL);
  delete notifier_;
  notifier_ = nullptr;
  for (int& fd : pipeFds) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace vinelark
