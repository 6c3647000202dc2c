// Gamepads through SDL2's game controller API, turned into the engine's own
// inputs: the arrow keys and CTRL (with key repeat), start press and
// release, game select and power. Pads may come and go at any time; a
// control held on several pads at once counts as one held control.
//
// Only SDL's joystick and game controller subsystems are used (never audio),
// with reference-counted init and quit, so the sound player's SDL is left
// alone either way.
#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <vector>

#include "engine.h"

struct _SDL_GameController;
union SDL_Event;

namespace vinelark {

class Gamepad : public QObject {
  Q_OBJECT

 public:
  struct Timing {
    // Hot-plug comes as events: the device folder is watched, and a change
    // in it is looked at at once and a few times after (the system may
    // give the new device to the user a moment later). Only while the
    // folder cannot be watched is there a slow look every idlePollMs.
    QString devicesFolder = QStringLiteral("/dev/input");  // empty: none
    std::vector<int> looksAfterChangeMs = {250, 1000, 3000};
    int idlePollMs = 2000;
    // Event polling while a pad is open; bounds the input latency.
    int activePollMs = 5;
    // Key repeat of a held direction or jump button.
    int repeatDelayMs = 660;
    int repeatIntervalMs = 40;
  };
  // The keyboard's repeat: the rate from Qt's style hints when a
  // QGuiApplication runs (X11's 25 Hz otherwise); the delay is X11's
  // default 660 ms, as Qt has no hint for it.
  static Timing DesktopTiming();
  // The user's own SDL mappings: gamecontrollerdb.txt in the program's
  // config folder, $XDG_CONFIG_HOME/Quorvel/gamecontrollerdb.txt (usually
  // ~/.config/Quorvel/) on Linux, %APPDATA%\Quorvel\ on Windows. Only its
  // lines for this platform are taken, and none from a file of more than
  // 4 MB or 10,000 such lines (one line on stderr says why).
  static QString UserMappingsPath();

  explicit Gamepad(QObject* parent = nullptr);
  // A missing mappings file is fine; an empty path reads none.
  Gamepad(const Timing& timing, const QString& mappingsPath, QObject* parent = nullptr);
  ~Gamepad() override;
  Gamepad(const Gamepad&) = delete;
  Gamepad& operator=(const Gamepad&) = delete;

  // False when SDL's joystick subsystems did not come up; nothing happens then.
  bool Available() const { return sdlUp_; }
  // Names of the open pads, in the order they were connected.
  QStringList PadNames() const;
  // Lines of the mappings file SDL has taken so far, new pads or changed
  // ones (0 when there is none).
  // Those the constructor has no time for follow from the event loop.
  int UserMappings() const { return userMappings_; }
  // How many times the poll timer has woken the program.
  int PollWakeups() const { return wakeups_; }
  // The poll timer's current period.
  int PollIntervalMs() const { return poll_.interval(); }
  // True while a look at SDL is armed; with no pad and the device folder
  // watched, none is.
  bool PollArmed() const { return poll_.isActive() || settle_.isActive(); }
  // True while hot-plug comes from the watched device folder.
  bool Watching() const { return !devices_.directories().isEmpty(); }

  // Reads SDL's pending events now (the poll timer does this by itself).
  void Poll();

 signals:
  // A control pressed, and again by key repeat while it is held.
  void keyDown(vinelark::Key key);
  void keyUp(vinelark::Key key);
  void startDown();
  void startUp();
  void gameSelect();
  void power();
  void padsChanged(const QStringList& names);

 private:
  // Everything a pad can hold, after the mapping.
  enum Control : int { Left, Right, Up, Down, Jump, Start, Select, Power, kControlCount };
  using Controls = std::uint32_t;

  struct Pad {
    _SDL_GameController* controller = nullptr;
    std::int32_t instance = -1;
    QString name;
    std::uint32_t buttons = 0;  // bit per SDL_GameControllerButton
    int stickX = 0;             // -1, 0, 1 after the dead zone
    int stickY = 0;
    Controls Held() const;
  };

  void Handle(const SDL_Event& event);
  void OpenNewPads();
  void ClosePad(std::int32_t instance);
  Pad* Find(std::int32_t instance);
  void Update();
  void Press(Control c);
  void Release(Control c);
  void Repeat();
  void SetPollInterval();
  void FeedMappings();
  void WatchDevices();
  void DevicesChanged();
  void SettleLook();

  Timing timing_;
  bool sdlUp_ = false;
  int userMappings_ = 0;
  int wakeups_ = 0;
  std::vector<Pad> pads_;
  Controls held_ = 0;
  QTimer poll_;
  QTimer repeat_;
  // The user's mapping lines still to give SDL, from fedMappings_ on.
  std::vector<QByteArray> pendingMappings_;
  size_t fedMappings_ = 0;
  QTimer feed_;
  QTimer settle_;  // the looks after a change in the device folder
  size_t settleStep_ = 0;
  QFileSystemWatcher devices_;
  Key repeatKey_ = Key::Left;
};

}  // namespace vinelark
