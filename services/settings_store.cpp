#include "settings_store.h"

#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdio>

#include "settings_text.h"

namespace vinelark {

namespace {

// Why a write to the settings file could not be done, in plain words.
QString DescribeAccessProblem(const QString& path) {
#ifdef Q_OS_WIN
  (void)path;
  return QStringLiteral("the registry refused the write");
#else
  const QFileInfo file(path);
  // The nearest part of the path that exists tells the most.
  QFileInfo probe(file.absolutePath());
  while (!probe.exists() && !probe.isRoot()) probe = QFileInfo(probe.absolutePath());
  if (probe.exists() && !probe.isDir())
    return QStringLiteral("\"%1\" is a file, not a folder").arg(probe.absoluteFilePath());
  if (file.exists() && !file.isWritable()) return QStringLiteral("the file is read-only");
  if (!probe.isWritable())
    return QStringLiteral("the folder \"%1\" cannot be written").arg(probe.absoluteFilePath());
  return QStringLiteral("the system refused the write");
#endif
}

#ifndef Q_OS_WIN
// QSettings waits up to half a minute on a lock file it cannot tie to a
// live process, such as one a run killed while taking it left empty. A
// writer holds the lock for a moment only, so after a second it is dead.
void ClearDeadLock(const QString& path) {
  QLockFile lock(path + QStringLiteral(".lock"));
  lock.setStaleLockTime(1000);
  if (lock.tryLock(3000)) lock.unlock();
}
#endif

}  // namespace

QtSettingsStore::QtSettingsStore() { Open(); }

QtSettingsStore::~QtSettingsStore() = default;

void QtSettingsStore::Open() {
  settings_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                          QStringLiteral("Quorvel"), QStringLiteral("Tandrup"));
  // Only our own key counts: no organisation-wide or system-wide values.
  settings_->setFallbacksEnabled(false);
}

std::string QtSettingsStore::Location() const { return settings_->fileName().toStdString(); }

// The stored key that matches name ignoring case; the exact spelling wins
// when a hand-edited file holds several.
QString QtSettingsStore::FindKey(const std::string& name) const {
  const QString wanted = QString::fromStdString(name);
  QString found;
  for (const QString& key : settings_->allKeys()) {
    if (key == wanted) return key;
    if (found.isEmpty() && SameSettingName(key.toStdString(), name)) found = key;
  }
  return found;
}

int QtSettingsStore::ReadInteger(const std::string& name, int defaultValue) {
  // Another copy of the program may have written since; sync() only reads
  // when nothing of ours is pending, and only if the file changed.
  settings_->sync();
  const QString key = FindKey(name);
  if (key.isEmpty()) return defaultValue;
  // Values are kept as text; a list ("5,6") or a typed value is not ours.
  const QVariant stored = settings_->value(key);
  if (stored.typeId() != QMetaType::QString) return defaultValue;
  int value = 0;
  if (!ParseStoredInteger(stored.toString().toStdString(), value)) return defaultValue;
  return value;
}

// Replaces every spelling of name by one value in the given spelling.
void QtSettingsStore::Store(const QString& name, const QString& text) {
  const std::string plain = name.toStdString();
  for (const QString& key : settings_->allKeys()) {
    if (key != name && SameSettingName(key.toStdString(), plain)) settings_->remove(key);
  }
  settings_->setValue(name, text);
#ifndef Q_OS_WIN
  ClearDeadLock(settings_->fileName());
#endif
  settings_->sync();
}

void QtSettingsStore::WriteInteger(const std::string& name, int value) {
  const QString key = QString::fromStdString(name);
  const QString text = QString::number(value);
  // Read first so that other spellings written meanwhile are found too.
  settings_->sync();
  Store(key, text);

  switch (settings_->status()) {
    case QSettings::NoError:
      return;
    case QSettings::FormatError: {
      // The file held lines QSettings could not parse. That status sticks to
      // the object and would hide a refused write, so look with a fresh one:
      // a file that now parses was rewritten.
      Open();
      if (settings_->status() == QSettings::NoError) return;
      // Not rewritten: keep the value for this run at least.
      Store(key, text);
      if (settings_->status() == QSettings::AccessError)
        ReportWriteFailure(DescribeAccessProblem(settings_->fileName()));
      else
        ReportWriteFailure(QStringLiteral("the file holds unreadable lines and could not be rewritten"));
      return;
    }
    case QSettings::AccessError:
      ReportWriteFailure(DescribeAccessProblem(settings_->fileName()));
      return;
  }
}

void QtSettingsStore::ReportWriteFailure(const QString& reason) {
  // Once per run: the first refusal is the one worth telling.
  if (writeFailed_) return;
  writeFailed_ = true;
  const QString line = QStringLiteral("Vinelark: cannot save settings to %1: %2; hi-scores and choices will not be kept.\n")
                           .arg(settings_->fileName(), reason);
  std::fputs(line.toLocal8Bit().constData(), stderr);
  std::fflush(stderr);
}

}  // namespace vinelark
