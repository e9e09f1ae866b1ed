// The quest nodes that set the stage around a quest: particle effects and sounds on actors, sound-clue visuals,
// gameplay effects and post-process tags on the player, lights and slow motion.
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Abilities/GameplayEffect.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "Audio/AkGameplayStatics.h"
#include "Content/AssetManager.h"
#include "Core/Tasks.h"
#include "Framework/Actor.h"
#include "Framework/GameplayStatics.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/Pawn.h"
#include "Framework/StaticMesh.h"
#include "Framework/World.h"
#include "GameSystem/SlowMotionSubsystem.h"
#include "GameSystem/WorldStateSystemInterface.h"
#include "Object/ClassRegistration.h"
#include "AudioMusicSubsystem.h"
#include "Characters/QuillstoneCharacterBase.h"
#include "Components/OVAudioComponent.h"
#include "OVVoiceManager.h"
#include "PersistentIDProvider.h"
#include "Quest/QuestNodeApplyEffect.h"
#include "Quest/QuestNodeAudioBranchCompareMusicMacroState.h"
#include "Quest/QuestNodeAudioBranchComparePeekExplicitMusicState.h"
#include "Quest/QuestNodeAudioBranchContainsExplicitState.h"
#include "Quest/QuestNodeAudioPopMusicState.h"
#include "Quest/QuestNodeAudioPushMusicState.h"
#include "Quest/QuestNodeAudioReplaceExplicitMusicState.h"
#include "Quest/QuestNodeAudioSetMusicMacroState.h"
#include "Quest/QuestNodePlaySound.h"
#include "Quest/QuestNodePostAkEvents.h"
#include "Quest/QuestNodeSetAkRTPCValues.h"
#include "Quest/QuestNodeSetAkState.h"
#include "Quest/QuestNodeSetAkSwitches.h"
#include "Audio/SoundBase.h"
#include "Subsystem/OstraAudioPersistencySubsystem.h"
#include "Quest/QuestNodeManageFocusableSoundClue.h"
#include "Quest/QuestNodeManageLight.h"
#include "Quest/QuestNodePostProcess.h"
#include "Quest/QuestNodeSetSlowdown.h"
#include "Quest/QuestNodeSfxManager.h"
#include "Quest/QuestNodeSteps.h"
#include "Quest/QuestNodeVfxManager.h"
#include "QuestNodeServices.h"
#include "QuestSystemInterface.h"
#include "_New/QuestGraphInstance.h"

#include <limits>

// Runs one-shot and waiting quest nodes that play effects, sounds and music, and change tags,
// lights and time for a quest. The one-shot nodes do their work inside Activate and fire an output
// pin there. The particle, sound and sound-clue nodes instead create a controller through
// StageStartController. For particles and sounds that controller loads the asset, wakes its node
// to spawn or post on the resolved actors, and wakes it again once the last running instance has
// ended. That second wake relies on the controller's instance list, which has to hold exactly what
// is still running.
QS_IMPLEMENT_CLASS(UQuestNodeVfxManager, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, VfxToPlay);
    // Optional: when set, it is loaded in the same request as the effect and handed to each
    // spawned component as a static-mesh data interface under the name in StageMeshParameter.
    QS_PROPERTY(C, ParameterMesh);
    // Read when an instance is removed, not when it is spawned. Immediately cuts the particles
    // off, and other values let the living ones run out.
    QS_PROPERTY(C, StopMode);
})
QS_IMPLEMENT_CLASS(UQuestNodeVfxManager_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeSfxManager, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, ActorRef);
    QS_PROPERTY(C, SfxToPlay);
    QS_PROPERTY(C, bStopWhenAttachedToDestroyed);
    // In seconds. Activate multiplies it by 1000 for the sound engine, so 0.5 gives a fade of 500
    // ms.
    QS_PROPERTY(C, StopInterval);
    QS_PROPERTY(C, StopCurveInterpolation);
})
QS_IMPLEMENT_CLASS(UQuestNodeSfxManager_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeManageFocusableSoundClue, "Quillstone", [](auto& C) { QS_PROPERTY(C, ActorRef); })
QS_IMPLEMENT_CLASS(UQuestNodeManageFocusableSoundClue_Controller, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeApplyEffect, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, EffectToApply);
    // Turns the node around: the effect class is still looked up and loaded in the same way, but
    // is then taken off the player instead of applied.
    QS_PROPERTY(C, Remove);
})
QS_IMPLEMENT_CLASS(UQuestNodePostProcess, "Quillstone", [](auto& C) { QS_PROPERTY(C, EffectTag); })
QS_IMPLEMENT_CLASS(UQuestNodeAudioPushMusicState, "Quillstone", [](auto& C) { QS_PROPERTY(C, MusicTag); })
QS_IMPLEMENT_CLASS(UQuestNodeAudioPopMusicState, "Quillstone")
QS_IMPLEMENT_CLASS(UQuestNodeAudioReplaceExplicitMusicState, "Quillstone", [](auto& C) { QS_PROPERTY(C, MusicTag); })
QS_IMPLEMENT_CLASS(UQuestNodeAudioSetMusicMacroState, "Quillstone", [](auto& C) { QS_PROPERTY(C, MusicTag); })
QS_IMPLEMENT_CLASS(UQuestNodeAudioBranchCompareMusicMacroState, "Quillstone", [](auto& C) { QS_PROPERTY(C, MusicTag); })
QS_IMPLEMENT_CLASS(UQuestNodeAudioBranchComparePeekExplicitMusicState, "Quillstone", [](auto& C) { QS_PROPERTY(C, MusicTag); })
QS_IMPLEMENT_CLASS(UQuestNodeAudioBranchContainsExplicitState, "Quillstone", [](auto& C) { QS_PROPERTY(C, MusicTag); })
QS_IMPLEMENT_STRUCT(FPostEventData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, AkEvent);
    QS_PROPERTY(S, Actor);
    QS_PROPERTY(S, bStopWhenAttachedToDestroyed);
    QS_PROPERTY(S, EventName);
    QS_PROPERTY(S, IsPersistent);
    // Takes effect only together with a non-null OtherPersistent, and is handled even when AkEvent
    // itself is empty.
    QS_PROPERTY(S, RemovesOtherPersistent);
    // A single event here, whereas the field of the same name in FSetStateData is a list.
    QS_PROPERTY(S, OtherPersistent);
})
QS_IMPLEMENT_STRUCT(FSetSwitchData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, SwitchValue);
    QS_PROPERTY(S, Actor);
    QS_PROPERTY(S, SwitchGroup);
    QS_PROPERTY(S, SwitchState);
})
QS_IMPLEMENT_STRUCT(FSetRTPCValueData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, RTPCValue);
    QS_PROPERTY(S, Value);
    // Already in milliseconds and passed on unscaled, unlike StopInterval of the sound manager,
    // which is in seconds.
    QS_PROPERTY(S, InterpolationTimeMs);
    QS_PROPERTY(S, Actor);
    // The fallback name, used only when RTPCValue yields no asset.
    QS_PROPERTY(S, RTPC);
})
QS_IMPLEMENT_STRUCT(FSetStateData, "Quillstone", [](auto& S) {
    QS_PROPERTY(S, StateValue);
    QS_PROPERTY(S, StateGroup);
    QS_PROPERTY(S, State);
    QS_PROPERTY(S, IsPersistent);
    QS_PROPERTY(S, RemovesOtherPersistent);
    QS_PROPERTY(S, OtherPersistent);
})
QS_IMPLEMENT_CLASS(UQuestNodePostAkEvents, "Quillstone", [](auto& C) { QS_PROPERTY(C, EventData); })
QS_IMPLEMENT_CLASS(UQuestNodeSetAkSwitches, "Quillstone", [](auto& C) { QS_PROPERTY(C, SwitchData); })
QS_IMPLEMENT_CLASS(UQuestNodeSetAkRTPCValues, "Quillstone", [](auto& C) { QS_PROPERTY(C, RTCPValueData); })
QS_IMPLEMENT_CLASS(UQuestNodeSetAkState, "Quillstone", [](auto& C) { QS_PROPERTY(C, StateData); })
QS_IMPLEMENT_CLASS(UQuestNodePlaySound, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Sound);
    QS_PROPERTY(C, VolumeMultiplier);
    QS_PROPERTY(C, AudioType);
})
QS_IMPLEMENT_CLASS(UQuestNodeManageLight, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, Lights);
    QS_PROPERTY(C, bShow);
})
QS_IMPLEMENT_CLASS(UQuestNodeSetSlowdown, "Quillstone", [](auto& C) {
    // Exactly 1.0 selects the removal branch in Activate. Other values register a slowdown.
    QS_PROPERTY(C, TargetTimeDilation);
    QS_PROPERTY(C, SmoothDuration);
    QS_PROPERTY(C, bSetIgnoreCameraTickCompensation);
})

namespace
{
const FName StageInPin("In");
const FName StageOutPin("Out");
const FName StageStopPin("Stop");
const FName StageStoppedPin("Stopped");
const FName StageFinishedPin("Finished");
const FName StageMeshParameter("User.SMToDis");

// ReportError is not callable on a const node, so the constness is cast away here and callers can
// pass the node as they hold it.
void StageReport(const UQuestNode& Node, const char* Text) { const_cast<UQuestNode&>(Node).ReportError(FText::FromString(Text)); }

// The world of the run context wins; the node's own world is only the fallback. The result can
// still be null, so callers have to test it.
UWorld* StageNodeWorld(const FQuestRunContext& Context, const UQuestNode& Node) { return Context.World ? Context.World : Node.GetWorld(); }


// Gives back the controller already waiting for this node, or creates and starts one. Start
// therefore runs once per controller: a second "In" while the first is still waiting neither
// reloads nor plays again. The result is null when no controller of the requested type could be
// made.
template <typename TController>
TController* StageStartController(UQuestNodeWaitingBase& Node, FQuestRunContext& Context, UNodeBase::FGraphInstance* GraphInstance)
{
    auto* Controller = Cast<TController>(Node.FindWaitController(&Node));
    if (Controller)
    {
        return Controller;
    }
    Controller = Cast<TController>(Node.CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance)));
    if (Controller)
    {
        Controller->Start(Context);
    }
    return Controller;
}

// The managers' wake-ups: spawn or post once the assets loaded (holding the node without actors), end otherwise.
template <typename TController>
void StageOnManagerWoken(UQuestNodeWaitingBase& Node, FQuestNodeActivation& Activation, bool (TController::*Play)(), bool (*HasTemplate)(const TController&))
{
    // Index -2 together with a loaded template calls Play and fires no pin, so the node goes on
    // waiting for its instances, even if Play found no actor. Index -2 without a controller or
    // template, and index -1, both fire "Finished". Other indices are ignored.
    auto* Controller = Cast<TController>(Node.FindWaitController(&Node));
    if (Activation.InputIndex == -2 && Controller && HasTemplate(*Controller))
    {
        (Controller->*Play)();
        return;
    }
    if (Activation.InputIndex == -2 || Activation.InputIndex == -1)
    {
        Activation.TriggerOutputByName(StageFinishedPin);
    }
}

// Walks from the world to the first player's pawn, to its ability interface, to the component. A
// gap at one of these steps, such as a pawn that is not spawned yet, gives null.
UAbilitySystemComponent* StagePlayerAbilitySystem(const FQuestRunContext& Context, const UQuestNode& Node)
{
    const APawn* Pawn = UGameplayStatics::GetPlayerPawn(StageNodeWorld(Context, Node), 0);
    const auto* Interface = Pawn ? Cast<IAbilitySystemInterface>(Pawn) : nullptr;
    return Interface ? Interface->GetAbilitySystemComponent() : nullptr;
}
} // namespace

// --- particle effects ---

UQuestNodeVfxManager::UQuestNodeVfxManager()
{
    AddInputPin(StageInPin);
    AddInputPin(StageStopPin);
    AddOutputPin(StageFinishedPin);
    AddOutputPin(StageStoppedPin);
}

// Must name the same class that StageStartController and FindWaitController results are cast to in
// this node; with another class those casts would give null and the node would act as if nobody
// waited.
UClass* UQuestNodeVfxManager::GetControllerClass() const { return UQuestNodeVfxManager_Controller::StaticClass(); }

void UQuestNodeVfxManager::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() == StageInPin)
    {
        // With no asset there is nothing a controller could wait for, so the node reports the
        // problem and finishes at once, letting the graph move on.
        if (VfxToPlay.IsNull())
        {
            StageReport(*this, "No vfx specified");
            Activation.TriggerOutputByName(StageFinishedPin);
            return;
        }
        StageStartController<UQuestNodeVfxManager_Controller>(*this, Context, GraphInstance);
        return;
    }
    if (Activation.GetInputName() == StageStopPin)
    {
        // Removing instances this way does not lead to "Finished": RemoveInstance unsubscribes
        // from each component first, and only OnNiagaraSystemFinished sends the WakeAllEnded wake.
        // "Stopped" fires even when no controller was waiting.
        if (auto* Controller = Cast<UQuestNodeVfxManager_Controller>(FindWaitController(this)))
        {
            Controller->RemoveAllInstances();
        }
        Activation.TriggerOutputByName(StageStoppedPin);
    }
}

void UQuestNodeVfxManager::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    StageOnManagerWoken<UQuestNodeVfxManager_Controller>(*this, Activation, &UQuestNodeVfxManager_Controller::SpawnOnActors,
                                                          [](const UQuestNodeVfxManager_Controller& C) { return C.VfxTemplate != nullptr; });
}

void UQuestNodeVfxManager_Controller::Start(FQuestRunContext&)
{
    const auto* Owner = Cast<UQuestNodeVfxManager>(GetNode());
    // A live handle means a load is already under way, and a second request would overwrite it.
    if (!Owner || LoadHandle)
    {
        return;
    }
    // Both references are copied to the controller because OnAssetsLoaded resolves these copies
    // and does not go back to the node.
    VfxToPlay = Owner->VfxToPlay;
    ParameterMeshRef = Owner->ParameterMesh;
    // Effect and mesh travel in one request, so the callback comes once for both and the mesh is
    // ready before the first component is spawned.
    std::vector<FSoftObjectPath> Paths{VfxToPlay.ToSoftObjectPath()};
    if (!ParameterMeshRef.IsNull())
    {
        Paths.push_back(ParameterMeshRef.ToSoftObjectPath());
    }
    // The load can outlast the controller. The callback holds it weakly and does nothing if it has
    // gone by then.
    TWeakObjectPtr<UQuestNodeVfxManager_Controller> WeakThis(this);
    LoadHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(std::move(Paths), std::function<void()>([WeakThis] {
        if (UQuestNodeVfxManager_Controller* This = WeakThis.Get())
        {
            This->OnAssetsLoaded();
        }
    }));
}

void UQuestNodeVfxManager_Controller::OnAssetsLoaded()
{
    VfxTemplate = Cast<UNiagaraSystem>(VfxToPlay.Get());
    // Only the effect is essential. A mesh that is unset, or is not a static mesh, becomes null
    // here, and SpawnOnActor then leaves the component's mesh parameter alone.
    ParameterMesh = ParameterMeshRef.IsNull() ? nullptr : Cast<UStaticMesh>(ParameterMeshRef.Get());
    if (!VfxTemplate)
    {
        ReportError(FText::FromString("Cannot load vfx"));
        return;
    }
    QuestControllerWakeNode(*this, UQuestNodeVfxManager::WakeLoaded);
    // Once the handle is reset, the LoadHandle test in Start no longer holds off a second load.
    // From here on it is StageStartController that does so, by not calling Start on an existing
    // controller. Stop also copes with the empty handle.
    if (LoadHandle)
    {
        LoadHandle->ReleaseHandle();
        LoadHandle.reset();
    }
}

// Tells whether the reference resolved to at least one actor, not whether a component was spawned:
// bAny is set before SpawnOnActor, which may return without adding an instance.
bool UQuestNodeVfxManager_Controller::SpawnOnActors()
{
    const auto* Owner = Cast<UQuestNodeVfxManager>(GetNode());
    UWorld* World = QuestControllerWorld(*this);
    bool bAny = false;
    if (Owner && World)
    {
        FActorReferenceResolveContext(World, Owner->ActorRef).ResolveActors([this, &bAny](AActor* Actor) -> uint8 {
            if (Actor)
            {
                bAny = true;
                SpawnOnActor(*Actor);
            }
            return 0;
        });
    }
    if (!bAny)
    {
        ReportError(FText::FromString("No Actor found!"));
    }
    return bAny;
}

// Places the effect at the actor's root position at this moment, or at a default vector if the
// actor has no root. The component is not attached, so it stays there when the actor moves on.
void UQuestNodeVfxManager_Controller::SpawnOnActor(AActor& Actor)
{
    const USceneComponent* Root = Actor.GetRootComponent();
    const FVector Location = Root ? Root->GetComponentLocation() : FVector();
    // The two false arguments turn off auto-destroy and auto-activation. The controller therefore
    // has to destroy the component itself, and can subscribe and set the mesh before the first
    // particle appears.
    UNiagaraComponent* Component = UNiagaraFunctionLibrary::SpawnSystemAtLocation(&Actor, VfxTemplate, Location, FRotator(), FVector(1.0f, 1.0f, 1.0f),
                                                                                  false, false, ENCPoolMethod::None, true);
    if (!Component)
    {
        return;
    }
    VfxInstances.emplace_back(Component);
    Component->OnSystemFinished.AddUObject(this, &UQuestNodeVfxManager_Controller::OnNiagaraSystemFinished);
    if (ParameterMesh)
    {
        // Each component gets its own data interface, with that component as outer. The field
        // keeps just the one made last, so it is no way to reach the earlier ones.
        ParameterDataInterface = NewObject<UNiagaraDataInterfaceStaticMesh>(Component);
        ParameterDataInterface->SourceMode = ENDIStaticMesh_SourceMode::DefaultMeshOnly;
        ParameterDataInterface->DefaultMesh = ParameterMesh;
        Component->SetVariableObject(StageMeshParameter, ParameterDataInterface);
    }
    // Comes last on purpose: a system activated earlier could finish before the subscription, or
    // start without its mesh parameter.
    Component->Activate(true);
}

// Takes one instance off the list and winds its component down. Index must be valid. The list
// entry and the subscription both go before the deactivation, so a finish raised by deactivating
// cannot come back into OnNiagaraSystemFinished and touch the list again.
void UQuestNodeVfxManager_Controller::RemoveInstance(size_t Index)
{
    UNiagaraComponent* Component = VfxInstances[Index].Get();
    VfxInstances.erase(VfxInstances.begin() + std::ptrdiff_t(Index));
    // The component may have been destroyed along with its world or owner. Then dropping the stale
    // entry is all there is to do.
    if (!Component)
    {
        return;
    }
    Component->OnSystemFinished.RemoveAll(this);
    const auto* Owner = Cast<UQuestNodeVfxManager>(GetNode());
    // The instances are spawned unpooled: nothing would take one back, so each goes once its particles are gone.
    if (Owner && Owner->StopMode == EVfxStopMode::Immediately)
    {
        Component->DeactivateImmediate();
    }
    else
    {
        Component->Deactivate();
    }
    // Without living particles there is no later finish to wait for, so the component is destroyed
    // on the spot. This is the usual way out for an instance that ended by itself.
    if (!Component->HasLiveParticles())
    {
        Component->DestroyComponent();
        return;
    }
    // The lambda is tied to the component alone and not to the controller, so fading particles are
    // still cleaned up after the quest node and its controller are gone.
    TWeakObjectPtr<UNiagaraComponent> Dying(Component);
    Component->OnSystemFinished.AddLambda([Dying](UNiagaraComponent*) {
        if (UNiagaraComponent* Finished = Dying.Get())
        {
            Finished->DestroyComponent();
        }
    });
}

void UQuestNodeVfxManager_Controller::RemoveAllInstances()
{
    // RemoveInstance erases the entry it is given, so index 0 is a new instance on each pass and
    // the loop ends when the list is empty.
    while (!VfxInstances.empty())
    {
        RemoveInstance(0);
    }
}

// Called for each component that ends by itself. Only the one that empties the list wakes the
// node: with two actors, the first finish leaves one entry and sends nothing, the second leaves
// none and sends WakeAllEnded.
void UQuestNodeVfxManager_Controller::OnNiagaraSystemFinished(UNiagaraComponent* Component)
{
    for (size_t Index = 0; Index < VfxInstances.size(); ++Index)
    {
        if (VfxInstances[Index].Get() == Component)
        {
            RemoveInstance(Index);
            if (VfxInstances.empty())
            {
                QuestControllerWakeNode(*this, UQuestNodeVfxManager::WakeAllEnded);
            }
            // Leaves right after the removal, since the erase has shifted the entries behind Index
            // and a component is listed only once.
            return;
        }
    }
}

// Ends the instances first and then drops a load still in flight. Cancelling before releasing
// keeps the load callback from arriving at a controller that has already stopped.
void UQuestNodeVfxManager_Controller::Stop(FQuestRunContext&)
{
    RemoveAllInstances();
    if (LoadHandle)
    {
        LoadHandle->CancelHandle();
        LoadHandle->ReleaseHandle();
        LoadHandle.reset();
    }
    ParameterMesh = nullptr;
    ParameterDataInterface = nullptr;
}

// --- sounds ---

UQuestNodeSfxManager::UQuestNodeSfxManager()
{
    AddInputPin(StageInPin);
    AddInputPin(StageStopPin);
    AddOutputPin(StageFinishedPin);
    AddOutputPin(StageStoppedPin);
}

UClass* UQuestNodeSfxManager::GetControllerClass() const { return UQuestNodeSfxManager_Controller::StaticClass(); }

void UQuestNodeSfxManager::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() == StageInPin)
    {
        if (SfxToPlay.IsNull())
        {
            StageReport(*this, "No sfx specified");
            Activation.TriggerOutputByName(StageFinishedPin);
            return;
        }
        StageStartController<UQuestNodeSfxManager_Controller>(*this, Context, GraphInstance);
        return;
    }
    if (Activation.GetInputName() == StageStopPin)
    {
        // Asks for the fade but leaves the records alone. Each sound then ends through its own
        // end-of-event callback after the fade, and the last one sends WakeAllEnded, so here,
        // unlike with particles, a stop is still followed by the normal ending.
        const auto* Controller = Cast<UQuestNodeSfxManager_Controller>(FindWaitController(this));
        // True when at least one posted sound has not reported its end yet. A controller that is
        // still loading, or that found no actor, counts as not playing.
        const bool bPlaying = Controller && !Controller->SfxInstances.empty();
        if (Controller)
        {
            Controller->FadeOutAll(AkTimeMs(StopInterval * 1000.0f), AkCurveInterpolation(StopCurveInterpolation));
        }
        Activation.TriggerOutputByName(StageStoppedPin, bPlaying);
    }
}

void UQuestNodeSfxManager::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    StageOnManagerWoken<UQuestNodeSfxManager_Controller>(*this, Activation, &UQuestNodeSfxManager_Controller::PostOnActors,
                                                          [](const UQuestNodeSfxManager_Controller& C) { return C.SfxTemplate != nullptr; });
}

// The sound engine holds this object's raw address as the cookie of its posts, so the address has
// to be withdrawn before the memory goes away.
UQuestNodeSfxManager_Controller::~UQuestNodeSfxManager_Controller() { ForgetCallbacks(); }

// The controller passes itself as the cookie to PostEvent, so this one call withdraws the
// callbacks of all its posts. The sounds themselves play on.
void UQuestNodeSfxManager_Controller::ForgetCallbacks()
{
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        Device->CancelEventCallbackCookie(this);
    }
}

void UQuestNodeSfxManager_Controller::Start(FQuestRunContext&)
{
    const auto* Owner = Cast<UQuestNodeSfxManager>(GetNode());
    if (!Owner || LoadHandle)
    {
        return;
    }
    TWeakObjectPtr<UQuestNodeSfxManager_Controller> WeakThis(this);
    // The handle is kept after loading, unlike in the particle controller: OnAssetLoaded reads the
    // event from it, and it is released in Stop.
    LoadHandle = UAssetManager::GetStreamableManager().RequestAsyncLoad(Owner->SfxToPlay.ToSoftObjectPath(), std::function<void()>([WeakThis] {
        if (UQuestNodeSfxManager_Controller* This = WeakThis.Get())
        {
            This->OnAssetLoaded();
        }
    }));
}

void UQuestNodeSfxManager_Controller::OnAssetLoaded()
{
    UObject* Loaded = LoadHandle ? LoadHandle->GetLoadedAsset() : nullptr;
    // An asset of another type is treated like a failed load: the cast gives null, the error is
    // reported and no wake is sent.
    SfxTemplate = Cast<UAkAudioEvent>(Loaded);
    if (!SfxTemplate)
    {
        ReportError(FText::FromString("Cannot load vfx"));
        return;
    }
    QuestControllerWakeNode(*this, UQuestNodeSfxManager::WakeLoaded);
}

// Posts the event once per resolved actor and records the playing ids. As with the particles, the
// result says that an actor was found, not that a sound started: a missing emitter or audio device
// still leaves bAny true.
bool UQuestNodeSfxManager_Controller::PostOnActors()
{
    const auto* Owner = Cast<UQuestNodeSfxManager>(GetNode());
    UWorld* World = QuestControllerWorld(*this);
    FAkAudioDevice* Device = FAkAudioDevice::Get();
    bool bAny = false;
    if (Owner && World)
    {
        FActorReferenceResolveContext(World, Owner->ActorRef).ResolveActors([&](AActor* Actor) -> uint8 {
            if (!Actor)
            {
                return 0;
            }
            bAny = true;
            bool bCreated = false;
            // Takes the emitter belonging to the actor's root component. Whether it had to be
            // created for this, as reported in bCreated, makes no difference here.
            UAkComponent* Emitter = UAkGameplayStatics::GetAkComponent(Actor->GetRootComponent(), bCreated);
            if (!Emitter || !Device)
            {
                return 0;
            }
            // The flag sits on the emitter and not on the single post, so it also governs other
            // sounds played through the same emitter.
            Emitter->StopWhenOwnerDestroyed = Owner->bStopWhenAttachedToDestroyed;
            // The sound engine calls back on its own thread: the end is handled on the game thread.
            TWeakObjectPtr<UQuestNodeSfxManager_Controller> WeakThis(this);
            const AkPlayingID Id = Device->PostEvent(SfxTemplate, Emitter, AK_EndOfEvent,
                                                     [WeakThis](AkCallbackType Type, AkCallbackInfo* Info) {
                                                         if (Type != AK_EndOfEvent || !Info)
                                                         {
                                                             return;
                                                         }
                                                         // Info belongs to the sound engine and is valid only
                                                         // during the callback. The id is therefore copied
                                                         // out now, and a fresh info record is built around
                                                         // it on the game thread.
                                                         const AkPlayingID Ended = static_cast<AkEventCallbackInfo*>(Info)->playingID;
                                                         FGameThreadQueue::Enqueue([WeakThis, Ended] {
                                                             if (UQuestNodeSfxManager_Controller* This = WeakThis.Get())
                                                             {
                                                                 AkEventCallbackInfo GameThreadInfo;
                                                                 GameThreadInfo.playingID = Ended;
                                                                 This->OnSfxEnded(AK_EndOfEvent, &GameThreadInfo);
                                                             }
                                                         });
                                                     },
                                                     this);
            // A failed post brings no end-of-event callback. Recorded anyway, it would keep
            // SfxInstances from ever becoming empty, and the node would never get its
            // WakeAllEnded.
            if (Id != AK_INVALID_PLAYING_ID)
            {
                SfxInstances.push_back({Actor, Id});
            }
            return 0;
        });
    }
    if (!bAny)
    {
        ReportError(FText::FromString("No Actor found!"));
    }
    return bAny;
}

// Const because the list stays as it is: entries leave it through OnSfxEnded once the engine
// reports the end. A stop with 500 ms thus keeps its entries for about that half second.
void UQuestNodeSfxManager_Controller::FadeOutAll(AkTimeMs TransitionMs, AkCurveInterpolation Curve) const
{
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        for (const FQuestSfxInstance& Instance : SfxInstances)
        {
            Device->ExecuteActionOnPlayingID(AkActionOnEventType::Stop, Instance.PlayingId, TransitionMs, Curve);
        }
    }
}

void UQuestNodeSfxManager_Controller::RemoveInstance(size_t Index)
{
    // The id is copied before the erase, since the entry it came from no longer exists when the
    // stop is sent.
    const AkPlayingID Id = SfxInstances[Index].PlayingId;
    SfxInstances.erase(SfxInstances.begin() + std::ptrdiff_t(Index));
    if (FAkAudioDevice* Device = FAkAudioDevice::Get())
    {
        // A transition of 0 cuts the sound without a fade. The faded way out is FadeOutAll.
        Device->ExecuteActionOnPlayingID(AkActionOnEventType::Stop, Id, 0, AkCurveInterpolation::Linear);
    }
}

// Runs on the game thread with an info record in which the caller filled in only playingID, so no
// other field of it may be read here.
void UQuestNodeSfxManager_Controller::OnSfxEnded(AkCallbackType Type, AkCallbackInfo* Info)
{
    if (Type != AK_EndOfEvent || !Info)
    {
        return;
    }
    const AkPlayingID Ended = static_cast<AkEventCallbackInfo*>(Info)->playingID;
    for (size_t Index = 0; Index < SfxInstances.size(); ++Index)
    {
        // An id that is no longer listed matches nothing and is ignored. This covers an end that
        // was already queued for the game thread when Stop emptied the list.
        if (SfxInstances[Index].PlayingId == Ended)
        {
            RemoveInstance(Index);
            if (SfxInstances.empty())
            {
                QuestControllerWakeNode(*this, UQuestNodeSfxManager::WakeAllEnded);
            }
            return;
        }
    }
}

void UQuestNodeSfxManager_Controller::Stop(FQuestRunContext&)
{
    // Goes first, so that the hard stops below do not call back into a controller that is shutting
    // down.
    ForgetCallbacks();
    while (!SfxInstances.empty())
    {
        RemoveInstance(0);
    }
    if (LoadHandle)
    {
        LoadHandle->CancelHandle();
        LoadHandle->ReleaseHandle();
        LoadHandle.reset();
    }
}

// --- focusable sound clues ---

UQuestNodeManageFocusableSoundClue::UQuestNodeManageFocusableSoundClue()
{
    AddInputPin(FName("EnableVFX"));
    AddInputPin(FName("DisableVFX"));
    AddOutputPin(StageOutPin);
}

UClass* UQuestNodeManageFocusableSoundClue::GetControllerClass() const { return UQuestNodeManageFocusableSoundClue_Controller::StaticClass(); }

void UQuestNodeManageFocusableSoundClue::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    if (Activation.IsInput("EnableVFX"))
    {
        StageStartController<UQuestNodeManageFocusableSoundClue_Controller>(*this, Context, GraphInstance);
        // When a saved quest is restored, the controller is set up again but "Out" stays silent;
        // the nodes behind it are not triggered a second time.
        if (Context.Mode != EQuestActivationMode::Restore)
        {
            Activation.TriggerOutputByName(StageOutPin, true);
        }
        return;
    }
    if (Activation.IsInput("DisableVFX"))
    {
        // Only a node whose "EnableVFX" has set up a controller passes the event on. Without one,
        // the actors are not even resolved.
        if (FindWaitController(this))
        {
            FActorReferenceResolveContext(StageNodeWorld(Context, *this), ActorRef).ResolveActors([](AActor* Actor) -> uint8 {
                if (Actor)
                {
                    // The event is found by its name on the actor, so this text has to match the
                    // event in the actor's script.
                    Actor->CallScriptEventByName(FName("DisableVFX"));
                }
                return 0;
            });
        }
        Activation.SetResult(std::numeric_limits<int32>::max());
    }
}

UQuestNodeManageFocusableSoundClue_Controller::UQuestNodeManageFocusableSoundClue_Controller() = default;
// Both are defined here, where the watcher's full type is known, because destroying the owned
// Watcher needs it.
UQuestNodeManageFocusableSoundClue_Controller::~UQuestNodeManageFocusableSoundClue_Controller() = default;

void UQuestNodeManageFocusableSoundClue_Controller::Start(FQuestRunContext&)
{
    const auto* Owner = Cast<UQuestNodeManageFocusableSoundClue>(GetNode());
    // An existing Watcher means the reference is already being watched; a second one would send
    // the actors the event again.
    if (!Owner || Watcher)
    {
        return;
    }
    Watcher = std::make_unique<FQuestActorReferenceWatcher>(QuestControllerWorld(*this), Owner->ActorRef);
    const auto Enable = [](AActor* Actor) {
        if (Actor)
        {
            Actor->CallScriptEventByName(FName("EnableVFX"));
        }
    };
    // The same function serves both callbacks of the watcher, so an actor reported through either
    // of them gets "EnableVFX".
    Watcher->Start(Enable, Enable);
}

// --- gameplay effects, post-process, lights, slow motion ---

UQuestNodeApplyEffect::UQuestNodeApplyEffect()
{
    AddInputPin(StageInPin);
    AddOutputPin(StageOutPin);
    // Maps each effect type to the object path of its class. The ending "_C" is needed: it names
    // the generated class of the blueprint, which is what a soft class pointer can load, and not
    // the blueprint asset.
    EffectClassPaths = {
        {EEffectType::SetVampireTraversalForDemo, FString()},
        {EEffectType::SetVampireTraversalForQ001,
         "/Game/_Quillstone/Player/Abilities/AntiGrav/Debug/GE_SetVampireTraversalForQ001_TEMP.GE_SetVampireTraversalForQ001_TEMP_C"},
        {EEffectType::SetVampireTraversalForQ104,
         "/Game/_Quillstone/Player/Abilities/AntiGrav/Debug/GE_SetVampireTraversalForQ104_TEMP.GE_SetVampireTraversalForQ104_TEMP_C"},
        {EEffectType::SetActiveAbilitiesForDemo, FString()},
        {EEffectType::StoryPoison, "/Game/_Quillstone/Combat/Effects/Persistent/GE_StoryPoison.GE_StoryPoison_C"},
    };
}

const FString& UQuestNodeApplyEffect::GetEffectClassPath(EEffectType Type) const
{
    // Static because the method returns a reference: it must still be valid after the return when
    // the type has no entry.
    static const FString None;
    const auto Found = EffectClassPaths.find(Type);
    return Found != EffectClassPaths.end() ? Found->second : None;
}

void UQuestNodeApplyEffect::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() != StageInPin)
    {
        return;
    }
    // Fired before the work, so the graph goes on whether or not the effect can be loaded or the
    // player has an ability system.
    Activation.TriggerOutputByName(StageOutPin);
    const FString& Path = GetEffectClassPath(EffectToApply);
    // An empty path, as returned for an unmapped type, skips the load and ends in the early return
    // below. Otherwise the class is loaded synchronously, which can hold up the game thread if it
    // is not in memory yet.
    UClass* EffectClass = Path.empty() ? nullptr : TSoftClassPtr<UGameplayEffect>(FSoftObjectPath(Path)).LoadSynchronous();
    UAbilitySystemComponent* Abilities = EffectClass ? StagePlayerAbilitySystem(Context, *this) : nullptr;
    if (!Abilities)
    {
        return;
    }
    const FGameplayEffectContextHandle EffectContext = Abilities->MakeEffectContext();
    if (Remove)
    {
        // The null instigator matches effects from whatever source, and -1 removes all stacks
        // instead of a set number.
        Abilities->RemoveActiveGameplayEffectBySourceEffect(EffectClass, nullptr, -1);
        return;
    }
    const FGameplayEffectSpecHandle Spec = Abilities->MakeOutgoingSpec(EffectClass, 0.0f, EffectContext);
    if (Spec.IsValid())
    {
        Abilities->ApplyGameplayEffectSpecToSelf(*Spec.Data);
    }
}

// The names are kept in members, and the same members serve for adding the pins and for comparing
// in Activate, so the two cannot drift apart.
UQuestNodePostProcess::UQuestNodePostProcess() : StopInputName(StageStopPin), StoppedOutputName(StageStoppedPin)
{
    AddInputPin(StopInputName);
    AddOutputPin(StoppedOutputName);
}

void UQuestNodePostProcess::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UAbilitySystemComponent* Abilities = StagePlayerAbilitySystem(Context, *this);
    if (Abilities && Activation.GetInputName() == StageInPin)
    {
        // Loose tags are counted by the ability system, and no effect takes them off again. The
        // tag stays on the player until a matching "Stop" removes it.
        Abilities->AddLooseGameplayTag(EffectTag);
    }
    else if (Abilities && Activation.GetInputName() == StopInputName)
    {
        Abilities->RemoveLooseGameplayTag(EffectTag);
        Activation.TriggerOutputByName(StoppedOutputName);
        return;
    }
    Activation.TriggerOutputByName(StageOutPin);
}

UQuestNodeManageLight::UQuestNodeManageLight()
{
    AddInputPin(StageInPin);
    AddOutputPin(StageOutPin);
}

void UQuestNodeManageLight::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() == StageInPin)
    {
        if (UWorldStateSystemInterface* WorldState = QuestNodeGameService<UWorldStateSystemInterface>(*this))
        {
            for (const TSoftObjectPtr<AActor>& Light : Lights)
            {
                // Lights are addressed by path and not by pointer, so a light in a level that is
                // not loaded can be switched as well. All lights of the node get the same bShow.
                WorldState->SetActorVisibility(Light.ToSoftObjectPath().ToString(), bShow);
            }
        }
    }
    Activation.TriggerOutputByName(StageOutPin);
}

void UQuestNodeSetSlowdown::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UWorld* World = StageNodeWorld(Context, *this);
    USlowMotionSubsystem* SlowMotion = World ? World->GetSubsystem<USlowMotionSubsystem>() : nullptr;
    // Without a usable subsystem no pin fires and the graph stops at this node, unlike the light
    // and music-changing nodes, which fire "Out" regardless.
    if (!SlowMotion || SlowMotion->IsGarbage())
    {
        return;
    }
    // 1.0 is normal speed, so it means "no slowdown". The comparison is exact: 0.3 registers a
    // slowdown, and so would 0.99, while 1.0 removes one. SmoothDuration plays no part in the
    // removal.
    if (TargetTimeDilation != 1.0f)
    {
        // The tag speaks to animation notifies only; where nothing registers it, it stays empty.
        SlowMotion->AddSlowdown(this, TargetTimeDilation, SmoothDuration, FGameplayTag::RequestGameplayTag(FName("Default"), false), bSetIgnoreCameraTickCompensation);
    }
    else
    {
        SlowMotion->RemoveSlowdown(this);
    }
    Activation.TriggerOutputByName(StageOutPin);
}

// --- music ---

namespace
{
const FName StageTruePin("True");
const FName StageFalsePin("False");

// Pins for nodes with a single way through. Activate in these nodes does not look at the input's
// name, since there is only this one.
void StageInOutPins(UQuestNode& Node)
{
    Node.AddInputPin(StageInPin);
    Node.AddOutputPin(StageOutPin);
}

UAudioMusicSubsystem* StageMusic(const UQuestNode& Node) { return QuestNodeGameService<UAudioMusicSubsystem>(Node); }

// Pins for the asking nodes. They have no "Out": StageMusicBranch fires exactly one of the two
// answers, or none without a music service.
void StageBranchPins(UQuestNode& Node)
{
    Node.AddInputPin(StageInPin);
    Node.AddOutputPin(StageTruePin);
    Node.AddOutputPin(StageFalsePin);
}

// "True" or "False" by the test on the music service; nothing without one, so the node waits.
void StageMusicBranch(const UQuestNode& Node, FQuestNodeActivation& Activation, const std::function<bool(const UAudioMusicSubsystem&)>& Test)
{
    if (const UAudioMusicSubsystem* Music = StageMusic(Node))
    {
        Activation.TriggerOutputByName(Test(*Music) ? StageTruePin : StageFalsePin);
    }
}
} // namespace

UQuestNodeAudioPushMusicState::UQuestNodeAudioPushMusicState() { StageInOutPins(*this); }

void UQuestNodeAudioPushMusicState::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // A missing music service is passed over and "Out" still fires, so a quest does not hang on
    // its music. The other nodes that change music keep to the same rule.
    if (UAudioMusicSubsystem* Music = StageMusic(*this))
    {
        Music->PushExplicitMusicState(MusicTag);
    }
    Activation.TriggerOutputByName(StageOutPin);
}

UQuestNodeAudioPopMusicState::UQuestNodeAudioPopMusicState() { StageInOutPins(*this); }

void UQuestNodeAudioPopMusicState::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UAudioMusicSubsystem* Music = StageMusic(*this))
    {
        Music->PopExplicitMusicState();
    }
    Activation.TriggerOutputByName(StageOutPin);
}

UQuestNodeAudioReplaceExplicitMusicState::UQuestNodeAudioReplaceExplicitMusicState() { StageInOutPins(*this); }

void UQuestNodeAudioReplaceExplicitMusicState::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UAudioMusicSubsystem* Music = StageMusic(*this))
    {
        Music->ReplaceExplicitMusicState(MusicTag);
    }
    Activation.TriggerOutputByName(StageOutPin);
}

UQuestNodeAudioSetMusicMacroState::UQuestNodeAudioSetMusicMacroState() { StageInOutPins(*this); }

void UQuestNodeAudioSetMusicMacroState::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    if (UAudioMusicSubsystem* Music = StageMusic(*this))
    {
        // Sets the macro state, which the service handles through calls of its own, apart from the
        // explicit states that the push, pop and replace nodes work on.
        Music->SetMacroMusicState(MusicTag);
    }
    Activation.TriggerOutputByName(StageOutPin);
}

UQuestNodeAudioBranchCompareMusicMacroState::UQuestNodeAudioBranchCompareMusicMacroState() { StageBranchPins(*this); }

void UQuestNodeAudioBranchCompareMusicMacroState::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // The lambda may capture this because the test runs before StageMusicBranch returns. The tags
    // are compared with ==, so a related but different tag gives "False".
    StageMusicBranch(*this, Activation, [this](const UAudioMusicSubsystem& Music) { return Music.GetMacroMusicState() == MusicTag; });
}

UQuestNodeAudioBranchComparePeekExplicitMusicState::UQuestNodeAudioBranchComparePeekExplicitMusicState() { StageBranchPins(*this); }

void UQuestNodeAudioBranchComparePeekExplicitMusicState::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Looks only at the state that peeking returns. To find a tag that is set but covered by a
    // later push, the contains node below is the one to use.
    StageMusicBranch(*this, Activation, [this](const UAudioMusicSubsystem& Music) { return Music.PeekExplicitMusicState() == MusicTag; });
}

UQuestNodeAudioBranchContainsExplicitState::UQuestNodeAudioBranchContainsExplicitState() { StageBranchPins(*this); }

void UQuestNodeAudioBranchContainsExplicitState::Activate(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    StageMusicBranch(*this, Activation, [this](const UAudioMusicSubsystem& Music) { return Music.ContainsExplicitState(MusicTag); });
}

// --- sound-engine records ---

namespace
{
UOstraAudioPersistencySubsystem* StageAudioPersistency(const FQuestRunContext& Context, const UQuestNode& Node)
{
    UWorld* World = StageNodeWorld(Context, Node);
    return World ? World->GetSubsystem<UOstraAudioPersistencySubsystem>() : nullptr;
}

// The actors the reference resolves to, in its order.
std::vector<AActor*> StageResolvedActors(UWorld* World, const FActorReference& Reference)
{
    std::vector<AActor*> Actors;
    // The result is empty for a missing world, for a record with no reference, and for a reference
    // that matches nobody. A caller that must tell these apart has to test ReferenceType itself,
    // as the event node does.
    if (World && Reference.ReferenceType)
    {
        FActorReferenceResolveContext(World, Reference).ResolveActors([&Actors](AActor* Actor) -> uint8 {
            if (Actor)
            {
                Actors.push_back(Actor);
            }
            return 0;
        });
    }
    return Actors;
}

// The game audio component that speaks for the actor: a game character's own, else one the actor holds.
UOVAudioComponent* StageAudioComponentOf(AActor& Actor)
{
    if (const auto* Character = Cast<AQuillstoneCharacterBase>(&Actor))
    {
        // For a character this is final: if it has no voice-over component, the result is null and
        // its other components are not searched.
        return Character->GetVoiceoverAudioComponent();
    }
    return Actor.FindComponentByClass<UOVAudioComponent>();
}

// A character's audio component, or for another actor its game audio component or plain emitter; null when the
// statics must address the actor itself.
UAkComponent* StageSoundObjectOf(AActor& Actor)
{
    if (Cast<AQuillstoneCharacterBase>(&Actor))
    {
        return StageAudioComponentOf(Actor);
    }
    // Asked for before the plain emitter, because a search for UAkComponent would accept the game
    // component too and could return whichever of them comes first.
    if (UOVAudioComponent* Audio = Actor.FindComponentByClass<UOVAudioComponent>())
    {
        return Audio;
    }
    return Actor.FindComponentByClass<UAkComponent>();
}

// 0 stands for "no id", both for actors that do not provide one and for providers that return 0.
// Callers must not register anything under it.
int32 StagePersistentIdOf(const AActor& Actor)
{
    const auto* Provider = Cast<IPersistentIDProvider>(const_cast<AActor*>(&Actor));
    return Provider ? Provider->GetPersistentID() : 0;
}
} // namespace

UQuestNodePostAkEvents::UQuestNodePostAkEvents() { StageInOutPins(*this); }

void UQuestNodePostAkEvents::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UOstraAudioPersistencySubsystem* Persistency = StageAudioPersistency(Context, *this);
    for (const FPostEventData& Record : EventData)
    {
        const UAkAudioEvent* Event = Record.AkEvent.LoadSynchronous();
        // Handled before the test for an empty event, so a record may consist of the removal
        // alone.
        if (Record.RemovesOtherPersistent && !Record.OtherPersistent.IsNull())
        {
            if (const UAkAudioEvent* Other = Record.OtherPersistent.LoadSynchronous(); Other && Persistency)
            {
                Persistency->RemovePersistentEvent(Other);
            }
        }
        if (!Event)
        {
            continue;
        }
        // A record without a reference is posted without an actor and is never made persistent, as
        // there is no id to file it under. A reference that is set but matches nobody posts
        // nothing at all, because the loop below then has no actors.
        if (!Record.Actor.ReferenceType)
        {
            UAkGameplayStatics::PostEvent(Event, nullptr);
            continue;
        }
        for (AActor* Actor : StageResolvedActors(StageNodeWorld(Context, *this), Record.Actor))
        {
            if (UOVAudioComponent* Audio = StageAudioComponentOf(*Actor))
            {
                PostAudioEventOnComponent(Audio, Event);
            }
            else
            {
                PostAudioEventOnActor(Event, Actor);
            }
            // The event has already been posted at this point. An actor without a persistent id
            // still plays it, but the event is not recorded for that actor.
            if (const int32 Id = StagePersistentIdOf(*Actor); Record.IsPersistent && Id != 0 && Persistency)
            {
                Persistency->AddPersistentEvent(Event, Id);
            }
        }
    }
    Activation.TriggerOutputByName(StageOutPin);
}

UQuestNodeSetAkSwitches::UQuestNodeSetAkSwitches() { StageInOutPins(*this); }

void UQuestNodeSetAkSwitches::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    for (const FSetSwitchData& Record : SwitchData)
    {
        const UAkSwitchValue* Value = Record.SwitchValue.LoadSynchronous();
        const std::vector<AActor*> Actors = StageResolvedActors(StageNodeWorld(Context, *this), Record.Actor);
        // Differs from the event node: a reference that matches nobody is treated like no
        // reference, and the switch is set with a null actor.
        if (Actors.empty())
        {
            UAkGameplayStatics::SetSwitch(Value, nullptr, Record.SwitchGroup, Record.SwitchState);
            continue;
        }
        for (AActor* Actor : Actors)
        {
            UAkComponent* Target = StageSoundObjectOf(*Actor);
            // The routes go from special to general: the game component and the plain emitter both
            // need the switch asset. If the asset is missing, or the actor has no sound object,
            // the statics get the actor along with the record's group and state names.
            if (auto* Audio = Cast<UOVAudioComponent>(Target); Audio && Value)
            {
                SetSwitchOnComponent(Audio, Value);
            }
            else if (Target && Value)
            {
                Target->SetSwitch(Value->GroupName, Value->ValueName);
            }
            else
            {
                UAkGameplayStatics::SetSwitch(Value, Actor, Record.SwitchGroup, Record.SwitchState);
            }
        }
    }
    Activation.TriggerOutputByName(StageOutPin);
}

UQuestNodeSetAkRTPCValues::UQuestNodeSetAkRTPCValues() { StageInOutPins(*this); }

void UQuestNodeSetAkRTPCValues::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    for (const FSetRTPCValueData& Record : RTCPValueData)
    {
        UAkRtpc* Parameter = Record.RTPCValue.LoadSynchronous();
        // A parameter asset is addressed by its own name, else by the record's.
        const FName Name = Parameter ? Parameter->GetParameterName() : Record.RTPC;
        const std::vector<AActor*> Actors = StageResolvedActors(StageNodeWorld(Context, *this), Record.Actor);
        if (Actors.empty())
        {
            UAkGameplayStatics::SetRTPCValue(Name, Record.Value, Record.InterpolationTimeMs, nullptr);
            continue;
        }
        for (AActor* Actor : Actors)
        {
            UAkComponent* Target = StageSoundObjectOf(*Actor);
            // The game component takes the parameter asset itself, so a record that carries only a
            // name goes to the device instead, with the same emitter as target. The statics are
            // left for actors without a sound object or a run without an audio device.
            if (auto* Audio = Cast<UOVAudioComponent>(Target); Audio && Parameter)
            {
                SetRtpcOnComponent(Audio, Parameter, Record.Value, Record.InterpolationTimeMs);
            }
            else if (FAkAudioDevice* Device = Target ? FAkAudioDevice::Get() : nullptr)
            {
                Device->SetRTPCValue(Name, Record.Value, Record.InterpolationTimeMs, Target);
            }
            else
            {
                UAkGameplayStatics::SetRTPCValue(Name, Record.Value, Record.InterpolationTimeMs, Actor);
            }
        }
    }
    Activation.TriggerOutputByName(StageOutPin);
}

UQuestNodeSetAkState::UQuestNodeSetAkState() { StageInOutPins(*this); }

void UQuestNodeSetAkState::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    UOstraAudioPersistencySubsystem* Persistency = StageAudioPersistency(Context, *this);
    for (const FSetStateData& Record : StateData)
    {
        // Old states are forgotten before the new one is recorded. If the list also contains this
        // record's own StateValue, that state is removed here and added again below, and so
        // remains persistent.
        if (Record.RemovesOtherPersistent && Persistency)
        {
            for (const TSoftObjectPtr<UAkStateValue>& Other : Record.OtherPersistent)
            {
                if (const UAkStateValue* Forgotten = Other.LoadSynchronous())
                {
                    // The removal takes numeric ids, made from the group and value names, while
                    // adding further down takes the asset itself.
                    Persistency->RemovePersistentState(FAkAudioDevice::GetIDFromString(Forgotten->GroupName.ToString()),
                                                       FAkAudioDevice::GetIDFromString(Forgotten->ValueName.ToString()));
                }
            }
        }
        const UAkStateValue* Value = Record.StateValue.LoadSynchronous();
        // An empty StateValue skips only the setting. The removals above have already been done,
        // so a record can serve just to forget states.
        if (!Value)
        {
            continue;
        }
        UAkGameplayStatics::SetState(Value);
        if (Record.IsPersistent && Persistency)
        {
            Persistency->AddPersistentState(Value);
        }
    }
    Activation.TriggerOutputByName(StageOutPin);
}

UQuestNodePlaySound::UQuestNodePlaySound() { StageInOutPins(*this); }

void UQuestNodePlaySound::Activate(FQuestRunContext& Context, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Fired before the sound is loaded or played, so the nodes behind this one do not wait for it.
    Activation.TriggerOutputByName(StageOutPin);
    // World, type and volume are copied into the lambda and the node is not captured, because a
    // load may finish after the node is gone. The world is held weakly: if it has been torn down
    // by then, nothing is played.
    TWeakObjectPtr<UWorld> World(StageNodeWorld(Context, *this));
    const EAudioType Type = AudioType;
    const float Volume = VolumeMultiplier;
    auto Play = [World, Type, Volume](USoundBase* Loaded) {
        UWorld* Alive = World.Get();
        if (UAudioSystemInterface* Audio = Alive ? Alive->GetSubsystem<UAudioSystemInterface>() : nullptr)
        {
            Audio->PlaySound(Type, Loaded, Volume);
        }
    };
    // Only a sound that is set but not in memory takes the asynchronous way. One that is already
    // loaded plays within this call, without a round through the streaming manager.
    if (!Sound.IsNull() && !Sound.Get())
    {
        const TSoftObjectPtr<USoundBase> Pending = Sound;
        // The soft reference is captured by value and resolved again in the callback, when the
        // load has put the object in place.
        UAssetManager::GetStreamableManager().RequestAsyncLoad(Pending.ToSoftObjectPath(), std::function<void()>([Pending, Play] { Play(Pending.Get()); }));
        return;
    }
    Play(Sound.Get());
}
