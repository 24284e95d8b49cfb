#include "app/file_registry.h"

namespace app {

FileRegistry::FileRegistry()
    : FILEMAPPING(rt::NEWqueue<FileMapping>()),
      RELATIONMAPPING(rt::NEWqueue<RelationMapping>()),
      STATUSQ(rt::NEWqueue<StatusEntry>()) {}

FileRegistry::~FileRegistry() {
    rt::DISPOSEqueue(STATUSQ);
    rt::DISPOSEqueue(FILEMAPPING);
    RELATIONMAPPING->Free();
    rt::DISPOSEqueue(RELATIONMAPPING);
    ERRS = nullptr;
}

}  // namespace app
