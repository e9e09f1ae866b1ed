#pragma once
// The save system's shared vocabulary: save types and stages, the lock reasons, the metadata keys and values
// of a save, the playthrough id and the record of one listed save slot.
#include "Core/DateTime.h"
#include "Core/Guid.h"
#include "Object/ObjectMacros.h"

#include <functional>
#include <memory>
#include <variant>
#include <vector>

struct FBgraImage;

// What made a save. Stored in the metadata as "Type" (the number) and "TypeString" (the name).
QS_ENUM(ESaveType, uint8, Manual, Auto, FinalAuto, ReturnToSafetyAuto, Debug, Quick, HonorMode, NewGamePlusBase)

// Where the current save or load stands; saving is locked in every stage but Idle.
QS_ENUM(ESaveGameStage, uint8, Idle, Preparing, ReadyToSave, AsyncSaving, DoneSaving, CleaningUp, PreLoading, Loading, PostLoading, DoneLoading)

// Why saving is locked, in the order the reasons are tested.
QS_ENUM(ESaveLockReason, uint8, NoReason, NoWorld, AwaitedSavables, NoSavables, NoIdleSaveGameStage, TakingScreenshot,
        RealTimeCooldownNotPassed, LockedSavable)

// The autosave kind that quests and scripts ask for.
QS_ENUM(EQuestAutosaveType, uint8, Default, Final, ReturnToSafety, Debug, NewGamePlusBase)

// Which listed saves a query visits.
QS_ENUM(ESaveGameTypeFilter, uint8, All, AllExceptDebug, ManualOnly, QuicksaveOnly, HonorModeSingleSlotOnly)

// Keys of a save's metadata; the JSON field of a key is its enumerator name ("PlayTime").
QS_ENUM(ESaveMetadataKey, uint8, Date, SaveName, Type, Day, Quest, PlayTime, ActiveQuests, Source, SourceLocation, WasSavingLocked,
        BuildVersion, GameVersion, SaveVersion, TypeString, NewGamePlusCounter, CanBeBaseForNewGamePlus, PlaythroughId)

// Whether a save of the type passes the filter (an unknown filter passes nothing).
bool MatchesSaveTypeFilter(ESaveType Type, ESaveGameTypeFilter Filter);

// One metadata value; the alternative decides its JSON form: a string, a number (uint64 through double) or a
// boolean.
using SaveMetadataValue = std::variant<FString, uint8, uint32, uint64, int32, int64, bool>;

// The metadata of the save being written, in the order the keys were first added (that is the order of the
// JSON fields). Adding a key that is present replaces its value in place.
class FSaveMetadataMap
{
public:
    using FEntry = std::pair<ESaveMetadataKey, SaveMetadataValue>;

    void Add(ESaveMetadataKey Key, SaveMetadataValue Value);
    const SaveMetadataValue* Find(ESaveMetadataKey Key) const;
    void Empty() { Entries.clear(); }
    bool IsEmpty() const { return Entries.empty(); }
    int32 Num() const { return int32(Entries.size()); }
    const std::vector<FEntry>& GetEntries() const { return Entries; }

private:
    std::vector<FEntry> Entries;
};

// The id of one playthrough: drawn when a new game starts and written into every save of it.
struct FPlaythroughId
{
    QS_STRUCT(FPlaythroughId)
    FGuid Value;

    friend bool operator==(const FPlaythroughId&, const FPlaythroughId&) = default;
};

// A decoded save thumbnail; every record that holds it keeps it alive.
using FSaveThumbnailTexturePtr = std::shared_ptr<const FBgraImage>;

// One listed save slot, made from its metadata text. Copies share the thumbnail.
struct FUISaveInfo
{
    QS_STRUCT(FUISaveInfo)
    FString Name;
    // The metadata text was valid; everything below Name and DisplayName comes from it.
    bool bHasMetadata = false;
    FString DisplayName;
    FDateTime Date;
    bool bHasValidDate = false;
    int32 Day = 0;
    ESaveType SaveType = ESaveType::Manual;
    FGuid QuestID;
    // Seconds played.
    int32 PlayTime = 0;
    FString ActiveQuests;
    FString Source;
    FString SourceLocation;
    int32 WasSavingLocked = 0;
    int32 GameVersion = 0;
    int32 SaveVersion = 0;
    FPlaythroughId PlaythroughId;
    // Decoded once it was requested; not reflected.
    FSaveThumbnailTexturePtr Thumbnail;
    int32 NewGamePlusCounter = 0;
    bool bCanBeBaseForNewGamePlus = false;
    // The metadata text as read.
    FString MetadataText;
};

using FSaveInfoVisitor = std::function<void(const FUISaveInfo&)>;
// Answers true to stop the visit.
using FSaveInfoPredicate = std::function<bool(const FUISaveInfo&)>;
