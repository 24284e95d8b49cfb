#include "runtime/errorstate.h"

namespace rt {
namespace {

struct ErrorState {
    int code = 0;
    std::string text;
    std::string fileCode;
    std::string fileMessage;
};
thread_local ErrorState state;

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

}  // namespace

int ERRORCODE() { return state.code; }

void SetErrorCode(int code, const std::string& text) {
    state.code = code;
    state.text = text.empty() ? StandardText(code) : text;
    state.fileCode.clear();
    state.fileMessage.clear();
}

void SetFileError(int code, const std::string& fileCode, const std::string& fileMessage,
                  const std::string& text) {
    state.code = code;
    state.text = text.empty() ? StandardText(code) : text;
    state.fileCode = fileCode;
    state.fileMessage = fileMessage;
}

std::string StackErrstr() { return state.text; }
std::string FILEERRORCODE() { return state.fileCode; }
std::string FILEERRORMSG() { return state.fileMessage; }

}  // namespace rt
