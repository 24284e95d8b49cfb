// A database on a network file system is refused before anything is made or written: the types of
// statfs, the FUSE subtypes, and the check on a real path.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "framework/records/network_file_system.h"
#include "framework/records/sqlite_database.h"

namespace {

TEST(NetworkFileSystem, TheTypeOfStatfsAndTheFuseSubtypeNameIt) {
    constexpr int64_t Fuse = 0x65735546;
    struct Case {
        int64_t type;
        const char* subtype;
        const char* name;
    } cases[] = {
        {0x6969, "", "NFS"},
        {0x517B, "", "SMB"},
        {0xFF534D42, "", "CIFS"},
        {static_cast<int32_t>(0xFF534D42), "", "CIFS"},  // the same word handed out sign-extended
        {0xFE534D42, "", "SMB2"},
        {0x01021997, "", "9P"},
        {0x00C36400, "", "Ceph"},
        {Fuse, "sshfs", "sshfs (FUSE)"},
        {Fuse, "rclone", "rclone (FUSE)"},
        {Fuse, "gocryptfs", ""},  // an encrypted folder on this computer's own disk
        {Fuse, "", ""},
        {0xEF53, "", ""},       // ext4
        {0x58465342, "", ""},   // XFS
        {0x9123683E, "", ""},   // Btrfs
        {0x01021994, "", ""},   // tmpfs
        {0x794C7630, "", ""},   // overlayfs
        {0xEF53, "sshfs", ""},  // a subtype counts for FUSE alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fw::NetworkFileSystemName(c.type, c.subtype), c.name) << std::hex << c.type << " " << c.subtype;
    }
}

// A local folder passes, also for a file and folders that are not there yet; the database is made.
TEST(NetworkFileSystem, ALocalPathPassesAndItsDatabaseIsMade) {
    char pattern[] = "/tmp/brw-nfs-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    const std::string path = dir + "/not/yet/there.sqlite3";
    EXPECT_EQ(fw::NetworkFileSystemOf(path), "");
    EXPECT_EQ(fw::NetworkFileSystemOf("relative/to/here.sqlite3"), "");
    fw::SqliteDatabase database;
    EXPECT_EQ(database.Open(path, {.applicationId = 7, .version = 1, .create = {"CREATE TABLE t (x)"}}),
              fw::OpenOutcome::Created)
        << database.Problem();
    database.Close();
    std::filesystem::remove_all(dir);
}

}  // namespace
