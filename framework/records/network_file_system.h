// A database written ahead (WAL) keeps its readers and writers apart through memory they share on
// one computer: on a file system that other computers reach as well, that cannot hold, and two
// copies on two computers could damage the file. Such a file system is told by its type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

// The name of the network file system that a type of statfs names ("NFS", "SMB", ...), or "" for
// a local one. FUSE carries many kinds: its mount's subtype (from the mount table) decides, and
// one that reaches another computer ("sshfs", ...) is named with it; the others are local.
std::string NetworkFileSystemName(int64_t type, std::string_view fuseSubtype);

// The network file system that `path` lies on, or "". A path that does not exist yet is judged
// by the nearest folder above it that does: where it will be made.
std::string NetworkFileSystemOf(const std::string& path);

}  // namespace fw
