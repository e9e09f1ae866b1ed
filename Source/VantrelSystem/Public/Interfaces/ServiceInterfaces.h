#pragma once
// The services through which one subsystem reaches another without naming its implementation: the court (its
// icons), loot bags (where they lie), the quest journal (quests by id) and the quick-slot subsystems. Each has exactly one implementation in its subsystem; callers look it up by the class here.
// Game thread only.
#include "Core/Delegate.h"
#include "Core/Guid.h"
#include "Core/Math.h"
#include "Core/ScriptDelegate.h"
#include "Framework/Subsystems.h"
#include "Tags/GameplayTagContainer.h"

class UPaperSprite;
class UQuest;

// The court: its entries, their states and the alert level.
class UCourtSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UCourtSystemInterface, UGameInstanceSubsystem)
public:
    // The icon of the court entry of the tag for its allegiance (final-quest and tracked variants); null when the
    // tag names no entry or there is no icon. This base has no court and answers null.
    virtual UPaperSprite* GetCourtIcon(const FGameplayTag& CourtEntryTag, bool IsFinalQuest, bool IsTracked) const { return nullptr; }
};

// The loot bags dropped in the world.
class ULootBagSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(ULootBagSystemInterface, UGameInstanceSubsystem)
public:
    // The location of the first bag of that id; false (OutLocation untouched) when there is none. This base keeps no
    // bags.
    virtual bool GetLootBagLocation(int32 LootBagId, FVector& OutLocation) const { return false; }
};

// The quest journal.
class UQuestJournalInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UQuestJournalInterface, UGameInstanceSubsystem)
public:
    // Called by the game framework when play begins and ends (the journal registers with the save system then).
    virtual void OnBeginPlay() {}
    virtual void OnEndPlay() {}
    // The loaded quest registered under the id, or null.
    virtual UQuest* GetQuestByGuid(const FGuid& QuestGuid) const = 0;
};

// Implemented by the inventory's and the character development's quick-slot subsystems: their script events.
class UQuickslotSubsystemInterface : public UInterface
{
    QS_CLASS(UQuickslotSubsystemInterface, UInterface)
};

class IQuickslotSubsystemInterface
{
    QS_INTERFACE(UQuickslotSubsystemInterface)
public:
    using FQuickslotEvent = TScriptMulticastDelegate<void()>;
    virtual ~IQuickslotSubsystemInterface() = default;
    virtual FQuickslotEvent& GetOnQuickslotsUpdated() = 0;
    virtual FQuickslotEvent& GetOnQuickslotBound() = 0;
    virtual FQuickslotEvent& GetOnQuickslotBindingActiveChanged() = 0;
    virtual FQuickslotEvent& GetOnHudQuickslotsActiveChanged() = 0;
    // The same events with what they carry, for native listeners: a slot was bound; binding became active or not;
    // the HUD's quick slots were shown or hidden, and whether the player's input did it.
    virtual TMulticastDelegate<void()>& GetOnQuickslotBoundNative() = 0;
    virtual TMulticastDelegate<void(bool bActive)>& GetOnQuickslotBindingActiveChangedNative() = 0;
    virtual TMulticastDelegate<void(bool bActive, bool bFromUserInput)>& GetOnHudQuickslotsActiveChangedNative() = 0;
};
