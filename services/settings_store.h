// The per-user store of named integers, kept by QSettings under
// Quorvel/Tandrup: the registry key Software\Quorvel\Tandrup of the current
// user on Windows, $XDG_CONFIG_HOME/Quorvel/Tandrup.conf elsewhere.
#pragma once

#include <memory>
#include <string>

#include "engine.h"

class QSettings;
class QString;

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
  // A refused write is reported once on stderr; the program goes on.
  void WriteInteger(const std::string& name, int value) override;

  // True once a write was refused by the backing store in this run.
  bool WriteFailed() const { return writeFailed_; }
  // Where the values live (a file path, or a registry path on Windows).
  std::string Location() const;

 private:
  void Open();
  QString FindKey(const std::string& name) const;
  void Store(const QString& name, const QString& text);
  void ReportWriteFailure(const QString& reason);

  std::unique_ptr<QSettings> settings_;
  bool writeFailed_ = false;
};

}  // namespace vinelark
