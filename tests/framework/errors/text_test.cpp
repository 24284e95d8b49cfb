/*
 * Checks how message texts are put together, first with ReplacePlaceholder on plain strings and
 * then with ExpandText on a loaded error. Expand() defines an entry with the given text, makes it
 * the current error and returns the result, so values in context.V must be set before it is
 * called. The last tests cover the names that TrackProcedure adds and removes, the newest of which
 * fills %Procedure.
 */
#include <deque>
#include <string>

#include "error_fixture.h"
#include "runtime/errorstate.h"

namespace {

TEST(ReplacePlaceholder, ReplacesInAnyCaseAndNeverRescansAValue) {
    struct Case {
        std::string text, placeholder, value, expected;
    } cases[] = {
        {"a %File b %file c %FILE", "%File", "X", "a X b X c X"},
        {"%File%File", "%File", "%FILE.", "%FILE.%FILE."},  // inserted once, not expanded again
        {"keep %File", "%File", "%fILE", "keep %File"},     // the value is the placeholder itself
        {"%File", "%File", "", ""},
        {"no placeholder", "%File", "X", "no placeholder"},
        {"x%Filex", "%File", "ab", "xabx"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        fw::ErrorManager::ReplacePlaceholder(text, fw::WorkingTextCapacity, c.placeholder, c.value);
        EXPECT_EQ(text, c.expected) << c.text;
    }
    // The working text ends at 1999 characters: after 1990 there is room for nine of the twenty
    // 'v's, and the second %File is pushed out entirely.
    std::string text = std::string(1990, 'a') + "%File%File";
    fw::ErrorManager::ReplacePlaceholder(text, fw::WorkingTextCapacity, "%File", std::string(20, 'v'));
    EXPECT_EQ(text, std::string(1990, 'a') + std::string(9, 'v'));
}

class ExpandTextTest : public ErrorManagerTest {
protected:
    std::string Expand(const std::string& message) {
        texts.push_back(message);
        // Every call defines id 3000 again, and the newest text is the one that has to be loaded.
        manager.DefineEntry(3000, texts.back(), "T", fw::SeverityNone, "");
        manager.LoadCurrentError(3000);
        return manager.ExpandText();
    }
    // Adding to the end of a deque leaves its elements in place; a growing vector would move them
    // away from under the entries.
    std::deque<std::string> texts;  // the entries refer to their texts where they lie
};

TEST_F(ExpandTextTest, FillsEachPlaceholderFromTheContext) {
    EXPECT_EQ(Expand("[%File|%Key|%Message|%Field]"), "[|||]");
    context.V.FILENAME = "f%Field";
    context.V.FIELDNAME = "?A";
    context.V.KEYNAME = "k";
    context.V.MESSAGETEXT = "%Message!";
    // A value is not searched for its own placeholder, so "%Message!" stays. Another placeholder
    // inside it can still be filled in: "f%Field" becomes "f?A".
    EXPECT_EQ(Expand("%file %FILE %Key %Message"), "f?A f?A k %Message!");
    context.V.SAVEFILEERRORCODE = "E7";
    context.V.SAVEFILEERROR = "bad disk";
    context.V.SAVEERROR = "File System Error";
    context.V.SAVEERRORCODE = 90;
    EXPECT_EQ(Expand("%FileErrorCode %FileError %ErrorCode %Error"), "E7 bad disk 90 File System Error");
    // Codes 90 and 100 take the file error with its driver code. The loop below tries their
    // neighbours 89 and 101, which take SAVEERROR with the number.
    for (int code : {90, 100}) {
        context.V.SAVEERRORCODE = code;
        EXPECT_EQ(Expand("%ErrorText"), "bad disk (E7)");
        context.V.SAVEFILEERRORCODE = "";  // a reason of the framework's own, with no driver code
        EXPECT_EQ(Expand("%ErrorText"), "bad disk");
        context.V.SAVEFILEERRORCODE = "E7";
    }
    for (int code : {0, 2, 89, 101}) {
        context.V.SAVEERRORCODE = code;
        EXPECT_EQ(Expand("%ErrorText"), "File System Error (" + std::to_string(code) + ")");
    }
}

TEST_F(ExpandTextTest, CategoryIsTheEntrysOwn) {
    EXPECT_EQ(Expand("<%Category>"), "<>");  // not the default "QOX"
    manager.AssignCategory(3000, "REC");
    manager.LoadCurrentError(3000);
    EXPECT_EQ(manager.ExpandText(), "<REC>");
}

TEST_F(ExpandTextTest, PreviousIsReplacedOnlyWhenSpelledExactlyAndStaysUnexpanded) {
    static const std::string previous = "prev %File";
    manager.DefineEntry(3001, previous, "P", fw::SeverityNone, "");
    context.V.FILENAME = "F";
    // Loaded first so that 3001 becomes the previous error once Expand loads 3000. Each Expand
    // uses this up, hence the repeat below.
    manager.LoadCurrentError(3001);
    EXPECT_EQ(Expand("%PREVIOUS alone"), "%PREVIOUS alone");
    manager.LoadCurrentError(3001);
    // One exact %Previous switches the replacement on, and it then catches %PREVIOUS as well. The
    // inserted "%File" stays, although FILENAME is set.
    EXPECT_EQ(Expand("%PREVIOUS and %Previous"), "prev %File and prev %File");
    manager.LoadCurrentError(4444);  // no entry: the previous one has none either
    EXPECT_EQ(Expand("[%Previous]"), "[]");
}

TEST_F(ExpandTextTest, KeepsAtMost1999Characters) {
    EXPECT_EQ(Expand(std::string(3000, 'm')).size(), 1999u);
    // Twenty names would make 5080 characters. Seven fit whole (1778), and 221 characters of the
    // eighth fill the rest, so no leftover %File shows at the end.
    context.V.FILENAME = std::string(254, 'f');
    std::string many;
    for (int i = 0; i < 20; ++i) many += "%File";
    EXPECT_EQ(Expand(many), std::string(1999, 'f'));
}

TEST_F(ExpandTextTest, ProcedureIsTheThreadsNewest) {
    manager.TrackProcedure("Main", false);
    manager.TrackProcedure("DataWindow   ", false);
    EXPECT_EQ(Expand("in %Procedure"), "in DataWindow");
    // Removal takes the newest name whatever name is passed, so "DataWindow" goes and "Main" is
    // current again.
    manager.TrackProcedure("", true);
    EXPECT_EQ(manager.CurrentProcedure(), "Main");
    manager.TrackProcedure("", true);
    EXPECT_EQ(manager.CurrentProcedure(), "");
    manager.TrackProcedure("", true);  // nothing left: nothing happens
    EXPECT_EQ(manager.PROCNAMES->Records(), 0u);
}

// The blank record stays on top after the removal and reads as "", just as an empty list does, so
// "Main" below it is not reached.
TEST_F(ErrorManagerTest, ABlankProcedureNameIsNeverRemoved) {
    manager.TrackProcedure("Main", false);
    manager.TrackProcedure("   ", false);
    manager.TrackProcedure("", true);
    EXPECT_EQ(manager.PROCNAMES->Records(), 2u);
    EXPECT_EQ(manager.CurrentProcedure(), "");
}

}  // namespace
