/*
 * Runs the parts of an AI action that grant an ability, apply a gameplay effect, play a sound,
 * spawn particles or start a hit stop. A fragment is first collected into the execution context,
 * whose walk goes down to the children if Collect returns true. The fragments are const and shared
 * between runs, so the ability and effect fragments keep what a run must remember in an instance
 * record made by InitInstanceData, filled by Start and read by End. A Start that returns false
 * leaves nothing to be ended. Hit reactions also read the attack payload of the event that caused
 * the action.
 */
#include "Actions/Fragments/OstraAIActionFragment_Effects.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/GameplayAbility.h"
#include "Abilities/GameplayEffect.h"
#include "Abilities/GameplayEffectSpec.h"
#include "Actions/OstraAIActionExecutionContext.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Content/Curves.h"
#include "Core/Log.h"
#include "Framework/Actor.h"
#include "Framework/CollisionQueries.h"
#include "Framework/NiagaraComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIActionAbility.h"
#include "OstraAIBoard.h"
#include "OstraAIConfig.h"
#include "OstraAIConsoleVariables.h"
#include "OstraAIDef.h"
#include "OstraAIPayloads.h"
#include "OstraAISettings.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"

QS_IMPLEMENT_STRUCT(FOstraAIActionFragmentInstanceData_Ability, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIActionFragmentInstanceData_GameplayEffect, "OstraAI")
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_Ability, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, AbilityClass);
    QS_PROPERTY(S, bStandalone);
})
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_GameplayEffect, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, EffectClass);
    QS_PROPERTY(S, SetByCallerParams);
    QS_PROPERTY(S, bApplyToTarget);
    QS_PROPERTY(S, bApplyOnlyIfTargetIsHit);
    QS_PROPERTY(S, bCausedByTarget);
    QS_PROPERTY(S, bRemoveOnActionComplete);
})
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_Sound, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, SoundTag);
    QS_PROPERTY(S, SoundEvent);
    QS_PROPERTY(S, SoundSwitches);
})
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_Niagara, "OstraAI", [](auto& S) {
    QS_PROPERTY(S, NiagaraSystem);
    QS_PROPERTY(S, Offset);
    QS_PROPERTY(S, bAttachToAttackerWeapon);
})
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_HitStop, "OstraAI", [](auto& S) { QS_PROPERTY(S, HitStopTimeline); })
QS_IMPLEMENT_STRUCT(FOstraAIActionFragment_OverrideParryWindow, "OstraAI", [](auto& S) { QS_PROPERTY(S, ParryWindowMultiplier); })

namespace
{
// Collected, and the walk goes on below.
bool CollectAndDescend(UOstraAIActionExecutionContext& Context, const FOstraAIActionFragment& Fragment)
{
    Context.CollectFragment(Fragment);
    return true;
}

// Null means that the action was not caused by an attack hit, and callers choose their fallback on
// that. The tag is compared first, so a payload of some other event is not read as a hit. The
// pointer is borrowed from the event, and callers use it within one call.
const FOstraAI_AttackHit_Payload* AttackHitOf(const UOstraAIActionExecutionContext& Context)
{
    const FOstraAIEvent& Event = Context.GetActionDesc().RelatedEvent;
    return Event.EventTag == TAG_OstraAI_Event_AttackHit ? Event.Payload.GetPtr<FOstraAI_AttackHit_Payload>() : nullptr;
}

AActor* CharacterOf(const UOstraAIActionExecutionContext& Context)
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    return Stub ? Stub->GetActor() : nullptr;
}
} // namespace

// --- ability ---

bool FOstraAIActionFragment_Ability::Collect(UOstraAIActionExecutionContext& Context) const
{
    // The fragment is collected in both modes. Standalone also marks the branch complete and
    // returns false, so the children are not walked; otherwise the walk goes on below with the
    // ability already in the set.
    Context.CollectFragment(*this);
    if (bStandalone)
    {
        Context.MarkBranchComplete();
    }
    return !bStandalone;
}

void FOstraAIActionFragment_Ability::InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const
{
    // The record type set here is what makes the static_cast in Start, End and OnAbilityEnded
    // valid, so they have to change together.
    OutInstanceData.InitializeAs<FOstraAIActionFragmentInstanceData_Ability>();
}

// Grants a fresh spec of the ability for this run and triggers it by that handle. The result of
// the trigger is returned, so an ability that refuses to activate does not count as started.
bool FOstraAIActionFragment_Ability::Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    UOstraAIStub* Stub = Context.GetAIStub();
    UAbilitySystemComponent* Abilities = Stub ? Stub->GetAbilitySystemComponent() : nullptr;
    if (!Abilities || !AbilityClass)
    {
        return false;
    }
    // One subscription serves the whole context, however many ability fragments it runs, because
    // OnAbilityEnded searches the running records itself. It is bound before the trigger below, so
    // an ability that ends inside the trigger call is still reported. The weak binding drops the
    // callback once the context is gone.
    if (!Context.bAbilityEndedBound)
    {
        Context.bAbilityEndedBound = true;
        Abilities->OnAbilityEnded.AddWeakLambda(&Context, [&Context](const FAbilityEndedData& Ended) { Context.OnAbilityEnded(Ended.AbilitySpecHandle.Handle); });
    }
    const FGameplayAbilitySpecHandle Handle = Abilities->GiveAbility(FGameplayAbilitySpec(AbilityClass, 1));
    auto& Data = static_cast<FOstraAIActionFragmentInstanceData_Ability&>(InstanceData);
    // Stored before the trigger, since OnAbilityEnded finds the record by this number and the
    // ability may end at once.
    Data.AbilitySpecHandle = Handle.Handle;
    // The flag is read from the class default object, so no ability instance is needed yet. It is
    // only ever raised here: an ability without it leaves the value of the action as it was.
    if (const auto* Default = Cast<UOstraAIActionAbility>(AbilityClass.Get()->GetDefaultObject()); Default && Default->bUnbreakableDuringCinematics)
    {
        Context.ActionDesc.bUnbreakableDuringCinematics = true;
    }
    FGameplayEventData EventData;
    // The ability receives the context through the event data and can reach the action that
    // started it.
    EventData.OptionalObject = &Context;
    return Abilities->TriggerAbilityFromGameplayEvent(Handle, &EventData);
}

void FOstraAIActionFragment_Ability::End(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    UAbilitySystemComponent* Abilities = Stub ? Stub->GetAbilitySystemComponent() : nullptr;
    const auto& Data = static_cast<const FOstraAIActionFragmentInstanceData_Ability&>(InstanceData);
    // A handle of -1 stands for no granted ability, so there is nothing to take back.
    if (!Abilities || Data.AbilitySpecHandle == -1)
    {
        return;
    }
    FGameplayAbilitySpecHandle Handle;
    Handle.Handle = Data.AbilitySpecHandle;
    // Only an ability that has not yet reported its end is cancelled. Cancelling has to come
    // before ClearAbility, because it looks the ability up by the spec that ClearAbility removes.
    if (!Data.IsFinished())
    {
        Abilities->CancelAbilityHandle(Handle);
    }
    Abilities->ClearAbility(Handle);
}

FString FOstraAIActionFragment_Ability::GetNodeLabel() const { return AbilityClass ? AbilityClass.Get()->GetName() : FString("None"); }

// The delegate belongs to the ability component and fires for abilities of other origin too, so a
// handle without a matching record is ignored. The record is only marked finished; taking the
// ability away is left to End.
void UOstraAIActionExecutionContext::OnAbilityEnded(int32 AbilitySpecHandle)
{
    for (FOstraAIActionFragmentInstanceData* Data : Running)
    {
        // The running list mixes record types, so the fragment's type must be tested before the
        // cast reads AbilitySpecHandle.
        if (Data->Fragment->IsA(FOstraAIActionFragment_Ability::StaticStruct()) &&
            static_cast<FOstraAIActionFragmentInstanceData_Ability*>(Data)->AbilitySpecHandle == AbilitySpecHandle)
        {
            Data->MarkFinished();
        }
    }
}

// --- gameplay effect ---

bool FOstraAIActionFragment_GameplayEffect::Collect(UOstraAIActionExecutionContext& Context) const { return CollectAndDescend(Context, *this); }

void FOstraAIActionFragment_GameplayEffect::InitInstanceData(UOstraAIActionExecutionContext& Context, FInstancedStruct& OutInstanceData) const
{
    OutInstanceData.InitializeAs<FOstraAIActionFragmentInstanceData_GameplayEffect>();
}

// Finds the receiver, tests the hit condition, settles who caused the effect, then builds and
// applies the spec. It returns true in one case alone: the effect was applied and has to be
// removed when the action completes.
bool FOstraAIActionFragment_GameplayEffect::Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    UOstraAIStub* Stub = Context.GetAIStub();
    if (!Stub || !EffectClass)
    {
        return false;
    }
    UOstraAIBoard* Board = Stub->GetAIBoard();
    UOstraAIStub* Target = Board ? Board->GetTarget() : nullptr;
    // A missing target matters only when the target receives the effect. An effect on the
    // character itself goes on without one.
    if (bApplyToTarget && !Target)
    {
        return false;
    }
    UAbilitySystemComponent* Receiver = bApplyToTarget ? Target->GetAbilitySystemComponent() : Stub->GetAbilitySystemComponent();
    if (!Receiver)
    {
        return false;
    }
    auto& Data = static_cast<FOstraAIActionFragmentInstanceData_GameplayEffect&>(InstanceData);
    // End removes the effect from this stored component, so a change of target during the action
    // does not send the removal to the wrong character.
    Data.Object = Receiver;
    const FOstraAI_AttackHit_Payload* Hit = AttackHitOf(Context);
    // An action with valid Params is judged by the last hit the board recorded for this character,
    // any other action by the hit that caused it. Both must name the current target: if the last
    // hit landed on B while the target is now C, nothing is applied. Board is not null here,
    // because the target tested above came from it.
    if (bApplyToTarget && bApplyOnlyIfTargetIsHit)
    {
        if (Context.GetActionDesc().Params.IsValid())
        {
            const FOstraAI_AttackHit_Payload* Recent = Board->GetRecentEvents().MyAttackHitEnemy.Payload.GetPtr<FOstraAI_AttackHit_Payload>();
            if (!Recent || Recent->Target.Get() != Target)
            {
                return false;
            }
        }
        else if (!Hit || Hit->Target.Get() != Target)
        {
            return false;
        }
    }
    AActor* Character = Stub->GetActor();
    FGameplayEffectContextHandle EffectContext = Receiver->MakeEffectContext();
    EffectContext.AddSourceObject(Character);
    AActor* Causer = Character;
    // The causer is the character itself unless one of two cases applies. With bCausedByTarget it
    // is the target's actor, or null without a target. Otherwise a hit credits its attacker, so a
    // reaction to a blow from X counts as caused by X. An attack with valid Params is excepted and
    // stays credited to its own character even if a hit led to it.
    if (bCausedByTarget)
    {
        Causer = Target ? Target->GetActor() : nullptr;
    }
    else if (!(Context.MatchesActionTag(TAG_OstraAI_Action_Attack) && Context.GetActionDesc().Params.IsValid()) && Hit && Hit->Attacker.IsValid())
    {
        Causer = Hit->Attacker->GetActor();
    }
    EffectContext.AddInstigator(Causer, Causer);
    const FGameplayEffectSpecHandle Spec = MakeSpecHandle(Context, *Receiver, EffectContext);
    if (!Spec.IsValid())
    {
        return false;
    }
    Data.ActiveEffect = Receiver->ApplyGameplayEffectSpecToSelf(*Spec.Data);
    Data.bApplied = true;
    // An effect that need not be removed is finished with once applied, so no record stays running
    // for it.
    if (!bRemoveOnActionComplete)
    {
        return false;
    }
    // Kept for removal at the end; it must not hold the action open.
    Data.MarkFinished();
    return true;
}

// Builds the spec with the configured magnitudes. Damage and stamina cost are treated as
// multipliers and set separately, in the action types they belong to; the other parameters are
// passed through unchanged.
FGameplayEffectSpecHandle FOstraAIActionFragment_GameplayEffect::MakeSpecHandle(UOstraAIActionExecutionContext& Context, UAbilitySystemComponent& Receiver,
                                                                               const FGameplayEffectContextHandle& EffectContext) const
{
    FGameplayEffectContextHandle SpecContext = EffectContext;
    const FOstraAI_AttackHit_Payload* Hit = AttackHitOf(Context);
    // Reactions and shield blocks carry the place of the blow in the effect context. The payload's
    // one location fills both points, and the remaining fields of the hit result keep their
    // defaults.
    if (Hit && (Context.MatchesActionTag(TAG_OstraAI_Action_Reaction) || Context.MatchesActionTag(TAG_OstraAI_Action_Defense_Shield)))
    {
        FHitResult HitResult;
        HitResult.Location = Hit->HitLocation;
        HitResult.ImpactPoint = Hit->HitLocation;
        SpecContext.AddHitResult(HitResult);
    }
    FGameplayEffectSpecHandle Spec = Receiver.MakeOutgoingSpec(EffectClass, 1.0f, SpecContext);
    if (!Spec.IsValid())
    {
        return Spec;
    }
    for (const auto& [Tag, Value] : SetByCallerParams)
    {
        // These two tags are held back because their raw values are factors, not amounts. In an
        // action that matches neither case below they stay unset on the spec.
        if (Tag != TAG_OstraAI_Parameter_Damage && Tag != TAG_OstraAI_Parameter_StaminaCost)
        {
            Spec.Data->SetSetByCallerMagnitude(Tag, Value);
        }
    }
    // An empty optional keeps a parameter that is absent apart from one configured as 0: the first
    // leaves the magnitude unset, the second sets it to 0.
    const auto Param = [this](const FGameplayTag& Tag) {
        const auto Found = SetByCallerParams.find(Tag);
        return Found != SetByCallerParams.end() ? std::optional<float>(Found->second) : std::nullopt;
    };
    if (Hit && (Context.MatchesActionTag(TAG_OstraAI_Action_Reaction) || Context.MatchesActionTag(TAG_OstraAI_Action_Defense_Shield)))
    {
        if (const std::optional<float> Damage = Param(TAG_OstraAI_Parameter_Damage))
        {
            // The configured value scales the damage of the incoming hit: 0.25 with a hit of 40
            // sets 10, as a shield that lets a quarter through would need.
            Spec.Data->SetSetByCallerMagnitude(TAG_OstraAI_Parameter_Damage, *Damage * Hit->Damage);
        }
    }
    if (Context.MatchesActionTag(TAG_OstraAI_Action_Defense_Dodge))
    {
        if (const std::optional<float> Cost = Param(TAG_OstraAI_Parameter_StaminaCost))
        {
            const UOstraAIStub* Stub = Context.GetAIStub();
            const UOstraAIDef* Definition = Stub ? Stub->GetAIDefinition() : nullptr;
            if (const UOstraAIConfig* Config = Definition ? Definition->GetAIConfig() : nullptr)
            {
                // The cost is a multiple of the base cost in the AI config: 1.5 with a base of 20
                // sets 30. Without a config there is no base to scale, so the magnitude stays
                // unset and a warning names the character.
                Spec.Data->SetSetByCallerMagnitude(TAG_OstraAI_Parameter_StaminaCost, *Cost * Config->BaseStaminaCostForDodge);
            }
            else
            {
                const AActor* Character = CharacterOf(Context);
                QS_LOG(LogOstraAI, Warning,
                       "%s: The Dodge action has a Stamina Cost Effect set up in Asset Tree, but the character (%s) has no AIConfig. Stamina Cost won't be paid. ",
                       "FOstraAIActionFragment_GameplayEffect::MakeSpecHandle", Character ? Character->GetName().c_str() : "None");
            }
        }
    }
    return Spec;
}

void FOstraAIActionFragment_GameplayEffect::End(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    const auto& Data = static_cast<const FOstraAIActionFragmentInstanceData_GameplayEffect&>(InstanceData);
    auto* Receiver = Cast<UAbilitySystemComponent>(Data.Object.Get());
    // The handle is valid only while the effect was left active on the receiver; an instant effect
    // leaves none. The -1 removes all stacks at once.
    if (bRemoveOnActionComplete && Receiver && Data.ActiveEffect.IsValid())
    {
        Receiver->RemoveActiveGameplayEffect(Data.ActiveEffect, -1);
    }
}

// --- sound ---

bool FOstraAIActionFragment_Sound::Collect(UOstraAIActionExecutionContext& Context) const { return CollectAndDescend(Context, *this); }

// Plays the sound named by SoundTag from the sound config of the AI definition and returns false
// in every case, so the action does not wait for the sound. A missing audio component is logged,
// while a missing sound config is silent.
bool FOstraAIActionFragment_Sound::Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    UAkComponent* Audio = FindAudioComponent(Context);
    if (!Audio)
    {
        QS_LOG(LogOstraAI, Warning, "No OVAudioComponent found for the character - there will be no sound");
        return false;
    }
    const UOstraAIStub* Stub = Context.GetAIStub();
    if (const UOstraAINPCSoundConfig* Sounds = UOstraAINPCSoundConfig::Of(Stub ? Stub->GetAIDefinition() : nullptr))
    {
        Sounds->Play(SoundTag, Audio);
    }
    return false;
}

// --- particles ---

bool FOstraAIActionFragment_Niagara::Collect(UOstraAIActionExecutionContext& Context) const { return CollectAndDescend(Context, *this); }

// Spawns the system either attached to the attacker's weapon or free in the world. The effect runs
// on by itself afterwards, so no path keeps a record.
bool FOstraAIActionFragment_Niagara::Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    AActor* Character = CharacterOf(Context);
    if (!NiagaraSystem || !Character)
    {
        return false;
    }
    const FOstraAI_AttackHit_Payload* Hit = AttackHitOf(Context);
    if (Hit && bAttachToAttackerWeapon)
    {
        // Only a weapon still in the world carries the effect.
        AActor* Weapon = Hit->OverlappingWeaponActor.Get();
        USkeletalMeshComponent* WeaponMesh = Weapon ? Weapon->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
        // The skeletal mesh of the weapon is preferred and its root component is the fallback.
        // With neither, nothing is spawned; the effect does not move to the hit location instead.
        USceneComponent* Attach = WeaponMesh ? static_cast<USceneComponent*>(WeaponMesh) : (Weapon ? Weapon->GetRootComponent() : nullptr);
        if (!Attach)
        {
            return false;
        }
        FVector Origin;
        FVector Extent;
        Weapon->GetActorBounds(false, Origin, Extent);
        // The longest half-extent of the weapon's bounds stands for its size. Extents of 5, 60 and
        // 10 give 60, and with a WeaponScale of 0.5 the system receives 30 on all three axes.
        const float SizeFactor = float(std::max({Extent.X, Extent.Y, Extent.Z}));
        if (UNiagaraComponent* Spawned = UNiagaraFunctionLibrary::SpawnSystemAttached(NiagaraSystem, Attach, NAME_None, Offset, FRotator(),
                                                                                     EAttachLocation::KeepRelativeOffset, true))
        {
            Spawned->SetVectorParameter(FName("User.Data"), FVector(SizeFactor * WeaponScale, SizeFactor * WeaponScale, SizeFactor * WeaponScale));
        }
        return false;
    }
    // Offset is added along the world axes here and does not turn with the character, unlike the
    // attached case, where it is relative to the weapon. A hit at (100, 0, 50) with an offset of
    // (0, 0, 20) spawns at (100, 0, 70).
    const FVector Location = (Hit ? Hit->HitLocation : Character->GetActorLocation()) + Offset;
    UNiagaraFunctionLibrary::SpawnSystemAtLocation(Character, NiagaraSystem, Location);
    return false;
}

FString FOstraAIActionFragment_Niagara::GetNodeLabel() const { return "Niagara System: " + (NiagaraSystem ? NiagaraSystem->GetName() : FString("None")); }

// --- hit stop and parry window ---

bool FOstraAIActionFragment_HitStop::Collect(UOstraAIActionExecutionContext& Context) const { return CollectAndDescend(Context, *this); }

bool FOstraAIActionFragment_HitStop::Start(UOstraAIActionExecutionContext& Context, FOstraAIActionFragmentInstanceData& InstanceData) const
{
    const UOstraAIStub* Stub = Context.GetAIStub();
    UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
    if (!Board)
    {
        return false;
    }
    // The timeline belongs to the board and is reused. If the curve cannot be set on the track
    // TrackName, the track is added, with a callback that writes the curve value to
    // CurrentHitStopPlayRate. Adding it on each run would pile up tracks writing the same value.
    if (!Board->HitStopTimeline.SetFloatCurve(HitStopTimeline, TrackName))
    {
        Board->HitStopTimeline.AddInterpFloat(HitStopTimeline, TDelegate<void(float)>::CreateWeakLambda(Board, [Board](float Value) { Board->CurrentHitStopPlayRate = Value; }),
                                              TrackName);
    }
    // The montage fragment follows the hit-stop rate only while its own action tag equals this
    // one, so the tag is set before the timeline plays. PlayFromStart restarts a hit stop still in
    // progress.
    Board->CurrentHitStopActionTag = Context.GetActionTag();
    Board->HitStopTimeline.PlayFromStart();
    return false;
}

bool FOstraAIActionFragment_OverrideParryWindow::Collect(UOstraAIActionExecutionContext& Context) const { return CollectAndDescend(Context, *this); }
