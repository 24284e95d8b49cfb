/*
 * Checks what the error context keeps of the runtime's last error and of the error last raised.
 * Most tests go through the fixture's manager: they set an error state or raise an id, then read
 * the result back through V(). The last one builds a bare context without a manager.
 */
#include <string>

#include "error_fixture.h"
#include "runtime/errorstate.h"

namespace {

TEST_F(ErrorManagerTest, BeforeAnyCaptureTheCodesExpandToZero) {
    // Static because an entry refers to its text instead of copying it. Both codes expand to 0 and
    // both texts to nothing, which leaves the slashes and the full stop.
    static const std::string text = "%FileErrorCode/%ErrorCode/%FileError/%Error.";
    manager.DefineEntry(2000, text, "T", fw::Severity::SeverityNone, "");
    manager.LoadCurrentError(2000);
    EXPECT_EQ(manager.ExpandText(), "0/0//.");
}

TEST_F(ErrorManagerTest, CaptureTrimsTrailingBlanksAndCutsAt254) {
    // Only trailing blanks go: "  12  " keeps its two leading ones. The 260 letters are cut to
    // 254.
    rt::SetFileError(90, "  12  ", "Disk gone   ", std::string(260, 'x') + "   ");
    manager.CaptureRuntimeErrors();
    EXPECT_EQ(V().SAVEERRORCODE, 90);
    EXPECT_EQ(V().SAVEERROR.str(), std::string(254, 'x'));
    EXPECT_EQ(V().SAVEFILEERRORCODE.str(), "  12");
    EXPECT_EQ(V().SAVEFILEERROR.str(), "Disk gone");
    // A capture without an error must also clear the text of the one before.
    rt::SetErrorCode(0);
    manager.CaptureRuntimeErrors();
    EXPECT_EQ(V().SAVEERRORCODE, 0);
    EXPECT_EQ(V().SAVEERROR.str(), "");
}

TEST_F(ErrorManagerTest, ValuesLongerThanTheirLimitsAreCut) {
    context.V.FILENAME = std::string(400, 'f');
    EXPECT_EQ(V().FILENAME.str().size(), 254u);
}

TEST_F(ErrorManagerTest, RaisingKeepsThePreviousIdAndOwnsItsTexts) {
    manager.Raise(3);
    manager.Raise(10);
    EXPECT_EQ(V().PREVERRORID, 3);
    EXPECT_EQ(manager.CurrentErrorId(), 10);
    EXPECT_EQ(manager.CurrentTitle(), "Changes will be lost!");
    EXPECT_EQ(manager.CurrentLevel(), fw::Severity::SeverityAsk);
    // The context holds its own copy: deleting the entry leaves the current error intact.
    manager.DeleteEntry(10);
    EXPECT_EQ(V().ERRORBUFFER.MESSAGE, "Are you sure you want to cancel?");
    fw::ErrorContext::Group copy;
    manager.CopyContext(copy);
    EXPECT_EQ(copy.ERRORBUFFER.TITLE, "Changes will be lost!");
    EXPECT_EQ(copy.PREVERRORID, 3);
    EXPECT_EQ(copy.SAVEFILEERRORCODE.str(), V().SAVEFILEERRORCODE.str());
}

TEST(ErrorContextTest, StartsEmptyWithFileCodeZero) {
    alignas(fw::ErrorContext) unsigned char storage[sizeof(fw::ErrorContext)];
    // A field the constructor forgot would show this pattern and not a lucky zero.
    std::fill(std::begin(storage), std::end(storage), 0xAB);  // in place, over whatever lay there
    auto* context = new (storage) fw::ErrorContext;
    EXPECT_EQ(context->V.SAVEFILEERRORCODE.str(), "0");
    EXPECT_EQ(context->V.SAVEERRORCODE, 0);
    EXPECT_EQ(context->V.ERRORBUFFER.ID, 0);
    EXPECT_EQ(context->V.ERRORBUFFER.MESSAGE.size(), 1u);
    EXPECT_TRUE(context->V.FILENAME.empty());
    // Placement new has no matching delete, so the destructor is called by hand.
    context->~ErrorContext();
}

}  // namespace
