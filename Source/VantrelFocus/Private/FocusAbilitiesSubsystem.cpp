/*
 * Plays focus abilities as a queue of montages and a queue of level sequences. Entries go in at
 * the front and leave at the back; the end of one starts the next, and an empty queue leads to
 * FinishAbilityMode, which lifts tags, effect pauses and the input block. AbilityModeComponents
 * lists the fighters taking part, and tagging, pausing, traces and the finish walk it, so it has
 * to be filled before a queue starts. Montages wait for an async load that finds its entry by
 * number. Tick drives slow motion, the delayed hiding of the player and the turn towards a target.
 */
#include "FocusAbilitiesSubsystem.h"
#include "CollisionSpotFinder.h"
#include "ActorStubComponent.h"
#include "Camera/OstraCameraComponent.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Components/CombatFaceHolder.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/CharacterMovementComponent.h"
#include "SequenceCameraUpdaterComponent.h"
#include "Creatures/CreatureInterface.h"
#include "OstraAIPayloads.h"
#include "VantrelBlueprintFunctionLibrary.h"
#include "Animation/AnimMontage.h"
#include "Content/AssetManager.h"
#include "Content/StreamableManager.h"
#include "Core/Random.h"
#include "Input/EnhancedInputComponent.h"
#include "BloodBarComponent.h"
#include "CharacterBaseAttributeSet.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "AI/EnvironmentQuery/EnvQuery.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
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
#include "Cinematics/CineCameraActor.h"
#include "Cinematics/LevelSequence.h"
#include "Framework/CollisionQueries.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/World.h"
#include "FocusAbilityBase.h"
#include "FocusAbilityTargetable.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "FocusAbilityLevelSequence.h"
#include "LoadedMontageParameters.h"
#include "VantrelFocusConfig.h"
#include "VantrelFocusSettings.h"
#include "VantrelFocusSharedHelpers.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "GameSystem/VantrelSystemWorldSettings.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Cinematics/MovieSceneSlomoTrack.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/SceneComponent.h"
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
QS_IMPLEMENT_ABSTRACT_CLASS(UCombatFaceHolder, "VantrelFocus")
QS_IMPLEMENT_CLASS(UFocusAbilitiesSubsystem, "VantrelFocus", [](auto& C) {
    QS_PROPERTY(C, SequencePlayer, EPropertyFlags::Transient);
    QS_PROPERTY(C, Config, EPropertyFlags::Transient);
    QS_PROPERTY(C, FocusStringTable, EPropertyFlags::Transient);
    QS_PROPERTY(C, LoadedMinHealthAfterCastEffect, EPropertyFlags::Transient);
})

namespace
{
// UpdateSequenceSlowMotion steps by 0.1 of a frame and lowers its weight by 0.1 per step; both fit
// a count of ten, so the three change together.
constexpr int32 LookAheadSteps = 10;

// The channel's frame of a time: seconds in ticks of the scene's resolution, the fraction dropped.
FFrameTime ToTickFrame(double Seconds, const FFrameRate& TickResolution)
{
    // Half a second at 24000 ticks per second gives frame 12000. Truncation goes towards zero, so
    // -0.7 becomes 0 and not -1.
    const double Frames = std::trunc(Seconds * TickResolution.AsDecimal());
    // The comparison is negated so that a NaN ends here too. Casting a NaN or an out-of-range
    // double to int32 is undefined behaviour.
    if (!(Frames > double(std::numeric_limits<int32>::min())))
    {
        return FFrameTime(std::numeric_limits<int32>::min());
    }
    return FFrameTime(Frames < double(std::numeric_limits<int32>::max()) ? int32(Frames) : std::numeric_limits<int32>::max());
}

// Asks the first skeletal mesh that has an anim instance. The callback returns true while it has
// found none, so the walk ends at that mesh and its answer stands, even if the montage is not
// active there.
const FAnimMontageInstance* FindMontageInstance(const AActor& Actor, const UAnimMontage* Montage)
{
    const FAnimMontageInstance* Found = nullptr;
    Actor.ForEachComponent<USkeletalMeshComponent>([&](const USkeletalMeshComponent* Mesh) {
        const UAnimInstance* Anim = Mesh->GetAnimInstance();
        if (Anim)
        {
            Found = Anim->GetActiveInstanceForMontage(Montage);
        }
        return !Anim;
    });
    return Found;
}
} // namespace

// The effects that ability mode holds still: per component, each paused effect with the world time of its pause.
class FFocusEffectPauser
{
public:
    explicit FFocusEffectPauser(UWorld& InWorld) : World(&InWorld) {}

    // Can be called again while effects are held: those already listed are skipped, and new ones
    // of the same component join its entry.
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
                // Passes over effects that are gone, already held, listed to be left alone, or of
                // duration 0.
                if (!Effect || bKnown || std::find(Ignored.begin(), Ignored.end(), Handle) != Ignored.end() || Effect->GetDuration() == 0.0f)
                {
                    continue;
                }
                Paused.push_back({Handle, Now});
                FTimerManager& Timers = World->GetTimerManager();
                Timers.PauseTimer(Effect->PeriodHandle);
                // With a negative duration the period timer alone is paused; there is no end to
                // hold back.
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
        // erase returns the next position, so the iterator is moved by hand only in the branch
        // that keeps its entry.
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
                    // Needs the list of held effects to tell them from those that began in
                    // between, so it runs before the entry is erased.
                    HoldBackEffectsBegunDuringThePause(*Component, It->Effects, Ignored, Now);
                }
                for (const FPausedEffect& Entry : It->Effects)
                {
                    // A paused timer keeps the time its effect had left, and the effect's start follows it: unpausing
                    // is all it takes for the effect to end as much later as it stood still.
                    const FActiveGameplayEffect* Effect = Component->GetActiveGameplayEffect(Entry.Handle);
                    // Looked up again by handle, because the effect may have been removed while it
                    // was held.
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

    // From this moment on, effects that begin during the pause are held back at the resume. The
    // flag stays set for the life of the pauser, which ClearAbilityModeState ends.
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

    // An effect is pausable when it owns one or more of these three cooldown tags. Pause and
    // hold-back share the query and so agree on which effects they mean.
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
                // With a pause begun at 10 and an effect begun at 12, a resume at 15 passes 3. An
                // effect begun at 8 counts from the pause start and passes 5.
                Component.ModifyActiveEffectStartTime(Handle, float(Now - std::max(Effect->StartWorldTime, PauseStartTime)));
            }
        }
    }

    struct FComponentEffects
    {
        TWeakObjectPtr<UAbilitySystemComponent> Component;
        std::vector<FPausedEffect> Effects;
    };

    // The reference leads into the vector and ends with the next insertion or erase. Pause is done
    // with it before it asks for the next component.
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
    // World time in seconds, read while bAdjustOnResume is set.
    double PauseStartTime = 0.0;
    bool bAdjustOnResume = false;
};

// Constructor and destructor are defaulted here, after FFocusEffectPauser, because destroying the
// owned pauser needs its complete type.
UFocusAbilitiesSubsystem::UFocusAbilitiesSubsystem() = default;
UFocusAbilitiesSubsystem::~UFocusAbilitiesSubsystem() = default;

void UFocusAbilitiesSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    const UOstraSpatialSubsystem* Spatial = InWorld.GetSubsystem<UOstraSpatialSubsystem>();
    // Looked up once per world. Without the layer GetFocusTargets finds its targets by their
    // bodies alone.
    FocusDetectorsLayer = Spatial ? Spatial->FindLayer(TAG_OstraSpatialSystem_Layers_FocusDetectors) : nullptr;
}

// Gathers the valid targets around the player's pawn from two sources, the bodies in the collision
// scene and the focus detectors' spatial layer, and returns each actor once. Those found by their
// bodies come first; nothing is sorted by distance. Without a player pawn the list is empty.
std::vector<AActor*> UFocusAbilitiesSubsystem::GetFocusTargets() const
{
    std::vector<AActor*> Targets;
    UWorld* World = GetWorld();
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    APawn* Player = Controller ? Controller->GetPawn() : nullptr;
    if (!Player)
    {
        return Targets;
    }
    // The class defaults give the range when no config was loaded.
    const float Range = (Config ? Config : GetDefault<UVantrelFocusConfig>())->FocusTargetRange;
    const FVector Centre = Player->GetActorLocation();
    const auto Accepts = [](const AActor* Actor) {
        // Both sources go through this one test: the actor must be targetable by type and must
        // accept being a target at this moment.
        const auto* Targetable = IsValid(Actor) ? Cast<IFocusAbilityTargetable>(Actor) : nullptr;
        return Targetable && Targetable->IsValidFocusTarget();
    };
    // An actor with several bodies in the sphere, or one that both sources find, would otherwise
    // appear more than once.
    const auto AddOnce = [&Targets](AActor* Actor) {
        if (std::find(Targets.begin(), Targets.end(), Actor) == Targets.end())
        {
            Targets.push_back(Actor);
        }
    };
    // The object types of fighters' bodies, as the combat components' own radius query.
    FCollisionObjectQueryParams ObjectTypes;
    ObjectTypes.AddObjectTypesToQuery(ECollisionChannel::ECC_GameTraceChannel5);
    ObjectTypes.AddObjectTypesToQuery(ECollisionChannel::ECC_GameTraceChannel6);
    FCollisionQueryParams Params;
    Params.AddIgnoredActor(Player);
    std::vector<FOverlapResult> Overlaps;
    World->OverlapMultiByObjectType(Overlaps, Centre, FQuat::Identity(), ObjectTypes, FCollisionShape::MakeSphere(Range), Params);
    for (const FOverlapResult& Overlap : Overlaps)
    {
        AActor* Actor = Overlap.GetActor();
        if (Actor != Player && Accepts(Actor))
        {
            AddOnce(Actor);
        }
    }
    if (const UOstraSpatialLayer* Detectors = FocusDetectorsLayer.Get())
    {
        FOstraSpatialQueryRequest Request;
        Request.Center = Centre;
        Request.Distance = Range;
        Detectors->ForEachActor(Request, [&](AActor* ElementActor) {
            if (Accepts(ElementActor))
            {
                AddOnce(ElementActor);
            }
            return true;
        });
    }
    return Targets;
}

void UFocusAbilitiesSubsystem::Deinitialize()
{
    // Must come before ClearAbilityModeState, which sets InputComponent to null; after that there
    // would be nothing left to pop from the controller.
    RestoreFocusCinematicPresentation();
    ClearAbilityModeState();
    PauseEffectsToIgnore.clear();
    ReleaseMontageRecord();
    Super::Deinitialize();
}

// Replaces the whole list. Actors without an ability system are left out, and a component reached
// through two actors is entered once, so that it is tagged once. Tags on the components of the
// former list are not touched here.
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

// Loose tags are counted, so adds and removals have to balance. Once PlayNextMontage has set
// bAbilityModeNotified, the tag stays on in this call and FinishAbilityMode sets its count to 0
// itself.
void UFocusAbilitiesSubsystem::SetAbilityModeTags(bool bOn)
{
    for (const auto& Weak : AbilityModeComponents)
    {
        UAbilitySystemComponent* Component = Weak.Get();
        if (!Component)
        {
            continue;
        }
        // An untargetable fighter goes without the tag, but its effects are still paused below.
        if (bOn && !Component->HasMatchingGameplayTag(TAG_OstraAI_CharacterState_Untargetable))
        {
            Component->AddLooseGameplayTag(TAG_Character_State_TargetedByFocusAbility);
        }
        else if (!bOn && !bAbilityModeNotified)
        {
            Component->RemoveLooseGameplayTag(TAG_Character_State_TargetedByFocusAbility);
        }
    }
    // The flag is inverted because the first parameter asks whether to resume: switching the mode
    // on pauses.
    SetAbilityModeEffectsPaused(!bOn, false);
}

void UFocusAbilitiesSubsystem::SetAbilityModeEffectsPaused(bool bResume, bool bRememberPauseStart)
{
    UWorld* World = GetWorld();
    // Made on first use and kept until ClearAbilityModeState, since it holds the list of what has
    // to be released again.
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
    // The list of effects to leave alone serves one call. It has to be filled again before the
    // next pause or resume that should respect it.
    PauseEffectsToIgnore.clear();
}

using VantrelFocusShared::AgentOf;

// Lets one fighter go before the mode ends: its tag is removed, its agent hears that it has left,
// and its effects run again while those of the others stay held.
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
        // The second argument limits the release to this component's entry.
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

// The level data is asked from the ability class's default object against the player's ability
// system, so no running ability is needed. Without a class or a player a default definition comes
// back.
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

// Activates the ability and then sends it its target as a gameplay event, within one call. The
// instant tag is on the player for that whole span, so code run by the activation or by the event
// can tell this cast from another. Once the tag is added, no return stands before its removal.
void UFocusAbilitiesSubsystem::ApplyInstantAbility(AActor* TargetActor, UGameplayAbility* Ability, int32 AbilityLevel)
{
    UAbilitySystemComponent* Player = PlayerAbilitySystemOf(GetWorld());
    const auto* FocusAbility = Cast<UFocusAbilityBase>(Ability);
    if (!Player || !FocusAbility)
    {
        return;
    }
    Player->AddLooseGameplayTag(TAG_Abilities_InstantApply);
    // An ability the player already has is activated through its own spec, and AbilityLevel plays
    // no part then. Otherwise it is granted at that level for a single activation.
    if (FGameplayAbilitySpec* Spec = Player->FindAbilitySpecFromClass(Ability->GetClass()))
    {
        Player->TryActivateAbility(Spec->Handle);
    }
    else
    {
        Player->GiveAbilityAndActivateOnce(FGameplayAbilitySpec(Ability->GetClass(), AbilityLevel));
    }
    AActor* Owner = Player->GetOwnerActor();
    // An ability that targets its user ignores TargetActor and takes the owner.
    AActor* Target = FocusAbility->GetTargetingType() == ECombatFocusTargetingType::Self ? Owner : TargetActor;
    FGameplayEventData Payload;
    Payload.Instigator = Owner;
    Payload.Target = Target;
    Payload.TargetData.Add(FGameplayAbilityTargetData::MakeActorArray({Target}));
    // Sent after the activation, so that the ability is there to receive its target.
    UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(Owner, TAG_Abilities_InstantApply, Payload);
    Player->RemoveLooseGameplayTag(TAG_Abilities_InstantApply);
}

// Keeps the number of targets under a spell in an attribute and mirrors it in the count of a loose
// tag, so that tag checks can use it.
void UFocusAbilitiesSubsystem::ChangeTargetsUnderSpellCount(const UObject* WorldContextObject, int32 Delta)
{
    UAbilitySystemComponent* Player = PlayerAbilitySystemOf(WorldContextObject ? WorldContextObject->GetWorld() : nullptr);
    if (!Player)
    {
        return;
    }
    const FGameplayAttribute Counter = UCharacterBaseAttributeSet::GetTargetsUnderSpellCounterAttribute();
    Player->SetNumericAttributeBase(Counter, Player->GetNumericAttribute(Counter) + float(Delta));
    // The tag is corrected by the difference and not by Delta: a counter of 2 with a Delta of 1
    // becomes 3, and a tag count of 2 then gets 1 more. The counter is read back after the write,
    // so a limit applied to it on the way reaches the tag too.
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

// Replaces the effect instead of stacking it: instances from earlier casts are removed first, then
// a new one is applied. With bRemoveOnly the call ends after the removal.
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
    // A vampire's share is taken of the blood bar's length instead of the maximum health. Without
    // a bar the pool is 0, and so is the magnitude.
    if (Player->HasMatchingGameplayTag(TAG_Player_IsVampire))
    {
        const UVampireAttributeSet* Vampire = UVampireAttributeSet::Find(Player);
        const UBloodBarComponent* Bar = Vampire ? Vampire->BloodBarComponent.Get() : nullptr;
        Pool = Bar ? Bar->GetBloodBarLength() : 0.0f;
    }
    FGameplayEffectSpecHandle Spec = Player->MakeOutgoingSpec(LoadedMinHealthAfterCastEffect, 1.0f, Player->MakeEffectContext());
    if (Spec.IsValid())
    {
        // A Fraction of 0.1 and a pool of 200 give 20. The effect finds the value under this tag.
        Spec.Data->SetSetByCallerMagnitude(TAG_ActiveFocusAbility_EffectValue, Fraction * Pool);
        Player->ApplyGameplayEffectSpecToSelf(*Spec.Data);
    }
}

namespace
{
// Vectors shorter than 0.0001 give the zero vector and not a division by almost zero. Callers then
// see a dot product of 0.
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

// Keeps the actors within AngleRadians to either side of the facing. With 0.785, or 45 degrees,
// the limit is about 0.707, so a target on level ground 60 degrees off scores 0.5 and is dropped.
// The list is edited in place and keeps its order; without an Actor it stays as it is.
void UFocusAbilitiesSubsystem::ValidateTargetsInAngle(const AActor* Actor, std::vector<AActor*>& Actors, float AngleRadians)
{
    if (!Actor)
    {
        return;
    }
    const auto* Pawn = Cast<APawn>(Actor);
    const AController* Controller = Pawn ? Pawn->GetController() : nullptr;
    const USceneComponent* Root = Actor->GetRootComponent();
    // A character with a controller faces where the controller looks, anything else where its root
    // component points.
    const FRotator Facing = Cast<ACharacter>(Actor) && Controller ? Controller->GetControlRotation() : (Root ? Root->GetComponentRotation() : FRotator());
    const FVector F = Facing.Vector();
    const double MinimumCos = std::cos(double(AngleRadians));
    // Walked backwards, so that an erase shifts only entries that were already checked.
    for (size_t Index = Actors.size(); Index-- > 0;)
    {
        const AActor* Entry = Actors[Index];
        const FVector D = Entry ? Normalised(Entry->GetActorLocation() - Actor->GetActorLocation()) : FVector();
        // A null entry is dropped as well.
        if (!Entry || F.X * D.X + F.Y * D.Y < MinimumCos)
        {
            Actors.erase(Actors.begin() + std::ptrdiff_t(Index));
        }
    }
}

// The same test against a given direction, with height included. A zero Direction, or an entry at
// the very place of Actor, scores 0 and is dropped for angles below 90 degrees.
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
        // Null entries stay in the list here, unlike in ValidateTargetsInAngle.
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
    // Loaded synchronously, so that it is known before the first ability whether there is a
    // config. Config may stay null; its users then read the class defaults or skip their step.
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
    // Without a current ability the answer is true; otherwise the ability's hook decides.
    return !Ability || Ability->ShouldUseAbilityFlowHook();
}

float UFocusAbilitiesSubsystem::GetNewSlowMoValue() const { return GetDefault<UVantrelFocusSettings>()->SlowMotionDuringTargeting; }

bool UFocusAbilitiesSubsystem::IsNewFocusAbilitiesFlowEnabled() const { return GetDefault<UVantrelFocusSettings>()->bEnableNewFlow; }

// The tag lists block only when the target has an ability system and a config is loaded; if one is
// missing, nothing blocks. Effect types without a case of their own are allowed.
bool UFocusAbilitiesSubsystem::CanApplyGenericEffect(AActor* TargetActor, EGenericAAEffectType GenericAAEffectType, float ApplyChance) const
{
    // Takes a pointer to the member and not the tag list itself, so the check for a loaded config
    // comes before the list is read.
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
        // No dice are rolled here: a chance of 0.01 passes just like 1, and only 0 is refused.
        return ApplyChance != 0.0f;
    default:
        return true;
    }
}

// The order counts: RealDeltaSeconds comes first because AdvanceRealTimer falls back on it, and
// SmoothedDeltaTime comes before the slow motion, whose look-ahead spans that time.
void UFocusAbilitiesSubsystem::Tick(float DeltaTime)
{
    UWorld* World = GetWorld();
    if (!World)
    {
        return;
    }
    const double Now = World->GetRealTimeSeconds();
    // A negative last time means that no frame was measured yet; the first delta is then 0 and not
    // the whole time the world has run.
    RealDeltaSeconds = LastRealTimeSeconds < 0.0 ? 0.0f : float(Now - LastRealTimeSeconds);
    LastRealTimeSeconds = Now;

    // Each frame counts half. 0.016 followed by a hitch of 0.100 gives 0.058, and another 0.016
    // brings it down to 0.037.
    SmoothedDeltaTime = (SmoothedDeltaTime + DeltaTime) * 0.5f;
    UpdateSequenceSlowMotion();

    // Without configuration there is no duration to hold the slowdown for: it ends with the first frame.
    const float SlowMotionDuration = Config ? Config->FirstSequenceSlowMotionDuration : 0.0f;
    if (bFirstSequenceSlowMotionActive && AdvanceRealTimer(DeltaTime, FirstSequenceSlowMotionElapsed, SlowMotionDuration))
    {
        if (USlowMotionSubsystem* SlowMotion = World->GetSubsystem<USlowMotionSubsystem>())
        {
            // PlaySequence registered the slowdown under this object, so it is removed by the same
            // key.
            SlowMotion->RemoveSlowdown(this);
        }
        bFirstSequenceSlowMotionActive = false;
    }

    // The delay runs in real time, so slow motion does not stretch it. The flag is cleared even
    // when there is no pawn to hide, so the hiding is tried once.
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
    // Slow motion is taken over only while a queued sequence has both its request and its player.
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
    // Set before the section is checked, so the track stays switched off also while its section is
    // inactive.
    Track->bIsEvalDisabled = true;
    const auto& Sections = Track->GetAllSections();
    // Only the first section of the track is read; later ones have no influence.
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
        // The steps are tenths of the smoothed frame time: at 0.020 s the samples lie 0.002 to
        // 0.020 s ahead.
        const float Value = Section->FloatCurve.Evaluate(ToTickFrame(Start + double(SmoothedDeltaTime) * 0.1 * Step, Resolution));
        // The strict comparison keeps the earliest of equal samples, the one with the strongest
        // pull.
        if (Value < Lowest)
        {
            Lowest = Value;
            LowestStep = Step;
        }
    }
    // With Current 1.0 and Lowest 0.2, step 1 gives 1 - 1.0 * 0.8 = 0.2, step 6 gives 1 - 0.5 *
    // 0.8 = 0.6 and step 10 gives 1 - 0.1 * 0.8 = 0.92.
    Settings->CinematicTimeDilation = Current - (1.0f - 0.1f * float(LowestStep - 1)) * (Current - Lowest);
}

// Adds the frame's real length to Elapsed and tells whether Threshold has been passed. Elapsed
// belongs to the caller, who has to reset it when a timer starts. The comparison is strict, so a
// threshold of 0 is passed by the first frame that adds time. With world settings of another class
// the timer stands still.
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
    // At a dilation of 0.25 a frame of 0.004 stands for 0.016 of real time. Infinity marks the
    // stopped world, and a quotient that overflows takes the same fallback below.
    const float Undilated = Dilation > 0.0f ? DeltaTime / Dilation : std::numeric_limits<float>::infinity();
    Elapsed += std::isfinite(Undilated) ? Undilated : RealDeltaSeconds;
    return Elapsed > Threshold;
}

// Turns the instigator along with the montage's blend weight, then sets the exact target rotation
// once and switches itself off. It works from the fixed start rotation and not from the current
// one, so no error builds up over the frames.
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
    // Position divided by rate is the playing time so far: position 0.1 at rate 2 is 0.05 s, still
    // inside a blend of 0.25 s. Without an active instance the blend counts as done and the
    // rotation snaps to its target.
    if (Instance && Instance->GetPlayRate() != 0.0f && Instance->GetPosition() / Instance->GetPlayRate() < Instance->Blend.GetBlendTime())
    {
        // Each axis the short way round, through 180 rather than through 0 when that is nearer.
        const double Alpha = Instance->GetWeight();
        // From 170 to -170 the difference of -340 normalises to 20, so half the weight gives 180.
        const auto Blend = [Alpha](double Start, double Target) { return Start + Alpha * FRotator::NormalizeAxis(Target - Start); };
        Instigator->SetActorRotation(FRotator(Blend(RotationBlendStart.Pitch, RotationBlendTarget.Pitch), Blend(RotationBlendStart.Yaw, RotationBlendTarget.Yaw),
                                              Blend(RotationBlendStart.Roll, RotationBlendTarget.Roll)));
        return;
    }
    Instigator->SetActorRotation(RotationBlendTarget);
    bRotationBlendActive = false;
}

// Montage queue.

namespace
{
UAnimInstance* AnimInstanceOf(const AActor* Actor)
{
    const USkeletalMeshComponent* Mesh = Actor ? Actor->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
    return Mesh ? Mesh->GetAnimInstance() : nullptr;
}

// The soft montages of an entry, and the resources the current ability keeps loaded with them.
std::vector<FSoftObjectPath> PathsToLoad(const FPlayFocusAbilityMontageParameters& Entry, const UFocusAbilityBase* Ability)
{
    std::vector<FSoftObjectPath> Paths;
    const auto Add = [&Paths](const FSoftObjectPath& Path) {
        // Montages that are not set give null paths, which stay out of the load request.
        if (!Path.IsNull())
        {
            Paths.push_back(Path);
        }
    };
    for (const FTargetActorData& Target : Entry.TargetActorsData)
    {
        Add(Target.TargetMontage.ToSoftObjectPath());
        Add(Target.TargetFaceMontage.ToSoftObjectPath());
    }
    Add(Entry.MontagePair.AssignedBramMontage.ToSoftObjectPath());
    Add(Entry.MontagePair.BramFaceMontage.ToSoftObjectPath());
    if (Ability)
    {
        for (const TSoftObjectPtr<UObject>& Resource : Ability->AdditionalResourcesToLoad)
        {
            Add(Resource.ToSoftObjectPath());
        }
    }
    return Paths;
}

// An unresolved montage clears its soft reference.
UAnimMontage* Resolve(TSoftObjectPtr<UAnimMontage>& Montage)
{
    // Get does not load anything. This runs once the async load has ended, so null here means that
    // the load brought no montage.
    UAnimMontage* Loaded = Montage.Get();
    if (!Loaded)
    {
        Montage = TSoftObjectPtr<UAnimMontage>();
    }
    return Loaded;
}

void ResolveTargets(FPlayFocusAbilityMontageParameters& Entry)
{
    for (FTargetActorData& Target : Entry.TargetActorsData)
    {
        Target.LoadedTargetMontage = Resolve(Target.TargetMontage);
        Target.LoadedTargetFaceMontage = Resolve(Target.TargetFaceMontage);
    }
}

void AppendResources(FPlayFocusAbilityMontageParameters& Entry, const UFocusAbilityBase* Ability)
{
    // Resources that did not load are passed over, and without an ability the loop runs over an
    // empty list.
    for (const TSoftObjectPtr<UObject>& Resource : Ability ? Ability->AdditionalResourcesToLoad : std::vector<TSoftObjectPtr<UObject>>())
    {
        if (UObject* Loaded = Resource.Get())
        {
            Entry.LoadedAdditionalResources.push_back(Loaded);
        }
    }
}

// Without the AI subsystem or an agent for the actor the event is dropped silently, so callers
// need no check of their own.
void SendAIEvent(UWorld* World, const AActor* Actor, FGameplayTag Tag, FInstancedStruct Payload = FInstancedStruct())
{
    UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    if (UOstraAIStub* Agent = AgentOf(Actor); AI && Agent)
    {
        FOstraAIEvent Event;
        Event.EventTag = Tag;
        Event.Payload = std::move(Payload);
        Event.Recipient = Agent;
        AI->ReportEventToStub(Agent, Event);
    }
}

// The agent's pawn carries "OstraAI.CharacterState.Untargetable", or its board does.
bool IsAgentUntargetable(const UOstraAIStub& Agent)
{
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Agent.GetPawn(), true);
    return (Abilities && Abilities->HasMatchingGameplayTag(TAG_OstraAI_CharacterState_Untargetable)) || Agent.HasTag(TAG_OstraAI_CharacterState_Untargetable);
}

// A target's reaction broke off its agent's fight: with the AI running, the agent's combat starts over.
void RestartCombatServiceOf(const UWorld* World, const AActor* Actor)
{
    UOstraAIStub* Agent = AgentOf(Actor);
    if (Agent && World && World->GetSubsystem<UOstraAISubsystem>())
    {
        Agent->RefreshCombatService();
    }
}

UAnimInstance* FaceAnimInstanceOf(AActor* Actor)
{
    const auto* Face = Cast<ICombatFaceHolder>(Actor);
    return Face ? Face->GetFaceAnimInstance() : nullptr;
}

// Only cinematic characters have the focus layers to switch.
void SetFocusAnimLayers(AActor* Actor, bool bActive)
{
    if (auto* Character = Cast<ACinematicCharacter>(Actor))
    {
        Character->SetFocusAnimLayersActive(bActive);
    }
}

// The face montage plays with the character's focus layers switched on.
void PlayFaceMontage(AActor* Actor, UAnimMontage* Montage, float StartPosition)
{
    if (!Actor || !Montage)
    {
        return;
    }
    // Comes before the montage, and also happens when the actor has no face instance.
    // FinishAbilityMode switches the layers off again for the mode's fighters and the player's
    // pawn.
    SetFocusAnimLayers(Actor, true);
    if (UAnimInstance* Face = FaceAnimInstanceOf(Actor))
    {
        Face->Montage_Play(Montage, 1.0f, EMontagePlayReturnType::MontageLength, StartPosition, true);
    }
}

// The rotation from one point towards the other with the pitch set to 0, so that a height
// difference does not tilt the character. Points closer than 0.0001 count as the same place and
// give a zero direction.
FRotator FacingRotation(const FVector& From, const FVector& To)
{
    FVector Direction = To - From;
    if (Direction.X * Direction.X + Direction.Y * Direction.Y + Direction.Z * Direction.Z < 1e-8)
    {
        Direction = FVector();
    }
    FRotator Rotation = Direction.Rotation();
    Rotation.Pitch = 0.0;
    return Rotation;
}
} // namespace

// The request that finds nothing playing and nothing queued opens the ability mode: tags and
// effect pause first, if the ability wants its targets to know, then the input block. Later
// requests only join the queue.
void UFocusAbilitiesSubsystem::EnqueueMontage(const FPlayFocusAbilityMontageParameters& Request)
{
    if (!IsAnyVatsMontagePlaying() && MontagesToPlay.empty())
    {
        const UFocusAbilityBase* Ability = CurrentFocusAbility.Get();
        if (Ability && Ability->ShouldNotifyTargetsAboutAbility())
        {
            SetAbilityModeTags(true);
        }
        PushFocusInputBlock(Ability ? Ability->GetMainTarget() : nullptr);
    }
    // In at the front and out at the back, so the oldest request plays first. The insert moves the
    // other entries in memory, which is why a load finds its entry by number and not by reference.
    MontagesToPlay.insert(MontagesToPlay.begin(), Request);
    LoadMontages(MontagesToPlay.front());
}

void UFocusAbilitiesSubsystem::LoadMontages(FPlayFocusAbilityMontageParameters& Entry)
{
    // A fresh number for each load. When an entry is loaded a second time, the callback of its
    // first load no longer matches it.
    Entry.HandleIndex = ++MontageLoadCounter;
    const int32 Number = Entry.HandleIndex;
    // The callback holds a number and a weak pointer, because the entry may have moved or left the
    // queue, and the subsystem may be gone, before the load ends.
    UAssetManager::GetStreamableManager().RequestAsyncLoad(PathsToLoad(Entry, CurrentFocusAbility.Get()),
                                                           [Weak = TWeakObjectPtr<UFocusAbilitiesSubsystem>(this), Number] {
                                                               if (UFocusAbilitiesSubsystem* Self = Weak.Get())
                                                               {
                                                                   Self->OnMontagesLoaded(Number);
                                                               }
                                                           });
}

// A number without an entry resolves nothing, yet the queue still gets its chance to go on at the
// end.
void UFocusAbilitiesSubsystem::OnMontagesLoaded(int32 HandleIndex)
{
    const auto It = std::find_if(MontagesToPlay.begin(), MontagesToPlay.end(),
                                 [HandleIndex](const FPlayFocusAbilityMontageParameters& Entry) { return Entry.HandleIndex == HandleIndex; });
    if (It != MontagesToPlay.end())
    {
        // The target montages of a dash stay unresolved; PlayMontage starts no target reactions
        // for a dash either.
        if (It->MontageType != EFocusAttackSequenceType::Dash)
        {
            ResolveTargets(*It);
        }
        It->LoadedBramMontage = Resolve(It->MontagePair.AssignedBramMontage);
        It->LoadedBramFaceMontage = Resolve(It->MontagePair.BramFaceMontage);
        AppendResources(*It, CurrentFocusAbility.Get());
        // Set after everything is resolved, since PlayNextMontage takes it as the sign that the
        // entry can play.
        It->bMontagesLoaded = true;
    }
    PlayNextMontage();
}

// Drops the record of the montage that played last. Code that wants to know what came before, such
// as the dash check in PlayNextMontage, has to read it before this call.
void UFocusAbilitiesSubsystem::ReleaseMontageRecord()
{
    if (CurrentMontageParameters)
    {
        CurrentMontageParameters->MarkAsGarbage();
        CurrentMontageParameters = nullptr;
    }
}

// Runs after a finished load and after a finished montage. It does nothing while a montage plays,
// closes the mode when the queue is empty, and otherwise plays the oldest entry if it has loaded.
// If it has not, the end of that entry's load leads back here.
void UFocusAbilitiesSubsystem::PlayNextMontage()
{
    if (IsAnyVatsMontagePlaying())
    {
        return;
    }
    if (MontagesToPlay.empty())
    {
        // The finish reads the record to tell the targets' agents how far their reactions have
        // got, so the record is released after it.
        FinishAbilityMode();
        ReleaseMontageRecord();
        return;
    }
    UFocusAbilityBase* Ability = CurrentFocusAbility.Get();
    FPlayFocusAbilityMontageParameters& Next = MontagesToPlay.back();
    const bool bAfterDash = CurrentMontageParameters && CurrentMontageParameters->Data.MontageType == EFocusAttackSequenceType::Dash;
    if (bAfterDash && Ability && Ability->GetTargetingType() == ECombatFocusTargetingType::AoE)
    {
        // An area ability works out its targets anew after a dash, as they may no longer be those
        // from the time of the request.
        std::vector<FTargetActorData> Targets = Ability->PrepareTargetMontages(Next.MontageType);
        const auto SameTargets = [](const std::vector<FTargetActorData>& A, const std::vector<FTargetActorData>& B) {
            // Same actors with the same montages in the same order count as unchanged; a mere
            // change of order already causes a reload.
            return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](const FTargetActorData& X, const FTargetActorData& Y) {
                return X.TargetActor == Y.TargetActor && X.TargetMontage == Y.TargetMontage;
            });
        };
        if (!SameTargets(Targets, Next.TargetActorsData))
        {
            Next.TargetActorsData = std::move(Targets);
            // Cleared before the new load starts, so the entry cannot play without the montages of
            // its new targets.
            Next.bMontagesLoaded = false;
            LoadMontages(Next);
        }
    }
    ReleaseMontageRecord();
    // These two flags prepare the finish. The first says that a montage run has taken place and
    // leaves the target tag to FinishAbilityMode; the second lets that function send its closing
    // events once.
    bAbilityModeNotified = true;
    bAbilityModeEnded = false;
    if (MontagesToPlay.back().bMontagesLoaded)
    {
        // Taken out of the queue before it plays: PlayMontage may end at once and call
        // PlayNextMontage, which must not find the same entry again.
        const FPlayFocusAbilityMontageParameters Entry = std::move(MontagesToPlay.back());
        MontagesToPlay.pop_back();
        PlayMontage(Entry);
    }
}

// Starts the player's montage and then the targets' reactions, except those that wait for an
// event. The entry is first copied into a new record, because the rotation blend, the event
// reactions and the finish read it from there while the montage runs.
void UFocusAbilitiesSubsystem::PlayMontage(const FPlayFocusAbilityMontageParameters& Entry)
{
    ReleaseMontageRecord();
    CurrentMontageParameters = NewObject<ULoadedMontageParameters>(this);
    CurrentMontageParameters->Data = Entry;
    FPlayFocusAbilityMontageParameters& Data = CurrentMontageParameters->Data;
    const bool bAnyTarget = std::any_of(Data.TargetActorsData.begin(), Data.TargetActorsData.end(),
                                        [](const FTargetActorData& Target) { return Target.TargetActor.IsValid(); });
    AActor* Player = Data.TaggedPlayerActor.Get();
    UAnimInstance* PlayerAnim = AnimInstanceOf(Player);
    // An entry that cannot play counts as finished right away, which moves the queue on and does
    // not leave it waiting for an end that would not come.
    if (!bAnyTarget || Data.MontagePair.AssignedBramMontage.IsNull() || !Data.LoadedBramMontage || !PlayerAnim)
    {
        OnMontageFromQueueFinished();
        return;
    }
    for (const FTargetActorData& Target : Data.TargetActorsData)
    {
        AActor* Actor = Target.TargetActor.Get();
        if (Actor && !Target.bShouldSkipReaction && Data.bShouldRotateToTarget)
        {
            // The player turns gradually in UpdateRotationBlend, the target at once. With several
            // reacting targets each is turned to the player, while the player's own blend goes to
            // the last of them.
            RotationBlendStart = Player->GetActorRotation();
            RotationBlendTarget = FacingRotation(Player->GetActorLocation(), Actor->GetActorLocation());
            bRotationBlendActive = true;
            Actor->SetActorRotation(FacingRotation(Actor->GetActorLocation(), Player->GetActorLocation()));
        }
    }
    PlayerAnim->Montage_Play(Data.LoadedBramMontage, 1.0f, EMontagePlayReturnType::MontageLength, 0.0f, true);
    if (Data.MontagePair.bUseAdditionalFaceAnimation)
    {
        PlayFaceMontage(Player, Data.LoadedBramFaceMontage, 0.0f);
    }
    // Bound weakly, so an end after the subsystem is gone calls nothing. The flag for an
    // interruption is ignored: a montage that was cut short moves the queue on like one that
    // played out.
    FOnMontageEnded Ended = FOnMontageEnded::CreateWeakLambda(this, [this](UAnimMontage*, bool) { OnMontageFromQueueFinished(); });
    // Follows Montage_Play, because the delegate belongs to the montage instance that is now
    // running.
    PlayerAnim->Montage_SetEndDelegate(Ended, Data.LoadedBramMontage);
    if (Data.bSkipTargetReactions)
    {
        return;
    }
    const UFocusAbilityBase* Ability = CurrentFocusAbility.Get();
    for (const FTargetActorData& Target : Data.TargetActorsData)
    {
        AActor* Actor = Target.TargetActor.Get();
        if (!Actor)
        {
            continue;
        }
        // A target with a reaction plays its montage now, unless the entry defers it to an event.
        // A target without one may have a react ability instead, which is activated here and told
        // to execute now or later by the same flag.
        if (!Target.bShouldSkipReaction)
        {
            UAnimInstance* TargetAnim = AnimInstanceOf(Actor);
            if (!Data.bPlayTargetMontageOnEvent && Data.MontageType != EFocusAttackSequenceType::Dash && Target.LoadedTargetMontage && TargetAnim)
            {
                // The offset is a start position inside the reaction, and the face montage gets
                // the same one so that both stay in step.
                const float Start = Ability ? Ability->GetMontageOffsetForTarget(Player, Actor) : 0.0f;
                TargetAnim->StopAllMontages(0.2f);
                TargetAnim->Montage_Play(Target.LoadedTargetMontage, 1.0f, EMontagePlayReturnType::MontageLength, Start, true);
                RestartCombatServiceOf(GetWorld(), Actor);
                PlayFaceMontage(Actor, Target.LoadedTargetFaceMontage, Start);
            }
        }
        else if (Data.MontageType != EFocusAttackSequenceType::Dash && !Target.bShouldSkipReactionAbility)
        {
            UAbilitySystemComponent* TargetAbilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true);
            if (const TSubclassOf<UGameplayAbility> React = FindReactAbility(Actor); React && TargetAbilities)
            {
                // Activated before the execute event is sent, so that the ability can already
                // receive it.
                TargetAbilities->TryActivateAbilityByClass(React);
            }
            if (!Data.bPlayTargetMontageOnEvent)
            {
                UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(Actor, TAG_Abilities_AAReact_Execute, FGameplayEventData());
            }
        }
    }
}

// The first entry that allows the creature's type and shares at least one tag with the actor wins,
// so the order of the config list is its priority. Null means that the actor has no react ability.
TSubclassOf<UGameplayAbility> UFocusAbilitiesSubsystem::FindReactAbility(const AActor* Actor) const
{
    const auto* Creature = Cast<ICreatureInterface>(Actor);
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true);
    if (!Config || !Creature || !Abilities)
    {
        return nullptr;
    }
    for (const FCreatureWithTagToAbilityReact& Entry : Config->CreaturesWithTagToAbilityReact)
    {
        if (Entry.Allowed.Contains(Creature->GetCreatureType()) && Abilities->HasAnyMatchingGameplayTags(Entry.MustHaveTagsToActivateAbility))
        {
            return Entry.ReactAbility;
        }
    }
    return nullptr;
}

void UFocusAbilitiesSubsystem::OnMontageFromQueueFinished()
{
    if (CurrentMontageParameters)
    {
        // Set before the queue moves on: the rotation blend stops on it, and a waiting montage
        // that loads late takes it as the sign that no reaction is playing.
        CurrentMontageParameters->Data.bFinished = true;
    }
    PlayNextMontage();
}

// The second half of an entry with bPlayTargetMontageOnEvent: PlayMontage held the reactions back,
// and this call starts them. It tells the agents first and then, in a second pass, plays the
// montages.
void UFocusAbilitiesSubsystem::PlayTargetReactionsOnEvent()
{
    if (!CurrentMontageParameters)
    {
        return;
    }
    const FPlayFocusAbilityMontageParameters& Data = CurrentMontageParameters->Data;
    if (Data.bSkipTargetReactions || !Data.bPlayTargetMontageOnEvent || Data.MontagePair.AssignedEnemyMontage.IsNull())
    {
        return;
    }
    UWorld* World = GetWorld();
    // Without the AI subsystem this pass is skipped, react abilities included; the montages below
    // still play.
    if (World && World->GetSubsystem<UOstraAISubsystem>())
    {
        for (const FTargetActorData& Target : Data.TargetActorsData)
        {
            AActor* Actor = Target.TargetActor.Get();
            if (Target.bShouldSkipReaction)
            {
                if (FindReactAbility(Actor) && !Target.bShouldSkipReactionAbility)
                {
                    UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(Actor, TAG_Abilities_AAReact_Execute, FGameplayEventData());
                }
                continue;
            }
            const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true);
            const UOstraAIStub* Agent = AgentOf(Actor);
            // An agent is told only while its pawn lives and its health is not 0.
            if (Actor && Agent && !Agent->IsPawnDead() && Abilities && Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()) != 0.0f)
            {
                SendAIEvent(World, Actor, TAG_OstraAI_Event_StartedVats);
            }
        }
    }
    const UFocusAbilityBase* Ability = CurrentFocusAbility.Get();
    AActor* Player = Data.TaggedPlayerActor.Get();
    for (const FTargetActorData& Target : Data.TargetActorsData)
    {
        AActor* Actor = Target.TargetActor.Get();
        UAnimInstance* TargetAnim = AnimInstanceOf(Actor);
        if (Target.bShouldSkipReaction || !TargetAnim || !Target.LoadedTargetMontage)
        {
            continue;
        }
        const float Offset = Ability ? Ability->GetMontageOffsetForTarget(Player, Actor) : 0.0f;
        UAnimMontage* Montage = Target.LoadedTargetMontage;
        // A positive offset is a delay here: 0.3 starts the montage from its beginning 0.3 s
        // later. In PlayMontage the same value is a start position.
        if (Offset > 0.0f && World)
        {
            FTimerHandle Handle;
            // The anim instance is held weakly, so nothing plays if the target is gone when the
            // delay ends.
            World->GetTimerManager().SetTimer(Handle, FTimerDelegate::CreateWeakLambda(this, [WeakAnim = TWeakObjectPtr<UAnimInstance>(TargetAnim), Montage] {
                                                  if (UAnimInstance* Anim = WeakAnim.Get())
                                                  {
                                                      Anim->Montage_Play(Montage, 1.0f, EMontagePlayReturnType::MontageLength, 0.0f, true);
                                                  }
                                              }),
                                              Offset, false);
        }
        else
        {
            TargetAnim->StopAllMontages(0.2f);
            TargetAnim->Montage_Play(Montage, 1.0f, EMontagePlayReturnType::MontageLength, 0.0f, true);
        }
        RestartCombatServiceOf(World, Actor);
        // The face does not wait for the offset.
        PlayFaceMontage(Actor, Target.LoadedTargetFaceMontage, 0.0f);
    }
}

// Works only as long as the ability has applied no effect; the cooldown is then taken off the
// player and the listeners are told. Without a montage record there is no player to free from the
// cooldown, but the event still goes out.
void UFocusAbilitiesSubsystem::CancelAbilityHit(UFocusAbilityBase* Ability)
{
    if (!Ability || Ability->WasAnyEffectApplied())
    {
        return;
    }
    if (const AActor* Player = CurrentMontageParameters ? CurrentMontageParameters->Data.TaggedPlayerActor.Get() : nullptr)
    {
        Ability->RemoveCooldown(Player);
    }
    OnAbilityHitCanceled.Broadcast();
}

void UFocusAbilitiesSubsystem::BlendOutTargetReactions()
{
    if (!CurrentMontageParameters)
    {
        return;
    }
    // With no loaded config the blend time comes from the config class's defaults.
    const float BlendOut = Config ? Config->ReactionEarlyBlendOutTime : GetDefault<UVantrelFocusConfig>()->ReactionEarlyBlendOutTime;
    for (const FTargetActorData& Target : CurrentMontageParameters->Data.TargetActorsData)
    {
        if (UAnimInstance* Anim = AnimInstanceOf(Target.TargetActor.Get()))
        {
            Anim->Montage_Stop(BlendOut, Target.LoadedTargetMontage);
        }
    }
}

// Loads reactions outside the queue and hands the first target's montage to its agent as an exit
// payload. There is one record at a time, and a new request retires the one before it.
void UFocusAbilitiesSubsystem::RequestReactionMontages(const FPlayFocusAbilityMontageParameters& Request)
{
    if (ReactionMontageParameters)
    {
        ReactionMontageParameters->MarkAsGarbage();
    }
    ReactionMontageParameters = NewObject<ULoadedMontageParameters>(this);
    ReactionMontageParameters->Data = Request;
    // The counter is shared with the montage queue, so a number stands for one load across both.
    ReactionMontageParameters->Data.HandleIndex = ++MontageLoadCounter;
    const int32 Number = ReactionMontageParameters->Data.HandleIndex;
    UAssetManager::GetStreamableManager().RequestAsyncLoad(
        PathsToLoad(ReactionMontageParameters->Data, CurrentFocusAbility.Get()), [Weak = TWeakObjectPtr<UFocusAbilitiesSubsystem>(this), Number] {
            UFocusAbilitiesSubsystem* Self = Weak.Get();
            // Only the record this load was made for: a newer request's record waits for its own load.
            ULoadedMontageParameters* Record = Self ? Self->ReactionMontageParameters : nullptr;
            if (!Record || Record->Data.HandleIndex != Number)
            {
                return;
            }
            FPlayFocusAbilityMontageParameters& Data = Record->Data;
            ResolveTargets(Data);
            AppendResources(Data, Self->CurrentFocusAbility.Get());
            Data.bMontagesLoaded = true;
            // The list may hold several targets, but the event and its montage concern the first
            // one only.
            if (!Data.TargetActorsData.empty())
            {
                FOstraAI_ExitedVats_Payload Payload;
                Payload.ExitMontage = Data.TargetActorsData.front().LoadedTargetMontage;
                SendAIEvent(Self->GetWorld(), Data.TargetActorsData.front().TargetActor.Get(), TAG_OstraAI_Event_ExitedVats, FInstancedStruct::Make(Payload));
            }
            Record->MarkAsGarbage();
            Self->ReactionMontageParameters = nullptr;
        });
}

namespace
{
// The first set whose creatures and required tags fit the actor, else the last fitting one without required tags.
template <typename TSet>
const TSet* ChooseCreatureSet(const std::vector<TSet>& Sets, const AActor* Actor)
{
    const auto* Creature = Cast<ICreatureInterface>(Actor);
    if (!Creature)
    {
        return nullptr;
    }
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true);
    const FName Type = Creature->GetCreatureType();
    // A set that names tags is more specific and wins wherever it stands, so a set without tags is
    // only remembered. Sets A without tags, B with a tag and C without tags give B when the actor
    // has the tag, else C.
    const TSet* WithoutTags = nullptr;
    for (const TSet& Set : Sets)
    {
        if (!Set.Allowed.Contains(Type))
        {
            continue;
        }
        if (Set.MustHaveTargetTags.IsEmpty())
        {
            WithoutTags = &Set;
        }
        else if (Abilities && Abilities->HasAllMatchingGameplayTags(Set.MustHaveTargetTags))
        {
            return &Set;
        }
    }
    return WithoutTags;
}
} // namespace

const FHitReactionMontageSet* UFocusAbilitiesSubsystem::ChooseHitReactionSet(const std::vector<FHitReactionMontageSet>& Sets, const AActor* Actor)
{
    return ChooseCreatureSet(Sets, Actor);
}

// Tells the targets' agents that the ability prepares or starts, puts the targets into a waiting
// montage, and then tells the agents around the instigator that somebody else is being targeted.
// Without the AI subsystem none of this happens, the waiting montage included.
void UFocusAbilitiesSubsystem::NotifyTargetsOfAbilityStart(const std::vector<FTargetActorData>& Targets, AActor* Instigator, bool bPrepare)
{
    UWorld* World = GetWorld();
    UOstraAISubsystem* AI = World ? World->GetSubsystem<UOstraAISubsystem>() : nullptr;
    if (!AI)
    {
        return;
    }
    // Agents that must not get the bystander event as well. A target whose reaction is skipped is
    // entered here although nothing is sent to it.
    std::vector<const UOstraAIStub*> Informed;
    for (const FTargetActorData& Target : Targets)
    {
        AActor* Actor = Target.TargetActor.Get();
        UOstraAIStub* Agent = AgentOf(Actor);
        if (!Actor)
        {
            continue;
        }
        if (Target.bShouldSkipReaction)
        {
            if (Agent)
            {
                Informed.push_back(Agent);
            }
            continue;
        }
        const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Actor, true);
        if (!Agent || Agent->IsPawnDead() || !Abilities)
        {
            continue;
        }
        // A target with health 0 gets no event and is not entered, but the steps below still run
        // for it.
        if (Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()) != 0.0f)
        {
            SendAIEvent(World, Actor, bPrepare ? TAG_OstraAI_Event_PrepareForVats : TAG_OstraAI_Event_StartedVats);
            Informed.push_back(Agent);
        }
        UFocusAbilityBase::AbortActionPoint(Actor);
        UAnimInstance* Anim = AnimInstanceOf(Actor);
        const FWaitingReactionMontageSet* Waiting = Anim && Config ? ChooseCreatureSet(Config->WaitingForHitMontages, Actor) : nullptr;
        if (!Waiting || Waiting->WaitingMontage.IsNull())
        {
            continue;
        }
        const TSoftObjectPtr<UAnimMontage> Montage = Waiting->WaitingMontage;
        UAssetManager::GetStreamableManager().RequestAsyncLoad(
            Montage.ToSoftObjectPath(), [Weak = TWeakObjectPtr<UFocusAbilitiesSubsystem>(this), WeakAnim = TWeakObjectPtr<UAnimInstance>(Anim), Montage] {
                const UFocusAbilitiesSubsystem* Self = Weak.Get();
                UAnimInstance* Instance = WeakAnim.Get();
                // The soft pointer was copied into the callback and is resolved only now that the
                // load has ended.
                UAnimMontage* Loaded = Montage.Get();
                // The reaction itself may already play: it is not replaced by the wait.
                const bool bReacting = Self && Self->CurrentMontageParameters && Self->CurrentMontageParameters->Data.bMontagesLoaded &&
                                       !Self->CurrentMontageParameters->Data.bFinished;
                if (Self && Instance && Loaded && !bReacting)
                {
                    Instance->Montage_Play(Loaded, 1.0f, EMontagePlayReturnType::MontageLength, 0.0f, true);
                }
            });
    }
    const UFocusAbilityBase* Ability = CurrentFocusAbility.Get();
    const UOstraAIStub* InstigatorAgent = AgentOf(Instigator);
    // The bystanders are taken from the surroundings of the instigator's agent, so without such an
    // agent, or if the ability does not ask for it, nobody else is told.
    if (!Ability || !Ability->GetShouldNotifyNpcsAboutAbilityStarted() || !InstigatorAgent)
    {
        return;
    }
    for (const TWeakObjectPtr<UOstraAIStub>& Near : InstigatorAgent->GetSurroundings())
    {
        UOstraAIStub* Other = Near.Get();
        if (!Other || std::find(Informed.begin(), Informed.end(), Other) != Informed.end() || IsAgentUntargetable(*Other))
        {
            continue;
        }
        FOstraAIEvent Event;
        Event.EventTag = TAG_OstraAI_Event_StartedVatsForOther;
        Event.Recipient = Other;
        AI->ReportEventToStub(Other, Event);
    }
}

// Picks at random without repeats: montages whose key is in UsedMontagesHashes are left out until
// the list is used up, and then a new round begins. The caller owns that vector and has to keep it
// between calls, or each call starts a new round.
const FReactionMontageSet* UFocusAbilitiesSubsystem::PickReactionMontage(const std::vector<FReactionMontageSet>& Montages, std::vector<int32>& UsedMontagesHashes)
{
    // A single montage is returned without being marked, as there is nothing to alternate with.
    if (Montages.size() <= 1)
    {
        return Montages.empty() ? nullptr : &Montages.front();
    }
    // The path's hash is cut to 32 bits. Two entries with the same path share one key and count as
    // one montage.
    const auto KeyOf = [](const FReactionMontageSet& Entry) { return int32(uint32(std::hash<FSoftObjectPath>()(Entry.Montage.ToSoftObjectPath()))); };
    const auto IsUsed = [&UsedMontagesHashes](int32 Key) { return std::find(UsedMontagesHashes.begin(), UsedMontagesHashes.end(), Key) != UsedMontagesHashes.end(); };
    // Positions as wide as the list: a list longer than 256 entries must not wrap around.
    std::vector<size_t> Candidates;
    for (size_t Index = 0; Index < Montages.size(); ++Index)
    {
        if (!IsUsed(KeyOf(Montages[Index])))
        {
            Candidates.push_back(Index);
        }
    }
    if (Candidates.empty())
    {
        for (size_t Index = 0; Index < Montages.size(); ++Index)
        {
            Candidates.push_back(Index);
            const int32 Key = KeyOf(Montages[Index]);
            // Only the keys of this list are removed, so marks of other lists that share the
            // vector stay.
            UsedMontagesHashes.erase(std::remove(UsedMontagesHashes.begin(), UsedMontagesHashes.end(), Key), UsedMontagesHashes.end());
        }
    }
    const size_t Count = Candidates.size();
    // With three candidates a roll of 16383 gives 1.49 and so index 1. The top roll of 32767 gives
    // exactly 3, which the minimum brings back to the last index, 2.
    const size_t Chosen = std::min(size_t(double(FMath::Rand() & 0x7FFF) * double(Count) / 32767.0), Count - 1);
    const FReactionMontageSet& Entry = Montages[Candidates[Chosen]];
    if (!IsUsed(KeyOf(Entry)))
    {
        UsedMontagesHashes.push_back(KeyOf(Entry));
    }
    return &Entry;
}

// Chooses the set for the creature, then a death or hit montage from it, and plays that montage
// once it is loaded. bShouldSkipDeathAnimation is answered within the call, before the load has to
// be done, and keeps the caller's value when no set fits the actor.
void UFocusAbilitiesSubsystem::PlayMontageForActor(std::vector<FHitReactionMontageSet>& HitReactionMontageSet, std::vector<int32>& UsedMontagesHashes, AActor* Actor,
                                                   bool& bShouldSkipDeathAnimation, float PlayRate, float StartOffset)
{
    UAnimInstance* Anim = AnimInstanceOf(Actor);
    const FHitReactionMontageSet* Set = Anim ? ChooseHitReactionSet(HitReactionMontageSet, Actor) : nullptr;
    if (!Set)
    {
        return;
    }
    bShouldSkipDeathAnimation = false;
    const auto* WithAbilities = Cast<IAbilitySystemInterface>(Actor);
    const UAbilitySystemComponent* Abilities = WithAbilities ? WithAbilities->GetAbilitySystemComponent() : nullptr;
    // Counts as dead with health at or below 0 and if the actor may die. If the set has no death
    // montages, a hit montage is used even then.
    const bool bDead = Abilities && Abilities->GetNumericAttribute(UCharacterBaseAttributeSet::GetHealthAttribute()) <= 0.0f &&
                       UFocusAbilityBase::CanDieFactCondition(Actor);
    const FReactionMontageSet* Pick = PickReactionMontage(bDead && !Set->DeathMontages.empty() ? Set->DeathMontages : Set->HitMontages, UsedMontagesHashes);
    if (!Pick)
    {
        return;
    }
    bShouldSkipDeathAnimation = Pick->bSkipDeathAnimationAfterThis;
    const TSoftObjectPtr<UAnimMontage> Montage = Pick->Montage;
    // Takes the soft pointer by copy, since the set it came from belongs to the caller and may be
    // gone when the load ends.
    UAssetManager::GetStreamableManager().RequestAsyncLoad(Montage.ToSoftObjectPath(), [WeakAnim = TWeakObjectPtr<UAnimInstance>(Anim), Montage, PlayRate, StartOffset] {
        UAnimInstance* Instance = WeakAnim.Get();
        if (UAnimMontage* Loaded = Montage.Get(); Instance && Loaded)
        {
            Instance->Montage_Play(Loaded, PlayRate, EMontagePlayReturnType::MontageLength, StartOffset, true);
        }
    });
}

// Puts an input component that blocks input onto the player controller's stack. If the given actor
// is the player's own pawn, as with an ability cast on oneself, the input stays free.
void UFocusAbilitiesSubsystem::PushFocusInputBlock(AActor* Actor)
{
    UWorld* World = GetWorld();
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    if (!Controller || (Actor && Actor == Controller->GetPawn()))
    {
        return;
    }
    // Made when there is none and reused by later pushes; RestoreFocusCinematicPresentation pops
    // it and forgets it.
    if (!InputComponent)
    {
        InputComponent = NewObject<UEnhancedInputComponent>(this);
        InputComponent->bBlockInput = true;
        InputComponent->Priority = 100;
        InputComponent->RegisterComponent();
    }
    Controller->PushInputComponent(InputComponent);
    // Keys held at this moment could otherwise stay pressed for the components below the block,
    // which do not see them released.
    UVantrelBlueprintFunctionLibrary::FlushPressedKeysNextTick(this);
}

// Takes the input block off the controller. A second call finds InputComponent null and pops
// nothing, so it can run from both the finish and the teardown.
void UFocusAbilitiesSubsystem::RestoreFocusCinematicPresentation()
{
    UWorld* World = GetWorld();
    if (APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr; Controller && InputComponent)
    {
        Controller->PopInputComponent(InputComponent);
    }
    InputComponent = nullptr;
}

// Ends the ability mode for both queues. The closing events go out once per run, guarded by
// bAbilityModeEnded, while the clean-up around them can be repeated. Without a world or a player
// controller it returns before it changes anything.
void UFocusAbilitiesSubsystem::FinishAbilityMode()
{
    UWorld* World = GetWorld();
    if (!World || !World->GetFirstPlayerController())
    {
        return;
    }
    // Needs AbilityModeComponents, as do the loops below; ClearAbilityModeState empties that list
    // near the end.
    SetAbilityModeTags(false);
    for (const auto& Weak : AbilityModeComponents)
    {
        UAbilitySystemComponent* Component = Weak.Get();
        if (Component && Component->HasMatchingGameplayTag(TAG_Character_State_PreDeath))
        {
            FGameplayTagContainer PreDeath;
            PreDeath.AddTag(TAG_Character_State_PreDeath);
            // Goes through a query on the owning tags, so the effects that carry the pre-death tag
            // are removed and not just the tag.
            Component->RemoveActiveEffects(FGameplayEffectQuery::MakeQuery_MatchAnyOwningTags(PreDeath));
        }
        SetFocusAnimLayers(Component ? Component->GetAvatarActor() : nullptr, false);
    }
    RestoreFocusCinematicPresentation();
    if (UFocusAbilityBase* Ability = CurrentFocusAbility.Get())
    {
        // Comes after the input block was popped, so the ability is told of an unlock that has
        // already happened.
        Ability->NotifyInputUnlocked(bAbilityModeNotified);
    }
    if (!bAbilityModeEnded)
    {
        for (const auto& Weak : AbilityModeComponents)
        {
            if (UAbilitySystemComponent* Component = Weak.Get(); Component && Component->HasMatchingGameplayTag(TAG_Character_State_TargetedByFocusAbility))
            {
                // Sets the count to 0 instead of taking one off, because the tag may have been
                // added more than once and SetAbilityModeTags may have left it in place.
                Component->SetLooseGameplayTagCount(TAG_Character_State_TargetedByFocusAbility, 0);
            }
        }
        if (CurrentMontageParameters)
        {
            for (const FTargetActorData& Target : CurrentMontageParameters->Data.TargetActorsData)
            {
                const AActor* Actor = Target.TargetActor.Get();
                if (Target.bShouldSkipReaction || !Actor)
                {
                    continue;
                }
                const UAnimInstance* Anim = AnimInstanceOf(Actor);
                const float Position = Anim && Target.LoadedTargetMontage ? Anim->Montage_GetPosition(Target.LoadedTargetMontage) : 0.0f;
                FInstancedStruct Payload;
                // A reaction that is still running is handed over with its place: one that is 0.8
                // s in sends its montage with an offset of 0.8. If it is not playing or stands at
                // 0, the event goes out with an empty payload.
                if (Anim && Target.LoadedTargetMontage && Anim->Montage_IsPlaying(Target.LoadedTargetMontage) && Position > 0.0f)
                {
                    FOstraAI_ExitedVats_Payload Exit;
                    Exit.ExitMontage = Target.LoadedTargetMontage;
                    Exit.StartTimeOffset = Position;
                    Payload = FInstancedStruct::Make(Exit);
                }
                SendAIEvent(World, Actor, TAG_OstraAI_Event_ExitedVats, std::move(Payload));
            }
        }
        bAbilityModeEnded = true;
    }
    // The player's pawn is handled on its own, as it need not be among the mode's components.
    SetFocusAnimLayers(World->GetFirstPlayerController()->GetPawn(), false);
    ClearAbilityModeState();
    // The weak pointer is resolved again, since the calls above may have ended the ability.
    if (UFocusAbilityBase* Ability = CurrentFocusAbility.Get())
    {
        Ability->NotifyPreEndAbility(bAbilityModeNotified);
    }
    // Reset last, because both notifications to the ability pass it on.
    bAbilityModeNotified = false;
}

void UFocusAbilitiesSubsystem::ClearAbilityModeState()
{
    // The teardown of a run, step by step; a second one finds nothing left.
    AbilityModeComponents.clear();
    if (EffectPauser)
    {
        // Nothing stays paused once the mode is gone.
        EffectPauser->Resume(PauseEffectsToIgnore);
        EffectPauser.reset();
    }
    if (UCinematicSubsystem* Cinematics = GetWorld() ? GetWorld()->GetSubsystem<UCinematicSubsystem>() : nullptr)
    {
        Cinematics->OnPlaybackStarted.RemoveAll(this);
    }
    // Forgotten without a pop. Both callers run RestoreFocusCinematicPresentation first, and a new
    // caller has to do the same.
    InputComponent = nullptr;
    if (ULevelSequencePlayer* Player = SequencePlayer.Get())
    {
        Player->OnFinished.RemoveAll(this);
    }
    if (TransformOriginActor)
    {
        TransformOriginActor->Destroy();
        TransformOriginActor = nullptr;
    }
    if (SequenceActor)
    {
        // Destroying the actor would end its player too; stopped first, its stop reaches nobody of this run.
        if (ULevelSequencePlayer* Player = SequenceActor->GetSequencePlayer())
        {
            Player->OnFinished.RemoveAll(this);
            Player->Stop();
        }
        SequenceActor->Destroy();
        SequenceActor = nullptr;
    }
    SequencePlayer = nullptr;
    DestroySubsequenceActors();
}

void UFocusAbilitiesSubsystem::OnDialogueStarted(UCinematicDialogue* Dialogue, bool bWasStateKept)
{
    // Dialogues in the two gameplay modes leave a running focus sequence alone; other modes end
    // it. A null dialogue is treated as cinematic.
    const EDialoguePlaybackMode Mode = Dialogue ? Dialogue->PlaybackMode : EDialoguePlaybackMode::Cinematic;
    if (Mode == EDialoguePlaybackMode::Gameplay || Mode == EDialoguePlaybackMode::CinematicGameplay)
    {
        return;
    }
    if (ULevelSequencePlayer* Player = SequencePlayer.Get())
    {
        Player->Stop();
        // With the queue emptied, the finish below leads on to FinishAbilityMode and not to a
        // further sequence.
        SequencesToPlay.clear();
        OnSequenceFromQueueFinished();
    }
}

// Sequence queue.

bool UFocusAbilitiesSubsystem::GetCurrentSequenceRootTransformWithDirectionToPlayer(FTransform& OutTransform) const
{
    if (!CurrentSequenceParameters)
    {
        return false;
    }
    OutTransform = CurrentSequenceParameters->RootTransform;
    FRotator Rotation = OutTransform.Rotator();
    // Only the yaw is replaced; pitch and roll stay those of the root. With a root yaw of 30 and a
    // direction yaw of 120 the result has 120.
    Rotation.Yaw = CurrentSequenceParameters->DirectionToPlayer.Yaw;
    OutTransform.SetRotation(Rotation.Quaternion());
    return true;
}

// Uses the same direction as the montage queue, in at the front and out at the back. With nothing
// current the entry starts at once, and a running sequence picks it up when it ends.
void UFocusAbilitiesSubsystem::EnqueueSequence(const FPlayFocusAbilitySequenceParameters& Request)
{
    SequencesToPlay.insert(SequencesToPlay.begin(), Request);
    if (!CurrentSequenceParameters && !CurrentMontageParameters)
    {
        SetAbilityModeTags(true);
        PlayNextSequence();
    }
}

void UFocusAbilitiesSubsystem::PlayNextSequence()
{
    if (SequencesToPlay.empty())
    {
        FinishAbilityMode();
        return;
    }
    // Moved out and popped before it plays, because PlaySequence calls back here when the entry
    // cannot start.
    const FPlayFocusAbilitySequenceParameters Next = std::move(SequencesToPlay.back());
    SequencesToPlay.pop_back();
    PlaySequence(Next);
}

void UFocusAbilitiesSubsystem::DestroySequenceActors()
{
    if (SequenceActor)
    {
        if (ULevelSequencePlayer* Player = SequenceActor->GetSequencePlayer())
        {
            // Unbound before the stop, so that stopping the old player does not report a finished
            // sequence and move the queue on.
            Player->OnFinished.RemoveAll(this);
            Player->Stop();
        }
        SequenceActor->Destroy();
        SequenceActor = nullptr;
    }
    if (TransformOriginActor)
    {
        TransformOriginActor->Destroy();
        TransformOriginActor = nullptr;
    }
    SequencePlayer = nullptr;
}

// Asks the environment query for a place where the target may be left after the sequence. The
// answer comes later through a callback, while the sequence is already being set up or playing.
void UFocusAbilitiesSubsystem::RunTeleportQuery()
{
    FPlayFocusAbilitySequenceParameters& Current = *CurrentSequenceParameters;
    AActor* Target = Current.TaggedTargetActor.Get();
    if (!Current.bRunTeleportQuery || !Target)
    {
        return;
    }
    const AActor* Player = Current.TaggedPlayerActor.Get();
    // Measured from the root of the sequence to the player; without a player the root's own
    // rotation stands in.
    Current.DirectionToPlayer = Player ? (Player->GetActorLocation() - Current.RootTransform.GetLocation()).Rotation() : Current.RootTransform.Rotator();
    // The flag has two meanings. On the way in it asks for the query; after that it says that
    // LeaveLocation holds a found place, so it is cleared here and set again only by a successful
    // answer.
    Current.bRunTeleportQuery = false;
    const UFocusAbilityBase* Ability = CurrentFocusAbility.Get();
    // An ability's own query goes before the one from the config.
    UEnvQuery* Query = Ability && Ability->AlternateTeleportAfterSequenceQuery ? Ability->AlternateTeleportAfterSequenceQuery
                                                                              : (Config ? Config : GetDefault<UVantrelFocusConfig>())->TeleportAfterSequenceQuery;
    TWeakObjectPtr<UFocusAbilitiesSubsystem> WeakThis(this);
    // Carries the number of the sequence that asked, so that an answer which arrives during a
    // later sequence is not written into the wrong request.
    FEnvQueryRequest(Query, Target).Execute(EEnvQueryRunMode::SingleResult, [WeakThis, Asked = PlayedSequenceCount](std::shared_ptr<FEnvQueryResult> Result) {
        UFocusAbilitiesSubsystem* Self = WeakThis.Get();
        if (Self && Result->IsSuccessful() && Self->CurrentSequenceParameters && Self->PlayedSequenceCount == Asked)
        {
            Self->CurrentSequenceParameters->LeaveLocation = Result->GetItemAsLocation(0);
            Self->CurrentSequenceParameters->bRunTeleportQuery = true;
        }
    });
}

// Sets one sequence up in order: request copy, teleport query, player, origin actor, bindings,
// camera updater, input block, hidden actors, presentation and last the playback. A request that
// cannot start is dropped and the next one is tried, until an empty queue ends the mode.
void UFocusAbilitiesSubsystem::PlaySequence(const FPlayFocusAbilitySequenceParameters& Request)
{
    CurrentSequenceParameters = std::make_unique<FPlayFocusAbilitySequenceParameters>(Request);
    UWorld* World = GetWorld();
    if (!Request.Sequence || !World)
    {
        CurrentSequenceParameters.reset();
        PlayNextSequence();
        return;
    }
    // Raised before the query, which remembers this number as its own.
    ++PlayedSequenceCount;
    RunTeleportQuery();
    // The sequence before this one leaves its actors behind only until its successor takes their place.
    DestroySequenceActors();
    // SequenceActor is filled through the last argument. The old actor has to be destroyed before,
    // or the only pointer to it would be overwritten.
    ULevelSequencePlayer* Player = ULevelSequencePlayer::CreateLevelSequencePlayer(this, Request.Sequence, FMovieSceneSequencePlaybackSettings(), SequenceActor);
    if (!Player || !SequenceActor)
    {
        CurrentSequenceParameters.reset();
        PlayNextSequence();
        return;
    }
    SequencePlayer = Player;
    TransformOriginActor = World->SpawnActor<AActor>();
    // A plain actor has no place of its own: a root component carries the sequence's.
    auto* Origin = Cast<USceneComponent>(TransformOriginActor->AddComponentByClass(USceneComponent::StaticClass()));
    TransformOriginActor->SetRootComponent(Origin);
    // Works on the current copy and not on Request, because it writes bSequenceMoved, which the
    // presentation reads when the sequence ends.
    const FTransform Placed = PositionSequence(*CurrentSequenceParameters);
    TransformOriginActor->SetActorLocation(Placed.GetLocation());
    TransformOriginActor->SetActorRotation(Placed.Rotator());
    UseTransformOrigin(*SequenceActor);
    BindTargetAndPlayer(*SequenceActor, Request);
    if (auto* Cinematics = World->GetSubsystem<UCinematicSubsystem>())
    {
        // Each sequence of a run passes here, so the binding is added only if it is not there yet.
        // ClearAbilityModeState removes it.
        Cinematics->OnPlaybackStarted.AddUnique(
            TScriptDelegate<void(UCinematicDialogue*, bool)>::Create(this, FName("OnDialogueStarted"), &UFocusAbilitiesSubsystem::OnDialogueStarted));
    }
    if (auto* Updater = Cast<USequenceCameraUpdaterComponent>(SequenceActor->AddComponentByClass(USequenceCameraUpdaterComponent::StaticClass())))
    {
        Updater->Activate();
    }
    if (Request.bPushSequenceInput)
    {
        PushFocusInputBlock(SequenceActor);
    }
    // Has to follow PositionSequence, which fills the list with the requested actors and with the
    // fighters who stand in the way.
    for (const TWeakObjectPtr<AActor>& Weak : HiddenActors)
    {
        if (AActor* Actor = Weak.Get())
        {
            Actor->SetActorHiddenInGame(true);
        }
    }
    SetFocusCinematicPresentation(true);
    // Only the first sequence after bPlanRunning was set is slowed, as the flag is cleared below.
    // A config value of 0.2 passes 0.8 to AddSlowdown; Tick counts the duration in real time and
    // removes the slowdown again.
    if (bPlanRunning && Config && Config->FirstSequenceSlowMotionValue > 0.0f && Config->FirstSequenceSlowMotionDuration > 0.0f)
    {
        if (USlowMotionSubsystem* SlowMotion = World->GetSubsystem<USlowMotionSubsystem>())
        {
            SlowMotion->AddSlowdown(this, 1.0f - Config->FirstSequenceSlowMotionValue, Config->FirstSequenceSlowMotionSmoothOutDuration, FGameplayTag(), false);
        }
        FirstSequenceSlowMotionElapsed = 0.0f;
        bFirstSequenceSlowMotionActive = true;
    }
    bPlanRunning = false;
    // Bound before Play, so that the end of a very short sequence is not missed.
    Player->OnFinished.AddUObject(this, &UFocusAbilitiesSubsystem::OnSequenceFromQueueFinished);
    Player->Play();
}

// Makes the sequence play relative to the origin actor, which PlaySequence has already put in
// place. Without that actor or the default kind of instance data, the sequence actor stays as it
// was created.
void UFocusAbilitiesSubsystem::UseTransformOrigin(ALevelSequenceActor& Actor) const
{
    if (auto* Data = Cast<UDefaultLevelSequenceInstanceData>(Actor.GetInstanceData()); Data && TransformOriginActor)
    {
        Actor.bOverrideInstanceData = true;
        Data->TransformOriginActor = TransformOriginActor;
    }
}

// The tags Target and Player have to match the binding tags in the sequence asset. An actor that
// is missing leaves its binding untouched.
void UFocusAbilitiesSubsystem::BindTargetAndPlayer(ALevelSequenceActor& Actor, const FPlayFocusAbilitySequenceParameters& Request)
{
    for (const auto& [Tag, Bound] : {std::pair{FName("Target"), Request.TaggedTargetActor.Get()}, std::pair{FName("Player"), Request.TaggedPlayerActor.Get()}})
    {
        if (Bound)
        {
            Actor.SetBindingByTag(Tag, {Bound}, false);
        }
    }
}

// Plays an extra sequence beside the current one, with the same origin and the same two actors. It
// needs a current sequence and returns false without one.
bool UFocusAbilitiesSubsystem::PlaySubsequence(UFocusAbilityLevelSequence* Subsequence)
{
    if (!Subsequence || !CurrentSequenceParameters)
    {
        return false;
    }
    ALevelSequenceActor* Actor = nullptr;
    ULevelSequencePlayer* Player = ULevelSequencePlayer::CreateLevelSequencePlayer(this, Subsequence, FMovieSceneSequencePlaybackSettings(), Actor);
    if (!Player || !Actor)
    {
        return false;
    }
    // One subsequence at a time.
    DestroySubsequenceActors();
    UseTransformOrigin(*Actor);
    BindTargetAndPlayer(*Actor, *CurrentSequenceParameters);
    Player->Play();
    SubsequenceActors.push_back(Actor);
    return true;
}

void UFocusAbilitiesSubsystem::DestroySubsequenceActors()
{
    for (const TWeakObjectPtr<ALevelSequenceActor>& Weak : SubsequenceActors)
    {
        // The entries are weak, since an actor may have been destroyed by other means before this
        // runs.
        if (ALevelSequenceActor* Actor = Weak.Get())
        {
            if (ULevelSequencePlayer* Player = Actor->GetSequencePlayer())
            {
                Player->Stop();
            }
            Actor->Destroy();
        }
    }
    SubsequenceActors.clear();
}

// Traces from 100 above the character to 500 below it and adds the capsule's half height to the
// hit, because the actor's location is the capsule's centre: a floor at -20 and a half height of
// 90 give 70. Without a hit the character's present place is returned.
FVector UFocusAbilitiesSubsystem::GetGroundPosition(const ACharacter& Character) const
{
    const FVector At = Character.GetActorLocation();
    FCollisionQueryParams Params;
    // The fighters are ignored, as the trace could otherwise end on a body and not on the ground.
    for (const auto& Weak : AbilityModeComponents)
    {
        if (const UAbilitySystemComponent* Component = Weak.Get())
        {
            Params.AddIgnoredActor(Component->GetOwner());
        }
    }
    FHitResult Hit;
    if (!GetWorld() || !GetWorld()->LineTraceSingleByChannel(Hit, At + FVector(0.0, 0.0, 100.0), At - FVector(0.0, 0.0, 500.0),
                                                             ECollisionChannel::ECC_GameTraceChannel5, Params))
    {
        return At;
    }
    const UCapsuleComponent* Capsule = Character.GetCapsuleComponent();
    return Hit.Location + FVector(0.0, 0.0, Capsule ? Capsule->GetScaledCapsuleHalfHeight() : 0.0);
}

// Takes the target and the player of the current request into the cinematic state or out of it. On
// the way out it still reads the request, so it must run before CurrentSequenceParameters is
// reset. Without a request the camera and the listeners are told all the same.
void UFocusAbilitiesSubsystem::SetFocusCinematicPresentation(bool bEnabled)
{
    bIsInFocusAbilityCinematicMode = bEnabled;
    const FPlayFocusAbilitySequenceParameters* Request = CurrentSequenceParameters.get();
    const UCinematicSubsystem* Cinematics = GetWorld() ? GetWorld()->GetSubsystem<UCinematicSubsystem>() : nullptr;
    // The presentation takes its characters into cinematic mode (its dialogue lighting channel among its effects) and
    // out again, those it took only; a dialogue that holds a character keeps it in its cinematic.
    const auto LeaveCinematic = [this, Cinematics](ACinematicCharacter& Character) {
        if (!Cinematics || !Cinematics->IsCharacterInCinematicDialogueOrCutscene(&Character))
        {
            Character.StopCinematic();
        }
        const TWeakObjectPtr<ACinematicCharacter> Weak(&Character);
        if (std::find(CinematicModeCharacters.begin(), CinematicModeCharacters.end(), Weak) != CinematicModeCharacters.end())
        {
            std::erase(CinematicModeCharacters, Weak);
            Character.SetCinematicMode(false);
        }
    };
    const auto EnterCinematic = [this](ACinematicCharacter& Character) {
        Character.StartCinematic();
        if (!Character.IsInCinematicMode())
        {
            Character.SetCinematicMode(true);
            CinematicModeCharacters.emplace_back(&Character);
        }
    };
    if (auto* Target = Request ? Cast<ACinematicCharacter>(Request->TaggedTargetActor.Get()) : nullptr)
    {
        if (bEnabled)
        {
            EnterCinematic(*Target);
        }
        else
        {
            // The sequence played at another spot than asked, so a target that should not be left
            // where the sequence put it is set on the ground there.
            if (Request->bSequenceMoved && !Request->bShouldLeaveTargetOnSequencePosition)
            {
                Target->SetActorLocation(GetGroundPosition(*Target));
            }
            LeaveCinematic(*Target);
            // By now bRunTeleportQuery means that the query succeeded, so LeaveLocation is filled
            // and the target turns towards it.
            if (!Request->bShouldLeaveTargetOnSequencePosition && !Request->bSequenceMoved && Request->bRunTeleportQuery)
            {
                Target->SetActorRotation((Request->LeaveLocation - Target->GetActorLocation()).Rotation());
            }
            if (UCharacterMovementComponent* Movement = Request->bRestoreTargetWalking ? Target->GetCharacterMovement() : nullptr)
            {
                Movement->SetMovementMode(EMovementMode::MOVE_Walking);
            }
        }
    }
    if (auto* Player = Request ? Cast<ACinematicCharacter>(Request->TaggedPlayerActor.Get()) : nullptr)
    {
        if (bEnabled)
        {
            EnterCinematic(*Player);
        }
        else
        {
            if (Request->bSequenceMoved && !Request->bShouldLeaveInstigatorOnSequencePosition)
            {
                Player->SetActorLocation(GetGroundPosition(*Player));
                if (AController* Controller = Request->bShouldRestorePlayersControlRotation ? Player->GetController() : nullptr)
                {
                    // The controller still holds the view from before the sequence; it is brought
                    // in line with the way the character now faces.
                    Controller->SetControlRotation(Player->GetActorRotation());
                }
            }
            LeaveCinematic(*Player);
        }
    }
    const APlayerController* Controller = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr;
    if (UOstraCameraComponent* Camera = UOstraCameraComponent::FindOstraCameraComponent(Controller ? Controller->GetPawn() : nullptr))
    {
        Camera->bIsInFocusCinematic = bEnabled;
        if (!bEnabled)
        {
            // Set on the way out only and not cleared here.
            Camera->bFocusCinematicEnded = true;
        }
    }
    OnFocusCinematicModeChanged.Broadcast(bEnabled);
}

// The order counts: the presentation still needs the request, and HiddenActors is emptied only
// after its actors are visible again. The next sequence comes last, as it fills both anew.
void UFocusAbilitiesSubsystem::OnSequenceFromQueueFinished()
{
    DestroySubsequenceActors();
    for (const TWeakObjectPtr<AActor>& Weak : HiddenActors)
    {
        if (AActor* Actor = Weak.Get())
        {
            Actor->SetActorHiddenInGame(false);
        }
    }
    SetFocusCinematicPresentation(false);
    CurrentSequenceParameters.reset();
    HiddenActors.clear();
    if (AWorldSettings* Settings = GetWorld() ? GetWorld()->GetWorldSettings() : nullptr)
    {
        // UpdateSequenceSlowMotion leaves its last value in the world settings; without this reset
        // the world would keep that dilation after the sequence.
        Settings->CinematicTimeDilation = 1.0f;
    }
    PlayNextSequence();
}

// Pulls the cinematic camera in when something stands between it and the player's head. The sweep
// runs from the head towards the camera, so its hit is the obstacle nearest to the player, and the
// camera moves to that point.
void UFocusAbilitiesSubsystem::UpdateSequenceCamera()
{
    UWorld* World = GetWorld();
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APlayerCameraManager* Cameras = Controller ? Controller->PlayerCameraManager : nullptr;
    auto* Camera = Cameras ? Cast<ACineCameraActor>(Cameras->GetViewTarget()) : nullptr;
    if (!CurrentSequenceParameters || !CurrentSequenceParameters->Sequence || !SequencePlayer.Get() || !Camera)
    {
        return;
    }
    const APawn* Pawn = Controller->GetPawn();
    const USkeletalMeshComponent* Mesh = Pawn ? Pawn->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
    const FName Head("head");
    const FVector C = Camera->GetActorLocation();
    // Falls back from the head socket to the pawn's location and then to the camera's own place.
    // In that last case start and end of the sweep coincide, and the distance check below leaves
    // the camera alone.
    const FVector P = Mesh && Mesh->DoesSocketExist(Head) ? Mesh->GetSocketLocation(Head) : (Pawn ? Pawn->GetActorLocation() : C);
    const FVector D = Normalised(C - P);
    // Starts 10 units from the head in the direction of the camera.
    const FVector S = P + D * 10.0;
    FCollisionQueryParams Params(FName("CinematicCameraTrace"));
    for (const auto& Weak : AbilityModeComponents)
    {
        if (const UAbilitySystemComponent* Component = Weak.Get())
        {
            // The fighters of the mode do not count as obstacles, so they cannot push the camera
            // in.
            Params.AddIgnoredActor(Component->GetOwner());
        }
    }
    FHitResult Hit;
    const auto Squared = [](const FVector& A, const FVector& B) {
        const FVector V = A - B;
        return V.X * V.X + V.Y * V.Y + V.Z * V.Z;
    };
    // Compared in squares: a hit within 20 units of the start changes nothing, as the camera would
    // end up right at the player's head.
    if (!World->SweepSingleByChannel(Hit, S, C, FQuat(), ECollisionChannel::ECC_Camera, FCollisionShape::MakeSphere(5.0f), Params) ||
        !(Squared(Hit.Location, S) > 400.0))
    {
        return;
    }
    Camera->SetActorLocation(Hit.Location);
    // For a camera less than 300 units from the start, the focus distance shrinks by as much as
    // the camera moved: pulled in by 80, a distance of 210 becomes 130. It does not go below 40.
    if (Squared(C, S) < 90000.0)
    {
        if (UCineCameraComponent* Lens = Camera->GetCineCameraComponent())
        {
            const float PulledIn = float(std::sqrt(Squared(Hit.Location, C)));
            Lens->FocusSettings.ManualFocusDistance = std::max(40.0f, Lens->FocusSettings.ManualFocusDistance - PulledIn);
        }
    }
}

// Looks for a spot where the sequence's bounds fit and returns the transform for its origin.
// Without valid bounds the requested root is used as it is and counts as not moved. It also adds
// to HiddenActors, which PlaySequence hides afterwards.
FTransform UFocusAbilitiesSubsystem::PositionSequence(FPlayFocusAbilitySequenceParameters& Request)
{
    for (const TWeakObjectPtr<AActor>& Weak : Request.ActorsToHide)
    {
        HiddenActors.push_back(Weak);
    }
    const UFocusAbilityLevelSequence* Sequence = Request.Sequence;
    const UWorld* World = GetWorld();
    if (!Sequence || !World || !Sequence->SequenceBounds.bIsValid)
    {
        Request.bSequenceMoved = false;
        return Request.RootTransform;
    }
    const UVantrelFocusConfig* Settings = Config ? Config : GetDefault<UVantrelFocusConfig>();
    std::vector<AActor*> Ignored;
    const APlayerController* Controller = World->GetFirstPlayerController();
    // Target and pawn may be the same actor, so the second is entered only if it is new.
    for (AActor* Actor : {Request.TaggedTargetActor.Get(), Controller ? static_cast<AActor*>(Controller->GetPawn()) : nullptr})
    {
        if (Actor && std::find(Ignored.begin(), Ignored.end(), Actor) == Ignored.end())
        {
            Ignored.push_back(Actor);
        }
    }
    std::vector<AActor*> ModeOwners;
    for (const TWeakObjectPtr<UAbilitySystemComponent>& Weak : AbilityModeComponents)
    {
        if (const UAbilitySystemComponent* Component = Weak.Get(); Component && Component->GetOwner())
        {
            ModeOwners.push_back(Component->GetOwner());
        }
    }
    FCollisionSpotFinder Finder(Settings->SpotVisibilityRadius, Settings->CollisionProfileName, Settings->SpotVisibilityProfileName, true,
                                Settings->SequencePositionSystemParameters, Settings->GroundCheckPassPercentage, Ignored, ModeOwners);
    // The bounds stored with the sequence and those of this request are checked together.
    std::vector<FBox> Extra = Sequence->AdditionalBounds;
    Extra.insert(Extra.end(), Request.AdditionalSequenceBounds.begin(), Request.AdditionalSequenceBounds.end());
    FTransform Placement;
    bool bMoved = false;
    const FTransform Found = Finder.FindSpot(World, Request.RootTransform, Sequence->SequenceBounds, Extra, Placement, bMoved);
    Request.bSequenceMoved = bMoved;

    // The bounds' centre, raised by half the grid's first height, lands on the found spot.
    const FBox& Bounds = Sequence->SequenceBounds;
    const FVector Centre = Bounds.GetCenter();
    const double HalfWidth = (Bounds.Max.X - Bounds.Min.X) * 0.5;
    const double Raise = Settings->SequencePositionSystemParameters.InitialZOffset * 0.5;
    // With both rotations zero, bounds from -100 to 300 in X have a half width of 200. The origin
    // then lies at the found X - 200 + 100, so 100 before the spot, and the bounds' centre, 100
    // from the origin, lands on it.
    const FVector Location = Found.GetLocation() - Found.GetRotation().RotateVector(FVector(HalfWidth, 0.0, 0.0)) -
                             Placement.GetRotation().RotateVector(FVector(Bounds.Min.X, Centre.Y, Centre.Z + Raise));

    for (const FOverlapResult& Overlap : Finder.GetOverlaps())
    {
        AActor* Actor = Overlap.Actor.Get();
        const bool bKnown = std::any_of(HiddenActors.begin(), HiddenActors.end(), [Actor](const TWeakObjectPtr<AActor>& Hidden) { return Hidden.Get() == Actor; });
        // Only fighters of the mode that overlap the spot are hidden. Other overlapping actors
        // stay visible, and one that the request already listed is not entered twice.
        if (Actor && !bKnown && std::find(ModeOwners.begin(), ModeOwners.end(), Actor) != ModeOwners.end())
        {
            HiddenActors.push_back(Actor);
        }
    }
    return FTransform(Placement.GetRotation(), Location);
}


