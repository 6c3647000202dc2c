// Keeping games in the real window (offscreen, stepped clock): a game
// played with every kind of input and saved replays to the window's own
// live trace; every recorded game plays back in the window to its trace;
// a playback leaves the user's settings file alone; bad files and a folder
// that cannot be written give a message and lose nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Unit1.h"
#include "controls.h"
#include "engine.h"
#include "hold_state.h"
#include "keeper.h"
#include "play_core.h"
#include "popup_menu.h"
#include "program.h"
#include "program_rig.h"
#include "recorded_run.h"
#include "replay_codec.h"
#include "replay_run.h"
#include "resident_memory.h"
#include "script_player.h"
#include "settings_store.h"
#include "shown_name.h"
#include "small_disk.h"
#include "sound_player.h"
#include "state_file.h"
#include "test_doubles.h"
#include "time_travel.h"
#include "trace_file.h"

namespace vinelark {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Replayed(const std::string& text) {
  ReplayScript script;
  std::string error;
  EXPECT_TRUE(ParseReplay(text, script, error)) << error;
  std::ostringstream out, err;
  EXPECT_EQ(RunReplay(std::move(script), out, err), 0) << err.str();
  return out.str();
}

// The program as users run it, on the user's real settings file in a
// folder of the test's own, a seeded random source, a sound player never
// opened and a stepped wall clock (the shared program rig).
class Kept : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.SetSoundOn(true);  // as PLAY with a sound output chosen
  }
  // The wall clock moves on in wake-ups no later than a real one would be.
  void Step(int64_t ms) { rig.Step(ms, 250); }
  void Click(const char* element, bool hold = false) {
    const QPoint at = form.FindElement(QString::fromLatin1(element))->rect.center();
    QTest::mousePress(&form, Qt::LeftButton, {}, at);
    if (hold) Step(600);
    QTest::mouseRelease(&form, Qt::LeftButton, {}, at);
  }
  void Press(Qt::Key key, int heldMs) {
    QTest::keyPress(&form, key);
    Step(heldMs);
    QTest::keyRelease(&form, key);
  }
  // Plays a file to its end; false when it never ends.
  bool PlayToTheEnd(const QString& path) {
    if (!keeper.PlayBack(path)) return false;
    for (int i = 0; i < 4000 && !program.Shown().Ended(); ++i) Step(250);
    return program.Shown().Ended();
  }
  QString Temp(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

  ConfigFolder config;
  QTemporaryDir folder;
  // Stored before the engine reads them.
  ProgramRig rig{{}, nullptr, [](SettingsStore& s) {
                   s.WriteInteger("HiScoreA", 40);
                   s.WriteInteger("SoundMode", 2);
                   s.WriteInteger("FirstRun", 1);
                 }};
  SettingsStore& settings = rig.settings;
  std::ostringstream& liveTrace = rig.trace;
  int64_t& now = rig.now;
  std::vector<std::string>& messages = rig.messages;
  QString& savePath = rig.savePath;
  QString& proposed = rig.proposed;
  QString& playPath = rig.playPath;
  Program& program = *rig.program;
  TForm1& form = program.Form();
  GameKeeper& keeper = program.Keeper();
  WallClock& live = program.Shown();
  Engine& engine = program.UserEngine();
  RecordedRun& run = program.Run();
  GameClock& clock = engine.Clock();
  QMenu& options = *program.Menu().PM_Options;
};

TEST_F(Kept, AGameSavedReplaysToTheWindowsLiveTrace) {
  Click("Puls_GameOn");
  Click("Puls_Game");
  Click("Puls_Game");
  Click("Puls_Start", true);
  Step(5000);
  for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Control, Qt::Key_Down, Qt::Key_Left}) {
    Press(key, 180);
    Step(400);
  }
  program.SetPaused(true);
  EXPECT_TRUE(form.PausedLook());
  Press(Qt::Key_Right, 100);  // ignored: the game is paused
  Step(4000);
  program.SetPaused(false);
  Step(300);
  Press(Qt::Key_Left, 200);
  Step(20000);  // the rubbers run into the man: misses, sounds, maybe a game over
  program.Hold().PM_Pause->trigger();
  Step(1000);
  program.Hold().PM_Pause->trigger();
  ASSERT_TRUE(live.Send({Input::Kind::Reset}));  // the menu's hi-score reset
  Step(500);
  ASSERT_TRUE(keeper.SaveTo(Temp("kept.txt")));
  EXPECT_TRUE(messages.empty());
  run.Flush();

  const std::string saved = ReadAll(Temp("kept.txt").toStdString());
  EXPECT_NE(saved.find("\nsetting HiscoreA 40\n"), std::string::npos) << saved.substr(0, 300);
  EXPECT_NE(saved.find(" key Right down\n"), std::string::npos);
  EXPECT_NE(saved.find(" reset\n"), std::string::npos);
  EXPECT_NE(saved.find("\nrandom "), std::string::npos);
  EXPECT_EQ(saved.rfind(std::to_string(clock.Now()) + " end\n"), saved.size() - std::to_string(clock.Now()).size() - 5);
  const std::string trace = liveTrace.str();
  EXPECT_NE(trace.find(" sound "), std::string::npos);
  EXPECT_NE(trace.find(" write HiScoreA 0"), std::string::npos);
  EXPECT_EQ(Replayed(saved), trace);
}

TEST_F(Kept, AGameWithoutSoundSavedReplaysToItsSilentTrace) {
  engine.SetSoundOn(false);  // as PLAY with "(no sound)"
  Click("Puls_GameOn");
  Click("Puls_Start", true);
  Step(5000);
  Press(Qt::Key_Left, 180);
  Step(20000);  // misses: sounds the game does not make
  ASSERT_TRUE(keeper.SaveTo(Temp("silent.txt")));
  run.Flush();
  const std::string saved = ReadAll(Temp("silent.txt").toStdString());
  EXPECT_NE(saved.find("\nsound off\n"), std::string::npos) << saved.substr(0, 300);
  const std::string trace = liveTrace.str();
  EXPECT_EQ(trace.find(" sound "), std::string::npos);
  EXPECT_NE(trace.find(" Im_Miss on"), std::string::npos);
  EXPECT_EQ(Replayed(saved), trace);
}

// The whole program through its dialog and menu: PLAY, a game, a pause, a
// save, a recorded game played back and stopped. The window, the menu and
// the sound follow the one pause; the saved game replays to the live trace.
TEST_F(Kept, OneProgramPlaysPausesSavesPlaysBackAndStops) {
  QTest::mouseClick(program.Splash().Puls_Play, Qt::LeftButton);
  ASSERT_FALSE(program.Splash().isVisible());
  EXPECT_FALSE(engine.State().SoundOn) << "the stored choice is (no sound)";
  Click("Puls_GameOn");
  Click("Puls_Start", true);
  Step(5000);
  Press(Qt::Key_Left, 150);
  Step(700);
  Press(Qt::Key_Control, 100);

  program.Hold().PM_Pause->trigger();
  EXPECT_TRUE(program.Paused());
  EXPECT_TRUE(form.PausedLook());
  EXPECT_TRUE(program.Hold().PM_Pause->isChecked());
  const int64_t pausedAt = clock.Now();
  Press(Qt::Key_Right, 100);  // unheard
  Step(3000);
  EXPECT_EQ(clock.Now(), pausedAt);
  program.Hold().PM_Pause->trigger();
  EXPECT_FALSE(program.Paused() || form.PausedLook() || program.Hold().PM_Pause->isChecked());
  Step(8000);

  savePath = Temp("whole.txt");
  keeper.PM_Save->trigger();
  ASSERT_TRUE(messages.empty()) << messages.front();
  run.Flush();
  const std::string traceWhenSaved = liveTrace.str();

  playPath = QStringLiteral(VINELARK_RECORDINGS_DIR "/b_hit_standing_still.txt");
  keeper.PM_PlayBack->trigger();
  ASSERT_TRUE(keeper.PlayingBack());
  EXPECT_TRUE(program.Core().PlayingBack());
  const Engine::Moment userGame = engine.Save();
  EXPECT_NE(program.Core().UserHeld() & PlayCore::kPaused, 0u) << "the user's game waits, paused, for the playback";
  EXPECT_FALSE(program.Paused() || form.PausedLook()) << "the playback is not paused";
  Step(3000);
  program.Hold().PM_Pause->trigger();  // the pause acts on the game shown
  EXPECT_TRUE(program.Shown().Paused());
  ASSERT_TRUE(keeper.PM_StopPlayback->isEnabled());
  keeper.PM_StopPlayback->trigger();
  EXPECT_FALSE(keeper.PlayingBack());
  EXPECT_FALSE(program.Core().PlayingBack());
  // Given back exactly as it was: paused, and the window says so.
  EXPECT_TRUE(engine.Save() == userGame);
  EXPECT_TRUE(program.Paused() && form.PausedLook() && program.Hold().PM_Pause->isChecked());
  EXPECT_TRUE(messages.empty()) << messages.front();

  EXPECT_EQ(Replayed(ReadAll(savePath.toStdString())), traceWhenSaved);
}

// CTRL held when the save dialog takes the keyboard: its release goes to the
// dialog. The game hears it let go first, so the jump button does not stay
// pressed and the saved game holds the release.
TEST_F(Kept, AKeyHeldIsLetGoBeforeTheDialog) {
  Click("Puls_GameOn");
  QTest::keyPress(&form, Qt::Key_Control);
  ASSERT_FALSE(form.FindElement(QStringLiteral("Puls_Jump"))->shown);
  Step(300);
  savePath = Temp("ctrl.txt");
  keeper.PM_Save->trigger();
  EXPECT_TRUE(form.FindElement(QStringLiteral("Puls_Jump"))->shown);
  const std::string saved = ReadAll(savePath.toStdString());
  EXPECT_NE(saved.find("300 key Ctrl up\n"), std::string::npos) << saved;
  // Pausing lets go the same way: a release during the pause goes unheard.
  QTest::keyPress(&form, Qt::Key_Control);
  program.SetPaused(true);
  EXPECT_TRUE(form.FindElement(QStringLiteral("Puls_Jump"))->shown);
  program.SetPaused(false);
}

std::vector<fs::path> RecordedGames() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(VINELARK_RECORDINGS_DIR)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The lines of a trace between the two that mark a playback of `file`.
std::string PlaybackLines(const std::string& trace, const std::string& file, bool* marked = nullptr) {
  const std::string starts = "# playback of " + file + " starts\n", ends = "# playback of " + file + " ends at ";
  const size_t from = trace.find(starts), to = trace.find(ends);
  if (marked != nullptr) *marked = from != std::string::npos && to != std::string::npos && from < to;
  if (from == std::string::npos || to == std::string::npos || to < from) return {};
  return trace.substr(from + starts.size(), to - from - starts.size());
}

TEST_F(Kept, EveryRecordedGamePlaysBackInTheWindowToItsTrace) {
  const std::vector<fs::path> games = RecordedGames();
  ASSERT_GE(games.size(), 5u);
  for (const fs::path& game : games) {
    ASSERT_TRUE(PlayToTheEnd(QString::fromStdString(game.string()))) << game;
    const std::string trace = liveTrace.str();  // its lines end where it stopped
    fs::path expected = game;
    expected.replace_extension(".trace");
    EXPECT_TRUE(PlaybackLines(trace, game.string()) == ReadAll(expected))
        << game.filename() << " played back differently";
    // The window shows the playback's last picture.
    const Screen& shown = program.Shown().engine().Screen();
    for (SegmentId id = 0; id < kSegmentCount; ++id) {
      ASSERT_EQ(form.FindElement(QString::fromStdString(SegmentName(id)))->shown, shown.Lit(id)) << SegmentName(id);
    }
    keeper.StopPlayback();
  }
  EXPECT_TRUE(messages.empty()) << messages.front();
}

// A file dropped on the unit plays back as one chosen by F8; a drag of
// anything but one local file is not taken.
TEST_F(Kept, ARecordedGameDroppedOnTheWindowPlaysBack) {
  auto drag = [&](const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = form.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&form, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&form, &drop);
    QCoreApplication::processEvents();
    return enter.isAccepted();
  };
  const fs::path game = RecordedGames().front();
  const QUrl file = QUrl::fromLocalFile(QString::fromStdString(game.string()));
  EXPECT_FALSE(drag({file, file})) << "two files";
  EXPECT_FALSE(drag({QUrl("https://vinelark.example.org/game.txt")}));
  EXPECT_FALSE(keeper.PlayingBack());
  EXPECT_TRUE(form.acceptDrops());

  EXPECT_TRUE(drag({file}));
  ASSERT_TRUE(keeper.PlayingBack());
  for (int i = 0; i < 4000 && !program.Shown().Ended(); ++i) Step(250);
  fs::path expected = game;
  expected.replace_extension(".trace");
  EXPECT_TRUE(PlaybackLines(liveTrace.str(), game.string()) == ReadAll(expected)) << "played back differently";
  keeper.StopPlayback();
  // Not a recorded game: the playback's own message, and the game goes on.
  const QString junk = Temp("junk.txt");
  QFile out(junk);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("not a game\n");
  out.close();
  EXPECT_TRUE(drag({QUrl::fromLocalFile(junk)}));
  EXPECT_FALSE(keeper.PlayingBack());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("junk.txt"), std::string::npos) << messages[0];
}

// --trace: the user's lines, the playback's between the lines that mark
// it (the same as the replay program's), then the user's again.
TEST_F(Kept, APlaybackGoesToTheUsersTraceBetweenItsMarks) {
  Click("Puls_GameOn");
  Click("Puls_Start", true);
  Step(6000);  // past the start scene: the man stands at the bottom right
  const std::string file = VINELARK_RECORDINGS_DIR "/b_six_rescues.txt";
  ASSERT_TRUE(keeper.PlayBack(QString::fromStdString(file)));
  const std::string before = liveTrace.str();
  EXPECT_NE(before.find(" Im_Man1101 on\n"), std::string::npos) << "the user's game so far";
  Step(7000);
  keeper.StopPlayback();
  EXPECT_TRUE(program.Paused()) << "the user's game given back as it was, paused";
  program.SetPaused(false);  // the user's own game again: the man walks off his cell
  Press(Qt::Key_Left, 150);
  Step(2000);
  run.Flush();

  const std::string trace = liveTrace.str();
  bool marked = false;
  const std::string played = PlaybackLines(trace, file, &marked);
  ASSERT_TRUE(marked) << trace.substr(0, 2000);
  ASSERT_FALSE(played.empty());
  const std::string replayed = Replayed(ReadAll(file));
  EXPECT_EQ(replayed.substr(0, played.size()), played) << "the playback's lines are the replay's, to where it stopped";
  EXPECT_NE(trace.find(" ms\n", trace.find("# playback of " + file + " ends at ")), std::string::npos);
  EXPECT_EQ(trace.substr(0, before.size()), before);
  EXPECT_NE(trace.find(" Im_Man1101 off\n", trace.find(" ends at ")), std::string::npos) << "the user's lines after it";
}

TEST_F(Kept, APlaybackNeverChangesTheUsersSettingsFile) {
  const std::string file = rig.ownSettings.Location();
  const std::string before = ReadAll(file);
  Click("Puls_GameOn");  // the user's unit is on: it waits, paused
  // These two write hi-scores as they play.
  for (const char* name : {"reset_hiscores_during_a_game.txt", "b_six_rescues.txt"}) {
    ASSERT_TRUE(PlayToTheEnd(QStringLiteral(VINELARK_RECORDINGS_DIR "/%1").arg(QString::fromLatin1(name))));
    keeper.StopPlayback();
  }
  EXPECT_EQ(ReadAll(file), before);
  EXPECT_EQ(engine.State().GameState, GameState::Idle) << "back to the user's unit as it was";
  EXPECT_FALSE(program.Core().PlayingBack());
  EXPECT_EQ(engine.State().HiA, 40);
  EXPECT_TRUE(program.Paused());
  program.SetPaused(false);
  EXPECT_TRUE(live.Send({Input::Kind::Power})) << "the user's inputs count again";
}

TEST_F(Kept, EscStopsThePlaybackAndOnlyTheNextEscExits) {
  int exits = 0;  // the menu's "Exit", whose shortcut is Esc
  QObject::connect(program.Menu().PM_10Exit, &QAction::triggered, [&] { ++exits; });
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  ASSERT_TRUE(keeper.PlayBack(QStringLiteral(VINELARK_RECORDINGS_DIR "/b_six_rescues.txt")));
  Step(2000);
  QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
  EXPECT_FALSE(keeper.PlayingBack());
  EXPECT_EQ(exits, 0);
  QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
  EXPECT_EQ(exits, 1);
}

struct BadFile {
  const char* name;
  std::function<std::string()> text;
  const char* message;  // expected in the message; nullptr: a working playback
};
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

std::string Huge() {
  std::string text = "0 power\n300 start down\n1000 start up\nrandom";
  for (int i = 0; i < 200000; ++i) text += " 3";
  text += "\n";
  for (int i = 0; i < 500000; ++i) {
    const std::string t = std::to_string(1200 + i * 10);
    text += t + " key Left down\n" + t + " key Left up\n";
  }
  return text;
}

const BadFile kBadFiles[] = {
    {"malformed", [] { return std::string("0 power\n5 jump\n"); },
     ": line 2: not a setting, sound, random or timed event line"},
    {"out_of_order", [] { return std::string("50 power\n40 power\n"); },
     ": line 2: time 40 is earlier than the line before"},
    {"truncated_mid_line",
     [] {
       const std::string full = ReadAll(fs::path(VINELARK_RECORDINGS_DIR) / "b_six_rescues.txt");
       return full.substr(0, full.find(" key Left down") + 5);
     },
     ": not a setting, sound, random or timed event line"},
    {"truncated_draws", [] { return std::string("0 power\n300 start down\n1000 start up\nrandom 1 2\n60000 end\n"); },
     "The recorded random draws ran out at "},
    {"binary",
     [] {
       std::mt19937 bytes(5);
       std::string text;
       for (int i = 0; i < 4096; ++i) text += static_cast<char>(bytes() & 0xFF);
       return text;
     },
     ": line 1: "},
    {"empty", [] { return std::string(); }, nullptr},
    {"huge", Huge, nullptr},
    {"line_too_long", [] { return "0 power\nrandom" + std::string(2 * 1024 * 1024, '7') + "\n"; },
     ": line 2: longer than 1048576 bytes"},
    {"time_of_19_digits", [] { return std::string("0 power\n1234567890123456789 end\n"); },
     ": line 2: time 1234567890123456789 is beyond 24 hours (86400000 ms)"},
};

class KeptBadFile : public Kept, public ::testing::WithParamInterface<BadFile> {};

TEST_P(KeptBadFile, GivesAMessageOrAWorkingPlaybackAndTheGameGoesOn) {
  Click("Puls_GameOn");
  {
    std::ofstream out(Temp("bad.txt").toStdString(), std::ios::binary);
    out << GetParam().text();
  }
  const bool started = keeper.PlayBack(Temp("bad.txt"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !keeper.Reading(); }, 60000));  // a big file is read meanwhile
  for (int i = 0; i < 400 && keeper.PlayingBack() && !program.Shown().Ended(); ++i) Step(250);
  QTest::qWait(1);  // the message after draws ran out comes from the event loop
  if (GetParam().message == nullptr) {
    EXPECT_TRUE(started && messages.empty()) << (messages.empty() ? "" : messages.front());
    keeper.StopPlayback();
    return;
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(GetParam().message), std::string::npos) << messages[0];
  EXPECT_FALSE(keeper.PlayingBack());
  if (!started) {
    EXPECT_NE(engine.State().GameState, GameState::Off) << "a refused file leaves the running game alone";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, KeptBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The save dialog opens in the documents folder, else in the home folder,
// never in the folder the program runs in (its install folder); a name
// typed without .txt gets it.
TEST_F(Kept, SavingProposesTheUsersFolderAndNamesTheFileAsRecordedGames) {
  QTemporaryDir home, install;
  const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
  const QString oldCwd = QDir::currentPath();
  qputenv("HOME", QFile::encodeName(home.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
  QDir::setCurrent(install.path());
  savePath = Temp("typed");
  auto save = [&] { keeper.PM_Save->trigger(); };
  save();
  EXPECT_EQ(QFileInfo(proposed).path(), home.path()) << "no documents folder: the home folder";
  ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
  save();
  EXPECT_EQ(QFileInfo(proposed).path(), home.filePath(QStringLiteral("Documents")));
  QDir::setCurrent(oldCwd);
  qputenv("HOME", oldHome);
  if (oldConfig.isEmpty()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", oldConfig);
  }
  EXPECT_TRUE(QFileInfo::exists(Temp("typed.txt")));
  EXPECT_FALSE(QFileInfo::exists(Temp("typed")));
  savePath = Temp("Kept.TXT");
  save();
  EXPECT_TRUE(QFileInfo::exists(Temp("Kept.TXT")));
  EXPECT_TRUE(messages.empty());
}

// During a playback the user's own run is powered off: there is nothing of
// it to save, and the playback is not the user's.
TEST_F(Kept, SavingIsOffDuringAPlayback) {
  ASSERT_TRUE(keeper.PM_Save->isEnabled());
  ASSERT_TRUE(keeper.PlayBack(QStringLiteral(VINELARK_RECORDINGS_DIR "/b_six_rescues.txt")));
  EXPECT_FALSE(keeper.PM_Save->isEnabled());
  savePath = Temp("during.txt");
  keeper.PM_Save->trigger();
  EXPECT_FALSE(QFileInfo::exists(savePath));
  keeper.StopPlayback();
  EXPECT_TRUE(keeper.PM_Save->isEnabled());
  keeper.PM_Save->trigger();
  EXPECT_TRUE(QFileInfo::exists(savePath));
}

// What "Play back a game..." (with "All files") or --play may be given that
// is no recorded game's file: refused at once, with the reason, and the
// running game goes on. Each could hold the window for good or take all
// memory before.
struct NotAFile {
  const char* name;
  std::function<std::string(const std::string& dir)> place;
  const char* says;
};

void PrintTo(const NotAFile& f, std::ostream* os) { *os << f.name; }

const NotAFile kNotFiles[] = {
    {"fifo_without_writer",
     [](const std::string& dir) {
       ::mkfifo((dir + "/game.txt").c_str(), 0600);
       return dir + "/game.txt";
     },
     "': it is a pipe, not a regular file."},
    {"dev_zero", [](const std::string&) { return std::string("/dev/zero"); }, "it is a device, not a regular file"},
    {"dev_urandom", [](const std::string&) { return std::string("/dev/urandom"); },
     "it is a device, not a regular file"},
    {"link_to_dev_zero",
     [](const std::string& dir) {
       fs::create_symlink("/dev/zero", dir + "/zero.txt");
       return dir + "/zero.txt";
     },
     "it is a device, not a regular file"},
    {"folder",
     [](const std::string& dir) {
       fs::create_directory(dir + "/games");
       return dir + "/games";
     },
     "': it is a folder."},
    {"over_256_MB",
     [](const std::string& dir) {
       std::ofstream(dir + "/sparse.txt") << "0 power\n";
       fs::resize_file(dir + "/sparse.txt", 300LL * 1024 * 1024);  // takes no room
       return dir + "/sparse.txt";
     },
     "it is far too large for a recorded game (over 256 MB)."},
};

class KeptNotAFile : public Kept, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(KeptNotAFile, IsRefusedAtOnceAndTheGameGoesOn) {
  Click("Puls_GameOn");
  const std::string path = GetParam().place(folder.path().toStdString());
  EXPECT_FALSE(keeper.PlayBack(QString::fromStdString(path)));
  EXPECT_FALSE(keeper.Reading());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("'" + path + "'", 0), 0u) << messages[0];
  EXPECT_NE(messages[0].find(GetParam().says), std::string::npos) << messages[0];
  EXPECT_NE(engine.State().GameState, GameState::Off) << "a refused file leaves the running game alone";
}

INSTANTIATE_TEST_SUITE_P(Places, KeptNotAFile, ::testing::ValuesIn(kNotFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// A recorded game of a few MB: longer than hours of play.
std::string BigGame() {
  const std::string game = ReadAll(fs::path(VINELARK_RECORDINGS_DIR) / "b_six_rescues.txt");
  const size_t endLine = game.rfind('\n', game.size() - 2) + 1;  // "T end"
  int64_t t = std::stoll(game.substr(endLine)) + 1000;
  std::string text = game.substr(0, endLine);
  for (int i = 0; i < 120000; ++i, t += 20)
    text += std::to_string(t) + " key Up down\n" + std::to_string(t) + " key Up up\n";
  return text;
}

// The window answers while a big file is read: the reading is not done
// inside the call, and the playback starts once it is done.
TEST_F(Kept, ABigFileIsReadWhileTheWindowAnswers) {
  Click("Puls_GameOn");
  const std::string text = BigGame();
  ASSERT_GT(text.size(), 2u * 1024 * 1024);
  std::ofstream(Temp("big.txt").toStdString(), std::ios::binary) << text;
  ASSERT_TRUE(keeper.PlayBack(Temp("big.txt")));
  EXPECT_FALSE(keeper.PlayingBack()) << "read inside the call: the window waited for it";
  EXPECT_TRUE(keeper.Reading());
  EXPECT_TRUE(keeper.PM_StopPlayback->isEnabled());
  EXPECT_NE(engine.State().GameState, GameState::Off) << "the user's game goes on while the file is read";
  ASSERT_TRUE(QTest::qWaitFor([&] { return keeper.PlayingBack(); }, 60000));
  EXPECT_FALSE(keeper.Reading());
  EXPECT_NE(engine.State().GameState, GameState::Off);
  EXPECT_NE(program.Core().UserHeld() & PlayCore::kPaused, 0u) << "the user's game waits, paused, for the playback";
  keeper.StopPlayback();
  EXPECT_TRUE(messages.empty()) << messages.front();

  // Stopped while it is read: nothing starts and nothing is said.
  ASSERT_TRUE(keeper.PlayBack(Temp("big.txt")));
  keeper.PM_StopPlayback->trigger();
  EXPECT_FALSE(keeper.Reading());
  // The stop joined the reader: what it posted at its end is delivered.
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(keeper.PlayingBack());
  EXPECT_TRUE(messages.empty());
  // A second file asked for while one is read takes its place.
  ASSERT_TRUE(keeper.PlayBack(Temp("big.txt")));
  ASSERT_TRUE(keeper.PlayBack(QStringLiteral(VINELARK_RECORDINGS_DIR "/b_six_rescues.txt")));
  EXPECT_TRUE(keeper.PlayingBack());
  QCoreApplication::sendPostedEvents();  // the first reader's end, joined
  EXPECT_TRUE(messages.empty());
}

TEST_F(Kept, SavingIntoAFolderThatCannotBeWrittenLosesNothing) {
  Click("Puls_GameOn");
  Click("Puls_Start", true);
  Step(3000);
  { std::ofstream blocker(Temp("not_a_folder").toStdString()); }
  EXPECT_FALSE(keeper.SaveTo(Temp("not_a_folder") + "/kept.txt"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("could not be saved to"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("not_a_folder"), std::string::npos) << messages[0];
  ASSERT_TRUE(keeper.SaveTo(Temp("elsewhere.txt")));
  const std::string saved = ReadAll(Temp("elsewhere.txt").toStdString());
  EXPECT_NE(saved.find("0 power\n"), std::string::npos);
  EXPECT_NE(saved.find(" start up\n"), std::string::npos);
}

// Where a save fails, and what must come of it: a message with the
// system's reason, and whatever was at the name before (a file, a device,
// nothing) left as it was.
struct FailedSave {
  const char* name;
  // Makes the place to save to in `dir` (a small disk when one is needed).
  std::function<std::string(const std::string& dir)> place;
  const char* reason;
  bool needsSmallDisk;
};

constexpr const char* kOldGame = "# the game saved before\n0 power\n100 end\n";

std::string OldFileIn(const std::string& dir) {
  const std::string path = dir + "/kept.txt";
  std::ofstream(path, std::ios::binary) << kOldGame;
  return path;
}

// A character device like /dev/null (minor 3) or /dev/full (7) in dir;
// empty where nodes cannot be made.
std::string DeviceIn(const std::string& dir, const std::string& name, unsigned minor) {
  const std::string path = dir + "/" + name;
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0 ? path : std::string();
}

const FailedSave kFailedSaves[] = {
    {"full_disk_8_KiB_free", OldFileIn, "No space left on device", true},
    {"full_disk_nothing_free", [](const std::string& dir) { return dir + "/new.txt"; }, "No space left on device",
     true},
    {"file_size_limit", OldFileIn, "File too large", false},
    // Device nodes of the test's own: a save that replaced them must not
    // take the machine's /dev/full or /dev/null with it.
    {"full_device", [](const std::string& dir) { return DeviceIn(dir, "full.txt", 7); }, "not a regular file", false},
    {"null_device", [](const std::string& dir) { return DeviceIn(dir, "null.txt", 3); }, "not a regular file", false},
    {"link_to_a_device",
     [](const std::string& dir) {
       const std::string device = DeviceIn(dir, "device", 3);
       if (device.empty()) return device;
       fs::create_symlink(device, dir + "/linked.txt");
       return dir + "/linked.txt";
     },
     "it is a link, and a file is never written through a link", false},
    {"fifo",
     [](const std::string& dir) {
       ::mkfifo((dir + "/pipe.txt").c_str(), 0600);
       return dir + "/pipe.txt";
     },
     "not a regular file", false},
    {"folder",
     [](const std::string& dir) {
       fs::create_directory(dir + "/games.txt");
       return dir + "/games.txt";
     },
     "it is a folder", false},
};

void PrintTo(const FailedSave& f, std::ostream* os) { *os << f.name; }

class KeptFailedSave : public Kept, public ::testing::WithParamInterface<FailedSave> {};

// What a path holds, to compare before and after: its kind and its bytes.
std::string Holding(const std::string& path) {
  std::error_code ec;
  const fs::file_status s = fs::symlink_status(path, ec);
  if (ec || !fs::exists(s)) return "nothing";
  if (fs::is_symlink(s)) return "link to " + fs::read_symlink(path).string();
  if (fs::is_regular_file(s)) return "file: " + ReadAll(path);
  return "kind " + std::to_string(static_cast<int>(s.type()));
}

TEST_P(KeptFailedSave, SaysWhyAndLeavesWhatWasThere) {
  const FailedSave& f = GetParam();
  SmallDisk disk(64 * 1024);
  if (f.needsSmallDisk && !disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
  const std::string dir = f.needsSmallDisk ? disk.Path("") : folder.path().toStdString();
  const std::string path = f.place(dir);
  if (path.empty()) GTEST_SKIP() << "device nodes cannot be made here: " << std::strerror(errno);
  Click("Puls_GameOn");
  for (int i = 0; i < 400; ++i) Press(Qt::Key_Left, 5);  // about 16 KB of game
  const std::string before = Holding(path);
  if (std::string(f.name) == "full_disk_8_KiB_free") disk.FillLeaving(8 * 1024);
  if (std::string(f.name) == "full_disk_nothing_free") disk.FillLeaving(0);

  rlimit unlimited{};
  ::getrlimit(RLIMIT_FSIZE, &unlimited);
  if (std::string(f.name) == "file_size_limit") {
    const rlimit small{4096, unlimited.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  const bool saved = keeper.SaveTo(QString::fromStdString(path));
  ::setrlimit(RLIMIT_FSIZE, &unlimited);

  EXPECT_FALSE(saved);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(f.reason), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("'" + path + "'"), std::string::npos) << messages[0];
  EXPECT_EQ(Holding(path), before);
  if (f.needsSmallDisk) {
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), before == "nothing" ? 1 : 2)
        << "a temporary file was left behind";
  }
  // The game is still kept: it saves whole elsewhere.
  ASSERT_TRUE(keeper.SaveTo(Temp("elsewhere.txt")));
  EXPECT_EQ(Replayed(ReadAll(Temp("elsewhere.txt").toStdString())).empty(), false);
}

INSTANTIATE_TEST_SUITE_P(Places, KeptFailedSave, ::testing::ValuesIn(kFailedSaves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Kept, AFileNameIsShownQuotedWithoutItsControlCodes) {
  const QString path = Temp("no such folder") + QStringLiteral("/\x1b[2J\x1b]0;title\x07.txt");
  EXPECT_FALSE(keeper.SaveTo(path));
  EXPECT_FALSE(keeper.PlayBack(path));
  ASSERT_EQ(messages.size(), 2u);
  for (const std::string& m : messages) {
    EXPECT_EQ(m.find('\x1b'), std::string::npos) << m;
    EXPECT_NE(m.find("/\\x1B[2J\\x1B]0;title\\x07.txt': "), std::string::npos) << m;
  }
  EXPECT_NE(messages[1].find("No such file or directory"), std::string::npos) << messages[1];
}

TEST_F(Kept, TheProposedNameAndTheHeaderSayTheGameAndTheScoreAsShown) {
  const QString name = QFileInfo(keeper.ProposedPath()).fileName();
  EXPECT_TRUE(
      QRegularExpression(QStringLiteral("^vinelark-\\d{4}-\\d\\d-\\d\\d-\\d{4}-A-0\\.txt$")).match(name).hasMatch())
      << name.toStdString();
  Click("Puls_GameOn");
  Click("Puls_Game");  // game B
  Click("Puls_Start", true);
  Step(6000);
  ASSERT_EQ(engine.State().GameState, GameState::GameB);
  EngineTestSeam(engine).Fields().Score = 332;  // the readout shows 3320
  EXPECT_TRUE(keeper.ProposedPath().endsWith(QStringLiteral("-B-3320.txt"))) << keeper.ProposedPath().toStdString();
  EXPECT_NE(keeper.ReplayText().find("\n# score so far 3320, level 1\n"), std::string::npos) << keeper.ReplayText();
  EngineTestSeam(engine).Fields().GameState = GameState::GameOver;
  EXPECT_NE(keeper.ReplayText().find("\n# final score 3320, level 1\n"), std::string::npos) << keeper.ReplayText();
  const QStringList items = [&] {
    QStringList out;
    for (QAction* a : options.actions()) out << (a->isSeparator() ? "-" : a->text() + " " + a->shortcut().toString());
    return out;
  }();
  EXPECT_EQ(items.mid(0, 5),
            (QStringList{"Save this game... F6", "Play back a game... F8", "Stop playback ", "-", "Pause P"}));
}

// --- Time travel ---------------------------------------------------------------

class Travel : public Kept {
 protected:
  void SetUp() override {
    Kept::SetUp();
    QTest::mouseClick(program.Splash().Puls_Play, Qt::LeftButton);
    engine.SetSoundOn(true);
  }
  void StartGame() {
    Click("Puls_GameOn");
    Click("Puls_Start", true);
  }
  // Climbs and waits in turn, as a user might.
  void Play(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      Press(i % 3 == 0 ? Qt::Key_Up : (i % 3 == 1 ? Qt::Key_Right : Qt::Key_Left), 120);
      Step(880);
    }
  }
  // Backspace held for wallMs of the wall clock.
  void HoldBackspace(int64_t wallMs) {
    QTest::keyPress(&form, Qt::Key_Backspace);
    for (int64_t t = 0; t < wallMs; t += 20) {
      now += 20;
      travel.RewindStep();
    }
    QTest::keyRelease(&form, Qt::Key_Backspace);
  }
  // "Save this game" now: the file replays to the picture the window shows.
  void ExpectTheSavedGameEndsOnTheWindowsPicture() {
    ASSERT_TRUE(keeper.SaveTo(Temp("timeline.txt")));
    ReplayScript script;
    std::string error;
    ASSERT_TRUE(ParseReplay(ReadAll(Temp("timeline.txt").toStdString()), script, error)) << error;
    SilentSound silent;
    ScriptPlayer replayed(std::move(script), silent);
    replayed.RunToEnd();
    ASSERT_EQ(replayed.Halted(), ScriptPlayer::Halt::End);
    EXPECT_EQ(replayed.Now(), clock.Now());
    for (SegmentId id = 0; id < kSegmentCount; ++id) {
      ASSERT_EQ(form.FindElement(QString::fromStdString(SegmentName(id)))->shown, replayed.engine().Screen().Lit(id))
          << SegmentName(id);
    }
    EXPECT_EQ(replayed.engine().Screen().Readout(), engine.Screen().Readout());
  }

  TimeTravel& travel = program.Travel();
};

TEST_F(Travel, BackspaceHeldRewindsAtTenTimesTheGamesSpeedAndTheGameGoesOnFromThere) {
  StartGame();
  Play(12);
  const int64_t from = clock.Now();
  QTest::keyPress(&form, Qt::Key_Backspace);
  EXPECT_TRUE(travel.Rewinding());
  now += 300;
  travel.RewindStep();
  EXPECT_EQ(clock.Now(), from - 3000);
  EXPECT_TRUE(form.Sign().startsWith(QStringLiteral("\u25C0\u25C0"))) << form.Sign().toStdString();
  EXPECT_FALSE(form.PausedLook()) << "a rewind is no pause";
  for (SegmentId id = 0; id < kSegmentCount; ++id) {
    ASSERT_EQ(form.FindElement(QString::fromStdString(SegmentName(id)))->shown, engine.Screen().Lit(id));
  }
  QTest::keyRelease(&form, Qt::Key_Backspace);
  EXPECT_FALSE(travel.Rewinding());
  EXPECT_TRUE(form.Sign().isEmpty());
  EXPECT_EQ(clock.Now(), from - 3000);
  Step(1000);
  EXPECT_EQ(clock.Now(), from - 2000) << "live again from the moment shown";
  Play(5);
  HoldBackspace(200);  // a second rewind
  Play(3);
  ExpectTheSavedGameEndsOnTheWindowsPicture();
  run.Flush();
  EXPECT_NE(liveTrace.str().find(" rewound from " + std::to_string(from) + "\n"), std::string::npos);
}

TEST_F(Travel, ARewindStopsAtTheLastPowerOn) {
  Step(4000);  // the unit sits off
  StartGame();
  const int64_t on = 4000;
  Play(4);
  HoldBackspace(5000);
  EXPECT_EQ(clock.Now(), on);
  EXPECT_TRUE(engine.Console().powerOn);
  Play(2);
  ExpectTheSavedGameEndsOnTheWindowsPicture();
}

TEST_F(Travel, F5SavesAStateF7LoadsItPausedWithASignAndPPlaysOn) {
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  StartGame();
  Play(8);
  QTest::keyClick(form.windowHandle(), Qt::Key_F5);
  ASSERT_TRUE(messages.empty()) << messages.front();
  ASSERT_TRUE(QFile::exists(travel.SlotPath(1)));
  const Engine::Moment saved = engine.Save();
  travel.RefreshSlotsForTest();
  EXPECT_EQ(travel.PM_LoadSlot[0]->text(),
            QStringLiteral("1: game A, score %1, 2026-12-30 12:00").arg(engine.State().Score));
  EXPECT_EQ(travel.PM_LoadSlot[1]->text(), QStringLiteral("2: empty"));
  EXPECT_FALSE(travel.PM_LoadSlot[1]->isEnabled());
  Play(6);
  QTest::keyClick(form.windowHandle(), Qt::Key_F7);
  ASSERT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(engine.Save() == saved);
  EXPECT_TRUE(program.Paused() && form.PausedLook());
  EXPECT_EQ(form.Sign(), QStringLiteral("Loaded: P plays on"));
  Step(2000);
  EXPECT_EQ(clock.Now(), saved.clock.now) << "paused until P";
  QTest::keyClick(form.windowHandle(), Qt::Key_P);
  EXPECT_FALSE(program.Paused());
  EXPECT_TRUE(form.Sign().isEmpty());
  Play(4);
  ExpectTheSavedGameEndsOnTheWindowsPicture();
  run.Flush();
  EXPECT_NE(liveTrace.str().find(std::to_string(saved.clock.now) + " load state 1\n"), std::string::npos);
}

TEST_F(Travel, UndoSaveStatePutsTheOverwrittenSlotBackByteForByte) {
  StartGame();
  Play(5);
  EXPECT_FALSE(travel.PM_UndoSave->isEnabled()) << "nothing saved yet";
  ASSERT_TRUE(travel.SaveState(3));
  const std::string old = ReadAll(travel.SlotPath(3).toStdString());
  const Engine::Moment oldMoment = engine.Save();
  Play(4);
  ASSERT_TRUE(travel.SaveState(3));  // over the full slot
  ASSERT_NE(ReadAll(travel.SlotPath(3).toStdString()), old);
  travel.RefreshSlotsForTest();
  EXPECT_TRUE(travel.PM_UndoSave->isEnabled());

  // A slot that cannot be written tells why and loses nothing: the undo stays.
  const std::string saved = ReadAll(travel.SlotPath(3).toStdString());
  fs::remove(travel.SlotPath(3).toStdString());
  fs::create_directory(travel.SlotPath(3).toStdString());
  messages.clear();
  EXPECT_FALSE(travel.UndoSave());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("could not be put back"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("folder"), std::string::npos) << messages[0];
  EXPECT_TRUE(travel.CanUndoSave());
  fs::remove(travel.SlotPath(3).toStdString());
  { std::ofstream(travel.SlotPath(3).toStdString(), std::ios::binary) << saved; }

  messages.clear();
  travel.PM_UndoSave->trigger();
  ASSERT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(ReadAll(travel.SlotPath(3).toStdString()), old) << "the old bytes exactly";
  travel.RefreshSlotsForTest();
  EXPECT_FALSE(travel.PM_UndoSave->isEnabled()) << "one undo per save";
  ASSERT_TRUE(travel.LoadState(3));
  ASSERT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(engine.Save() == oldMoment) << "the state put back loads";

  // A save into an empty slot is undone by emptying it again.
  QTest::keyClick(&form, Qt::Key_P);
  Play(2);
  ASSERT_FALSE(QFile::exists(travel.SlotPath(5)));
  ASSERT_TRUE(travel.SaveState(5));
  ASSERT_TRUE(travel.UndoSave());
  EXPECT_FALSE(QFile::exists(travel.SlotPath(5)));
  travel.RefreshSlotsForTest();
  EXPECT_EQ(travel.PM_LoadSlot[4]->text(), QStringLiteral("5: empty"));
  EXPECT_FALSE(travel.PM_UndoSave->isEnabled());
  EXPECT_FALSE(travel.UndoSave());
  EXPECT_TRUE(messages.empty()) << "a greyed item does nothing";
  EXPECT_EQ(ReadAll(travel.SlotPath(3).toStdString()), old) << "the other slot is untouched";
}

TEST_F(Travel, ABadStateFileGivesItsReasonAndChangesNothing) {
  StartGame();
  Play(5);
  ASSERT_TRUE(travel.SaveState(2));
  const std::string good = ReadAll(travel.SlotPath(2).toStdString());
  const struct {
    std::string bytes;
    const char* says;
  } files[] = {
      {"", "the file is empty"},
      {"power at 0\n", "not a saved state"},
      {good.substr(0, good.size() / 2), "cut short"},
      {good.substr(0, good.size() / 3) + "9" + good.substr(good.size() / 3 + 1), "damaged"},
  };
  Play(2);
  for (const auto& file : files) {
    { std::ofstream(travel.SlotPath(2).toStdString(), std::ios::binary | std::ios::trunc) << file.bytes; }
    const Engine::Moment before = engine.Save();
    const size_t inputs = run.Recording().Inputs().size();
    messages.clear();
    EXPECT_FALSE(travel.LoadState(2));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(file.says), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("Nothing was changed"), std::string::npos) << messages[0];
    EXPECT_TRUE(engine.Save() == before);
    EXPECT_EQ(run.Recording().Inputs().size(), inputs);
    EXPECT_FALSE(program.Paused());
  }
  travel.RefreshSlotsForTest();
  EXPECT_EQ(travel.PM_LoadSlot[1]->text(), QStringLiteral("2: game A, score %1, 2026-12-30 12:00").arg(0))
      << "the last file is a damaged state: its first lines still say what it was";
  { std::ofstream(travel.SlotPath(2).toStdString(), std::ios::binary | std::ios::trunc) << "power at 0\n"; }
  travel.RefreshSlotsForTest();
  EXPECT_EQ(travel.PM_LoadSlot[1]->text(), QStringLiteral("2: not a state"));
  messages.clear();
  EXPECT_FALSE(travel.LoadState(4));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("State 4 is empty"), std::string::npos) << messages[0];
}

TEST_F(Travel, AGameKeptAtExitIsContinuedPausedInTheNextRun) {
  travel.PM_KeepAtExit->trigger();
  EXPECT_EQ(settings.ReadInteger("KeepGameAtExit", 0), 1);
  StartGame();
  Play(9);
  const Engine::Moment atExit = engine.Save();
  travel.AtExit();
  ASSERT_TRUE(QFile::exists(travel.KeptPath()));

  // vinelark --continue
  Program::Desktop desktop = rig.Desktop();
  desktop.trace = nullptr;
  desktop.continueLast = true;
  Program next(QString(), desktop);
  EXPECT_TRUE(next.Travel().PM_KeepAtExit->isChecked()) << "the choice is stored";
  EXPECT_EQ(next.UserEngine().State().GameState, GameState::Off) << "nothing before PLAY";
  QTest::mouseClick(next.Splash().Puls_Play, Qt::LeftButton);
  // Once the unit is painted on the screen.
  ASSERT_TRUE(QTest::qWaitFor([&] { return next.Paused(); }, 20000));
  Engine::Moment continued = next.UserEngine().Save();
  continued.fields.SoundOn = atExit.fields.SoundOn;  // the sound output is the run's own
  EXPECT_TRUE(continued == atExit);
  EXPECT_TRUE(next.Paused() && next.Form().PausedLook());
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(Travel, APlaybackIsFastForwardedSoughtBackTakenOverAndSavedAsOneGame) {
  StartGame();
  Play(3);
  const Engine::Moment mine = engine.Save();
  ASSERT_TRUE(keeper.PlayBack(QStringLiteral(VINELARK_RECORDINGS_DIR "/b_six_rescues.txt")));
  ScriptPlayer& player = *program.Shown().Player();
  Step(1000);
  EXPECT_TRUE(form.Sign().startsWith(QStringLiteral("\u25B6 "))) << form.Sign().toStdString();
  EXPECT_TRUE(form.Sign().endsWith(
      QStringLiteral(" / %1:%2").arg(player.EndMs() / 60000).arg(player.EndMs() / 1000 % 60, 2, 10, QLatin1Char('0'))));
  QTest::keyPress(&form, Qt::Key_Right);  // held: eight times as fast
  int64_t at = player.Now();
  Step(2000);
  EXPECT_GE(player.Now() - at, 15'000);
  EXPECT_TRUE(form.Sign().contains(QStringLiteral("\u00D78")));
  QTest::keyRelease(&form, Qt::Key_Right);
  at = player.Now();
  Step(1000);
  EXPECT_LE(player.Now() - at, 1'300);
  at = player.Now();
  QTest::keyClick(&form, Qt::Key_Left);
  EXPECT_EQ(player.Now(), at - 10'000);
  QTest::keyClick(&form, Qt::Key_End);
  EXPECT_EQ(player.Now(), player.EndMs());
  QTest::keyClick(&form, Qt::Key_Home);
  EXPECT_EQ(player.Now(), 0);
  QTest::keyClick(&form, Qt::Key_Space);
  EXPECT_TRUE(program.Paused() && program.Shown().Paused());
  QTest::keyClick(&form, Qt::Key_Space);
  EXPECT_FALSE(program.Paused());
  EXPECT_TRUE(engine.Save() == mine) << "the user's game waits untouched";
  Step(20'000);
  const int64_t takenAt = player.Now();
  ASSERT_GT(takenAt, 15'000);
  QTest::keyClick(&form, Qt::Key_Return);
  EXPECT_FALSE(keeper.PlayingBack());
  EXPECT_FALSE(program.Core().PlayingBack());
  EXPECT_EQ(clock.Now(), takenAt);
  EXPECT_FALSE(program.Paused());
  Play(6);
  ExpectTheSavedGameEndsOnTheWindowsPicture();
  EXPECT_TRUE(messages.empty()) << messages.front();
  run.Flush();
  EXPECT_NE(liveTrace.str().find(std::to_string(takenAt) + " take over at " + std::to_string(takenAt) + "\n"),
            std::string::npos);
}

TEST_F(Travel, TheMenusRewindGoesBackTenSeconds) {
  StartGame();
  Play(15);
  const int64_t from = clock.Now();
  travel.PM_Rewind->trigger();
  EXPECT_FALSE(travel.Rewinding());
  EXPECT_EQ(clock.Now(), from - 10'000);
  Play(2);
  ExpectTheSavedGameEndsOnTheWindowsPicture();
}

TEST_F(Travel, APowerOffStretchOfAPlaybackPassesAtOnce) {
  // Five minutes of a dark unit, then a game.
  const std::string text = "300000 power\n300500 start down\n300700 start up\n310000 end\n";
  { std::ofstream(Temp("late.txt").toStdString()) << text; }
  ASSERT_TRUE(keeper.PlayBack(Temp("late.txt")));
  Step(500);
  EXPECT_GE(program.Shown().engine().Clock().Now(), 299'000);
  EXPECT_TRUE(form.Sign().startsWith(QStringLiteral("\u25B6\u25B6"))) << form.Sign().toStdString();
  Step(1000);
  EXPECT_TRUE(program.Shown().engine().Console().powerOn);
}

// Rewind and the states follow the keys the user chose for them.
TEST_F(Travel, TheTimeTravelKeysAreTheOnesTheUserChose) {
  KeyMap& keys = program.Control().Keys();
  ASSERT_TRUE(keys.Set(KeyAction::Rewind, 0, Qt::Key_R));
  ASSERT_TRUE(keys.Set(KeyAction::SaveState, 0, Qt::Key_F9));
  EXPECT_EQ(program.Travel().PM_QuickSave->shortcut(), QKeySequence(Qt::Key_F9));
  StartGame();
  Play(6);
  QTest::keyPress(&form, Qt::Key_Backspace);
  EXPECT_FALSE(program.Travel().Rewinding()) << "Backspace is no longer the rewind key";
  QTest::keyRelease(&form, Qt::Key_Backspace);
  const int64_t from = clock.Now();
  QTest::keyPress(&form, Qt::Key_R);
  EXPECT_TRUE(program.Travel().Rewinding());
  now += 100;
  program.Travel().RewindStep();
  QTest::keyRelease(&form, Qt::Key_R);
  EXPECT_FALSE(program.Travel().Rewinding());
  EXPECT_EQ(clock.Now(), from - 1000);
}

// --- Every file through one door --------------------------------------------

// What a file the user names, or a slot, may be when it is no file of ours.
enum class Kind { LinkToOutsideFile, LinkToDevice, Device, Fifo, Folder, DanglingLink };

struct HostileKind {
  const char* name;
  Kind kind;
};

// A device that never ends when read: /dev/zero's numbers, made in the
// test's own folder, so a write that replaced it would show.
bool ZeroNode(const std::string& path) { return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0; }

// Puts the kind at path; what a link points to lies in outside. False where
// device nodes cannot be made.
bool Place(Kind kind, const std::string& path, const std::string& outside) {
  switch (kind) {
    case Kind::LinkToOutsideFile:
      std::ofstream(outside + "/secret.txt") << "root:secret:19000:0:99999:7:::\n";
      fs::create_symlink(outside + "/secret.txt", path);
      return true;
    case Kind::LinkToDevice:
      if (!ZeroNode(outside + "/zero")) return false;
      fs::create_symlink(outside + "/zero", path);
      return true;
    case Kind::Device: return ZeroNode(path);
    case Kind::Fifo: return ::mkfifo(path.c_str(), 0600) == 0;
    case Kind::Folder: return fs::create_directory(path);
    case Kind::DanglingLink: fs::create_symlink(outside + "/made-by-us.txt", path); return true;
  }
  return false;
}

// The path and everything outside, as they stand.
std::string Standing(const std::string& path, const std::string& outside) {
  std::string s = path + ": " + Holding(path) + "\n";
  for (const auto& entry : fs::directory_iterator(outside))
    s += entry.path().string() + ": " + Holding(entry.path()) + "\n";
  return s;
}

class Table;

// One way a file is reached: where it lies, and what is done to it. What
// the user is told comes back in told.
struct Way {
  const char* name;
  QString (*where)(Table&);
  void (*go)(Table&, const QString& path, std::vector<std::string>& told);
  bool tells;  // a refusal is told (start-up says nothing: it reads no file)
};

class Table : public Travel, public ::testing::WithParamInterface<std::tuple<Way, HostileKind>> {
 public:
  QString Slot() { return travel.SlotPath(1); }
  QString KeptFile() { return travel.KeptPath(); }
  QString Named() { return Temp("named.txt"); }
  TimeTravel& Travelling() { return travel; }
  std::vector<std::string>& Messages() { return messages; }
  Program::Desktop DesktopForTest() { return rig.Desktop(); }
  Program& TheProgram() { return program; }
};

std::vector<std::string> Said(Table& t, const std::function<void()>& act) {
  t.Messages().clear();
  act();
  return t.Messages();
}

const Way kWays[] = {
    {"save_state", [](Table& t) { return t.Slot(); },
     [](Table& t, const QString&, std::vector<std::string>& told) {
       told = Said(t, [&] { EXPECT_FALSE(t.Travelling().SaveState(1)); });
     },
     true},
    {"load_state", [](Table& t) { return t.Slot(); },
     [](Table& t, const QString&, std::vector<std::string>& told) {
       told = Said(t, [&] { EXPECT_FALSE(t.Travelling().LoadState(1)); });
     },
     true},
    {"start_up", [](Table& t) { return t.Slot(); },
     [](Table& t, const QString& path, std::vector<std::string>& told) {
       // Every slot and the kept game of that kind: the dialog comes, the
       // menu opens, and no file is read before it does.
       const fs::file_status kind = fs::symlink_status(path.toStdString());
       for (const QString& other : {t.Travelling().SlotPath(2), t.KeptFile()}) {
         if (fs::is_fifo(kind)) {
           ::mkfifo(other.toStdString().c_str(), 0600);
         } else if (fs::is_character_file(kind)) {
           ZeroNode(other.toStdString());
         } else {
           fs::copy(path.toStdString(), other.toStdString(), fs::copy_options::copy_symlinks);
         }
       }
       told = Said(t, [&] {
         Program next(QString(), t.DesktopForTest());
         EXPECT_TRUE(next.Splash().isVisible());
         next.Travel().RefreshSlotsForTest();
         EXPECT_TRUE(next.Travel().PM_LoadSlot[0]->text().startsWith(QStringLiteral("1: ")));
       });
       fs::remove(t.Travelling().SlotPath(2).toStdString());
       fs::remove_all(t.KeptFile().toStdString());
     },
     false},
    {"keep_at_exit", [](Table& t) { return t.KeptFile(); },
     [](Table& t, const QString&, std::vector<std::string>& told) {
       t.Travelling().PM_KeepAtExit->setChecked(true);
       told = Said(t, [&] { t.Travelling().AtExit(); });
     },
     true},
    {"continue", [](Table& t) { return t.KeptFile(); },
     [](Table& t, const QString&, std::vector<std::string>& told) {
       told = Said(t, [&] { EXPECT_FALSE(t.Travelling().ContinueLast()); });
     },
     true},
    {"save_this_game", [](Table& t) { return t.Named(); },
     [](Table& t, const QString& path, std::vector<std::string>& told) {
       told = Said(t, [&] { EXPECT_FALSE(t.TheProgram().Keeper().SaveTo(path)); });
     },
     true},
    {"save_picture", [](Table& t) { return t.Named(); },
     [](Table& t, const QString& path, std::vector<std::string>& told) {
       QString error;
       EXPECT_FALSE(t.TheProgram().View().SavePictureTo(path, &error));
       told = {error.toStdString()};
     },
     true},
    {"trace", [](Table& t) { return t.Named(); },
     [](Table&, const QString& path, std::vector<std::string>& told) {
       TraceFile trace;
       QString reason;
       EXPECT_FALSE(trace.Open(path, reason));
       // As the program says it, on standard error.
       told = {QStringLiteral("cannot write the trace to %1: %2").arg(QuotedName(path), reason).toStdString()};
     },
     true},
    {"play", [](Table& t) { return t.Named(); },
     [](Table& t, const QString& path, std::vector<std::string>& told) {
       told = Said(t, [&] { EXPECT_FALSE(t.TheProgram().Keeper().PlayBack(path)); });
       EXPECT_FALSE(t.TheProgram().Keeper().Reading());
     },
     true},
};

void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }
void PrintTo(const HostileKind& k, std::ostream* os) { *os << k.name; }

const HostileKind kKinds[] = {
    {"link_to_an_outside_file", Kind::LinkToOutsideFile},
    {"link_to_a_device", Kind::LinkToDevice},
    {"device", Kind::Device},
    {"fifo", Kind::Fifo},
    {"folder", Kind::Folder},
    {"dangling_link", Kind::DanglingLink},
};

TEST_P(Table, NothingOutsideChangesNothingWaitsAndTheRefusalNamesTheFile) {
  const auto& [way, kind] = GetParam();
  StartGame();
  Play(3);
  const QString path = way.where(*this);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QTemporaryDir outside;
  if (!Place(kind.kind, path.toStdString(), outside.path().toStdString())) {
    GTEST_SKIP() << "device nodes cannot be made here: " << std::strerror(errno);
  }
  const std::string before = Standing(path.toStdString(), outside.path().toStdString());
  const long kb = ResidentKb();
  std::vector<std::string> told;
  way.go(*this, path, told);  // a wait here is a hang: the test's time limit ends it
  EXPECT_EQ(Standing(path.toStdString(), outside.path().toStdString()), before);
  EXPECT_LT(ResidentKb() - kb, 64 * 1024) << "kB more in memory";
  if (!way.tells) {
    EXPECT_TRUE(told.empty()) << told.front();
    return;
  }
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(QuotedName(path).toStdString()), std::string::npos) << told[0];
  EXPECT_NE(engine.State().GameState, GameState::Off) << "the game goes on";
}

INSTANTIATE_TEST_SUITE_P(Door, Table, ::testing::Combine(::testing::ValuesIn(kWays), ::testing::ValuesIn(kKinds)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The states folder on a disk that fills up (through a link, as a folder
// on the way may be): a failed save leaves the old slot and the kept game
// whole and says so once, for a state smaller than Qt's write buffer
// (16 KiB) and for a larger one.
TEST_F(Travel, AFullDiskLeavesTheOldSlotAndTheKeptGameWholeAndSaysSo) {
  SmallDisk disk(1024 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.WhyNot();
  fs::create_directory(disk.Path("states"));
  fs::create_symlink(disk.Path("states"), travel.StatesFolder().toStdString());
  const std::string old(97834, 'o');
  for (const QString& p : {travel.SlotPath(1), travel.KeptPath()}) std::ofstream(p.toStdString()) << old;
  travel.PM_KeepAtExit->setChecked(true);
  StartGame();
  constexpr size_t kQtBuffer = 16 * 1024;
  for (const bool larger : {false, true}) {
    SCOPED_TRACE(larger ? "a state larger than the buffer" : "a state smaller than the buffer");
    Play(3);
    // Its size, saved where there is room.
    for (int i = 0; i < 200; ++i) {
      ASSERT_TRUE(travel.SaveState(2));
      if (!larger || fs::file_size(travel.SlotPath(2).toStdString()) > kQtBuffer) break;
      Play(5);
      // Every game since the power-on is in the state: a new one when this ends.
      if (engine.State().GameState != GameState::GameA) Click("Puls_Start", true);
    }
    ASSERT_EQ(engine.State().GameState, GameState::GameA) << "a game in play is kept at exit";
    const auto size = fs::file_size(travel.SlotPath(2).toStdString());
    EXPECT_EQ(size > kQtBuffer, larger) << size << " bytes";
    fs::remove(travel.SlotPath(2).toStdString());
    disk.FillLeaving(0);

    messages.clear();
    EXPECT_FALSE(travel.SaveState(1));
    travel.AtExit();
    ASSERT_EQ(messages.size(), 2u) << "one message for each: " << (messages.empty() ? "" : messages[0]);
    for (const auto& [message, p] :
         {std::pair{messages[0], travel.SlotPath(1)}, std::pair{messages[1], travel.KeptPath()}}) {
      EXPECT_NE(message.find(QuotedName(p).toStdString()), std::string::npos) << message;
      EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
      EXPECT_EQ(ReadAll(p.toStdString()), old) << p.toStdString();
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(disk.Path("states")), fs::directory_iterator()), 2)
        << "a temporary file was left behind";
    fs::remove(disk.Path("filler"));
  }
}

// A file's name with markup in it is shown as it is, never as a heading.
TEST_F(Travel, AMessageShowsTheFilesNameAsText) {
  Program::Desktop d = rig.Desktop();
  d.timeTravel.message = nullptr;  // the real message box
  d.trace = nullptr;
  Program plain(QString(), d);
  Qt::TextFormat format = Qt::RichText;
  QString text;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    format = box->textFormat();
    text = box->text();
    box->accept();
  });
  const QString name = Temp("<h1><font color=red>BIG<b>x.txt");
  EXPECT_FALSE(plain.Travel().LoadFile(name, QStringLiteral("load")));
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_TRUE(text.contains(QuotedName(name))) << text.toStdString();
}

// --- The trace under load ---------------------------------------------------

// The lines of a trace before game millisecond `before`.
std::string LinesBefore(const std::string& trace, int64_t before) {
  std::istringstream in(trace);
  std::string kept;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) && std::stoll(line) < before) {
      kept += line + "\n";
    }
  }
  return kept;
}

// The trace holds every millisecond the game's clock has passed, without
// waiting for the next change of the screen (which a miss holds still for
// seconds) nor for the end of the run: a run ended by a signal, or one
// whose end was cut short, loses no line but those of the very last one.
TEST_F(Travel, EveryMillisecondPassedIsInTheTraceBeforeTheRunEnds) {
  StartGame();
  for (int round = 0; round < 12; ++round) {
    Play(1);
    Step(137 * round);
    ASSERT_TRUE(keeper.SaveTo(Temp("so-far.txt")));
    const int64_t now = clock.Now();
    ASSERT_EQ(LinesBefore(liveTrace.str(), now), LinesBefore(Replayed(ReadAll(Temp("so-far.txt").toStdString())), now))
        << "round " << round << ", at " << now << " ms";
  }
}

// Quitting, the trace is written out before anything that may end the
// process at once (a sound library slow to let go ends it there), with the
// last millisecond in it.
TEST_F(Travel, TheTraceIsWrittenOutBeforeTheProcessMayEnd) {
  Program::Desktop d = rig.Desktop();
  std::ostringstream trace;
  d.trace = &trace;
  std::string atEnd;
  d.endTrace = [&] { atEnd = trace.str(); };
  Program next(QString(), d);
  QTest::mouseClick(next.Splash().Puls_Play, Qt::LeftButton);
  now += 1000;
  ASSERT_TRUE(next.Clock().Send({Input::Kind::Power}));
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  EXPECT_EQ(next.Exec(), 0);
  EXPECT_NE(atEnd.find(std::to_string(next.UserEngine().Clock().Now()) + " "), std::string::npos)
      << "the power-on's millisecond is missing:\n"
      << atEnd;
}

// A state over 1 MB (hours of presses) is read off the window's thread:
// the call returns at once, the user's game goes on, and the state loads
// once it is read.
TEST_F(Travel, ABigStateIsReadWhileTheWindowAnswers) {
  StartGame();
  Play(2);
  std::string text;
  for (const std::string& line : StateComments({'A', 0, "2026-12-30 12:00"})) text += "# " + line + "\n";
  text += "sound off\nrandom";
  for (int i = 0; i < 20000; ++i) text += " " + std::to_string(i % 7);
  text += "\n0 power\n300 start down\n1000 start up\n";
  int64_t t = 1200;
  for (; text.size() < 3u * 1024 * 1024; t += 20) {
    text += std::to_string(t) + " key Left down\n" + std::to_string(t + 10) + " key Left up\n";
  }
  text += std::to_string(t) + " end\n";
  QDir().mkpath(travel.StatesFolder());
  std::ofstream(travel.SlotPath(3).toStdString(), std::ios::binary) << SealState(text);
  const int64_t before = clock.Now();
  ASSERT_TRUE(travel.LoadState(3));
  EXPECT_EQ(clock.Now(), before) << "loaded inside the call: the window waited for it";
  EXPECT_FALSE(program.Paused()) << "the user's game goes on while the file is read";
  ASSERT_TRUE(QTest::qWaitFor([&] { return program.Paused(); }, 60000));
  EXPECT_EQ(clock.Now(), t);
  EXPECT_EQ(form.Sign(), QStringLiteral("Loaded: P plays on"));
  EXPECT_TRUE(messages.empty()) << messages.front();
}

}  // namespace
}  // namespace vinelark
