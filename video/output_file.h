// A file that appears whole or not at all: written under a hidden name in
// the folder it is meant for, and renamed to its own name only once all of
// it is on the disk. Dropped unfinished (an error, a cancel, a full disk),
// it leaves nothing behind, and a file of that name already there is kept.
#pragma once

#include <string>

namespace vinelark {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the hidden file unless committed.
  ~OutputFile();

  // Makes the hidden file beside `path`; false with the reason in words
  // (a folder given, a folder missing or not writable).
  bool Open(const std::string& path, std::string& error);
  // Where to write while unfinished.
  const std::string& Temporary() const { return temporary_; }
  // Flushes the hidden file to the disk and gives it its name; false with
  // the reason (then it is removed).
  bool Commit(std::string& error);
  // Removes the hidden file now.
  void Discard();

 private:
  std::string path_;
  std::string temporary_;
};

}  // namespace vinelark
