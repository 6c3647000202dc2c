// vinelark-art <repo-root>: paints the unit and rebuilds every file in
// assets/ (the face's pictures at 1x, 2x and 3x) plus the sheets in docs/.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QTextStream>
#include <cstdio>

#include "extras.h"
#include "face.h"
#include "layout.h"
#include "paint.h"
#include "silhouette.h"

using namespace vinelark;
using namespace vinelark::art;

namespace {

QRect Rect(const QString& name) {
  const ElementPlace* e = FindElement(name.toStdString());
  return e ? QRect(e->x, e->y, e->w, e->h) : QRect();
}

bool Save(const QImage& img, const QString& path, const char* format, int quality = -1) {
  QDir().mkpath(QFileInfo(path).path());
  if (!img.save(path, format, quality)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// Sprites as drawn in XPM; a see-through pixel becomes the key colour so the
// bitmap stays opaque and the bottom-left rule still finds the background.
Sprites LoadSprites(const QString& dir) {
  Sprites sprites;
  for (const QFileInfo& f : QDir(dir).entryInfoList({QStringLiteral("*.xpm")}, QDir::Files, QDir::Name)) {
    QImage img(f.filePath());
    if (img.isNull()) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(f.filePath()));
      continue;
    }
    QImage flat(img.size(), QImage::Format_RGB32);
    flat.fill(QColor(255, 0, 255));
    QPainter(&flat).drawImage(0, 0, img);
    sprites[f.completeBaseName()] = flat;
  }
  return sprites;
}

// The face, its button patches, the outline and the dialog pictures at
// one scale, from the same drawing; the sheets in docs/ at 1x and 2x.
bool PaintAtScale(const QDir& root, const Sprites& sprites, int scale) {
  const QString assets = root.filePath(QStringLiteral("assets"));
  const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
  const QDir segDir(assets + QStringLiteral("/segments"));
  bool ok = true;

  // The face, and the button patches cut from renders in each state.
  const QString faceDir = assets + QStringLiteral("/face") + suffix + QStringLiteral("/");
  const QImage face = PaintFace(FaceState{}, sprites, scale);
  ok &= Save(face, faceDir + QStringLiteral("Im_Base.jpg"), "JPG", 92);
  struct Patch {
    const char* name;
    const char* at;  // where on the face it is shown
    FaceState state;
  };
  const Patch patches[] = {
      {"Puls_Off", "Puls_GameOn", {false, false, true, true}},
      {"Puls_On", "Puls_GameOn", {true, false, true, true}},
      {"Puls_GameA", "Puls_Game", {false, false, true, true}},
      {"Puls_GameB", "Puls_Game", {false, true, true, true}},
      {"Puls_Start", "Puls_Start", {false, false, false, true}},
      {"Puls_Jump", "Puls_Jump", {false, false, true, false}},
  };
  for (const Patch& patch : patches) {
    const QImage full = PaintFace(patch.state, sprites, scale);
    ok &= Save(full.copy(Scaled(Rect(QString::fromLatin1(patch.at)), scale)),
               faceDir + QString::fromLatin1(patch.name) + ".jpg", "JPG", 92);
  }

  // The outline, from the same silhouette that whitened the face.
  {
    QFile f(assets + QStringLiteral("/outline") + suffix + QStringLiteral(".txt"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
      QTextStream(&f) << OutlineText(scale);
    } else {
      ok = false;
    }
  }

  // Sheets, composed from the stored files exactly as the window will.
  auto stored = [&](const QString& name) -> QImage {
    const QString jpg = faceDir + name + QStringLiteral(".jpg");
    if (QFile::exists(jpg)) return QImage(jpg);
    return QImage(segDir.filePath(name + QStringLiteral(".bmp")));
  };
  const QImage base = stored(QStringLiteral("Im_Base"));
  if (base.isNull()) {
    std::fprintf(stderr, "cannot read back Im_Base.jpg (JPEG plugin missing?)\n");
    return false;
  }
  // Elements that borrow another's picture, as the window sets them up.
  QMap<QString, QString> source;
  for (const ElementPlace& e : AllElements()) {
    const QString n = QString::fromLatin1(e.name);
    if (n.startsWith(QLatin1String("Im_Rubber"))) source[n] = QStringLiteral("Im_Rubber1201");
  }
  source[QStringLiteral("Im_Bonus4")] = QStringLiteral("Im_Bonus2");
  source[QStringLiteral("Im_Life2")] = source[QStringLiteral("Im_Life3")] = QStringLiteral("Im_Life1");
  source[QStringLiteral("Puls_GameOn")] = QStringLiteral("Puls_Off");
  source[QStringLiteral("Puls_Game")] = QStringLiteral("Puls_GameA");
  QMap<QString, int> digits;
  auto picture = [&](const QString& name) -> QImage {
    if (digits.contains(name)) return stored(QStringLiteral("Im_Num%1").arg(digits[name]));
    return stored(source.value(name, name));
  };
  const QSet<QString> buttons = {QStringLiteral("Puls_Jump"), QStringLiteral("Puls_GameOn"),
                                 QStringLiteral("Puls_Start"), QStringLiteral("Puls_Game")};

  QSet<QString> all = buttons;
  for (const ElementPlace& e : AllElements()) {
    const QString n = QString::fromLatin1(e.name);
    if (n.startsWith(QLatin1String("Im_")) && !n.startsWith(QLatin1String("Im_Num")) && n != "Im_Base" &&
        n != "Im_ScreenTop")
      all << n;
  }
  for (int i = 1; i <= 5; ++i) {
    all << QStringLiteral("Im_NumPos%1").arg(i);
    digits[QStringLiteral("Im_NumPos%1").arg(i)] = 8;
  }
  if (scale == 1) {
    const QImage lit = Compose(base, all, picture);
    ok &= Save(lit, root.filePath(QStringLiteral("docs/sheet-all-lit.png")), "PNG");
  }

  // A moment of play: the man walking row 2, three rubbers, the monkey
  // throwing, the captive calling, bar 500, score 1230, two lives.
  QSet<QString> play = buttons;
  play << "Im_Man0502"
       << "Im_Rubber0804"
       << "Im_Rubber1003"
       << "Im_Rubber0201"
       << "Im_Rubber0205"
       << "Im_Monkey6"
       << "Im_Woman1"
       << "Im_Woman2"
       << "Im_BonusN5"
       << "Im_Life1"
       << "Im_Life2"
       << "Im_Bonus1"
       << "Im_Bonus2"
       << "Im_Bonus3";
  digits.clear();
  const int score[] = {1, 2, 3, 0};
  for (int i = 0; i < 4; ++i) {
    const QString pos = QStringLiteral("Im_NumPos%1").arg(i + 2);
    play << pos;
    digits[pos] = score[i];
  }
  const QImage shot = Compose(base, play, picture);
  if (scale == 1) ok &= Save(shot, root.filePath(QStringLiteral("docs/screenshot.png")), "PNG");
  if (scale == 2) ok &= Save(shot, root.filePath(QStringLiteral("docs/sheet-2x.png")), "PNG");

  // The start-up dialog's view of the unit, the about banner, the icon.
  ok &= Save(PaintPiccina(shot), faceDir + QStringLiteral("Im_Piccina.jpg"), "JPG", 92);
  ok &= Save(PaintFoto(shot), faceDir + QStringLiteral("Im_Foto.jpg"), "JPG", 92);
  if (scale == 1) {
    for (const int size : {48, 64, 128, 256}) {
      const QImage icon = size <= 64 ? PaintSmallIcon(size) : PaintIcon(shot, size);
      ok &= Save(icon, assets + QStringLiteral("/icons/vinelark-%1.png").arg(size), "PNG");
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: vinelark-art <repo-root>\n");
    return 2;
  }
  const QDir root(QString::fromLocal8Bit(argv[1]));
  const QString assets = root.filePath(QStringLiteral("assets"));
  LoadFonts();
  bool ok = true;

  // Segments: one bitmap per sprite, none left over from older runs.
  const Sprites sprites = LoadSprites(root.filePath(QStringLiteral("tools/art/sprites")));
  QDir segDir(assets + QStringLiteral("/segments"));
  segDir.mkpath(QStringLiteral("."));
  for (const QString& old : segDir.entryList({QStringLiteral("*.bmp")})) segDir.remove(old);
  for (const auto& [name, img] : sprites) {
    const QRect r = Rect(name);
    if (r.isNull()) std::fprintf(stderr, "warning: %s has no place on the face\n", qPrintable(name));
    else if (r.size() != img.size())
      std::fprintf(stderr, "warning: %s is %dx%d, its place %dx%d\n", qPrintable(name), img.width(), img.height(),
                   r.width(), r.height());
    ok &= Save(img.convertToFormat(QImage::Format_RGB888), segDir.filePath(name + QStringLiteral(".bmp")), "BMP");
  }

  for (const int scale : {1, 2, 3}) ok &= PaintAtScale(root, sprites, scale);

  std::printf("%zu segment pictures; face, 6 buttons, outline, dialog pictures at 1x, 2x, 3x; sheets written\n",
              sprites.size());
  return ok ? 0 : 1;
}
