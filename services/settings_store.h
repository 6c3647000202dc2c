// The per-user store of named integers, kept by QSettings under
// Quorvel/Tandrup: the registry key Software\Quorvel\Tandrup of the current
// user on Windows, $XDG_CONFIG_HOME/Quorvel/Tandrup.conf elsewhere.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QString>

#include "engine.h"

class QSettings;

namespace vinelark {

class QtSettingsStore : public SettingsStore {
 public:
  QtSettingsStore();
  ~QtSettingsStore() override;
  QtSettingsStore(const QtSettingsStore&) = delete;
  QtSettingsStore& operator=(const QtSettingsStore&) = delete;

  // The stored number, or defaultValue when the value is missing or its
  // text is not a decimal 32-bit integer. Never creates or changes anything.
  int ReadInteger(const std::string& name, int defaultValue) override;
  // Stores the decimal text of value and puts it on disk before returning.
  // A refused write is reported once on stderr; the program goes on with
  // the value kept for this run. Only a regular file (or a link to one) is
  // read or written, and no write waits long for the lock. A file that does
  // not parse is kept aside as Tandrup.conf.damaged before the first write,
  // and so is a copy of what a link leads to unless it holds only values of
  // ours: only then is the link written through. A link to nothing is
  // replaced by a file, never followed.
  void WriteInteger(const std::string& name, int value) override;
  // Stores value as WriteInteger does, but its trip to the disk (a few
  // milliseconds of locking and syncing) may wait: it is read back at
  // once, and written by WriteSoon(), first thing at the next WriteInteger
  // (writes keep their order) or at the store's end, whichever comes first.
  void WriteIntegerSoon(const std::string& name, int value);
  // Writes what WriteIntegerSoon kept, in the order it came; nothing when
  // nothing waits.
  void WriteSoon();

  // Told of the first refused write of the run (where the values live and
  // why it failed), after the line on stderr: the program shows it to the
  // user. Never called again in the run.
  using RefusalHandler = std::function<void(const QString& location, const QString& reason)>;
  void SetRefusalHandler(RefusalHandler handler) { onRefusal_ = std::move(handler); }

  // True once a write was refused by the backing store in this run.
  bool WriteFailed() const { return writeFailed_; }
  // Where the values live (a file path, or a registry path on Windows).
  std::string Location() const;

 private:
  void Open();
  bool Ready();
  QString FindKey(const std::string& name) const;
  void Store(const QString& name, const QString& text);
  QString Save(const QString& name, const QString& text);
  bool OurName(const QString& name) const;
  QString SetAside(bool onlyOurs);
  QString SetAsideDamaged();
  QString LeaveForeignLink();
  void ReportWriteFailure(const QString& reason);

  // Null while the file is something QSettings must not open.
  std::unique_ptr<QSettings> settings_;
  QString path_;
  // Refused writes this run, by SettingKey.
  std::map<std::string, int> unsaved_;
  // Writes not yet on disk, in the order they were made.
  std::vector<std::pair<std::string, int>> soon_;
  // Every name asked for this run, by SettingKey: values of ours too.
  std::set<std::string> asked_;
  bool writeFailed_ = false;
  RefusalHandler onRefusal_;
};

}  // namespace vinelark
