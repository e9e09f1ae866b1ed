/*
 * Lets the player dispel runes that depend on each other: a rune stays locked while a loaded child
 * is Active. An interaction sends a gameplay event to the player, the dispel ability answers it by
 * calling Dispel, and Dispel changes the state and notifies the listeners. Parents listen to their
 * children's native delegate and dim the thread effect leading to the dispelled child. BeginPlay
 * makes these bindings and effects, and EndPlay undoes them.
 */
#include "Ward/RuneActor.h"
#include "Focusable/InteractableComponent.h"
#include "VantrelAbilityTags.h"
#include "VantrelBlueprintFunctionLibrary.h"
#include "VantrelWorldSettings.h"
#include "Ward/RuneDispelAbility.h"
#include "Ward/WardConfig.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/GameplayStatics.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/Pawn.h"
#include "Framework/SplineComponent.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(ARuneActor, "VantrelWorld", [](auto& C) {
    QS_PROPERTY(C, ChildRunes);
    QS_PROPERTY(C, CurrentState);
    QS_PROPERTY(C, InteractableComponent);
    QS_PROPERTY(C, RuneSplines);
})

namespace
{
const FName ThreadSpawnRate("Spawn Rate");
const FName ThreadIntensity("Thread Intensity");
const FName ThreadActive("Thread Active");
const FName ThreadSpline("In Spline");

void StopEffect(UNiagaraComponent* Effect)
{
    if (Effect)
    {
        Effect->Deactivate();
        Effect->DestroyComponent();
    }
}
} // namespace

ARuneActor::ARuneActor()
{
    SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
    InteractableComponent = CreateDefaultSubobject<UInteractableComponent>("Interaction");
    InteractableComponent->SetupAttachment(GetRootComponent());
}

UWardConfig* ARuneActor::GetWardConfig() const { return GetDefault<UVantrelWorldSettings>()->GetWardConfig(); }

// Needs the rune itself Active, a player able to activate the dispel ability, and no loaded child
// still Active. With children Dispelled and Active the answer is false; once both are Dispelled it
// can be true.
bool ARuneActor::CanBeDispelled() const
{
    if (CurrentState != ERuneState::Active || !UVantrelBlueprintFunctionLibrary::CanPlayerActivateAbility(this, URuneDispelAbility::StaticClass()))
    {
        return false;
    }
    // No children means nothing blocks. A child that is not loaded gives null and does not block
    // either.
    return std::none_of(ChildRunes.begin(), ChildRunes.end(), [](const TSoftObjectPtr<ARuneActor>& Child) {
        const ARuneActor* Loaded = Child.Get();
        return Loaded && Loaded->CurrentState == ERuneState::Active;
    });
}

EInteractableState ARuneActor::GetInteractionState() const
{
    return InteractableComponent->GetDefaultInteractionState() == EInteractableState::Interactable && CanBeDispelled() ? EInteractableState::Interactable
                                                                                                                    : EInteractableState::Disabled;
}

// Checks the conditions itself, so callers may try at any time. A second call finds the state no
// longer Active and returns, so the listeners are not told twice.
void ARuneActor::Dispel()
{
    if (!CanBeDispelled())
    {
        return;
    }
    // Must change before the broadcast: a parent that reacts by calling its own Dispel checks this
    // state and would otherwise still find an Active child.
    CurrentState = ERuneState::Dispelled;
    RuneDispelled();
    // Parents react inside this call. A parent that dispels itself here finishes its own
    // broadcasts before this rune's OnRuneDispelled goes out.
    OnRuneDispelledNative.Broadcast(this);
    OnRuneDispelled.Broadcast();
}

void ARuneActor::OnEnteredFocus() { InteractableComponent->SetHighlight(EFocusHighlightType::Regular, false); }

// Does not dispel directly: the event's tag triggers URuneDispelAbility on the player, which takes
// the rune from Payload.Target. Without a player pawn nothing is sent.
void ARuneActor::OnInteractedWith()
{
    APawn* Player = UGameplayStatics::GetPlayerPawn(this, 0);
    if (!Player)
    {
        return;
    }
    FGameplayEventData Payload;
    Payload.EventTag = TAG_Abilities_RuneDispel;
    Payload.Instigator = Player;
    Payload.Target = this;
    UAbilitySystemBlueprintLibrary::SendGameplayEventToActor(Player, TAG_Abilities_RuneDispel, Payload);
}

UNiagaraSystem* ARuneActor::GetDispelSystem() const
{
    const UWardConfig* Config = GetWardConfig();
    return Config ? Config->RuneDispelSystem : nullptr;
}

void ARuneActor::RuneDispelled_Implementation()
{
    // Auto-destroy is on for this one-off effect, so no pointer is kept for EndPlay.
    UNiagaraFunctionLibrary::SpawnSystemAttached(GetDispelSystem(), GetRootComponent(), NAME_None, FVector(), FRotator(), EAttachLocation::KeepRelativeOffset,
                                                 true);
}

void ARuneActor::OnChildRuneDispelled(ARuneActor* Child)
{
    if (UNiagaraComponent* Thread = Child ? GetThreadEffect(TSoftObjectPtr<ARuneActor>(Child)) : nullptr)
    {
        // Dimmed from 1.0 to 0.3 and switched inactive, but not destroyed; the component stays in
        // ThreadEffects until EndPlay.
        Thread->SetFloatParameter(ThreadIntensity, 0.3f);
        Thread->SetBoolParameter(ThreadActive, false);
    }
    InteractableComponent->SetHighlight(EFocusHighlightType::Regular, false);
}

// Null for a child that has no spline or whose effect could not be spawned, since BeginPlay stores
// no entry for those.
UNiagaraComponent* ARuneActor::GetThreadEffect(const TSoftObjectPtr<ARuneActor>& Child) const
{
    const auto Found = ThreadEffects.find(Child);
    return Found != ThreadEffects.end() ? Found->second : nullptr;
}

void ARuneActor::BeginPlay()
{
    InteractableComponent->PromptOverride.BindWeakLambda(this, [](FText& OutPrompt) {
        OutPrompt = FText::AsLocalizable("VantrelWorld", "RuneDispelPrompt", "Dispel Rune");
        return true;
    });
    // The state is worked out whenever the interactable asks, so a dispelled child or a change in
    // the player's abilities counts without being pushed here.
    InteractableComponent->StateOverride.BindWeakLambda(this, [this](EInteractableState& OutState) {
        OutState = GetInteractionState();
        return true;
    });
    InteractableComponent->OnEnteredFocusNative.AddUObject(this, &ARuneActor::OnEnteredFocus);
    InteractableComponent->OnInteractionTriggered.Add(TScriptDelegate<void()>::Create(this, "OnInteractedWith", &ARuneActor::OnInteractedWith));
    Super::BeginPlay();
    const UWardConfig* Config = GetWardConfig();
    if (UNiagaraSystem* ThreadSystem = Config ? Config->RuneThreadParticleSystem : nullptr)
    {
        for (const auto& [Child, Spline] : RuneSplines)
        {
            // Spawned with auto-destroy and auto-activation off: the rune owns the component, and
            // its parameters are set before Activate starts it.
            UNiagaraComponent* Thread = Spline ? UNiagaraFunctionLibrary::SpawnSystemAttached(ThreadSystem, Spline, NAME_None, FVector(), FRotator(),
                                                                                               EAttachLocation::KeepRelativeOffset, false, false)
                                               : nullptr;
            if (!Thread)
            {
                continue;
            }
            ThreadEffects[Child] = Thread;
            // Scales with length to keep the thread equally dense: a spline of 400 units gets a
            // rate of 200, one of 100 units gets 50.
            Thread->SetFloatParameter(ThreadSpawnRate, 0.5f * Spline->GetSplineLength());
            Thread->SetFloatParameter(ThreadIntensity, 1.0f);
            Thread->SetBoolParameter(ThreadActive, true);
            Thread->SetSplineComponentParameter(ThreadSpline, Spline);
            Thread->Activate();
        }
    }
    for (const TSoftObjectPtr<ARuneActor>& Child : ChildRunes)
    {
        // Only children loaded at this moment are bound; this loop does not load the others.
        if (ARuneActor* Loaded = Child.Get())
        {
            ChildBindings.emplace_back(Loaded, Loaded->OnRuneDispelledNative.AddUObject(this, &ARuneActor::OnChildRuneDispelled));
        }
    }
    InteractableComponent->SetHighlight(EFocusHighlightType::Regular, false);
    InteractableComponent->NotifyInteractableUpdated();
}

void ARuneActor::EndPlay(EEndPlayReason Reason)
{
    for (const auto& [Child, Handle] : ChildBindings)
    {
        // A child may be gone before its parent; its delegate then needs no unbinding.
        if (ARuneActor* Loaded = Child.Get())
        {
            Loaded->OnRuneDispelledNative.Remove(Handle);
        }
    }
    ChildBindings.clear();
    InteractableComponent->RemoveBindingsOf(this);
    InteractableComponent->OnInteractionTriggered.RemoveAll(this);
    Super::EndPlay(Reason);
    for (const auto& [Child, Thread] : ThreadEffects)
    {
        StopEffect(Thread);
    }
    // StopEffect has destroyed the components, so the map must not keep their pointers.
    ThreadEffects.clear();
}
