/*
 * Chooses the music by setting audio engine states and posts the music event on an emitter of its
 * own. Explicit states, volumes and biomes compete for one choice, made in RefreshMusicState,
 * while the macro state is applied separately. Methods that change a stack or the biome update the
 * data first and then refresh. The data asset maps gameplay tags to states, and without it no
 * state is set. A save is restored in two steps: Load fills the explicit stack and a pending macro
 * state, and OnSaveLoaded applies them.
 */
#include "AudioMusicSubsystem.h"
#include "AudioMusicDataAsset.h"
#include "AudioMusicSaveRecord.h"
#include "BiomesMaskWorldSubsystem.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "VantrelAudioSettings.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkGameplayStatics.h"
#include "Core/Log.h"
#include "Core/StringUtils.h"
#include "Framework/Actor.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/Volume.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UAudioMusicSubsystem, "VantrelAudio", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

QS_DECLARE_LOG_CATEGORY(LogAudioMusic);
QS_DEFINE_LOG_CATEGORY(LogAudioMusic, Log);

namespace
{
// "explicit stack A, B (bottom to top), macro state M", as the save's record holds them.
FString DescribeMusicRecord(const FAudioMusicSaveRecord& Record)
{
    std::vector<FString> Stack;
    for (FName Tag : Record.ExplicitStack)
    {
        Stack.push_back(Tag.ToString());
    }
    return QS::Printf("explicit stack %s, macro state %s", Stack.empty() ? "empty" : QS::Join(Stack, ", ").c_str(),
                      Record.MacroMusicState.IsNone() ? "none" : Record.MacroMusicState.ToString().c_str());
}

const FName OnDialogueStartedName("OnDialogueStarted");

// The tag that names a music volume: the first that starts with "Audio.Logic", without regard to case.
FName FindMusicVolumeTag(const std::vector<FName>& Tags)
{
    // Later matching tags are ignored, so a volume stands for one piece of music at most. Entering
    // and leaving use the same search and so agree on the tag.
    const auto Volume = std::find_if(Tags.begin(), Tags.end(), [](const FName& Name) { return QS::StartsWith(Name.ToString(), "Audio.Logic", true); });
    return Volume == Tags.end() ? NAME_None : *Volume;
}

UCinematicSubsystem* FindCinematics(const UAudioMusicSubsystem& Music)
{
    UWorld* World = Music.GetWorld();
    return World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
}

void SetStateValue(const UAkStateValue* State)
{
    // Entries in the data asset may be empty, and those are passed over.
    if (State)
    {
        UAkGameplayStatics::SetState(State);
    }
}

template <typename TMap>
const typename TMap::mapped_type* FindValue(const TMap& Map, const typename TMap::key_type& Key)
{
    // Returns a pointer into the map instead of a copy, and null for an unknown key. Where the
    // mapped value is itself a pointer, callers have to tell a missing entry from a null one.
    const auto Found = Map.find(Key);
    return Found != Map.end() ? &Found->second : nullptr;
}
} // namespace

// --- life ---

void UAudioMusicSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    InitializationEventCache = nullptr;
    SoftInitializationEventCached.Reset();
    const TSoftObjectPtr<UAudioMusicDataAsset>& Configured = GetDefault<UVantrelAudioSettings>()->AudioMusicDataAsset;
    MusicDataAsset = Configured.IsNull() ? nullptr : Configured.LoadSynchronous();
    BiomeMusicState = FGameplayTag();
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        // The two objects are named after the service's own address, which no other game object uses.
        EmitterID = AkGameObjectID(reinterpret_cast<uintptr_t>(this));
        ListenerID = EmitterID + 1;
        Device->RegisterGameObj(EmitterID, EmitterName);
        bMusicObjectsRegistered = Device->RegisterGameObj(ListenerID, ListenerName) == AK_Success;
        // The emitter is tied to the listener registered just above, so the music does not depend
        // on any other listener.
        Device->SetListeners(EmitterID, &ListenerID, 1);
    }
    if (MusicDataAsset)
    {
        // Applied directly rather than through SetMacroMusicState, so MacroMusicState stays unset
        // and a save does not record the default as a chosen state.
        ApplyMusicState(EMusicStateType::Macro, MusicDataAsset->DefaultMacroMusicState);
    }
    RefreshMusicState();
}

void UAudioMusicSubsystem::Deinitialize()
{
    if (FAkAudioDevice* Device = FAkAudioDevice::Get(); Device && bMusicObjectsRegistered)
    {
        // The sounds are stopped while the emitter is still registered.
        Device->StopAll(EmitterID);
        Device->UnregisterGameObj(EmitterID);
        Device->UnregisterGameObj(ListenerID);
    }
    bMusicObjectsRegistered = false;
    EmitterID = ListenerID = AK_INVALID_GAME_OBJECT;
    Super::Deinitialize();
}

void UAudioMusicSubsystem::RegisterWithGame()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->RegisterSavable(this);
        // The weak lambda is tied to this object, and the handle lets UnregisterFromGame remove
        // it.
        SaveLoadedHandle = SaveSystem->BindOnGameLoaded(USaveSystemInterface::FOnGameLoaded::CreateWeakLambda(this, [this](const FString&) { OnSaveLoaded(); }));
    }
    if (UCinematicSubsystem* Cinematics = FindCinematics(*this))
    {
        // AddUnique keeps a repeated registration from binding the handler twice.
        Cinematics->OnPlaybackStarted.AddUnique(
            decltype(Cinematics->OnPlaybackStarted)::FDelegate::Create(this, OnDialogueStartedName, &UAudioMusicSubsystem::OnDialogueStarted));
    }
}

void UAudioMusicSubsystem::UnregisterFromGame()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        SaveSystem->UnbindOnGameLoaded(SaveLoadedHandle);
        SaveSystem->UnregisterSavable(this);
    }
    SaveLoadedHandle.Reset();
    if (UCinematicSubsystem* Cinematics = FindCinematics(*this))
    {
        Cinematics->OnPlaybackStarted.RemoveAll(this);
    }
}

// --- states ---

void UAudioMusicSubsystem::ApplyMusicState(EMusicStateType Type, const FGameplayTag& Tag) const
{
    if (!MusicDataAsset)
    {
        return;
    }
    // Three of the types map a tag to a single state. Macro leaves States null and is handled
    // further down, because its tags map to a list.
    const std::map<FGameplayTag, UAkStateValue*>* States = Type == EMusicStateType::Explicit ? &MusicDataAsset->ExplicitMusicStates
                                                            : Type == EMusicStateType::Volume ? &MusicDataAsset->VolumeMusicStates
                                                            : Type == EMusicStateType::Biome  ? &MusicDataAsset->BiomeMusicStates
                                                                                              : nullptr;
    if (States)
    {
        if (UAkStateValue* const* State = FindValue(*States, Tag))
        {
            SetStateValue(*State);
        }
        // A tag without an entry sets nothing, so the state set before stays in force.
        return;
    }
    if (Type == EMusicStateType::Macro)
    {
        if (const FOstraAudioArrayOfStates* Macro = FindValue(MusicDataAsset->MacroMusicStates, Tag))
        {
            for (const UAkStateValue* State : Macro->States)
            {
                SetStateValue(State);
            }
        }
    }
}

void UAudioMusicSubsystem::RefreshMusicState() const
{
    // The order is explicit, then volume, then biome, and within a stack the top entry counts. If
    // none of them has anything, no state is set and the music stays as it was.
    if (!ExplicitStack.empty())
    {
        ApplyMusicState(EMusicStateType::Explicit, ExplicitStack.back());
    }
    else if (!VolumeStack.empty())
    {
        ApplyMusicState(EMusicStateType::Volume, VolumeStack.back());
    }
    else if (BiomeMusicState.IsValid())
    {
        ApplyMusicState(EMusicStateType::Biome, BiomeMusicState);
    }
}

void UAudioMusicSubsystem::PushExplicitMusicState(const FGameplayTag& MusicState)
{
    // Pushing the state already on top does not add it again, so a single pop removes it however
    // often it was pushed in a row. The same state further down does not prevent a push.
    if (ExplicitStack.empty() || ExplicitStack.back() != MusicState)
    {
        ExplicitStack.push_back(MusicState);
    }
    RefreshMusicState();
}

FGameplayTag UAudioMusicSubsystem::PopExplicitMusicState()
{
    if (ExplicitStack.empty())
    {
        // An invalid tag tells the caller that the stack was empty.
        return FGameplayTag();
    }
    const FGameplayTag Top = ExplicitStack.back();
    ExplicitStack.pop_back();
    // The state below becomes audible again, or a volume or biome takes over if the stack is now
    // empty.
    RefreshMusicState();
    return Top;
}

void UAudioMusicSubsystem::ReplaceExplicitMusicState(const FGameplayTag& MusicStateTag)
{
    if (!ExplicitStack.empty() && ExplicitStack.back() == MusicStateTag)
    {
        return;
    }
    if (!ExplicitStack.empty())
    {
        // Popped directly, not through PopExplicitMusicState, so the state below is not applied in
        // between. A, B replaced by C becomes A, C after a single refresh, and an empty stack
        // simply receives C.
        ExplicitStack.pop_back();
    }
    ExplicitStack.push_back(MusicStateTag);
    RefreshMusicState();
}

bool UAudioMusicSubsystem::ContainsExplicitState(const FGameplayTag& MusicState) const
{
    // Looks at the whole stack, not just the state that is playing.
    return std::find(ExplicitStack.begin(), ExplicitStack.end(), MusicState) != ExplicitStack.end();
}

void UAudioMusicSubsystem::SetMacroMusicState(const FGameplayTag& MusicState)
{
    // Remembered for the save even if the data asset has no entry for the tag.
    MacroMusicState = MusicState;
    ApplyMusicState(EMusicStateType::Macro, MusicState);
}

// --- volumes and biomes ---

FGameplayTag UAudioMusicSubsystem::FindVolumeMusicTag(FName VolumeTag) const
{
    // An invalid tag is the answer both for a missing data asset and for a volume tag without
    // music. The callers treat either as a volume that does not matter.
    const FGameplayTag* Found = MusicDataAsset ? FindValue(MusicDataAsset->VolumeTagsToGameplayMusicTags, VolumeTag) : nullptr;
    return Found ? *Found : FGameplayTag();
}

void UAudioMusicSubsystem::OnMusicVolumeEntered(const std::vector<FName>& Tags)
{
    const FName Volume = FindMusicVolumeTag(Tags);
    const FGameplayTag Music = Volume.IsNone() ? FGameplayTag() : FindVolumeMusicTag(Volume);
    if (!Music.IsValid())
    {
        return;
    }
    // Duplicates are pushed on purpose, unlike on the explicit stack. Two overlapping volumes with
    // the same music M give M, M, and leaving one still leaves an M.
    VolumeStack.push_back(Music);
    RefreshMusicState();
}

void UAudioMusicSubsystem::OnMusicVolumeLeft(const std::vector<FName>& Tags)
{
    const FName Volume = FindMusicVolumeTag(Tags);
    if (Volume.IsNone() || VolumeStack.empty())
    {
        return;
    }
    const FGameplayTag Music = FindVolumeMusicTag(Volume);
    if (!Music.IsValid())
    {
        return;
    }
    if (const auto Last = std::find(VolumeStack.rbegin(), VolumeStack.rend(), Music); Last != VolumeStack.rend())
    {
        // Takes out the entry nearest the top, which need not be the top itself: leaving A with A,
        // B on the stack keeps B playing. The base of a reverse iterator lies one element further
        // on, so stepping once first makes it point at the entry found.
        VolumeStack.erase(std::next(Last).base());
    }
    RefreshMusicState();
}

void UAudioMusicSubsystem::ResetMusicVolumes(AActor* Actor)
{
    // With the biome cleared, the next UpdateBiomeMusicState treats whatever it finds as a change
    // and applies it.
    BiomeMusicState = FGameplayTag();
    if (!Actor)
    {
        return;
    }
    std::vector<AActor*> Volumes;
    for (UActorComponent* Component : Actor->GetComponents())
    {
        if (const auto* Primitive = Cast<UPrimitiveComponent>(Component))
        {
            std::vector<AActor*> Overlapping;
            Primitive->GetOverlappingActors(Overlapping, AVolume::StaticClass());
            for (AActor* Volume : Overlapping)
            {
                // Several of the actor's primitives can overlap the same volume, which must be
                // entered once, since each entry pushes onto the stack.
                if (std::find(Volumes.begin(), Volumes.end(), Volume) == Volumes.end())
                {
                    Volumes.push_back(Volume);
                }
            }
        }
    }
    for (AActor* Volume : Volumes)
    {
        OnMusicVolumeEntered(Volume->Tags);
    }
}

bool UAudioMusicSubsystem::IsMainCharacterInMusicRelevantVolume(const FGameplayTag& VolumeTag) const
{
    // False until the initialization event has been handled, even if the stack already holds the
    // tag.
    return bMusicInitialized && std::find(VolumeStack.begin(), VolumeStack.end(), VolumeTag) != VolumeStack.end();
}

void UAudioMusicSubsystem::UpdateBiomeMusicState(const FVector& Location)
{
    const UBiomesMaskWorldSubsystem* Masks = UBiomesMaskWorldSubsystem::Get(GetWorld());
    if (!Masks || !MusicDataAsset)
    {
        return;
    }
    // The best value starts at 0 and must be exceeded: a mask of strength 0 never wins, and of equals the first does.
    float BestValue = 0.0f;
    const FGameplayTag* Best = nullptr;
    for (const auto& [Mask, Tag] : MusicDataAsset->BiomeMaskToMusicTag)
    {
        if (!Tag.IsValid())
        {
            continue;
        }
        const std::optional<FFloat16> Sample = Masks->SampleMask(Mask, Location);
        const float Value = Sample ? Sample->GetFloat() : 0.0f;
        // A mask must reach the threshold and beat the best so far. With a threshold of 0.5 and
        // samples of 0.4, 0.6 and 0.6, the first 0.6 wins.
        if (Sample && Value >= MusicDataAsset->BiomeMaskThreshold && Value > BestValue)
        {
            BestValue = Value;
            // Points at the tag inside the data asset's map, so it remains valid after the loop.
            Best = &Tag;
        }
    }
    const FGameplayTag NewState = Best ? *Best : MusicDataAsset->NoBiomeMaskState;
    // Without a winning mask and without a valid fallback, the previous biome state stays.
    // Unchanged results are dropped here, so repeated calls do not set the same state again.
    if (NewState.IsValid() && NewState != BiomeMusicState)
    {
        BiomeMusicState = NewState;
        // The new biome is remembered even while an explicit or volume state has priority, and is
        // heard once those are gone.
        RefreshMusicState();
    }
}

// --- the music ---

void UAudioMusicSubsystem::PostMusicEvent(const TSoftObjectPtr<UAkAudioEvent>& Event, bool IsInitializationEvent)
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    // The initialization event goes through once. Other events may be posted repeatedly.
    if (Event.IsNull() || !bMusicObjectsRegistered || !Device || (IsInitializationEvent && bMusicInitialized))
    {
        return;
    }
    // The cache holds one event, the last one posted, and loads again only when a different one is
    // asked for.
    if (!InitializationEventCache || SoftInitializationEventCached != Event)
    {
        InitializationEventCache = Event.LoadSynchronous();
        SoftInitializationEventCached = Event;
    }
    AkPlayingID PlayingID = AK_INVALID_PLAYING_ID;
    if (InitializationEventCache && InitializationEventCache->GetShortID() != 0)
    {
        // The flag is needed for PerformMusicJump, which asks for the playing segment's position.
        PlayingID = Device->PostEventOnGameObject(InitializationEventCache, EmitterID, AK_EnableGetMusicPlayPosition);
    }
    if (IsInitializationEvent)
    {
        bMusicInitialized = true;
        // Jumping, pausing and resuming act on this ID, so other events leave it alone.
        MusicPlayingId = PlayingID;
    }
}

bool UAudioMusicSubsystem::ShouldPostExplorationMacroState() const
{
    const UWorld* World = GetWorld();
    // False without a world as well as in one of type Game.
    return World && World->WorldType != EWorldType::Game;
}

UAkStateValue* UAudioMusicSubsystem::GetMusicStateByCombatFaction(const FGameplayTag& FactionId, const FGameplayTag& NPCMusicOverride) const
{
    if (!MusicDataAsset)
    {
        return nullptr;
    }
    // A valid override with an entry comes before the faction, and its value is returned even if
    // it is null.
    if (UAkStateValue* const* Override = NPCMusicOverride.IsValid() ? FindValue(MusicDataAsset->CombatMusicNPCOverride, NPCMusicOverride) : nullptr)
    {
        return *Override;
    }
    UAkStateValue* const* Faction = FindValue(MusicDataAsset->CombatFactionMusicStates, FactionId);
    // A faction that is unknown or has a null state falls back to the state for no faction.
    return Faction && *Faction ? *Faction : MusicDataAsset->NoFactionCombatState;
}

void UAudioMusicSubsystem::PerformMusicJump(double JumpMs)
{
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    AkSegmentInfo Segment;
    // Also fills Segment, on which everything below depends. Nothing is changed if the music is
    // not playing.
    if (!Device || !InitializationEventCache || Device->GetPlayingSegmentInfo(MusicPlayingId, Segment, true) != AK_Success)
    {
        return;
    }
    const double Position = double(Segment.iCurrentPosition);
    const double End = double(Segment.iActiveDuration) + double(Segment.iPostExitDuration);
    // Jumps made before the music caught up with the last one add up rather than starting again from where it is.
    const double Ahead = std::max(std::min(MusicJumpTargetMs - Position, End), 0.0);
    // At position 10000 with an earlier target of 14000, Ahead is 4000, so another jump of 4000
    // aims at 18000 and not 14000. Once playback has passed the earlier target, Ahead is 0.
    const double Target = Position + Ahead + JumpMs;
    // Positions count from the segment's entry, so the pre-entry part is negative. With a
    // pre-entry of 2000, a target of -4000 seeks to -2000.
    const AkTimeMs Seek = AkTimeMs(std::max(std::min(Target, End), -double(Segment.iPreEntryDuration)));
    Device->SeekOnEventMs(MusicPlayingId, Seek);
    // The target is kept unclamped; the next jump limits what it takes over from it through End.
    MusicJumpTargetMs = Target;
}

void UAudioMusicSubsystem::PauseMusic()
{
    if (FAkAudioDevice* Device = FAkAudioDevice::Get(); Device && MusicPlayingId != AK_INVALID_PLAYING_ID)
    {
        // The pause fades in over 1000 milliseconds, and ResumeMusic uses the same time and curve.
        Device->ExecuteActionOnPlayingID(AkActionOnEventType::Pause, MusicPlayingId, 1000, AkCurveInterpolation::Linear);
    }
}

void UAudioMusicSubsystem::ResumeMusic()
{
    if (FAkAudioDevice* Device = FAkAudioDevice::Get(); Device && MusicPlayingId != AK_INVALID_PLAYING_ID)
    {
        Device->ExecuteActionOnPlayingID(AkActionOnEventType::Resume, MusicPlayingId, 1000, AkCurveInterpolation::Linear);
    }
}

// --- the game's save ---

void UAudioMusicSubsystem::OnSaveLoaded()
{
    // An invalid pending tag means the save named no usable macro state, and the current one
    // stays.
    if (PendingMacroMusicState.IsValid())
    {
        SetMacroMusicState(PendingMacroMusicState);
        PendingMacroMusicState = FGameplayTag();
    }
    // Makes the explicit stack filled by Load audible.
    RefreshMusicState();
}

void UAudioMusicSubsystem::OnDialogueStarted(UCinematicDialogue* Dialogue, bool)
{
    if (Dialogue && Dialogue->PlaybackMode == EDialoguePlaybackMode::Cutscene)
    {
        // With the target at 0, the next jump counts from the current position and adds nothing
        // left over from earlier jumps.
        MusicJumpTargetMs = 0.0;
    }
}

bool UAudioMusicSubsystem::Save(SaveArchiveBase& Archive)
{
    FAudioMusicSaveRecord Record;
    for (const FGameplayTag& Tag : ExplicitStack)
    {
        // States are saved by tag name, which Load turns back into tags.
        Record.ExplicitStack.push_back(Tag.GetTagName());
    }
    Record.MacroMusicState = MacroMusicState.GetTagName();
    Record.Write(Archive);
    if (Archive.ReportsRecords())
    {
        QS_LOG(LogAudioMusic, Display, "Music states written: %s", DescribeMusicRecord(Record).c_str());
    }
    return true;
}

bool UAudioMusicSubsystem::Load(SaveArchiveBase& Archive)
{
    FAudioMusicSaveRecord Record;
    // Read runs before the data asset is checked, so the record is consumed from the archive even
    // without an asset. Each of these cases leaves the current states alone and returns true, so
    // the music does not fail the load.
    if (Archive.GetSaveVersion() < ESaveVersion::AudioMusicStateSaves || !Record.Read(Archive) || !MusicDataAsset)
    {
        return true;
    }
    const std::vector<FGameplayTag>& Ignored = MusicDataAsset->ExplicitStackTagsIgnored;
    // The saved stack replaces the current one instead of being added to it.
    ExplicitStack.clear();
    for (FName Name : Record.ExplicitStack)
    {
        // A tag the game no longer knows cannot choose any music.
        const FGameplayTag Tag = FGameplayTag::RequestGameplayTag(Name, false);
        // Tags the data asset lists as ignored are left out, and the rest keep their order from
        // bottom to top.
        if (Tag.IsValid() && std::find(Ignored.begin(), Ignored.end(), Tag) == Ignored.end())
        {
            ExplicitStack.push_back(Tag);
        }
    }
    // Held back until OnSaveLoaded applies it.
    PendingMacroMusicState = FGameplayTag::RequestGameplayTag(Record.MacroMusicState, false);
    if (Archive.ReportsRecords())
    {
        QS_LOG(LogAudioMusic, Display, "Music states read: %s", DescribeMusicRecord(Record).c_str());
    }
    return true;
}
