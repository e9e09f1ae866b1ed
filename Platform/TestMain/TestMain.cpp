// The main of every test executable: tests run against a fresh saved directory and never print
// the game's log unless asked to (QS_TEST_LOG=1).
#include "Core/Log.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

int main(int Argc, char** Argv)
{
    testing::InitGoogleTest(&Argc, Argv);
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const char* ShowLog = std::getenv("QS_TEST_LOG");
    FLog::SetConsoleOutput(ShowLog && *ShowLog == '1');

    const std::filesystem::path Saved = std::filesystem::temp_directory_path() / ("qs-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(Saved);
    FPaths::SetProjectSavedDir(Saved.string());
    const int Result = RUN_ALL_TESTS();
    std::error_code Ec;
    std::filesystem::remove_all(Saved, Ec);
    return Result;
}
