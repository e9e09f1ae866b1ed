/*
 * Plays the level sequences of a dialogue and hides what cuts, jumps and sudden movement do to
 * cloth and animation. Each evaluation compares the camera with its last view, resets speaker
 * dynamics on a cut or pending jump, and queues garments that may need settling; a separate core
 * ticker then refreshes the moving bones, settles the queue and empties it. The node player adds
 * line markers, line skipping and a spawn register that hands spawned actors from one sequence to
 * the next within a frame. The last camera view, bone deadlines and kept actors are static, so
 * they carry over from player to player.
 */
#include "Cinematic/DialogueLevelSequencePlayer.h"
#include "Cinematic/CinematicAnimInstance.h"
#include "Cinematic/CinematicCharacter.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicNodeLevelSequencePlayer.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Cinematic/DialogueFreezeFrame.h"
#include "Cinematic/DialogueMovieSet.h"
#include "Cinematic/Nodes/CinematicNode.h"
#include "Animation/AnimInstance.h"
#include "Animation/ChaosClothComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Framework/Character.h"
#include "Cinematics/MovieSceneCustomBinding.h"
#include "Cinematics/MovieSceneSpawnRegister.h"
#include "Framework/GameInstance.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/PrimitiveComponent.h"
#include "Framework/SceneView.h"
#include "Framework/World.h"
#include "Framework/WorldContextSubsystem.h"
#include "MovieScene/DialogueSectionOrder.h"
#include "MovieScene/MovieSceneAkVoiceSection.h"
#include "Object/ClassRegistration.h"
#include "Settings/CinematicSettings.h"
#include "Settings/DialogueSystemConsoleVariables.h"
#include "Subsystem/OstraAudioMusicSubsystem.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

QS_IMPLEMENT_CLASS(UDialogueLevelSequencePlayer, "DialogueSystem")
QS_IMPLEMENT_CLASS(UCinematicNodeLevelSequencePlayer, "DialogueSystem")
QS_IMPLEMENT_CLASS(ADialogueLevelSequenceActor, "DialogueSystem")
QS_IMPLEMENT_CLASS(ACinematicNodeLevelSequenceActor, "DialogueSystem")
QS_IMPLEMENT_STRUCT(FPersistentSpawnableData, "DialogueSystem", [](auto& S) { QS_PROPERTY(S, SpawnableGuids); })
QS_IMPLEMENT_STRUCT(FPersistentSpawnablesCache, "DialogueSystem", [](auto& S) { QS_PROPERTY(S, SpawnableDataByPersistentKey); })

FTransform UDialogueLevelSequencePlayer::PreviousCameraView;
// World time up to which each bone of an actor still counts as moving. A new fast movement pushes
// the time further out.
std::vector<std::pair<TWeakObjectPtr<AActor>, std::map<FName, float>>> UDialogueLevelSequencePlayer::SignificantBoneDeadlines;
// The bones whose deadline has not passed, rebuilt on every ticker call and read by
// SettleCandidateCloth in the same call.
std::vector<std::pair<TWeakObjectPtr<AActor>, std::set<FName>>> UDialogueLevelSequencePlayer::SignificantlyMovingBones;
// Actors put aside by one player's spawn register for another's to pick up, which is why the list
// is static. An entry leaves it when it is taken, when the ticker finds it outdated, or when a
// dialogue finishes.
std::vector<UCinematicNodeLevelSequencePlayer::FKeptSpawnable> UCinematicNodeLevelSequencePlayer::KeptSpawnables;

namespace
{
// The dialogue actors' players are dialogue players, before the first actor is made.
const bool bDialoguePlayersRegistered =
    AActor::SetDefaultSubobjectClass(ADialogueLevelSequenceActor::StaticClass(), ALevelSequenceActor::SequencePlayerName,
                                     UDialogueLevelSequencePlayer::StaticClass()) &&
    AActor::SetDefaultSubobjectClass(ACinematicNodeLevelSequenceActor::StaticClass(), ALevelSequenceActor::SequencePlayerName,
                                     UCinematicNodeLevelSequencePlayer::StaticClass());

// Steps this short yield no speed: dividing by the near-zero delta of a halted frame would turn
// the smallest shift into a cut or a sudden movement.
constexpr float MinCutDeltaSeconds = 1e-4f;

// The identity transform stands for "no view recorded yet", so the first real view is stored
// without being compared with anything.
bool IsIdentityView(const FTransform& View) { return View.Equals(FTransform::Identity(), 1e-4); }

// The body and head cinematic anim instances of every bound speaker of the dialogue.
void ForEachSpeakerAnimInstance(const UCinematicDialogue* Dialogue, const std::function<void(UCinematicAnimInstanceBase&)>& Callback)
{
    if (!Dialogue)
    {
        return;
    }
    Dialogue->ForEachBoundSpeaker([&Callback](const FGameplayTag&, AActor* Actor) {
        const auto* Character = Cast<ACinematicCharacter>(Actor);
        if (!Character)
        {
            return;
        }
        // The cast gives both list entries the same pointer type, which the braced list needs.
        // Either instance may be null, so each is checked before the callback.
        for (UCinematicAnimInstanceBase* Instance : {static_cast<UCinematicAnimInstanceBase*>(Character->GetCinematicAnimInstance()), Character->GetCinematicHeadAnimInstance()})
        {
            if (Instance)
            {
                Callback(*Instance);
            }
        }
    });
}

// The box in component space carried into the world by the transform (the box round its moved corners).
FBox ClothBoxToWorld(const FBox& Local, const FTransform& ToWorld)
{
    FBox World;
    for (int32 Corner = 0; Corner < 8; ++Corner)
    {
        // The three bits of Corner choose the maximum or minimum per axis: corner 5 (binary 101)
        // takes Max.X, Min.Y and Max.Z. All eight corners are needed, because under a rotation the
        // two extreme corners alone no longer span the box.
        World += ToWorld.TransformPosition(FVector(Corner & 1 ? Local.Max.X : Local.Min.X, Corner & 2 ? Local.Max.Y : Local.Min.Y,
                                                   Corner & 4 ? Local.Max.Z : Local.Min.Z));
    }
    return World;
}

// What a garment's cloth covers in the world: its simulation's bounds when it runs one, else the component's own.
FBox ClothWorldBounds(const USceneComponent& Component)
{
    const FTransform ToWorld = Component.GetComponentTransform();
    if (const auto* Mesh = Cast<USkeletalMeshComponent>(&Component); Mesh && Mesh->ClothingSimulationBounds.bIsValid)
    {
        return ClothBoxToWorld(Mesh->ClothingSimulationBounds, ToWorld);
    }
    if (const auto* Cloth = Cast<UChaosClothComponent>(&Component); Cloth && Cloth->SimulationProxyBounds.bIsValid)
    {
        return ClothBoxToWorld(Cloth->SimulationProxyBounds, ToWorld);
    }
    if (const auto* Primitive = Cast<UPrimitiveComponent>(&Component))
    {
        return Primitive->CalcWorldBounds();
    }
    // A component without bounds becomes a box of no size at its own location. Its centre still
    // works for the distance and facing tests, but ClothBoxHolds finds no point inside it, so it
    // is not settled.
    return FBox(ToWorld.GetLocation(), ToWorld.GetLocation());
}

// The first local player's view without its near plane; none without a local player or its camera.
std::optional<FConvexVolume> ClothViewFrustum(const UWorld* World)
{
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    // A controller without a local player has no view of its own to test, so it counts as having
    // no camera.
    const APlayerCameraManager* Camera = Controller && Controller->GetLocalPlayer() ? Controller->PlayerCameraManager : nullptr;
    if (!Camera)
    {
        return std::nullopt;
    }
    FConvexVolume Frustum = BuildViewFrustum(Camera->GetCameraLocation(), Camera->GetCameraRotation(), Camera->GetFOVAngle(), Camera->DefaultAspectRatio);
    // This relies on BuildViewFrustum putting the near plane first; with another order a different
    // side of the view would be dropped. Without the near plane, a garment very close to the
    // camera still counts as in view.
    Frustum.Planes.erase(Frustum.Planes.begin());
    return Frustum;
}

// The point lies inside the box, not on its faces.
bool ClothBoxHolds(const FBox& Box, const FVector& Point)
{
    return Point.X > Box.Min.X && Point.X < Box.Max.X && Point.Y > Box.Min.Y && Point.Y < Box.Max.Y && Point.Z > Box.Min.Z && Point.Z < Box.Max.Z;
}

// The kept actors of an earlier frame were taken by no sequence: they go, once per frame while any is kept. The
// callback is the program's, not a register's: the register of a released player goes with its player.
FTSTicker::FDelegateHandle KeptSpawnablesTicker;

uint64 FrameOf(const UObject* Object)
{
    const UWorld* World = Object ? Object->GetWorld() : nullptr;
    return World ? World->GetFrameCounter() : 0;
}

// Only actors are destroyed; for null or an object of another kind nothing happens.
void DestroyKept(UObject* Object)
{
    if (auto* Actor = Cast<AActor>(Object))
    {
        Actor->Destroy();
    }
}

// Ticker callback that clears out kept objects nobody took. An entry stamped with frame 100
// survives as long as its world still counts 100 and goes once the counter reads 101. Returning
// false takes the callback off the ticker.
bool DropUntakenSpawnables(float)
{
    auto& Kept = UCinematicNodeLevelSequencePlayer::KeptSpawnables;
    for (auto It = Kept.begin(); It != Kept.end();)
    {
        UObject* Object = It->SpawnedObject.Get();
        if (!Object || It->Frame < FrameOf(Object))
        {
            DestroyKept(Object);
            It = Kept.erase(It);
        }
        else
        {
            ++It;
        }
    }
    if (Kept.empty())
    {
        // The handle has to be reset together with returning false, since PreDestroyObject adds
        // the ticker again only while the handle is invalid.
        KeptSpawnablesTicker.Reset();
        return false;
    }
    return true;
}

// The spawn register that keeps a spawned actor for the next node sequence of its persistent key, within one frame.
class FDialogueSpawnRegister final : public FMovieSceneSpawnRegister
{
public:
    explicit FDialogueSpawnRegister(UWorld* InWorld) : World(InWorld) {}

protected:
    // Hands out a kept object when the persistent key and the frame both match, and otherwise
    // spawns a new one through the base class. Key 0 means the binding has no persistent key and
    // skips the search.
    UObject* SpawnFromTemplate(const FMovieSceneSpawnable& Spawnable, IMovieScenePlayer& Player) override
    {
        const uint32 Key = FindKey(Spawnable.Guid);
        auto& Kept = UCinematicNodeLevelSequencePlayer::KeptSpawnables;
        if (Key != 0)
        {
            for (auto It = Kept.begin(); It != Kept.end(); ++It)
            {
                if (It->PersistentKey == Key && It->Frame == CurrentFrame() && It->SpawnedObject.IsValid())
                {
                    UObject* Object = It->SpawnedObject.Get();
                    // Taking the entry off the list passes the object on: it cannot be given to a
                    // second spawnable, and neither the ticker nor the end of the dialogue will
                    // destroy it.
                    Kept.erase(It);
                    return Object;
                }
            }
        }
        return FMovieSceneSpawnRegister::SpawnFromTemplate(Spawnable, Player);
    }
    // Puts an object with a persistent key on the kept list, stamped with the current frame.
    // DestroySpawnedObject recognises it by this entry, so the entry must exist before that call.
    bool PreDestroyObject(UObject& Object, const FGuid& BindingId, FMovieSceneSequenceID SequenceID) override
    {
        if (const uint32 Key = FindKey(BindingId))
        {
            UCinematicNodeLevelSequencePlayer::KeptSpawnables.push_back({Key, &Object, CurrentFrame()});
            if (!KeptSpawnablesTicker.IsValid())
            {
                KeptSpawnablesTicker = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateStatic(&DropUntakenSpawnables));
            }
        }
        return false;
    }
    // Spares an object that was kept in this very frame and leaves the rest to the base class. An
    // entry from an earlier frame does not protect its object.
    void DestroySpawnedObject(UObject& Object) override
    {
        for (const auto& Kept : UCinematicNodeLevelSequencePlayer::KeptSpawnables)
        {
            if (Kept.SpawnedObject.Get() == &Object && Kept.Frame == CurrentFrame())
            {
                return;
            }
        }
        FMovieSceneSpawnRegister::DestroySpawnedObject(Object);
    }

private:
    uint64 CurrentFrame() const { return World.IsValid() ? World->GetFrameCounter() : 0; }
    // Looks the binding up in the cache of the active dialogue. The result is 0 without a world,
    // subsystem, active dialogue or cache, and the object is then spawned and destroyed in the
    // ordinary way.
    uint32 FindKey(const FGuid& BindingGuid) const
    {
        const UCinematicSubsystem* Subsystem = World.IsValid() ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
        const UCinematicDialogue* Dialogue = Subsystem ? Subsystem->GetActiveDialogue() : nullptr;
        const auto* Cache = Dialogue ? Dialogue->CachedData.Find<FPersistentSpawnablesCache>() : nullptr;
        return Cache ? Cache->FindPersistentKey(BindingGuid) : 0;
    }

    // Held weakly, so the register does not keep the world alive. Once the world is gone, both the
    // frame and the key read as 0.
    TWeakObjectPtr<UWorld> World;
};
} // namespace

// Searches the guid sets in turn and returns the first key whose set holds the binding. Since 0
// reports "not found", it cannot serve as a real persistent key.
uint32 FPersistentSpawnablesCache::FindPersistentKey(const FGuid& BindingGuid) const
{
    for (const auto& [Key, Data] : SpawnableDataByPersistentKey)
    {
        if (Data.SpawnableGuids.contains(BindingGuid))
        {
            return Key;
        }
    }
    return 0;
}

// --- the dialogue player ---

UDialogueLevelSequencePlayer::~UDialogueLevelSequencePlayer()
{
    // Covers a player destroyed without having been stopped. After ReleasePlayerResources the
    // handle is already reset and there is nothing left to remove.
    if (TickerHandle.IsValid())
    {
        FTSTicker::RemoveTicker(TickerHandle);
    }
}

// Spawns the actor, sets up its player and returns that player. OutActor is cleared first, so it
// is null after a missing sequence or world, a world being torn down, or a failed spawn.
UDialogueLevelSequencePlayer* UDialogueLevelSequencePlayer::CreateDialogueLevelSequencePlayer(UObject* WorldContextObject, ULevelSequence* Sequence,
                                                                                              const FMovieSceneSequencePlaybackSettings& Settings,
                                                                                              ADialogueLevelSequenceActor*& OutActor)
{
    OutActor = nullptr;
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    if (!Sequence || !World || World->bIsTearingDown)
    {
        return nullptr;
    }
    FActorSpawnParameters Params;
    // Construction is deferred so that the playback settings and the sequence are in place before
    // FinishSpawning completes the actor.
    Params.bDeferConstruction = true;
    auto* Actor = Cast<ADialogueLevelSequenceActor>(World->SpawnActor(ADialogueLevelSequenceActor::StaticClass(), FTransform(), Params));
    if (!Actor)
    {
        return nullptr;
    }
    Actor->PlaybackSettings = Settings;
    if (ULevelSequencePlayer* Player = Actor->GetSequencePlayer())
    {
        Player->SetPlaybackSettings(Settings);
    }
    Actor->SetSequence(Sequence);
    Actor->FinishSpawning(FTransform());
    OutActor = Actor;
    auto* Player = Cast<UDialogueLevelSequencePlayer>(Actor->GetSequencePlayer());
    if (Player)
    {
        Player->CinematicSubsystem = World->GetSubsystem<UCinematicSubsystem>();
        // When the context object is itself the dialogue, it is used directly. Otherwise this
        // stays null and InitializePlayer falls back to the subsystem's active dialogue, so it
        // must be set before that call.
        Player->Dialogue = Cast<UCinematicDialogue>(WorldContextObject);
        Player->InitializePlayer();
    }
    return Player;
}

// Can be called more than once: the ticker is added only while none is registered, and the
// subsystem and dialogue are looked up only where they are still missing. The node player calls it
// again from InitializeForNode.
void UDialogueLevelSequencePlayer::InitializePlayer()
{
    if (!TickerHandle.IsValid())
    {
        TickerHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateUObject(this, &UDialogueLevelSequencePlayer::TickClothStabilization));
    }
    UWorld* World = GetPlaybackContext() ? GetPlaybackContext()->GetWorld() : nullptr;
    if (!CinematicSubsystem.IsValid() && World)
    {
        CinematicSubsystem = World->GetSubsystem<UCinematicSubsystem>();
    }
    if (!Dialogue.IsValid() && CinematicSubsystem.IsValid())
    {
        Dialogue = CinematicSubsystem->GetActiveDialogue();
    }
    bInitialized = true;
}

// Resetting the handle makes a second call harmless and lets InitializePlayer register a new
// ticker later.
void UDialogueLevelSequencePlayer::ReleasePlayerResources()
{
    if (TickerHandle.IsValid())
    {
        FTSTicker::RemoveTicker(TickerHandle);
        TickerHandle.Reset();
    }
}

void UDialogueLevelSequencePlayer::OnStopped() { ReleasePlayerResources(); }

// Returns the bones that are new in the next sample or moved faster than the console thresholds,
// in distance or in degrees per second. A bone that travels 5 units in 0.02 seconds has a speed of
// 250 units per second, and that figure is compared, not the 5 units.
std::set<FName> UDialogueLevelSequencePlayer::FindSignificantlyMovingBones(const UCinematicSubsystem::FBoneSample& Previous,
                                                                          const UCinematicSubsystem::FBoneSample& Next)
{
    std::set<FName> Moved;
    // A change in bone count reports the added bones here, ahead of the time check, so they are
    // found even when the step is too short to measure a speed.
    if (Previous.BoneTransforms.size() != Next.BoneTransforms.size())
    {
        for (const auto& [Bone, Transform] : Next.BoneTransforms)
        {
            if (!Previous.BoneTransforms.contains(Bone))
            {
                Moved.insert(Bone);
            }
        }
    }
    const float DeltaSeconds = float(Next.Time - Previous.Time);
    if (DeltaSeconds <= MinCutDeltaSeconds)
    {
        return Moved;
    }
    const float Speed = CVarDialogueCharacterBoneMovementSpeedThreshold.GetValueOnGameThread();
    const float AngularSpeed = CVarDialogueCharacterBoneAngularSpeedThreshold.GetValueOnGameThread();
    for (const auto& [Bone, Transform] : Next.BoneTransforms)
    {
        const auto Before = Previous.BoneTransforms.find(Bone);
        // The lookup test must stay first, because the two speed tests read through the iterator.
        if (Before == Previous.BoneTransforms.end() || FVector::Dist(Before->second.GetLocation(), Transform.GetLocation()) / DeltaSeconds > Speed ||
            AngleBetweenDegrees(Before->second.GetRotation(), Transform.GetRotation()) / DeltaSeconds > AngularSpeed)
        {
            Moved.insert(Bone);
        }
    }
    return Moved;
}

// Samples the bones of each bound character once per call, compares them with the last sample and
// renews the deadlines of those that moved. The samples live on the subsystem and the deadlines
// are static, so a change of player does not make every bone look new.
void UDialogueLevelSequencePlayer::UpdateSuddenMovementTracking()
{
    // Cleared before the checks, so bones from an earlier call do not linger when there is no
    // world, subsystem or dialogue.
    SignificantlyMovingBones.clear();
    UWorld* World = GetPlaybackContext() ? GetPlaybackContext()->GetWorld() : nullptr;
    UCinematicSubsystem* Subsystem = CinematicSubsystem.Get();
    const UCinematicDialogue* Playing = Dialogue.Get();
    std::vector<const AActor*> Visited;
    if (World && Subsystem && Playing)
    {
        const float Now = float(World->GetTimeSeconds());
        const float Duration = std::max(CVarDialogueCharacterSignificantMovementDuration.GetValueOnGameThread(), 0.0f);
        Playing->ForEachBoundSpeaker([&](const FGameplayTag&, AActor* Actor) {
            auto* Character = Cast<ACharacter>(Actor);
            // One actor may be bound under several speaker tags. A second visit would compare it
            // with the sample just stored and add a duplicate entry.
            if (!Character || std::find(Visited.begin(), Visited.end(), Actor) != Visited.end())
            {
                return;
            }
            Visited.push_back(Actor);
            UCinematicSubsystem::FBoneSample Sample;
            Sample.Time = World->GetTimeSeconds();
            if (const auto* Mesh = Character->GetMesh<USkeletalMeshComponent>())
            {
                for (int32 Bone = 0; Bone < Mesh->GetNumBones(); ++Bone)
                {
                    const FName Name = Mesh->GetBoneName(Bone);
                    Sample.BoneTransforms[Name] = Mesh->GetSocketTransform(Name, ERelativeTransformSpace::RTS_World);
                }
            }
            std::set<FName> Moved;
            auto Last = std::find_if(Subsystem->LastBoneSamples.begin(), Subsystem->LastBoneSamples.end(), [Actor](const auto& Entry) { return Entry.first.Get() == Actor; });
            if (Last != Subsystem->LastBoneSamples.end())
            {
                // The comparison has to come before the move on the next line, which replaces the
                // old sample and empties the new one.
                Moved = FindSignificantlyMovingBones(Last->second, Sample);
                Last->second = std::move(Sample);
            }
            else
            {
                // An actor without an earlier sample has nothing to compare with, so all its bones
                // count as moved and its cloth can be settled on its first appearance.
                for (const auto& [Name, Transform] : Sample.BoneTransforms)
                {
                    Moved.insert(Name);
                }
                Subsystem->LastBoneSamples.emplace_back(Actor, std::move(Sample));
            }
            auto Deadlines = std::find_if(SignificantBoneDeadlines.begin(), SignificantBoneDeadlines.end(), [Actor](const auto& Entry) { return Entry.first.Get() == Actor; });
            if (Deadlines == SignificantBoneDeadlines.end())
            {
                Deadlines = SignificantBoneDeadlines.insert(SignificantBoneDeadlines.end(), {Actor, {}});
            }
            for (const FName& Bone : Moved)
            {
                // With a duration of 0.5, a movement at 10.0 lasts until 10.5, and another at 10.2
                // extends it to 10.7. Even with a duration of 0 the bone counts for the current
                // call, because only deadlines before Now are erased below.
                Deadlines->second[Bone] = Now + Duration;
            }
            std::erase_if(Deadlines->second, [Now](const auto& Entry) { return Entry.second < Now; });
            std::set<FName> Moving;
            for (const auto& [Bone, Deadline] : Deadlines->second)
            {
                Moving.insert(Bone);
            }
            SignificantlyMovingBones.emplace_back(Actor, std::move(Moving));
        });
    }
    // Forgets actors that are gone, have no moving bones left or were not visited. Without a
    // playing dialogue nobody was visited, so the whole list empties.
    std::erase_if(SignificantBoneDeadlines, [&Visited](const auto& Entry) {
        const AActor* Actor = Entry.first.Get();
        return !Actor || Entry.second.empty() || std::find(Visited.begin(), Visited.end(), Actor) == Visited.end();
    });
}

// The moving bones are refreshed first because settling reads them. The candidates are cleared
// even when stabilization is switched off, so none pile up, and returning true keeps the ticker
// running.
bool UDialogueLevelSequencePlayer::TickClothStabilization(float DeltaTime)
{
    UpdateSuddenMovementTracking();
    if (CVarDialogueEnableAutomaticClothStabilization.GetValueOnGameThread() && !ClothStabilizationCandidates.empty())
    {
        SettleCandidateCloth();
    }
    ClothStabilizationCandidates.clear();
    return true;
}

// Queues the tracked garments that might show a jolt. It reads bCameraCutDetected, so
// TestCameraCut must have run before it in the same evaluation.
void UDialogueLevelSequencePlayer::UpdateClothStabilizationCandidates()
{
    UCinematicSubsystem* Subsystem = CinematicSubsystem.Get();
    if (!Subsystem)
    {
        return;
    }
    const std::optional<FConvexVolume> Frustum = ClothViewFrustum(GetPlaybackContext() ? GetPlaybackContext()->GetWorld() : nullptr);
    for (auto& [Weak, Tracked] : Subsystem->ClothTrackedComponents)
    {
        USceneComponent* Component = Weak.Get();
        if (!Component)
        {
            continue;
        }
        const FBox Bounds = ClothWorldBounds(*Component);
        Tracked.LastTransform = FTransform(Component->GetComponentTransform().GetRotation(), Bounds.GetCenter());
        const bool bInView = Frustum && Frustum->IntersectBox(Bounds);
        // A garment qualifies on a camera cut, when it comes into view, or while a jump is still
        // pending. SettleCandidateCloth narrows this down later.
        const bool bCandidate = bCameraCutDetected || (bInView && !Tracked.bWasInView) || bJumpPending;
        // Several evaluations may pass before the ticker empties the list, so a garment already
        // queued is not added again and does not take a double share of the ticks.
        if (bCandidate && std::find(ClothStabilizationCandidates.begin(), ClothStabilizationCandidates.end(), Weak) == ClothStabilizationCandidates.end())
        {
            ClothStabilizationCandidates.push_back(Weak);
        }
        // After a cut with no view to test, the earlier flag stays. Without a cut, a missing view
        // marks the garment as out of view, and it becomes a candidate again when next seen.
        if (!bCameraCutDetected || Frustum)
        {
            Tracked.bWasInView = bInView;
        }
    }
}

// Keeps the candidates that belong to a cinematic character, lie in front of the camera and
// enclose a moving bone, then resets them and simulates them ahead. The two cloth kinds are
// handled apart, each with its own tick budget, frame limit and time step.
void UDialogueLevelSequencePlayer::SettleCandidateCloth()
{
    UWorld* World = GetPlaybackContext() ? GetPlaybackContext()->GetWorld() : nullptr;
    const APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APlayerCameraManager* Camera = Controller ? Controller->PlayerCameraManager : nullptr;
    struct FSettled
    {
        USceneComponent* Component;
        float Weight;
    };
    std::vector<FSettled> Legacy;
    std::vector<FSettled> ChaosCloth;
    for (const TWeakObjectPtr<USceneComponent>& Weak : ClothStabilizationCandidates)
    {
        USceneComponent* Component = Weak.Get();
        const auto* Owner = Component ? Cast<ACinematicCharacter>(Component->GetOwner()) : nullptr;
        if (!Owner)
        {
            continue;
        }
        const FBox Bounds = ClothWorldBounds(*Component);
        const FVector Origin = Bounds.GetCenter();
        // A garment behind the camera is never settled, whatever moved.
        if (Camera && (Origin - Camera->GetCameraLocation()).Dot(Camera->GetCameraRotation().Vector()) <= 0.0)
        {
            continue;
        }
        const auto Moving = std::find_if(SignificantlyMovingBones.begin(), SignificantlyMovingBones.end(), [Owner](const auto& Entry) { return Entry.first.Get() == Owner; });
        const USkeletalMeshComponent* OwnerMesh = Owner->GetMesh<USkeletalMeshComponent>();
        // Only a moving bone inside the garment's bounds counts, so a fast hand does not reset a
        // cloth that lies elsewhere on the body.
        const bool bHoldsMovingBone = Moving != SignificantlyMovingBones.end() && OwnerMesh && std::any_of(Moving->second.begin(), Moving->second.end(), [&](const FName& Bone) {
                                          return ClothBoxHolds(Bounds, OwnerMesh->GetSocketLocation(Bone));
                                      });
        if (!bHoldsMovingBone)
        {
            continue;
        }
        // Nearer garments weigh more: 0.02 at 50 units against 0.005 at 200. The floor of 1
        // prevents a division by zero, and without a camera every garment weighs 1.
        const float Weight = 1.0f / float(std::max(FVector::Dist(Camera ? Camera->GetCameraLocation() : Origin, Origin), 1.0));
        if (Cast<USkeletalMeshComponent>(Component))
        {
            Legacy.push_back({Component, Weight});
        }
        else if (Cast<UChaosClothComponent>(Component))
        {
            ChaosCloth.push_back({Component, Weight});
        }
    }
    const auto TicksOf = [](const std::vector<FSettled>& Settled, int32 Budget, int32 SettleFrames) {
        std::vector<float> Weights;
        for (const FSettled& Entry : Settled)
        {
            Weights.push_back(Entry.Weight);
        }
        return DistributeClothTicks(Weights, Budget, SettleFrames);
    };
    const std::vector<int32> LegacyTicks =
        TicksOf(Legacy, CVarDialogueMaxLegacyClothTicksPerFrame.GetValueOnGameThread(), CVarDialogueSkelMeshCompLegacyClothSettleFrames.GetValueOnGameThread());
    const float LegacyStep = CVarDialogueSkelMeshCompStabilizationSimDeltaTime.GetValueOnGameThread();
    for (size_t Index = 0; Index < Legacy.size(); ++Index)
    {
        auto* Mesh = Cast<USkeletalMeshComponent>(Legacy[Index].Component);
        // The reset is requested even for a garment that receives no ticks from the budget; the
        // ticks only decide how far it settles right away.
        Mesh->ForceClothNextUpdateTeleportAndReset();
        if (LegacyTicks[Index] > 0 && Mesh->IsClothTickRegistered() && Mesh->IsClothTickEnabled())
        {
            for (int32 Tick = 0; Tick < LegacyTicks[Index]; ++Tick)
            {
                Mesh->ExecuteClothTick(LegacyStep);
            }
        }
        // Marked after the ticks, so the render data is taken from the settled cloth.
        Mesh->MarkRenderDynamicDataDirty();
    }
    const std::vector<int32> ChaosTicks =
        TicksOf(ChaosCloth, CVarDialogueMaxChaosClothTicksPerFrame.GetValueOnGameThread(), CVarDialogueChaosClothCompSettleFrames.GetValueOnGameThread());
    const float ChaosStep = CVarDialogueChaosClothCompStabilizationSimDeltaTime.GetValueOnGameThread();
    for (size_t Index = 0; Index < ChaosCloth.size(); ++Index)
    {
        auto* Cloth = Cast<UChaosClothComponent>(ChaosCloth[Index].Component);
        Cloth->SetTeleportAndResetOnNextUpdate();
        for (int32 Tick = 0; Tick < ChaosTicks[Index]; ++Tick)
        {
            Cloth->TickComponent(ChaosStep, ELevelTick::LEVELTICK_All);
        }
        Cloth->MarkRenderDynamicDataDirty();
    }
}

double UDialogueLevelSequencePlayer::AngleBetweenDegrees(const FQuat& A, const FQuat& B)
{
    // The squared dot product makes a quaternion and its negative, which are the same rotation,
    // give the same angle. For unit quaternions a dot of 0.7071 gives 2 * 0.5 - 1 = 0, which is 90
    // degrees. The clamp keeps rounding from pushing the value out of the range of acos.
    const double Dot = A.X * B.X + A.Y * B.Y + A.Z * B.Z + A.W * B.W;
    return std::acos(std::clamp(2.0 * Dot * Dot - 1.0, -1.0, 1.0)) * 180.0 / 3.14159265358979323846;
}

// Shares the budget by weight, heaviest first, with at most SettleFrames each. Weights 2 and 1
// with a budget of 9 and a limit of 4: the first is due 6 and gets 4, the second is then due all 5
// left and also gets 4, and one tick stays unused. The result follows the order of the input.
std::vector<int32> UDialogueLevelSequencePlayer::DistributeClothTicks(const std::vector<float>& Weights, int32 Budget, int32 SettleFrames)
{
    std::vector<size_t> Order(Weights.size());
    for (size_t Index = 0; Index < Order.size(); ++Index)
    {
        Order[Index] = Index;
    }
    // The stable sort keeps equal weights in input order, so the same input always yields the same
    // split.
    std::stable_sort(Order.begin(), Order.end(), [&Weights](size_t A, size_t B) { return Weights[A] > Weights[B]; });
    double Remaining = 0.0;
    for (const float Weight : Weights)
    {
        Remaining += Weight;
    }
    std::vector<int32> Ticks(Weights.size(), 0);
    int32 Left = std::max(Budget, 0);
    for (const size_t Index : Order)
    {
        const double Share = Remaining > 0.0 ? double(Weights[Index]) / Remaining : 0.0;
        int32 Given = int32(std::floor(double(Left) * Share + 0.5));
        Given = std::min(Given, SettleFrames);
        // Less than one tick, or a negative SettleFrames, becomes zero, and the last limit keeps
        // the sum within the budget.
        Given = Given < 1 ? 0 : std::min(Given, Left);
        Ticks[Index] = Given;
        Left -= Given;
        // Later shares are measured against the garments still waiting, so ticks cut off by the
        // frame limit pass on to them.
        Remaining -= Weights[Index];
    }
    return Ticks;
}

// Compares speeds and not distances, so one threshold fits different frame rates: 30 units in a
// sixtieth of a second is 1800 units per second. Either the movement or the turn alone is enough
// for a cut.
bool UDialogueLevelSequencePlayer::IsCameraCut(const FTransform& Previous, const FTransform& Current, float DeltaSeconds)
{
    if (IsIdentityView(Previous) || DeltaSeconds <= MinCutDeltaSeconds)
    {
        return false;
    }
    if (FVector::Dist(Previous.GetLocation(), Current.GetLocation()) / DeltaSeconds > CVarDialogueCameraCutSpeedThreshold.GetValueOnGameThread())
    {
        return true;
    }
    return AngleBetweenDegrees(Previous.GetRotation(), Current.GetRotation()) / DeltaSeconds > CVarDialogueCameraCutAngularSpeedThreshold.GetValueOnGameThread();
}

void UDialogueLevelSequencePlayer::TestCameraCut()
{
    bCameraCutDetected = false;
    UWorld* World = GetPlaybackContext() ? GetPlaybackContext()->GetWorld() : nullptr;
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const APlayerCameraManager* Camera = Controller ? Controller->PlayerCameraManager : nullptr;
    if (!Camera)
    {
        return;
    }
    const FTransform Current(Camera->GetCameraRotation(), Camera->GetCameraLocation());
    if (!IsIdentityView(PreviousCameraView))
    {
        const float DeltaSeconds = World->GetDeltaSeconds();
        // The stored view is left as it was, so a camera change made during a halted frame is
        // still noticed at the next step with a real duration.
        if (DeltaSeconds <= MinCutDeltaSeconds)
        {
            return;
        }
        bCameraCutDetected = IsCameraCut(PreviousCameraView, Current, DeltaSeconds);
    }
    // Stored in a static, so a cut that falls between the sequences of two players is found as
    // well.
    PreviousCameraView = Current;
}

void UDialogueLevelSequencePlayer::OnEvaluated(FFrameTime Current, FFrameTime Previous)
{
    if (bJumpPending)
    {
        ResetSpeakersDynamicState();
        // The jump stays pending until an evaluation lies strictly past its target. With target
        // 120, frame 120.0 keeps it pending, while 120.25 or 121 ends it. The speakers are reset
        // in each of these evaluations, including the last.
        if (Current.FrameNumber.Value > JumpTargetFrame || (Current.FrameNumber.Value == JumpTargetFrame && Current.SubFrame > 0.0f))
        {
            JumpTargetFrame = -1;
            bJumpPending = false;
        }
    }
    // Must run before the candidates are gathered and before the cut handling below, as both read
    // its result.
    TestCameraCut();
    if (CVarDialogueEnableAutomaticClothStabilization.GetValueOnGameThread())
    {
        UpdateClothStabilizationCandidates();
    }
    if (bCameraCutDetected)
    {
        // The frame before a shot change stays one frame longer, hiding what the cut leaves behind.
        if (CVarDialogueFreezeFrameOnShotChange.GetValueOnGameThread())
        {
            DialogueFreezeFrame::SetFreezeFrames();
        }
        if (UCinematicSubsystem* Subsystem = CinematicSubsystem.Get())
        {
            for (const TWeakObjectPtr<UAnimInstance>& Instance : Subsystem->RigidBodyAnimInstances)
            {
                if (UAnimInstance* Live = Instance.Get())
                {
                    Live->ResetDynamics(ETeleportType::ResetPhysics);
                }
            }
        }
        ResetSpeakersDynamicState();
    }
}

void UDialogueLevelSequencePlayer::ResetSpeakersDynamicState() const
{
    ForEachSpeakerAnimInstance(Dialogue.Get(), [](UCinematicAnimInstanceBase& Instance) { Instance.ResetDynamicCinematicState(); });
}

// --- the node player ---

UCinematicNodeLevelSequencePlayer::UCinematicNodeLevelSequencePlayer() = default;
UCinematicNodeLevelSequencePlayer::~UCinematicNodeLevelSequencePlayer() = default;

// Prepares the player for its node: base setup, line markers, speaker links, the end-of-dialogue
// callback and the spawn register. The base call comes first because it may be what finds the
// dialogue used further down.
void UCinematicNodeLevelSequencePlayer::InitializeForNode()
{
    UDialogueLevelSequencePlayer::InitializePlayer();
    UCinematicNode* LineNode = Node.Get();
    std::vector<const UMovieSceneSequence*> LineSequences;
    const FName Language = UCinematicSettings::Get()->CurrentVoiceLanguage;
    if (LineNode)
    {
        LineNode->ForEachLine([&](const FCinematicLine& Line) {
            if (const auto Found = Line.LevelSequences.find(Language); Found != Line.LevelSequences.end())
            {
                if (const ULevelSequence* Sequence = Found->second.LoadSynchronous())
                {
                    LineSequences.push_back(Sequence);
                }
            }
        });
    }
    // These lists are rebuilt from scratch, so a second call does not double the markers.
    DialogueSubSections.clear();
    LineStartFrames.clear();
    LineSections.clear();
    const UMovieScene* Scene = GetSequence() ? GetSequence()->GetMovieScene() : nullptr;
    if (Scene)
    {
        const bool bResponse = LineNode && LineNode->Type == ECinematicNodeType::Response;
        // Visiting the sections by start time leaves LineStartFrames in ascending order, which
        // ReportLineStarts and SkipToNextLine depend on.
        for (UMovieSceneSubSection* Section : DialogueSections::ByStart<UMovieSceneSubSection>(*Scene))
        {
            if (!Section->SubSequence)
            {
                continue;
            }
            DialogueSubSections.push_back(Section);
            // Only a response node gets line markers, and only for sections that play a line's
            // sequence in the current voice language. In other nodes the marker lists stay empty.
            if (bResponse && std::find(LineSequences.begin(), LineSequences.end(), Section->SubSequence) != LineSequences.end())
            {
                // Section starts are in ticks, while jumps and markers use display frames. At
                // 24000 ticks per second and 30 frames per second, tick 48000 becomes frame 60.
                const FFrameTime Start = ConvertFrameTime(FFrameTime(Section->GetInclusiveStartFrame()), Scene->GetTickResolution(), GetFrameRate());
                LineStartFrames.push_back(Start.FrameNumber.Value);
                // Filled together with LineStartFrames, so one index names the same line in both
                // lists.
                LineSections.push_back(Section);
            }
        }
    }
    ForEachSpeakerAnimInstance(Dialogue.Get(), [this](UCinematicAnimInstanceBase& Instance) { Instance.SetDrivingSequencePlayer(this); });
    // The handle check prevents a second subscription when the player is initialized again.
    if (UCinematicDialogue* Playing = Dialogue.Get(); Playing && !DialogueFinishedHandle.IsValid())
    {
        DialogueFinishedHandle = Playing->OnDialogueRunFinished.AddUObject(this, &UCinematicNodeLevelSequencePlayer::OnDialogueFinished);
    }
    if (CVarDialogueUseCustomSpawnRegister.GetValueOnGameThread() && !NodeSpawnRegister)
    {
        NodeSpawnRegister = std::make_unique<FDialogueSpawnRegister>(GetPlaybackContext() ? GetPlaybackContext()->GetWorld() : nullptr);
        // The base player is given a plain pointer, while this player keeps ownership of the
        // register.
        SetSpawnRegister(NodeSpawnRegister.get());
    }
}

void UCinematicNodeLevelSequencePlayer::ReleasePlayerResources()
{
    // Only where it still drives: the next node's player may have taken the speakers over already.
    ForEachSpeakerAnimInstance(Dialogue.Get(), [this](UCinematicAnimInstanceBase& Instance) {
        if (Instance.GetDrivingSequencePlayer() == this)
        {
            Instance.SetDrivingSequencePlayer(nullptr);
        }
    });
    UDialogueLevelSequencePlayer::ReleasePlayerResources();
}

// Destroys whatever is still kept, including objects put aside by other players, since the list is
// shared. The ticker then finds the list empty on its next call and removes itself.
void UCinematicNodeLevelSequencePlayer::OnDialogueFinished()
{
    for (const FKeptSpawnable& Kept : KeptSpawnables)
    {
        DestroyKept(Kept.SpawnedObject.Get());
    }
    KeptSpawnables.clear();
    if (UCinematicDialogue* Playing = Dialogue.Get())
    {
        Playing->OnDialogueRunFinished.Remove(DialogueFinishedHandle);
    }
    DialogueFinishedHandle.Reset();
}

// The base runs first, so the cut test and the speaker resets are done before listeners hear of a
// new line.
void UCinematicNodeLevelSequencePlayer::OnEvaluated(FFrameTime Current, FFrameTime Previous)
{
    UDialogueLevelSequencePlayer::OnEvaluated(Current, Previous);
    ReportLineStarts(Current);
}

// Reports at most one line per evaluation, in order. When a jump passes several starts at once,
// they are reported one by one over the following evaluations.
void UCinematicNodeLevelSequencePlayer::ReportLineStarts(FFrameTime Current)
{
    if (NextLineMarkerIndex >= int32(LineStartFrames.size()) || Current.FrameNumber.Value < LineStartFrames[size_t(NextLineMarkerIndex)])
    {
        return;
    }
    const int32 Index = NextLineMarkerIndex++;
    if (Index < int32(LineSections.size()))
    {
        // The first line has no predecessor, so its listeners receive null.
        UMovieSceneSubSection* Previous = Index >= 1 ? LineSections[size_t(Index - 1)].Get() : nullptr;
        OnLineMarkerReached.Broadcast(LineSections[size_t(Index)].Get(), Previous);
    }
}

// Called ahead of each jump to a line or to the end, so the records are flagged before the
// playback position moves.
void UCinematicNodeLevelSequencePlayer::MarkVoicePlaybackSkipped()
{
    for (const auto& Record : VoicePlaybackRecords)
    {
        Record->bSkipped = true;
    }
}

void UCinematicNodeLevelSequencePlayer::JumpToFrame(int32 Frame)
{
    // The pending state is set before the position changes, so an evaluation caused by the change
    // already sees it and resets the speakers.
    bJumpPending = true;
    JumpTargetFrame = Frame;
    const double TargetSeconds = GetFrameRate().AsSeconds(FFrameTime(FFrameNumber(Frame)));
    const UCinematicDialogue* Playing = Dialogue.Get();
    if (Playing && Playing->PlaybackMode == EDialoguePlaybackMode::Cutscene)
    {
        UWorld* World = GetPlaybackContext() ? GetPlaybackContext()->GetWorld() : nullptr;
        if (auto* Music = GetSubsystem<UOstraAudioMusicSubsystem>(World))
        {
            // The music moves by the same distance, in milliseconds: from 1.2 seconds to frame 90
            // at 30 frames per second (3 seconds) is 1800. A jump backwards passes 0.
            Music->PerformMusicJump(std::max(0.0, TargetSeconds - GetCurrentTimeSeconds()) * 1000.0);
        }
    }
    SetPlaybackPosition(FMovieSceneSequencePlaybackParams(float(TargetSeconds), EUpdatePositionMethod::Jump));
}

// An index out of range or a missing sequence leaves playback, the records and the current line
// untouched.
void UCinematicNodeLevelSequencePlayer::JumpToLine(int32 Index)
{
    if (Index < 0 || Index >= int32(LineStartFrames.size()) || !GetSequence())
    {
        return;
    }
    MarkVoicePlaybackSkipped();
    CurrentLineIndex = Index;
    JumpToFrame(LineStartFrames[size_t(Index)]);
}

// Jumps to the first line that starts later than the current time, or to the end when there is
// none. Nodes that are not responses ignore the call.
void UCinematicNodeLevelSequencePlayer::SkipToNextLine()
{
    const UCinematicNode* LineNode = Node.Get();
    if (!LineNode || LineNode->Type != ECinematicNodeType::Response)
    {
        return;
    }
    MarkVoicePlaybackSkipped();
    if (CurrentLineIndex + 1 < int32(LineStartFrames.size()))
    {
        const double Now = GetCurrentTimeSeconds();
        for (int32 Index = CurrentLineIndex; Index < int32(LineStartFrames.size()); ++Index)
        {
            if (GetFrameRate().AsSeconds(FFrameTime(FFrameNumber(LineStartFrames[size_t(Index)]))) > Now)
            {
                CurrentLineIndex = Index;
                JumpToFrame(LineStartFrames[size_t(Index)]);
                return;
            }
        }
    }
    SkipToEnd();
}

void UCinematicNodeLevelSequencePlayer::SkipToEnd()
{
    MarkVoicePlaybackSkipped();
    JumpToFrame(EndFrame);
}

// Sequence events are called on the playback root alone; once it is gone there is no context and
// the list is empty.
std::vector<UObject*> UCinematicNodeLevelSequencePlayer::GetEventContexts() const
{
    if (ADialogueMovieSet* Root = PlaybackRoot.Get())
    {
        return {Root};
    }
    return {};
}

std::vector<UObject*> UCinematicNodeLevelSequencePlayer::FindBoundObjects(const FGuid& BindingID, FMovieSceneSequenceID SequenceID)
{
    std::vector<UObject*> Objects = ULevelSequencePlayer::FindBoundObjects(BindingID, SequenceID);
    const UMovieScene* Scene = FindMovieScene(SequenceID);
    const UMovieSceneCustomBinding* Custom = Scene ? Scene->FindCustomBinding(BindingID) : nullptr;
    // Covers both ways a sequence can create an object: a spawnable, or a custom binding that
    // spawns. Objects that were merely bound keep their lighting channels.
    const bool bSpawned = Scene && (Scene->FindSpawnable(BindingID) || (Custom && Custom->WillSpawnObject(GetPlaybackContext())));
    if (!bSpawned)
    {
        return Objects;
    }
    for (UObject* Object : Objects)
    {
        if (auto* Actor = Cast<AActor>(Object))
        {
            for (UPrimitiveComponent* Primitive : Actor->GetComponents<UPrimitiveComponent>())
            {
                // Switches the third lighting channel on and passes the first two back unchanged.
                // This runs at every lookup, and repeating it gives the same result.
                Primitive->SetLightingChannels(Primitive->LightingChannels[0], Primitive->LightingChannels[1], true);
            }
        }
    }
    return Objects;
}
