// A small file system of its own (tmpfs), mounted over a folder for one test to fill. Mounting
// needs the privileges of root; where it is not allowed, mounted() is false and the test skips.
#pragma once

#include <cerrno>
#include <filesystem>

#include <sys/mount.h>

namespace tv::test {

class SmallDisk {
public:
    // `options` as mount(8) takes them ("size=64k,mode=0777"); `flags` beyond nosuid and nodev.
    SmallDisk(const std::filesystem::path& at, const char* options, unsigned long flags = 0) : at_(at)
    {
        mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | flags, options) == 0;
        error_ = errno;
    }
    ~SmallDisk()
    {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    int error() const { return error_; }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
    int error_ = 0;
};

} // namespace tv::test
