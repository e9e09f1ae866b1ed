#include "SaveGame/SaveGameSystem.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Tasks.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <zlib.h>

QS_DECLARE_LOG_CATEGORY(LogSaveGame);
QS_DEFINE_LOG_CATEGORY(LogSaveGame, Log);

namespace fs = std::filesystem;

namespace
{
// Longest slot name: leaves room in a file name for the extension and the temporary suffix.
constexpr size_t MaxSlotNameBytes = 200;
// Largest slot file read back; anything larger is not one of ours.
constexpr int64 MaxSlotFileBytes = int64(512) * 1024 * 1024;
// Largest journal: three entries and the slot name are far less.
constexpr int64 MaxJournalBytes = 4096;
constexpr ESaveFileKind AllKinds[] = {ESaveFileKind::Data, ESaveFileKind::Metadata, ESaveFileKind::Thumbnail};

std::atomic<ISaveGameSystem*> GOverride{nullptr};

std::mutex GStepHookMutex;
FSaveFileStepHook GStepHook;

// Asks the test hook about a step; a refused step fails with EIO.
bool AllowStep(ESaveFileStep Step, bool bAfter, const fs::path& Path)
{
    std::lock_guard Lock(GStepHookMutex);
    if (GStepHook && !GStepHook(Step, bAfter, Path.string()))
    {
        errno = EIO;
        return false;
    }
    return true;
}

FString SlotPath(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind)
{
    return FPaths::Combine(Directory, FString(SlotName) + ISaveGameSystem::GetExtension(Kind));
}

// The file a write of the kind goes to before it is renamed over the slot's file. One name per slot and kind:
// the slot's lock keeps two writers apart, and whoever takes the lock next knows what a killed one left.
fs::path TempPath(const fs::path& Directory, std::string_view SlotName, ESaveFileKind Kind)
{
    return Directory / (FString(SlotName) + ISaveGameSystem::GetExtension(Kind) + ".tmp");
}

fs::path JournalPath(const fs::path& Directory, std::string_view SlotName) { return Directory / (FString(SlotName) + ".journal"); }

// --- file steps, each through the test hook -------------------------------------------------------------------------

int OpenForWriting(const fs::path& Path)
{
    if (!AllowStep(ESaveFileStep::Open, false, Path))
        return -1;
    // O_EXCL: never through a link or into a file someone else holds open.
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (Fd >= 0 && !AllowStep(ESaveFileStep::Open, true, Path))
    {
        ::close(Fd);
        return -1;
    }
    return Fd;
}

bool WriteAll(int Fd, const fs::path& Path, const uint8* Bytes, size_t Size)
{
    if (!AllowStep(ESaveFileStep::Write, false, Path))
        return false;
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
    return AllowStep(ESaveFileStep::Write, true, Path);
}

bool Flush(int Fd, const fs::path& Path)
{
    return AllowStep(ESaveFileStep::Flush, false, Path) && ::fsync(Fd) == 0 && AllowStep(ESaveFileStep::Flush, true, Path);
}

// Makes the renames and removals in the directory durable.
bool SyncDirectory(const fs::path& Directory)
{
    if (!AllowStep(ESaveFileStep::Flush, false, Directory))
        return false;
    const int Fd = ::open(Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd < 0)
        return false;
    const bool bOk = ::fsync(Fd) == 0;
    ::close(Fd);
    return bOk && AllowStep(ESaveFileStep::Flush, true, Directory);
}

bool RenameFile(const fs::path& From, const fs::path& To)
{
    return AllowStep(ESaveFileStep::Rename, false, To) && ::rename(From.c_str(), To.c_str()) == 0 && AllowStep(ESaveFileStep::Rename, true, To);
}

// True when the file is gone afterwards (also when it was not there). What is not a regular file is not ours: it
// stays, and the answer is false.
bool RemoveFile(const fs::path& Path)
{
    struct stat Info{};
    if (::lstat(Path.c_str(), &Info) != 0 && errno == ENOENT)
        return true;
    if (!S_ISREG(Info.st_mode))
    {
        errno = EPERM;
        return false;
    }
    if (!AllowStep(ESaveFileStep::Remove, false, Path))
        return false;
    if (::unlink(Path.c_str()) != 0 && errno != ENOENT)
        return false;
    return AllowStep(ESaveFileStep::Remove, true, Path);
}

// Closes the file written; a close that fails (a deferred write error) fails the write.
bool CloseFile(int Fd, const fs::path& Path)
{
    if (!AllowStep(ESaveFileStep::Close, false, Path))
    {
        ::close(Fd);
        errno = EIO;
        return false;
    }
    return ::close(Fd) == 0 && AllowStep(ESaveFileStep::Close, true, Path);
}

bool Exists(const fs::path& Path)
{
    struct stat Info{};
    return ::lstat(Path.c_str(), &Info) == 0;
}

bool IsRegularFile(const fs::path& Path)
{
    struct stat Info{};
    return ::lstat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

// Creates the file (which must not exist), writes and flushes it.
bool WriteNewFile(const fs::path& Path, std::span<const uint8> Bytes)
{
    const int Fd = OpenForWriting(Path);
    if (Fd < 0)
    {
        QS_LOG(LogSaveGame, Warning, "Cannot create %s: %s", Path.c_str(), std::strerror(errno));
        return false;
    }
    const bool bWritten = WriteAll(Fd, Path, Bytes.data(), Bytes.size()) && Flush(Fd, Path);
    const int WriteErrno = errno;
    const bool bClosed = CloseFile(Fd, Path);
    if (!bWritten || !bClosed)
    {
        QS_LOG(LogSaveGame, Warning, "Cannot write %s: %s", Path.c_str(), std::strerror(bWritten ? errno : WriteErrno));
        return false;
    }
    return true;
}


bool ReadFile(const fs::path& Path, std::vector<uint8>& Out, int64 MaxBytes = MaxSlotFileBytes)
{
    return FFileHelper::LoadFileToBytes(Out, Path.string(), MaxBytes);
}

// --- the slot's lock ----------------------------------------------------------------------------------------------

// flock on "<Slot>.lock". The holder removes the file before it lets go, so nothing is left behind; whoever was
// waiting on the removed file finds it no longer at the path and takes the lock anew.
class FSlotLock
{
public:
    FSlotLock(const fs::path& Directory, std::string_view SlotName, bool bWait) : Path(Directory / (FString(SlotName) + ".lock"))
    {
        while (true)
        {
            Fd = ::open(Path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
            if (Fd < 0)
            {
                Errno = errno;
                return;
            }
            struct stat Held{};
            if (::fstat(Fd, &Held) != 0 || !S_ISREG(Held.st_mode))
            {
                Release(false);
                Errno = EINVAL;
                return;
            }
            int Result;
            do
            {
                Result = ::flock(Fd, bWait ? LOCK_EX : LOCK_EX | LOCK_NB);
            } while (Result != 0 && errno == EINTR);
            if (Result != 0)
            {
                Errno = errno;
                Release(false);
                return;
            }
            struct stat AtPath{};
            if (::stat(Path.c_str(), &AtPath) == 0 && AtPath.st_ino == Held.st_ino && AtPath.st_dev == Held.st_dev)
            {
                return;
            }
            Release(false);
        }
    }
    ~FSlotLock() { Release(true); }
    QS_NONCOPYABLE(FSlotLock)

    bool IsHeld() const { return Fd >= 0; }
    const char* GetError() const { return std::strerror(Errno); }

private:
    void Release(bool bRemove)
    {
        if (Fd < 0)
            return;
        if (bRemove)
            ::unlink(Path.c_str());
        ::close(Fd);
        Fd = -1;
    }

    fs::path Path;
    int Fd = -1;
    int Errno = 0;
};

// --- the journal ----------------------------------------------------------------------------------------------------
//
// "QSJN", uint32 payload size N, N payload bytes, uint32 CRC-32 of the payload; nothing after it.
// Payload: uint8 version (1), uint8 entry count, per entry uint8 file kind and uint8 action, uint16 length and
// the bytes of the slot name. The names of the files acted on follow from the slot name and the kind, so a
// journal can never name a file outside its slot; the slot name must be the one of the journal's own file.

constexpr uint8 JournalMagic[4] = {'Q', 'S', 'J', 'N'};
constexpr uint8 JournalVersion = 1;

enum class EJournalAction : uint8
{
    Rename = 1, // the kind's temporary file over the slot's file
    Remove = 2, // the slot's file of the kind
};

struct FJournalEntry
{
    ESaveFileKind Kind;
    EJournalAction Action;
};

void PutU16(std::vector<uint8>& Out, uint32 Value)
{
    Out.push_back(uint8(Value));
    Out.push_back(uint8(Value >> 8));
}

void PutU32(std::vector<uint8>& Out, uint32 Value)
{
    PutU16(Out, Value & 0xFFFF);
    PutU16(Out, Value >> 16);
}

uint32 GetU32(const uint8* Bytes) { return uint32(Bytes[0]) | uint32(Bytes[1]) << 8 | uint32(Bytes[2]) << 16 | uint32(Bytes[3]) << 24; }

uint32 Checksum(const uint8* Bytes, size_t Size) { return uint32(::crc32(::crc32(0L, Z_NULL, 0), Bytes, uInt(Size))); }

std::vector<uint8> EncodeJournal(std::string_view SlotName, const std::vector<FJournalEntry>& Entries)
{
    std::vector<uint8> Payload{JournalVersion, uint8(Entries.size())};
    for (const FJournalEntry& Entry : Entries)
    {
        Payload.push_back(uint8(Entry.Kind));
        Payload.push_back(uint8(Entry.Action));
    }
    PutU16(Payload, uint32(SlotName.size()));
    Payload.insert(Payload.end(), SlotName.begin(), SlotName.end());
    std::vector<uint8> Out(std::begin(JournalMagic), std::end(JournalMagic));
    PutU32(Out, uint32(Payload.size()));
    Out.insert(Out.end(), Payload.begin(), Payload.end());
    PutU32(Out, Checksum(Payload.data(), Payload.size()));
    return Out;
}

// The journal's entries, or false with the reason when it is not a whole, undamaged journal of this slot.
bool DecodeJournal(const std::vector<uint8>& Bytes, std::string_view SlotName, std::vector<FJournalEntry>& OutEntries, FString& OutReason)
{
    OutEntries.clear();
    if (Bytes.size() < 12 || !std::equal(std::begin(JournalMagic), std::end(JournalMagic), Bytes.begin()))
    {
        OutReason = "it is incomplete or not a journal";
        return false;
    }
    const uint32 Size = GetU32(&Bytes[4]);
    if (Bytes.size() != size_t(Size) + 12)
    {
        OutReason = "it is incomplete";
        return false;
    }
    const uint8* Payload = &Bytes[8];
    if (GetU32(Payload + Size) != Checksum(Payload, Size))
    {
        OutReason = "its checksum does not match";
        return false;
    }
    // Version, count, the entries, the name's length and the name.
    const uint32 Count = Size >= 2 ? Payload[1] : 0;
    const uint32 NameAt = 2 + 2 * Count + 2;
    if (Size < NameAt || Payload[0] != JournalVersion || Size != NameAt + (uint32(Payload[NameAt - 2]) | uint32(Payload[NameAt - 1]) << 8))
    {
        OutReason = "its entries do not add up";
        return false;
    }
    const std::string_view Name(reinterpret_cast<const char*>(Payload + NameAt), Size - NameAt);
    if (Name != SlotName)
    {
        OutReason = "it belongs to another slot";
        return false;
    }
    bool bSeen[3] = {};
    for (uint32 I = 0; I < Count; ++I)
    {
        const uint8 Kind = Payload[2 + 2 * I];
        const uint8 Action = Payload[3 + 2 * I];
        if (Kind > uint8(ESaveFileKind::Thumbnail) || bSeen[Kind] || (Action != uint8(EJournalAction::Rename) && Action != uint8(EJournalAction::Remove)))
        {
            OutReason = "it holds an unknown entry";
            OutEntries.clear();
            return false;
        }
        bSeen[Kind] = true;
        OutEntries.push_back({ESaveFileKind(Kind), EJournalAction(Action)});
    }
    return true;
}

// Carries out the journal's entries; a rename whose temporary file is gone was done already. A step that fails is
// tried once more (a passing fault of the disk); when it fails again, OutPending gets the kinds of that entry and of
// every one after it, which stay for the slot's next use.
bool ApplyJournal(const fs::path& Directory, std::string_view SlotName, const std::vector<FJournalEntry>& Entries,
                  std::vector<ESaveFileKind>* OutPending = nullptr)
{
    for (size_t Index = 0; Index < Entries.size(); ++Index)
    {
        const FJournalEntry& Entry = Entries[Index];
        const fs::path Target(SlotPath(Directory.string(), SlotName, Entry.Kind));
        const fs::path Temp = TempPath(Directory, SlotName, Entry.Kind);
        const auto Step = [&] { return Entry.Action == EJournalAction::Remove ? RemoveFile(Target) : !Exists(Temp) || RenameFile(Temp, Target); };
        if (!Step() && !Step())
        {
            QS_LOG(LogSaveGame, Warning, "Cannot put %s in place: %s", Target.c_str(), std::strerror(errno));
            if (OutPending)
            {
                for (size_t Rest = Index; Rest < Entries.size(); ++Rest)
                    OutPending->push_back(Entries[Rest].Kind);
            }
            return false;
        }
    }
    return true;
}

bool RemoveTemporaryFiles(const fs::path& Directory, std::string_view SlotName)
{
    bool bAllGone = true;
    for (ESaveFileKind Kind : AllKinds)
        bAllGone = RemoveFile(TempPath(Directory, SlotName, Kind)) && bAllGone;
    return bAllGone;
}

enum class EJournalOutcome : uint8
{
    None,          // there was no journal
    RolledBack,    // a damaged journal and what was written for it are gone; the slot is the old save
    RolledForward, // every entry is carried out; the slot is the journal's save
    Stuck,         // a whole journal is left whose entries could not all be carried out
};

// Completes or discards the slot's journal and removes what a killed write left beside the slot. Called with the
// slot's lock held. Stuck: OutPending (when given) gets the kinds of the files still to be put in place.
EJournalOutcome CompleteSlot(const fs::path& Directory, std::string_view SlotName, std::vector<ESaveFileKind>* OutPending = nullptr)
{
    const fs::path Journal = JournalPath(Directory, SlotName);
    EJournalOutcome Outcome = EJournalOutcome::None;
    // Anything but a file at the journal's name is not a journal of ours: it is not read through.
    if (IsRegularFile(Journal))
    {
        std::vector<uint8> Bytes;
        std::vector<FJournalEntry> Entries;
        FString Reason = "it cannot be read";
        if (ReadFile(Journal, Bytes, MaxJournalBytes) && DecodeJournal(Bytes, SlotName, Entries, Reason))
        {
            if (!ApplyJournal(Directory, SlotName, Entries, OutPending))
            {
                QS_LOG(LogSaveGame, Error, "The save of slot %.*s cannot be completed yet; it is tried again when the slot is next used",
                       int(SlotName.size()), SlotName.data());
                return EJournalOutcome::Stuck;
            }
            // The renames are durable before the journal goes; a journal left over is carried out again harmlessly.
            SyncDirectory(Directory);
            RemoveFile(Journal);
            Outcome = EJournalOutcome::RolledForward;
        }
        else
        {
            QS_LOG(LogSaveGame, Warning, "An unfinished save of slot %.*s is discarded, the slot keeps its old save: %s is refused: %s",
                   int(SlotName.size()), SlotName.data(), Journal.c_str(), Reason.c_str());
            // Its files go first: while the journal is there, this is tried again.
            if (RemoveTemporaryFiles(Directory, SlotName))
                RemoveFile(Journal);
            Outcome = EJournalOutcome::RolledBack;
        }
    }
    RemoveTemporaryFiles(Directory, SlotName);
    if (Outcome != EJournalOutcome::None)
        SyncDirectory(Directory);
    return Outcome;
}

// A save whose journal is not known to be on disk commits nothing: the journal goes before the files written for it,
// so the slot keeps its old save. One that cannot be removed is emptied, so that the slot's next use discards it;
// with the files gone, even a journal left whole has nothing to put in place.
void DiscardUnrecordedSave(const fs::path& Directory, std::string_view SlotName, const fs::path& Journal)
{
    if (!RemoveFile(Journal) && !RemoveFile(Journal) && ::truncate(Journal.c_str(), 0) != 0)
    {
        QS_LOG(LogSaveGame, Error, "Cannot remove %s: %s", Journal.c_str(), std::strerror(errno));
    }
    RemoveTemporaryFiles(Directory, SlotName);
    SyncDirectory(Directory);
}

// Every name a slot's files take: its files, their temporary files, its journal and its lock.
std::vector<fs::path> OwnNames(const fs::path& Directory, std::string_view SlotName)
{
    std::vector<fs::path> Names;
    for (ESaveFileKind Kind : AllKinds)
    {
        Names.emplace_back(SlotPath(Directory.string(), SlotName, Kind));
        Names.push_back(TempPath(Directory, SlotName, Kind));
    }
    Names.push_back(JournalPath(Directory, SlotName));
    Names.push_back(Directory / (FString(SlotName) + ".lock"));
    return Names;
}

// A directory, named pipe, link or device at one of the slot's own names is not ours: it is never removed or
// followed, and the slot is not written until someone removes it. False, with the one message naming it, when so.
bool CheckOwnNames(const fs::path& Directory, std::string_view SlotName, const char* Operation)
{
    for (const fs::path& Name : OwnNames(Directory, SlotName))
    {
        struct stat Info{};
        if (::lstat(Name.c_str(), &Info) == 0 && !S_ISREG(Info.st_mode))
        {
            QS_LOG(LogSaveGame, Warning, "Cannot %s %.*s: %s is %s, not a file of the slot: it must be removed", Operation, int(SlotName.size()),
                   SlotName.data(), Name.c_str(), FFileHelper::DescribeFileType(Info.st_mode));
            return false;
        }
    }
    return true;
}

// Runs Work with the slot locked and any unfinished save of it completed. A reader that cannot take the lock
// (a directory it may not write to) reads without; a writer must have it.
template <typename F>
auto WithSlot(const FString& Directory, std::string_view SlotName, bool bWrites, F&& Work) -> decltype(Work())
{
    using FResult = decltype(Work());
    const fs::path Dir(Directory);
    std::error_code Ec;
    if (bWrites)
    {
        if (!CheckOwnNames(Dir, SlotName, "save"))
        {
            if constexpr (std::is_same_v<FResult, ESlotWriteResult>)
                return ESlotWriteResult::NotWritten;
            else
                return FResult();
        }
        fs::create_directories(Dir, Ec);
    }
    FSlotLock Lock(Dir, SlotName, true);
    if (!Lock.IsHeld())
    {
        if (bWrites)
        {
            QS_LOG(LogSaveGame, Warning, "Cannot lock slot %.*s in %s: %s", int(SlotName.size()), SlotName.data(), Directory.c_str(), Lock.GetError());
            if constexpr (std::is_same_v<FResult, ESlotWriteResult>)
                return ESlotWriteResult::NotWritten;
            else
                return FResult();
        }
        return Work();
    }
    if (CompleteSlot(Dir, SlotName) == EJournalOutcome::Stuck && bWrites)
    {
        QS_LOG(LogSaveGame, Warning, "Cannot write slot %.*s before its earlier save is completed", int(SlotName.size()), SlotName.data());
        if constexpr (std::is_same_v<FResult, ESlotWriteResult>)
            return ESlotWriteResult::NotWritten;
        else
            return FResult();
    }
    return Work();
}

// The slot that a journal, temporary file or lock file in the save directory belongs to, if it is one.
std::optional<FString> SlotOfLeftover(const FString& FileName)
{
    if (FileName.ends_with(".journal"))
        return FileName.substr(0, FileName.size() - 8);
    if (FileName.ends_with(".lock"))
        return FileName.substr(0, FileName.size() - 5);
    if (!FileName.ends_with(".tmp"))
        return std::nullopt;
    const std::string_view Base = std::string_view(FileName).substr(0, FileName.size() - 4);
    for (ESaveFileKind Kind : AllKinds)
    {
        const std::string_view Ext = ISaveGameSystem::GetExtension(Kind);
        if (Base.size() > Ext.size() && Base.ends_with(Ext))
            return FString(Base.substr(0, Base.size() - Ext.size()));
    }
    return std::nullopt;
}

// The save directory on disk.
class FFileSaveGameSystem final : public ISaveGameSystem
{
protected:
    bool WriteSlotFile(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind, std::span<const uint8> Bytes) override
    {
        return WithSlot(Directory, SlotName, true, [&] {
            const fs::path Dir(Directory);
            const fs::path Target(SlotPath(Directory, SlotName, Kind));
            const fs::path Temp = TempPath(Dir, SlotName, Kind);
            if (!WriteNewFile(Temp, Bytes) || !RenameFile(Temp, Target))
            {
                QS_LOG(LogSaveGame, Warning, "Cannot write %s: %s", Target.c_str(), std::strerror(errno));
                RemoveFile(Temp);
                return false;
            }
            SyncDirectory(Dir);
            return true;
        });
    }

    ESlotWriteResult WriteSlot(const FString& Directory, std::string_view SlotName, const FSlotContents& Contents,
                               std::vector<ESaveFileKind>& OutPending) override
    {
        return WithSlot(Directory, SlotName, true, [&] {
            const fs::path Dir(Directory);
            const bool bThumbnail = Contents.Thumbnail && !Contents.Thumbnail->empty();
            const std::span<const uint8> Meta(reinterpret_cast<const uint8*>(Contents.MetadataText.data()), Contents.MetadataText.size());
            const bool bWritten = WriteNewFile(TempPath(Dir, SlotName, ESaveFileKind::Data), *Contents.Data) &&
                                  WriteNewFile(TempPath(Dir, SlotName, ESaveFileKind::Metadata), Meta) &&
                                  (!bThumbnail || WriteNewFile(TempPath(Dir, SlotName, ESaveFileKind::Thumbnail), *Contents.Thumbnail));
            if (!bWritten)
            {
                RemoveTemporaryFiles(Dir, SlotName);
                return ESlotWriteResult::NotWritten;
            }
            const std::vector<FJournalEntry> Entries = {
                {ESaveFileKind::Data, EJournalAction::Rename},
                {ESaveFileKind::Metadata, EJournalAction::Rename},
                {ESaveFileKind::Thumbnail, bThumbnail ? EJournalAction::Rename : EJournalAction::Remove},
            };
            const fs::path Journal = JournalPath(Dir, SlotName);
            if (!WriteNewFile(Journal, EncodeJournal(SlotName, Entries)) || !SyncDirectory(Dir))
            {
                QS_LOG(LogSaveGame, Warning, "Cannot record the save of slot %.*s: %s", int(SlotName.size()), SlotName.data(), std::strerror(errno));
                DiscardUnrecordedSave(Dir, SlotName, Journal);
                return ESlotWriteResult::NotWritten;
            }
            // From here the journal on disk decides, as it would for whoever came next: whole, it is carried out;
            // damaged, the files written for it go and the slot stays as it was.
            switch (CompleteSlot(Dir, SlotName, &OutPending))
            {
            case EJournalOutcome::RolledForward: return ESlotWriteResult::Written;
            case EJournalOutcome::Stuck: return ESlotWriteResult::Unfinished;
            default: return ESlotWriteResult::NotWritten;
            }
        });
    }

    bool ReadSlotFile(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind, FBytes& OutBytes) override
    {
        return WithSlot(Directory, SlotName, false, [&] {
            const fs::path Path(SlotPath(Directory, SlotName, Kind));
            // A link at the slot's own file is not ours, and is never followed.
            struct stat Info{};
            if (::lstat(Path.c_str(), &Info) == 0 && S_ISLNK(Info.st_mode))
            {
                OutBytes.clear();
                QS_LOG(LogSaveGame, Warning, "Cannot read %.*s: %s is %s, not a file of the slot: it must be removed", int(SlotName.size()), SlotName.data(),
                       Path.c_str(), FFileHelper::DescribeFileType(Info.st_mode));
                return false;
            }
            return ReadFile(Path, OutBytes);
        });
    }

    bool SlotFileExists(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind) override
    {
        return WithSlot(Directory, SlotName, false, [&] { return FPaths::FileExists(SlotPath(Directory, SlotName, Kind)); });
    }

    bool DeleteSlotFiles(const FString& Directory, std::string_view SlotName) override
    {
        return WithSlot(Directory, SlotName, false, [&] {
            if (!CheckOwnNames(fs::path(Directory), SlotName, "delete"))
                return false;
            bool bAnyExisted = false;
            bool bAllGone = true;
            for (ESaveFileKind Kind : AllKinds)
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
        });
    }

    bool SetSlotFileAside(const FString& Directory, std::string_view SlotName, ESaveFileKind Kind, FString& OutFrom, FString& OutTo) override
    {
        OutFrom = SlotPath(Directory, SlotName, Kind);
        OutTo = OutFrom + DamagedSuffix;
        return WithSlot(Directory, SlotName, true, [&] {
            struct stat Info{};
            if (::lstat(OutFrom.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode))
                return false;
            // What is at the name aside is replaced only when it is a file: never a directory or through a link.
            if (::lstat(OutTo.c_str(), &Info) == 0 && !S_ISREG(Info.st_mode))
            {
                QS_LOG(LogSaveGame, Warning, "Cannot set %s aside: %s is %s", OutFrom.c_str(), OutTo.c_str(), FFileHelper::DescribeFileType(Info.st_mode));
                return false;
            }
            if (!RenameFile(OutFrom, OutTo))
            {
                QS_LOG(LogSaveGame, Warning, "Cannot set %s aside as %s: %s", OutFrom.c_str(), OutTo.c_str(), std::strerror(errno));
                return false;
            }
            SyncDirectory(fs::path(Directory));
            return true;
        });
    }

    bool ListSlots(const FString& Directory, FSlotListing& OutListing) override
    {
        OutListing.clear();
        const fs::path Dir(Directory);
        std::error_code Ec;
        if (!fs::exists(Dir, Ec))
        {
            return true; // nothing saved yet
        }
        std::vector<FString> Files;
        for (fs::directory_iterator It(Dir, Ec), End; !Ec && It != End; It.increment(Ec))
        {
            Files.push_back(It->path().filename().string());
        }
        if (Ec)
        {
            QS_LOG(LogSaveGame, Warning, "Cannot list %s: %s", Directory.c_str(), Ec.message().c_str());
            return false;
        }
        // Unfinished saves first, so that each slot is listed as the one save it is. A slot locked by another
        // writer is being saved right now: that writer completes it. A lock file that no process holds was left by a
        // killed save: taking it removes it.
        std::set<FString> Unfinished;
        for (const FString& File : Files)
        {
            if (const std::optional<FString> Slot = SlotOfLeftover(File); Slot && IsValidSlotName(*Slot))
                Unfinished.insert(*Slot);
        }
        for (const FString& Slot : Unfinished)
        {
            FSlotLock Lock(Dir, Slot, false);
            if (Lock.IsHeld())
                CompleteSlot(Dir, Slot);
        }
        const std::string_view DataExtension = GetExtension(ESaveFileKind::Data);
        for (const FString& File : Files)
        {
            if (!File.ends_with(DataExtension) || File.size() == DataExtension.size())
                continue;
            const FString SlotName = File.substr(0, File.size() - DataExtension.size());
            if (!IsValidSlotName(SlotName) || !FPaths::FileExists(SlotPath(Directory, SlotName, ESaveFileKind::Data)))
                continue;
            const fs::path MetaPath(SlotPath(Directory, SlotName, ESaveFileKind::Metadata));
            FBytes Meta;
            if (Exists(MetaPath))
                ReadFile(MetaPath, Meta);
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

bool IsWholeSaveJournal(const std::vector<uint8>& Bytes, std::string_view SlotName, FString& OutReason)
{
    std::vector<FJournalEntry> Entries;
    return DecodeJournal(Bytes, SlotName, Entries, OutReason);
}

std::vector<uint8> MakeWholeSaveJournal(std::string_view SlotName)
{
    return EncodeJournal(SlotName, {{ESaveFileKind::Data, EJournalAction::Rename},
                                    {ESaveFileKind::Metadata, EJournalAction::Rename},
                                    {ESaveFileKind::Thumbnail, EJournalAction::Rename}});
}

void SetSaveFileStepHookForTests(FSaveFileStepHook Hook)
{
    std::lock_guard Lock(GStepHookMutex);
    GStepHook = std::move(Hook);
}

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

bool ISaveGameSystem::SetDataAside(std::string_view SlotName, int32 UserIndex, FString& OutFrom, FString& OutTo)
{
    OutFrom.clear();
    OutTo.clear();
    return CheckSlotName(SlotName, "SetDataAside") &&
           RunInOrder([&] { return SetSlotFileAside(GetSaveDirectory(), SlotName, ESaveFileKind::Data, OutFrom, OutTo); });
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

ESlotWriteResult ISaveGameSystem::SaveSlot(std::string_view SlotName, int32 UserIndex, const FSlotContents& Contents,
                                           std::vector<ESaveFileKind>* OutPending)
{
    std::vector<ESaveFileKind> Pending;
    const ESlotWriteResult Result = !CheckSlotName(SlotName, "SaveSlot") || !Contents.Data
                                        ? ESlotWriteResult::NotWritten
                                        : RunInOrder([&] { return WriteSlot(GetSaveDirectory(), SlotName, Contents, Pending); });
    if (OutPending)
    {
        *OutPending = std::move(Pending);
    }
    return Result;
}

void ISaveGameSystem::SaveSlotAsync(std::string_view SlotName, int32 UserIndex, FSlotContents Contents, FOnSlotSaved OnDone)
{
    const bool bValid = CheckSlotName(SlotName, "SaveSlotAsync") && Contents.Data;
    Enqueue([this, bValid, Slot = FString(SlotName), UserIndex, Dir = GetSaveDirectory(), Contents = std::move(Contents), OnDone = std::move(OnDone)] {
        std::vector<ESaveFileKind> Pending;
        const ESlotWriteResult Result = bValid ? WriteSlot(Dir, Slot, Contents, Pending) : ESlotWriteResult::NotWritten;
        if (OnDone)
            FGameThreadQueue::Enqueue([OnDone, Slot, UserIndex, Result, Pending = std::move(Pending)] { OnDone(Slot, UserIndex, Result, Pending); });
    });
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
