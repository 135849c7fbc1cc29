#include "platform/process/software_gl.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace qx7k {
namespace {

[[maybe_unused]] long pagesTouched() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// What the software renderer does in every frame: megabytes of binning memory
// in blocks of 64 KiB, written, then all freed.
[[maybe_unused]] void frameOfBlocks(std::vector<char*>& blocks) {
    constexpr std::size_t kBlock = 64 * 1024 + 16;
    for (char*& block : blocks) {
        block = static_cast<char*>(std::malloc(kBlock));
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, kBlock);
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
}

TEST(SoftwareGl, TheNextFrameReusesTheMemoryTheLastOneFreed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
#else
    prepareForSoftwareGl();
    std::vector<char*> blocks(64); // 4 MiB, about 1000 pages
    frameOfBlocks(blocks);
    const long before = pagesTouched();
    for (int frame = 0; frame < 5; ++frame)
        frameOfBlocks(blocks);
    // Handed back to the system after each frame, every frame would touch all
    // its pages again: some 5000 here.
    EXPECT_LT(pagesTouched() - before, 100);
#endif
}

} // namespace
} // namespace qx7k
