#include "runtime/errorstate.h"

namespace rt {
namespace {

// The code and a mark of whether any text is held, trivially built and destroyed: a success after
// a success writes one number and needs no per-thread set-up.
constinit thread_local int errorCode = 0;
constinit thread_local bool holdsTexts = false;

struct ErrorTexts {
    std::string text;
    std::string fileCode;
    std::string fileMessage;
};

ErrorTexts& Texts() {
    thread_local ErrorTexts texts;
    return texts;
}

// The runtime's own text for the codes its operations leave.
std::string StandardText(int code) {
    switch (code) {
        case 0: return "";
        case 2: return "File Not Found";
        case 3: return "Path Not Found";
        case 4: return "Too Many Open Files";
        case 5: return "Access Denied";
        case 30: return "Entry Not Found";
        case 31: return "Invalid Position";
        case 33: return "Record Not Available";
        case 35: return "Record Not Found";
        case 37: return "File Not Open";
        case 40: return "Creating Duplicate Key";
        case 47: return "Invalid Record Declaration";
        case 52: return "File Already Open";
        case 90: return "File System Error";
        default: return "Error " + std::to_string(code);
    }
}

void Store(int code, std::string_view text, std::string_view fileCode, std::string_view fileMessage) {
    errorCode = code;
    ErrorTexts& texts = Texts();
    texts.text = text.empty() ? StandardText(code) : std::string(text);
    texts.fileCode = fileCode;
    texts.fileMessage = fileMessage;
    holdsTexts = !(texts.text.empty() && texts.fileCode.empty() && texts.fileMessage.empty());
}

}  // namespace

int ERRORCODE() { return errorCode; }

void SetErrorCode(int code, std::string_view text) {
    if (code == 0 && text.empty() && !holdsTexts) {
        errorCode = 0;  // success with no text to clear: the common case
        return;
    }
    Store(code, text, {}, {});
}

void SetFileError(int code, std::string_view fileCode, std::string_view fileMessage, std::string_view text) {
    Store(code, text, fileCode, fileMessage);
}

std::string StackErrstr() { return holdsTexts ? Texts().text : std::string(); }
std::string FILEERRORCODE() { return holdsTexts ? Texts().fileCode : std::string(); }
std::string FILEERRORMSG() { return holdsTexts ? Texts().fileMessage : std::string(); }

}  // namespace rt
