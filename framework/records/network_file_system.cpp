#include "framework/records/network_file_system.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fw {
namespace {

constexpr int64_t FuseType = 0x65735546;

// The types of statfs (the kernel's magic numbers) of the file systems that other computers share.
struct NetworkType {
    int64_t type;
    const char* name;
};
constexpr NetworkType NetworkTypes[] = {
    {0x6969, "NFS"},
    {0x517B, "SMB"},
    {static_cast<int64_t>(0xFF534D42), "CIFS"},
    {static_cast<int64_t>(0xFE534D42), "SMB2"},
    {0x564C, "NCP"},
    {0x5346414F, "AFS"},
    {0x6B414653, "AFS"},
    {0x73757245, "Coda"},
    {0x01021997, "9P"},
    {0x00C36400, "Ceph"},
    {0x0BD00BD0, "Lustre"},
    {0x47504653, "GPFS"},
    {0x7461636F, "OCFS2"},
    {0x01161970, "GFS2"},
};

// FUSE file systems that reach another computer, by their subtype in the mount table.
constexpr std::string_view NetworkFuseSubtypes[] = {
    "sshfs", "rclone", "s3fs", "gcsfuse", "glusterfs", "ceph-fuse", "curlftpfs", "smbnetfs", "davfs", "moosefs",
};

// The subtype of the FUSE mount of the device (the type after "fuse." in /proc/self/mountinfo).
std::string FuseSubtype(dev_t device) {
    std::ifstream table("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string id, parent, numbers;
        fields >> id >> parent >> numbers;
        if (numbers != wanted) continue;
        const std::size_t dash = line.find(" - ");
        if (dash == std::string::npos) continue;
        std::istringstream rest(line.substr(dash + 3));
        std::string type;
        rest >> type;
        return type.rfind("fuse.", 0) == 0 ? type.substr(5) : std::string();
    }
    return {};
}

}  // namespace

std::string NetworkFileSystemName(int64_t type, std::string_view fuseSubtype) {
    // The kernel's word is unsigned 32 bits; statfs may hand it out sign-extended.
    const int64_t word = type & 0xFFFFFFFF;
    for (const NetworkType& n : NetworkTypes) {
        if (n.type == word) return n.name;
    }
    if (word == FuseType && std::find(std::begin(NetworkFuseSubtypes), std::end(NetworkFuseSubtypes), fuseSubtype) !=
                                std::end(NetworkFuseSubtypes))
        return std::string(fuseSubtype) + " (FUSE)";
    return {};
}

std::string NetworkFileSystemOf(const std::string& path) {
    std::error_code error;
    std::filesystem::path place = std::filesystem::absolute(path, error);
    if (error) return {};
    struct statfs system {};
    while (::statfs(place.c_str(), &system) != 0) {
        if (!place.has_relative_path()) return {};  // not even the root answers: nothing to judge by
        place = place.parent_path();
    }
    std::string subtype;
    struct stat info {};
    if (system.f_type == FuseType && ::stat(place.c_str(), &info) == 0) subtype = FuseSubtype(info.st_dev);
    return NetworkFileSystemName(system.f_type, subtype);
}

}  // namespace fw
