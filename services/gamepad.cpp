#include "gamepad.h"

#include <SDL.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

#include "pad_stick.h"
#include "stderr_line.h"

namespace vinelark {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_GAMECONTROLLER;

// SDL's own database holds about 2,000 lines for every system together; a
// file beyond these is not a list of the user's pads. SDL's time to add a
// mapping grows with the mappings it holds, so it is fed a few
// milliseconds' (and at most 500 lines') worth at a time and the window
// keeps answering.
constexpr qint64 kMostMappingBytes = 4 << 20;
constexpr int kMostMappingLines = 10000;
constexpr int kFeedMs = 4;
constexpr size_t kFeedLines = 500;

// The lines of the mappings file for the platform SDL runs on, as SDL
// itself picks them: a "platform:" field naming it, up to a comma. Empty,
// with one line on stderr, when the file cannot be read or is beyond the
// bounds.
std::vector<QByteArray> ReadMappings(const QString& path) {
  std::vector<QByteArray> lines;
  // Only a plain file: opening a named pipe would wait for a writer.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return lines;
  QFile file(path);
  const auto refuse = [&path](const QString& why) {
    SayOnStderr(
        QStringLiteral("Vinelark: the gamepad mappings file %1 %2; no mapping was taken from it.").arg(path, why));
  };
  if (!file.open(QIODevice::ReadOnly)) {
    refuse(QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    return lines;
  }
  // Read no more than the bound, whatever size the file claims.
  const QByteArray text = file.read(kMostMappingBytes + 1);
  if (text.size() > kMostMappingBytes) {
    refuse(QStringLiteral("is larger than %1 MB").arg(kMostMappingBytes >> 20));
    return lines;
  }
  const QByteArray platform = QByteArray(SDL_GetPlatform()).toLower();
  const QByteArray field = "platform:";
  for (const QByteArray& line : text.split('\n')) {
    const qsizetype at = line.indexOf(field);
    if (at < 0) continue;
    const qsizetype from = at + field.size();
    const qsizetype comma = line.indexOf(',', from);
    if (comma < 0 || line.mid(from, comma - from).toLower() != platform) continue;
    if (static_cast<int>(lines.size()) == kMostMappingLines) {
      refuse(QStringLiteral("holds more than %1 lines for %2").arg(kMostMappingLines).arg(SDL_GetPlatform()));
      return {};
    }
    lines.push_back(line);
  }
  return lines;
}

constexpr std::uint32_t Bit(int button) { return std::uint32_t{1} << button; }

// The first five controls are the keys in the engine's order of them.
static_assert(kKeys[0] == Key::Left && kKeys[4] == Key::Ctrl);

}  // namespace

Gamepad::Timing Gamepad::DesktopTiming() {
  Timing t;
  t.repeatDelayMs = kX11RepeatDelayMs;
  int rate = kX11RepeatRateHz;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    const int hinted = QGuiApplication::styleHints()->keyboardAutoRepeatRate();
    if (hinted > 0) rate = hinted;
  }
  t.repeatIntervalMs = static_cast<int>(std::lround(1000.0 / rate));
  return t;
}

QString Gamepad::UserMappingsPath() {
  // The folder QSettings keeps the organisation's files in.
  const QSettings ini(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvel"), QStringLiteral("Tandrup"));
  return QFileInfo(ini.fileName()).path() + QStringLiteral("/gamecontrollerdb.txt");
}

Gamepad::Gamepad(QObject* parent) : Gamepad(DesktopTiming(), UserMappingsPath(), parent) {}

Gamepad::Gamepad(const Timing& timing, const QString& mappingsPath, QObject* parent)
    : QObject(parent), timing_(timing) {
  // There is no SDL window: pad events must flow all the same. SDL's
  // handlers for Ctrl+C would turn it into an SDL event nobody reads.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdlUp_ = SDL_InitSubSystem(kSubsystems) == 0;
  if (!sdlUp_) return;

  pendingMappings_ = ReadMappings(mappingsPath);
  connect(&feed_, &QTimer::timeout, this, &Gamepad::FeedMappings);

  poll_.setTimerType(Qt::PreciseTimer);
  connect(&poll_, &QTimer::timeout, this, [this] {
    ++wakeups_;
    Poll();
  });
  repeat_.setTimerType(Qt::PreciseTimer);
  connect(&repeat_, &QTimer::timeout, this, &Gamepad::Repeat);

  settle_.setSingleShot(true);
  connect(&settle_, &QTimer::timeout, this, &Gamepad::SettleLook);
  connect(&devices_, &QFileSystemWatcher::directoryChanged, this, &Gamepad::DevicesChanged);
  WatchDevices();

  OpenNewPads();
  SetPollInterval();
  // The first few hundred lines at once, any others as the event loop
  // goes on.
  FeedMappings();
}

void Gamepad::FeedMappings() {
  QElapsedTimer spent;
  spent.start();
  while (fedMappings_ < pendingMappings_.size()) {
    // 1 for a new pad, 0 for one whose mapping was replaced, -1 for a line
    // SDL cannot read.
    if (SDL_GameControllerAddMapping(pendingMappings_[fedMappings_].constData()) >= 0) ++userMappings_;
    ++fedMappings_;
    if (spent.elapsed() >= kFeedMs || fedMappings_ % kFeedLines == 0) break;
  }
  if (fedMappings_ < pendingMappings_.size()) {
    if (!feed_.isActive()) feed_.start(0);
    return;
  }
  feed_.stop();
  pendingMappings_ = {};
  fedMappings_ = 0;
  // Pads that only the user's lines make game controllers.
  OpenNewPads();
}

void Gamepad::WatchDevices() {
  const QString& folder = timing_.devicesFolder;
  if (folder.isEmpty()) return;
  if (QFileInfo(folder).isDir()) {
    if (!devices_.directories().contains(folder)) devices_.addPath(folder);
    return;
  }
  // No device folder yet (a machine or container without input devices):
  // the folder above tells when one comes.
  const QString above = QFileInfo(folder).absolutePath();
  if (QFileInfo(above).isDir() && !devices_.directories().contains(above)) devices_.addPath(above);
}

void Gamepad::DevicesChanged() {
  // The device folder may have come, or gone, since it was watched.
  const QStringList watched = devices_.directories();
  if (!watched.isEmpty()) devices_.removePaths(watched);
  WatchDevices();
  Poll();
  settleStep_ = 0;
  if (!timing_.looksAfterChangeMs.empty()) settle_.start(timing_.looksAfterChangeMs.front());
}

void Gamepad::SettleLook() {
  ++wakeups_;
  Poll();
  const std::vector<int>& looks = timing_.looksAfterChangeMs;
  if (++settleStep_ < looks.size()) settle_.start(looks[settleStep_] - looks[settleStep_ - 1]);
}

Gamepad::~Gamepad() {
  feed_.stop();
  poll_.stop();
  repeat_.stop();
  settle_.stop();
  for (Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  if (sdlUp_) SDL_QuitSubSystem(kSubsystems);
}

QStringList Gamepad::PadNames() const {
  QStringList names;
  for (const Pad& pad : pads_) names << pad.name;
  return names;
}

Gamepad::Controls Gamepad::Pad::Held() const {
  const auto has = [this](int button) { return (buttons & Bit(button)) != 0; };
  Controls c = 0;
  const auto set = [&c](Control control, bool on) {
    if (on) c |= Controls{1} << control;
  };
  set(Left, has(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || stickX < 0);
  set(Right, has(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || stickX > 0);
  // SDL's stick Y grows downwards.
  set(Up, has(SDL_CONTROLLER_BUTTON_DPAD_UP) || stickY < 0);
  set(Down, has(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || stickY > 0);
  set(Jump, has(SDL_CONTROLLER_BUTTON_A) || has(SDL_CONTROLLER_BUTTON_B));
  set(Start, has(SDL_CONTROLLER_BUTTON_START));
  set(Select, has(SDL_CONTROLLER_BUTTON_BACK));
  set(Power, has(SDL_CONTROLLER_BUTTON_Y));
  return c;
}

void Gamepad::Poll() {
  if (!sdlUp_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) Handle(event);
  SetPollInterval();
}

void Gamepad::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // The device index may be stale by now; look at them all.
      OpenNewPads();
      break;
    case SDL_CONTROLLERDEVICEREMOVED: ClosePad(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Pad* pad = Find(event.cbutton.which); pad != nullptr && event.cbutton.button < 32) {
        const std::uint32_t bit = Bit(event.cbutton.button);
        pad->buttons = event.cbutton.state == SDL_PRESSED ? pad->buttons | bit : pad->buttons & ~bit;
        Update();
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (Pad* pad = Find(event.caxis.which)) {
        const int value = event.caxis.value;
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad->stickX = StickStep(pad->stickX, value);
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad->stickY = StickStep(pad->stickY, value);
        Update();
      }
      break;
    default:
      // Raw joystick events and anything else in SDL's queue.
      break;
  }
}

void Gamepad::OpenNewPads() {
  bool opened = false;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i) || Find(SDL_JoystickGetDeviceInstanceID(i)) != nullptr) continue;
    SDL_GameController* controller = SDL_GameControllerOpen(i);
    if (controller == nullptr) continue;
    Pad pad;
    pad.controller = controller;
    pad.instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    const char* name = SDL_GameControllerName(controller);
    pad.name = name != nullptr && *name != '\0' ? QString::fromUtf8(name) : QStringLiteral("Gamepad");
    pads_.push_back(pad);
    opened = true;
  }
  if (opened) {
    SetPollInterval();
    emit padsChanged(PadNames());
  }
}

void Gamepad::ClosePad(std::int32_t instance) {
  const auto it = std::find_if(pads_.begin(), pads_.end(), [instance](const Pad& p) { return p.instance == instance; });
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->controller);
  pads_.erase(it);
  // SDL lets go of a removed pad's controls before it reports the removal;
  // this makes sure whatever it held is let go, as on a key release.
  Update();
  SetPollInterval();
  emit padsChanged(PadNames());
}

Gamepad::Pad* Gamepad::Find(std::int32_t instance) {
  for (Pad& pad : pads_) {
    if (pad.instance == instance) return &pad;
  }
  return nullptr;
}

void Gamepad::Update() {
  Controls now = 0;
  for (const Pad& pad : pads_) now |= pad.Held();
  const Controls before = held_;
  held_ = now;
  for (int c = 0; c < kControlCount; ++c) {
    const Controls bit = Controls{1} << c;
    if ((before & bit) != 0 && (now & bit) == 0) Release(static_cast<Control>(c));
  }
  for (int c = 0; c < kControlCount; ++c) {
    const Controls bit = Controls{1} << c;
    if ((before & bit) == 0 && (now & bit) != 0) Press(static_cast<Control>(c));
  }
}

void Gamepad::Press(Control c) {
  switch (c) {
    case Left:
    case Right:
    case Up:
    case Down:
    case Jump:
      // As on a keyboard, only the key pressed last repeats.
      repeatKey_ = kKeys[c];
      repeat_.start(timing_.repeatDelayMs);
      emit keyDown(repeatKey_);
      break;
    case Start: emit startDown(); break;
    case Select: emit gameSelect(); break;
    case Power: emit power(); break;
    case kControlCount: break;
  }
}

void Gamepad::Release(Control c) {
  if (c > Jump) {
    if (c == Start) emit startUp();
    return;
  }
  const Key key = kKeys[c];
  if (repeat_.isActive() && repeatKey_ == key) repeat_.stop();
  emit keyUp(key);
}

void Gamepad::Repeat() {
  if (repeat_.interval() != timing_.repeatIntervalMs) repeat_.start(timing_.repeatIntervalMs);
  emit keyDown(repeatKey_);
}

void Gamepad::SetPollInterval() {
  if (pads_.empty() && Watching()) {
    poll_.stop();  // hot-plug comes from the watched folder
    return;
  }
  const int wanted = pads_.empty() ? timing_.idlePollMs : timing_.activePollMs;
  // Setting the interval restarts the timer: only on a change.
  if (poll_.interval() != wanted) poll_.setInterval(wanted);
  if (!poll_.isActive()) poll_.start();
}

}  // namespace vinelark
