/*
 * Turns quickslot input tags into item uses: a press is queued when its tag arrives and carried
 * out in the next Tick through UInventoryQuickslotSubsystem, which owns the slots and their
 * contents. When the save system is ready it also starts listening to that subsystem's HUD event.
 * Its own save block is just a zero count, and loading skips whatever entries the block holds.
 */
#include "Quickslots/QuickslotSubsystem.h"
#include "InventoryLog.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "VantrelAbilityTags.h"
#include "VantrelPlayerTags.h"
#include "InventoryWorldRule.h"
#include "Quickslots/InventoryQuickslotSubsystem.h"
#include "Abilities/AbilitySystemComponent.h"
#include "Abilities/AbilitySystemInterface.h"
#include "Framework/Pawn.h"
#include "Framework/PlayerController.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_CLASS(UQuickslotSubsystem, "VantrelInventory", [](auto& C) { C.template Interface<ISaveGameInterface>(); })

void SkipQuickslotBlock(FArchive& Ar)
{
    uint16 Count = 0;
    Ar << Count;
    if (Ar.IsError() || !Ar.IsCountPlausible(Count, int64(sizeof(FInventoryQuickslotPreset))))
    {
        return;
    }
    std::vector<FInventoryQuickslotPreset> Dropped(Count);
    Ar.SerializeBytes(Dropped.data(), int64(Count) * int64(sizeof(FInventoryQuickslotPreset)));
}

UQuickslotSubsystem* UQuickslotSubsystem::Get(const UObject* WorldContextObject)
{
    UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    return World ? World->GetSubsystem<UQuickslotSubsystem>() : nullptr;
}

bool UQuickslotSubsystem::ShouldCreateSubsystem(UObject* Outer) const { return Super::ShouldCreateSubsystem(Outer) && IsInventoryGameWorld(Outer); }

void UQuickslotSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
    Super::Initialize(Collection);
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        GameReadyHandle = SaveSystem->BindOnSaveSystemReady(USaveSystemInterface::FOnSaveSystemReady::CreateWeakLambda(this, [this] { OnGameReady(); }));
        SaveSystem->RegisterSavable(this);
    }
}

void UQuickslotSubsystem::Deinitialize()
{
    if (USaveSystemInterface* SaveSystem = GetSaveSystem())
    {
        // Still valid only if the save system never became ready; otherwise OnGameReady has
        // unbound it.
        if (GameReadyHandle.IsValid())
        {
            SaveSystem->UnbindOnSaveSystemReady(GameReadyHandle);
        }
        SaveSystem->UnregisterSavable(this);
    }
    GameReadyHandle.Reset();
    HudHandle.Reset();
    Super::Deinitialize();
}

void UQuickslotSubsystem::OnGameReady()
{
    // Once per world: a load brings a new world with its own services.
    if (USaveSystemInterface* SaveSystem = GameReadyHandle.IsValid() ? GetSaveSystem() : nullptr)
    {
        SaveSystem->UnbindOnSaveSystemReady(GameReadyHandle);
    }
    GameReadyHandle.Reset();
    if (UInventoryQuickslotSubsystem* Slots = UInventoryQuickslotSubsystem::Get(this))
    {
        HudHandle = Slots->OnHudQuickslotsActiveChangedDelegate.AddScopedUObject(this, &UQuickslotSubsystem::OnQuickslotActiveChanged);
    }
    bQuickslotsHidden = false;
}

void UQuickslotSubsystem::OnQuickslotInputTagChanged(FGameplayTag Tag, int32 NewCount)
{
    // A count below one means the key was released; only presses count.
    if (NewCount < 1)
    {
        return;
    }
    UWorld* World = GetWorld();
    APlayerController* Controller = World ? World->GetFirstPlayerController() : nullptr;
    const UAbilitySystemComponent* Abilities = UAbilitySystemGlobals::GetAbilitySystemComponentFromActor(Controller ? Controller->GetPawn() : nullptr);
    // Presses made while this tag is present are dropped, not kept for later.
    if (Abilities && Abilities->HasMatchingGameplayTag(TAG_Abilities_ScoutTower))
    {
        return;
    }
    // Bottom is the fallback: a tag that is none of the three below triggers slot 3.
    uint8 Slot = 3;
    if (Tag == TAG_Player_Input_QuickslotLeft)
    {
        Slot = 0;
    }
    else if (Tag == TAG_Player_Input_QuickslotTop)
    {
        Slot = 1;
    }
    else if (Tag == TAG_Player_Input_QuickslotRight)
    {
        Slot = 2;
    }
    QueuedPresses.push_back(Slot);
}

void UQuickslotSubsystem::Tick(float DeltaTime)
{
    if (QueuedPresses.empty())
    {
        return;
    }
    // The queue is emptied before the uses run, so a press that arrives during them waits for the
    // next tick and does not disturb this loop. Two presses of one slot cause two attempts.
    const std::vector<uint8> Presses = std::exchange(QueuedPresses, {});
    UInventoryQuickslotSubsystem* Slots = UInventoryQuickslotSubsystem::Get(this);
    for (uint8 Press : Presses)
    {
        // Without the inventory subsystem the press is lost and logged as Invalid.
        const EQuickslotResult Result = Slots ? Slots->TriggerQuickslot(EQuickslot(Press)) : EQuickslotResult::Invalid;
        QS_LOG(LogInventory, Log, "Quick slot %s: %s", StaticEnum<EQuickslot>()->GetNameStringByValue(Press).c_str(),
               StaticEnum<EQuickslotResult>()->GetNameStringByValue(int64(Result)).c_str());
    }
}

bool UQuickslotSubsystem::Save(SaveArchiveBase& Archive)
{
    // The slots are saved by UInventoryQuickslotSubsystem, so this block holds no entries. The
    // count must still be written, since Load expects it.
    uint16 Count = 0;
    Archive << Count;
    return !Archive.IsError();
}

bool UQuickslotSubsystem::Load(SaveArchiveBase& Archive)
{
    SkipQuickslotBlock(Archive);
    return !Archive.IsError();
}
