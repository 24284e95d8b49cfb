#include "runtime/identity.h"

namespace rt {
namespace {
ProgramIdentity identity;  // set once, before a screen starts
}  // namespace

void SetProgramIdentity(const ProgramIdentity& given) { identity = given; }
const ProgramIdentity& Identity() { return identity; }

}  // namespace rt
