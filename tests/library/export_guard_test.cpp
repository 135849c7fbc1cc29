// An export stopped by a failure is named in the log line that reports it,
// also when it reaches the library through a helper of its family.
#include "test_support.h"

#include <gallmond/gallmond.h>

#include <fstream>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gallmond::test {
namespace {

using ExportGuardTest = LibraryTest;

// In a child process whose address space is capped a little above what it
// uses, each setter is handed a text too large to copy.
TEST_F(ExportGuardTest, ASetterThatRunsOutOfMemoryIsNamedInTheLog) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more memory than any cap leaves";
#else
    struct Case {
        const char* name;
        void (*set)(const char*);
    };
    const Case cases[] = {
        {"CSD_SetName", [](const char* text) { CSD_SetName(text); }},
        {"CSD_SetDate", [](const char* text) { CSD_SetDate(text); }},
        {"CSD_SetAuthor", [](const char* text) { CSD_SetAuthor(text); }},
        {"CSD_SetWWW", [](const char* text) { CSD_SetWWW(text); }},
        {"CSD_SetDesc", [](const char* text) { CSD_SetDesc(text); }},
        {"CSD_SetCharset", [](const char* text) { CSD_SetCharset(text); }},
        {"CSD_SetFontset", [](const char* text) { CSD_SetFontset(text); }},
        {"CSD_SetDifficulty", [](const char* text) { CSD_SetDifficulty(text); }},
        {"CP_SetName", [](const char* text) { CP_SetName(CSD_AtCaveParams(0), text); }},
        {"CP_SetDate", [](const char* text) { CP_SetDate(CSD_AtCaveParams(0), text); }},
        {"CP_SetAuthor", [](const char* text) { CP_SetAuthor(CSD_AtCaveParams(0), text); }},
        {"CP_SetWWW", [](const char* text) { CP_SetWWW(CSD_AtCaveParams(0), text); }},
        {"CP_SetDesc", [](const char* text) { CP_SetDesc(CSD_AtCaveParams(0), text); }},
        {"CP_SetStory", [](const char* text) { CP_SetStory(CSD_AtCaveParams(0), text); }},
        {"CP_SetDifficulty", [](const char* text) { CP_SetDifficulty(CSD_AtCaveParams(0), text); }},
        {"CP_SetDemoData", [](const char* text) { CP_SetDemoData(CSD_AtCaveParams(0), text); }},
    };
    CSD_InsertCave(0);
    CSD_SetName("kept");
    CP_SetName(CSD_AtCaveParams(0), "kept");
    const std::string huge(96u << 20, 'x');
    const pid_t child = fork();
    if (child == 0) {
        std::ifstream statm("/proc/self/statm");
        rlim_t pages = 0;
        statm >> pages;
        const rlim_t cap = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (32u << 20);
        const rlimit limit{cap, cap};
        setrlimit(RLIMIT_AS, &limit);
        for (const Case& c : cases)
            c.set(huge.c_str());
        // A text that could not be copied changes nothing: the name stays, the date stays unset.
        const auto kept = [](const char* text) { return text && std::string(text) == "kept"; };
        _exit(kept(CSD_GetName()) && !CSD_GetDate() && kept(CP_GetName(CSD_AtCaveParams(0))) &&
                      !CP_GetDate(CSD_AtCaveParams(0))
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the texts as they were";
    std::string expected;
    for (const Case& c : cases)
        expected += std::string(kStamp) + c.name + "().Stopped.Exception[std::bad_alloc]\r\n";
    EXPECT_EQ(errorLog(), expected);
#endif
}

} // namespace
} // namespace gallmond::test
