#include "SaveGame/SaveGameSystem.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Tasks.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

QS_DECLARE_LOG_CATEGORY(LogSaveGame);
QS_DEFINE_LOG_CATEGORY(LogSaveGame, Log);

namespace fs = std::filesystem;

namespace
{
// Longest slot name: leaves room in a file name for the extension and the temporary suffix.
constexpr size_t MaxSlotNameBytes = 200;
// Largest slot file read back; anything larger is not one of ours.
constexpr int64 MaxSlotFileBytes = int64(512) * 1024 * 1024;

std::atomic<ISaveGameSystem*> GOverride{nullptr};

FString SlotPath(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind)
{
    return FPaths::Combine(Directory, FString(SlotName) + ISaveGameSystem::GetExtension(Kind));
}

bool WriteAll(int Fd, const uint8* Bytes, size_t Size)
{
    while (Size > 0)
    {
        const ssize_t Written = ::write(Fd, Bytes, Size);
        if (Written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        Bytes += Written;
        Size -= size_t(Written);
    }
    return true;
}

void SyncDirectory(const fs::path& Directory)
{
    const int Fd = ::open(Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd >= 0)
    {
        ::fsync(Fd);
        ::close(Fd);
    }
}

// Writes beside the target, flushes the bytes to disk and renames over the target.
bool WriteFileAtomically(const fs::path& Target, std::span<const uint8> Bytes)
{
    static std::atomic<uint64> Counter{0};
    std::error_code Ec;
    fs::create_directories(Target.parent_path(), Ec);
    fs::path Temp = Target;
    Temp += QS::Printf(".%d.%llu.tmp", int(::getpid()), (unsigned long long)Counter.fetch_add(1));
    const int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (Fd < 0)
    {
        QS_LOG(LogSaveGame, Warning, "Cannot create %s: %s", Temp.c_str(), std::strerror(errno));
        return false;
    }
    const bool bWritten = WriteAll(Fd, Bytes.data(), Bytes.size()) && ::fsync(Fd) == 0;
    const int WriteErrno = errno;
    const bool bClosed = ::close(Fd) == 0;
    if (!bWritten || !bClosed || ::rename(Temp.c_str(), Target.c_str()) != 0)
    {
        QS_LOG(LogSaveGame, Warning, "Cannot write %s: %s", Target.c_str(), std::strerror(bWritten ? errno : WriteErrno));
        ::unlink(Temp.c_str());
        return false;
    }
    SyncDirectory(Target.parent_path());
    return true;
}

bool ReadFile(const fs::path& Path, std::vector<uint8>& Out)
{
    Out.clear();
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0)
    {
        return false;
    }
    struct stat Info{};
    bool bOk = ::fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) && Info.st_size <= MaxSlotFileBytes;
    if (bOk)
    {
        Out.resize(size_t(Info.st_size));
        size_t Done = 0;
        while (Done < Out.size())
        {
            const ssize_t Read = ::read(Fd, Out.data() + Done, Out.size() - Done);
            if (Read < 0 && errno == EINTR)
                continue;
            if (Read <= 0)
            {
                bOk = false;
                break;
            }
            Done += size_t(Read);
        }
    }
    ::close(Fd);
    if (!bOk)
    {
        Out.clear();
    }
    return bOk;
}

// The save directory on disk.
class FFileSaveGameSystem final : public ISaveGameSystem
{
protected:
    bool WriteSlotFile(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind, std::span<const uint8> Bytes) override
    {
        return WriteFileAtomically(fs::path(SlotPath(Directory, SlotName, Kind)), Bytes);
    }

    bool ReadSlotFile(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind, FBytes& OutBytes) override
    {
        return ReadFile(fs::path(SlotPath(Directory, SlotName, Kind)), OutBytes);
    }

    bool SlotFileExists(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind) override
    {
        return FPaths::FileExists(SlotPath(Directory, SlotName, Kind));
    }

    bool DeleteSlotFiles(const FString& Directory, std::string_view SlotName) override
    {
        bool bAnyExisted = false;
        bool bAllGone = true;
        for (ESaveFileKind Kind : {ESaveFileKind::Data, ESaveFileKind::Metadata, ESaveFileKind::Thumbnail})
        {
            const FString Path = SlotPath(Directory, SlotName, Kind);
            if (::unlink(Path.c_str()) == 0)
            {
                bAnyExisted = true;
            }
            else if (errno != ENOENT)
            {
                QS_LOG(LogSaveGame, Warning, "Cannot delete %s: %s", Path.c_str(), std::strerror(errno));
                bAllGone = false;
            }
        }
        if (bAnyExisted)
        {
            SyncDirectory(fs::path(Directory));
        }
        return bAnyExisted && bAllGone;
    }

    bool ListSlots(const FString& Directory, FSlotListing& OutListing) override
    {
        OutListing.clear();
        std::error_code Ec;
        if (!fs::exists(fs::path(Directory), Ec))
        {
            return true; // nothing saved yet
        }
        fs::directory_iterator It(fs::path(Directory), Ec);
        if (Ec)
        {
            QS_LOG(LogSaveGame, Warning, "Cannot list %s: %s", Directory.c_str(), Ec.message().c_str());
            return false;
        }
        for (const fs::directory_entry& Entry : It)
        {
            const fs::path& Path = Entry.path();
            if (Path.extension() != GetExtension(ESaveFileKind::Data) || !Entry.is_regular_file(Ec))
            {
                continue;
            }
            const FString SlotName = Path.stem().string();
            if (!IsValidSlotName(SlotName))
            {
                continue;
            }
            FBytes Meta;
            ReadFile(fs::path(SlotPath(Directory, SlotName, ESaveFileKind::Metadata)), Meta);
            OutListing.emplace(SlotName, FString(Meta.begin(), Meta.end()));
        }
        return true;
    }
};

ISaveGameSystem& PlatformSystem()
{
    static ISaveGameSystem* Instance = new FFileSaveGameSystem; // workers may still use it at exit
    return *Instance;
}
} // namespace

ISaveGameSystem* GetSaveGameSystem()
{
    ISaveGameSystem* Override = GOverride.load();
    return Override ? Override : &PlatformSystem();
}

void SetSaveGameSystemOverride(ISaveGameSystem* System) { GOverride.store(System); }

ISaveGameSystem::~ISaveGameSystem()
{
    // A storage must outlive its work; derived storages wait in their own destructor as well.
    WaitForAsyncOperations();
}

bool ISaveGameSystem::IsValidSlotName(std::string_view SlotName, FString* Reason)
{
    auto Refuse = [Reason](const char* Why) {
        if (Reason)
            *Reason = Why;
        return false;
    };
    if (SlotName.empty())
        return Refuse("the name is empty");
    if (SlotName.size() > MaxSlotNameBytes)
        return Refuse("the name is too long");
    if (SlotName.find("..") != std::string_view::npos)
        return Refuse("the name contains \"..\"");
    for (const char C : SlotName)
    {
        if (C == '/' || C == '\\')
            return Refuse("the name contains a path separator");
        if (uint8(C) < 0x20 || C == 0x7f)
            return Refuse("the name contains a control character");
    }
    return true;
}

const char* ISaveGameSystem::GetExtension(ESaveFileKind Kind)
{
    switch (Kind)
    {
    case ESaveFileKind::Data: return ".sav";
    case ESaveFileKind::Metadata: return ".meta";
    case ESaveFileKind::Thumbnail: return ".png";
    }
    return ".sav";
}

FString ISaveGameSystem::GetSaveDirectory() const { return FPaths::SaveGameDir(); }

bool ISaveGameSystem::CheckSlotName(std::string_view SlotName, const char* Operation) const
{
    FString Reason;
    if (IsValidSlotName(SlotName, &Reason))
    {
        return true;
    }
    QS_LOG(LogSaveGame, Warning, "%s: slot name \"%s\" refused: %s", Operation, QS::Printf("%.*s", int(std::min<size_t>(SlotName.size(), 64)), SlotName.data()).c_str(), Reason.c_str());
    return false;
}

template <typename F>
auto ISaveGameSystem::RunInOrder(F&& Work)
{
    std::unique_lock Lock(QueueMutex);
    QueueIdle.wait(Lock, [this] { return !bWorkerActive && Queue.empty(); });
    // Held while the work runs, so no later request overtakes it.
    return Work();
}

void ISaveGameSystem::Enqueue(std::function<void()> Work)
{
    std::lock_guard Lock(QueueMutex);
    Queue.push_back(std::move(Work));
    if (!bWorkerActive)
    {
        bWorkerActive = true;
        FTasks::Launch([this] { DrainQueue(); });
    }
}

void ISaveGameSystem::DrainQueue()
{
    while (true)
    {
        std::function<void()> Work;
        {
            std::lock_guard Lock(QueueMutex);
            if (Queue.empty())
            {
                bWorkerActive = false;
                QueueIdle.notify_all();
                return;
            }
            Work = std::move(Queue.front());
            Queue.pop_front();
        }
        Work();
    }
}

void ISaveGameSystem::WaitForAsyncOperations()
{
    std::unique_lock Lock(QueueMutex);
    QueueIdle.wait(Lock, [this] { return !bWorkerActive && Queue.empty(); });
}

bool ISaveGameSystem::DoesSaveGameExist(std::string_view SlotName, int32 UserIndex)
{
    return CheckSlotName(SlotName, "DoesSaveGameExist") &&
           RunInOrder([&] { return SlotFileExists(GetSaveDirectory(), SlotName, ESaveFileKind::Data); });
}

bool ISaveGameSystem::SaveGame(std::string_view SlotName, int32 UserIndex, std::span<const uint8> Data)
{
    return CheckSlotName(SlotName, "SaveGame") &&
           RunInOrder([&] { return WriteSlotFile(GetSaveDirectory(), SlotName, ESaveFileKind::Data, Data); });
}

bool ISaveGameSystem::LoadGame(std::string_view SlotName, int32 UserIndex, FBytes& OutData)
{
    OutData.clear();
    return CheckSlotName(SlotName, "LoadGame") &&
           RunInOrder([&] { return ReadSlotFile(GetSaveDirectory(), SlotName, ESaveFileKind::Data, OutData); });
}

bool ISaveGameSystem::DeleteGame(std::string_view SlotName, int32 UserIndex)
{
    return CheckSlotName(SlotName, "DeleteGame") && RunInOrder([&] { return DeleteSlotFiles(GetSaveDirectory(), SlotName); });
}

bool ISaveGameSystem::SaveMetadata(std::string_view SlotName, int32 UserIndex, std::string_view Text)
{
    const std::span<const uint8> Bytes(reinterpret_cast<const uint8*>(Text.data()), Text.size());
    return CheckSlotName(SlotName, "SaveMetadata") &&
           RunInOrder([&] { return WriteSlotFile(GetSaveDirectory(), SlotName, ESaveFileKind::Metadata, Bytes); });
}

bool ISaveGameSystem::LoadMetadata(std::string_view SlotName, int32 UserIndex, FString& OutText)
{
    OutText.clear();
    FBytes Bytes;
    if (!CheckSlotName(SlotName, "LoadMetadata") ||
        !RunInOrder([&] { return ReadSlotFile(GetSaveDirectory(), SlotName, ESaveFileKind::Metadata, Bytes); }))
    {
        return false;
    }
    OutText.assign(Bytes.begin(), Bytes.end());
    return true;
}

bool ISaveGameSystem::SaveThumbnail(std::string_view SlotName, int32 UserIndex, std::span<const uint8> Png)
{
    return CheckSlotName(SlotName, "SaveThumbnail") &&
           RunInOrder([&] { return WriteSlotFile(GetSaveDirectory(), SlotName, ESaveFileKind::Thumbnail, Png); });
}

bool ISaveGameSystem::LoadThumbnail(std::string_view SlotName, int32 UserIndex, FBytes& OutPng)
{
    OutPng.clear();
    return CheckSlotName(SlotName, "LoadThumbnail") &&
           RunInOrder([&] { return ReadSlotFile(GetSaveDirectory(), SlotName, ESaveFileKind::Thumbnail, OutPng); });
}

bool ISaveGameSystem::ListSaves(int32 UserIndex, FSlotListing& OutListing)
{
    return RunInOrder([&] { return ListSlots(GetSaveDirectory(), OutListing); });
}

void ISaveGameSystem::SaveGameAsync(std::string_view SlotName, int32 UserIndex, FSharedBytes Data, FOnSlotWritten OnDone)
{
    const bool bValid = CheckSlotName(SlotName, "SaveGameAsync") && Data;
    Enqueue([this, bValid, Slot = FString(SlotName), UserIndex, Dir = GetSaveDirectory(), Data = std::move(Data), OnDone = std::move(OnDone)] {
        const bool bOk = bValid && WriteSlotFile(Dir, Slot, ESaveFileKind::Data, *Data);
        if (OnDone)
            FGameThreadQueue::Enqueue([OnDone, Slot, UserIndex, bOk] { OnDone(Slot, UserIndex, bOk); });
    });
}

void ISaveGameSystem::LoadGameAsync(std::string_view SlotName, int32 UserIndex, FOnSlotRead OnDone)
{
    const bool bValid = CheckSlotName(SlotName, "LoadGameAsync");
    Enqueue([this, bValid, Slot = FString(SlotName), Dir = GetSaveDirectory(), OnDone = std::move(OnDone)] {
        auto Bytes = std::make_shared<FBytes>();
        const bool bOk = bValid && ReadSlotFile(Dir, Slot, ESaveFileKind::Data, *Bytes);
        if (OnDone)
            FGameThreadQueue::Enqueue([OnDone, Bytes, bOk] { OnDone(bOk, std::move(*Bytes)); });
    });
}

void ISaveGameSystem::DeleteGameAsync(std::string_view SlotName, int32 UserIndex, FOnSlotWritten OnDone)
{
    const bool bValid = CheckSlotName(SlotName, "DeleteGameAsync");
    Enqueue([this, bValid, Slot = FString(SlotName), UserIndex, Dir = GetSaveDirectory(), OnDone = std::move(OnDone)] {
        const bool bOk = bValid && DeleteSlotFiles(Dir, Slot);
        if (OnDone)
            FGameThreadQueue::Enqueue([OnDone, Slot, UserIndex, bOk] { OnDone(Slot, UserIndex, bOk); });
    });
}

void ISaveGameSystem::SaveThumbnailAsync(std::string_view SlotName, int32 UserIndex, FSharedBytes Png, FOnSlotWritten OnDone)
{
    const bool bValid = CheckSlotName(SlotName, "SaveThumbnailAsync") && Png;
    Enqueue([this, bValid, Slot = FString(SlotName), UserIndex, Dir = GetSaveDirectory(), Png = std::move(Png), OnDone = std::move(OnDone)] {
        const bool bOk = bValid && WriteSlotFile(Dir, Slot, ESaveFileKind::Thumbnail, *Png);
        if (OnDone)
            FGameThreadQueue::Enqueue([OnDone, Slot, UserIndex, bOk] { OnDone(Slot, UserIndex, bOk); });
    });
}

void ISaveGameSystem::LoadThumbnailAsync(std::string_view SlotName, int32 UserIndex, FOnSlotRead OnDone)
{
    const bool bValid = CheckSlotName(SlotName, "LoadThumbnailAsync");
    Enqueue([this, bValid, Slot = FString(SlotName), Dir = GetSaveDirectory(), OnDone = std::move(OnDone)] {
        auto Bytes = std::make_shared<FBytes>();
        const bool bOk = bValid && ReadSlotFile(Dir, Slot, ESaveFileKind::Thumbnail, *Bytes);
        if (OnDone)
            FGameThreadQueue::Enqueue([OnDone, Bytes, bOk] { OnDone(bOk, std::move(*Bytes)); });
    });
}

void ISaveGameSystem::ListSavesAsync(int32 UserIndex, FOnSlotsListed OnDone)
{
    Enqueue([this, Dir = GetSaveDirectory(), OnDone = std::move(OnDone)] {
        auto Listing = std::make_shared<FSlotListing>();
        const bool bOk = ListSlots(Dir, *Listing);
        if (OnDone)
            FGameThreadQueue::Enqueue([OnDone, Listing, bOk] { OnDone(bOk, std::move(*Listing)); });
    });
}
