// What a program does, before its first GL context, for a driver that draws on
// the CPU (Mesa's software renderer).
#pragma once

namespace qx7k {

// Keeps freed heap memory for reuse. The software renderer takes megabytes of
// binning memory in blocks of 64 KiB for every frame and frees it after; when
// those blocks lie at the top of the heap, the C library hands them back to the
// system at once, and every frame faults its pages in again.
void prepareForSoftwareGl();

} // namespace qx7k
