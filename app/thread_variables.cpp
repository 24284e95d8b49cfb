#include "app/thread_variables.h"

namespace app {

ThreadVariables ThreadBlock{};

}  // namespace app
