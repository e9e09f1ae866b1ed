#include "Cinematic/CinematicCharacter.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/VoiceSet.h"
#include "Framework/Controller.h"
#include "Settings/CinematicSettings.h"
#include "Framework/World.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_STRUCT(FCinematicCharacterStateBase, "DialogueSystem")
QS_IMPLEMENT_CLASS(ACinematicCharacter, "DialogueSystem", [](auto& C) {
    QS_PROPERTY(C, bVisibleInCinematic);
    QS_PROPERTY(C, VoiceSet);
    QS_PROPERTY(C, VoiceTag);
})

namespace
{
const FName NAME_OnDialoguePlaybackStarted("OnDialoguePlaybackStarted");

UCinematicSubsystem* GetCinematics(const AActor& Actor)
{
    UWorld* World = Actor.GetWorld();
    return World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
}
} // namespace

bool ACinematicCharacter::IsHiddenByActorStub() const
{
    const auto* Binding = FindComponentByClass<UActorStubComponent>();
    const UActorStub* Stub = Binding ? Binding->GetStub() : nullptr;
    return Stub && Stub->IsInPostponedReveal();
}

void ACinematicCharacter::SetActorHiddenInGame(bool bNewHidden)
{
    const bool bShownByStub = !bNewHidden && IsHidden() && IsHiddenByActorStub();
    ACharacter::SetActorHiddenInGame(bNewHidden);
    if (bShownByStub)
    {
        OnShownByActorStub.Broadcast(this);
    }
}

void ACinematicCharacter::BeginPlay()
{
    if (UCinematicSubsystem* Cinematics = GetCinematics(*this))
    {
        Cinematics->OnPlaybackStarted.AddUnique(TScriptDelegate<void(UCinematicDialogue*, bool)>::Create(
            this, NAME_OnDialoguePlaybackStarted, &ACinematicCharacter::OnDialoguePlaybackStarted));
        DialogueFinishedHandle = Cinematics->OnDialogueFinished.AddUObject(this, &ACinematicCharacter::OnDialoguePlaybackFinished);
    }
    ACharacter::BeginPlay();
}

void ACinematicCharacter::OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool bWasStateKept)
{
    if (!Dialogue || !Dialogue->BindsCharacter(this))
    {
        return;
    }
    // The bindings live as long as the dialogue; a character that is gone no longer hears them, and a playback
    // that starts again does not bind them twice.
    Dialogue->OnLineStarted.RemoveAll(this);
    Dialogue->OnLineFinished.RemoveAll(this);
    const TWeakObjectPtr<UCinematicDialogue> Weak(Dialogue);
    Dialogue->OnLineStarted.AddWeakLambda(this, [this, Weak](const FGuid& LineGuid) {
        UCinematicDialogue* Playing = Weak.Get();
        ResponseStartedHandler(Playing, Playing && Playing->IsSpeakerOfLine(this, LineGuid));
    });
    Dialogue->OnLineFinished.AddWeakLambda(this, [this, Weak](const FGuid& LineGuid) {
        UCinematicDialogue* Playing = Weak.Get();
        ResponseFinishedHandler(Playing, Playing && Playing->IsSpeakerOfLine(this, LineGuid));
    });
}

void ACinematicCharacter::EndPlay(EEndPlayReason Reason)
{
    ACharacter::EndPlay(Reason);
    if (UCinematicSubsystem* Cinematics = GetCinematics(*this))
    {
        Cinematics->OnPlaybackStarted.Remove(this, NAME_OnDialoguePlaybackStarted);
        Cinematics->OnDialogueFinished.Remove(DialogueFinishedHandle);
    }
    DialogueFinishedHandle.Reset();
}

namespace
{
bool Contains(const std::vector<const UScriptStruct*>& Types, const UScriptStruct* Type)
{
    return std::find(Types.begin(), Types.end(), Type) != Types.end();
}
} // namespace

const std::vector<const UScriptStruct*>& ACinematicCharacter::GetCharacterStateTypes()
{
    if (!bStateTypesRegistered)
    {
        bStateTypesRegistered = true;
        RegisterCharacterStateTypes();
    }
    return StateTypes;
}

void ACinematicCharacter::AddCharacterStateType(const UScriptStruct* StateType)
{
    if (!StateType || !StateType->IsChildOf(FCinematicCharacterStateBase::StaticStruct()))
    {
        QS_LOG(LogCore, Warning, "ACinematicCharacter::AddCharacterStateType: %s refuses %s, which is not a character state", GetName().c_str(),
               StateType ? StateType->GetName().c_str() : "null");
        return;
    }
    if (!Contains(StateTypes, StateType))
    {
        StateTypes.push_back(StateType);
    }
}

void ACinematicCharacter::StoreCharacterStates(const FCinematicModeStateOverrides& Overrides)
{
    StoredStates.clear();
    const auto Store = [this, &Overrides](const UScriptStruct* Type) {
        if (!Type || !Type->IsChildOf(FCinematicCharacterStateBase::StaticStruct()) || Contains(Overrides.ExcludedStates, Type) ||
            Contains(Overrides.IgnoredStates, Type))
        {
            return;
        }
        FInstancedStruct State(Type);
        State.GetMutable<FCinematicCharacterStateBase>().Capture(*this);
        StoredStates.push_back(std::move(State));
    };
    for (const UScriptStruct* Type : std::vector<const UScriptStruct*>(GetCharacterStateTypes()))
    {
        Store(Type);
    }
    for (const UScriptStruct* Type : Overrides.AdditionalStatesToStore)
    {
        if (!Contains(StateTypes, Type))
        {
            Store(Type);
        }
    }
}

void ACinematicCharacter::RestoreCharacterStates()
{
    const std::vector<FInstancedStruct> States = std::move(StoredStates);
    StoredStates.clear();
    for (const FInstancedStruct& State : States)
    {
        State.Get<FCinematicCharacterStateBase>().Apply(*this);
    }
}

UAkAudioEvent* ACinematicCharacter::GetVoiceEvent(uint8 Kind, int32) const
{
    return Kind == 1 ? CombatGameplayVo : Kind == 2 ? CombatCinematicGameplayVo : nullptr;
}

void ACinematicCharacter::EnterCinematicMode(const FCinematicModeStateOverrides& Overrides)
{
    StoreCharacterStates(Overrides);
    SetCinematicMode(true);
}

void ACinematicCharacter::ExitCinematicMode()
{
    SetCinematicMode(false);
    RestoreCharacterStates();
}

void ACinematicCharacter::ResetControlRotationAfterDialogue()
{
    AController* Owner = GetController();
    if (!Owner)
    {
        return;
    }
    const USceneComponent* Root = GetRootComponent();
    const FVector Forward = Root ? Root->GetForwardVector() : FVector(1.0, 0.0, 0.0);
    Owner->SetControlRotation(FRotator(UCinematicSettings::Get()->PostDialogueCameraPitch, Forward.Rotation().Yaw, 0.0));
}
