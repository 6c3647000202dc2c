/*
 * Makes a video of the shown game on a worker thread while the window goes on running. Asked gets
 * a path from the user and SaveTo fills a job, starts the thread and opens the progress dialog.
 * The timer then runs Poll on the window's thread until the worker reports its end; the thread is
 * joined, the dialog deleted and the outcome told. A set job_ marks a save in progress, so there
 * is one at a time.
 */
#include "video_saver.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>

#include "Unit1.h"
#include "keeper.h"
#include "quoted_name.h"
#include "replay_codec.h"
#include "replay_video.h"
#include "script_player.h"
#include "user_files.h"
#include "video_format.h"
#include "wall_clock.h"

namespace vinelark {
namespace {

const QString kTitle = QStringLiteral("Save as video");
// The worker's fraction becomes a whole number of these steps for the dialog: 0.25 is shown as
// 250.
constexpr int kSteps = 1000;
constexpr int kPollMs = 100;

}  // namespace

// The video made on a thread of its own from a copy of the game.
struct VideoSaver::Job {
  std::thread worker;
  std::atomic<int> done{0};  // in kSteps
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};
  // The three results from here are not atomic: the worker fills them before it sets finished, and
  // the window's thread reads them only after joining.
  VideoOutcome outcome = VideoOutcome::Failed;
  std::string error;
  VideoMade made;
  QString path;
};

VideoSaver::VideoSaver(TForm1& form, WallClock& clock, GameKeeper& keeper, Hooks hooks)
    : QObject(nullptr), form_(form), clock_(clock), keeper_(keeper), hooks_(std::move(hooks)) {
  if (!hooks_.askPath) {
    hooks_.askPath = [&form](const QString& proposed) {
      QFileDialog dialog(&form, kTitle, QFileInfo(proposed).path(),
                         QStringLiteral("WebM video (*.webm);;MP4 video (*.mp4);;GIF picture, no sound (*.gif)"));
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix(QStringLiteral("webm"));
      // A name typed without an ending gets the kind chosen in the list.
      QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.contains(QStringLiteral("*.mp4"))   ? QStringLiteral("mp4")
                                : filter.contains(QStringLiteral("*.gif")) ? QStringLiteral("gif")
                                                                           : QStringLiteral("webm"));
      });
      dialog.selectFile(QFileInfo(proposed).fileName());
      return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
  }
  if (!hooks_.tell) hooks_.tell = [&form](const QString& text) { QMessageBox::information(&form, kTitle, text); };
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
}

VideoSaver::~VideoSaver() {
  // A thread still joinable when destroyed would end the program, and the worker writes into the
  // Job, so it is stopped and waited for before either goes.
  if (job_) {
    job_->cancel = true;
    job_->worker.join();
  }
  delete progress_;
}

void VideoSaver::AddTo(QMenu* options) {
  SaveVideo = options->addAction(QStringLiteral("Save as video..."));
  connect(SaveVideo, &QAction::triggered, this, [this] { Asked(); });
}

void VideoSaver::Asked() {
  const QString proposed =
      QDir(UserFilesFolder())
          .filePath(QStringLiteral("vinelark-%1.webm").arg(FileNameTime(QDateTime::currentDateTime())));
  QString path = hooks_.askPath(proposed);
  if (path.isEmpty()) return;
  // The format is read from the name, so a path without an ending gets one here: game becomes
  // game.webm, game.gif stays.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".webm");
  SaveTo(path);
}

bool VideoSaver::SaveTo(const QString& path) {
  if (job_) return false;
  // The playback shown is saved whole; the user's game up to now.
  ReplayScript script;
  std::string error;
  if (ScriptPlayer* playback = clock_.Player()) {
    script = playback->Script();
  } else if (!ParseReplay(keeper_.ReplayText(), script, error)) {
    hooks_.tell(QStringLiteral("The game cannot be made into a video: %1.").arg(QString::fromStdString(error)));
    return false;
  }
  VideoJob video;
  video.output = path.toStdString();
  if (!FormatOfName(video.output, video.format, error)) {
    hooks_.tell(QStringLiteral("The video cannot be saved: %1.").arg(QString::fromStdString(error)));
    return false;
  }
  // As the window shows the unit now, at the nearest whole size.
  TForm1& form = form_;
  // Rounded first, then held to 1 to 3: a zoom of 1.5 gives 2, and one of 0.4 rounds to 0 and is
  // raised to 1.
  video.size = std::clamp(static_cast<int>(std::lround(form.WantedZoom())), 1, 3);
  video.unlit = form.UnlitSegments();

  job_ = std::make_unique<Job>();
  job_->path = path;
  Job& job = *job_;
  // The worker gets its own video settings and script, so play can change neither. The Job is
  // taken by reference, which holds because it stays at one heap address until the thread is
  // joined.
  job.worker = std::thread([&job, video, script = std::move(script)] {
    job.outcome = MakeReplayVideo(
        script, video,
        [&job](double done) {
          // Each report also carries an answer back: false, once cancel is set, tells the maker to
          // stop.
          job.done = static_cast<int>(done * kSteps);
          return !job.cancel;
        },
        job.made, job.error);
    job.finished = true;
  });

  progress_ = new QProgressDialog(QStringLiteral("Saving the video %1...").arg(QFileInfo(path).fileName()),
                                  QStringLiteral("Cancel"), 0, kSteps, &form);
  progress_->setWindowTitle(kTitle);
  // Not modal: the game goes on.
  progress_->setWindowModality(Qt::NonModal);
  // Reaching kSteps would otherwise reset and hide the dialog by itself; it stays until Poll
  // deletes it.
  progress_->setAutoReset(false);
  progress_->setAutoClose(false);
  progress_->setMinimumDuration(0);
  progress_->setValue(0);
  connect(progress_, &QProgressDialog::canceled, this, [this] { Cancel(); });
  progress_->show();
  if (SaveVideo) SaveVideo->setEnabled(false);
  poll_.start();
  return true;
}

void VideoSaver::Cancel() {
  if (job_) job_->cancel = true;
}

void VideoSaver::Poll() {
  if (!job_) return;
  if (progress_) {
    // Cancelled by its button, Esc or closing it.
    if (progress_->wasCanceled()) Cancel();
    progress_->setValue(job_->done);
  }
  if (!job_->finished) return;
  job_->worker.join();
  poll_.stop();
  // Taken out of job_ before any message, so Saving is already false while a message box runs its
  // event loop; the local keeps the path and error for the text.
  const std::unique_ptr<Job> job = std::move(job_);
  // Gone before the message: a deferred delete would wait for the
  // message box's own event loop to end.
  delete progress_;
  progress_ = nullptr;
  if (SaveVideo) SaveVideo->setEnabled(true);
  const QString name = QString::fromStdString(QuotedName(job->path.toStdString()));
  const QString reason = QString::fromStdString(job->error);
  switch (job->outcome) {
    case VideoOutcome::Made: hooks_.tell(QStringLiteral("The video was saved to %1.").arg(name)); break;
    case VideoOutcome::Failed: hooks_.tell(QStringLiteral("The video could not be saved: %1.").arg(reason)); break;
    case VideoOutcome::BadGame:
      hooks_.tell(QStringLiteral("The game cannot be made into a video: %1.").arg(reason));
      break;
    case VideoOutcome::Cancelled: break;
  }
}

}  // namespace vinelark
