// A file moved to a new place so that whoever reaches it, by its old name or its new one, at any
// moment of the move or after a crash in the middle of it, reaches the same file: the new name is
// made a second name of the file first, and only then is the old name replaced by a symbolic link
// to the new one. Nothing is ever copied, and no name is ever missing. Copies moving a file at
// the same moment take turns.
#pragma once

#include <string>

namespace fw {

enum class MoveOutcome {
    NothingThere,  // no file by the old name: nothing to move
    Moved,         // the file has the new name, the old one a link to it (also: done before)
    LinkedAcross,  // on another file system (or from a link of the user's): the new name a link to the file
    BothThere,     // another file already has the new name: both left as they are
    Failed,        // left as it was (a name made on the way is taken back)
};

// Moves the file `from` to `to` (its folders made private to the user), or finishes a move a crash
// cut short. A hard link where both lie on one file system, else the new name a symbolic link to
// the file, which stays where it is.
MoveOutcome MoveByLinks(const std::string& from, const std::string& to);

// Whether the new name now reaches the file (Moved or LinkedAcross).
inline bool Reached(MoveOutcome outcome) {
    return outcome == MoveOutcome::Moved || outcome == MoveOutcome::LinkedAcross;
}

}  // namespace fw
