/*
 * Plays a level sequence for a quest node: the node turns its Play and Stop pins into calls on a
 * wait controller, which handles fades, spawned characters, playback and cleanup. Start begins the
 * opening fade, loads the sequence and, if spawnable templates name pawn definitions, builds a
 * temporary community whose characters get bound to the sequence by tag. Playback waits on two
 * flags, bFading and bCommunityPending, and whichever clears last leads to Play. When the player
 * reports a stop, OnSequenceStop restores camera, cinematic mode and community, then wakes the
 * node so that it fires Completed.
 */
#include "Quest/QuestNodePlayLevelSequence.h"
#include "ActorStub.h"
#include "Activators/Community_AllEntries_FirstPhase_Activator.h"
#include "Actors/SpawnPoint.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematics/LevelSequence.h"
#include "Cinematics/MovieScene.h"
#include "CommunityDataSource.h"
#include "CommunityRow.h"
#include "Content/DataTable.h"
#include "EventLevelSequenceActor.h"
#include "EventLevelSequencePlayer.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "Quest/QuestNodeServices.h"
#include "PopulationSystemInterface.h"
#include "PopulationTypes.h"
#include "QuestHelperInterface.h"
#include "QuestSystemInterface.h"
#include "_New/QuestGraphInstance.h"

#include <cmath>

// Joins the two halves of the cutscene spawn: the generated rows name this tag as their spawn
// point tag, and the spawn point made in RunCommunity carries it. Both sides must use the same
// tag.
QS_DEFINE_NATIVE_TAG(TAG_Internal_CutsceneSpawnPoint, "Internal.CutsceneSpawnPoint");

QS_IMPLEMENT_CLASS(UQuestNodePlayLevelSequence, "Quillstone", [](auto& C) {
    // A fade needs both its flag and a time above 0. With the flag set and a time of 0, that fade
    // is skipped completely.
    QS_PROPERTY(C, bPerformFadeOutOnStart);
    QS_PROPERTY(C, StartFadeOutTime);
    QS_PROPERTY(C, bPerformFadeInOnStart);
    QS_PROPERTY(C, StartFadeInTime);
    QS_PROPERTY(C, bPerformFadeOutOnEnd);
    QS_PROPERTY(C, EndFadeOutTime);
    QS_PROPERTY(C, bPerformFadeInOnEnd);
    QS_PROPERTY(C, EndFadeInTime);
    QS_PROPERTY(C, ToggleCinematicMode);
    QS_PROPERTY(C, bHidePlayer);
    QS_PROPERTY(C, bTurnOffPlayerCollisions);
    QS_PROPERTY(C, bLockCamera);
    QS_PROPERTY(C, bAutoBindActorsByTag);
    QS_PROPERTY(C, bKeepActorTransforms);
    QS_PROPERTY(C, Sequence);
    QS_PROPERTY(C, PlayRate);
    QS_PROPERTY(C, AnimatedTransformsByGuid);
})
QS_IMPLEMENT_CLASS(UQuestNodePlayLevelSequence_Controller, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, LoadedSequence);
    QS_PROPERTY(C, SequencePlayer);
    QS_PROPERTY(C, GeneratedCommunity);
    QS_PROPERTY(C, CommunityActivator);
})

namespace
{
const FName SequencePlayPin("Play");
const FName SequenceStopPin("Stop");
const FName SequenceOutPin("Out");
const FName SequenceCompletedPin("Completed");
const FLinearColor FadeBlack(0.0f, 0.0f, 0.0f, 1.0f);

// The generated community's row of the spawnable template at Index.
FName CutsceneRowName(int32 Index) { return FName("CutsceneActor_" + std::to_string(Index)); }

APlayerController* FirstPlayer(UWorld* World) { return World ? World->GetFirstPlayerController() : nullptr; }
} // namespace

// --- node ---

UQuestNodePlayLevelSequence::UQuestNodePlayLevelSequence()
{
    AddInputPin(SequencePlayPin);
    AddInputPin(SequenceStopPin);
    AddOutputPin(SequenceOutPin);
    AddOutputPin(SequenceCompletedPin);
}

UClass* UQuestNodePlayLevelSequence::GetControllerClass() const { return UQuestNodePlayLevelSequence_Controller::StaticClass(); }

// Null means that no controller of this class is waiting for the node. Activate relies on that to
// decide whether Play has to create one.
UQuestNodePlayLevelSequence_Controller* UQuestNodePlayLevelSequence::FindController() const
{
    return Cast<UQuestNodePlayLevelSequence_Controller>(FindWaitController(this));
}

// Stop fires no output itself. Completed follows later through OnWakeUp, once the player has
// reported its stop to the controller. Any input other than Stop is handled as Play.
void UQuestNodePlayLevelSequence::Activate(FQuestRunContext& Context, FGraphInstance* GraphInstance, FQuestNodeActivation& Activation)
{
    if (Activation.GetInputName() == SequenceStopPin)
    {
        if (UQuestNodePlayLevelSequence_Controller* Controller = FindController(); Controller && Controller->LoadedSequence)
        {
            Controller->StopSequence();
        }
        return;
    }
    // One controller at a time: a second Play while the first is still waiting starts nothing new,
    // yet it still reaches the Out trigger below.
    if (!FindController())
    {
        if (auto* Controller = Cast<UQuestNodePlayLevelSequence_Controller>(CreateWaitController(Context, Cast<UQuestGraphInstance>(GraphInstance))))
        {
            Controller->Start(Context);
        }
    }
    // Out fires as soon as the controller has been started, not when the sequence ends. In any
    // other mode the controller is still created and started, but Out stays silent.
    if (Context.Mode == EQuestActivationMode::Normal)
    {
        Activation.TriggerOutputByName(SequenceOutPin, true);
    }
}

void UQuestNodePlayLevelSequence::OnWakeUp(FQuestRunContext&, FGraphInstance*, FQuestNodeActivation& Activation)
{
    // Must match the index that OnSequenceStop passes to WakeUpNodeAtInput. A wake-up with another
    // index fires nothing.
    if (Activation.InputIndex == WakeSequenceStopped)
    {
        Activation.TriggerOutputByName(SequenceCompletedPin);
    }
}

void UQuestNodePlayLevelSequence::PreloadAssets() { QuestNodePreloadAsset(Sequence.ToSoftObjectPath(), "UQuestNodePlayLevelSequence::PreloadAssets"); }

void UQuestNodePlayLevelSequence::ReleasePreloadedAssets() { QuestNodeReleasePreloadedAsset(Sequence.ToSoftObjectPath()); }

// Null until RunCommunity has built the table, and null again after StopCommunity, even while the
// controller is still waiting.
const UObject* UQuestNodePlayLevelSequence::GetCommunityDefinition() const
{
    const UQuestNodePlayLevelSequence_Controller* Controller = FindController();
    return Controller ? Controller->GeneratedCommunity : nullptr;
}

UCommunitySystemInterface* UQuestNodePlayLevelSequence::GetCommunitySystem() const
{
    const UQuestNodePlayLevelSequence_Controller* Controller = FindController();
    return Controller ? Controller->CommunitySystem.Get() : nullptr;
}

// --- controller ---

UQuestNodePlayLevelSequence_Controller::UQuestNodePlayLevelSequence_Controller() = default;
UQuestNodePlayLevelSequence_Controller::~UQuestNodePlayLevelSequence_Controller() = default;

const UQuestNodePlayLevelSequence* UQuestNodePlayLevelSequence_Controller::GetSequenceNode() const
{
    return Cast<UQuestNodePlayLevelSequence>(GetNode());
}

UWorld* UQuestNodePlayLevelSequence_Controller::ControllerWorld() const { return QuestControllerWorld(*this); }

APlayerCameraManager* UQuestNodePlayLevelSequence_Controller::FindCameraManager() const
{
    APlayerController* Player = FirstPlayer(ControllerWorld());
    return Player ? Player->PlayerCameraManager : nullptr;
}

// The order matters. The opening fade comes first so that bFading is already set when RunCommunity
// checks for existing characters; otherwise that check could start playback before the screen is
// black.
void UQuestNodePlayLevelSequence_Controller::Start(FQuestRunContext&)
{
    const UQuestNodePlayLevelSequence* Node = GetSequenceNode();
    UWorld* World = ControllerWorld();
    if (!Node || !World)
    {
        return;
    }
    bStopped = false;
    if (Node->bPerformFadeOutOnStart && Node->StartFadeOutTime > 0.0f)
    {
        // Without a camera manager bFading stays false, so a missing camera does not hold up the
        // sequence.
        if (APlayerCameraManager* Camera = FindCameraManager())
        {
            Camera->StartCameraFade(0.0f, 1.0f, Node->StartFadeOutTime, FadeBlack, false, true);
            bFading = true;
            BoundCamera = Camera;
            FadeHandle = Camera->OnCameraFadeStateChanged.AddUObject(this, &UQuestNodePlayLevelSequence_Controller::OnCameraFadeStateChange);
        }
    }
    if (!Node->Sequence.IsNull() && !LoadedSequence)
    {
        LoadedSequence = Node->Sequence.LoadSynchronous();
        if (LoadedSequence)
        {
            FMovieSceneSequencePlaybackSettings Settings;
            // A rate of 0 is replaced by 1, while other values pass through unchanged: 0 plays at
            // 1, 0.5 stays 0.5.
            Settings.PlayRate = Node->PlayRate == 0.0f ? 1.0f : Node->PlayRate;
            AEventLevelSequenceActor* SequenceActor = nullptr;
            SequencePlayer = UEventLevelSequencePlayer::CreateEventLevelSequencePlayer(World, LoadedSequence, Settings, SequenceActor);
            if (SequencePlayer)
            {
                StopHandle = SequencePlayer->OnStop.AddUObject(this, &UQuestNodePlayLevelSequence_Controller::OnSequenceStop);
            }
            if (SequenceActor && Node->bAutoBindActorsByTag)
            {
                BindingData = UVantrelBlueprintFunctionLibrary::BindSequenceActorsByTag(SequenceActor, FCinematicModeStateOverrides());
                bool bNeedsCommunity = false;
                for (const FQSSpawnableTemplate& Template : BindingData.SpawnableTemplates)
                {
                    // One template with a pawn definition is enough to need a community. Templates
                    // without one get no row and are not waited for.
                    bNeedsCommunity = bNeedsCommunity || Template.PawnDefinition;
                }
                if (bNeedsCommunity)
                {
                    StoredLevelSequenceActor = SequenceActor;
                    SpawnTransform = BindingData.SpawnTransform;
                    // An identity transform is read as "not given". RunCommunity then uses the
                    // transform of the first player's pawn, if there is one.
                    bSpawnTransformSet = !SpawnTransform.Equals(FTransform());
                    RunCommunity();
                }
            }
        }
    }
    // Covers the case with nothing to wait for. RunCommunity may already have started playback
    // when all characters were present at once; the second call then ends at the bPlaybackStarted
    // test.
    if (!bFading && !bCommunityPending)
    {
        Play();
    }
}

// Builds a data table in memory, registers and activates it as a community, places the spawn point
// and then listens for spawns. Without a community system it returns before bCommunityPending is
// set, so Start does not wait for characters.
void UQuestNodePlayLevelSequence_Controller::RunCommunity()
{
    UWorld* World = ControllerWorld();
    auto* Communities = World ? World->GetSubsystem<UCommunitySystemInterface>() : nullptr;
    if (!Communities)
    {
        return;
    }
    CommunitySystem = Communities;
    if (!bSpawnTransformSet)
    {
        APlayerController* Player = FirstPlayer(World);
        if (APawn* Pawn = Player ? Player->GetPawn() : nullptr)
        {
            SpawnTransform = Pawn->GetActorTransform();
        }
    }
    // One row per spawnable template that names an NPC definition: its characters spawn at the cutscene's point.
    GeneratedCommunity = NewObject<UDataTable>(this);
    GeneratedCommunity->SetRowStruct(FCommunityRow::StaticStruct());
    for (int32 Index = 0; Index < BindingData.SpawnableTemplates.Num(); ++Index)
    {
        const FQSSpawnableTemplate& Template = BindingData.SpawnableTemplates[Index];
        if (!Template.PawnDefinition)
        {
            continue;
        }
        FCommunityRow Row;
        Row.PawnClass = TSoftClassPtr<UObject>(Template.TemplateClass);
        Row.PawnDefinition = TSoftClassPtr<UObject>(Template.PawnDefinition);
        Row.SpawnPriority = ESpawnPriority::AlwaysSpawned;
        Row.SpawnStyle = ESpawnStyle::Instant;
        Row.SpawnPlace = ECommunityObjectType::SpawnPoint;
        Row.SpawnpointTag = TAG_Internal_CutsceneSpawnPoint;
        Row.Phases.emplace_back();
        // The row name keeps the template's own index, gaps included. If templates 0 and 2 have
        // pawn definitions and 1 has none, the rows are CutsceneActor_0 and CutsceneActor_2.
        // Binding and Play rebuild these names from the index, so the template array must keep its
        // order while the community is registered.
        GeneratedCommunity->AddRow(CutsceneRowName(Index), Row);
    }
    // The controller owns the source and registers it by reference, so it has to outlive the
    // registration. StopCommunity therefore unregisters it before resetting the pointer.
    CommunitySource = std::make_unique<FCommunityTableSource>(GeneratedCommunity);
    CommunityId = Communities->RegisterDataSource(*CommunitySource);
    if (!CommunityActivator)
    {
        CommunityActivator = NewObject<UCommunity_AllEntries_FirstPhase_Activator>(this);
    }
    FCommunityActivationParams Params;
    Params.CommunityId = CommunityId;
    Params.Activator = CommunityActivator;
    Params.Reason = RunCommunityRequester;
    Communities->ApplyActivation(Params);

    FActorSpawnParameters SpawnParams;
    // Deferred so that the tag can be added before FinishSpawning. The point then already carries
    // it when begin play registers it.
    SpawnParams.bDeferConstruction = true;
    if (auto* Point = Cast<ASpawnPoint>(World->SpawnActor(ASpawnPoint::StaticClass(), SpawnTransform, SpawnParams)))
    {
        Point->CommunityTags.AddTag(TAG_Internal_CutsceneSpawnPoint);
        // Its begin play registers it with the community system, and its end of play unregisters it.
        Point->FinishSpawning(SpawnTransform);
        SpawnPoint = Point;
    }
    // Set before the direct OnSpawnEvent call at the end, which returns at once while this flag is
    // false.
    bCommunityPending = true;
    if (auto* Population = World->GetSubsystem<UPopulationSystemInterface>())
    {
        SpawnHandle = Population->AddSpawnEventHandler([this](UPopulationSystemInterface::FOnSpawnEvent& Event) {
            return Event.AddUObject(this, &UQuestNodePlayLevelSequence_Controller::OnSpawnEvent);
        });
    }
    // Characters already there need no notification.
    OnSpawnEvent(ESpawnEventType::Spawn, 0);
}

// The event's type and id are ignored, because each event simply checks the whole cast again. Once
// everyone is bound the flag is cleared, and later events return at the first test.
void UQuestNodePlayLevelSequence_Controller::OnSpawnEvent(ESpawnEventType, uint32)
{
    if (!bCommunityPending || !BindCommunityActorsWhenAllExist())
    {
        return;
    }
    bCommunityPending = false;
    if (!bFading)
    {
        Play();
    }
}

// Binds all or nothing: pawns are collected first, and the sequence is touched only when each row
// has at least one stub and each stub has a pawn. With two rows where the second has a stub but no
// pawn yet, nothing is bound and the result is false, so the next spawn event tries again.
bool UQuestNodePlayLevelSequence_Controller::BindCommunityActorsWhenAllExist()
{
    UWorld* World = ControllerWorld();
    UCommunitySystemInterface* Communities = CommunitySystem.Get();
    auto* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr;
    if (!Communities || !Population || !CommunityId)
    {
        return false;
    }
    std::vector<std::pair<FName, std::vector<AActor*>>> ActorsByTag;
    bool bAllExist = true;
    for (int32 Index = 0; Index < BindingData.SpawnableTemplates.Num() && bAllExist; ++Index)
    {
        const FQSSpawnableTemplate& Template = BindingData.SpawnableTemplates[Index];
        if (!Template.PawnDefinition)
        {
            continue;
        }
        std::vector<AActor*> Actors;
        bool bHasStubs = false;
        Communities->ForEachStubOfEntry(CommunityId, CutsceneRowName(Index), [&](UActorStub* Stub) -> uint8 {
            AActor* Pawn = Stub ? Population->GetStubPawn(Stub->GetStubId()) : nullptr;
            // Recorded even when the pawn is missing. Without it, a row whose stubs do not exist
            // yet would look complete, since no stub would have reported a missing pawn.
            bHasStubs = true;
            bAllExist = bAllExist && Pawn;
            if (Pawn)
            {
                Actors.push_back(Pawn);
            }
            return 0;
        });
        bAllExist = bAllExist && bHasStubs;
        ActorsByTag.emplace_back(Template.BindingTag, std::move(Actors));
    }
    if (!bAllExist)
    {
        return false;
    }
    // If the sequence actor is gone, binding is skipped but the result is still true, so the wait
    // for characters ends.
    if (ALevelSequenceActor* SequenceActor = StoredLevelSequenceActor.Get())
    {
        for (const auto& [Tag, Actors] : ActorsByTag)
        {
            SequenceActor->SetBindingByTag(Tag, Actors);
        }
    }
    return true;
}

// Only the step from Fading to Faded ends the wait. The handler is removed before playback starts,
// so the later fades of this controller do not come back here.
void UQuestNodePlayLevelSequence_Controller::OnCameraFadeStateChange(ECameraFadeState OldState, ECameraFadeState NewState)
{
    if (OldState != ECameraFadeState::Fading || NewState != ECameraFadeState::Faded)
    {
        return;
    }
    UnbindFromFade();
    bFading = false;
    if (!bCommunityPending)
    {
        Play();
    }
}

// Reached from Start, OnSpawnEvent and OnCameraFadeStateChange. bPlaybackStarted is set only near
// the end, so a call that returns early does not block a later one, while a call after a
// successful start does nothing.
void UQuestNodePlayLevelSequence_Controller::Play()
{
    const UQuestNodePlayLevelSequence* Node = GetSequenceNode();
    UWorld* World = ControllerWorld();
    if (!Node || !World || bPlaybackStarted)
    {
        return;
    }
    if (!Node->Sequence.IsNull())
    {
        // Uses the asset the soft pointer resolves to now and falls back to the one loaded in
        // Start when it resolves to null.
        LoadedSequence = Node->Sequence.Get() ? Node->Sequence.Get() : LoadedSequence;
    }
    if (!LoadedSequence || !SequencePlayer)
    {
        // A sequence that did not load leaves the node waiting.
        return;
    }
    UCommunitySystemInterface* Communities = CommunitySystem.Get();
    auto* Population = World->GetSubsystem<UPopulationSystemInterface>();
    if (CommunityId && Communities && Population)
    {
        // Characters can be bound while the opening fade is still running, so they are switched to
        // visible here, where both waits are over.
        for (int32 Index = 0; Index < BindingData.SpawnableTemplates.Num(); ++Index)
        {
            Communities->ForEachStubOfEntry(CommunityId, CutsceneRowName(Index), [Population](UActorStub* Stub) -> uint8 {
                if (auto* Character = Cast<ACinematicCharacter>(Stub ? Population->GetStubPawn(Stub->GetStubId()) : nullptr))
                {
                    Character->SetVisibleInCinematic(true);
                }
                return 0;
            });
        }
    }
    if (const UMovieScene* Scene = LoadedSequence->GetMovieScene())
    {
        // Converts the playback range from ticks to seconds and then to display frames, rounded to
        // the nearest one. At 24000 ticks per second and 30 frames per second, a range of 120000
        // ticks is 5 seconds, so SequenceLength becomes 150.
        const double Seconds = Scene->GetTickResolution().AsSeconds(FFrameTime(FFrameNumber(int32(DiscreteSize(Scene->GetPlaybackRange())))));
        SequenceLength = int32(std::lround(Seconds * Scene->GetDisplayRate().AsDecimal()));
    }
    if (APlayerController* Player = FirstPlayer(World))
    {
        APlayerCameraManager* Camera = Player->PlayerCameraManager;
        if (Camera && Node->bPerformFadeInOnStart && Node->StartFadeInTime > 0.0f)
        {
            Camera->StartCameraFade(1.0f, 0.0f, Node->StartFadeInTime, FadeBlack);
        }
        if (Node->bPerformFadeOutOnEnd && Node->EndFadeOutTime > 0.0f)
        {
            const UMovieScene* Scene = LoadedSequence->GetMovieScene();
            const double LengthSeconds = Scene ? Scene->GetDisplayRate().AsSeconds(FFrameTime(FFrameNumber(SequenceLength))) : 0.0;
            // Starts the closing fade early enough to fit into the sequence length. With 150
            // frames at 30 per second and a fade of 1 second, the timer is set to 4 seconds. A
            // fade of 6 seconds gives -1, so it begins at once, as it does when there is no movie
            // scene and the length is 0.
            const float Delay = float(LengthSeconds) - Node->EndFadeOutTime;
            if (Delay > 0.0f)
            {
                World->GetTimerManager().SetTimer(EndFadeTimer, this, &UQuestNodePlayLevelSequence_Controller::PerformFadeOutOnEnd, Delay, false);
            }
            else
            {
                PerformFadeOutOnEnd();
            }
        }
        if (Node->ToggleCinematicMode)
        {
            SetPlayerCinematicMode(true);
        }
    }
    if (UQuestHelperInterface* Helper = GetQuestHelper(Node))
    {
        // Listeners are told before the player is started, so they can prepare for the sequence
        // ahead of its playback.
        Helper->OnQuestSequencePlayed.Broadcast(SequencePlayer, Node->ToggleCinematicMode);
    }
    bPlaybackStarted = true;
    PlaybackMarker = 0;
    SequencePlayer->Play();
}

// Runs from the timer or directly from Play, and both paths have already checked that
// EndFadeOutTime is above 0.
void UQuestNodePlayLevelSequence_Controller::PerformFadeOutOnEnd()
{
    const UQuestNodePlayLevelSequence* Node = GetSequenceNode();
    if (APlayerCameraManager* Camera = FindCameraManager(); Camera && Node)
    {
        Camera->StartCameraFade(0.0f, 1.0f, Node->EndFadeOutTime, FadeBlack, false, true);
    }
}

// Acts only on a change of mode, so leaving twice, first from OnSequenceStop and then from Stop,
// has no second effect. The flag changes only when a player exists, which keeps it in step with
// the calls actually made.
void UQuestNodePlayLevelSequence_Controller::SetPlayerCinematicMode(bool bEnter)
{
    const UQuestNodePlayLevelSequence* Node = GetSequenceNode();
    APlayerController* Player = FirstPlayer(ControllerWorld());
    if (!Node || !Player || bEnter == bInCinematicMode)
    {
        return;
    }
    bInCinematicMode = bEnter;
    Player->SetCinematicMode(bEnter, Node->bHidePlayer, true, true, Node->bLockCamera);
    if (bEnter)
    {
        APawn* Pawn = Player->GetPawn();
        // The pawn is remembered only if its collision was on. Leaving the mode then restores
        // exactly that pawn, and a pawn whose collision was already off is not switched on.
        if (Pawn && Node->bTurnOffPlayerCollisions && Pawn->GetActorEnableCollision())
        {
            Pawn->SetActorEnableCollision(false);
            PawnWithoutCollision = Pawn;
        }
        return;
    }
    if (AActor* Pawn = PawnWithoutCollision.Get())
    {
        Pawn->SetActorEnableCollision(true);
    }
    PawnWithoutCollision.Reset();
}

// Only asks the player to stop. The cleanup happens in OnSequenceStop, which is reached through
// the OnStop binding made in Start.
void UQuestNodePlayLevelSequence_Controller::StopSequence()
{
    if (SequencePlayer)
    {
        SequencePlayer->Stop();
    }
}

void UQuestNodePlayLevelSequence_Controller::OnSequenceStop()
{
    const UQuestNodePlayLevelSequence* Node = GetSequenceNode();
    UWorld* World = ControllerWorld();
    if (!Node || bStopped)
    {
        return;
    }
    // Set before the steps below, so that a repeated stop notification cannot run the cleanup or
    // wake the node twice. Start clears it again.
    bStopped = true;
    APlayerCameraManager* Camera = FindCameraManager();
    if (Node->bPerformFadeOutOnEnd && Node->EndFadeOutTime > 0.0f)
    {
        if (World)
        {
            // The sequence can stop before the closing fade is due. If a 5 second sequence with
            // its fade set for second 4 stops at second 2, the timer is cancelled and the camera
            // goes straight to black, which is where the fade-in below begins.
            World->GetTimerManager().ClearTimer(EndFadeTimer);
        }
        if (Camera)
        {
            Camera->SetCameraFullyFaded(true);
        }
    }
    if (Camera && Node->bPerformFadeInOnEnd && Node->EndFadeInTime > 0.0f)
    {
        Camera->StartCameraFade(1.0f, 0.0f, Node->EndFadeInTime, FadeBlack);
    }
    if (Node->ToggleCinematicMode)
    {
        SetPlayerCinematicMode(false);
    }
    if (UQuestHelperInterface* Helper = GetQuestHelper(Node))
    {
        Helper->OnQuestSequenceStopped.Broadcast(SequencePlayer, Node->ToggleCinematicMode);
    }
    if (Node->bAutoBindActorsByTag)
    {
        StopCommunity();
        UVantrelBlueprintFunctionLibrary::UnbindSequenceActors(BindingData);
    }
    // The stored transforms are applied after the actors have been unbound. The lookup covers
    // bindings of the root sequence and needs SequencePlayer, which stays set until Stop.
    if (Node->bKeepActorTransforms && SequencePlayer)
    {
        for (const auto& [Guid, Transform] : Node->AnimatedTransformsByGuid)
        {
            for (UObject* Bound : SequencePlayer->FindBoundObjects(Guid, FMovieSceneSequenceID::Root()))
            {
                if (auto* Actor = Cast<AActor>(Bound))
                {
                    Actor->SetActorTransform(Transform);
                }
            }
        }
    }
    if (UQuestSystemInterface* System = GetNode()->GetQuestSystem())
    {
        // Comes last, so the camera, cinematic mode, community and actor transforms are already
        // dealt with when the node fires Completed and the quest moves on.
        System->WakeUpNodeAtInput(GetNode()->GetNodeKey(), UQuestNodePlayLevelSequence::WakeSequenceStopped);
    }
}

// Runs from OnSequenceStop and again from Stop, and also when no community was made. Each step
// therefore tests for or tolerates an empty source, handle or spawn point.
void UQuestNodePlayLevelSequence_Controller::StopCommunity()
{
    UWorld* World = ControllerWorld();
    UCommunitySystemInterface* Communities = CommunitySystem.Get();
    if (Communities && CommunitySource)
    {
        Communities->UnregisterDataSource(CommunitySource->GetDataSourceObject());
    }
    if (auto* Population = World ? World->GetSubsystem<UPopulationSystemInterface>() : nullptr; Population && SpawnHandle.IsValid())
    {
        Population->RemoveSpawnEventHandler(SpawnHandle);
    }
    SpawnHandle = FDelegateHandle();
    if (ASpawnPoint* Point = SpawnPoint.Get())
    {
        Point->Destroy();
    }
    SpawnPoint.Reset();
    // An id of 0 stands for "no community" in Play and in the binding check. Clearing the pending
    // flag as well makes a late spawn event return without starting playback.
    CommunityId = 0;
    bCommunityPending = false;
    CommunitySource.reset();
    GeneratedCommunity = nullptr;
    CommunityActivator = nullptr;
}

void UQuestNodePlayLevelSequence_Controller::UnbindFromFade()
{
    // Uses the camera manager that the handler was added to, which need not be the player's
    // current one.
    if (APlayerCameraManager* Camera = BoundCamera.Get())
    {
        Camera->OnCameraFadeStateChanged.Remove(FadeHandle);
    }
    BoundCamera.Reset();
    FadeHandle = FDelegateHandle();
}

void UQuestNodePlayLevelSequence_Controller::UnbindFromPlayer()
{
    if (SequencePlayer)
    {
        SequencePlayer->OnStop.Remove(StopHandle);
    }
    StopHandle = FDelegateHandle();
}

// Detaches from the player and the camera first, so that neither can call back during teardown.
// With the OnStop binding gone, this path does not wake the node and so does not fire Completed.
void UQuestNodePlayLevelSequence_Controller::Stop(FQuestRunContext&)
{
    UnbindFromPlayer();
    UnbindFromFade();
    if (UWorld* World = ControllerWorld())
    {
        World->GetTimerManager().ClearTimer(EndFadeTimer);
    }
    if (bInCinematicMode)
    {
        // Needed when the controller ends before OnSequenceStop has run; otherwise the player
        // would stay in cinematic mode, possibly with the pawn's collision still off.
        SetPlayerCinematicMode(false);
    }
    StopCommunity();
    SequencePlayer = nullptr;
    LoadedSequence = nullptr;
    SequenceLength = 0;
    PlaybackMarker = -1;
    UVantrelBlueprintFunctionLibrary::UnbindSequenceActors(BindingData);
}
