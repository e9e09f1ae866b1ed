#pragma once
// A project of a benchmark's own: a temporary directory that the benchmark fills with configuration and content,
// removed with it, and an engine loop started on it.
#include "Core/ConfigCache.h"
#include "Core/Paths.h"
#include "Framework/EngineLoop.h"
#include "Object/Class.h"
#include "Object/Object.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace QSBenchmark
{
// Reads every configured class default again, for a boot after another in the same process has changed the
// configuration they were read from (another project or saved directory).
inline void ReloadConfigDefaults()
{
    for (UClass* Class : UClass::GetAllClasses())
    {
        if (Class->HasAnyClassFlags(EClassFlags::Config) && Class->HasDefaultObject())
        {
            Class->GetDefaultObject()->ReloadConfig();
        }
    }
}

// /tmp/qs-<Name>-XXXXXX, made at once and removed with everything in it at the end; an empty path when it cannot be
// made.
class FTempDir
{
public:
    explicit FTempDir(std::string_view Name)
    {
        std::string Template = "/tmp/qs-" + std::string(Name) + "-XXXXXX";
        if (mkdtemp(Template.data()))
        {
            Dir = Template;
        }
        else
        {
            std::fprintf(stderr, "cannot make a temporary directory for %.*s\n", int(Name.size()), Name.data());
        }
    }
    ~FTempDir()
    {
        if (!Dir.empty())
        {
            std::error_code Ignored;
            std::filesystem::remove_all(Dir, Ignored);
        }
    }
    FTempDir(const FTempDir&) = delete;
    FTempDir& operator=(const FTempDir&) = delete;

    bool IsValid() const { return !Dir.empty(); }
    // Opens a file of the directory for writing, with the directories on its way.
    std::ofstream WriteFile(const std::filesystem::path& Relative) const
    {
        std::filesystem::create_directories((Dir / Relative).parent_path());
        return std::ofstream(Dir / Relative);
    }

    std::filesystem::path Dir;
};

// The engine loop on a temporary project: the loop exits before the directory goes.
class FProject : public FTempDir
{
public:
    using FTempDir::FTempDir;

    // Starts the engine on the project, its configuration read afresh, and loads Map unless it is empty. False,
    // with the reason printed, when either fails.
    bool Start(std::string_view Map = {})
    {
        if (!IsValid())
        {
            return false;
        }
        FPaths::SetProjectDir(Dir.string());
        FConfigCache::Get().Reset();
        FString Error;
        bStarted = Loop.Init("", Error) && (Map.empty() || Loop.LoadMap(Map, Error));
        if (!bStarted)
        {
            std::fprintf(stderr, "the benchmark's project did not start: %s\n", Error.c_str());
        }
        return bStarted;
    }

    FEngineLoop Loop;
    bool bStarted = false;
};
} // namespace QSBenchmark
