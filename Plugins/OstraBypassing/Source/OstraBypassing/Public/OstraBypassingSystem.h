#pragma once
// Lets characters walk around each other instead of pushing capsules. About fifteen times a second the system scans
// the participants near the player's camera for pairs about to meet; each pair's capsules ignore each other and each
// movement holds a record of the other (UOstraBypassingCharacter) as a collision detector. Once a frame, in the
// during-physics group, the tick adds the pairs found, releases those that drifted apart or lost a side, bumps AI
// characters that a non-AI character walks into, asks approaching AI characters to step aside, and tells each
// road-following agent whether it is bypassing someone.
//
// Threads: the scan, the requests and the tick run on the game thread; the records' TestMove runs inside character
// movement, possibly on workers. Workers read only the published pair buffer (one acquire load of its index); the
// tick never changes the published buffer but builds the other one from a copy of it and publishes it with one
// release store at its end. Each pair's contact blocks live outside the buffers (both buffers share them) with
// atomic fields, so no worker's write races the copy or is lost. The records and contact blocks of a released pair
// stay alive until the next tick, when no detector can reach them any more.
#include "Core/Math.h"
#include "Framework/EngineTypes.h"
#include "Framework/Subsystems.h"
#include "Framework/TimerManager.h"
#include "Object/WeakObjectPtr.h"
#include "OstraBypassInterface.h"

#include <array>
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

class AActor;
class ACharacter;
class UOstraBypassingCharacter;
class UOstraBypassingSystem;

// A circle that other AI characters walk around; IgnoredActor may enter it and is never paired because of it.
struct FBypassingRequest
{
    FVector Location;
    // World units, above 0 when stored.
    float Radius = 0.0f;
    TWeakObjectPtr<AActor> IgnoredActor;
};

// A record's copy of its character's request, refreshed by every tick into the buffer it publishes.
struct FBypassingRequestCopy
{
    FVector RequestLocation;
    // 0: the character has no request.
    float RequestRadius = 0.0f;
    TWeakObjectPtr<AActor> RequestIgnoredActor;
};

struct FBypassingPendingPair
{
    TWeakObjectPtr<UObject> FirstObject;
    IOstraBypassInterface* First = nullptr;
    TWeakObjectPtr<UObject> SecondObject;
    IOstraBypassInterface* Second = nullptr;
};

// The contact state of one direction of a pair (one side moving, the other the obstacle), written by that mover's
// detector on whichever thread moves it and read by the tick.
struct FBypassingDirectionalContactData
{
    // The engine frame of the last update.
    std::atomic<uint64> LastFrameCounter{0};
    // Seconds of capsule contact so far.
    std::atomic<float> ContactTime{0.0f};
    // World seconds until which the mover passes through.
    std::atomic<float> CooldownEndTime{0.0f};
    std::atomic<bool> bCapsuleContact{false};
    std::atomic<bool> bWedgeContact{false};
};

// Both directions' contact blocks of a pair: allocated once when the pair is made, shared by both buffers.
struct FBypassingPairContacts
{
    FBypassingDirectionalContactData FirstMoverContact;
    FBypassingDirectionalContactData SecondMoverContact;
};

struct FBypassingCharacterPair
{
    UOstraBypassingCharacter* First = nullptr;
    UOstraBypassingCharacter* Second = nullptr;
    // World seconds.
    double CreationTime = 0.0;
    // No bypass reaction is started for the pair before this world time.
    double NextReactionTime = 0.0;
    std::shared_ptr<FBypassingPairContacts> Contacts;
    // The request copies of First's and Second's characters.
    FBypassingRequestCopy FirstRequest;
    FBypassingRequestCopy SecondRequest;

    FBypassingDirectionalContactData& FirstMoverContact() const { return Contacts->FirstMoverContact; }
    FBypassingDirectionalContactData& SecondMoverContact() const { return Contacts->SecondMoverContact; }
};

struct FBypassingPairBuffer
{
    std::vector<FBypassingCharacterPair> Pairs;
};

// The system's tick in the during-physics group, on the game thread.
struct FOstraBypassingDuringPhysicsTickFunction : public FTickFunction
{
    UOstraBypassingSystem* Target = nullptr;
    // The tick must stay on the game thread: it changes capsules and movements.
    bool bRunOnAnyThread = false;
    bool ExecuteTick(float DeltaTime, ELevelTick TickType) override;
    FString DiagnosticMessage() const override { return "UOstraBypassingSystem::DuringPhysicsTick"; }
    FString DiagnosticContext() const { return "OstraBypassingDuringPhysics"; }
};

class UOstraBypassingSystem : public UWorldSubsystem
{
    QS_CLASS(UOstraBypassingSystem, UWorldSubsystem)
public:
    UOstraBypassingSystem() = default;
    UOstraBypassingSystem(const UOstraBypassingSystem&) = delete;
    UOstraBypassingSystem& operator=(const UOstraBypassingSystem&) = delete;

    void Initialize(FSubsystemCollectionBase& Collection) override;
    void OnWorldBeginPlay(UWorld& InWorld) override;
    void Deinitialize() override;

    // The proximity scan: the timer's callback, also run after every AddBypassRequest.
    void ProcessNearbyCharacters();
    // Stores (replaces) the character's request; nothing for a null character or a radius of 0 or less.
    void AddBypassRequest(AActor* Character, const FVector& Location, float Radius, AActor* IgnoredActor);
    void RemoveBypassRequest(AActor* Character);
    void DuringPhysicsTick(float DeltaTime);

    // The buffer detectors read: the one published by the last tick. Any thread.
    const FBypassingPairBuffer& GetPublishedBuffer() const { return PairBuffers[CurrentBufferIndex.load(std::memory_order_acquire)]; }
    // The first pair of the buffer whose records' characters are A and B, in either order.
    static const FBypassingCharacterPair* FindPair(const FBypassingPairBuffer& Buffer, const AActor* A, const AActor* B);
    const FBypassingRequest* FindRequest(const AActor* Character) const;
    const std::unordered_map<TWeakObjectPtr<AActor>, FBypassingRequest>& GetBypassRequests() const { return BypassRequests; }
    const std::vector<FBypassingPendingPair>& GetPendingPairs() const { return PendingPairs; }

    // --- queries the roads call too ---
    // A horizontal unit vector (or zero) of where the character is heading: a player's acceleration, a formation
    // member's direct-steering velocity, an AI's path-following direction.
    static FVector GetMoveDirection(const ACharacter* Character);
    static bool IsMoving(const ACharacter* Character);
    // A heads towards B (the dot product of its direction with the way to B, to single precision, above 0.1).
    static bool IsMovingTowards(const ACharacter* A, const ACharacter* B);
    // The record's character lives and no AI controller drives it.
    static bool IsNotAIControlled(const UOstraBypassingCharacter* Record);
    // 0 without a request; else the request's reach from the character.
    float GetRequestReach(const ACharacter* Character) const;

    // Test access: the pairs of the published buffer.
    const std::vector<FBypassingCharacterPair>& GetPairs() const { return GetPublishedBuffer().Pairs; }

    FOstraBypassingDuringPhysicsTickFunction DuringPhysicsTickFunction;

private:
    static bool IsPairInvalid(const FBypassingCharacterPair& Pair);
    static float GetPairDistance(const FBypassingCharacterPair& Pair);
    bool IsPairedOrPending(const IOstraBypassInterface* A, const IOstraBypassInterface* B) const;
    void TryAddPendingPair(IOstraBypassInterface& P, const ACharacter& PCharacter, const FVector& PLocation, const UObject* ElementObject,
                           const FVector& ElementLocation, const FVector& ElementExtent, const UObject* PObject);
    void AddPendingPair(UObject* AObject, IOstraBypassInterface* A, UObject* BObject, IOstraBypassInterface* B);
    void ProcessPendingPairs(FBypassingPairBuffer& Buffer);
    void AddPair(FBypassingPairBuffer& Buffer, UObject* AObject, IOstraBypassInterface* A, UObject* BObject, IOstraBypassInterface* B);
    void ReleasePair(FBypassingPairBuffer& Buffer, size_t Index);
    void UpdatePairs(FBypassingPairBuffer& Buffer);
    void UpdateRequests(FBypassingPairBuffer& Buffer);
    UOstraBypassingCharacter* MakeRecord(UObject* Object, IOstraBypassInterface* Interface, ACharacter* Character);

    std::array<FBypassingPairBuffer, 2> PairBuffers;
    std::atomic<uint8> CurrentBufferIndex{0};
    bool bUp = false;
    std::vector<FBypassingPendingPair> PendingPairs;
    FTimerHandle ProcessTimerHandle;
    std::unordered_map<TWeakObjectPtr<AActor>, FBypassingRequest> BypassRequests;
    // Records of pairs released by the last tick: kept for detectors that may still hold them until this tick.
    std::vector<UOstraBypassingCharacter*> RetiredRecords;
};
