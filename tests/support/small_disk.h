// A disk that fills up: a small tmpfs of the test's own, mounted over a
// fresh folder (as root, where mounts are allowed) and gone with the test.
// Tests that need it skip, saying why, where it cannot be mounted.
#pragma once

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace vinelark {

class SmallDisk {
 public:
  explicit SmallDisk(size_t bytes) {
    std::string pattern = "/tmp/vinelark-disk-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      why_ = std::strerror(errno);
      return;
    }
    folder_ = pattern;
    const std::string size = "size=" + std::to_string(bytes) + ",mode=0777";
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) == 0) {
      mounted_ = true;
    } else {
      why_ = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
    }
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    if (!folder_.empty()) ::rmdir(folder_.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& WhyNot() const { return why_; }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  size_t Free() const {
    struct statvfs s {};
    return ::statvfs(folder_.c_str(), &s) == 0 ? static_cast<size_t>(s.f_bavail) * s.f_frsize : 0;
  }
  // Takes all the room but about `left` bytes (whole pages).
  void FillLeaving(size_t left) {
    const size_t free = Free();
    std::ofstream filler(Path("filler"), std::ios::binary | std::ios::app);
    const std::vector<char> bytes(free > left ? free - left : 0, 'f');
    filler.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace vinelark
