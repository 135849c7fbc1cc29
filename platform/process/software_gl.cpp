#include "platform/process/software_gl.h"

#include <malloc.h>

namespace qx7k {
namespace {

// Far above what one frame takes: freed memory stays with the process, which
// never holds more than its peak anyway.
constexpr int kKeptHeapBytes = 256 * 1024 * 1024;

} // namespace

void prepareForSoftwareGl() { mallopt(M_TRIM_THRESHOLD, kKeptHeapBytes); }

} // namespace qx7k
