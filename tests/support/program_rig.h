// The whole program as users run it, for the shell's tests: on the user's
// settings file (in the test's ConfigFolder) or a store given, a seeded random source, a sound player never
// opened and a wall clock stepped by the test; the dialogs answered by the
// test. A test changes the desktop it is given before the program is made.
#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "program.h"
#include "settings_store.h"
#include "sound_player.h"
#include "test_doubles.h"

namespace vinelark {

// The user's settings file, in a folder that outlives the runs made in it.
class ConfigFolder {
 public:
  ConfigFolder() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path()); }
  QString Path() const { return dir_.path(); }
  // Raw text under a name of the settings file, and every name it holds.
  void StoreText(const QString& name, const QString& text) {
    QSettings file(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvel"), QStringLiteral("Tandrup"));
    file.setValue(name, text);
  }
  QStringList Keys() const {
    QSettings file(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quorvel"), QStringLiteral("Tandrup"));
    return file.allKeys();
  }
  int Stored(const std::string& name) { return QtSettingsStore().ReadInteger(name, -99); }

 private:
  QTemporaryDir dir_;
};

struct ProgramRig {
  // `store`: the settings the program reads, or the user's settings file;
  // `seed` writes to it before the program reads it.
  explicit ProgramRig(std::function<void(Program::Desktop&)> adjust = {}, SettingsStore* store = nullptr,
                      std::function<void(SettingsStore&)> seed = {})
      : settings(store != nullptr ? *store : ownSettings) {
    if (seed) seed(settings);
    Program::Desktop d = Desktop();
    if (adjust) adjust(d);
    program = std::make_unique<Program>(QString(), d);
  }
  Program::Desktop Desktop() {
    Program::Desktop d;
    d.settings = &settings;
    d.random = &random;
    d.sound = &player;
    d.now = [this] { return now; };
    d.trace = &trace;
    d.gamepads = false;
    d.keeper.message = [this](const QString&, const QString& text) { messages.push_back(text.toStdString()); };
    d.keeper.savePath = [this](const QString& offered) {
      proposed = offered;
      return savePath;
    };
    d.keeper.playPath = [this] { return playPath; };
    d.keeper.date = [] { return QStringLiteral("2026-12-30T12:00:00"); };
    d.timeTravel.message = d.keeper.message;
    d.timeTravel.date = [] { return QStringLiteral("2026-12-30 12:00"); };
    d.timeTravel.folder = states.path();
    d.timeTravel.releaseGraceMs = 0;  // the keys' releases come as sent
    d.splash.beep = [] {};
    d.splash.open = [](const QUrl&) {};
    return d;
  }
  // The wall clock moves on in wake-ups no later than a real one would be.
  void Step(int64_t ms, int64_t wake = 100) {
    for (; ms > 0; ms -= wake) {
      now += std::min(ms, wake);
      program->Shown().Sync();
    }
  }

  QtSettingsStore ownSettings;
  SettingsStore& settings;
  SeededRandom random{20261230};
  SoundPlayer player;  // never opened: silent, and pausing it does nothing
  std::ostringstream trace;
  int64_t now = 0;
  std::vector<std::string> messages;
  QString savePath;  // what the save dialog answers
  QString proposed;  // what it was offered
  QString playPath;  // what the open dialog answers
  QTemporaryDir states;
  std::unique_ptr<Program> program;
};

}  // namespace vinelark
