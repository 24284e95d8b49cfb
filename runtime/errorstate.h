// The runtime's per-thread error state: the code of the last operation and its texts.
#pragma once

#include <string>

namespace rt {

int ERRORCODE();                        // 0 after a successful operation
void SetErrorCode(int code, const std::string& text = "");
std::string StackErrstr();              // text of the last error ("" after success)
std::string FILEERRORCODE();            // the file layer's own code of the last file error
std::string FILEERRORMSG();             // the file layer's own message of the last file error
void SetFileError(int code, const std::string& fileCode, const std::string& fileMessage,
                  const std::string& text = "");

}  // namespace rt
