// What the settings tests share: a settings folder of the test's own, and
// the probe program run in a new process against it.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What a probe run printed and how it ended (-1: did not end normally).
struct ProbeRun {
  int exitCode = -1;
  QString out;
  QString err;
  qint64 ms = 0;
};

class SettingsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    UseConfigFolder(dir_.path() + "/config");
  }

  // Both this process's stores and the probes look in folder from now on.
  void UseConfigFolder(const QString& folder) {
    config_ = folder;
    qputenv("XDG_CONFIG_HOME", config_.toLocal8Bit());
    // QSettings keeps the path it first worked out; tell it anew.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_);
  }

  QString Folder() const { return config_ + "/Quorvel"; }
  QString File() const { return Folder() + "/Tandrup.conf"; }

  ProbeRun Probe(const QStringList& args, int timeoutMs = 60000) const {
    QProcess process;
    StartProbe(process, args);
    return Finish(process, timeoutMs);
  }

  void StartProbe(QProcess& process, const QStringList& args) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config_);
    process.setProcessEnvironment(env);
    process.start(SETTINGS_PROBE, args);
  }

  // Waits for a started probe; `ms` counts from this call. A probe still
  // running after timeoutMs is killed and counts as not ended.
  static ProbeRun Finish(QProcess& process, int timeoutMs = 60000) {
    QElapsedTimer clock;
    clock.start();
    ProbeRun run;
    if (!process.waitForFinished(timeoutMs)) {
      process.kill();
      process.waitForFinished();
      return run;
    }
    if (process.exitStatus() != QProcess::NormalExit) return run;
    run.ms = clock.elapsed();
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
  }

  QTemporaryDir dir_;
  QString config_;
};
