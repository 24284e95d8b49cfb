// The runtime's per-thread error state: the code of the last operation and its texts.
#pragma once

#include <string>
#include <string_view>

namespace rt {

int ERRORCODE();                                          // 0 after a successful operation
void SetErrorCode(int code, std::string_view text = {});  // "": the runtime's own text for the code
std::string StackErrstr();                                // text of the last error ("" after success)
std::string FILEERRORCODE();                              // the file layer's own code of the last file error
std::string FILEERRORMSG();                               // the file layer's own message of the last file error
void SetFileError(int code, std::string_view fileCode, std::string_view fileMessage, std::string_view text = {});

}  // namespace rt
