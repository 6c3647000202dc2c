// The program's start-up as a user meets it: the dialog, the first-run
// note, the placement of the unit, the menu and its shortcuts. Message boxes
// are read and closed by the test.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "About.h"
#include "Splash.h"
#include "Unit1.h"
#include "assets.h"
#include "engine.h"
#include "hold_state.h"
#include "play_core.h"
#include "popup_menu.h"
#include "program.h"
#include "program_rig.h"
#include "settings_store.h"
#include "sound_player.h"
#include "store_refusal.h"
#include "test_doubles.h"
#include "wall_clock.h"

namespace vinelark {
namespace {

struct Box {
  QString title, text;
  QMessageBox::Icon icon;
  int buttons;
  QPoint mainWindowAt;
  int beepsBefore;
};

// A whole program: its own settings folder, its own current directory.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(config.isValid() && cwd.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    oldCwd = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    qputenv("SDL_AUDIODRIVER", "dummy");
  }
  void TearDown() override {
    Close();
    QDir::setCurrent(oldCwd);
  }
  void Close() {
    seam.reset();
    rig.reset();
    program = nullptr;
  }
  void Seed(const char* name, int value) { QtSettingsStore().WriteInteger(name, value); }
  int Stored(const char* name) { return QtSettingsStore().ReadInteger(name, -99); }
  void Samples(bool withStart = true) {
    QDir().mkpath(cwd.filePath("SOUND"));
    for (const char* s : {"Start", "Move", "Jump", "MoveUp", "Bonus", "Bonus2", "Miss", "Cake", "Over"}) {
      if (!withStart && std::string(s) == "Start") continue;
      QFile::copy(QStringLiteral(VINELARK_SOUND_SOURCE "/%1.wav").arg(s),
                  cwd.filePath(QStringLiteral("SOUND/%1.wav").arg(s)));
    }
  }
  // The program as it starts, on the user's settings file and the time of
  // day; only the beeps, the files opened and the sound player are the
  // test's.
  void Launch() {
    rig = std::make_unique<ProgramRig>([this](Program::Desktop& desktop) {
      desktop = Program::Desktop();
      desktop.sound = &sound;
      desktop.gamepads = false;
      desktop.splash.beep = [this] { ++beeps; };
      desktop.splash.open = [this](const QUrl& u) { opened.push_back(u); };
    });
    program = rig->program.get();
    engine = &program->UserEngine();
    live = &program->Shown();
    seam = std::make_unique<EngineTestSeam>(*engine);
    form = &program->Form();
    about = &program->About();
    splash = &program->Splash();
  }
  // Presses PLAY, reading and dismissing every message box it shows.
  void Play() {
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      boxes.push_back(
          {box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size()), form->pos(), beeps});
      box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    QTest::mouseClick(splash->Puls_Play, Qt::LeftButton);
    poll.stop();
  }
  QPoint Expected() const { return MainWindowPlace(form->screen()->geometry().size(), form->size()); }

  QTemporaryDir config, cwd;
  QString oldCwd;
  SoundPlayer sound;
  std::unique_ptr<ProgramRig> rig;
  Program* program = nullptr;
  Engine* engine = nullptr;
  WallClock* live = nullptr;
  std::unique_ptr<EngineTestSeam> seam;
  TForm1* form = nullptr;
  TAboutForm* about = nullptr;
  TSplashForm* splash = nullptr;
  int beeps = 0;
  std::vector<QUrl> opened;
  std::vector<Box> boxes;
};

const QPoint kOffScreen(-500, -800);

TEST_F(Startup, FirstRunAsksBeepsShowsTheNoteAndOnlyThenPlacesTheUnit) {
  Launch();
  EXPECT_EQ(splash->windowTitle(), "About Vinelark (Tabletop)...");
  EXPECT_EQ(splash->size(), QSize(269, 386));
  EXPECT_EQ(form->pos(), kOffScreen);
  EXPECT_EQ(splash->CB_Sound->currentIndex(), -1);
  EXPECT_FALSE(splash->Puls_Play->isEnabled());
  EXPECT_EQ(splash->CB_Sound->count(), 3);
  EXPECT_EQ(splash->CB_Sound->itemText(0), "Windows MM");
  EXPECT_EQ(splash->CB_Sound->itemText(1), "DirectSound");
  EXPECT_EQ(splash->CB_Sound->itemText(2), "(no sound)");
  EXPECT_FALSE(splash->CB_Sound->isEditable());
  splash->CB_Sound->setCurrentIndex(2);
  EXPECT_TRUE(splash->Puls_Play->isEnabled());
  Play();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Vinelark (Ortix, Tabletop) Simulator");
  EXPECT_EQ(boxes[0].text, "This game lacks the instructions browser. If you own the paper manual, please contact me!");
  EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
  EXPECT_EQ(boxes[0].buttons, 1);
  EXPECT_EQ(boxes[0].beepsBefore, 1);
  EXPECT_EQ(boxes[0].mainWindowAt, kOffScreen);
  EXPECT_EQ(form->pos(), Expected());
  EXPECT_FALSE(splash->isVisible());
  EXPECT_FALSE(engine->State().SoundOn);
  EXPECT_EQ(sound.SdlCalls(), 0);
  EXPECT_EQ(Stored("SoundMode"), 2);
  EXPECT_EQ(Stored("FirstRun"), 1);
}

// A stored size does not hold up the dialog: the unit's pictures at that
// size are made once the dialog has been painted, while the user looks at
// it, and are ready when PLAY brings the unit on.
TEST_F(Startup, AStoredSizesPicturesAreMadeAfterTheDialogShows) {
  Seed("Zoom", 300);
  Launch();
  auto faceWidth = [this] {
    const QImage& face = form->FindElement(QStringLiteral("Im_Base"))->picture;
    return qRound(face.width() / face.devicePixelRatio());
  };
  EXPECT_EQ(form->Zoom(), 3.0);
  EXPECT_EQ(faceWidth(), 516) << "not yet: the dialog comes first";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));
  ASSERT_TRUE(QTest::qWaitFor([&] { return faceWidth() == 3 * 516; })) << faceWidth();
  EXPECT_TRUE(splash->isVisible()) << "made before PLAY";
}

TEST_F(Startup, SecondRunPreselectsTheChoiceAndShowsNoNote) {
  Samples();
  Seed("SoundMode", 0);
  Seed("FirstRun", 1);
  Seed("HiScoreA", 77);
  Launch();
  EXPECT_EQ(engine->State().HiA, 77);
  EXPECT_EQ(splash->CB_Sound->currentIndex(), 0);
  EXPECT_TRUE(splash->Puls_Play->isEnabled());
  EXPECT_EQ(splash->focusWidget(), splash->Puls_Play);
  Play();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(beeps, 0);
  EXPECT_TRUE(engine->State().SoundOn);
  EXPECT_TRUE(sound.Loaded(Sample::Start));
  EXPECT_EQ(form->pos(), Expected());
  EXPECT_EQ(Stored("SoundMode"), 0);
}

TEST_F(Startup, FirstRunValuesOtherThanOneShowTheNoteAgain) {
  Seed("SoundMode", 2);
  Seed("FirstRun", 2);
  Launch();
  Play();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Stored("FirstRun"), 1);
}

TEST_F(Startup, AStoredChoiceOutOfRangeSelectsNothing) {
  for (int mode : {5, -1, 3}) {
    Seed("SoundMode", mode);
    Launch();
    EXPECT_EQ(splash->CB_Sound->currentIndex(), -1) << mode;
    EXPECT_FALSE(splash->Puls_Play->isEnabled()) << mode;
    Close();
  }
}

TEST_F(Startup, MissingStartSampleReportsAndEndsWithoutTheUnitEverShowing) {
  Samples(/*withStart=*/false);
  Seed("SoundMode", 1);
  Seed("FirstRun", 1);
  Launch();
  Play();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Error");
  EXPECT_EQ(boxes[0].text, "Sound folder unproperly installed. Read instructions then reinstall.");
  EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
  EXPECT_EQ(boxes[0].buttons, 1);
  EXPECT_EQ(splash->ExitStatus(), 1);
  EXPECT_EQ(form->pos(), kOffScreen);
  EXPECT_EQ(Stored("SoundMode"), -1);
}

TEST_F(Startup, NoSoundRunsEvenWithoutASoundFolder) {
  Seed("FirstRun", 1);
  Launch();
  splash->CB_Sound->setCurrentIndex(2);
  Play();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(splash->ExitStatus(), 0);
  EXPECT_EQ(form->pos(), Expected());
  EXPECT_EQ(sound.SdlCalls(), 0);
}

// Without sound nothing can fail between PLAY and the unit: the choice
// reaches the disk once the unit has been painted, with no need for the
// program to end, or at its end should that come first.
TEST_F(Startup, TheNoSoundChoiceIsStoredOnceTheUnitIsPaintedOrAtTheEnd) {
  for (const bool endAtOnce : {false, true}) {
    Seed("SoundMode", 0);
    Seed("FirstRun", 1);
    Launch();
    splash->CB_Sound->setCurrentIndex(2);
    Play();
    EXPECT_EQ(program->Settings().ReadInteger("SoundMode", -1), 2);
    if (!endAtOnce) {
      EXPECT_TRUE(QTest::qWaitFor([this] { return Stored("SoundMode") == 2; }, 10000));
    }
    Close();
    EXPECT_EQ(Stored("SoundMode"), 2) << endAtOnce;
  }
}

// Contrast as the accessibility guidelines define it, between two colours.
double Contrast(QColor a, QColor b) {
  auto lum = [](QColor c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
  };
  const double la = lum(a) + 0.05, lb = lum(b) + 0.05;
  return la > lb ? la / lb : lb / la;
}

TEST_F(Startup, EverySoundEntryFitsTheListAndItsPopup) {
  Launch();
  QComboBox* list = splash->CB_Sound;
  QStyleOptionComboBox option;
  option.initFrom(list);
  option.editable = false;
  const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
  for (QWidget* w : {static_cast<QWidget*>(list), static_cast<QWidget*>(list->view())}) {
    EXPECT_EQ(w->font().pixelSize(), 11);
    EXPECT_EQ(QFontInfo(w->font()).family(), "Liberation Sans") << "Arial's stand-in";
  }
  for (int i = 0; i < list->count(); ++i) {
    const QString entry = list->itemText(i);
    EXPECT_LE(list->fontMetrics().horizontalAdvance(entry), field.width()) << entry.toStdString();
    EXPECT_LE(list->view()->fontMetrics().horizontalAdvance(entry), list->width() - 8) << entry.toStdString();
  }
}

TEST_F(Startup, PlaysCaptionReadsOnItsFace) {
  Seed("SoundMode", 2);
  Launch();
  ASSERT_TRUE(splash->Puls_Play->isEnabled());
  const QImage shot = splash->Puls_Play->grab().toImage();
  // The face is the commonest colour inside the edges; the caption the
  // colour that stands out most from it.
  std::map<QRgb, int> count;
  for (int y = 4; y < shot.height() - 4; ++y) {
    for (int x = 4; x < shot.width() - 4; ++x) ++count[shot.pixel(x, y)];
  }
  QRgb face = 0;
  int most = 0;
  for (const auto& [rgb, n] : count) {
    if (n > most) {
      face = rgb;
      most = n;
    }
  }
  double best = 1;
  for (const auto& entry : count) best = std::max(best, Contrast(QColor(entry.first), QColor(face)));
  EXPECT_GE(best, 4.5) << "face " << QColor(face).name().toStdString();
  EXPECT_EQ(QColor(face).red(), QColor(face).blue()) << "a grey face";
}

TEST_F(Startup, TheAboutBoxFramesItsBannerRaised) {
  Launch();
  const QImage shot = about->grab().toImage();
  const QColor light(Qt::white), dark(0x80, 0x80, 0x80);
  // 9,9 256x84: light on the top and left edges, over the banner, and dark
  // on the bottom and right.
  for (const QPoint& p : {QPoint(9, 50), QPoint(130, 9), QPoint(10, 40)}) {
    EXPECT_EQ(shot.pixelColor(p), light) << p.x() << "," << p.y();
  }
  for (const QPoint& p : {QPoint(264, 50), QPoint(130, 92), QPoint(263, 30)}) {
    EXPECT_EQ(shot.pixelColor(p), dark) << p.x() << "," << p.y();
  }
}

// The dialog's picture and the about box's banner show every pixel of the
// stored picture for the screen's density: at twice the density the 2x
// one, not the 1x one enlarged (also run with QT_SCALE_FACTOR=2).
TEST_F(Startup, DialogPicturesAreAsSharpAsTheScreen) {
  Launch();
  const double ratio = splash->devicePixelRatioF();
  const int scale = ratio <= 1.0 ? 1 : ratio <= 2.0 ? 2 : 3;
  for (QWidget* window : {static_cast<QWidget*>(splash), static_cast<QWidget*>(about)}) {
    for (const char* name : {"Im_Piccina", "Im_Foto"}) {
      auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
      if (label == nullptr) continue;
      SCOPED_TRACE(name);
      const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
      const QImage stored = LoadPictureAt(QString::fromLatin1(name), scale).convertToFormat(QImage::Format_RGB32);
      ASSERT_EQ(shown.size(), label->size() * scale);
      ASSERT_EQ(stored.size(), shown.size());
      long differ = 0;
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) differ += shown.pixel(x, y) != stored.pixel(x, y);
      EXPECT_EQ(differ, 0) << "of " << shown.width() * shown.height() << " pixels at " << ratio;
    }
  }
}

// The read-me (F2) names every item of the menu's Options, submenus and
// their items included, in the words of the menu.
TEST_F(Startup, TheReadmeNamesEveryOption) {
  QFile file(QStringLiteral(VINELARK_README));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  const QString readme = QString::fromUtf8(file.readAll());
  Launch();
  std::vector<QMenu*> menus{program->Menu().PM_Options};
  int named = 0;
  while (!menus.empty()) {
    QMenu* menu = menus.back();
    menus.pop_back();
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      if (action->menu() != nullptr) menus.push_back(action->menu());
      const QString caption = action->text().remove(QLatin1Char('&'));
      EXPECT_TRUE(readme.contains(caption)) << caption.toStdString();
      ++named;
    }
  }
  EXPECT_GT(named, 0);
}

TEST(Placement, CentresTheUnitAndKeepsItsTopOnSmallScreens) {
  struct Case {
    QSize screen;
    QPoint at;
  };
  for (const Case& c : {Case{{800, 600}, {142, 0}}, Case{{1024, 768}, {254, 94}}, Case{{1280, 1024}, {382, 222}},
                        Case{{1024, 600}, {254, 0}}, Case{{1024, 601}, {254, 11}}, Case{{515, 579}, {0, 0}},
                        Case{{400, 500}, {-58, 0}}}) {
    EXPECT_EQ(MainWindowPlace(c.screen, QSize(516, 579)), c.at) << c.screen.width() << "x" << c.screen.height();
  }
}

class Running : public Startup {
 protected:
  void SetUp() override {
    Startup::SetUp();
    Seed("SoundMode", 2);
    Seed("FirstRun", 1);
    Launch();
    form->SetCloseHandler([this] { ++closed; });
    Play();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  }
  void Key(Qt::Key k) { QTest::keyClick(form->windowHandle(), k); }
  int closed = 0;
};

TEST_F(Running, TheMenuHoldsItsItemsInOrder) {
  const QList<QAction*> items = program->Menu().PM_Menu->actions();
  std::vector<std::string> got;
  for (QAction* a : items) {
    got.push_back(a->isSeparator()
                      ? "-"
                      : (a->text() + " " + a->shortcut().toString() + (a->isEnabled() ? "" : " (off)")).toStdString());
  }
  EXPECT_EQ(got, (std::vector<std::string>{"About... F1", "-", "View 'Readme.txt' F2", "View 'Whatsnew.txt' F3 (off)",
                                           "-", "Open 'Manual.exe' F4 (off)", "-", "Reset Hiscores ", "Options ", "-",
                                           "E&xit Esc"}));
  // The extras' submenu sits between the hi-score reset and the last separator.
  EXPECT_EQ(items[8], program->Menu().PM_Options->menuAction());
  EXPECT_EQ(program->Menu().PM_Menu->defaultAction(), program->Menu().PM_1About);
}

TEST_F(Running, F1ShowsTheAboutBoxBesideTheRunningUnit) {
  Key(Qt::Key_F1);
  EXPECT_TRUE(about->isVisible());
  EXPECT_FALSE(about->isModal());
  EXPECT_EQ(about->windowTitle(), "About the author...");
  EXPECT_EQ(about->size(), QSize(275, 224));
  about->close();
  EXPECT_FALSE(about->isVisible());
  form->activateWindow();  // the user comes back to the unit
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  Key(Qt::Key_F1);
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(closed, 0);
}

TEST_F(Running, F2OpensTheReadMeOfTheCurrentDirectoryAndF3F4DoNothing) {
  Key(Qt::Key_F3);
  Key(Qt::Key_F4);
  EXPECT_TRUE(opened.empty());
  Key(Qt::Key_F2);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(QDir(cwd.path()).absoluteFilePath("readme.txt")));
}

TEST_F(Running, TheLinksOpenTheirAddresses) {
  QTest::mouseClick(splash->La_Http, Qt::LeftButton);
  QTest::mouseClick(splash->La_Email, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].scheme(), "https");
  EXPECT_EQ(opened[1].toString(), splash->La_Email->text());
  EXPECT_TRUE(splash->La_Email->text().startsWith("mailto:"));
}

TEST_F(Running, EscClosesTheMainWindow) {
  Key(Qt::Key_Escape);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(form->isVisible());
}

TEST_F(Startup, ResetDuringAGameZeroesBothAndBeeps) {
  Seed("HiScoreA", 300);
  Seed("HiScoreB", 40);
  Seed("SoundMode", 2);
  Seed("FirstRun", 1);
  Launch();
  Play();
  ASSERT_EQ(engine->State().HiA, 300);
  ASSERT_EQ(engine->State().HiB, 40);
  live->Send({Input::Kind::Power});
  live->Send({Input::Kind::StartDown});
  live->Send({Input::Kind::StartUp});
  program->Menu().PM_8Hiscore->trigger();
  EXPECT_EQ(engine->State().HiA, 0);
  EXPECT_EQ(engine->State().HiB, 0);
  EXPECT_EQ(Stored("HiscoreA"), 0);
  EXPECT_EQ(Stored("HiscoreB"), 0);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(engine->State().GameState, GameState::GameA);
}

TEST_F(Running, ABeatenHiScoreReachesTheSettingsFileAndAnEqualOneDoesNot) {
  const EngineFields& e = engine->State();
  EngineFields& f = seam->Fields();
  struct Case {
    int score;
    int stored;
  };
  // 120 beats the stored 0; a later 120 only equals it; 121 beats it.
  for (const Case& c : {Case{120, 120}, Case{120, 120}, Case{121, 121}}) {
    if (e.GameState == GameState::Off) live->Send({Input::Kind::Power});
    live->Send({Input::Kind::StartDown});
    live->Send({Input::Kind::StartUp});
    seam->BloccaTimers();  // straight to the last miss, on the real clock
    f.Score = c.score;
    f.Lives = 1;
    seam->ProcMiss();
    live->Sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.MissStep >= 3; }, 3000));  // past the game-over step
    // A new store, as the next run opens it, reads it under the other spelling.
    EXPECT_EQ(Stored("HiscoreA"), c.stored);
    live->Send({Input::Kind::Power});  // power off ends the game-over display
  }
  QSettings file(QSettings::NativeFormat, QSettings::UserScope, "Quorvel", "Tandrup");
  int spellings = 0;
  for (const QString& key : file.allKeys()) spellings += key.compare("hiscorea", Qt::CaseInsensitive) == 0;
  EXPECT_EQ(spellings, 1);
}

// A write the store refuses (here a folder stands where the file goes) is
// told once in the run, in a box that does not hold up the game; the value
// still counts for the run.
TEST(StoreRefusal, IsToldOnceInABoxAndTheGameGoesOn) {
  QTemporaryDir config;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
  const QString file = config.filePath(QStringLiteral("Quorvel/Tandrup.conf"));
  ASSERT_TRUE(QDir().mkpath(file));
  QtSettingsStore store;
  QWidget window;
  window.show();
  store.SetRefusalHandler(
      [&window](const QString& location, const QString& reason) { TellStoreRefusal(window, location, reason); });
  auto boxes = [] {
    std::vector<QMessageBox*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (box != nullptr && box->objectName() == QStringLiteral("StoreRefusal") && box->isVisible())
        found.push_back(box);
    }
    return found;
  };
  store.WriteInteger("HiScoreA", 50);
  EXPECT_TRUE(boxes().empty()) << "not inside the step that wrote";
  store.WriteInteger("SoundMode", 2);
  QTest::qWait(20);
  const std::vector<QMessageBox*> shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0]->text().contains(file)) << shown[0]->text().toStdString();
  EXPECT_TRUE(shown[0]->text().contains(QStringLiteral("it is a folder, not a file")))
      << shown[0]->text().toStdString();
  EXPECT_FALSE(shown[0]->isModal());
  EXPECT_EQ(store.ReadInteger("HiScoreA", 0), 50) << "kept for this run";
  store.WriteInteger("FirstRun", 1);
  QTest::qWait(20);
  EXPECT_EQ(boxes().size(), 1u) << "once per run";
  shown[0]->close();
}

}  // namespace
}  // namespace vinelark
