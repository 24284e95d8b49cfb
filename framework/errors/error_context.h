// The current error of one thread, with the runtime's error state captured when it was raised.
// Each thread owns one, constructed by the thread-start step in the thread's own block and
// destroyed by the thread-end step; nothing in it is shared, so it takes no lock.
#pragma once

#include <cstdint>
#include <string>

#include "framework/errors/bounded_text.h"
#include "framework/errors/error_records.h"

namespace fw {

// The current error: an entry's fields, with MESSAGE and TITLE owned by the context.
struct ErrorBuffer {
    int32_t ID = 0;
    std::string MESSAGE = std::string(1, ' ');
    std::string TITLE = std::string(1, ' ');
    Severity FATALITY = Severity::SeverityNone;
    std::string CATEGORY;
};

class ErrorContext {
public:
    // All data of the context, copied as a whole by CopyContext.
    struct Group {
        BoundedText<254> FIELDNAME;    // "%Field"
        BoundedText<254> FILENAME;     // "%File"
        BoundedText<254> KEYNAME;      // "%Key"
        BoundedText<254> MESSAGETEXT;  // "%Message"
        BoundedText<254> SAVEERROR;
        int32_t SAVEERRORCODE = 0;
        BoundedText<254> SAVEFILEERROR;
        BoundedText<254> SAVEFILEERRORCODE{"0"};
        ErrorBuffer ERRORBUFFER;
        int32_t PREVERRORID = 0;
    };

    Group V;
};

}  // namespace fw
