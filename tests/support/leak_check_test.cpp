// The sanitizer build's leak check at exit with a thread whose dynamic
// thread-local block starts 16 bytes into a page. GCC 12's leak checker takes
// such a block for an older glibc's and reads its bounds from the words before
// it, unless tests run with intercept_tls_get_addr=0; then the scan of those
// bounds crashes the checker.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace qx7k::test {
namespace {

using SlotFunction = void** (*)();

constexpr std::uintptr_t kPageSize = 4096;
// Where an older glibc put its own header before the block.
constexpr std::uintptr_t kSuspectOffset = 16;
// Each try puts one more small block before the thread-local one, so the next
// chunk of the allocator comes up; a page holds far fewer chunks than this.
constexpr int kTries = 4096;

struct Holder {
    std::mutex mutex;
    std::condition_variable placed;
    bool done = false;
    bool found = false;
};

// The first touch of the slot on this thread allocates its block.
bool landsAtSuspectOffset(SlotFunction slotOf) {
    return reinterpret_cast<std::uintptr_t>(slotOf()) % kPageSize == kSuspectOffset;
}

// Runs on a thread of its own: allocates `padding` small blocks, then touches
// the slot. A thread whose block landed at the suspect offset stays alive
// until the process ends.
void tryPlacement(SlotFunction slotOf, int padding, Holder& holder) {
    std::vector<void*> blocks;
    for (int i = 0; i < padding; ++i)
        blocks.push_back(std::malloc(sizeof(void*)));
    const bool found = landsAtSuspectOffset(slotOf);
    for (void* block : blocks)
        std::free(block);
    std::unique_lock lock(holder.mutex);
    holder.done = true;
    holder.found = found;
    holder.placed.notify_all();
    if (!found)
        return;
    // Never woken: the thread is alive when the leak check stops every thread.
    holder.placed.wait(lock, [] { return false; });
}

TEST(LeakCheckAtExit, ThreadLocalBlockAtAPageOffsetOf16) {
    void* probe = dlopen(QX7K_THREAD_LOCAL_PROBE, RTLD_NOW);
    ASSERT_NE(probe, nullptr) << dlerror();
    const auto slotOf = reinterpret_cast<SlotFunction>(dlsym(probe, "qx7kThreadLocalSlot"));
    ASSERT_NE(slotOf, nullptr);
    for (int padding = 0; padding < kTries; ++padding) {
        // Never destroyed: the thread that finds the placement still uses it.
        auto* holder = new Holder;
        std::thread thread(tryPlacement, slotOf, padding, std::ref(*holder));
        std::unique_lock lock(holder->mutex);
        holder->placed.wait(lock, [holder] { return holder->done; });
        if (holder->found) {
            thread.detach();
            return;
        }
        lock.unlock();
        thread.join();
        delete holder;
    }
    FAIL() << "no thread-local block at a page offset of " << kSuspectOffset;
}

} // namespace
} // namespace qx7k::test
