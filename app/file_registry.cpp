#include "app/file_registry.h"

namespace app {

FileRegistry::FileRegistry()
    : FILEMAPPING(rt::NEWqueue<FileMapping>()),
      RELATIONMAPPING(rt::NEWqueue<RelationMapping>()),
      STATUSQ(rt::NEWqueue<StatusEntry>()) {}

// Disposes the queues in the module's own order, the status queue first.
FileRegistry::~FileRegistry() {
    STATUSQ.reset();
    FILEMAPPING.reset();
    RELATIONMAPPING->Free();
    RELATIONMAPPING.reset();
    ERRS = nullptr;
}

}  // namespace app
