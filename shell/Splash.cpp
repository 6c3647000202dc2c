/*
 * Runs the start-up dialog, where the user picks a sound output and presses PLAY, then hands over
 * to the main window. The constructor fills in missing hooks before FormCreate builds the widgets
 * whose handlers use them. The stored SoundMode preselects an entry, and PLAY stays disabled while
 * none is chosen. Puls_PlayClick stores the choice, opens the sound, hides the dialog and places
 * the main window; when the sound fails it leaves the event loop with status 1 instead. Until
 * played_ is set, close events are refused.
 */
#include "Splash.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QUrl>

#include "Unit1.h"
#include "assets.h"
#include "engine.h"
#include "sound_player.h"
#include "version.h"
#include "window_hints.h"

namespace vinelark {

namespace {
// The order is part of the stored format: the list index is what SoundMode holds, and
// Puls_PlayClick takes 0 and 1 as outputs and 2 as silence.
const char* const kSoundChoices[] = {"Windows MM", "DirectSound", "(no sound)"};
const QString kWebSite = QStringLiteral("https://vinelark.example.org/");
const QString kMail = QStringLiteral("mailto:team@vinelark.example.org");
}  // namespace

// The result is relative to the screen's own corner. A 500x400 window goes to (710, 340) on a
// 1920x1080 screen, and to (150, 0) on 800x600, where the low height puts it at the top.
QPoint MainWindowPlace(const QSize& screen, const QSize& window) {
  const int top = screen.height() <= 600 ? 0 : (screen.height() - window.height()) / 2;
  const int left = (screen.width() - window.width()) / 2;
  return {left, top};
}

TSplashForm::TSplashForm(TForm1& form, SoundPlayer& sound, SettingsStore& settings, Engine& userGame, Hooks hooks)
    : QDialog(nullptr), form_(form), sound_(sound), settings_(settings), game_(userGame), hooks_(std::move(hooks)) {
  // Three hooks get defaults here, so the handlers call them unchecked. The played hook gets none
  // and is tested before its call.
  if (!hooks_.beep) hooks_.beep = [] { QApplication::beep(); };
  if (!hooks_.open) hooks_.open = [](const QUrl& url) { QDesktopServices::openUrl(url); };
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
  // The release date must be ISO text: "2024-05-01" shows as "May 2024", while text that does not
  // parse leaves the month and year blank.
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
    // A QLabel has no click signal, so both links send their events through eventFilter, which
    // tells them apart by pointer.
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
    // setStyle does not take ownership; with the button as parent, the style is deleted along with
    // it.
    classic->setParent(Puls_Play);
    Puls_Play->setStyle(classic);
  }
  QPalette pp = Puls_Play->palette();
  // Read before Light is replaced by white below, since the caption wants the palette's former
  // light colour.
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
  // A missing, unreadable or out-of-range value selects nothing, so the user has to choose before
  // PLAY is enabled.
  CB_Sound->setCurrentIndex(mode >= 0 && mode <= 2 ? mode : -1);
  Puls_Play->setEnabled(CB_Sound->currentIndex() >= 0);
  // Connected after the index is set, so restoring the stored choice does not run CB_SoundChange;
  // the lines around this one set the button's state and focus themselves.
  connect(CB_Sound, &QComboBox::currentIndexChanged, this, [this] { CB_SoundChange(); });
  if (Puls_Play->isEnabled()) Puls_Play->setFocus();

  // Centred on the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // Adding the area's origin matters when the primary screen does not start at (0, 0). On
    // 1920x1080 at the origin the dialog goes to (825, 347).
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
}

void TSplashForm::CB_SoundChange() {
  if (CB_Sound->currentIndex() >= 0) {
    Puls_Play->setEnabled(true);
    Puls_Play->setFocus();
  }
}

bool TSplashForm::eventFilter(QObject* watched, QEvent* event) {
  // The type is tested first because the cast to QMouseEvent is valid just for mouse events.
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (watched == La_Http) hooks_.open(QUrl(kWebSite));
    if (watched == La_Email) hooks_.open(QUrl(kMail));
  }
  return QDialog::eventFilter(watched, event);
}

void TSplashForm::keyPressEvent(QKeyEvent* event) {
  // The dialog has no close box: Esc does not close it either.
  if (event->key() == Qt::Key_Escape) return;
  // The other keys keep QDialog's handling, which includes Enter pressing the default button.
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
  game_.SetSoundOn(soundOn);
  if (soundOn) {
    output = choice == 0 ? SoundPlayer::kOutputServer : SoundPlayer::kOutputCard;
    // Stored before InitSound, so the choice is already kept if loading ends the program; an
    // ordinary failure puts -1 back below.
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
      // With -1 the next start shows no selection, so the failed output is not offered again as
      // the ready choice.
      settings.WriteInteger("SoundMode", -1);
      exitStatus_ = 1;
      // Set on the failure path too, so that a close event arriving while the program ends is no
      // longer ignored.
      played_ = true;
      hide();
      QCoreApplication::exit(exitStatus_);
      return;
    }
  }

  played_ = true;
  hide();

  if (settings.ReadInteger("FirstRun", 0) != 1) {
    // Written before the note opens, so a run that ends while the note is on the screen does not
    // show it again. Any value other than 1, or none, counts as a first run.
    settings.WriteInteger("FirstRun", 1);
    hooks_.beep();
    QMessageBox note(QMessageBox::NoIcon, QString::fromLatin1(kApplicationTitle),
                     QStringLiteral("This game lacks the instructions browser. If you own the paper manual, "
                                    "please contact me!"),
                     QMessageBox::Ok);
    note.exec();
  }

  // Clears just the minimized bit; a maximized or full-screen state stays as it was.
  form_.setWindowState(form_.windowState() & ~Qt::WindowMinimized);
  QScreen* screen = form_.screen() ? form_.screen() : QGuiApplication::primaryScreen();
  const QPoint place = MainWindowPlace(screen->geometry().size(), form_.size());
  // MainWindowPlace knows only sizes, so the screen's origin is added: on a second screen starting
  // at x = 1920, a left of 710 becomes 2630.
  form_.SetTop(screen->geometry().y() + place.y());
  form_.SetLeft(screen->geometry().x() + place.x());
  form_.raise();
  form_.activateWindow();
  form_.setFocus();
  // Comes last, once the main window is placed and has been given the focus; the failure path
  // returns earlier and never gets here.
  if (hooks_.played) hooks_.played();
}

}  // namespace vinelark
