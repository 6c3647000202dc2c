#include "Splash.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QUrl>

#include "About.h"
#include "Unit1.h"
#include "assets.h"
#include "live_game.h"
#include "program.h"
#include "sound_player.h"
#include "version.h"
#include "window_hints.h"

namespace vinelark {

namespace {
const char* const kSoundChoices[] = {"Windows MM", "DirectSound", "(no sound)"};
const QString kWebSite = QStringLiteral("https://vinelark.example.org/");
const QString kMail = QStringLiteral("mailto:team@vinelark.example.org");
}  // namespace

QPoint MainWindowPlace(const QSize& screen, const QSize& window) {
  const int top = screen.height() <= 600 ? 0 : (screen.height() - window.height()) / 2;
  const int left = (screen.width() - window.width()) / 2;
  return {left, top};
}

QProcess* OpenOnDesktop(const QUrl& url, QWidget* parent) {
  const QString what = url.isLocalFile() ? url.toLocalFile() : url.toString();
  auto tell = [url, what, parent](const QString& why) {
    auto* box =
        new QMessageBox(QMessageBox::Warning, QString::fromLatin1(kApplicationTitle),
                        QStringLiteral("Nothing on this desktop opened %1.").arg(what), QMessageBox::Ok, parent);
    box->setInformativeText(why);
    // A text file of ours can still be read: here, under "Show Details...".
    if (QFile file(what); url.isLocalFile() && what.endsWith(QLatin1String(".txt")) && file.open(QIODevice::ReadOnly)) {
      box->setDetailedText(QString::fromUtf8(file.read(256 * 1024)));
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  };
  // xdg-open says why it failed on its error output only, and
  // QDesktopServices only whether it started.
  auto* process = new QProcess;
  process->setStandardOutputFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::errorOccurred, process, [process, tell](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    tell(QStringLiteral("xdg-open, which hands files and links to the desktop's programs, is not installed."));
    process->deleteLater();
  });
  QObject::connect(process, &QProcess::finished, process, [process, tell](int code, QProcess::ExitStatus status) {
    if (status != QProcess::NormalExit || code != 0) {
      const QString said = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
      tell(said.isEmpty() ? QStringLiteral("xdg-open failed (status %1).").arg(code) : said);
    }
    process->deleteLater();
  });
  // Still running at the program's end (a viewer it waits for), it is left
  // to run on: deleting it would kill the viewer.
  process->start(QStringLiteral("xdg-open"), {what});
  return process;
}

QAction* AddMenuItem(QMenu& menu, QWidget& window, const QString& caption, const QList<QKeySequence>& keys,
                     const char* name) {
  auto* action = new QAction(caption, &menu);
  if (name != nullptr) action->setObjectName(QString::fromLatin1(name));
  QList<QKeySequence> shortcuts = keys;
  shortcuts.removeAll(QKeySequence());  // an item without a shortcut
  action->setShortcuts(shortcuts);
  action->setShortcutContext(Qt::WindowShortcut);
  menu.addAction(action);
  window.addAction(action);
  return action;
}

TSplashForm::TSplashForm(Program& program, Hooks hooks)
    : QDialog(nullptr),
      program_(program),
      form_(program.Form()),
      about_(program.About()),
      sound_(program.Sound()),
      settings_(program.Settings()),
      game_(program.UserGame()),
      hooks_(std::move(hooks)) {
  if (!hooks_.beep) hooks_.beep = [] { QApplication::beep(); };
  if (!hooks_.open) hooks_.open = [this](const QUrl& url) { OpenOnDesktop(url, &form_); };
  if (!hooks_.storeSoon)
    hooks_.storeSoon = [this](const char* name, int value) { settings_.WriteInteger(name, value); };
  FormCreate();
}

QLabel* TSplashForm::AddLabel(const QString& text, QRect place, const QString& colour, int pixels, bool bold,
                              Qt::Alignment align) {
  auto* label = new QLabel(text, this);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(pixels);
  font.setBold(bold);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
  label->setAlignment(align | Qt::AlignVCenter);
  label->setGeometry(place);
  return label;
}

void TSplashForm::FormCreate() {
  setWindowTitle(QStringLiteral("About Vinelark (Tabletop)..."));
  // A caption bar with no buttons at all, and a border that does not size.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  SetCaptionButtons(*this, CaptionButtons::None);
  setFixedSize(269, 386);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);

  AddLabel(QStringLiteral("Vinelark (Ortix, Minibrio)"), {10, 16, 249, 15}, "white", 12, true, Qt::AlignHCenter)
      ->setObjectName(QStringLiteral("La_Title"));
  AddLabel(QStringLiteral("Version S3/1.00"), {87, 32, 96, 15}, "white", 12, true, Qt::AlignHCenter)
      ->setObjectName(QStringLiteral("La_Version"));
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Im_Piccina"));
  picture->setPixmap(QPixmap::fromImage(LoadPictureFor(QStringLiteral("Im_Piccina"), devicePixelRatioF())));
  picture->setGeometry(39, 52, 191, 159);
  AddLabel(QStringLiteral("For everyone who kept their handheld"), {13, 222, 243, 14}, "yellow", 11, false,
           Qt::AlignHCenter)
      ->setObjectName(QStringLiteral("La_Dedicated"));
  AddLabel(QStringLiteral("Release %1, Vinelark team, %2")
               .arg(QString::fromLatin1(kVersion),
                    QDate::fromString(QString::fromLatin1(kReleaseDate), Qt::ISODate).toString(u"MMMM yyyy")),
           {6, 246, 257, 14}, "white", 11, false, Qt::AlignHCenter)
      ->setObjectName(QStringLiteral("La_Released"));
  La_Http = AddLabel(QStringLiteral("vinelark.example.org"), {36, 267, 198, 15}, "aqua", 12, false, Qt::AlignHCenter);
  La_Email = AddLabel(kMail, {24, 289, 222, 15}, "aqua", 12, false, Qt::AlignHCenter);
  for (QLabel* link : {La_Http, La_Email}) {
    QFont f = link->font();
    f.setUnderline(true);
    link->setFont(f);
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
  }
  La_Http->setObjectName(QStringLiteral("La_Http"));
  La_Email->setObjectName(QStringLiteral("La_Email"));
  AddLabel(QStringLiteral("Select sound mode:"), {32, 323, 100, 14}, "white", 11, false, Qt::AlignLeft)
      ->setObjectName(QStringLiteral("La_Sound"));

  CB_Sound = new QComboBox(this);
  CB_Sound->setObjectName(QStringLiteral("CB_Sound"));
  CB_Sound->setEditable(false);
  for (const char* choice : kSoundChoices) CB_Sound->addItem(QString::fromLatin1(choice));
  CB_Sound->setGeometry(139, 320, 97, 21);
  CB_Sound->setFocusPolicy(Qt::ClickFocus);  // not a tab stop
  CB_Sound->setStyleSheet(QStringLiteral("QComboBox { color: black; background: white; }"));
  // Its own small font, also in the popup, so every entry shows whole.
  QFont listFont(QStringLiteral("Arial"));
  listFont.setPixelSize(11);
  CB_Sound->setFont(listFont);
  CB_Sound->view()->setFont(listFont);

  Puls_Play = new QPushButton(QStringLiteral("- PLAY -"), this);
  Puls_Play->setObjectName(QStringLiteral("Puls_Play"));
  Puls_Play->setGeometry(102, 353, 65, 25);
  QFont playFont(QStringLiteral("MS Sans Serif"));
  playFont.setPixelSize(11);
  playFont.setBold(true);
  Puls_Play->setFont(playFont);
  Puls_Play->setCursor(Qt::PointingHandCursor);
  Puls_Play->setFocusPolicy(Qt::ClickFocus);
  Puls_Play->setDefault(true);
  // The caption is in the light 3-D colour, which reads only on a grey
  // face: the button gets one, with the classic raised edges.
  QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"));
  if (classic != nullptr) {
    classic->setParent(Puls_Play);
    Puls_Play->setStyle(classic);
  }
  QPalette pp = Puls_Play->palette();
  const QColor caption = pp.color(QPalette::Light);
  pp.setColor(QPalette::Button, QColor(0x5a, 0x5a, 0x5a));
  pp.setColor(QPalette::Light, Qt::white);
  pp.setColor(QPalette::Midlight, QColor(0x80, 0x80, 0x80));
  pp.setColor(QPalette::Dark, QColor(0x30, 0x30, 0x30));
  pp.setColor(QPalette::Shadow, Qt::black);
  pp.setColor(QPalette::ButtonText, caption);
  pp.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x30, 0x30, 0x30));
  Puls_Play->setPalette(pp);
  connect(Puls_Play, &QPushButton::clicked, this, [this] { Puls_PlayClick(); });

  const int mode = settings_.ReadInteger("SoundMode", -1);
  CB_Sound->setCurrentIndex(mode >= 0 && mode <= 2 ? mode : -1);
  Puls_Play->setEnabled(CB_Sound->currentIndex() >= 0);
  connect(CB_Sound, &QComboBox::currentIndexChanged, this, [this] { CB_SoundChange(); });
  if (Puls_Play->isEnabled()) Puls_Play->setFocus();

  BuildMenu();

  // Centred on the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
}

void TSplashForm::CB_SoundChange() {
  if (CB_Sound->currentIndex() >= 0) {
    Puls_Play->setEnabled(true);
    Puls_Play->setFocus();
  }
}

void TSplashForm::BuildMenu() {
  PM_Menu = new QMenu(this);
  PM_Menu->setObjectName(QStringLiteral("PM_Menu"));
  auto add = [this](const char* name, const QString& caption, const QKeySequence& key) {
    return AddMenuItem(*PM_Menu, form_, caption, {key}, name);
  };
  PM_1About = add("PM_1About", QStringLiteral("About..."), QKeySequence(Qt::Key_F1));
  PM_Menu->setDefaultAction(PM_1About);
  PM_Menu->addSeparator()->setObjectName(QStringLiteral("PM_2N1"));
  PM_3Readme = add("PM_3Readme", QStringLiteral("View 'Readme.txt'"), QKeySequence(Qt::Key_F2));
  PM_4Whatsnew = add("PM_4Whatsnew", QStringLiteral("View 'Whatsnew.txt'"), QKeySequence(Qt::Key_F3));
  PM_Menu->addSeparator()->setObjectName(QStringLiteral("PM_5N2"));
  PM_6Instruct = add("PM_6Instruct", QStringLiteral("Open 'Manual.exe'"), QKeySequence(Qt::Key_F4));
  PM_Menu->addSeparator()->setObjectName(QStringLiteral("PM_7N3"));
  PM_8Hiscore = add("PM_8Hiscore", QStringLiteral("Reset Hiscores"), QKeySequence());
  PM_Options = PM_Menu->addMenu(QStringLiteral("Options"));
  PM_Options->setObjectName(QStringLiteral("PM_Options"));
  PM_Menu->addSeparator()->setObjectName(QStringLiteral("PM_9N4"));
  PM_10Exit = add("PM_10Exit", QStringLiteral("E&xit"), QKeySequence(Qt::Key_Escape));
  // Neither file exists in this edition: both stay off for the whole run.
  PM_4Whatsnew->setEnabled(false);
  PM_6Instruct->setEnabled(false);

  connect(PM_1About, &QAction::triggered, this, [this] { about_.ShowAtCorner(form_); });
  connect(PM_3Readme, &QAction::triggered, this, [this] { OpenFile(QStringLiteral("readme.txt")); });
  connect(PM_4Whatsnew, &QAction::triggered, this, [this] { OpenFile(QStringLiteral("whatsnew.txt")); });
  connect(PM_6Instruct, &QAction::triggered, this, [this] { OpenFile(QStringLiteral("Manual.EXE")); });
  connect(PM_8Hiscore, &QAction::triggered, this, [this] {
    // The game the window shows, which ignores it while paused or played back.
    if (program_.Shown().Send({Input::Kind::Reset})) hooks_.beep();
  });
  connect(PM_10Exit, &QAction::triggered, &form_, &QWidget::close);
  form_.SetPopupMenu(PM_Menu);
}

void TSplashForm::OpenFile(const QString& relativePath) {
  // A fixed name under the current directory, handed to the desktop as a
  // file URL: nothing the user types reaches it and no shell runs.
  hooks_.open(QUrl::fromLocalFile(QDir::current().absoluteFilePath(relativePath)));
}

bool TSplashForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == La_Http) hooks_.open(QUrl(kWebSite));
    if (watched == La_Email) hooks_.open(QUrl(kMail));
  }
  return QDialog::eventFilter(watched, event);
}

void TSplashForm::keyPressEvent(QKeyEvent* event) {
  // The dialog has no close box: Esc does not close it either.
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

void TSplashForm::closeEvent(QCloseEvent* event) {
  // Only PLAY closes the dialog.
  if (!played_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TSplashForm::Puls_PlayClick() {
  SettingsStore& settings = settings_;
  const int choice = CB_Sound->currentIndex();
  if (choice < 0) return;
  int output = 0;
  const bool soundOn = choice != 2;
  game_.engine().SetSoundOn(soundOn);
  if (soundOn) {
    output = choice == 0 ? SoundPlayer::kOutputServer : SoundPlayer::kOutputCard;
    settings.WriteInteger("SoundMode", choice);
  } else {
    // Without sound nothing between here and the unit on the screen can
    // fail or end the program: the choice may reach the disk once the unit
    // has been painted. Loading samples may fail, so an output is stored
    // before it is tried.
    hooks_.storeSoon("SoundMode", choice);
  }
  if (soundOn) {
    if (!sound_.InitSound(output)) {
      QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"),
                      QStringLiteral("Sound folder unproperly installed. Read instructions then reinstall."),
                      QMessageBox::Ok, this);
      box.exec();
      settings.WriteInteger("SoundMode", -1);
      exitStatus_ = 1;
      played_ = true;
      hide();
      QCoreApplication::exit(exitStatus_);
      return;
    }
  }

  played_ = true;
  hide();

  if (settings.ReadInteger("FirstRun", 0) != 1) {
    settings.WriteInteger("FirstRun", 1);
    hooks_.beep();
    QMessageBox note(QMessageBox::NoIcon, QString::fromLatin1(kApplicationTitle),
                     QStringLiteral("This game lacks the instructions browser. If you own the paper manual, "
                                    "please contact me!"),
                     QMessageBox::Ok);
    note.exec();
  }

  form_.setWindowState(form_.windowState() & ~Qt::WindowMinimized);
  QScreen* screen = form_.screen() ? form_.screen() : QGuiApplication::primaryScreen();
  const QPoint place = MainWindowPlace(screen->geometry().size(), form_.size());
  form_.SetTop(screen->geometry().y() + place.y());
  form_.SetLeft(screen->geometry().x() + place.x());
  form_.raise();
  form_.activateWindow();
  form_.setFocus();
  if (hooks_.played) hooks_.played();
}

}  // namespace vinelark
