// The main of every test executable: tests run against a fresh saved directory and never print
// the game's log unless asked to (QS_TEST_LOG=1).
#include "Core/ConsoleManager.h"
#include "Core/Log.h"
#include "Core/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace
{
// Every test leaves the console variables as it found them, value and priority. A console line outranks code, so a
// test that set a variable back with a console line would leave it refusing every later set from code or config.
class FConsoleVariableRestorer final : public testing::EmptyTestEventListener
{
    struct FKept
    {
        FString Value;
        EConsoleSetBy SetBy;
    };

    void OnTestStart(const testing::TestInfo&) override
    {
        Kept.clear();
        for (IConsoleObject* Object : FConsoleManager::Get().GetAllObjects())
        {
            if (IConsoleVariable* Variable = Object->AsVariable())
            {
                Kept.emplace(Variable->GetName(), FKept{Variable->GetString(), Variable->GetSetBy()});
            }
        }
    }

    // A variable the test registered is left alone.
    void OnTestEnd(const testing::TestInfo&) override
    {
        for (IConsoleObject* Object : FConsoleManager::Get().GetAllObjects())
        {
            IConsoleVariable* Variable = Object->AsVariable();
            const auto Before = Variable ? Kept.find(Variable->GetName()) : Kept.end();
            if (Before == Kept.end() || (Variable->GetSetBy() == Before->second.SetBy && Variable->GetString() == Before->second.Value))
            {
                continue;
            }
            Variable->ResetToDefault();
            if (Before->second.SetBy != EConsoleSetBy::Constructor)
            {
                Variable->Set(Before->second.Value, Before->second.SetBy);
            }
        }
    }

    std::map<FString, FKept> Kept;
};
} // namespace

int main(int Argc, char** Argv)
{
    testing::InitGoogleTest(&Argc, Argv);
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const char* ShowLog = std::getenv("QS_TEST_LOG");
    FLog::SetConsoleOutput(ShowLog && *ShowLog == '1');
    testing::UnitTest::GetInstance()->listeners().Append(new FConsoleVariableRestorer);

    const std::filesystem::path Saved = std::filesystem::temp_directory_path() / ("qs-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(Saved);
    FPaths::SetProjectSavedDir(Saved.string());
    const int Result = RUN_ALL_TESTS();
    std::error_code Ec;
    std::filesystem::remove_all(Saved, Ec);
    return Result;
}
