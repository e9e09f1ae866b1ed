#pragma once
// Framework test doubles: a game instance, game mode, actors and services that record what happens to them.
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/GameModeBase.h"
#include "Framework/HUD.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

// Everything the doubles record, in order.
std::vector<FString>& TestEvents();

class UTestGameInstance : public UGameInstance
{
    QS_CLASS(UTestGameInstance, UGameInstance)
public:
    void Init() override;
    void Shutdown() override;
};

class UTestServiceInterface : public UWorldSubsystem
{
    QS_CLASS(UTestServiceInterface, UWorldSubsystem)
public:
    virtual int32 Answer() const { return 0; }
};

class UTestServiceImpl : public UTestServiceInterface
{
    QS_CLASS(UTestServiceImpl, UTestServiceInterface)
public:
    int32 Answer() const override { return 7; }
    void OnWorldBeginPlay(UWorld& World) override;
};

class UTestRefusedService : public UGameInstanceSubsystem
{
    QS_CLASS(UTestRefusedService, UGameInstanceSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override { return false; }
};

class UTestTickComponent : public UActorComponent
{
    QS_CLASS(UTestTickComponent, UActorComponent)
public:
    UTestTickComponent();
    void TickComponent(float DeltaTime, ELevelTick TickType) override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void PostLoad() override;
    float TotalTime = 0.0f;
};

// Counts the actors of its classes that were created rather than placed by a map.
class ATestCreationCounter : public AActor
{
    QS_CLASS(ATestCreationCounter, AActor)
public:
    void PostActorCreated() override { ++Created; }
    static inline int32 Created = 0;
};

// Names another actor of its map.
class ATestReferencingActor : public AActor
{
    QS_CLASS(ATestReferencingActor, AActor)
public:
    TWeakObjectPtr<AActor> Other;
};

class ATestEditorOnlyActor : public ATestCreationCounter
{
    QS_CLASS(ATestEditorOnlyActor, ATestCreationCounter)
public:
    ATestEditorOnlyActor() { bIsEditorOnlyActor = true; }
};

class ATestRecorderActor : public AActor
{
    QS_CLASS(ATestRecorderActor, AActor)
public:
    ATestRecorderActor();
    void PostLoad() override;
    void OnConstruction(const FTransform& Transform) override;
    void BeginPlay() override;
    void EndPlay(EEndPlayReason Reason) override;
    void Tick(float DeltaSeconds) override;
    FString Label;
    float TotalTime = 0.0f;
    int32 Ticks = 0;
    UTestTickComponent* Ticker = nullptr;
};

class ATestPawn : public APawn
{
    QS_CLASS(ATestPawn, APawn)
};

class ATestPlayerController : public APlayerController
{
    QS_CLASS(ATestPlayerController, APlayerController)
};

class ATestHUD : public AHUD
{
    QS_CLASS(ATestHUD, AHUD)
};

class ATestGameMode : public AGameModeBase
{
    QS_CLASS(ATestGameMode, AGameModeBase)
public:
    ATestGameMode();
    void InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage) override;
    FString SeenOptions;
};

// A component with one posed socket, "Hand", whose pose the test sets directly as an animation would: nothing calls
// on what hangs there.
class UTestPosedComponent : public USceneComponent
{
    QS_CLASS(UTestPosedComponent, USceneComponent)
public:
    FTransform HandPose;
    FTransform GetSocketTransform(FName Socket) const override;
    bool IsSocketTransformLive(FName Socket) const override;
};
