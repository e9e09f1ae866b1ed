/*
 * Keeps the project and saved directories, builds paths below them, and reads and writes whole
 * files. The directories are process-wide strings without a lock; the saved one is derived from
 * the project one when it is first asked for, so the setters belong before the first use. Reading
 * goes through one opener that accepts only regular files, and both loaders build on it. Writing
 * fills a temporary file and renames it over the target. Failures come back as false, -1 or an
 * empty result.
 */
#include "Core/Paths.h"
#include "Core/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
FString& ProjectStorage()
{
    // Allocated and never freed, so the directory can still be read while other statics are being
    // destroyed.
    static FString* Dir = new FString(FPaths::SourceRoot());
    return *Dir;
}

// Empty means that no saved directory has been set or derived yet.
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
    // Without a configured root, paths are relative to the working directory.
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
    // The derived path is kept: a later SetProjectDir does not move it. Setting an empty saved
    // directory makes the next call derive it again.
    if (Saved.empty())
    {
        Saved = Combine(ProjectDir(), "Saved");
    }
    return Saved;
}

void FPaths::SetProjectSavedDir(std::string_view Dir) { SavedStorage() = FString(Dir); }
FString FPaths::UserConfigDir() { return Combine(ProjectSavedDir(), "Config"); }
FString FPaths::SaveGameDir() { return Combine(ProjectSavedDir(), "SaveGames"); }

// Joins with exactly one slash where the parts meet: "a/" and "/b" give "a/b". An empty A returns
// B untouched, leading slash included, and an empty B leaves "a/".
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
    // With an error code the query does not throw on a file system error; it answers false.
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
    // The answer comes from looking again, not from Ec, so a directory that was already there
    // counts as success and a plain file at the path does not.
    return DirectoryExists(Path);
}

// Only the last extension is cut: "a/b.tar.gz" gives "b.tar", and GetExtension gives "gz".
FString FPaths::GetBaseFilename(std::string_view Path) { return fs::path(Path).stem().string(); }

FString FPaths::GetExtension(std::string_view Path)
{
    FString Ext = fs::path(Path).extension().string();
    return Ext.empty() ? Ext : Ext.substr(1);
}

FString FPaths::GetPath(std::string_view Path) { return fs::path(Path).parent_path().string(); }

const char* FFileHelper::DescribeFileType(uint32 Mode)
{
    // Seen only with an lstat mode, since stat and fstat describe what a link points to.
    if (S_ISLNK(Mode))
        return "a symbolic link";
    if (S_ISDIR(Mode))
        return "a directory";
    if (S_ISFIFO(Mode))
        return "a named pipe";
    if (S_ISCHR(Mode) || S_ISBLK(Mode))
        return "a device";
    if (S_ISSOCK(Mode))
        return "a socket";
    return "not a regular file";
}

int FFileHelper::OpenRegularFileForReading(std::string_view Path, FString* OutError)
{
    if (OutError)
        OutError->clear();
    // open needs a terminating zero, which a view does not promise.
    const FString PathText(Path);
    // Without O_NONBLOCK opening a FIFO waits for a writer; the type is checked on what was opened.
    const int Fd = ::open(PathText.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (Fd < 0)
    {
        // These two codes mean that nothing is at the path, which is reported by -1 with OutError
        // left empty.
        if (OutError && errno != ENOENT && errno != ENOTDIR)
            *OutError = std::strerror(errno);
        return -1;
    }
    struct stat Info{};
    // The check asks the descriptor, not the path, so it describes the file that was opened even
    // if the path has been replaced since.
    if (::fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode))
    {
        if (OutError)
            *OutError = QS::Printf("it is %s, not a file", FFileHelper::DescribeFileType(Info.st_mode));
        ::close(Fd);
        return -1;
    }
    // O_NONBLOCK was wanted only for the open; the caller gets an ordinary blocking descriptor.
    const int Flags = ::fcntl(Fd, F_GETFL);
    if (Flags >= 0)
        ::fcntl(Fd, F_SETFL, Flags & ~O_NONBLOCK);
    return Fd;
}

bool FFileHelper::LoadFileToBytes(std::vector<uint8>& Out, std::string_view Path, int64 MaxBytes)
{
    Out.clear();
    FString Error;
    const int Fd = OpenRegularFileForReading(Path, &Error);
    if (Fd < 0)
    {
        // An empty Error means there is no such file, which is not worth a warning.
        if (!Error.empty())
            QS_LOG(LogCore, Warning, "Cannot read %.*s: %s", int(Path.size()), Path.data(), Error.c_str());
        return false;
    }
    struct stat Info{};
    bool bOk = ::fstat(Fd, &Info) == 0;
    // Checked before the buffer is sized, so a file over the limit costs no memory.
    if (bOk && Info.st_size > MaxBytes)
    {
        QS_LOG(LogCore, Warning, "Cannot read %.*s: %lld bytes, more than the %lld a file of its kind may have", int(Path.size()), Path.data(),
               (long long)Info.st_size, (long long)MaxBytes);
        bOk = false;
    }
    if (bOk)
    {
        // The size is fixed here: bytes appended later are not read, and an empty file succeeds
        // with an empty Out.
        Out.resize(size_t(Info.st_size));
        size_t Done = 0;
        while (Done < Out.size())
        {
            // read may deliver less than was asked for, so the loop goes on from Done until the
            // buffer is full.
            const ssize_t Read = ::read(Fd, Out.data() + Done, Out.size() - Done);
            if (Read < 0 && errno == EINTR)
                continue;
            // Zero means the end came before the expected size: the file shrank while it was being
            // read.
            if (Read <= 0)
            {
                QS_LOG(LogCore, Warning, "Cannot read %.*s: %s", int(Path.size()), Path.data(), Read < 0 ? std::strerror(errno) : "it became shorter");
                bOk = false;
                break;
            }
            Done += size_t(Read);
        }
    }
    ::close(Fd);
    // A failed load leaves no partial content behind.
    if (!bOk)
        Out.clear();
    return bOk;
}

bool FFileHelper::LoadFileToString(FString& Out, std::string_view Path)
{
    Out.clear();
    std::vector<uint8> Bytes;
    if (!LoadFileToBytes(Bytes, Path))
    {
        return false;
    }
    // The bytes are taken as they are, with no change of encoding or line ends.
    Out.assign(Bytes.begin(), Bytes.end());
    return true;
}

bool FFileHelper::SaveStringToFile(std::string_view Text, std::string_view Path)
{
    const fs::path Target(Path);
    std::error_code Ec;
    if (Target.has_parent_path())
    {
        // Ec is not looked at here: if the directory could not be made, opening the temporary file
        // fails and reports it.
        fs::create_directories(Target.parent_path(), Ec);
    }
    fs::path Temp = Target;
    // Appended to the full name ("a.ini" becomes "a.ini.tmp"). Being in the same directory keeps
    // the rename within one file system, as replacing in one step requires.
    Temp += ".tmp";
    {
        // The inner scope closes the file before it is renamed.
        std::ofstream File{Temp, std::ios::binary | std::ios::trunc};
        if (!File)
        {
            return false;
        }
        File.write(Text.data(), std::streamsize(Text.size()));
        // Pushes buffered text out now, so that a full disk shows in the stream's state before the
        // old file is replaced.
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
        // The rename failed, so the old target is still in place and only the temporary file has
        // to go.
        fs::remove(Temp, Ec);
        return false;
    }
    return true;
}
