/*
 * Holds the saved persistent effects of each owner and the effect definitions they refer to.
 * Ability system components add and drop entries while the game runs, and Save writes the block.
 * Load replaces the block, rebuilds the owner index and starts an asynchronous load of the effect
 * classes; bLoadingEffects stays set until that load ends with OnEffectsLoaded. Components wait
 * for this, because GetSavedEffectByIndex finds only what is already in LoadedEffects. Records
 * refer to effects by position in Block.Names, so names are appended and not removed one by one.
 */
#include "VantrelAbilitySubsystem.h"
#include "Abilities/GameplayEffect.h"
#include "Content/AssetManager.h"
#include "Object/ClassRegistration.h"
#include "VantrelAbilitySystemLog.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UVantrelAbilitySubsystem, "VantrelAbilitySystem", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

const FName UVantrelAbilitySubsystem::GameplayEffectAssetType("QS_GameplayEffect");

void UVantrelAbilitySubsystem::OnBeginPlay()
{
    // The state is cleared before registering, so a load that follows the registration is not
    // wiped again.
    Block = FPersistentEffectsSaveBlock();
    RecordIndexByOwner.clear();
    LoadedEffects.clear();
    bLoadingEffects = false;
    bDrinkingBlood = false;
    bPlayerDead = false;
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
    }
}

void UVantrelAbilitySubsystem::OnEndPlay()
{
    bDrinkingBlood = false;
    bPlayerDead = false;
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnregisterSavable(this);
    }
}

void UVantrelAbilitySubsystem::ProlongActiveEffects(const FGameplayEffectQuery& Query, float ProlongValue, bool bPercent, bool bSetCurrentTimeAsStartTime,
                                                    FGameplayTag GameplayCueTag) const
{
    // Nothing is prolonged here; each bound component runs the query against its own effects.
    OnProlongRequested.Broadcast(Query, ProlongValue, bPercent, bSetCurrentTimeAsStartTime, GameplayCueTag);
}

FName UVantrelAbilitySubsystem::GetEffectName(const UGameplayEffect* Effect)
{
    if (!Effect)
    {
        return NAME_None;
    }
    // Content effects are primary assets named after their documents; a native effect class is known by its name.
    const FPrimaryAssetId Id = UAssetManager::Get().GetPrimaryAssetIdForPath(FSoftObjectPath(Effect->GetClass()->GetPathName()));
    // This name goes into the save, and LoadSavedEffectClasses turns it back into an asset id, so
    // both must use the same naming.
    return Id.IsValid() ? Id.PrimaryAssetName : Effect->GetClass()->GetFName();
}

void UVantrelAbilitySubsystem::IndexRecords()
{
    RecordIndexByOwner.clear();
    for (size_t Index = 0; Index < Block.Records.size(); ++Index)
    {
        RecordIndexByOwner.emplace(Block.Records[Index].OwnerId, Index);
    }
}

const FSavedPersistentEffects* UVantrelAbilitySubsystem::FindOwnerEffects(int32 OwnerId) const
{
    const auto It = RecordIndexByOwner.find(OwnerId);
    // The pointer leads into Block.Records, which can move when an owner is added; a caller that
    // applies effects while reading should copy the record first.
    return It == RecordIndexByOwner.end() ? nullptr : &Block.Records[It->second];
}

FSavedPersistentEffects& UVantrelAbilitySubsystem::FindOrAddOwnerEffects(int32 OwnerId)
{
    if (const auto It = RecordIndexByOwner.find(OwnerId); It != RecordIndexByOwner.end())
    {
        return Block.Records[It->second];
    }
    Block.Records.push_back(FSavedPersistentEffects{OwnerId, {}, {}});
    RecordIndexByOwner.emplace(OwnerId, Block.Records.size() - 1);
    return Block.Records.back();
}

int32 UVantrelAbilitySubsystem::FindSavedEffectNameIndex(FName Name) const
{
    const auto It = std::find(Block.Names.begin(), Block.Names.end(), Name);
    return It == Block.Names.end() ? INDEX_NONE : int32(It - Block.Names.begin());
}

const UGameplayEffect* UVantrelAbilitySubsystem::GetSavedEffectByIndex(int32 Index) const
{
    // With three names, an index of -1 or 3 falls back to NAME_None. A name without a loaded
    // definition gives null, which the restore skips.
    const FName Name = Index >= 0 && size_t(Index) < Block.Names.size() ? Block.Names[size_t(Index)] : NAME_None;
    const auto It = LoadedEffects.find(Name);
    return It == LoadedEffects.end() ? nullptr : It->second;
}

void UVantrelAbilitySubsystem::RecordPersistentEffect(int32 OwnerId, const UGameplayEffect* Effect, FEffectStartTime StartTime)
{
    if (!Effect)
    {
        return;
    }
    FSavedPersistentEffects& Record = FindOrAddOwnerEffects(OwnerId);
    const FName Name = GetEffectName(Effect);
    int32 Index = FindSavedEffectNameIndex(Name);
    // Names are shared by all owners: with {A, B} in the table, the first C is appended as index
    // 2, and later ones reuse 2.
    if (Index == INDEX_NONE)
    {
        Block.Names.push_back(Name);
        Index = int32(Block.Names.size() - 1);
    }
    // Repeated applications are kept as separate entries, and both arrays grow together so that
    // positions keep matching.
    Record.EffectIndices.push_back(Index);
    Record.StartTimes.push_back(StartTime);
    // The definition is at hand already, so this effect can be found by index without an asset
    // load.
    LoadedEffects[Name] = Effect;
}

void UVantrelAbilitySubsystem::ForgetPersistentEffect(int32 OwnerId, const UGameplayEffect* Effect)
{
    const auto Owner = RecordIndexByOwner.find(OwnerId);
    const int32 Index = FindSavedEffectNameIndex(GetEffectName(Effect));
    if (Owner == RecordIndexByOwner.end() || Index == INDEX_NONE || !Effect)
    {
        return;
    }
    FSavedPersistentEffects& Record = Block.Records[Owner->second];
    // The first match goes, which is the oldest entry: forgetting 2 in {2, 5, 2} leaves {5, 2} and
    // drops the start time at position 0. The name stays in the table, because other records may
    // point to it.
    const auto It = std::find(Record.EffectIndices.begin(), Record.EffectIndices.end(), Index);
    if (It == Record.EffectIndices.end())
    {
        return;
    }
    const std::ptrdiff_t Position = It - Record.EffectIndices.begin();
    Record.EffectIndices.erase(It);
    if (size_t(Position) < Record.StartTimes.size())
    {
        Record.StartTimes.erase(Record.StartTimes.begin() + Position);
    }
}

bool UVantrelAbilitySubsystem::Save(SaveArchiveBase& Archive)
{
    if (!Block.Write(Archive))
    {
        QS_LOG(LogVantrelAbilitySystem, Warning, "UVantrelAbilitySubsystem::Save: %s", Archive.GetErrorText().c_str());
        return false;
    }
    if (Archive.ReportsRecords())
    {
        QS_LOG(LogVantrelAbilitySystem, Display, "Persistent effects written: %d names, %d records", int32(Block.Names.size()), int32(Block.Records.size()));
    }
    return true;
}

bool UVantrelAbilitySubsystem::Load(SaveArchiveBase& Archive)
{
    if (Archive.GetSaveVersion() < ESaveVersion::SavingPersistentGamplayEffects)
    {
        return true;
    }
    // A separate block takes the data, so a refused record leaves the current one in place.
    FPersistentEffectsSaveBlock Read;
    if (!Read.Read(Archive))
    {
        // The save system reports the refusal, with the archive's reason, in one line naming the section.
        Archive.RefuseRecord("Persistent effects record: damaged");
        return false;
    }
    Block = std::move(Read);
    IndexRecords();
    if (Archive.ReportsRecords())
    {
        QS_LOG(LogVantrelAbilitySystem, Display, "Persistent effects read: %d names, %d records", int32(Block.Names.size()), int32(Block.Records.size()));
    }
    LoadSavedEffectClasses();
    return true;
}

void UVantrelAbilitySubsystem::LoadSavedEffectClasses()
{
    // Without names no load is started and the flag is not raised, so this call gives components
    // nothing to wait for.
    if (Block.Names.empty())
    {
        return;
    }
    bLoadingEffects = true;
    std::vector<FPrimaryAssetId> Ids;
    Ids.reserve(Block.Names.size());
    for (FName Name : Block.Names)
    {
        Ids.emplace_back(GameplayEffectAssetType, Name);
    }
    // The load completes on a later frame; a subsystem gone by then is not called.
    UAssetManager::Get().LoadPrimaryAssetsWithType(GameplayEffectAssetType, {},
                                                   FStreamableDelegate::CreateWeakLambda(this, [this, Ids] { OnSavedEffectClassesLoaded(Ids); }));
}

void UVantrelAbilitySubsystem::OnSavedEffectClassesLoaded(const std::vector<FPrimaryAssetId>& Ids)
{
    UAssetManager& Assets = UAssetManager::Get();
    for (const FPrimaryAssetId& Id : Ids)
    {
        // A definition recorded during play or loaded earlier is kept.
        if (LoadedEffects.count(Id.PrimaryAssetName))
        {
            continue;
        }
        const UClass* Class = Assets.GetPrimaryAssetObjectClass(Id);
        // An id with no class, or with a class that is no gameplay effect, gets no entry, and the
        // restore then passes over it.
        if (Class && Class->IsChildOf(UGameplayEffect::StaticClass()))
        {
            LoadedEffects[Id.PrimaryAssetName] = static_cast<const UGameplayEffect*>(Class->GetDefaultObject());
        }
    }
    // The flag must drop before the broadcast: InitializePersistentEffects runs inside it and
    // would return without restoring while the flag is set.
    bLoadingEffects = false;
    OnEffectsLoaded.Broadcast();
}
