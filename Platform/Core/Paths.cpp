#include "Core/Paths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
FString& ProjectStorage()
{
    static FString* Dir = new FString(FPaths::SourceRoot());
    return *Dir;
}

FString& SavedStorage()
{
    static FString* Dir = new FString;
    return *Dir;
}
} // namespace

// Only this object carries the checkout's path, so a compiler cache serves every other object of a fresh clone.
const FString& FPaths::SourceRoot()
{
#ifdef QS_SOURCE_ROOT
    static const FString* Root = new FString(QS_SOURCE_ROOT);
#else
    static const FString* Root = new FString(".");
#endif
    return *Root;
}

const FString& FPaths::ProjectDir() { return ProjectStorage(); }
void FPaths::SetProjectDir(std::string_view Dir) { ProjectStorage() = FString(Dir); }
FString FPaths::ProjectConfigDir() { return Combine(ProjectDir(), "Config"); }
FString FPaths::ProjectContentDir() { return Combine(ProjectDir(), "Content"); }

const FString& FPaths::ProjectSavedDir()
{
    FString& Saved = SavedStorage();
    if (Saved.empty())
    {
        Saved = Combine(ProjectDir(), "Saved");
    }
    return Saved;
}

void FPaths::SetProjectSavedDir(std::string_view Dir) { SavedStorage() = FString(Dir); }
FString FPaths::UserConfigDir() { return Combine(ProjectSavedDir(), "Config"); }
FString FPaths::SaveGameDir() { return Combine(ProjectSavedDir(), "SaveGames"); }

FString FPaths::Combine(std::string_view A, std::string_view B)
{
    if (A.empty())
    {
        return FString(B);
    }
    FString Result(A);
    if (Result.back() != '/')
    {
        Result += '/';
    }
    while (!B.empty() && B.front() == '/')
    {
        B.remove_prefix(1);
    }
    Result += B;
    return Result;
}

bool FPaths::FileExists(std::string_view Path)
{
    std::error_code Ec;
    return fs::is_regular_file(fs::path(Path), Ec);
}

bool FPaths::DirectoryExists(std::string_view Path)
{
    std::error_code Ec;
    return fs::is_directory(fs::path(Path), Ec);
}

bool FPaths::MakeDirectory(std::string_view Path)
{
    std::error_code Ec;
    fs::create_directories(fs::path(Path), Ec);
    return DirectoryExists(Path);
}

FString FPaths::GetBaseFilename(std::string_view Path) { return fs::path(Path).stem().string(); }

FString FPaths::GetExtension(std::string_view Path)
{
    FString Ext = fs::path(Path).extension().string();
    return Ext.empty() ? Ext : Ext.substr(1);
}

FString FPaths::GetPath(std::string_view Path) { return fs::path(Path).parent_path().string(); }

bool FFileHelper::LoadFileToString(FString& Out, std::string_view Path)
{
    std::ifstream File{fs::path(Path), std::ios::binary};
    if (!File)
    {
        return false;
    }
    std::ostringstream Stream;
    Stream << File.rdbuf();
    Out = Stream.str();
    return true;
}

bool FFileHelper::SaveStringToFile(std::string_view Text, std::string_view Path)
{
    const fs::path Target(Path);
    std::error_code Ec;
    if (Target.has_parent_path())
    {
        fs::create_directories(Target.parent_path(), Ec);
    }
    fs::path Temp = Target;
    Temp += ".tmp";
    {
        std::ofstream File{Temp, std::ios::binary | std::ios::trunc};
        if (!File)
        {
            return false;
        }
        File.write(Text.data(), std::streamsize(Text.size()));
        File.flush();
        if (!File)
        {
            fs::remove(Temp, Ec);
            return false;
        }
    }
    fs::rename(Temp, Target, Ec);
    if (Ec)
    {
        fs::remove(Temp, Ec);
        return false;
    }
    return true;
}
