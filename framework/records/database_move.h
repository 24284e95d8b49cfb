// A program's files moved to new places together, its database first. A database is moved only
// while no other connection has it open and no journal of it is left from a crash: any copy of
// the program running (every copy keeps its database open) keeps every file where it is for this
// run, so that both copies go on with the same files. Each file moves by links (MoveByLinks):
// a copy of an older version, reaching a file by its old name, reaches the moved one, and SQLite
// follows the link to the database's own journal.
#pragma once

#include <string>
#include <vector>

namespace fw {

struct FileMove {
    std::string from, to;
};

// Moves the files (the database first); gives, for each, the place to use this run: its new one
// once the file is reached by it (or when nothing was there to move), else the old one.
std::vector<std::string> MoveWithDatabase(const std::vector<FileMove>& files);

}  // namespace fw
