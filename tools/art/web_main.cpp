// vinelark-web-art <repo-root> <site-dir>: the pictures of the web edition,
// from the same stored files the window shows: the face and button pictures
// at 1x, 2x and 3x as stored, every segment keyed out and enlarged to each
// size as the window does it, the outline, and the page's two icons.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "extras.h"
#include "layout.h"
#include "picture_scaling.h"

using namespace vinelark;

namespace {

bool Save(const QImage& img, const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  // A picture that failed to load or compose arrives here as a null image and is reported like a
  // failed write.
  if (img.isNull() || !img.save(path, "PNG")) {
    std::fprintf(stderr, "vinelark-web-art: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

bool Copy(const QString& from, const QString& to) {
  QDir().mkpath(QFileInfo(to).path());
  // QFile::copy refuses to overwrite, so without this a second run into the same site folder would
  // fail.
  QFile::remove(to);
  if (!QFile::copy(from, to)) {
    std::fprintf(stderr, "vinelark-web-art: cannot copy %s to %s\n", qPrintable(from), qPrintable(to));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while the application object is constructed, so this must come
  // first. Offscreen lets the tool run without a display, and a value already set by the caller
  // wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Checked after the application is made, because Qt removes the options it knows, such as
  // -platform, from argc and argv.
  if (argc != 3) {
    std::fprintf(stderr, "usage: vinelark-web-art <repo-root> <site-dir>\n");
    return 2;
  }
  const QDir assets(QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("assets")));
  const QDir site(QString::fromLocal8Bit(argv[2]));
  // Gathered with &=, which still runs the right-hand side after a failure, so one bad picture
  // does not stop the others and each failure gets its own message.
  bool ok = true;
  const QStringList bitmaps =
      QDir(assets.filePath(QStringLiteral("segments"))).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
  for (const int scale : {1, 2, 3}) {
    // Only the source folders leave out the 1x: scale 1 reads face and writes pictures/1x/, scale
    // 2 reads face@2x and writes pictures/2x/.
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
    const QString out = site.filePath(QStringLiteral("pictures/%1x/").arg(scale));
    const QDir face(assets.filePath(QStringLiteral("face") + suffix));
    for (const QString& jpg : face.entryList(
             {QStringLiteral("Im_Base.jpg"), QStringLiteral("Im_Piccina.jpg"), QStringLiteral("Puls_*.jpg")}))
      ok &= Copy(face.filePath(jpg), out + jpg);
    for (const QString& bmp : bitmaps) {
      // There is one bitmap per segment for all scales; KeyedOut is given the scale, and the PNG
      // keeps the bitmap's base name.
      const QImage keyed = KeyedOut(QImage(assets.filePath(QStringLiteral("segments/") + bmp)), scale);
      ok &= Save(keyed, out + QFileInfo(bmp).completeBaseName() + QStringLiteral(".png"));
    }
  }
  ok &= Copy(assets.filePath(QStringLiteral("outline.txt")), site.filePath(QStringLiteral("outline.txt")));

  // The icons show the unit at a moment of play, composed at 3x.
  const QDir face3(assets.filePath(QStringLiteral("face@3x")));
  const art::PlayMoment moment = art::MomentOfPlay();
  QSet<QString> shown = moment.shown;
  shown << "Puls_Jump"
        << "Puls_GameOn"
        << "Puls_Start"
        << "Puls_Game";
  const QImage lit =
      art::Compose(QImage(face3.filePath(QStringLiteral("Im_Base.jpg"))), shown, [&](const QString& name) {
        if (name == QLatin1String("Puls_GameOn")) return QImage(face3.filePath(QStringLiteral("Puls_Off.jpg")));
        if (name == QLatin1String("Puls_Game")) return QImage(face3.filePath(QStringLiteral("Puls_GameA.jpg")));
        if (name.startsWith(QLatin1String("Puls_"))) return QImage(face3.filePath(name + QStringLiteral(".jpg")));
        const QString source = moment.digits.contains(name) ? QStringLiteral("Im_Num%1").arg(moment.digits[name])
                                                            : QString::fromLatin1(PictureSource(name.toStdString()));
        return QImage(assets.filePath(QStringLiteral("segments/") + source + QStringLiteral(".bmp")));
      });
  // Both sizes are painted from the one composed picture, so the icons show the same moment.
  for (const int size : {192, 512})
    ok &= Save(art::PaintIcon(lit, size), site.filePath(QStringLiteral("icon-%1.png").arg(size)));
  return ok ? 0 : 1;
}
