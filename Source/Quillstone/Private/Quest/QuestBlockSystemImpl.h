#pragma once
// The quest blocks of a world: the block reasons raised by blood drinking, dialogue, the loading screen and
// the player's death, and the quest steps waiting for them to lift. A tick after a reason was removed
// calls every waiter whose kind may then proceed.
#include "QuestBlockSystemInterface.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class AActor;
class AQuillstonePlayerCharacter;
class UCinematicDialogue;
class UCinematicSubsystem;
class UDrinkBloodSubsystem;
class UOstraLoadingSystem;
enum class ELoadingScreenState : uint8;

class UQuestBlockSystemImpl : public UQuestBlockSystemInterface
{
    QS_CLASS(UQuestBlockSystemImpl, UQuestBlockSystemInterface)
public:
    void OnBeginPlay() override;
    void OnEndPlay() override;
    bool CanProceed(FQuestBlockCheckKind CheckKind) const override;
    void RegisterWaiter(uint64 OwnerKey, FQuestBlockCheckKind CheckKind, TDelegate<void()> Callback) override;
    void UnregisterWaiter(uint64 OwnerKey) override;
    void Tick(float DeltaTime) override;

    // Handlers of the gameplay systems' events.
    void OnBloodDrinkingStarted(AActor* InActor);
    void OnBloodDrinkingStopped(AActor* InActor);
    void OnDialogueStarted();
    void OnDialogueFinished(UCinematicDialogue* Dialogue, bool bKeepDialogueState);
    void OnPlayerDied();
    void OnPlayerResurrected();

    const std::vector<EQuestBlockReason>& GetActiveBlockReasons() const { return ActiveBlockReasons; }
    int32 NumWaiters() const { return int32(Waiters.size()); }

private:
    struct FWaiter
    {
        uint64 Serial = 0;
        uint64 OwnerKey = 0;
        FQuestBlockCheckKind CheckKind = 0;
        TDelegate<void()> Callback;
    };

    void AddReason(EQuestBlockReason Reason);
    void RemoveReason(EQuestBlockReason Reason);
    bool HasReason(EQuestBlockReason Reason) const;
    void HandleLoadingScreenState(ELoadingScreenState State);

    // A reason may be held several times; removing it removes every occurrence.
    std::vector<EQuestBlockReason> ActiveBlockReasons;
    bool bBlockReasonsChanged = false;
    std::vector<FWaiter> Waiters;
    uint64 NextWaiterSerial = 1;

    TWeakObjectPtr<UDrinkBloodSubsystem> DrinkBlood;
    FDelegateHandle BloodStartedHandle;
    FDelegateHandle BloodStoppedHandle;
    TWeakObjectPtr<UCinematicSubsystem> Cinematics;
    FDelegateHandle DialogueStartedHandle;
    FDelegateHandle DialogueFinishedHandle;
    TWeakObjectPtr<UOstraLoadingSystem> LoadingSystem;
    FDelegateHandle LoadingStateHandle;
    TWeakObjectPtr<AQuillstonePlayerCharacter> PlayerCharacter;
    FDelegateHandle PlayerDiedHandle;
    FDelegateHandle PlayerResurrectedHandle;
};
