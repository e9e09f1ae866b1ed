/*
 * Carries persistent effects across saves and ends world-time effects by the game clock. Once the
 * save system is ready and the effect classes are loaded, InitializePersistentEffects restores the
 * saved effects and then binds the handlers that follow new ones. PersistentEffects holds the
 * runtime records and the ability subsystem the saved ones; the apply and remove handlers update
 * both. Infinite effects keep their start in game-clock milliseconds, timed effects in seconds of
 * the real-time clock, so the duration policy decides how a start time is read. Segment queries,
 * prolonging and copying to a linked component build on this.
 */
#include "VantrelAbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "CharDevAttributeSet.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "PersistencyComponent.h"
#include "SaveSystemInterface.h"
#include "Settings/VantrelSystemSettings.h"
#include "TimeSystem/RealTimeSystemInterface.h"
#include "TimeSystem/TimeSystemInterface.h"
#include "VantrelAbilitySubsystem.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelPersistentGEComponent.h"
#include "VantrelStatsModule.h"
#include "VantrelStatsSettings.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UVantrelAbilitySystemComponent, "VantrelAbilitySystem", [](auto& C) { QS_PROPERTY(C, LinkedASC); })

namespace
{
constexpr int64 MsPerDay = 86'400'000;
constexpr int64 MsPerHour = 3'600'000;

UGameInstance* GameInstanceOf(const UActorComponent& Component)
{
    const UWorld* World = Component.GetWorld();
    return World ? World->GetGameInstance() : nullptr;
}

// The game clock and the real-time clock of the component's game instance; null when missing.
UTimeSystemInterface* ClockOf(const UActorComponent& Component)
{
    UGameInstance* GameInstance = GameInstanceOf(Component);
    return GameInstance ? GameInstance->GetSubsystem<UTimeSystemInterface>() : nullptr;
}

URealTimeSystemInterface* RealTimeOf(const UActorComponent& Component)
{
    UGameInstance* GameInstance = GameInstanceOf(Component);
    return GameInstance ? GameInstance->GetSubsystem<URealTimeSystemInterface>() : nullptr;
}

// The additional segments of an effect definition: the consumable bonus for a segmented consumable, else 0.
float AdditionalSegmentsOf(const UAbilitySystemComponent& AbilitySystem, const UGameplayEffect& Effect)
{
    if (!Effect.GetAssetTags().HasTag(TAG_Character_Buff_Consumable_Segmented))
    {
        return 0.0f;
    }
    // The attribute is read only if its set is present; a component without it has no bonus.
    return AbilitySystem.HasAttributeSetForAttribute(UCharDevAttributeSet::GetConsumableDurationAdditionalSegmentsAttribute())
               ? AbilitySystem.GetNumericAttribute(UCharDevAttributeSet::GetConsumableDurationAdditionalSegmentsAttribute())
               : 0.0f;
}
} // namespace

UVantrelAbilitySystemComponent::~UVantrelAbilitySystemComponent() = default;

void UVantrelAbilitySystemComponent::OnRegister()
{
    Super::OnRegister();
    UGameInstance* GameInstance = GameInstanceOf(*this);
    // Both pointers are looked up once, before BeginPlay uses them, and either can stay null.
    // Without them effects still work but are not saved.
    AbilitySubsystem = GameInstance ? GameInstance->GetSubsystem<UVantrelAbilitySubsystem>() : nullptr;
    if (AActor* Owner = GetOwner())
    {
        PersistencyComponent = Owner->FindComponentByClass<UPersistencyComponent>();
    }
}

void UVantrelAbilitySystemComponent::BeginPlay()
{
    Super::BeginPlay();
    SubscribeToSaveSystem();
}

void UVantrelAbilitySystemComponent::EndPlay(EEndPlayReason Reason)
{
    // The callbacks are dropped before the base class ends play, so a removal during its shutdown
    // does not reach HandleActiveEffectRemoved and erase the saved entry.
    UnbindAll();
    Super::EndPlay(Reason);
}

// Undoes the bindings made on the way to and in InitializePersistentEffects. Each handle is tested
// and then reset, so a second call does nothing.
void UVantrelAbilitySystemComponent::UnbindAll()
{
    if (ClockHandle.IsValid())
    {
        // The clock may be gone by now; the handle is reset either way.
        if (UTimeSystemInterface* Clock = ClockOf(*this))
        {
            Clock->RemoveOnDayTimeChanged(ClockHandle);
        }
        ClockHandle.Reset();
    }
    if (AppliedHandle.IsValid())
    {
        OnGameplayEffectAppliedDelegateToSelf.Remove(AppliedHandle);
        AppliedHandle.Reset();
    }
    if (RemovedHandle.IsValid())
    {
        OnAnyGameplayEffectRemovedDelegate().Remove(RemovedHandle);
        RemovedHandle.Reset();
    }
    if (SaveSystemHandle.IsValid())
    {
        if (USaveSystemInterface* SaveSystem = GetSaveSystem())
        {
            SaveSystem->UnbindOnSaveSystemReady(SaveSystemHandle);
        }
        SaveSystemHandle.Reset();
    }
    if (AbilitySubsystem)
    {
        if (EffectsLoadedHandle.IsValid())
        {
            AbilitySubsystem->OnEffectsLoaded.Remove(EffectsLoadedHandle);
        }
        if (ProlongHandle.IsValid())
        {
            AbilitySubsystem->OnProlongRequested.Remove(ProlongHandle);
        }
    }
    // These resets stand outside the subsystem check, so no old handle is left when there is no
    // subsystem.
    EffectsLoadedHandle.Reset();
    ProlongHandle.Reset();
}

void UVantrelAbilitySystemComponent::OnGiveAbility(FGameplayAbilitySpec& Spec)
{
    Super::OnGiveAbility(Spec);
    OnAbilityGiven.Broadcast(Spec);
}

void UVantrelAbilitySystemComponent::OnRemoveAbility(FGameplayAbilitySpec& Spec)
{
    Super::OnRemoveAbility(Spec);
    OnAbilityRemoved.Broadcast(Spec);
}

// 0 stands for an owner without a persistent identity; callers then neither record, forget nor
// restore anything in the saved block.
int32 UVantrelAbilitySystemComponent::GetPersistentOwnerId() const { return PersistencyComponent ? PersistencyComponent->GetPersistentId() : 0; }

void UVantrelAbilitySystemComponent::SubscribeToSaveSystem()
{
    USaveSystemInterface* SaveSystem = GetSaveSystem();
    // A valid handle means the component is already waiting, so a second call does not bind twice.
    if (SaveSystemHandle.IsValid() || !SaveSystem)
    {
        return;
    }
    // If the save system is ready, the work is done at once and no handle is kept.
    if (SaveSystem->IsSaveSystemReady())
    {
        InitializePersistentEffects();
        return;
    }
    SaveSystemHandle = SaveSystem->BindOnSaveSystemReady(USaveSystemInterface::FOnSaveSystemReady::CreateUObject(this, &UVantrelAbilitySystemComponent::InitializePersistentEffects));
}

void UVantrelAbilitySystemComponent::InitializePersistentEffects()
{
    // Saved effects can be resolved only after their classes are loaded, so the method binds
    // itself to OnEffectsLoaded and runs again from the top. The handle check keeps it to one
    // binding if it is called again while waiting.
    if (AbilitySubsystem && AbilitySubsystem->bLoadingEffects)
    {
        if (!EffectsLoadedHandle.IsValid())
        {
            EffectsLoadedHandle = AbilitySubsystem->OnEffectsLoaded.AddUObject(this, &UVantrelAbilitySystemComponent::InitializePersistentEffects);
        }
        return;
    }
    RestorePersistentEffects();
    // Bound only after the restore, so that re-applied effects are not recorded a second time.
    if (!AppliedHandle.IsValid())
    {
        AppliedHandle = OnGameplayEffectAppliedDelegateToSelf.AddUObject(this, &UVantrelAbilitySystemComponent::HandleEffectAppliedToSelf);
    }
    if (!RemovedHandle.IsValid())
    {
        RemovedHandle = OnAnyGameplayEffectRemovedDelegate().AddUObject(this, &UVantrelAbilitySystemComponent::HandleActiveEffectRemoved);
    }
    UTimeSystemInterface* Clock = ClockOf(*this);
    if (Clock && !ClockHandle.IsValid())
    {
        // Only the new time matters, because expiry is judged against each record's start and not
        // against the step the clock made.
        ClockHandle = Clock->AddOnDayTimeChanged(TDelegate<void(int64, int64)>::CreateWeakLambda(this, [this](int64, int64 Now) { HandleGameClockUpdated(Now); }));
    }
    if (EffectsLoadedHandle.IsValid() && AbilitySubsystem)
    {
        // The wait is over, so the binding is dropped; otherwise a later OnEffectsLoaded would
        // apply the saved effects once more.
        AbilitySubsystem->OnEffectsLoaded.Remove(EffectsLoadedHandle);
    }
    EffectsLoadedHandle.Reset();
    if (AbilitySubsystem && !ProlongHandle.IsValid())
    {
        ProlongHandle = AbilitySubsystem->OnProlongRequested.AddUObject(this, &UVantrelAbilitySystemComponent::ProlongEffects);
    }
}

// Records each newly applied persistent effect in the runtime list and, for an owner with a
// persistent id, in the saved block. Instant effects leave nothing active to record and serve here
// only as a bleeding notice.
void UVantrelAbilitySystemComponent::HandleEffectAppliedToSelf(UAbilitySystemComponent* Source, const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle)
{
    const UGameplayEffect* Effect = Spec.Def;
    if (!Effect)
    {
        return;
    }
    if (Effect->DurationPolicy == EGameplayEffectDurationType::Instant)
    {
        if (Spec.GetAllAssetTags().HasTag(TAG_Effect_NotifyBleedingOverflow))
        {
            if (auto* VantrelSource = Cast<UVantrelAbilitySystemComponent>(Source))
            {
                // The event is raised on the component that caused the effect, with this one
                // passed as the target.
                VantrelSource->OnBleedingEffectReapplied.Broadcast(this);
            }
        }
        return;
    }
    if (!Effect->FindComponent<UVantrelPersistentGEComponent>())
    {
        return;
    }
    const UTimeSystemInterface* Clock = ClockOf(*this);
    const URealTimeSystemInterface* RealTime = RealTimeOf(*this);
    if (!Clock || !RealTime)
    {
        return;
    }
    // The policy picks the clock: infinite effects are compared with the game clock in
    // HandleGameClockUpdated, timed ones with elapsed real time in the restore. The units must
    // match those readers.
    const FEffectStartTime Start = Effect->DurationPolicy == EGameplayEffectDurationType::Infinite ? FEffectStartTime::FromMilliseconds(Clock->GetCurrentTime())
                                                                                                   : FEffectStartTime::FromSeconds(double(RealTime->GetElapsedTime()));
    // For a stacking effect this call first drops the older runtime records and their saved
    // entries; the new saved entry is written after it.
    AddPersistentEffectRecord(Spec, Handle, Start);
    if (AbilitySubsystem && GetPersistentOwnerId() != 0)
    {
        AbilitySubsystem->RecordPersistentEffect(GetPersistentOwnerId(), Effect, Start);
    }
}

// Builds the runtime record for both a fresh application and a restore. The caller supplies the
// start time, because a restored effect began earlier than now.
void UVantrelAbilitySystemComponent::AddPersistentEffectRecord(const FGameplayEffectSpec& Spec, FActiveGameplayEffectHandle Handle, FEffectStartTime StartTime)
{
    const UGameplayEffect* Effect = Spec.Def;
    const UVantrelPersistentGEComponent* Persistent = Effect ? Effect->FindComponent<UVantrelPersistentGEComponent>() : nullptr;
    if (!Persistent)
    {
        return;
    }
    if (Effect->StackingType != EGameplayEffectStackingType::None)
    {
        // A stacking effect has one record: the new one replaces the older ones.
        for (size_t Index = PersistentEffects.size(); Index-- > 0;)
        {
            if (PersistentEffects[Index].Spec.Def == Effect)
            {
                // The loop runs from the end, so an erase shifts only entries that were already
                // visited.
                PersistentEffects.erase(PersistentEffects.begin() + std::ptrdiff_t(Index));
                // A restore leaves the saved record as it is.
                if (AbilitySubsystem && !bRestoringPersistentEffects && GetPersistentOwnerId() != 0)
                {
                    AbilitySubsystem->ForgetPersistentEffect(GetPersistentOwnerId(), Effect);
                }
            }
        }
    }
    FRuntimePersistentEffectData Record;
    Record.Spec = Spec;
    Record.ActiveGameplayEffectHandle = Handle;
    Record.PersistentEffectComp = Persistent;
    Record.StartTime = StartTime;
    if (Effect->DurationPolicy == EGameplayEffectDurationType::Infinite && Persistent->bHasWorldDuration)
    {
        const UVantrelSystemSettings* Settings = GetDefault<UVantrelSystemSettings>();
        const UTimeSystemInterface* Clock = ClockOf(*this);
        // 0 means no world duration: HandleGameClockUpdated never ends such a record.
        int64 Duration = 0;
        if (Persistent->bLastsUntilEndOfDay)
        {
            if (Clock)
            {
                // The end is DaytimeStartHour plus 12 on the current day, and the duration is what
                // is left until then. On day 2 with a start hour of 6, the end is hour 48 + 12 + 6
                // = 66; at hour 58 that leaves 8 hours, or 28,800,000 ms.
                Duration = (int64(Clock->GetCurrentDay()) * 24 + 12 + Settings->DaytimeStartHour) * MsPerHour - Clock->GetCurrentTime();
            }
        }
        else if (Persistent->Segments >= 1 && Settings->TimeSegmentsPer12H > 0)
        {
            // Without segments in a day there is no segment length, so no world duration either.
            const int64 SegmentLength = MsPerDay / (2 * int64(Settings->TimeSegmentsPer12H));
            // The bonus is added before the fraction is cut. With 4 segments per 12 hours a
            // segment is 10,800,000 ms; 2 segments plus a bonus of 1.5 give 3.5, cut to 3, so the
            // effect lasts 32,400,000 ms or 9 hours.
            const int64 Count = int64(std::trunc(AdditionalSegmentsOf(*this, *Effect) + float(Persistent->Segments)));
            Duration = SegmentLength * Count;
        }
        Record.WorldDuration = FEffectStartTime::FromMilliseconds(Duration);
    }
    else if (Effect->DurationPolicy == EGameplayEffectDurationType::HasDuration)
    {
        // This holds seconds, unlike the branch above. Such an effect is left alone by
        // HandleGameClockUpdated, which ends only infinite ones.
        Record.WorldDuration = FEffectStartTime::FromSeconds(double(Spec.GetDuration()));
    }
    PersistentEffects.push_back(std::move(Record));
}

// Ends infinite effects whose world duration has passed. Timed effects run out through the ability
// system itself.
void UVantrelAbilitySystemComponent::HandleGameClockUpdated(int64 NewTime)
{
    for (size_t Index = PersistentEffects.size(); Index-- > 0;)
    {
        // One removal can take several records with it. If two of three go at index 2, index 1 is
        // past the end and is skipped, and the loop goes on at 0.
        if (Index >= PersistentEffects.size())
        {
            continue;
        }
        const FRuntimePersistentEffectData& Record = PersistentEffects[Index];
        const int64 Duration = Record.WorldDuration.AsMilliseconds();
        // The policy test matters because only infinite records hold milliseconds. A record
        // started at 1000 with a duration of 500 ends at 1500 exactly, or at the first later
        // update if the clock jumps past it.
        if (Record.Spec.Def && Record.Spec.Def->DurationPolicy == EGameplayEffectDurationType::Infinite && Duration != 0 &&
            NewTime >= Record.StartTime.AsMilliseconds() + Duration)
        {
            // The removal's handler drops the record.
            RemoveActiveGameplayEffect(Record.ActiveGameplayEffectHandle, -1);
        }
    }
}

void UVantrelAbilitySystemComponent::HandleActiveEffectRemoved(const FActiveGameplayEffect& Removed)
{
    const UGameplayEffect* Effect = Removed.Spec.Def;
    // The same filter as in HandleEffectAppliedToSelf, so effects that are never recorded do not
    // touch the records.
    if (!Effect || Effect->DurationPolicy == EGameplayEffectDurationType::Instant || !Effect->FindComponent<UVantrelPersistentGEComponent>())
    {
        return;
    }
    for (size_t Index = PersistentEffects.size(); Index-- > 0;)
    {
        // Runtime records are matched by handle, so other applications of the same effect keep
        // theirs.
        if (PersistentEffects[Index].ActiveGameplayEffectHandle == Removed.Handle)
        {
            PersistentEffects.erase(PersistentEffects.begin() + std::ptrdiff_t(Index));
        }
    }
    if (AbilitySubsystem && GetPersistentOwnerId() != 0)
    {
        AbilitySubsystem->ForgetPersistentEffect(GetPersistentOwnerId(), Effect);
    }
}

void UVantrelAbilitySystemComponent::RestorePersistentEffects()
{
    const URealTimeSystemInterface* RealTime = RealTimeOf(*this);
    const int32 OwnerId = GetPersistentOwnerId();
    // The clock, the subsystem and a nonzero owner id are all needed; if one is missing, or the
    // owner has no record, nothing is restored.
    const FSavedPersistentEffects* Saved = RealTime && AbilitySubsystem && OwnerId != 0 ? AbilitySubsystem->FindOwnerEffects(OwnerId) : nullptr;
    if (!Saved)
    {
        return;
    }
    // The saved block was read with equal lengths; a copy, so that nothing the applications do can move it.
    const FSavedPersistentEffects Record = *Saved;
    // While this is set, AddPersistentEffectRecord does not forget saved entries when a stacking
    // effect replaces its older record.
    bRestoringPersistentEffects = true;
    for (size_t Index = 0; Index < Record.EffectIndices.size() && Index < Record.StartTimes.size(); ++Index)
    {
        const UGameplayEffect* Effect = AbilitySubsystem->GetSavedEffectByIndex(Record.EffectIndices[Index]);
        // An effect whose class did not load is passed over; its saved entry stays in the block.
        if (!Effect)
        {
            continue;
        }
        // The save holds only the effect and its start, so the effect comes back with a new
        // context and at level 1.
        const FGameplayEffectSpec Spec(Effect, MakeEffectContext(), 1.0f);
        const FActiveGameplayEffectHandle Handle = ApplyGameplayEffectSpecToSelf(Spec);
        // The shift is the saved start minus the present elapsed time. An effect of 120 s recorded
        // at 100 s and restored at 130 s is moved by -30 s and has 90 s left.
        if (Effect->DurationPolicy == EGameplayEffectDurationType::HasDuration)
        {
            // The effect goes on with the time it had left.
            ModifyActiveEffectStartTime(Handle, float(Record.StartTimes[Index].AsSeconds() - double(RealTime->GetElapsedTime())));
        }
        // The saved start is passed on instead of the present time, so the runtime record agrees
        // with the saved one.
        AddPersistentEffectRecord(Spec, Handle, Record.StartTimes[Index]);
    }
    bRestoringPersistentEffects = false;
}

// --- segments ---

namespace
{
FSegmentedDayTime SegmentOf(const UTimeSystemInterface& Clock, int64 Time)
{
    // The second remainder brings negative times into the day as well: -3,600,000 becomes
    // 82,800,000, which is 23:00.
    const int64 TimeOfDay = ((Time % MsPerDay) + MsPerDay) % MsPerDay;
    FDayTime DayTime;
    DayTime.Hour = uint8(TimeOfDay / MsPerHour);
    DayTime.Minute = uint8((TimeOfDay / 60'000) % 60);
    DayTime.Second = uint8((TimeOfDay / 1000) % 60);
    return Clock.ConvertDayTimeToSegmentedTime(DayTime);
}

int32 SegmentsBetween(const UTimeSystemInterface& Clock, int64 From, int64 To)
{
    const FSegmentedDayTime A = SegmentOf(Clock, From);
    const FSegmentedDayTime B = SegmentOf(Clock, To);
    // The fraction is cut towards zero, so only whole segments count.
    int32 Segments = int32(std::trunc(B.Value - A.Value));
    if (A.bIsDay != B.bIsDay)
    {
        // The values are compared across a change of day and night, so one half's worth of
        // segments is added. With 4 per 12 hours, going from 3 by day to 1 by night gives -2 + 4 =
        // 2.
        Segments += GetDefault<UVantrelSystemSettings>()->TimeSegmentsPer12H;
    }
    return Segments;
}
} // namespace

// Finds the runtime record that the segment queries share. Null means an unknown handle or an
// effect whose component has no segments.
const FRuntimePersistentEffectData* UVantrelAbilitySystemComponent::FindSegmentedRecord(FActiveGameplayEffectHandle Handle) const
{
    for (const FRuntimePersistentEffectData& Record : PersistentEffects)
    {
        if (Record.ActiveGameplayEffectHandle == Handle && Record.PersistentEffectComp && Record.PersistentEffectComp->Segments > 0)
        {
            return &Record;
        }
    }
    return nullptr;
}

bool UVantrelAbilitySystemComponent::GetEffectUsesSegments(FActiveGameplayEffectHandle Handle) const { return FindSegmentedRecord(Handle) != nullptr; }

int32 UVantrelAbilitySystemComponent::GetEffectDurationInSegments(FActiveGameplayEffectHandle Handle) const
{
    const UTimeSystemInterface* Clock = ClockOf(*this);
    const FRuntimePersistentEffectData* Record = FindSegmentedRecord(Handle);
    if (!Clock || !Record)
    {
        // -1 says that segments do not apply, or that no clock is there; 0 is a real answer of
        // less than one whole segment.
        return -1;
    }
    const int64 Start = Record->StartTime.AsMilliseconds();
    return SegmentsBetween(*Clock, Start, Start + Record->WorldDuration.AsMilliseconds());
}

int32 UVantrelAbilitySystemComponent::GetEffectSegmentsLeft(FActiveGameplayEffectHandle Handle) const
{
    const UTimeSystemInterface* Clock = ClockOf(*this);
    const FRuntimePersistentEffectData* Record = FindSegmentedRecord(Handle);
    if (!Clock || !Record)
    {
        return -1;
    }
    const int64 End = Record->StartTime.AsMilliseconds() + Record->WorldDuration.AsMilliseconds();
    const int64 Now = Clock->GetCurrentTime();
    // An effect already past its end also gives -1, so a caller cannot tell it from one without
    // segments.
    if (Clock->IsTimeBefore(End, Now))
    {
        return -1;
    }
    return SegmentsBetween(*Clock, Now, End);
}

float UVantrelAbilitySystemComponent::GetEffectClassDurationAdditionalSegments(TSubclassOf<UGameplayEffect> GameplayEffectClass) const
{
    // The class default object is enough here, so the bonus can be asked for before the effect is
    // applied.
    const UGameplayEffect* Effect = GameplayEffectClass.GetDefaultObject();
    return Effect ? AdditionalSegmentsOf(*this, *Effect) : 1.0f;
}

// --- prolonging ---

void UVantrelAbilitySystemComponent::ExtendGameplayEffectDuration(FActiveGameplayEffectHandle Handle, float ExtraTime, bool bAddToRemainingTime)
{
    const FActiveGameplayEffect* Effect = GetActiveGameplayEffect(Handle);
    if (!Effect)
    {
        return;
    }
    // Only the duration is written and the start stays. Without bAddToRemainingTime, 10 s extra on
    // a 60 s effect makes a total of 70 s.
    const float From = bAddToRemainingTime ? GetActiveEffectRemainingTime(Handle) : Effect->GetDuration();
    SetActiveEffectDuration(Handle, From + ExtraTime);
}

void UVantrelAbilitySystemComponent::ProlongEffect(FActiveGameplayEffectHandle Handle, float ProlongValue, bool bPercent, bool bSetCurrentTimeAsStartTime)
{
    const FActiveGameplayEffect* Effect = GetActiveGameplayEffect(Handle);
    if (!Effect)
    {
        return;
    }
    // Taken before any change, because both the new duration and the log line need the old
    // remaining time.
    const float Before = GetActiveEffectRemainingTime(Handle);
    // The percentage is a fraction of the full duration, not of the time left. With 0.5 on a 60 s
    // effect that has 20 s left, the amount is 30 s and 50 s remain in either branch below; the
    // branches differ in whether the start moves.
    const float Amount = bPercent ? ProlongValue * Effect->GetDuration() : ProlongValue;
    if (bSetCurrentTimeAsStartTime)
    {
        // The time left plus the amount counts from now. Written apart, the new duration from the old start would
        // end an effect more than half run before its start moved.
        SetActiveEffectDurationAndStartTime(Handle, Before + Amount, GetWorldTimeSeconds());
    }
    else
    {
        ExtendGameplayEffectDuration(Handle, Amount, false);
    }
    if (UVantrelStatsEditorSettings::ShouldPrintActiveEffectsProlongStats())
    {
        // The effect is looked up again, because changing its duration may have ended or moved it.
        const FActiveGameplayEffect* After = GetActiveGameplayEffect(Handle);
        const FString Name = After && After->Spec.Def ? After->Spec.Def->GetName() : FString("None");
        QS_LOG(LogVantrelStats, Log, "ProlongEffect [%s] from: %f to: %f, (ProlongPercentage: %f)", Name.c_str(), Before, GetActiveEffectRemainingTime(Handle),
               ProlongValue);
    }
}

// Answers the subsystem's prolong request for this component's own effects. A component tagged as
// dead ignores it.
void UVantrelAbilitySystemComponent::ProlongEffects(const FGameplayEffectQuery& Query, float ProlongValue, bool bPercent, bool bSetCurrentTimeAsStartTime,
                                                    FGameplayTag GameplayCueTag)
{
    if (HasMatchingGameplayTag(TAG_Character_State_Dead))
    {
        return;
    }
    // The handles are collected first, so changes to the active effects do not disturb the loop;
    // ProlongEffect ignores a handle whose effect has gone.
    const std::vector<FActiveGameplayEffectHandle> Handles = GetActiveEffects(Query);
    for (FActiveGameplayEffectHandle Handle : Handles)
    {
        ProlongEffect(Handle, ProlongValue, bPercent, bSetCurrentTimeAsStartTime);
    }
    // The cue plays once per request, however many effects matched, and not at all when none did.
    if (!Handles.empty() && GameplayCueTag.IsValid())
    {
        ExecuteGameplayCue(GameplayCueTag, FGameplayEffectContextHandle());
    }
}

// --- linked component ---

void UVantrelAbilitySystemComponent::SetLinkedComponentForEffects(UAbilitySystemComponent* AbilitySystemComponentToCopyTo)
{
    LinkedASC = AbilitySystemComponentToCopyTo;
    // The earlier binding goes first, so linking again does not copy an effect twice. Passing null
    // ends the copying.
    if (LinkedCopyHandle.IsValid())
    {
        OnGameplayEffectAppliedDelegateToSelf.Remove(LinkedCopyHandle);
        LinkedCopyHandle.Reset();
    }
    if (LinkedASC.IsValid())
    {
        // Only effects applied from now on are copied; those already active are not carried over.
        LinkedCopyHandle = OnGameplayEffectAppliedDelegateToSelf.AddUObject(this, &UVantrelAbilitySystemComponent::CopyEffectToLinkedASC);
    }
}

void UVantrelAbilitySystemComponent::CopyEffectToLinkedASC(UAbilitySystemComponent*, const FGameplayEffectSpec& GameplayEffectSpec, FActiveGameplayEffectHandle)
{
    // The link does not keep the other component alive, so it is resolved for each copy, and a
    // missing one is skipped.
    if (UAbilitySystemComponent* Linked = LinkedASC.Get())
    {
        Linked->ApplyGameplayEffectSpecToSelf(GameplayEffectSpec);
    }
}

// --- small services ---

UGameplayAbility* UVantrelAbilitySystemComponent::FindActiveAbilityInstanceByClass(const UClass* AbilityClass)
{
    if (!AbilityClass || !AbilityClass->IsChildOf(UGameplayAbility::StaticClass()))
    {
        return nullptr;
    }
    for (const FGameplayAbilitySpec& Spec : GetActivatableAbilities())
    {
        // IsA also accepts abilities derived from the given class; the first active one in the
        // list is returned.
        if (Spec.Ability && Spec.Ability->IsA(AbilityClass) && Spec.IsActive())
        {
            return Spec.GetPrimaryInstance();
        }
    }
    return nullptr;
}

bool UVantrelAbilitySystemComponent::CanActivateShadowstep(FGameplayAbilitySpecHandle& OutSpecHandle)
{
    const FGameplayAbilitySpec* Found = nullptr;
    int32 Matches = 0;
    for (const FGameplayAbilitySpec& Spec : GetActivatableAbilities())
    {
        if (Spec.Ability && Spec.Ability->AbilityTags.HasTag(TAG_Abilities_Shadowstep))
        {
            Found = &Spec;
            ++Matches;
        }
    }
    // Exactly one ability may carry the tag. The count is tested first because Found is null when
    // there is no match, and an ability already running is refused.
    if (Matches != 1 || Found->IsActive())
    {
        return false;
    }
    if (!Found->GetPrimaryInstance()->CanActivateAbility(Found->Handle, &GetAbilityActorInfo()))
    {
        return false;
    }
    // The handle is written only on success, so a caller must not use it after false.
    OutSpecHandle = Found->Handle;
    return true;
}

void UVantrelAbilitySystemComponent::SetLooseGameplayTag(FGameplayTag Tag, bool bAdd)
{
    // Tags are counted, so two adds need two removals. OnTagUpdated runs only when the tag appears
    // or disappears, not on each change of the count.
    if (GetGameplayTagCountContainer().UpdateTagCount(Tag, bAdd ? 1 : -1))
    {
        OnTagUpdated(Tag, bAdd);
    }
}

UVantrelAbilitySystemComponent* UVantrelAbilitySystemComponent::GetVantrelAbilitySystemComponent(const AActor* Actor)
{
    return Actor ? Actor->FindComponentByClass<UVantrelAbilitySystemComponent>() : nullptr;
}
