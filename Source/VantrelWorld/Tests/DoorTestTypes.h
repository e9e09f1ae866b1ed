#pragma once
// The doors' test world: a player character carrying an inventory (the key item of this folder's content), the time
// service's double, curves of one second, and doors spawned with a persistent GUID so that they keep a record.
#include "Doors/Door.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Cinematic/CinematicCharacter.h"
#include "OstraCharacterMovement.h"
#include "Framework/Character.h"
#include "PersistentIDProvider.h"
#include "WorldTestTypes.h"

#include <tuple>
#include <vector>

class UAbilitySystemComponent;
class UCharDevAttributeSet;
class UCurveFloat;
class UInventoryComponent;
class UItemBaseDataAsset;
class UStaticMesh;
class UTestAIBoard;
class UTestAIStub;
class UTestTimeSystem;

// The player of the world-object tests: its inventory, and an ability system with the character-development set.
class ADoorTestPlayer : public ACharacter, public IPersistentIDProvider, public IAbilitySystemInterface
{
    QS_CLASS(ADoorTestPlayer, ACharacter)
public:
    ADoorTestPlayer();
    int32 GetPersistentID() const override { return 91; }
    UAbilitySystemComponent* GetAbilitySystemComponent() const override { return Abilities; }
    UInventoryComponent* Inventory = nullptr;
    UAbilitySystemComponent* Abilities = nullptr;
    UCharDevAttributeSet* CharDev = nullptr;
};

// The locomotion movement of the doors' walkers, recording the game's request slots that the door asks for.
class UDoorTestMovement : public UOstraCharacterMovement
{
    QS_CLASS(UDoorTestMovement, UOstraCharacterMovement)
public:
    bool SetMovementBlocker(int32 Index, bool bEnable, bool bRequest) override
    {
        Requests.emplace_back(Index, bEnable, bRequest);
        return false;
    }
    std::vector<std::tuple<int32, bool, bool>> Requests;
};

// A story character on the locomotion movement: an NPC or, possessed by the player's controller, the player. Its
// mesh query answers CinematicBody (none: steered like the player in normal play).
class ADoorTestWalker : public ACinematicCharacter
{
    QS_CLASS(ADoorTestWalker, ACinematicCharacter)
public:
    UMeshComponent* GetCinematicMesh() const override { return CinematicBody; }
    UDoorTestMovement* Movement() const { return Cast<UDoorTestMovement>(GetCharacterMovement()); }
    UMeshComponent* CinematicBody = nullptr;
};

// A door that writes its script events into a log.
class ARecordingDoor : public ADoor
{
    QS_CLASS(ARecordingDoor, ADoor)
public:
    void OnDoorOpen() override { Events.push_back("open"); }
    void OnDoorOpenFailed() override { Events.push_back("open failed"); }
    void OnDoorUnlocked() override { Events.push_back("unlocked"); }
    void OnDoorClose(bool bSilently) override { Events.push_back(bSilently ? "close systemic" : "close"); }
    std::vector<FString> Events;
};

class FDoorTest : public FWorldObjectsTest
{
protected:
    std::map<FString, FString> GetConfig() const override;
    void BeforeEngineStart() override;
    // The doubles installed before the engine starts, with the services they replace (no double: left out).
    virtual std::vector<std::pair<const UClass*, const UClass*>> GetServiceDoubles() const;
    void SetUp() override;
    void TearDown() override;

    UTestTimeSystem* Clock() const;
    UItemBaseDataAsset* Key() const;
    // A door at the place, yaw 0, with one-second curves (unless told otherwise), before its begin play runs Configure.
    ARecordingDoor* SpawnDoor(const FVector& Location, const std::function<void(ARecordingDoor&)>& Configure = {}, uint32 GuidSeed = 1);
    // The player character at the place, possessed by the first player controller, holding the key when asked.
    ADoorTestPlayer* SpawnPlayer(const FVector& Location, bool bWithKey);
    UCurveFloat* LinearCurve() const;
    // A character that neither falls nor walks.
    ACharacter* SpawnStandingCharacterOfClass(UClass* Class, const FVector& Location);
    template <typename T>
    T* SpawnStandingCharacter(const FVector& Location)
    {
        return Cast<T>(SpawnStandingCharacterOfClass(T::StaticClass(), Location));
    }

    // A walker at the place, facing the yaw, that neither falls nor walks.
    ADoorTestWalker* SpawnWalker(const FVector& Location, double Yaw = 0.0);
    // Binds an AI agent with a board to the pawn; the board answers its combat path as told.
    UTestAIStub* GiveAgent(APawn& Pawn, bool bHasCombatPath);
    UTestAIBoard* BoardOf(UTestAIStub* Agent) const;

    // A wing of 100 × 10 × 200 cm: its box runs from the hinge along +Y, its bottom Bottom above the door's origin.
    UStaticMesh* WingMeshAbove(double Bottom) const;

    UCurveFloat* OneSecondCurve = nullptr;
};
