// A folder made unwritable for the test itself, which runs as root.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

// Takes CAP_DAC_OVERRIDE out of this thread's effective set for its life.
// The tests run as root, for whom a directory's mode bits alone stop no
// write; without the capability root is held to them like anyone else. The
// capability stays permitted, so it can be put back. (A read-only mount
// would need privileges a test does not have; a full disk cannot be made
// on demand.)
class WithoutDacOverride {
 public:
  WithoutDacOverride() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    ok_ = syscall(SYS_capget, &header_, saved_) == 0;
    if (!ok_) return;
    __user_cap_data_struct reduced[2];
    std::memcpy(reduced, saved_, sizeof reduced);
    reduced[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
    ok_ = syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~WithoutDacOverride() {
    if (ok_) syscall(SYS_capset, &header_, saved_);
  }
  bool Ok() const { return ok_; }

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool ok_ = false;
};
