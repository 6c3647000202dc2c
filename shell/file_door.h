// The one door every file the user names or the program keeps goes through
// (saved games, playbacks, states, the kept game, pictures, traces):
// nothing else opens one.
//
// Written: only a regular file is replaced, or a new one made; a name that
// is itself a link, a folder, a device or a pipe is refused (the folders on
// the way may be links). The bytes go to a new file beside it, each write
// unbuffered and checked, flushed to the disk, and only then does it take
// the name: on any failure, a full disk included, the old file stays whole.
//
// Read: only a regular file, opened without waiting (a pipe with no writer
// would hold the window for good) and never past the size its kind may
// have (a device like /dev/zero never ends).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace vinelark {

// Read at once up to this size; a larger file is read off the window's thread.
constexpr int64_t kReadAtOnce = 1024 * 1024;

// Writes bytes to path whole or not at all; false with the reason, in words
// shown after the file's name ("it is a link ...", or the system's).
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString& reason);

// Opens path to read: a descriptor (blocking again, close it) and its size,
// or -1 with the reason when it is no regular file, or larger than largest.
// `what` names its kind in the reason ("a saved state").
int OpenUserFile(const QString& path, int64_t largest, const char* what, int64_t& size, QString& reason);

// Reads the whole file as OpenUserFile allows it; false with the reason.
bool ReadUserFile(const QString& path, int64_t largest, const char* what, QByteArray& bytes, QString& reason);

// Reads it at once when small, else on a thread of its own; done is called
// on context's thread, within this call for a small file (or a refusal) and
// from the event loop for a big one, unless context is gone by then.
void ReadUserFileSoon(const QString& path, int64_t largest, const char* what, QObject* context,
                      std::function<void(const QByteArray& bytes, const QString& reason)> done);

// The first bytes of a regular file, without waiting: empty for anything
// else or when it cannot be read (a slot's caption, for a menu opened at
// once whatever lies in the folder).
QByteArray UserFileHead(const QString& path, int64_t bytes);

// Opens path to write a stream (a trace) to, emptied, without waiting: a
// regular file, a new one, a pipe some program reads, a terminal,
// /dev/null or /dev/full, or a descriptor the program was given by its name
// (/dev/stdout); never through a name that is itself a link. The
// descriptor stays non-blocking; -1 with the reason when it cannot be.
int OpenUserStream(const QString& path, QString& reason);

// Removes a regular file (a link, a folder or a device is refused, as for a
// write); false with the reason. A name that is gone already is no fault.
bool RemoveUserFile(const QString& path, QString& reason);

// True when path names something, a dangling link included.
bool UserFileExists(const QString& path);

}  // namespace vinelark
