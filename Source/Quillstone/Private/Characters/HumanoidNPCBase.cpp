/*
 * Connects a humanoid NPC's pawn to interaction, combat, road following, dialogue, animation
 * ticking and navigation. BeginPlay binds the callbacks and takes the first overlap counts; Tick
 * then works off what was postponed, namely capsule blocking, facing changes and the navigation
 * obstacle; EndPlay undoes bindings, timers and registrations. Overlap events feed two counters
 * that decide when the capsule may block its channels again. What is borrowed from another system
 * is remembered as a handle, flag or counter, so each request needs its matching release, and code
 * that adds one should also extend the teardown.
 */
#include "Characters/HumanoidNPCBase.h"
#include "AI/QuillstoneAIControllerBase.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Audio/AudioNPCCombatComponent.h"
#include "Characters/CharacterViewTarget.h"
#include "Characters/CreaturePetting.h"
#include "Animation/AnimSequence.h"
#include "Animation/SkeletalMesh.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "Characters/NPCCombatHookup.h"
#include "Characters/LookAt/QuillstoneLookAtConfigs.h"
#include "Characters/LookAt/QuillstoneLookAtTargets.h"
#include "Characters/LookAt/QuillstoneLookAtTracking.h"
#include "Characters/LookAt/QuillstoneLookAtTurning.h"
#include "Characters/QuillstoneCharacterMovement.h"
#include "Cinematic/CinematicSubsystem.h"
#include "Core/ConsoleManager.h"
#include "Core/StringUtils.h"
#include "Doors/Door.h"
#include "Framework/BoxComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/GameInstance.h"
#include "Framework/MinimalViewInfo.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavigationSystem.h"
#include "Navigation/RecastNavMesh.h"
#include "Framework/PlayerController.h"
#include "Framework/StaticMesh.h"
#include "Framework/StaticMeshComponent.h"
#include "Framework/World.h"
#include "InventoryComponent.h"
#include "NPCCombatComponent.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoardBlueprintFunctionLibrary.h"
#include "OstraAIBoard.h"
#include "OstraAIEvent.h"
#include "OstraAIStub.h"
#include "OstraAITags.h"
#include "OstraAISubsystem.h"
#include "OstraPooledNavModifierObstacleSubsystem.h"
#include "QuillstoneConsoleVariables.h"
#include "Settings/CinematicSettings.h"
#include "Settings/QuillstoneSettings.h"
#include "Tags/GameplayTagQuery.h"
#include "VantrelVoiceSetTags.h"
#include "VantrelAIControllerProxyComponent.h"
#include "VantrelStringTableLoader.h"

#include <cmath>

QS_IMPLEMENT_CLASS(AHumanoidNPCBase, "Quillstone", [](auto& C) {
    C.Config("Game");
    C.template Interface<IOstraRoadsAgentInterface>();
    C.template Interface<ICombatComponentGetterInterface>();
    C.template Interface<ISheathedWeaponHolder>();
    C.template Interface<IPopulationPoolInterface>();
    C.template Interface<IVantrelVisAnimTickTarget>();
    // The socket names and relative transforms registered here are applied in
    // PostInitializeComponents rather than in the constructor, so values that differ from the
    // constructed defaults still reach the belt meshes.
    QS_PROPERTY(C, InteractableComponent);
    QS_PROPERTY(C, SheathedWeaponMesh);
    QS_PROPERTY(C, ScabbardMesh);
    QS_PROPERTY(C, SheathedWeaponSocketName);
    QS_PROPERTY(C, ScabbardSocketName);
    QS_PROPERTY(C, SheathedWeaponRelativeTransform);
    QS_PROPERTY(C, ScabbardRelativeTransform);
})

namespace
{
// Both channels are counted as pawns by the overlap code. Channel18 also has its own counter
// because its blocking response is relaxed and restored separately from that of Channel19.
constexpr ECollisionChannel Channel18 = ECollisionChannel::ECC_GameTraceChannel5;
constexpr ECollisionChannel Channel19 = ECollisionChannel::ECC_GameTraceChannel6;

// Integer console variables of other subsystems, read as 0 while they are not registered.
const FConsoleVariableHandle HumanoidNPCPooledObstacles("ov.NavMesh.EnablePooledObstacles");
const FConsoleVariableHandle HumanoidNPCNavPathSegments("ov.Roads.PathFollowing.EnableNavPathSegments");
// Read again on each Tick, so a change of the console variable during play takes effect on the
// next frame.
bool PooledObstaclesEnabled() { return HumanoidNPCPooledObstacles.GetInt(0) >= 1; }

// The begin handler, the end handler and CountOverlaps must agree on what counts, so they share
// this test. If one of them used a different set, the counter would drift and the capsule would
// block too early or not at all.
bool IsCountedObjectType(ECollisionChannel Type) { return Type == ECollisionChannel::ECC_Pawn || Type == Channel18 || Type == Channel19; }

// The false argument makes an unregistered name return an invalid tag instead of raising an error,
// which is why callers test IsValid before using the result.
FGameplayTag Tag(const char* Name) { return FGameplayTag::RequestGameplayTag(Name, false); }

// An absent ability system or an unregistered tag reads as "not tagged", so callers need no checks
// of their own.
bool HasTag(const AQuillstoneCharacterBase& Character, const char* Name)
{
    const FGameplayTag Wanted = Tag(Name);
    return Character.AbilitySystemComponent && Wanted.IsValid() && Character.AbilitySystemComponent->HasMatchingGameplayTag(Wanted);
}

// Either tag is enough. The NPC can still be alive in this state, so the callers that care test it
// alongside IsAlive.
bool IsUnconscious(const AQuillstoneCharacterBase& Character)
{
    return HasTag(Character, "OstraAI.Flag.BloodDirnkingUnconscious") || HasTag(Character, "OstraAI.Flag.Unconscious");
}

// Wraps degrees into [-180, 180].
double WrapDegrees(double Angle)
{
    // fmod keeps the sign of its input, hence the correction on the next line. For 190: 370 mod
    // 360 is 10, minus 180 gives -170. For -190: -10 mod 360 stays -10, plus 360 is 350, minus 180
    // gives 170. An input of exactly 180 comes out as -180.
    Angle = std::fmod(Angle + 180.0, 360.0);
    return (Angle < 0.0 ? Angle + 360.0 : Angle) - 180.0;
}

// The pawn of the first local player's controller, else of the world's first player controller.
} // namespace

// Sets up what does not depend on per-class property values. The belt meshes hang on the body mesh
// without a socket here; PostInitializeComponents attaches them again with the configured one.
AHumanoidNPCBase::AHumanoidNPCBase()
{
    InteractableComponent = CreateDefaultSubobject<UInteractableComponent>("Interactable Component");
    AudioNPCCombatComponent = CreateDefaultSubobject<UAudioNPCCombatComponent>("AudioNPCCombatComponent");
    AIControllerProxyComponent = CreateDefaultSubobject<UVantrelAIControllerProxyComponent>("AI Controller Proxy Component");
    SheathedWeaponMesh = CreateDefaultSubobject<UStaticMeshComponent>("Sheathed Weapon");
    ScabbardMesh = CreateDefaultSubobject<UStaticMeshComponent>("Scabbard");

    InteractableComponent->SetupAttachment(GetCapsuleComponent());
    InteractableComponent->InteractableType = EInteractableType::Quest;
    InteractableComponent->bEverMoves = true;
    for (UStaticMeshComponent* Belt : {SheathedWeaponMesh, ScabbardMesh})
    {
        Belt->SetupAttachment(GetMesh());
        // The belt meshes move with the body, so letting them affect navigation would have the
        // navigation mesh react to each NPC that walks by.
        Belt->bCanEverAffectNavigation = false;
        Belt->bAffectDistanceFieldLighting = false;
    }
    if (UCharacterMovementComponent* Movement = GetCharacterMovement())
    {
        // The body turns towards the controller's desired rotation at up to 100 degrees of yaw per
        // second, not towards its movement. UpdateFaceRotation pushes another rotation mode when
        // the two directions stay too far apart.
        Movement->bUseControllerDesiredRotation = true;
        Movement->bOrientRotationToMovement = false;
        Movement->RotationRate = FRotator(0.0, 100.0, 0.0);
    }
    if (InventoryComponent)
    {
        // Gives these six slots an entry from the start, with null standing for "nothing
        // equipped".
        for (EEquipmentSlotType Slot : {EEquipmentSlotType::Head, EEquipmentSlotType::Chest, EEquipmentSlotType::Legs, EEquipmentSlotType::Feet,
                                        EEquipmentSlotType::Weapon, EEquipmentSlotType::OffHand})
        {
            InventoryComponent->EquipmentSlots[Slot] = nullptr;
        }
    }
    AudioNPCCombatComponent->SetInventoryComponent(InventoryComponent);
}

// --- life cycle ---

void AHumanoidNPCBase::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // A combat component that is already set is kept; the search is a fallback for one added to
    // the actor by other means. BeginPlay and EndPlay rely on the pointer found here.
    if (!CombatComponent)
    {
        CombatComponent = FindComponentByClass<UNPCCombatComponent>();
    }
    AttachBeltMesh(SheathedWeaponMesh, SheathedWeaponSocketName, SheathedWeaponRelativeTransform);
    AttachBeltMesh(ScabbardMesh, ScabbardSocketName, ScabbardRelativeTransform);
}

// The order matters: the interactable is disabled and the placed agent claimed before the base
// class begins play, while delegates, listeners and overlap counts follow once the base is ready.
// A new binding made here needs its removal in EndPlay.
void AHumanoidNPCBase::BeginPlay()
{
    if (InteractableComponent)
    {
        // This is the stored state that GetInteractableState falls back to when no rule of its own
        // decides. Until something else changes it, a living, conscious NPC without a one-liner
        // therefore reports Disabled.
        InteractableComponent->InteractableState = EInteractableState::Disabled;
    }
    ClaimPlacedAgent();
    Super::BeginPlay();
    if (UInteractableComponent* Interactable = InteractableComponent)
    {
        // The overrides compute state, prompt and location at the time they are asked for, so
        // nothing has to push updates when the NPC dies, falls unconscious or enters a dialogue.
        // Weak lambdas do not run once the NPC is gone.
        Interactable->StateOverride = TDelegate<bool(EInteractableState&)>::CreateWeakLambda(this, [this](EInteractableState& Out) {
            Out = GetInteractableState();
            return true;
        });
        Interactable->PromptOverride = TDelegate<bool(FText&)>::CreateWeakLambda(this, [this](FText& Out) {
            Out = GetInteractionPrompt();
            return true;
        });
        Interactable->PromptLocationOverride = TDelegate<bool(FVector&)>::CreateWeakLambda(this, [this](FVector& Out) {
            Out = GetInteractionLocation();
            return true;
        });
        Interactable->OnInteractionStarted.AddUnique(TScriptDelegate<void()>::Create(this, "OnInteractionStarted", &AHumanoidNPCBase::OnInteractionStarted));
        // Only the start of the trace is used, as the viewer's point; whatever the trace hit is
        // ignored in favour of the NPC's own test.
        Interactable->LineOfSightOverride = TDelegate<bool(const FHitResult&, const FCollisionQueryParams&)>::CreateWeakLambda(
            this, [this](const FHitResult& Hit, const FCollisionQueryParams&) { return TestLineOfSight(false, Hit.TraceStart); });
    }
    if (CombatComponent)
    {
        // The handle has to be kept, because EndPlay passes it to Detach to end this subscription.
        CombatNotificationHandle = NPCCombatHookup::Attach(*this, *CombatComponent);
    }
    RegisterCombatStartedListener();
    if (auto* Movement = Cast<UPawnMovementComponent>(GetCharacterMovement()))
    {
        Movement->NavAgentProps.bCanCrouch = true;
    }
    if (UCapsuleComponent* Capsule = GetCapsuleComponent())
    {
        // Handlers are bound first, then Channel19 is set to overlap, then the overlaps are
        // counted. Changing the response can itself start overlaps that raise the counter through
        // OnOverlapBegin; the count below is assigned rather than added, so those are not counted
        // twice.
        OverlappingPawnCount = 0;
        Capsule->OnComponentBeginOverlap.AddUObject(this, &AHumanoidNPCBase::OnOverlapBegin);
        Capsule->OnComponentEndOverlap.AddUObject(this, &AHumanoidNPCBase::OnOverlapEnd);
        Capsule->SetCollisionResponseToChannel(Channel19, ECollisionResponse::ECR_Overlap);
        OverlappingPawnCount = CountOverlaps(false);
        // Overlaps that began before play are counted now, so that their ends never take off more than was added.
        OverlappingChannel18Count = CountOverlaps(true);
    }
    UpdateSkinnedDecalMeshes();
    if (UAnimInstance* Anim = GetMesh() ? GetMesh()->GetAnimInstance() : nullptr)
    {
        // Links the face layer of the NPC's definition. A null class, as for an NPC without such a
        // definition, leaves the animation instance as it is.
        if (const TSubclassOf<UAnimInstance> FaceLayer = GetDefaultLinkedFaceAnimLayer())
        {
            Anim->LinkAnimClassLayers(FaceLayer);
        }
    }
    UpdateVisAnimTick();
    if (PooledObstaclesEnabled())
    {
        // The starting point for IsStandingStill, so an NPC that stands still from the beginning
        // collects stationary time from its first Tick.
        ObstacleCheckLocation = GetRootComponent() ? GetRootComponent()->GetComponentLocation() : FVector::ZeroVector();
    }
    if (UWorld* World = GetWorld())
    {
        if (auto* Navigation = Cast<UNavigationSystemV1>(World->GetNavigationSystem()))
        {
            // Kept together with the handle so that EndPlay removes the binding from the same
            // navigation system it was added to, even if the world has another one by then.
            NavSystem = Navigation;
            NavRebuiltHandle = Navigation->OnNavigationGenerationFinishedDelegate.AddUObject(this, &AHumanoidNPCBase::OnNavRebuilt);
        }
        // A placed NPC's own agent joins the AI once the world's services ran their first frame with every placed
        // actor in play, as the population's agents do.
        if (PlacedAgent.IsValid())
        {
            // Two timers in a row put the registration off by two ticks. Both use the same handle,
            // so EndPlay cancels whichever one is pending and RegisterPlacedAgent cannot run for
            // an NPC that has already left play.
            PlacedAgentTimer = World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this] {
                if (UWorld* Current = GetWorld())
                {
                    PlacedAgentTimer = Current->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateUObject(this, &AHumanoidNPCBase::RegisterPlacedAgent));
                }
            }));
        }
    }
}

// Releases what BeginPlay and later calls acquired. Handles and weak references are reset after
// use, so a second pass finds nothing left to release.
void AHumanoidNPCBase::EndPlay(EEndPlayReason Reason)
{
    if (UCapsuleComponent* Capsule = GetCapsuleComponent())
    {
        Capsule->OnComponentBeginOverlap.RemoveAll(this);
        Capsule->OnComponentEndOverlap.RemoveAll(this);
    }
    // A delayed release from SetAIAnimationTickForced may still be waiting here; without this it
    // would stay in the timer manager after the NPC left play.
    if (UWorld* World = GetWorld(); World && AIAnimTickReleaseTimer.IsValid())
    {
        World->GetTimerManager().ClearTimer(AIAnimTickReleaseTimer);
    }
    AIAnimTickReleaseTimer = FTimerHandle();
    if (UWorld* World = GetWorld(); World && PlacedAgentTimer.IsValid())
    {
        World->GetTimerManager().ClearTimer(PlacedAgentTimer);
    }
    PlacedAgentTimer = FTimerHandle();
    if (UOstraAIStub* Agent = PlacedAgent.Get())
    {
        if (UOstraAISubsystem* AI = UOstraAISubsystem::Get())
        {
            AI->UnregisterStub(Agent, false);
        }
        // The component is cleared only if it still holds the placed agent. By now it may hold a
        // different stub, which must stay.
        if (StubComponent && StubComponent->GetStub() == Agent)
        {
            StubComponent->SetStub(nullptr);
        }
    }
    PlacedAgent.Reset();
    NPCCombatHookup::Detach(CombatComponent, CombatNotificationHandle);
    UnregisterCombatStartedListener();
    if (InteractableComponent)
    {
        InteractableComponent->RemoveBindingsOf(this);
    }
    Super::EndPlay(Reason);
    if (UNavigationSystemV1* Navigation = NavSystem.Get())
    {
        Navigation->OnNavigationGenerationFinishedDelegate.Remove(NavRebuiltHandle);
    }
    NavSystem.Reset();
    NavRebuiltHandle.Reset();
    // An obstacle left behind would keep marking navigation at the spot where the NPC last stood.
    ReleaseObstacle();
}

void AHumanoidNPCBase::Tick(float DeltaSeconds)
{
    Super::Tick(DeltaSeconds);
    // Restoring is polled here because BlockPawnsLater and RelaxCollisionsForSpawning only leave
    // flags behind. With neither flag set, the capsule is not touched.
    if (bChannel19BlockPending || bChannel18Relaxed)
    {
        TryRestoreCapsuleResponses();
    }
    UpdateFaceRotation(DeltaSeconds);
    if (PooledObstaclesEnabled())
    {
        UpdatePooledObstacle(DeltaSeconds);
    }
}

void AHumanoidNPCBase::OnNavRebuilt(UObject* NavData)
{
    if (auto* Movement = Cast<UOstraCharacterMovement>(GetCharacterMovement()))
    {
        Movement->MarkNavigationRefreshed();
    }
}

// --- capsule channels ---

uint16 AHumanoidNPCBase::CountOverlaps(bool bChannel18Only) const
{
    const UCapsuleComponent* Capsule = GetCapsuleComponent();
    uint16 Count = 0;
    // Without a capsule the loop runs over an empty list and the count is 0.
    for (const FOverlapInfo& Overlap : Capsule ? Capsule->GetOverlapInfos() : std::vector<FOverlapInfo>())
    {
        const UPrimitiveComponent* Other = Overlap.OverlapComponent.Get();
        // A component that no longer exists is given the Visibility type, which neither branch of
        // the test below counts.
        const ECollisionChannel Type = Other ? Other->GetCollisionObjectType() : ECollisionChannel::ECC_Visibility;
        Count += (bChannel18Only ? Type == Channel18 : IsCountedObjectType(Type)) ? 1 : 0;
    }
    return Count;
}

// Does two separate jobs: it tells the AI controller that a door's trigger box was reached, and it
// raises the overlap counters. A door overlap is not excluded from the count, as only the
// component's object type matters there.
void AHumanoidNPCBase::OnOverlapBegin(UPrimitiveComponent* Overlapped, AActor* OtherActor, UPrimitiveComponent* OtherComponent, int32 BodyIndex,
                                      bool bFromSweep, const FHitResult& Sweep)
{
    if (!OtherComponent)
    {
        return;
    }
    auto* Controller = Cast<AQuillstoneAIControllerBase>(GetController());
    auto* Door = Cast<ADoor>(OtherActor);
    // A door can have several components that overlap the capsule. Only a box component named
    // "Trigger", compared without regard to case, stands for the doorway, and the controller still
    // has the last word for this NPC.
    if (Controller && Door && Cast<UBoxComponent>(OtherComponent) && QS::EqualsIgnoreCase(OtherComponent->GetName(), "Trigger") &&
        Controller->ShouldHandleDoorFor(*this))
    {
        Controller->OnDoorTriggerReached(IsValid(Door) ? Door : nullptr);
    }
    const ECollisionChannel Type = OtherComponent->GetCollisionObjectType();
    if (IsCountedObjectType(Type))
    {
        ++OverlappingPawnCount;
        // Channel18 raises both counters, so OverlappingPawnCount includes it. OnOverlapEnd must
        // lower both in the same way.
        if (Type == Channel18)
        {
            ++OverlappingChannel18Count;
        }
    }
}

void AHumanoidNPCBase::OnOverlapEnd(UPrimitiveComponent* Overlapped, AActor* OtherActor, UPrimitiveComponent* OtherComponent, int32 BodyIndex)
{
    if (!OtherComponent)
    {
        return;
    }
    // Counts never fall below 0: an overlap that began before the count was taken ends without having been added.
    const ECollisionChannel Type = OtherComponent->GetCollisionObjectType();
    if (IsCountedObjectType(Type))
    {
        OverlappingPawnCount = OverlappingPawnCount > 0 ? OverlappingPawnCount - 1 : 0;
        if (Type == Channel18)
        {
            OverlappingChannel18Count = OverlappingChannel18Count > 0 ? OverlappingChannel18Count - 1 : 0;
        }
    }
    // Runs after the counters are updated, and for each component that ends its overlap; the
    // called method itself filters out what is not a door trigger.
    EscapeDoorLeafArea(OtherActor, *OtherComponent);
}

// On leaving a door's trigger box, checks whether the NPC still stands on navigation mesh marked
// as an obstacle and, if so, asks the controller to move it away. Any failed lookup on the way
// means that nothing is requested.
void AHumanoidNPCBase::EscapeDoorLeafArea(AActor* OtherActor, const UPrimitiveComponent& OtherComponent)
{
    auto* Controller = Cast<AQuillstoneAIControllerBase>(GetController());
    const auto* Door = Cast<ADoor>(OtherActor);
    if (!Controller || !IsValid(Door) || !Cast<UBoxComponent>(&OtherComponent) || !QS::EqualsIgnoreCase(OtherComponent.GetName(), "Trigger"))
    {
        return;
    }
    // Left standing where the leaf marks the mesh as an obstacle, the NPC would be stuck there.
    const UNavigationSystemV1* Navigation = UNavigationSystemV1::GetCurrent(GetWorld());
    const auto* NavMesh = Navigation ? Cast<ARecastNavMesh>(Navigation->GetDefaultNavDataInstance()) : nullptr;
    FNavLocation Projected;
    uint8 Area = 0;
    // The search box is narrow sideways (5) and tall (100), so it finds the polygon below or above
    // the capsule's centre instead of a walkable one beside it. The conditions are evaluated in
    // order, since the area lookup needs the node that the projection found.
    if (!NavMesh || !NavMesh->ProjectPoint(GetActorLocation(), Projected, FVector(5, 5, 100)) || !NavMesh->GetPolyAreaID(Projected.NodeRef, Area) ||
        int32(Area) != NavMesh->GetAreaID(UNavArea_Obstacle::StaticClass()))
    {
        return;
    }
    Controller->RequestLeaveDoorArea(*Door);
}

// Puts back the blocking responses that were postponed, once nobody is inside the capsule any
// more. Blocking while another pawn still overlaps would leave two solid bodies inside each other.
// Tick repeats the call until both flags are cleared.
void AHumanoidNPCBase::TryRestoreCapsuleResponses()
{
    UCapsuleComponent* Capsule = GetCapsuleComponent();
    if (!Capsule)
    {
        return;
    }
    if (bChannel19BlockPending)
    {
        if (GetOverlappingPawnCount() > 0)
        {
            // Leaves the whole method, so a relaxed Channel18 also has to wait while a Channel19
            // block is pending.
            return;
        }
        Capsule->SetCollisionResponseToChannel(Channel19, ECollisionResponse::ECR_Block);
        bChannel19BlockPending = false;
    }
    // Needs all three: the channel was relaxed, the spawn hold has ended, and no Channel18
    // component overlaps. The hold keeps the channel open even when the capsule is empty.
    if (bChannel18Relaxed && !bChannel18Held && OverlappingChannel18Count == 0)
    {
        Capsule->SetCollisionResponseToChannel(Channel18, ECollisionResponse::ECR_Block);
        bChannel18Relaxed = false;
    }
}

// Lets Channel18 pass through the capsule while the NPC is being spawned. The hold set here lasts
// until OnAssignedToStub, so Tick cannot restore blocking before the NPC has its stub.
void AHumanoidNPCBase::RelaxCollisionsForSpawning()
{
    if (UCapsuleComponent* Capsule = GetCapsuleComponent())
    {
        Capsule->SetCollisionResponseToChannel(Channel18, ECollisionResponse::ECR_Overlap);
        // Assigned afresh because the response has just changed, and because the handlers may not
        // be bound yet if this runs before BeginPlay.
        OverlappingChannel18Count = CountOverlaps(true);
    }
    bChannel18Relaxed = true;
    bChannel18Held = true;
}

// Ends the spawn hold and tries to restore blocking at once. If something still overlaps, the
// relaxed flag stays set and Tick tries again.
void AHumanoidNPCBase::OnAssignedToStub(UActorStub* Stub)
{
    if (bChannel18Held)
    {
        bChannel18Held = false;
        if (bChannel18Relaxed)
        {
            TryRestoreCapsuleResponses();
        }
    }
    Super::OnAssignedToStub(Stub);
}

// Does not block yet: it raises a flag, and TryRestoreCapsuleResponses sets Channel19 to block
// when the capsule is free. The return value tells whether the NPC's agent is in combat, not
// whether blocking has taken effect, and is false without an agent.
bool AHumanoidNPCBase::BlockPawnsLater()
{
    Super::BlockPawnsLater();
    bChannel19BlockPending = true;
    const UOstraAIStub* AIStub = GetAIStub();
    return AIStub && AIStub->IsInCombat();
}

// The counterpart of BlockPawnsLater, with immediate effect. The pending flag has to be cleared,
// or Tick would switch the channel back to blocking as soon as the capsule is empty.
bool AHumanoidNPCBase::LetPawnsPassNow()
{
    Super::LetPawnsPassNow();
    bChannel19BlockPending = false;
    if (UCapsuleComponent* Capsule = GetCapsuleComponent())
    {
        Capsule->SetCollisionResponseToChannel(Channel19, ECollisionResponse::ECR_Overlap);
        // Pawns that were held outside may start to overlap through the change above, so the count
        // is taken anew and replaces whatever the begin handler added meanwhile.
        OverlappingPawnCount = CountOverlaps(false);
    }
    const UOstraAIStub* AIStub = GetAIStub();
    return AIStub && AIStub->IsInCombat();
}

void AHumanoidNPCBase::AppendDebugText(FString& InOutText) const
{
    if (const UCapsuleComponent* Capsule = GetCapsuleComponent())
    {
        // Shows the response in force, which can still be overlap while a block is pending.
        const ECollisionResponse Response = Capsule->GetCollisionResponseToChannel(Channel19);
        InOutText += QS::Printf("Collisions on NPC channel: %s\n", StaticEnum<ECollisionResponse>()->GetNameStringByValue(int64(Response)).c_str());
    }
    Super::AppendDebugText(InOutText);
}

// --- turning towards the control rotation ---

void AHumanoidNPCBase::UpdateFaceRotation(float DeltaSeconds)
{
    // Decides with a delay in each direction whether the NPC should face its control rotation. One
    // timer serves both: it measures how long the angle has been too large while no mode is
    // pushed, and how long it has been acceptable while one is. Short changes therefore do not
    // make the body flip back and forth.
    const AController* Controller = GetController();
    // Must live as long as the Settings reference below, which points at it when the controller
    // offers no settings of its own.
    const FOstraRoadFollowingSettings Defaults;
    const auto* Agent = Cast<IOstraRoadsAgentInterface>(Controller);
    const FOstraRoadFollowingSettings* Provided = Agent ? Agent->GetRoadFollowingSettings() : nullptr;
    const FOstraRoadFollowingSettings& Settings = Provided ? *Provided : Defaults;

    bool bExceeding = false;
    if (bFaceControlRotation && Controller)
    {
        const FVector Velocity = GetCharacterMovement() ? GetCharacterMovement()->Velocity : FVector::ZeroVector();
        const double VelocityYaw = FMath::RadiansToDegrees(std::atan2(Velocity.Y, Velocity.X));
        // The difference is wrapped before it is compared. Moving at yaw 170 with a control yaw of
        // -170 differs by 340 degrees unwrapped, but by 20 once wrapped, which is the real angle
        // between the two.
        bExceeding = std::abs(WrapDegrees(VelocityYaw - Controller->GetControlRotation().Yaw)) > Settings.TurnThresholdAngle;
    }
    if (bExceeding)
    {
        if (FaceRotationModeHandle != -1)
        {
            // The mode is already active and still needed, so any progress towards removing it is
            // discarded.
            FaceRotationTimer = 0.0f;
            return;
        }
        FaceRotationTimer += DeltaSeconds;
        if (FaceRotationTimer > Settings.PushDelay)
        {
            // Subtracting keeps the remainder instead of starting from zero. With a PushDelay of
            // 0.5 and a timer of 0.53, 0.03 is left over and counts towards PopDelay if the angle
            // is acceptable on the next frame.
            FaceRotationTimer -= Settings.PushDelay;
            const UOstraCharacterMovementProfile* Profile = OstraCharacterMovement ? OstraCharacterMovement->GetCurrentMovementProfile() : nullptr;
            // Uses the priority of the current movement profile, or 0 without one. The returned
            // handle marks the mode as pushed, with -1 meaning none, and is what PopRotationMode
            // needs later.
            FaceRotationModeHandle = PushRotationMode(EOstraRotationMode::FaceDirection, Profile ? Profile->Priority : 0);
        }
        return;
    }
    if (FaceRotationModeHandle != -1)
    {
        FaceRotationTimer += DeltaSeconds;
        if (FaceRotationTimer <= Settings.PopDelay)
        {
            return;
        }
    }
    // Also reached with no mode pushed, where it restarts the push delay: the angle has to exceed
    // the threshold without a break for the whole of PushDelay.
    FaceRotationTimer = 0.0f;
    if (FaceRotationModeHandle != -1)
    {
        PopRotationMode(FaceRotationModeHandle);
        FaceRotationModeHandle = -1;
    }
}

// --- the pooled obstacle ---

void AHumanoidNPCBase::UpdatePooledObstacle(float DeltaSeconds)
{
    // Keeps a navigation obstacle at the NPC's place while it stands still near the player, so
    // that others can path around it. Dead NPCs, those that skip persisted states and companions
    // of the player hold none, and fall through to the release at the end.
    const UOstraAIStub* AIStub = GetAIStub();
    if (IsAlive() && !ShouldSkipPersistedStates() && !(AIStub && AIStub->IsLeaderOrFollowerOfPlayer()))
    {
        // Acquiring and releasing use separate distances. The stationary time is not reset here,
        // so an NPC that has stood long enough gets its obstacle back as soon as the player is
        // near again.
        if (!IsNearPlayer(false) && PooledObstacle.IsValid())
        {
            ReleaseObstacle();
            return;
        }
        if (IsStandingStill())
        {
            StationaryTime += DeltaSeconds;
            // Combat prevents taking a new obstacle but does not drop one already held; that one
            // stays until the NPC moves or another release condition applies. If the pool returned
            // nothing valid, the time is still above the limit and the next frame tries again.
            if (StationaryTime >= StationaryTimeForObstacle && !PooledObstacle.IsValid() && !(AIStub && AIStub->IsInCombat()) && IsNearPlayer(true))
            {
                AcquireObstacle();
            }
            return;
        }
        StationaryTime = 0.0f;
        // The reference point moves only when the NPC has left the tolerance, and the obstacle is
        // then released below because it no longer matches the NPC's position.
        ObstacleCheckLocation = GetRootComponent() ? GetRootComponent()->GetComponentLocation() : FVector::ZeroVector();
    }
    ReleaseObstacle();
}

bool AHumanoidNPCBase::IsStandingStill() const
{
    // Compares with the last reference point, not with the previous frame, so slow drift adds up.
    // With a tolerance of 10, an NPC creeping 4 units a frame along one axis counts as still at 4
    // and 8, and as moving at 12. Each axis is tested by itself.
    const FVector Location = GetRootComponent() ? GetRootComponent()->GetComponentLocation() : FVector::ZeroVector();
    return std::abs(Location.X - ObstacleCheckLocation.X) <= StationaryTolerance && std::abs(Location.Y - ObstacleCheckLocation.Y) <= StationaryTolerance &&
           std::abs(Location.Z - ObstacleCheckLocation.Z) <= StationaryTolerance;
}

// The flag chooses the limit: true for the distance at which an obstacle may be taken, false for
// the one beyond which it is given up. Without a player pawn the answer is false for both, so
// nothing is acquired and a held obstacle is released.
bool AHumanoidNPCBase::IsNearPlayer(bool bNear) const
{
    const APawn* Player = CharacterViewTarget::FindPlayerPawn(GetWorld());
    if (!Player)
    {
        return false;
    }
    const double Limit = bNear ? ObstacleAcquireDistance : ObstacleReleaseDistance;
    // Compares squares, which gives the same answer without a square root.
    return FVector::DistSquared(Player->GetActorLocation(), GetActorLocation()) <= Limit * Limit;
}

void AHumanoidNPCBase::AcquireObstacle()
{
    UWorld* World = GetWorld();
    if (auto* Pool = World ? World->GetSubsystem<UOstraPooledNavModifierObstacleSubsystem>() : nullptr)
    {
        PooledObstacle = Pool->AcquireObstacle(this);
    }
}

// May be called at any time, with or without an obstacle. The pool is asked by owner, so it finds
// the obstacle through this NPC; a reference that is no longer valid is merely cleared.
void AHumanoidNPCBase::ReleaseObstacle()
{
    if (!PooledObstacle.IsValid())
    {
        PooledObstacle.Reset();
        return;
    }
    UWorld* World = GetWorld();
    if (auto* Pool = World ? World->GetSubsystem<UOstraPooledNavModifierObstacleSubsystem>() : nullptr)
    {
        Pool->ReleaseObstacle(this);
    }
    PooledObstacle.Reset();
}

// --- interaction ---

UOstraAIStub* AHumanoidNPCBase::GetAIStub() const { return Cast<UOstraAIStub>(GetStub()); }

namespace
{
// A null agent counts as not busy, so an NPC without a stub can still use roads if its mode allows
// it.
bool IsBusyAgent(const UOstraAIStub* Agent) { return Agent && (Agent->IsInCombat() || UOstraAIBoardBlueprintFunctionLibrary::GetIsInReaction(Agent)); }
} // namespace

bool AHumanoidNPCBase::CanUseRoads() const { return !IsBusyAgent(GetAIStub()) && GetUseRoadsMode() == EOstraRoadsUseMode::Enable; }

bool AHumanoidNPCBase::CanUseRoadFollower() const
{
    // Accepts one mode more than CanUseRoads: with EnableRoadFollowerOnly this method returns true
    // while CanUseRoads returns false.
    const EOstraRoadsUseMode Mode = GetUseRoadsMode();
    return !IsBusyAgent(GetAIStub()) && (Mode == EOstraRoadsUseMode::Enable || Mode == EOstraRoadsUseMode::EnableRoadFollowerOnly);
}

bool AHumanoidNPCBase::CanReturnToPool() const { return IsValid(this) && IsAlive(); }

bool AHumanoidNPCBase::IsLeaderOrFollowerOfPlayer() const { return UOstraAIBoardBlueprintFunctionLibrary::IsLeaderOrFollowerOfPlayer(GetAIStub()); }

FVector AHumanoidNPCBase::GetInteractionLocation() const
{
    return InteractableComponent ? InteractableComponent->GetComponentLocation() : GetActorLocation();
}

FText AHumanoidNPCBase::GetInteractionPrompt() const
{
    // Returns an empty text if the world, the game instance or the string table loader is not
    // available.
    const UWorld* World = GetWorld();
    const UGameInstance* Instance = World ? World->GetGameInstance() : nullptr;
    const auto* Loader = Instance ? Instance->GetSubsystem<UVantrelStringTableLoader>() : nullptr;
    return Loader ? FText::FromStringTable(Loader->GetInteractionStringTable().TableId, "DefaultInteractionPrompt") : FText();
}

// Stricter than IsAlive: an unconscious NPC lives but does not count as alive here, which keeps
// GetInteractableState from offering it for a one-liner.
bool AHumanoidNPCBase::IsStubAlive() const { return Super::IsStubAlive() && !IsUnconscious(*this); }

bool AHumanoidNPCBase::CanDoOneLiner() const
{
    // All conditions have to hold. Quest interaction takes precedence over a one-liner, and an NPC
    // without a voice tag has nothing to speak with. Without a cinematic subsystem the NPC counts
    // as not being in a dialogue.
    const UWorld* World = GetWorld();
    const auto* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    return bEnableOneLinerInteraction && !(InteractableComponent && InteractableComponent->IsQuestInteractable()) && VoiceTag.IsValid() &&
           !(Cinematics && Cinematics->IsCharacterInAnyDialogue(this)) && IsAlive() && !HasTag(*this, "Character.State.OneLinersBlocked");
}

// The checks run from strongest to weakest: states that forbid interaction, then dialogue, then
// one-liners, then the component's stored state for a conscious NPC, and finally loot for one that
// is dead or unconscious. Moving a check changes which rule wins.
EInteractableState AHumanoidNPCBase::GetInteractableState() const
{
    const UOstraAIStub* AIStub = GetAIStub();
    if (ShouldSkipPersistedStates() || HasTag(*this, "Character.State.TargetedByFocusAbility") || IsVanished() ||
        (AIStub && AIStub->IsInteractionBlockedByReaction()))
    {
        return EInteractableState::Disabled;
    }
    const UWorld* World = GetWorld();
    const auto* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    if (Cinematics && Cinematics->IsCharacterInAnyDialogue(this))
    {
        // Only a dialogue the player may interrupt leaves the NPC to be looted.
        if (!Cinematics->IsCharacterPlayingInterruptibleDialogue(this))
        {
            return EInteractableState::Disabled;
        }
    }
    else if (CanDoOneLiner() && IsStubAlive())
    {
        return EInteractableState::Interactable;
    }
    const EInteractableState Own = InteractableComponent ? InteractableComponent->InteractableState : EInteractableState::None;
    if (IsAlive() && !IsUnconscious(*this))
    {
        return Own;
    }
    // The tag suppresses looting for the dead only; an unconscious NPC that carries it goes on to
    // the inventory test.
    if (!IsAlive() && HasTag(*this, "Character.State.DontGenerateloot"))
    {
        return EInteractableState::Disabled;
    }
    // With nothing to loot, the stored state is returned, so a dead or unconscious NPC can still
    // be interactable for another reason.
    const bool bHasLoot = InventoryComponent && InventoryComponent->CanBeLooted() && !InventoryComponent->IsEmpty();
    return bHasLoot ? EInteractableState::Interactable : Own;
}

bool AHumanoidNPCBase::IsDrinkable() const { return IsAlive() && IsValidFocusTarget() && Super::IsDrinkable(); }

void AHumanoidNPCBase::PlayInteractionOneLiner()
{
    if (CharacterViewTarget::IsFocusAbilityPlaying(GetWorld()))
    {
        return;
    }
    UOstraAIStub* AIStub = GetAIStub();
    UOstraAIBoard* Board = AIStub ? AIStub->GetAIBoard() : nullptr;
    const UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    UOstraAIStub* PlayerStub = AI ? AI->FindPlayerStub() : nullptr;
    // An entry on the board marks the player as known, so this branch runs on the first meeting
    // only and later interactions go straight to the one-liner.
    if (Board && PlayerStub && !Board->HasAgentEntry(PlayerStub))
    {
        // An NPC that has only now met the player may be reacting to it rather than greeting it.
        Board->AddAgentEntry(PlayerStub);
        // Tested after the entry has been added. If a reaction object accepts the player's
        // location, the greeting is left out for this interaction.
        if (Board->DoesReactionObjectAcceptLocation(PlayerStub->GetStubLocation()))
        {
            return;
        }
    }
    if (CanDoOneLiner())
    {
        ++OneLinersPlayed;
        PlayVoiceLine(TAG_VoiceSet_OneLiner_Base);
    }
}

bool AHumanoidNPCBase::TestLineOfSight(bool bIncoming, const FVector& ViewerPoint) const
{
    return CreaturePetting::TestLineOfSight(*this, bIncoming, ViewerPoint);
}

// --- dialogue playback ---

void AHumanoidNPCBase::OnDialoguePlaybackStarted(UCinematicDialogue* Dialogue, bool bWasStateKept)
{
    // Separates NPCs that take part in the scene from those that do not, and records which case
    // applied in bTookPartInDialogue so that OnDialoguePlaybackFinished reverses the right one.
    Super::OnDialoguePlaybackStarted(Dialogue, bWasStateKept);
    const UWorld* World = GetWorld();
    const auto* Cinematics = World ? World->GetSubsystem<UCinematicSubsystem>() : nullptr;
    EDialogueActorPriority Priority = EDialogueActorPriority::Main;
    // Only the return value matters, as it tells whether this NPC is a participant; the priority
    // written to the variable is not used.
    if (Cinematics && Cinematics->GetParticipantPriority(this, Priority))
    {
        bTookPartInDialogue = true;
        // Raises the hide count, which the finishing handler lowers again. A start without its
        // finish would leave the weapon hidden.
        SetSheathedWeaponVisible(false);
        SetScabbardVisible(false);
        // A weapon about to be drawn or put away out of combat would move in the scene.
        UOstraAIStub* CombatStub = CombatComponent ? CombatComponent->GetAIStub() : nullptr;
        if (CombatStub && !CombatStub->IsInCombat() && CombatStub->HasPendingWeaponStowOrDrawMontage())
        {
            CombatStub->CancelPendingWeaponStowOrDrawMontage();
        }
        return;
    }
    bTookPartInDialogue = false;
    // A companion of the player that is not in the scene would stand in it: it is hidden for the dialogue.
    if (const UOstraAIStub* AIStub = GetAIStub(); AIStub && AIStub->IsLeaderOrFollowerOfPlayer())
    {
        SetVisibleInCinematic(false);
    }
}

void AHumanoidNPCBase::OnDialoguePlaybackFinished(UCinematicDialogue* Dialogue, bool bKeepDialogueState)
{
    Super::OnDialoguePlaybackFinished(Dialogue, bKeepDialogueState);
    if (bTookPartInDialogue)
    {
        bTookPartInDialogue = false;
        SetSheathedWeaponVisible(true);
        SetScabbardVisible(true);
        return;
    }
    // Only an NPC that is hidden is shown again, so those the dialogue did not affect are left
    // alone.
    if (!bVisibleInCinematic)
    {
        SetVisibleInCinematic(true);
    }
}

// --- face and control rig ---

const UVantrelNPCDefinition* AHumanoidNPCBase::GetNPCDefinition() const
{
    // Returns the class's default object, which is shared by all users of that definition and must
    // be treated as read-only. A missing class, or one of another type, gives null.
    const UClass* Definition = PawnDefinition.Get();
    return Definition && Definition->IsChildOf(UVantrelNPCDefinition::StaticClass()) ? Cast<UVantrelNPCDefinition>(Definition->GetDefaultObject()) : nullptr;
}

namespace
{
// A face field of the NPC's definition: a layer class as it is, an idle only once loaded; null without the definition.
TSubclassOf<UAnimInstance> FaceField(const UVantrelNPCDefinition* Definition, TSubclassOf<UAnimInstance> UVantrelNPCDefinition::*Field)
{
    return Definition ? Definition->*Field : nullptr;
}
UAnimSequence* FaceField(const UVantrelNPCDefinition* Definition, TSoftObjectPtr<UAnimSequence> UVantrelNPCDefinition::*Field)
{
    return Definition ? (Definition->*Field).Get() : nullptr;
}
} // namespace

TSubclassOf<UAnimInstance> AHumanoidNPCBase::GetDefaultLinkedFaceAnimLayer() const { return FaceField(GetNPCDefinition(), &UVantrelNPCDefinition::FaceDefaultAnimLayer); }
TSubclassOf<UAnimInstance> AHumanoidNPCBase::GetDefaultFaceAnimLayer() const { return FaceField(GetNPCDefinition(), &UVantrelNPCDefinition::FaceAnimLayer); }
TSubclassOf<UAnimInstance> AHumanoidNPCBase::GetDefaultGameplayFaceAnimLayer() const
{
    return FaceField(GetNPCDefinition(), &UVantrelNPCDefinition::GameplayFaceAnimLayer);
}
UAnimSequence* AHumanoidNPCBase::GetDefaultFaceIdle() const { return FaceField(GetNPCDefinition(), &UVantrelNPCDefinition::DefaultFaceIdle); }
UAnimSequence* AHumanoidNPCBase::GetDefaultFaceIdleOverlay() const { return FaceField(GetNPCDefinition(), &UVantrelNPCDefinition::DefaultFaceIdleOverlay); }
UAnimSequence* AHumanoidNPCBase::GetDefaultEyeIdle() const { return FaceField(GetNPCDefinition(), &UVantrelNPCDefinition::DefaultEyeIdle); }

TSubclassOf<UAnimInstance> AHumanoidNPCBase::GetControlRigAnimLayer() const
{
    const UVantrelNPCDefinition* Definition = GetNPCDefinition();
    // The override flag decides, not the value: a definition that sets it with an empty layer
    // returns null and the settings are not consulted.
    if (Definition && Definition->bOverrideControlRigAnimLayer)
    {
        return Definition->ControlRigAnimLayer;
    }
    const USkeletalMesh* LeaderAsset = LeaderMesh ? LeaderMesh->GetSkeletalMeshAsset() : nullptr;
    if (!LeaderAsset)
    {
        return nullptr;
    }
    const auto& Layers = GetDefault<UQuillstoneSettings>()->ControlRigLayerByLeaderMeshName;
    // Looked up by the asset name of the leader mesh, so renaming that mesh also requires changing
    // the settings entry. No entry, or a class that is not an animation instance, gives null.
    const auto Found = Layers.find(FName(LeaderAsset->GetName()));
    UClass* Layer = Found != Layers.end() ? Found->second.Get() : nullptr;
    return Layer && Layer->IsChildOf(UAnimInstance::StaticClass()) ? Layer : nullptr;
}

// --- animation ticks ---

void AHumanoidNPCBase::OnSpawnPresentationStarted()
{
    // Keeps the pose updating even when the mesh is not rendered, so the spawn montage advances
    // out of sight. The request outlives the end of the presentation; SetActorHiddenInGame lets it
    // go.
    RequestVisAnimTick("SpawnMontage", EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones);
    bSpawnMontageTickRequested = true;
    if (const FGameplayTag Playing = Tag("Character.State.PlayingSpawnMontage"); AbilitySystemComponent && Playing.IsValid())
    {
        AbilitySystemComponent->AddLooseGameplayTag(Playing);
    }
}

void AHumanoidNPCBase::OnSpawnPresentationFinished()
{
    // Loose tags are counted, so this has to run once for each start; an unpaired start would
    // leave the NPC tagged as still playing its spawn montage.
    if (const FGameplayTag Playing = Tag("Character.State.PlayingSpawnMontage"); AbilitySystemComponent && Playing.IsValid())
    {
        AbilitySystemComponent->RemoveLooseGameplayTag(Playing);
    }
}

void AHumanoidNPCBase::SetActorHiddenInGame(bool bNewHidden)
{
    // The request is dropped one tick after the NPC is shown, not at once, so it still covers the
    // frame in which the actor becomes visible.
    if (UWorld* World = GetWorld(); World && !bNewHidden && bSpawnMontageTickRequested)
    {
        World->GetTimerManager().SetTimerForNextTick(FTimerDelegate::CreateWeakLambda(this, [this] { ResetVisAnimTick("SpawnMontage"); }));
    }
    Super::SetActorHiddenInGame(bNewHidden);
}

void AHumanoidNPCBase::SetUsingActionPoint(bool bUsing)
{
    // Uses the same reason name as SetAnimTickOverride, so both act on one and the same request,
    // not on two independent ones.
    if (bUsing)
    {
        RequestVisAnimTick("ActionPoint", EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones);
    }
    else
    {
        ResetVisAnimTick("ActionPoint");
    }
}

// Forcing takes effect at once, while releasing waits five seconds. A release at second 10 is due
// at 15; if ticking is forced again at 12, the timer is cleared and the request simply stays.
void AHumanoidNPCBase::SetAIAnimationTickForced(bool bForce)
{
    UWorld* World = GetWorld();
    if (bForce)
    {
        if (World && AIAnimTickReleaseTimer.IsValid())
        {
            World->GetTimerManager().ClearTimer(AIAnimTickReleaseTimer);
        }
        RequestVisAnimTick("QuillstoneAI", EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones);
        return;
    }
    // Before play has begun no timer is started, so a release in that phase leaves an earlier
    // request in place.
    if (World && HasActorBegunPlay())
    {
        World->GetTimerManager().SetTimer(AIAnimTickReleaseTimer, FTimerDelegate::CreateWeakLambda(this, [this] { ResetVisAnimTick("QuillstoneAI"); }), 5.0f,
                                          false);
    }
}

void AHumanoidNPCBase::SetCinematicMode(bool bInCinematicMode)
{
    Super::SetCinematicMode(bInCinematicMode);
    if (bInCinematicMode)
    {
        RequestVisAnimTick("CinematicMode", EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones);
    }
    else
    {
        ResetVisAnimTick("CinematicMode");
    }
    if (GetMesh() && GetMesh()->GetAnimInstance())
    {
        // The layer is looked up again on leaving. The pop names the class that was pushed only if
        // the definition and the leader mesh are still the same as on entering.
        if (const TSubclassOf<UAnimInstance> Layer = GetControlRigAnimLayer())
        {
            bInCinematicMode ? (void)PushLinkedAnimLayers(Layer) : (void)PopLinkedAnimLayers(Layer);
        }
    }
}

// --- the combat-started listener ---

void AHumanoidNPCBase::RegisterCombatStartedListener()
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    const FGameplayTag Started = TAG_OstraAI_Event_Combat_Started;
    // A valid listener handle makes a second call do nothing, so the event is not handled twice.
    if (CombatStartedListener.IsValid() || !AI || !Started.IsValid())
    {
        return;
    }
    const FGameplayTagContainer Query(Started);
    // The callback holds a plain pointer to this NPC, so the registration must not outlive it;
    // EndPlay ends it through UnregisterCombatStartedListener.
    CombatStartedListener = AI->RegisterTagListener(this, Query, [this](const FOstraAIEvent& Event) { OnCombatStarted(Event); });
}

void AHumanoidNPCBase::UnregisterCombatStartedListener()
{
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (!CombatStartedListener.IsValid() || !AI)
    {
        return;
    }
    AI->UnregisterTagListener(CombatStartedListener);
    CombatStartedListener.Reset();
}

void AHumanoidNPCBase::OnCombatStarted(const FOstraAIEvent& Event)
{
    const UOstraAIStub* Subject = Event.Recipient.Get();
    // The listener is selected by tag alone and so also hears of other agents entering combat.
    // Only an event whose recipient owns this pawn is handled.
    if (!Subject || Subject->GetPawn() != this)
    {
        return;
    }
    const FActorStubRecordFlags Flags = Subject->GetRecordFlagSet();
    // Lights the torch recorded for the NPC and passes on whether it is meant for night only.
    // Without the flag, the torch is left as it is, not switched off.
    if (Flags.Has(EActorStubRecordFlag::TorchLit))
    {
        SetTorchEnabled(true, Flags.Has(EActorStubRecordFlag::TorchOnlyAtNight));
    }
}

// --- road following ---

void AHumanoidNPCBase::OnStartedFollowing(bool bResumed)
{
    if (bResumed)
    {
        bFollowingRoad = true;
        bFollowingRoadSinceStart = true;
    }
    const UQuillstoneSettings* Settings = GetDefault<UQuillstoneSettings>();
    // A handle of -1 means that no target is registered. The check keeps repeated starts, for
    // example after a resume, from adding further targets whose earlier handles would be lost.
    if (RandomLookAtHandle == -1)
    {
        FQuillstoneRandomLookAtTarget Random;
        Random.Priority = 1;
        Random.Tracking = FInstancedStruct::Make(FQuillstoneLookAtTargetPermanentTracking());
        FQuillstoneLookAtRegularTurning Turning;
        Turning.TurnConfig = Settings->DefaultLookAtTurnConfig.Get();
        Random.Turning = FInstancedStruct::Make(Turning);
        Random.RandomLookAtConfig = Settings->DefaultRandomLookAtConfig.Get();
        RandomLookAtHandle = AddLookAtTarget(FInstancedStruct::Make(Random));
    }
    if (PasserbyLookAtHandle == -1)
    {
        FQuillstonePasserbyLookAtTarget Passerby;
        Passerby.Tracking = FInstancedStruct::Make(FQuillstoneLookAtTargetPermanentTracking());
        Passerby.Turning = FInstancedStruct::Make(FQuillstoneLookAtInstantTurning());
        Passerby.PasserbyLookAtConfig = Settings->DefaultPasserbyLookAtConfig.Get();
        PasserbyLookAtHandle = AddLookAtTarget(FInstancedStruct::Make(Passerby));
    }
    if (QuillstoneCVars::bNavWalking)
    {
        if (UCharacterMovementComponent* Movement = GetCharacterMovement())
        {
            // Walks on the navigation mesh while following a road; OnFinishedFollowing switches
            // back to ordinary walking under the same console variable.
            Movement->SetGroundMovementMode(EMovementMode::MOVE_NavWalking);
        }
    }
}

void AHumanoidNPCBase::OnFinishedFollowing(uint8 Reason)
{
    if (QuillstoneCVars::bNavWalking)
    {
        if (UCharacterMovementComponent* Movement = GetCharacterMovement())
        {
            Movement->SetGroundMovementMode(EMovementMode::MOVE_Walking);
        }
    }
    if (bFollowingRoad && bFollowingRoadSinceStart)
    {
        bFollowingRoad = false;
    }
    // Two outcomes: with path segments enabled and reason 1, the look-at targets stay and the AI
    // is told that the path is blocked. In all other cases following is over, so the road targets
    // are removed and a temporary one takes their place.
    if (HumanoidNPCNavPathSegments.GetInt(0) < 1 || Reason != 1)
    {
        RemoveRoadLookAtTargets();
        FQuillstoneControllerLookAtTarget Settle;
        // Has the NPC look along its controller's direction for three seconds with regular
        // turning, so the head does not snap when the road targets vanish. It expires by itself,
        // so its handle is not kept.
        Settle.Priority = 0;
        Settle.Type = EQuillstoneLookAtTargetType::Transient;
        Settle.ExpiryTime = 3.0f;
        Settle.Tracking = FInstancedStruct::Make(FQuillstoneLookAtTargetPermanentTracking());
        FQuillstoneLookAtRegularTurning Turning;
        Turning.TurnConfig = GetDefault<UQuillstoneSettings>()->DefaultLookAtTurnConfig.Get();
        Settle.Turning = FInstancedStruct::Make(Turning);
        AddLookAtTarget(FInstancedStruct::Make(Settle));
        return;
    }
    UOstraAIStub* AIStub = GetAIStub();
    UOstraAISubsystem* AI = UOstraAISubsystem::Get();
    if (AIStub && AI)
    {
        FOstraAIEvent Blocked;
        Blocked.EventTag = TAG_OstraAI_Event_PathBlocked;
        Blocked.Recipient = AIStub;
        AI->ReportEventToStub(AIStub, Blocked);
    }
}

void AHumanoidNPCBase::RemoveRoadLookAtTargets()
{
    // Goes through the addresses of the members so that each is set back to -1 in place;
    // OnStartedFollowing relies on that value to add its targets again.
    for (int32* Handle : {&RandomLookAtHandle, &SecondLookAtHandle, &PasserbyLookAtHandle})
    {
        if (*Handle != -1)
        {
            RemoveLookAtTarget(*Handle);
        }
        *Handle = -1;
    }
}

// --- combat component and belt ---

UCombatComponentBase* AHumanoidNPCBase::GetCombatComponent() const { return CombatComponent; }

void AHumanoidNPCBase::AttachBeltMesh(UStaticMeshComponent* Component, FName Socket, const FTransform& Relative) const
{
    if (Component && GetMesh())
    {
        // Attach first, then set the transform, as it is relative to the socket the component now
        // hangs on.
        Component->AttachToComponent(GetMesh(), false, Socket);
        Component->SetRelativeTransform(Relative);
    }
}

// Returns true only if the mesh is shown on the belt, and callers set the scale only then. If no
// weapon belongs there or the mesh is unusable, an earlier mesh is removed so that it does not
// linger.
bool AHumanoidNPCBase::SetBeltMesh(UStaticMeshComponent* Component, UStaticMesh* Mesh, FName Socket, const FTransform& Relative)
{
    if (!Component)
    {
        return false;
    }
    if (!bShouldHaveWeaponAtBelt || !Mesh || !IsValid(Mesh))
    {
        Component->SetStaticMesh(nullptr);
        return false;
    }
    Component->SetStaticMesh(Mesh);
    // Applies the configured transform including its scale, so a custom scale has to be set after
    // this call, as both callers do.
    AttachBeltMesh(Component, Socket, Relative);
    return true;
}

void AHumanoidNPCBase::SetSheathedWeapon(UStaticMesh* Mesh, const FVector& Scale)
{
    if (SetBeltMesh(SheathedWeaponMesh, Mesh, SheathedWeaponSocketName, SheathedWeaponRelativeTransform))
    {
        // The scabbard takes the weapon's scale so that the two fit together. SetScabbard copies
        // the scale from the weapon in turn, so the two setters can be called in either order.
        SheathedWeaponMesh->SetRelativeScale3D(Scale);
        if (ScabbardMesh)
        {
            ScabbardMesh->SetRelativeScale3D(Scale);
        }
    }
}

void AHumanoidNPCBase::SetScabbard(UStaticMesh* Mesh)
{
    if (SetBeltMesh(ScabbardMesh, Mesh, ScabbardSocketName, ScabbardRelativeTransform) && SheathedWeaponMesh)
    {
        ScabbardMesh->SetRelativeScale3D(SheathedWeaponMesh->GetRelativeTransform().GetScale3D());
    }
}

void AHumanoidNPCBase::SetSheathedWeaponVisible(bool bVisible)
{
    if (!bShouldHaveWeaponAtBelt || !SheathedWeaponMesh)
    {
        return;
    }
    // Counts hides so that several callers can overlap. Two hides give 2, one show gives 1 and the
    // weapon stays hidden, the second show gives 0 and it appears. A surplus show stays at 0 and
    // does not cancel a later hide.
    SheathedWeaponHideCount = bVisible ? std::max(0, SheathedWeaponHideCount - 1) : SheathedWeaponHideCount + 1;
    SheathedWeaponMesh->SetVisibility(SheathedWeaponHideCount == 0);
}

void AHumanoidNPCBase::SetSwordVisibility(bool bVisible)
{
    if (bShouldHaveWeaponAtBelt && SheathedWeaponMesh)
    {
        // Sets the visibility directly without touching the hide count, so the next
        // SetSheathedWeaponVisible call overrides it with whatever the count says.
        SheathedWeaponMesh->SetVisibility(bVisible);
    }
}

void AHumanoidNPCBase::SetScabbardVisible(bool bVisible)
{
    if (bShouldHaveWeaponAtBelt && ScabbardMesh)
    {
        // Has no counter, unlike the weapon: the last call wins, and a single show reveals the
        // scabbard even after several hides.
        ScabbardMesh->SetVisibility(bVisible);
    }
}

// --- view target ---

void AHumanoidNPCBase::CalcCamera(float DeltaTime, FMinimalViewInfo& OutResult)
{
    const UWorld* World = GetWorld();
    const FVector Head = CharacterViewTarget::HeadLocation(*this);
    // The focus ability's view takes precedence and has filled the result when this returns true.
    // Otherwise the view is computed from the player's head towards this NPC's head, with the
    // latter passed as a fallback for the former.
    if (CharacterViewTarget::CalcFocusAbilityView(World, Head + FVector(0.0, 0.0, CharacterViewTarget::GetFocusCameraRaise(World, false, true)), OutResult))
    {
        return;
    }
    CharacterViewTarget::CalcBehindView(CharacterViewTarget::PlayerHeadLocation(World, Head), Head, 180.0,
                                        CharacterViewTarget::GetFocusCameraRaise(World, false, false), OutResult);
}

// --- action points ---

void AHumanoidNPCBase::SetAnimTickOverride(bool bAdd)
{
    static const FName ActionPointReason("ActionPoint");
    if (bAdd)
    {
        RequestVisAnimTick(ActionPointReason, EVisibilityBasedAnimTickOption::AlwaysTickPoseAndRefreshBones);
    }
    else
    {
        ResetVisAnimTick(ActionPointReason);
    }
}

void AHumanoidNPCBase::ResetPositionTracking()
{
    const USceneComponent* Root = GetRootComponent();
    TrackedPosition = Root ? Root->GetComponentLocation() : FVector();
    // Position and counter are stored together, so the saved location belongs to the counter value
    // at this moment. Without a root component the position falls back to a default vector.
    TrackedPositionCounter = PositionCounter;
}
