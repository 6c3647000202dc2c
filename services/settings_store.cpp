#include "settings_store.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QThread>
#include <QVariant>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "settings_text.h"
#include "stderr_line.h"

namespace vinelark {

namespace {

// Nothing, or a regular file (links followed). Opening a named pipe waits
// for a writer for ever, and a device or a folder is nobody's settings.
bool RegularOrAbsent(const QString& path) {
  struct stat info {};
  if (stat(QFile::encodeName(path).constData(), &info) != 0) return true;
  return S_ISREG(info.st_mode);
}

// Why a write to the settings file could not be done, in plain words.
QString DescribeAccessProblem(const QString& path) {
  const QFileInfo file(path);
  if (file.isDir()) return QStringLiteral("it is a folder, not a file");
  if (!RegularOrAbsent(path)) return QStringLiteral("it is not a regular file");
  // The nearest part of the path that exists tells the most.
  QFileInfo probe(file.absolutePath());
  while (!probe.exists() && !probe.isRoot()) probe = QFileInfo(probe.absolutePath());
  if (probe.exists() && !probe.isDir())
    return QStringLiteral("\"%1\" is a file, not a folder").arg(probe.absoluteFilePath());
  if (file.exists() && !file.isWritable()) return QStringLiteral("the file is read-only");
  if (!probe.isWritable()) return QStringLiteral("the folder \"%1\" cannot be written").arg(probe.absoluteFilePath());
  return QStringLiteral("the system refused the write");
}

// QSettings waits for ever for its lock. A writer holds it for a moment
// only, so one that is still there after a second belongs to a dead run
// (or is not a lock at all) and is cleared. What stands in the way when
// that fails too, or nothing.
QString LockProblem(const QString& path) {
  const QString name = path + QStringLiteral(".lock");
  // Nobody holds a lock that is not there: QSettings takes it at once, and
  // making one here only to let it go costs a sync to the disk.
  struct stat info {};
  if (lstat(QFile::encodeName(name).constData(), &info) != 0 && errno == ENOENT) return {};
  const QString quoted = QStringLiteral("its lock \"%1\"").arg(name);
  // A lock is a plain file; a link that leads nowhere is nobody's lock,
  // but QLockFile can neither take nor clear it.
  if (QFileInfo(name).isSymLink() && !QFileInfo::exists(name)) return quoted + QStringLiteral(" is a link to nothing");
  if (!RegularOrAbsent(name)) return quoted + QStringLiteral(" is not a regular file");
  QLockFile lock(name);
  lock.setStaleLockTime(1000);
  // Tried often rather than waited on: QLockFile's own waits grow longer
  // and longer, and another copy writing hard would seem to hold it for good.
  // The last try comes after the wait, when a dead run's lock is surely
  // stale, however late a busy machine let this thread run.
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    const bool last = waited.elapsed() >= 1500;
    if (lock.tryLock(0)) {
      lock.unlock();
      return {};
    }
    // Only a lock somebody holds blocks; a folder that is missing or cannot
    // be written is QSettings' to make or to refuse.
    if (lock.error() != QLockFile::LockFailedError) return {};
    if (last) break;
    QThread::msleep(5);
  }
  return quoted + QStringLiteral(" is held and cannot be cleared");
}

// A free name beside path for a damaged file: NAME.damaged, then
// NAME.damaged.2, NAME.damaged.3, ...
QString FreeDamagedName(const QString& path) {
  const QString base = path + QStringLiteral(".damaged");
  QString name = base;
  // exists() follows links; a dead link still takes the name.
  for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
    name = base + QStringLiteral(".") + QString::number(n);
  return name;
}

// Whether the file as it is now parses. QSettings objects on one path
// share what was read from it, so a fresh one would not say; a copy under
// a name of its own is read anew.
bool ParsesNow(const QString& path) {
  QFile file(path);
  QTemporaryFile copy;
  if (!file.open(QIODevice::ReadOnly) || !copy.open()) return false;
  if (copy.write(file.readAll()) < 0 || !copy.flush()) return false;
  QSettings look(copy.fileName(), QSettings::IniFormat);
  // QSettings reads on first use; the keys make it read.
  look.allKeys();
  return look.status() == QSettings::NoError;
}

// The values this program keeps. A file that holds any other is somebody
// else's.
const char* const kOwnNames[] = {"SoundMode", "FirstRun", "HiScoreA", "HiScoreB", "Zoom", "UnlitSegments", "OnTop"};
constexpr qint64 kMostOwnBytes = 1 << 20;

// Whether text is plainly a settings file of ours: every line a blank, a
// comment, a section, or NAME=VALUE in the general section with a name
// of ours.
bool HoldsOnlyOurValues(const QByteArray& text, const std::function<bool(const QString&)>& ours) {
  bool inGeneral = true;
  for (const QByteArray& raw : text.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(';')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      inGeneral = line == "[General]";
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0 || !inGeneral || !ours(QString::fromUtf8(line.left(equals).trimmed()))) return false;
  }
  return true;
}

}  // namespace

QtSettingsStore::QtSettingsStore() { Open(); }

QtSettingsStore::~QtSettingsStore() {
  // Nothing waits for a box any more at the end: a refusal goes to stderr.
  onRefusal_ = nullptr;
  WriteSoon();
}

void QtSettingsStore::Open() {
  // QSettings reads our file (and the organisation's) the moment it is
  // made, so the user folder it would use comes from one made for a name
  // nobody has: that reads only files that do not exist.
  const QSettings nobody(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral(".vinelark-no-such-name"));
  path_ = QFileInfo(nobody.fileName()).absolutePath() + QStringLiteral("/Quorvel/Tandrup.conf");
  settings_.reset();
  if (!RegularOrAbsent(path_)) return;
  settings_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
  // Only our own key counts: no organisation-wide or system-wide values.
  settings_->setFallbacksEnabled(false);
}

bool QtSettingsStore::Ready() {
  // Checked each time: the file may be replaced while the program runs.
  if (!RegularOrAbsent(path_)) {
    settings_.reset();
    return false;
  }
  if (!settings_) Open();
  return settings_ != nullptr;
}

std::string QtSettingsStore::Location() const { return path_.toStdString(); }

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
  asked_.insert(SettingKey(name));
  // The latest value written counts, on the disk or not yet.
  for (auto soon = soon_.rbegin(); soon != soon_.rend(); ++soon) {
    if (SettingKey(soon->first) == SettingKey(name)) return soon->second;
  }
  // A value that could not be saved still counts for this run.
  if (const auto kept = unsaved_.find(SettingKey(name)); kept != unsaved_.end()) return kept->second;
  if (!Ready()) return defaultValue;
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
  settings_->sync();
}

bool QtSettingsStore::OurName(const QString& name) const {
  const std::string key = SettingKey(name.toStdString());
  if (asked_.count(key) != 0) return true;
  for (const char* own : kOwnNames) {
    if (key == SettingKey(own)) return true;
  }
  return false;
}

// The file goes aside under a free name; the values that could be read
// (only ours when onlyOurs) go on in a new file. Only the bytes are copied
// when it is a link: what it points to stays as it is, and a plain file of
// ours takes the link's place. The name it went to, empty when it could
// not be moved.
QString QtSettingsStore::SetAside(bool onlyOurs) {
  std::vector<std::pair<QString, QVariant>> readable;
  for (const QString& key : settings_->allKeys()) {
    if (!key.isEmpty() && (!onlyOurs || OurName(key))) readable.emplace_back(key, settings_->value(key));
  }
  const QString aside = FreeDamagedName(path_);
  const bool moved =
      QFileInfo(path_).isSymLink() ? QFile::copy(path_, aside) && QFile::remove(path_) : QFile::rename(path_, aside);
  if (!moved) return {};
  Open();
  for (const auto& [key, value] : readable) settings_->setValue(key, value);
  return aside;
}

// A file QSettings cannot parse would be replaced by the first write; it
// may be hand-edited or somebody else's, so it goes aside first.
QString QtSettingsStore::SetAsideDamaged() {
  const QString aside = SetAside(false);
  if (aside.isEmpty()) return QStringLiteral("the file holds unreadable lines and could not be kept aside");
  SayOnStderr(QStringLiteral("Vinelark: the settings file %1 holds lines that cannot be read; it was kept as %2.")
                  .arg(path_, aside));
  return {};
}

// A link is written through only to a settings file of ours. Another
// program's file is left as it is, a copy of it kept aside, and a link
// that leads nowhere makes way for a file of ours rather than creating
// whatever it names.
QString QtSettingsStore::LeaveForeignLink() {
  const QFileInfo file(path_);
  if (!file.isSymLink()) return {};
  const QString target = file.symLinkTarget();
  if (!file.exists()) {
    if (!QFile::remove(path_)) return QStringLiteral("it is a link to nothing and cannot be replaced");
    SayOnStderr(
        QStringLiteral("Vinelark: the settings file %1 was a link to %2, which does not exist; a file of its own "
                       "took its place.")
            .arg(path_, target));
    Open();
    return {};
  }
  QFile theirs(path_);
  if (!theirs.open(QIODevice::ReadOnly)) return {};  // QSettings tells what is wrong with it
  // Ours is a few lines long: a file beyond this is somebody else's.
  const QByteArray text = theirs.read(kMostOwnBytes + 1);
  theirs.close();
  if (text.size() <= kMostOwnBytes && HoldsOnlyOurValues(text, [this](const QString& name) { return OurName(name); }))
    return {};
  const QString aside = SetAside(true);
  if (aside.isEmpty()) return QStringLiteral("it is a link to another program's file and could not be replaced");
  SayOnStderr(QStringLiteral("Vinelark: the settings file %1 is a link to %2, which is not a settings file of this "
                             "program; that file was left as it is, a copy of it kept as %3.")
                  .arg(path_, target, aside));
  return {};
}

// Writes to the file; what went wrong, or nothing.
QString QtSettingsStore::Save(const QString& name, const QString& text) {
  if (!Ready()) return DescribeAccessProblem(path_);
  if (const QString problem = LockProblem(path_); !problem.isEmpty()) return problem;
  // Read first so that other spellings written meanwhile are found too;
  // the keys make QSettings read, which tells a damaged file.
  settings_->sync();
  settings_->allKeys();
  // A damaged file's status sticks to the object: look again, another
  // copy may have rewritten the file since.
  if (settings_->status() == QSettings::FormatError) {
    const QString problem = ParsesNow(path_) ? (Open(), QString()) : SetAsideDamaged();
    if (!problem.isEmpty()) return problem;
  }
  if (const QString problem = LeaveForeignLink(); !problem.isEmpty()) return problem;
  Store(name, text);
  if (settings_->status() == QSettings::NoError) return {};
  const QString problem = DescribeAccessProblem(path_);
  // Nothing may stay pending: a later sync would try again, and could wait
  // on the lock.
  Open();
  return problem;
}

void QtSettingsStore::WriteIntegerSoon(const std::string& name, int value) {
  asked_.insert(SettingKey(name));
  soon_.emplace_back(name, value);
}

void QtSettingsStore::WriteSoon() {
  for (const auto& [name, value] : std::exchange(soon_, {})) WriteInteger(name, value);
}

void QtSettingsStore::WriteInteger(const std::string& name, int value) {
  WriteSoon();
  asked_.insert(SettingKey(name));
  const QString problem = Save(QString::fromStdString(name), QString::number(value));
  if (problem.isEmpty()) {
    unsaved_.erase(SettingKey(name));
    return;
  }
  // Keep the value for this run at least.
  unsaved_[SettingKey(name)] = value;
  ReportWriteFailure(problem);
}

void QtSettingsStore::ReportWriteFailure(const QString& reason) {
  // Once per run: the first refusal is the one worth telling.
  if (writeFailed_) return;
  writeFailed_ = true;
  SayOnStderr(QStringLiteral("Vinelark: cannot save settings to %1: %2; hi-scores and choices will not be kept.")
                  .arg(path_, reason));
  if (onRefusal_) onRefusal_(path_, reason);
}

}  // namespace vinelark
