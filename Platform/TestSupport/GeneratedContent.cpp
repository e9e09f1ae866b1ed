/*
 * Points the asset registry at a temporary directory for the lifetime of an object, and fills that
 * directory with documents a test copies or writes. Each copy or write ends with a rescan, so the
 * registry sees the new files before the next load. The content root is shared by the process, so
 * nested objects must end in reverse order for each to restore the root it found.
 */
#include "GeneratedContent.h"

#include "Content/AssetRegistry.h"
#include "Content/ContentLoader.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/StringUtils.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

FGeneratedContent::FGeneratedContent()
{
    // The process id separates test programs running side by side, the counter separates objects
    // within one: the second object of process 4242 gets qs-generated-4242-1.
    static std::atomic<int32> Made{0};
    Root = std::filesystem::temp_directory_path() / QS::Printf("qs-generated-%d-%d", int(::getpid()), Made++);
    // Process ids are reused, so an earlier run may have left a directory of this name.
    std::filesystem::remove_all(Root);
    std::filesystem::create_directories(Root);
    // Must be read before the next line replaces it.
    PreviousRoot = FAssetRegistry::Get().GetContentRoot();
    FAssetRegistry::Get().SetContentRoot(Root.string());
}

FGeneratedContent::~FGeneratedContent()
{
    // The project's directory is the registry's own root: cleared, it follows the project again.
    if (PreviousRoot == FPaths::ProjectContentDir())
    {
        FAssetRegistry::Get().ClearContentRoot();
    }
    else
    {
        FAssetRegistry::Get().SetContentRoot(PreviousRoot);
    }
    // With an error code a failed removal is ignored; an exception leaving a destructor would end
    // the program.
    std::error_code Ignored;
    std::filesystem::remove_all(Root, Ignored);
}

nlohmann::json FGeneratedContent::ReadSource(const FString& RelativePath)
{
    std::ifstream File(std::filesystem::path(FPaths::SourceRoot()) / RelativePath);
    std::stringstream Text;
    Text << File.rdbuf();
    // Exceptions are off, so a missing or malformed file gives a discarded value, which the caller
    // can test with is_discarded().
    return nlohmann::json::parse(Text.str(), nullptr, false);
}

void FGeneratedContent::CopySourceDirectory(const FString& RelativeDirectory, const FString& PackageDirectory)
{
    // The x is a dummy document name: "/Game/AI/x" maps to AI/x.json under the root, whose parent
    // is the directory wanted.
    const std::filesystem::path Target = FileOf(PackageDirectory + "/x").parent_path();
    std::filesystem::create_directories(Target);
    // Subdirectories are not entered.
    for (const auto& Entry : std::filesystem::directory_iterator(std::filesystem::path(FPaths::SourceRoot()) / RelativeDirectory))
    {
        if (Entry.path().extension() == ".json")
        {
            std::filesystem::copy_file(Entry.path(), Target / Entry.path().filename(), std::filesystem::copy_options::overwrite_existing);
        }
    }
    FAssetRegistry::Get().Rescan();
}

void FGeneratedContent::Write(const FString& Package, const FString& Text)
{
    const std::filesystem::path File = FileOf(Package);
    std::filesystem::create_directories(File.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // rescan.
    std::ofstream(File, std::ios::binary) << Text;
    FAssetRegistry::Get().Rescan();
}

FString FGeneratedContent::LoadFails(const FString& Package)
{
    // Must exist before the load, to catch the lines logged during it.
    FLogCapture Capture;
    if (FContentLoader::LoadPackage(Package))
    {
        return FString();
    }
    FString Lines;
    for (const FLogLine& Line : Capture.GetLines())
    {
        Lines += Line.Message + "\n";
    }
    // An empty answer means the package loaded, so a silent failure needs a text of its own.
    return Lines.empty() ? FString("(refused without a line)") : Lines;
}

std::filesystem::path FGeneratedContent::FileOf(const FString& Package) const
{
    // "/Game/AI/BT_X" is <root>/AI/BT_X.json.
    const std::string_view Path = QS::StartsWith(Package, "/Game/") ? std::string_view(Package).substr(6) : std::string_view(Package);
    return Root / (FString(Path) + ".json");
}
