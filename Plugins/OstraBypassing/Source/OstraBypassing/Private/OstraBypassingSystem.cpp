/*
 * Finds characters close enough to get in each other's way and keeps a list of pairs that handle
 * their mutual collision through movement modifiers. A timer scan, or a new request, queues
 * candidates in PendingPairs; the physics tick turns them into pairs, drops those that have
 * drifted apart or become invalid, and refreshes their request copies. The pair list is held
 * twice: the tick edits the unpublished buffer and then swaps the index, so move tests never see a
 * half-changed list. Contact flags set by those tests come back to the tick, which uses them for
 * bump notices, bypass reactions and each agent's bypassing state.
 */
#include "OstraBypassingSystem.h"
#include "AI/AIController.h"
#include "AI/PathFollowingComponent.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "Framework/CapsuleComponent.h"
#include "Framework/Character.h"
#include "Framework/CharacterMovementComponent.h"
#include "Framework/PlayerCameraManager.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "OstraAIBoard.h"
#include "OstraAIStub.h"
#include "OstraAISubsystem.h"
#include "OstraBypassingCharacter.h"
#include "OstraBypassingConsoleVariables.h"
#include "OstraFormationGroup.h"
#include "OstraFormationGroup_PawnData.h"
#include "OstraRoadsAgentInterface.h"
#include "OstraSpatialLayer.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

QS_IMPLEMENT_CLASS(UOstraBypassInterface, "OstraBypassing")
QS_IMPLEMENT_CLASS(UOstraBypassingSystem, "OstraBypassing",
                   [](auto& C) { C.template Function<&UOstraBypassingSystem::ProcessNearbyCharacters>("ProcessNearbyCharacters"); })

namespace
{
constexpr float BypassScanInterval = 1.0f / 15.0f;
// The scan looks this far around the player's camera.
constexpr float BypassScanRadius = 4000.0f;
// Added to the wedge's reach for the neighbour query, and for a pair's release distance.
constexpr double BypassNeighbourMargin = 45.0;
// Wider than the neighbour margin, so that a pair isn't dropped at about the distance that formed
// it. With the default wedge the limits are 135 for forming and 192 for release.
constexpr double BypassReleaseMargin = 102.0;
constexpr double BypassMaxHeightDifference = 200.0;
// A bypass reaction needs the pair this close, and blocks the next one this long.
constexpr double BypassReactionDistance = 95.0;
constexpr double BypassReactionCooldown = 3.0;

bool IsNearlyZeroVector(const FVector& V) { return std::abs(V.X) <= 1.0e-4 && std::abs(V.Y) <= 1.0e-4 && std::abs(V.Z) <= 1.0e-4; }

IOstraBypassInterface* BypassInterfaceOf(UObject* Object) { return Object ? Cast<IOstraBypassInterface>(Object) : nullptr; }

// Null for a missing record as well as for a character that no longer exists, so callers need only
// one check.
ACharacter* CharacterOf(const UOstraBypassingCharacter* Record) { return Record ? Record->Character.Get() : nullptr; }

// The squared distance from P to the box around Centre of half size Extent (0 inside).
double DistanceSquaredToBox(const FVector& P, const FVector& Centre, const FVector& Extent)
{
    // Distance outside the range on one axis: for -10 to 10, a value of 15 gives 5 and a value of
    // 3 gives 0.
    auto Axis = [](double Value, double Low, double High) { return Value < Low ? Low - Value : (Value > High ? Value - High : 0.0); };
    const double Dx = Axis(P.X, Centre.X - Extent.X, Centre.X + Extent.X);
    const double Dy = Axis(P.Y, Centre.Y - Extent.Y, Centre.Y + Extent.Y);
    const double Dz = Axis(P.Z, Centre.Z - Extent.Z, Centre.Z + Extent.Z);
    return Dx * Dx + Dy * Dy + Dz * Dz;
}

// Looked up anew for each scan; without the subsystem it is null and the scan ends early.
UOstraSpatialLayer* FindActorStubLayer()
{
    UOstraSpatialSubsystem* Spatial = UOstraSpatialSubsystem::Instance.Get();
    return Spatial ? Spatial->FindLayer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs.GetTag()) : nullptr;
}
} // namespace

// Forwards the engine's tick to the system. Deinitialize clears Target, after which a tick does
// nothing.
bool FOstraBypassingDuringPhysicsTickFunction::ExecuteTick(float DeltaTime, ELevelTick)
{
    if (Target)
    {
        Target->DuringPhysicsTick(DeltaTime);
    }
    return true;
}

void UOstraBypassingSystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    PairBuffers = {};
    CurrentBufferIndex.store(0, std::memory_order_release);
    bUp = true;
    PendingPairs.clear();
    if (UWorld* World = GetWorld())
    {
        // The timer repeats, and it only fills PendingPairs; pairs come into being in the physics
        // tick.
        World->GetTimerManager().SetTimer(ProcessTimerHandle, this, &UOstraBypassingSystem::ProcessNearbyCharacters, BypassScanInterval, true);
    }
}

void UOstraBypassingSystem::OnWorldBeginPlay(UWorld& InWorld)
{
    Super::OnWorldBeginPlay(InWorld);
    DuringPhysicsTickFunction.Target = this;
    DuringPhysicsTickFunction.TickGroup = ETickingGroup::TG_DuringPhysics;
    DuringPhysicsTickFunction.EndTickGroup = ETickingGroup::TG_DuringPhysics;
    DuringPhysicsTickFunction.bCanEverTick = true;
    DuringPhysicsTickFunction.bStartWithTickEnabled = true;
    // The tick changes the request map and the pair lists and reads console variables as the game
    // thread, so it must stay on that thread.
    DuringPhysicsTickFunction.bRunOnAnyThread = false;
    DuringPhysicsTickFunction.SetTickFunctionEnable(true);
    InWorld.RegisterTickFunction(this, &DuringPhysicsTickFunction);
}

// Stops the tick and the timer before taking the pairs apart, so that neither can run on
// half-cleared state.
void UOstraBypassingSystem::Deinitialize()
{
    UWorld* World = GetWorld();
    if (DuringPhysicsTickFunction.bRegistered && World)
    {
        World->UnregisterTickFunction(&DuringPhysicsTickFunction);
    }
    DuringPhysicsTickFunction.Target = nullptr;
    if (World && ProcessTimerHandle.IsValid())
    {
        World->GetTimerManager().ClearTimer(ProcessTimerHandle);
    }
    if (bUp)
    {
        // Only the published buffer is released. The other one holds an older copy of the list,
        // and releasing it too would undo the same pairs twice.
        FBypassingPairBuffer& Current = PairBuffers[CurrentBufferIndex.load(std::memory_order_relaxed)];
        // Runs backwards because ReleasePair erases the entry at Index.
        for (size_t Index = Current.Pairs.size(); Index-- > 0;)
        {
            ReleasePair(Current, Index);
        }
    }
    PendingPairs.clear();
    BypassRequests.clear();
    PairBuffers = {};
    bUp = false;
    Super::Deinitialize();
}

// The result points into BypassRequests, so it must not be kept across a removal.
const FBypassingRequest* UOstraBypassingSystem::FindRequest(const AActor* Character) const
{
    if (!Character)
    {
        return nullptr;
    }
    const auto Found = BypassRequests.find(TWeakObjectPtr<AActor>(Character));
    return Found != BypassRequests.end() ? &Found->second : nullptr;
}

// Registers a circle that others should keep out of on behalf of Character. A second request for
// the same character replaces the first, and a radius that is zero, negative or NaN is ignored.
void UOstraBypassingSystem::AddBypassRequest(AActor* Character, const FVector& Location, float Radius, AActor* IgnoredActor)
{
    if (!Character || !(Radius > 0.0f))
    {
        return;
    }
    BypassRequests[TWeakObjectPtr<AActor>(Character)] = FBypassingRequest{Location, Radius, TWeakObjectPtr<AActor>(IgnoredActor)};
    // Scans at once instead of waiting for the timer, since the larger reach may bring in new
    // neighbours. The pairs themselves still wait for the next physics tick.
    ProcessNearbyCharacters();
}

// Existing pairs keep their copy of the request until the next tick refreshes it.
void UOstraBypassingSystem::RemoveBypassRequest(AActor* Character) { BypassRequests.erase(TWeakObjectPtr<AActor>(Character)); }

// Extra distance at which a request can matter, measured from the character. Callers add the
// wedge's offset and length, which together gives the tip of the enlarged wedge that TestMove
// builds: 1.2 times the length plus 1.4 times the radius, beyond the offset. A circle of radius 50
// at distance 100 with a wedge length of 100 gives 100 + 50 + 20 + 20 = 190. A null character has
// no request and yields 0.
float UOstraBypassingSystem::GetRequestReach(const ACharacter* Character) const
{
    const FBypassingRequest* Request = FindRequest(Character);
    if (!Request)
    {
        return 0.0f;
    }
    return float(FVector::Dist2D(Character->GetActorLocation(), Request->Location)) + Request->Radius + 0.4f * Request->Radius +
           0.2f * CVarBypassingWedgeLength.GetValueOnGameThread();
}

// Returns where the character wants to go as a flat unit vector, or zero if it has no such wish.
// Sources are tried in order: a player's acceleration, a formation's close movement, then path
// following.
FVector UOstraBypassingSystem::GetMoveDirection(const ACharacter* Character)
{
    if (!Character)
    {
        return FVector();
    }
    if (Character->IsPlayerControlled())
    {
        const UCharacterMovementComponent* Movement = Character->GetCharacterMovement();
        // Acceleration reflects the player's input, so a player held up by an obstacle still
        // counts as moving.
        return Movement ? UOstraBypassingCharacter::SafeNormal2D(Movement->Acceleration) : FVector();
    }
    if (UOstraAISubsystem::Get())
    {
        const UActorStubComponent* StubComponent = Character->FindComponentByClass<UActorStubComponent>();
        const UOstraAIStub* Stub = StubComponent ? Cast<UOstraAIStub>(StubComponent->GetStub()) : nullptr;
        const UOstraAIBoard* Board = Stub ? Stub->GetAIBoard() : nullptr;
        if (const UOstraFormationGroup* Group = Board ? Board->Formation.Get() : nullptr)
        {
            const UOstraFormationGroup_PawnData* PawnData = Group->FindPawnData(Character);
            // A character whose formation group has no data for it counts as standing still, and
            // path following isn't consulted.
            if (!PawnData)
            {
                return FVector();
            }
            // Outside close movement a formation member falls through to its path direction below.
            if (PawnData->bCloseMovement)
            {
                return UOstraBypassingCharacter::SafeNormal2D(PawnData->CloseMoveVelocity);
            }
        }
    }
    if (const AAIController* Controller = Cast<AAIController>(Character->GetController()))
    {
        const UPathFollowingComponent* PathFollowing = Controller->GetPathFollowingComponent();
        if (PathFollowing && PathFollowing->GetStatus() != EPathFollowingStatus::Idle)
        {
            return UOstraBypassingCharacter::SafeNormal2D(PathFollowing->GetCurrentDirection());
        }
    }
    return FVector();
}

bool UOstraBypassingSystem::IsMoving(const ACharacter* Character) { return !IsNearlyZeroVector(GetMoveDirection(Character)); }

bool UOstraBypassingSystem::IsMovingTowards(const ACharacter* A, const ACharacter* B)
{
    const FVector Direction = GetMoveDirection(A);
    if (!A || !B || IsNearlyZeroVector(Direction))
    {
        return false;
    }
    const FVector Towards = UOstraBypassingCharacter::SafeNormal2D(B->GetActorLocation() - A->GetActorLocation());
    // Anything within about 84 degrees of the line to B counts, so only sideways and receding
    // movement is left out.
    return float(Direction.Dot(Towards)) > 0.1f;
}

// A missing character gives false, just as an AI does. The negated form therefore doesn't prove
// that a character exists, and UpdatePairs checks the pointer separately.
bool UOstraBypassingSystem::IsNotAIControlled(const UOstraBypassingCharacter* Record)
{
    const ACharacter* Character = CharacterOf(Record);
    return Character && !Cast<AAIController>(Character->GetController());
}

// A pair needs both interfaces alive and both modes set, and two characters in combat mode are
// left to collide by other means.
bool UOstraBypassingSystem::IsPairInvalid(const FBypassingCharacterPair& Pair)
{
    const IOstraBypassInterface* First = Pair.First ? Pair.First->GetBypassInterface() : nullptr;
    const IOstraBypassInterface* Second = Pair.Second ? Pair.Second->GetBypassInterface() : nullptr;
    if (!First || !Second)
    {
        return true;
    }
    const EOstraBypassMode FirstMode = First->GetBypassMode();
    const EOstraBypassMode SecondMode = Second->GetBypassMode();
    return FirstMode == EOstraBypassMode::None || SecondMode == EOstraBypassMode::None ||
           (FirstMode == EOstraBypassMode::Combat && SecondMode == EOstraBypassMode::Combat);
}

float UOstraBypassingSystem::GetPairDistance(const FBypassingCharacterPair& Pair)
{
    const ACharacter* First = CharacterOf(Pair.First);
    const ACharacter* Second = CharacterOf(Pair.Second);
    // The largest float stands for a lost character, which puts the pair beyond the release
    // distance in UpdatePairs.
    return First && Second ? float(FVector::Dist(First->GetActorLocation(), Second->GetActorLocation())) : std::numeric_limits<float>::max();
}

// The order of A and B doesn't matter. Both must be characters, because they are cast without a
// check. The result points into the buffer's list and is valid only until that list changes.
const FBypassingCharacterPair* UOstraBypassingSystem::FindPair(const FBypassingPairBuffer& Buffer, const AActor* A, const AActor* B)
{
    for (const FBypassingCharacterPair& Pair : Buffer.Pairs)
    {
        const TWeakObjectPtr<ACharacter>* First = Pair.First ? &Pair.First->Character : nullptr;
        const TWeakObjectPtr<ACharacter>* Second = Pair.Second ? &Pair.Second->Character : nullptr;
        if (First && Second && ((*First == static_cast<const ACharacter*>(A) && *Second == static_cast<const ACharacter*>(B)) ||
                                (*First == static_cast<const ACharacter*>(B) && *Second == static_cast<const ACharacter*>(A))))
        {
            return &Pair;
        }
    }
    return nullptr;
}

// Looks at the published pairs and the queue, in either order, so that repeated scans between two
// ticks don't queue the same pair again.
bool UOstraBypassingSystem::IsPairedOrPending(const IOstraBypassInterface* A, const IOstraBypassInterface* B) const
{
    auto Same = [A, B](const IOstraBypassInterface* X, const IOstraBypassInterface* Y) { return (X == A && Y == B) || (X == B && Y == A); };
    for (const FBypassingCharacterPair& Pair : GetPublishedBuffer().Pairs)
    {
        if (Pair.First && Pair.Second && Same(Pair.First->BypassInterface, Pair.Second->BypassInterface))
        {
            return true;
        }
    }
    return std::any_of(PendingPairs.begin(), PendingPairs.end(), [&](const FBypassingPendingPair& Pending) { return Same(Pending.First, Pending.Second); });
}

// Walks the characters around the player's camera and offers each one's neighbours to
// TryAddPendingPair. Without a player or camera manager the search is centred on the world origin.
void UOstraBypassingSystem::ProcessNearbyCharacters()
{
    if (CVarBypassingEnable.GetValueOnGameThread() == 0)
    {
        return;
    }
    const UWorld* World = GetWorld();
    const APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
    const FVector Centre = Player && Player->PlayerCameraManager ? Player->PlayerCameraManager->GetCameraLocation() : FVector();
    float MaxReach = 0.0f;
    for (const auto& [Character, Request] : BypassRequests)
    {
        if (const ACharacter* Requester = Cast<ACharacter>(Character.Get()))
        {
            MaxReach = std::max(MaxReach, GetRequestReach(Requester));
        }
    }
    const UOstraSpatialLayer* Layer = FindActorStubLayer();
    if (!Layer)
    {
        return;
    }
    // Uses the largest reach of all requests, because the neighbour's request isn't known before
    // the query. TryAddPendingPair then applies the exact limit for the two characters.
    const float NeighbourReach = CVarBypassingWedgeOffset.GetValueOnGameThread() + CVarBypassingWedgeLength.GetValueOnGameThread() +
                                 float(BypassNeighbourMargin) + MaxReach;
    FOstraSpatialQueryRequest Around;
    Around.Center = Centre;
    Around.Distance = BypassScanRadius;
    Layer->ForEachElement(Around, [&](FOstraSpatialElement* Element) {
        UObject* Object = Element ? Element->GetProxyObject() : nullptr;
        IOstraBypassInterface* Participant = BypassInterfaceOf(Object);
        ACharacter* Character = Participant && Participant->GetBypassMode() != EOstraBypassMode::None ? Participant->GetBypassCharacter() : nullptr;
        if (!Character)
        {
            return true;
        }
        const FVector Location = Character->GetActorLocation();
        FOstraSpatialQueryRequest Near;
        Near.Center = Location;
        Near.Distance = NeighbourReach;
        Layer->ForEachElement(Near, [&](FOstraSpatialElement* Neighbour) {
            // Two nearby participants can meet here twice, once from each side; the second meeting
            // is dropped as already pending.
            if (Neighbour && Neighbour != Element)
            {
                TryAddPendingPair(*Participant, *Character, Location, Neighbour->GetProxyObject(), Neighbour->GetLocation(), Neighbour->GetExtent(),
                                  Object);
            }
            return true;
        });
        return true;
    });
}

// Checks one neighbour of P and queues the two if they may hinder each other. The tests cover
// mode, distance, ignored actors, height and, without a request, movement.
void UOstraBypassingSystem::TryAddPendingPair(IOstraBypassInterface& P, const ACharacter& PCharacter, const FVector& PLocation, const UObject* ElementObject,
                                              const FVector& ElementLocation, const FVector& ElementExtent, const UObject* PObject)
{
    UObject* EObject = const_cast<UObject*>(ElementObject);
    IOstraBypassInterface* E = BypassInterfaceOf(EObject);
    if (!E || E == &P || E->GetBypassMode() == EOstraBypassMode::None || IsPairedOrPending(&P, E))
    {
        return;
    }
    const ACharacter* ECharacter = E->GetBypassCharacter();
    if (!ECharacter)
    {
        return;
    }
    const double Reach = double(std::max(GetRequestReach(ECharacter), GetRequestReach(&PCharacter)));
    const double Limit = Reach + double(CVarBypassingWedgeOffset.GetValueOnGameThread()) + double(CVarBypassingWedgeLength.GetValueOnGameThread()) +
                         BypassNeighbourMargin;
    // Measures to the neighbour's bounds and not its centre, so a large element is found from its
    // edge. With the default wedge and no request the limit is -10 + 100 + 45 = 135.
    if (DistanceSquaredToBox(PLocation, ElementLocation, ElementExtent) > Limit * Limit)
    {
        return;
    }
    const FBypassingRequest* PRequest = FindRequest(&PCharacter);
    const FBypassingRequest* ERequest = FindRequest(ECharacter);
    // One side ignoring the other is enough to prevent the pair. TestMove checks this again, since
    // a request can also arrive after the pair was made.
    if ((PRequest && PRequest->IgnoredActor == static_cast<const AActor*>(ECharacter)) ||
        (ERequest && ERequest->IgnoredActor == static_cast<const AActor*>(&PCharacter)))
    {
        return;
    }
    if (std::abs(PLocation.Z - ECharacter->GetActorLocation().Z) > BypassMaxHeightDifference)
    {
        return;
    }
    if (P.GetBypassMode() == EOstraBypassMode::Combat && E->GetBypassMode() == EOstraBypassMode::Combat)
    {
        return;
    }
    // A request pairs even characters that stand still; otherwise at least one must be heading for
    // the other.
    if (!(Reach > 0.0 || IsMovingTowards(&PCharacter, ECharacter) || IsMovingTowards(ECharacter, &PCharacter)))
    {
        return;
    }
    AddPendingPair(const_cast<UObject*>(PObject), &P, EObject, E);
}

void UOstraBypassingSystem::AddPendingPair(UObject* AObject, IOstraBypassInterface* A, UObject* BObject, IOstraBypassInterface* B)
{
    if (!A || !B || A == B || IsPairedOrPending(A, B))
    {
        return;
    }
    // The weak object pointers travel with the raw interface pointers because only they can tell,
    // at the next tick, whether the interface still exists.
    PendingPairs.push_back({TWeakObjectPtr<UObject>(AObject), A, TWeakObjectPtr<UObject>(BObject), B});
}

void UOstraBypassingSystem::DuringPhysicsTick(float)
{
    if (!bUp)
    {
        return;
    }
    // Nothing can reach the records released by the last tick any more.
    for (UOstraBypassingCharacter* Record : RetiredRecords)
    {
        Record->MarkAsGarbage();
    }
    RetiredRecords.clear();
    const uint8 Published = CurrentBufferIndex.load(std::memory_order_relaxed);
    // Works on a copy while move tests go on reading the published list. The copied pairs share
    // their contact block through a shared pointer, so flags set during a test reach both copies.
    FBypassingPairBuffer& Next = PairBuffers[1 - Published];
    Next.Pairs = PairBuffers[Published].Pairs;
    // The order matters: new pairs are added first so that they are checked and given their
    // request copies in this same tick, and invalid ones must be gone before UpdateRequests uses
    // their records.
    ProcessPendingPairs(Next);
    UpdatePairs(Next);
    UpdateRequests(Next);
    // The release store makes all the edits above visible to a reader that picks up the new index
    // with an acquiring load.
    CurrentBufferIndex.store(uint8(1 - Published), std::memory_order_release);
}

void UOstraBypassingSystem::ProcessPendingPairs(FBypassingPairBuffer& Buffer)
{
    const std::vector<FBypassingPendingPair> Pending = std::move(PendingPairs);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly.
    PendingPairs.clear();
    for (const FBypassingPendingPair& Pair : Pending)
    {
        // The raw interface pointer is used only after its object has proved to be alive.
        IOstraBypassInterface* A = Pair.FirstObject.IsValid() ? Pair.First : nullptr;
        IOstraBypassInterface* B = Pair.SecondObject.IsValid() ? Pair.Second : nullptr;
        if (!A || !B)
        {
            continue;
        }
        const ACharacter* ACharacterPtr = A->GetBypassCharacter();
        const ACharacter* BCharacterPtr = B->GetBypassCharacter();
        const EOstraBypassMode AMode = A->GetBypassMode();
        const EOstraBypassMode BMode = B->GetBypassMode();
        // Modes may have changed since the scan, and the pair may exist by now, so these
        // conditions are tested again.
        if ((ACharacterPtr && BCharacterPtr && FindPair(Buffer, ACharacterPtr, BCharacterPtr)) || AMode == EOstraBypassMode::None ||
            BMode == EOstraBypassMode::None || (AMode == EOstraBypassMode::Combat && BMode == EOstraBypassMode::Combat))
        {
            continue;
        }
        AddPair(Buffer, Pair.FirstObject.Get(), A, Pair.SecondObject.Get(), B);
    }
}

// Every pair gets records of its own, so a character in three pairs is represented by three of
// them.
UOstraBypassingCharacter* UOstraBypassingSystem::MakeRecord(UObject* Object, IOstraBypassInterface* Interface, ACharacter* Character)
{
    auto* Record = NewObject<UOstraBypassingCharacter>(this);
    Record->BypassObject = Object;
    Record->BypassInterface = Interface;
    Record->Character = Character;
    Record->Capsule = Character->GetCapsuleComponent();
    Record->System = this;
    Record->DebugName = Character->GetName();
    return Record;
}

void UOstraBypassingSystem::AddPair(FBypassingPairBuffer& Buffer, UObject* AObject, IOstraBypassInterface* A, UObject* BObject, IOstraBypassInterface* B)
{
    ACharacter* ACharacterPtr = A->GetBypassCharacter();
    ACharacter* BCharacterPtr = B->GetBypassCharacter();
    if (!ACharacterPtr || !BCharacterPtr)
    {
        return;
    }
    // This reference points into the vector, so nothing may be added to Buffer before the function
    // ends.
    FBypassingCharacterPair& Pair = Buffer.Pairs.emplace_back();
    Pair.First = MakeRecord(AObject, A, ACharacterPtr);
    Pair.Second = MakeRecord(BObject, B, BCharacterPtr);
    Pair.CreationTime = GetWorld() ? GetWorld()->GetTimeSeconds() : 0.0;
    Pair.NextReactionTime = 0.0;
    Pair.Contacts = std::make_shared<FBypassingPairContacts>();
    UCapsuleComponent* ACapsule = Pair.First->Capsule.Get();
    UCapsuleComponent* BCapsule = Pair.Second->Capsule.Get();
    if (ACapsule && BCapsule)
    {
        // Both capsules must ignore each other; otherwise ordinary collision would stop a mover
        // before the modifier's softer answer could count.
        ACapsule->IgnoreComponentWhenMoving(BCapsule, true);
        BCapsule->IgnoreComponentWhenMoving(ACapsule, true);
    }
    if (UOstraCharacterMovement* Movement = ACharacterPtr->FindComponentByClass<UOstraCharacterMovement>())
    {
        // The records are crossed over: each character's movement gets the other one's record,
        // because a record answers as the obstacle.
        Movement->AddMovementModifier(ACharacterPtr, Pair.Second);
    }
    if (UOstraCharacterMovement* Movement = BCharacterPtr->FindComponentByClass<UOstraCharacterMovement>())
    {
        Movement->AddMovementModifier(BCharacterPtr, Pair.First);
    }
}

// Undoes AddPair: collision between the capsules is restored and both modifiers are removed, as
// far as the characters still exist.
void UOstraBypassingSystem::ReleasePair(FBypassingPairBuffer& Buffer, size_t Index)
{
    // A copy, because the erase below would leave a reference pointing at another pair or past the
    // end.
    const FBypassingCharacterPair Pair = Buffer.Pairs[Index];
    UCapsuleComponent* ACapsule = Pair.First ? Pair.First->Capsule.Get() : nullptr;
    UCapsuleComponent* BCapsule = Pair.Second ? Pair.Second->Capsule.Get() : nullptr;
    if (ACapsule && BCapsule)
    {
        ACapsule->IgnoreComponentWhenMoving(BCapsule, false);
        BCapsule->IgnoreComponentWhenMoving(ACapsule, false);
    }
    if (ACharacter* First = CharacterOf(Pair.First))
    {
        if (UOstraCharacterMovement* Movement = First->FindComponentByClass<UOstraCharacterMovement>())
        {
            Movement->RemoveMovementModifier(Pair.Second);
        }
    }
    if (ACharacter* Second = CharacterOf(Pair.Second))
    {
        if (UOstraCharacterMovement* Movement = Second->FindComponentByClass<UOstraCharacterMovement>())
        {
            Movement->RemoveMovementModifier(Pair.First);
        }
    }
    Buffer.Pairs.erase(Buffer.Pairs.begin() + std::ptrdiff_t(Index));
    for (UOstraBypassingCharacter* Record : {Pair.First, Pair.Second})
    {
        if (Record)
        {
            // The buffer still published lists these records, so they are only retired here and
            // marked as garbage at the start of the next tick.
            RetiredRecords.push_back(Record);
        }
    }
}

// Releases pairs that have ended and turns the contact flags of the rest into notices, reactions
// and bypassing states. The flags come from move tests made since the mover's last bookkeeping.
void UOstraBypassingSystem::UpdatePairs(FBypassingPairBuffer& Buffer)
{
    const double WedgeReach = double(CVarBypassingWedgeOffset.GetValueOnGameThread()) + double(CVarBypassingWedgeLength.GetValueOnGameThread());
    const UWorld* World = GetWorld();
    const double Now = World ? World->GetTimeSeconds() : 0.0;
    std::map<ACharacter*, int32> WedgeContacts;
    for (const FBypassingCharacterPair& Pair : Buffer.Pairs)
    {
        // Each character is entered before any release, so one that loses its last pair in this
        // tick still has a count of 0 and gets its bypassing state cleared below.
        WedgeContacts.emplace(CharacterOf(Pair.First), 0);
        WedgeContacts.emplace(CharacterOf(Pair.Second), 0);
    }
    for (size_t Index = Buffer.Pairs.size(); Index-- > 0;)
    {
        FBypassingCharacterPair& Pair = Buffer.Pairs[Index];
        ACharacter* First = CharacterOf(Pair.First);
        ACharacter* Second = CharacterOf(Pair.Second);
        const double Distance = double(GetPairDistance(Pair));
        // With the default wedge and no request, a pair ends beyond -10 + 100 + 102 = 192.
        if (IsPairInvalid(Pair) || Distance > double(std::max(GetRequestReach(First), GetRequestReach(Second))) + WedgeReach + BypassReleaseMargin)
        {
            ReleasePair(Buffer, Index);
            continue;
        }
        const bool bFirstWedge = Pair.FirstMoverContact().bWedgeContact.load(std::memory_order_relaxed);
        const bool bSecondWedge = Pair.SecondMoverContact().bWedgeContact.load(std::memory_order_relaxed);
        WedgeContacts[First] += bFirstWedge ? 1 : 0;
        WedgeContacts[Second] += bSecondWedge ? 1 : 0;

        IOstraBypassInterface* FirstSide = Pair.First->GetBypassInterface();
        IOstraBypassInterface* SecondSide = Pair.Second->GetBypassInterface();
        // A character without an AI controller that presses against the other's capsule while
        // heading for it makes the other side learn of the bump. At most one side is notified per
        // tick.
        if (IsNotAIControlled(Pair.First) && Pair.FirstMoverContact().bCapsuleContact.load(std::memory_order_relaxed) && IsMovingTowards(First, Second))
        {
            SecondSide->NotifyBumped();
        }
        else if (IsNotAIControlled(Pair.Second) && Pair.SecondMoverContact().bCapsuleContact.load(std::memory_order_relaxed) &&
                 IsMovingTowards(Second, First))
        {
            FirstSide->NotifyBumped();
        }

        if (Distance >= BypassReactionDistance || !(Pair.NextReactionTime < Now))
        {
            continue;
        }
        const UOstraBypassingCharacter* Mover = nullptr;
        const UOstraBypassingCharacter* Obstacle = nullptr;
        bool bMoverFlag = false;
        // Looks for an AI that is heading for the other character and touching its wedge. The
        // second side is tried only if the first doesn't qualify.
        if (!IsNotAIControlled(Pair.First) && First && IsMovingTowards(First, Second) && bFirstWedge)
        {
            Mover = Pair.First;
            Obstacle = Pair.Second;
            bMoverFlag = true;
        }
        else if (!IsNotAIControlled(Pair.Second) && Second && IsMovingTowards(Second, First))
        {
            Mover = Pair.Second;
            Obstacle = Pair.First;
            bMoverFlag = bSecondWedge;
        }
        // Reactions are for an AI avoiding a character that isn't one. This test also guarantees
        // that the obstacle's character exists, which the lines below rely on.
        if (!Mover || !bMoverFlag || !IsNotAIControlled(Obstacle))
        {
            continue;
        }
        const ACharacter* MoverCharacter = CharacterOf(Mover);
        const ACharacter* ObstacleCharacter = CharacterOf(Obstacle);
        const FVector DirM = GetMoveDirection(MoverCharacter);
        const FVector D = GetMoveDirection(ObstacleCharacter) - DirM;
        const FVector Rel = ObstacleCharacter->GetActorLocation() - MoverCharacter->GetActorLocation();
        // Finds when the two come closest if both keep their directions. These are unit vectors,
        // so equal speeds are assumed and T is a length rather than a time. Zero covers equal
        // directions and pairs already moving apart.
        const double T = D.SizeSquared2D() <= 1.0e-4 ? 0.0 : std::max(0.0, -Rel.Dot(D) / D.SizeSquared2D());
        const FVector Q = Rel + D * T;
        // Q is where the obstacle will be relative to the mover at that moment, and the sign tells
        // its side. With Rel (80, 20), DirM (1, 0) and the obstacle moving along (-1, 0), T is 40,
        // Q is (0, 20) and the result is true.
        const bool bToRight = Q.Y * DirM.X - Q.X * DirM.Y > 0.0;
        // The cooldown starts only if the reaction was accepted, so a refused one can be tried
        // again next tick.
        if (Mover->GetBypassInterface()->StartBypassReaction(bToRight))
        {
            Pair.NextReactionTime = Now + BypassReactionCooldown;
        }
    }
    for (const auto& [Character, Count] : WedgeContacts)
    {
        // The map can hold a null key for characters that are gone, hence the check before the
        // cast.
        if (IOstraRoadsAgentInterface* Agent = Character ? Cast<IOstraRoadsAgentInterface>(Character) : nullptr)
        {
            const bool bBypassing = Count > 0;
            // The agent is told only when its state changes, not at every tick.
            if (Agent->IsBypassing() != bBypassing)
            {
                Agent->SetIsBypassing(bBypassing);
            }
        }
    }
}

void UOstraBypassingSystem::UpdateRequests(FBypassingPairBuffer& Buffer)
{
    // Requests of characters that no longer exist go first. Both records are used without a check
    // below, which holds because UpdatePairs has already released pairs lacking one.
    std::erase_if(BypassRequests, [](const auto& Entry) { return !Entry.first.IsValid(); });
    for (FBypassingCharacterPair& Pair : Buffer.Pairs)
    {
        Pair.First->UpdateFromRequest(*this, Pair.FirstRequest);
        Pair.Second->UpdateFromRequest(*this, Pair.SecondRequest);
    }
}
