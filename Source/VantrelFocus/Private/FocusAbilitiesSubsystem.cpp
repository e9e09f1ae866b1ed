#include "FocusAbilitiesSubsystem.h"
#include "ActorStubComponent.h"
#include "BloodBarComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraAITags.h"
#include "VampireAttributeSet.h"
#include "VantrelAbilityTags.h"
#include "VantrelCharacterTags.h"
#include "VantrelEffectTags.h"
#include "VantrelFocusTags.h"
#include "VantrelPlayerTags.h"
#include "Abilities/GameplayAbilityTargetTypes.h"
#include "Framework/Character.h"
#include "Framework/Controller.h"
#include "Framework/TimerManager.h"
#include "FocusAbilityBase.h"
#include "FocusAbilityTargetable.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "FocusAbilityLevelSequence.h"
#include "LoadedMontageParameters.h"
#include "VantrelFocusConfig.h"
#include "VantrelFocusSettings.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "GameSystem/VantrelSystemWorldSettings.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematics/MovieSceneSlomoTrack.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Abilities/GameplayEffect.h"
#include "Content/StringTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

QS_IMPLEMENT_STRUCT(FPlayFocusAbilitySequenceParameters, "VantrelFocus",
                    [](auto& S) { QS_PROPERTY(S, Sequence); })
QS_IMPLEMENT_STRUCT(FPlayFocusAbilityMontageParameters, "VantrelFocus", [](auto& S) {
    QS_PROPERTY(S, TaggedPlayerActor);
    QS_PROPERTY(S, LoadedBramMontage);
    QS_PROPERTY(S, bFinished);
})
QS_IMPLEMENT_CLASS(ULoadedMontageParameters, "VantrelFocus", [](auto& C) { QS_PROPERTY(C, Data); })
QS_IMPLEMENT_CLASS(UFocusAbilityLevelSequence, "VantrelFocus")
QS_IMPLEMENT_CLASS(UFocusAbilitiesSubsystem, "VantrelFocus", [](auto& C) {
    QS_PROPERTY(C, SequencePlayer, EPropertyFlags::Transient);
    QS_PROPERTY(C, Config, EPropertyFlags::Transient);
    QS_PROPERTY(C, FocusStringTable, EPropertyFlags::Transient);
    QS_PROPERTY(C, LoadedMinHealthAfterCastEffect, EPropertyFlags::Transient);
})

namespace
{
constexpr int32 LookAheadSteps = 10;

// The channel's frame of a time: seconds in ticks of the scene's resolution, the fraction dropped.
FFrameTime ToTickFrame(double Seconds, const FFrameRate& TickResolution)
{
    const double Frames = std::trunc(Seconds * TickResolution.AsDecimal());
    if (!(Frames > double(std::numeric_limits<int32>::min())))
    {
        return FFrameTime(std::numeric_limits<int32>::min());
    }
    return FFrameTime(Frames < double(std::numeric_limits<int32>::max()) ? int32(Frames) : std::numeric_limits<int32>::max());
}

const FAnimMontageInstance* FindMontageInstance(const AActor& Actor, const UAnimMontage* Montage)
{
    for (const USkeletalMeshComponent* Mesh : Actor.GetComponents<USkeletalMeshComponent>())
    {
        if (const UAnimInstance* Anim = Mesh->GetAnimInstance())
        {
            return Anim->GetActiveInstanceForMontage(Montage);
        }
    }
    return nullptr;
}
} // namespace

// The effects that ability mode holds still: per component, each paused effect with the world time of its pause.
class FFocusEffectPauser
{
public:
    explicit FFocusEffectPauser(UWorld& InWorld) : World(&InWorld) {}

    void Pause(const std::vector<TWeakObjectPtr<UAbilitySystemComponent>>& Components, const std::vector<FActiveGameplayEffectHandle>& Ignored)
    {
        const double Now = World->GetTimeSeconds();
        for (const auto& Weak : Components)
        {
            UAbilitySystemComponent* Component = Weak.Get();
            if (!Component)
            {
                continue;
            }
            std::vector<FPausedEffect>& Paused = FindOrAdd(Weak);
            for (const FActiveGameplayEffectHandle& Handle : Component->GetActiveEffects(PausableQuery()))
            {
                const FActiveGameplayEffect* Effect = Component->GetActiveGameplayEffect(Handle);
                const bool bKnown = std::any_of(Paused.begin(), Paused.end(), [&Handle](const FPausedEffect& Entry) { return Entry.Handle == Handle; });
                if (!Effect || bKnown || std::find(Ignored.begin(), Ignored.end(), Handle) != Ignored.end() || Effect->GetDuration() == 0.0f)
                {
                    continue;
                }
                Paused.push_back({Handle, Now});
                FTimerManager& Timers = World->GetTimerManager();
                Timers.PauseTimer(Effect->PeriodHandle);
                if (Effect->GetDuration() > 0.0f)
                {
                    Timers.PauseTimer(Effect->DurationHandle);
                }
            }
        }
    }

    // Every component, or only the one given.
    void Resume(const std::vector<FActiveGameplayEffectHandle>& Ignored, const UAbilitySystemComponent* Only = nullptr)
    {
        const double Now = World->GetTimeSeconds();
        for (auto It = PausedEffects.begin(); It != PausedEffects.end();)
        {
            UAbilitySystemComponent* Component = It->Component.Get();
            if (Only && Component != Only)
            {
                ++It;
                continue;
            }
            if (Component)
            {
                if (bAdjustOnResume)
                {
                    HoldBackEffectsBegunDuringThePause(*Component, It->Effects, Ignored, Now);
                }
                for (const FPausedEffect& Entry : It->Effects)
                {
                    // A paused timer keeps the time its effect had left, and the effect's start follows it: unpausing
                    // is all it takes for the effect to end as much later as it stood still.
                    const FActiveGameplayEffect* Effect = Component->GetActiveGameplayEffect(Entry.Handle);
                    if (Effect && Effect->GetDuration() != 0.0f)
                    {
                        World->GetTimerManager().UnPauseTimer(Effect->DurationHandle);
                        World->GetTimerManager().UnPauseTimer(Effect->PeriodHandle);
                    }
                }
            }
            It = PausedEffects.erase(It);
        }
    }

    void RememberPauseStart()
    {
        bAdjustOnResume = true;
        PauseStartTime = World->GetTimeSeconds();
    }

private:
    struct FPausedEffect
    {
        FActiveGameplayEffectHandle Handle;
        double PauseTime = 0.0;
    };

    static FGameplayEffectQuery PausableQuery()
    {
        FGameplayTagContainer Tags;
        Tags.AddTag(TAG_Character_Debuff_AbilityCooldown);
        Tags.AddTag(TAG_Effect_TimedEffect_ItemQuickslot_Cooldown);
        Tags.AddTag(TAG_Effect_TimedEffect_ComboCooldown);
        return FGameplayEffectQuery::MakeQuery_MatchAnyOwningTags(Tags);
    }

    // Pausable effects that began after the pause started, and were not paused, start again now; the walk of a
    // component stops at the first effect it was told to leave alone.
    void HoldBackEffectsBegunDuringThePause(UAbilitySystemComponent& Component, const std::vector<FPausedEffect>& Paused,
                                            const std::vector<FActiveGameplayEffectHandle>& Ignored, double Now) const
    {
        for (const FActiveGameplayEffectHandle& Handle : Component.GetActiveEffects(PausableQuery()))
        {
            if (std::any_of(Paused.begin(), Paused.end(), [&Handle](const FPausedEffect& Entry) { return Entry.Handle == Handle; }))
            {
                continue;
            }
            if (std::find(Ignored.begin(), Ignored.end(), Handle) != Ignored.end())
            {
                break;
            }
            const FActiveGameplayEffect* Effect = Component.GetActiveGameplayEffect(Handle);
            if (Effect && Effect->GetDuration() > 0.0f)
            {
                Component.ModifyActiveEffectStartTime(Handle, float(Now - std::max(Effect->StartWorldTime, PauseStartTime)));
            }
        }
    }

    struct FComponentEffects
    {
        TWeakObjectPtr<UAbilitySystemComponent> Component;
        std::vector<FPausedEffect> Effects;
    };

    std::vector<FPausedEffect>& FindOrAdd(const TWeakObjectPtr<UAbilitySystemComponent>& Component)
    {
        for (FComponentEffects& Entry : PausedEffects)
        {
            if (Entry.Component == Component)
            {
                return Entry.Effects;
            }
        }
        return PausedEffects.emplace_back(FComponentEffects{Component, {}}).Effects;
    }

    UWorld* World = nullptr;
    std::vector<FComponentEffects> PausedEffects;
    double PauseStartTime = 0.0;
    bool bAdjustOnResume = false;
};

UFocusAbilitiesSubsystem::UFocusAbilitiesSubsystem() = default;
UFocusAbilitiesSubsystem::~UFocusAbilitiesSubsystem() = default;

void UFocusAbilitiesSubsystem::Deinitialize()
{
    if (EffectPauser)
    {
        EffectPauser->Resume(PauseEffectsToIgnore);
        EffectPauser.reset();
    }
    AbilityModeComponents.clear();
    PauseEffectsToIgnore.clear();
    Super::Deinitialize();
}

void UFocusAbilitiesSubsystem::SetAbilityModeActors(const std::vector<AActor*>& Actors)
{
    AbilityModeComponents.clear();
    AbilityModeComponents.reserve(Actors.size());
    for (AActor* Actor : Actors)
    {
        UAbilitySystemComponent* Component = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true);
        if (Component && std::find(AbilityModeComponents.begin(), AbilityModeComponents.end(), TWeakObjectPtr<UAbilitySystemComponent>(Component)) ==
                             AbilityModeComponents.end())
        {
            AbilityModeComponents.emplace_back(Component);
        }
    }
}

void UFocusAbilitiesSubsystem::SetAbilityModeTags(bool bOn)
{
    for (const auto& Weak : AbilityModeComponents)
    {
        UAbilitySystemComponent* Component = Weak.Get();
        if (!Component)
        {
            continue;
        }
        if (bOn && !Component->HasMatchingGameplayTag(TAG_OstraAI_CharacterState_Untargetable))
        {
            Component->AddLooseGameplayTag(TAG_Character_State_TargetedByFocusAbility);
        }
        else if (!bOn && !bAbilityModeNotified)
        {
            Component->RemoveLooseGameplayTag(TAG_Character_State_TargetedByFocusAbility);
        }
    }
    SetAbilityModeEffectsPaused(!bOn, false);
}

void UFocusAbilitiesSubsystem::SetAbilityModeEffectsPaused(bool bResume, bool bRememberPauseStart)
{
    UWorld* World = GetWorld();
    if (!EffectPauser && World)
    {
        EffectPauser = std::make_unique<FFocusEffectPauser>(*World);
    }
    if (EffectPauser)
    {
        if (bResume)
        {
            EffectPauser->Resume(PauseEffectsToIgnore);
        }
        else
        {
            EffectPauser->Pause(AbilityModeComponents, PauseEffectsToIgnore);
        }
        if (bRememberPauseStart)
        {
            EffectPauser->RememberPauseStart();
        }
    }
    PauseEffectsToIgnore.clear();
}

namespace
{
UOstraAIStub* AgentOf(const AActor* Actor)
{
    const UActorStubComponent* StubComponent = Actor ? Actor->FindComponentByClass<UActorStubComponent>() : nullptr;
    return StubComponent ? Cast<UOstraAIStub>(StubComponent->GetStub()) : nullptr;
}
} // namespace

void UFocusAbilitiesSubsystem::RemoveAscFromAbilityMode(UAbilitySystemComponent* Asc)
{
    if (!Asc)
    {
        return;
    }
    Asc->RemoveLooseGameplayTag(TAG_Character_State_TargetedByFocusAbility);
    UOstraAISubsystem* AI = GetWorld() ? GetWorld()->GetSubsystem<UOstraAISubsystem>() : nullptr;
    if (UOstraAIStub* Agent = AgentOf(Asc->GetAvatarActor()); AI && Agent)
    {
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_Event_ExitedVats;
        Event.Recipient = Agent;
        AI->ReportEventToStub(Agent, Event);
    }
    if (EffectPauser)
    {
        EffectPauser->Resume(PauseEffectsToIgnore, Asc);
    }
}

namespace
{
UAbilitySystemComponent* PlayerAbilitySystemOf(const UWorld* World)
{
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    return UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Controller ? Controller->GetPawn() : nullptr, true);
}
} // namespace

FFocusAbilityLevelDefinition UFocusAbilitiesSubsystem::GetCurrentLevelDefinitionOfAbility(TSubclassOf<UFocusAbilityBase> AbilityClass) const
{
    const UFocusAbilityBase* Ability = AbilityClass.GetDefaultObject();
    const UAbilitySystemComponent* Player = PlayerAbilitySystemOf(GetWorld());
    return Ability && Player ? Ability->GetCurrentLevelDefinition(Player) : FFocusAbilityLevelDefinition();
}

FFocusAbilityLevelDefinition UFocusAbilitiesSubsystem::GetCurrentLevelDefinitionOfCurrentAbility() const
{
    const UFocusAbilityBase* Ability = CurrentFocusAbility.Get();
    return Ability ? GetCurrentLevelDefinitionOfAbility(Ability->GetClass()) : FFocusAbilityLevelDefinition();
}

void UFocusAbilitiesSubsystem::ApplyInstantAbility(AActor* TargetActor, UGameplayAbility* Ability, int32 AbilityLevel)
{
    UAbilitySystemComponent* Player = PlayerAbilitySystemOf(GetWorld());
    const auto* FocusAbility = Cast<UFocusAbilityBase>(Ability);
    if (!Player || !FocusAbility)
    {
        return;
    }
    Player->AddLooseGameplayTag(TAG_Abilities_InstantApply);
    if (FGameplayAbilitySpec* Spec = Player->FindAbilitySpecFromClass(Ability->GetClass()))
    {
        Player->TryActivateAbility(Spec->Handle);
    }
    else
    {
        Player->GiveAbilityAndActivateOnce(FGameplayAbilitySpec(Ability->GetClass(), AbilityLevel));
    }
    AActor* Owner = Player->GetOwnerActor();
    AActor* Target = FocusAbility->GetTargetingType() == ECombatFocusTargetingType::Self ? Owner : TargetActor;
    FGameplayEventData Payload;
    Payload.Instigator = Owner;
    Payload.Target = Target;
    Payload.TargetData.Add(FGameplayAbilityTargetData::MakeActorArray({Target}));
    UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(Owner, TAG_Abilities_InstantApply, Payload);
    Player->RemoveLooseGameplayTag(TAG_Abilities_InstantApply);
}

void UFocusAbilitiesSubsystem::ChangeTargetsUnderSpellCount(const UObject* WorldContextObject, int32 Delta)
{
    UAbilitySystemComponent* Player = PlayerAbilitySystemOf(WorldContextObject ? WorldContextObject->GetWorld() : nullptr);
    if (!Player)
    {
        return;
    }
    const FGameplayAttribute Counter = UCharacterBaseAttributeSet::GetTargetsUnderSpellCounterAttribute();
    Player->SetNumericAttributeBase(Counter, Player->GetNumericAttribute(Counter) + float(Delta));
    const int32 Difference = int32(Player->GetNumericAttribute(Counter)) - Player->GetTagCount(TAG_Character_HasTargetsUnderSpell);
    if (Difference > 0)
    {
        Player->AddLooseGameplayTag(TAG_Character_HasTargetsUnderSpell, Difference);
    }
    else if (Difference < 0)
    {
        Player->RemoveLooseGameplayTag(TAG_Character_HasTargetsUnderSpell, -Difference);
    }
}

void UFocusAbilitiesSubsystem::ApplyMinimumHealthAfterCastEffect(bool bRemoveOnly, float Fraction)
{
    UAbilitySystemComponent* Player = PlayerAbilitySystemOf(GetWorld());
    if (!Player)
    {
        return;
    }
    if (LoadedMinHealthAfterCastEffect)
    {
        for (const FActiveGameplayEffectHandle& Handle : Player->GetActiveEffectsOfClass(LoadedMinHealthAfterCastEffect))
        {
            Player->RemoveActiveGameplayEffect(Handle);
        }
    }
    if (bRemoveOnly || !LoadedMinHealthAfterCastEffect)
    {
        return;
    }
    float Pool = Player->GetNumericAttribute(UCharacterBaseAttributeSet::GetMaxHealthAttribute());
    if (Player->HasMatchingGameplayTag(TAG_Player_IsVampire))
    {
        const UVampireAttributeSet* Vampire = UVampireAttributeSet::Find(Player);
        const UBloodBarComponent* Bar = Vampire ? Vampire->BloodBarComponent.Get() : nullptr;
        Pool = Bar ? Bar->GetBloodBarLength() : 0.0f;
    }
    FGameplayEffectSpecHandle Spec = Player->MakeOutgoingSpec(LoadedMinHealthAfterCastEffect, 1.0f, Player->MakeEffectContext());
    if (Spec.IsValid())
    {
        Spec.Data->SetSetByCallerMagnitude(TAG_ActiveFocusAbility_EffectValue, Fraction * Pool);
        Player->ApplyGameplayEffectSpecToSelf(*Spec.Data);
    }
}

namespace
{
FVector Normalised(const FVector& V)
{
    const double Squared = V.X * V.X + V.Y * V.Y + V.Z * V.Z;
    if (Squared < 1e-8)
    {
        return FVector();
    }
    const double Length = std::sqrt(Squared);
    return FVector(V.X / Length, V.Y / Length, V.Z / Length);
}
} // namespace

void UFocusAbilitiesSubsystem::ValidateTargetsInAngle(const AActor* Actor, std::vector<AActor*>& Actors, float AngleRadians)
{
    if (!Actor)
    {
        return;
    }
    const auto* Pawn = Cast<APawn>(Actor);
    const AController* Controller = Pawn ? Pawn->GetController() : nullptr;
    const USceneComponent* Root = Actor->GetRootComponent();
    const FRotator Facing = Cast<ACharacter>(Actor) && Controller ? Controller->GetControlRotation() : (Root ? Root->GetComponentRotation() : FRotator());
    const FVector F = Facing.Vector();
    const double MinimumCos = std::cos(double(AngleRadians));
    for (size_t Index = Actors.size(); Index-- > 0;)
    {
        const AActor* Entry = Actors[Index];
        const FVector D = Entry ? Normalised(Entry->GetActorLocation() - Actor->GetActorLocation()) : FVector();
        if (!Entry || F.X * D.X + F.Y * D.Y < MinimumCos)
        {
            Actors.erase(Actors.begin() + std::ptrdiff_t(Index));
        }
    }
}

void UFocusAbilitiesSubsystem::ValidateTargetsInDirection(const AActor* Actor, const FVector& Direction, std::vector<AActor*>& Actors, float AngleRadians)
{
    if (!Actor)
    {
        return;
    }
    const FVector V = Normalised(Direction);
    const double MinimumCos = std::cos(double(AngleRadians));
    for (size_t Index = Actors.size(); Index-- > 0;)
    {
        const AActor* Entry = Actors[Index];
        if (!Entry)
        {
            continue;
        }
        const FVector D = Normalised(Entry->GetActorLocation() - Actor->GetActorLocation());
        if (V.X * D.X + V.Y * D.Y + V.Z * D.Z < MinimumCos)
        {
            Actors.erase(Actors.begin() + std::ptrdiff_t(Index));
        }
    }
}

void UFocusAbilitiesSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    Config = GetDefault<UVantrelFocusSettings>()->Config.LoadSynchronous();
    if (Config)
    {
        FocusStringTable = Config->FocusAbilitiesStringTable.LoadSynchronous();
        LoadedMinHealthAfterCastEffect = Config->MinimumHpAfterCastEffect.LoadSynchronous();
    }
}

void UFocusAbilitiesSubsystem::SetCurrentFocusAbility(UFocusAbilityBase* CurrentFocusAbilityBase)
{
    UFocusAbilityBase* Previous = CurrentFocusAbility.Get();
    if (CurrentFocusAbilityBase)
    {
        OnFocusAbilityStarted.Broadcast(Previous);
    }
    else
    {
        OnFocusAbilityFinished.Broadcast(Previous);
    }
    CurrentFocusAbility = CurrentFocusAbilityBase;
}

bool UFocusAbilitiesSubsystem::ShouldUseAbilityFlow() const
{
    const UFocusAbilityBase* Ability = CurrentFocusAbility.Get();
    return !Ability || Ability->ShouldUseAbilityFlowHook();
}

float UFocusAbilitiesSubsystem::GetNewSlowMoValue() const { return GetDefault<UVantrelFocusSettings>()->SlowMotionDuringTargeting; }

bool UFocusAbilitiesSubsystem::IsNewFocusAbilitiesFlowEnabled() const { return GetDefault<UVantrelFocusSettings>()->bEnableNewFlow; }

bool UFocusAbilitiesSubsystem::CanApplyGenericEffect(AActor* TargetActor, EGenericAAEffectType GenericAAEffectType, float ApplyChance) const
{
    const auto Blocked = [this, TargetActor](FGameplayTagContainer UVantrelFocusConfig::*Tags) {
        const UAbilitySystemComponent* AbilitySystem = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(TargetActor, true);
        return AbilitySystem && Config && AbilitySystem->HasAnyMatchingGameplayTags(Config->*Tags);
    };
    switch (GenericAAEffectType)
    {
    case EGenericAAEffectType::Stun:
        // A targetable actor answers for itself: bosses cannot be stunned, whatever their tags.
        if (const auto* Targetable = Cast<IFocusAbilityTargetable>(TargetActor))
        {
            return !Targetable->IsBossCharacter();
        }
        return !Blocked(&UVantrelFocusConfig::TagsToBlockStun);
    case EGenericAAEffectType::Bleed:
        return !Blocked(&UVantrelFocusConfig::TagsToBlockBleed);
    case EGenericAAEffectType::InstaKill:
        return ApplyChance != 0.0f;
    default:
        return true;
    }
}

void UFocusAbilitiesSubsystem::Tick(float DeltaTime)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    const double Now = World->GetRealTimeSeconds();
    RealDeltaSeconds = LastRealTimeSeconds < 0.0 ? 0.0f : float(Now - LastRealTimeSeconds);
    LastRealTimeSeconds = Now;

    SmoothedDeltaTime = (SmoothedDeltaTime + DeltaTime) * 0.5f;
    UpdateSequenceSlowMotion();

    // Without configuration there is no duration to hold the slowdown for: it ends with the first frame.
    const float SlowMotionDuration = Config ? Config->FirstSequenceSlowMotionDuration : 0.0f;
    if (bFirstSequenceSlowMotionActive && AdvanceRealTimer(DeltaTime, FirstSequenceSlowMotionElapsed, SlowMotionDuration))
    {
        if (USlowMotionSubsystem* SlowMotion = World->GetSubsystem<USlowMotionSubsystem>())
        {
            SlowMotion->RemoveSlowdown(this);
        }
        bFirstSequenceSlowMotionActive = false;
    }

    if (bHidePlayerPending && AdvanceRealTimer(DeltaTime, HidePlayerElapsed, HidePlayerDelay))
    {
        const APlayerController* Controller = World->GetFirstPlayerController();
        if (APawn* Pawn = Controller ? Controller->GetPawn() : nullptr)
        {
            Pawn->SetActorHiddenInGame(true);
        }
        bHidePlayerPending = false;
    }

    UpdateRotationBlend();
}

// The sequence's own slow motion is taken over here and looked ahead over the next frame, so that a dip in
// the curve shorter than a frame still slows the world: the lowest of ten samples pulls the dilation
// towards it, fully when it is the very next sample, a tenth of the way when it is the last.
void UFocusAbilitiesSubsystem::UpdateSequenceSlowMotion()
{
    const ULevelSequencePlayer* Player = SequencePlayer.Get();
    if (!CurrentSequenceParameters || !CurrentSequenceParameters->Sequence || !Player)
    {
        return;
    }
    const UMovieScene* Scene = CurrentSequenceParameters->Sequence->GetMovieScene();
    UMovieSceneSlomoTrack* Track = Scene ? Scene->FindTrack<UMovieSceneSlomoTrack>() : nullptr;
    if (!Track)
    {
        return;
    }
    Track->bIsEvalDisabled = true;
    const auto& Sections = Track->GetAllSections();
    const auto* Section = Sections.empty() ? nullptr : Cast<UMovieSceneSlomoSection>(Sections.front());
    AWorldSettings* Settings = GetWorld()->GetWorldSettings();
    if (!Section || !Section->IsActive() || !Settings)
    {
        return;
    }
    const FFrameRate Resolution = Scene->GetTickResolution();
    const double Start = Player->GetCurrentTimeSeconds();
    const float Current = Section->FloatCurve.Evaluate(ToTickFrame(Start, Resolution));
    float Lowest = 999.0f;
    int32 LowestStep = 0;
    for (int32 Step = 1; Step <= LookAheadSteps; ++Step)
    {
        const float Value = Section->FloatCurve.Evaluate(ToTickFrame(Start + double(SmoothedDeltaTime) * 0.1 * Step, Resolution));
        if (Value < Lowest)
        {
            Lowest = Value;
            LowestStep = Step;
        }
    }
    Settings->CinematicTimeDilation = Current - (1.0f - 0.1f * float(LowestStep - 1)) * (Current - Lowest);
}

bool UFocusAbilitiesSubsystem::AdvanceRealTimer(float DeltaTime, float& Elapsed, float Threshold) const
{
    const auto* Settings = Cast<AVantrelSystemWorldSettings>(GetWorld()->GetWorldSettings());
    if (!Settings)
    {
        return false;
    }
    // The frame's dilated time back to real time. A stopped world has no dilated time to go by: the real
    // frame time keeps the timer running, so a slowdown to a standstill still ends.
    const float Dilation = Settings->GetEffectiveTimeDilation();
    const float Undilated = Dilation > 0.0f ? DeltaTime / Dilation : std::numeric_limits<float>::infinity();
    Elapsed += std::isfinite(Undilated) ? Undilated : RealDeltaSeconds;
    return Elapsed > Threshold;
}

void UFocusAbilitiesSubsystem::UpdateRotationBlend()
{
    if (!bRotationBlendActive || !CurrentMontageParameters || CurrentMontageParameters->Data.bFinished)
    {
        return;
    }
    const FPlayFocusAbilityMontageParameters& Data = CurrentMontageParameters->Data;
    AActor* Instigator = Data.TaggedPlayerActor.Get();
    if (!Instigator)
    {
        bRotationBlendActive = false;
        return;
    }
    // A frozen montage (rate 0) never gets through its blend: it counts as blended.
    const FAnimMontageInstance* Instance = FindMontageInstance(*Instigator, Data.LoadedBramMontage);
    if (Instance && Instance->GetPlayRate() != 0.0f && Instance->GetPosition() / Instance->GetPlayRate() < Instance->Blend.GetBlendTime())
    {
        // Each axis the short way round, through 180 rather than through 0 when that is nearer.
        const double Alpha = Instance->GetWeight();
        const auto Blend = [Alpha](double Start, double Target) { return Start + Alpha * FRotator::NormalizeAxis(Target - Start); };
        Instigator->SetActorRotation(FRotator(Blend(RotationBlendStart.Pitch, RotationBlendTarget.Pitch), Blend(RotationBlendStart.Yaw, RotationBlendTarget.Yaw),
                                              Blend(RotationBlendStart.Roll, RotationBlendTarget.Roll)));
        return;
    }
    Instigator->SetActorRotation(RotationBlendTarget);
    bRotationBlendActive = false;
}
