#include "open_on_desktop.h"

#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QWidget>

#include "app_title.h"

namespace vinelark {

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

}  // namespace vinelark
