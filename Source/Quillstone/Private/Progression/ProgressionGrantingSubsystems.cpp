/*
 * Turns fights, discoveries and reading into player progression: one subsystem grants experience,
 * the other unlocks glossary entries and announces them. Both subscribe to the same region and
 * combat events through shared helpers. Kills by the player are only collected while a fight lasts
 * and are paid out when combat ends, whereas discoveries and readables take effect at once.
 * Unlocked glossary entries come back as events, and a restarted timer merges those that follow
 * closely into a single notification.
 */
#include "Framework/WorldContextSubsystem.h"
#include "Progression/QuillstoneGlossaryUnlockingSubsystem.h"
#include "Progression/QuillstoneXpGrantingSubsystem.h"
#include "Components/CombatComponentBase.h"
#include "ActorStub.h"
#include "ActorStubComponent.h"
#include "Definitions/DefinedNPCInterface.h"
#include "Definitions/VantrelNPCDefinition.h"
#include "Regions/RegionsSubsystem.h"
#include "Subsystems/CharacterDevelopmentSubsystem.h"
#include "Subsystems/CombatSubsystem.h"
#include "Glossary/GlossarySubsystem.h"
#include "Glossary/ReadableDataAsset.h"
#include "UISystem/Notifications/NotificationSubsystem.h"
#include "UISystem/Notifications/GlossaryEntryNotificationInfo.h"
#include "UISystem/Notifications/NotificationSystemLibrary.h"
#include "VantrelWorldTags.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/GameplayStatics.h"
#include "Framework/Pawn.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

#include <cmath>

QS_IMPLEMENT_CLASS(UQuillstoneXpGrantingSubsystem, "Quillstone")
QS_IMPLEMENT_CLASS(UQuillstoneGlossaryUnlockingSubsystem, "Quillstone", [](auto& C) {
    QS_PROPERTY(C, PendingKillGlossaryEntries);
    QS_PROPERTY(C, RequestedDisplayedEntry);
})

namespace
{
// A binding is identified by its object and name, so adding and removing must use the same
// constant; a differing name would leave the old binding in place.
const FName OnCharacterDiedName("OnCharacterDied");
const FName OnCombatEndedName("OnCombatEnded");
const FName OnRegionStatusUpdatedName("OnRegionStatusUpdated");
const FName OnReadableUnlockedName("OnReadableUnlocked");
const FName OnGlossaryEntryUnlockedName("OnGlossaryEntryUnlocked");

// A kill counts when the player (character 0) killed someone else.
bool IsKillByPlayer(const UObject* WorldContext, const UCombatComponentBase* Victim, const UCombatComponentBase* Killer)
{
    if (!Victim || !Killer)
    {
        return false;
    }
    const AActor* Player = UGameplayStatics::GetPlayerPawn(WorldContext, 0);
    // Without a player pawn no kill counts. The pawn is looked up at the time of the kill, so a
    // change of pawn is respected.
    return Player && Victim->GetOwner() != Player && Killer->GetOwner() == Player;
}

const UVantrelNPCDefinition* NPCDefinitionOf(const UCombatComponentBase& Victim)
{
    return GetNPCDefinitionFromActor<UVantrelNPCDefinition>(Victim.GetOwner());
}

UCharacterDevelopmentSubsystem* Development(const UObject* WorldContext)
{
    return GetSubsystem<UCharacterDevelopmentSubsystem>(WorldContext);
}

UGlossarySubsystem* Glossary(const UObject* WorldContext)
{
    return GetSubsystem<UGlossarySubsystem>(WorldContext);
}

// T must offer OnRegionStatusUpdated, OnCombatEnded and OnCharacterDied with matching signatures.
// A missing world or subsystem is skipped silently, and unique adding keeps a repeated begin play
// from doubling the rewards.
template <typename T>
void BindToWorldServices(T* Self, UWorld* World)
{
    if (URegionsSubsystem* Regions = World ? World->GetSubsystem<URegionsSubsystem>() : nullptr)
    {
        Regions->OnRegionStatusUpdated.AddUnique(
            URegionsSubsystem::FOnRegionStatusUpdated::FDelegate::Create(Self, OnRegionStatusUpdatedName, &T::OnRegionStatusUpdated));
    }
    if (UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr)
    {
        Combat->OnCombatEnded.AddUnique(TScriptDelegate<void()>::Create(Self, OnCombatEndedName, &T::OnCombatEnded));
        Combat->OnCharacterDied.AddUnique(
            TScriptDelegate<void(UCombatComponentBase*, UCombatComponentBase*)>::Create(Self, OnCharacterDiedName, &T::OnCharacterDied));
    }
}

// Takes a plain object because removal needs only the object and the name, not the handler's type.
void UnbindFromWorldServices(const UObject* Self, UWorld* World)
{
    if (URegionsSubsystem* Regions = World ? World->GetSubsystem<URegionsSubsystem>() : nullptr)
    {
        Regions->OnRegionStatusUpdated.Remove(Self, OnRegionStatusUpdatedName);
    }
    if (UCombatSubsystem* Combat = World ? World->GetSubsystem<UCombatSubsystem>() : nullptr)
    {
        Combat->OnCombatEnded.Remove(Self, OnCombatEndedName);
        Combat->OnCharacterDied.Remove(Self, OnCharacterDiedName);
    }
}
} // namespace

// --- experience ---

void UQuillstoneXpGrantingSubsystem::OnBeginPlay()
{
    if (UGlossarySubsystem* Glossary_ = Glossary(this))
    {
        Glossary_->OnReadableFirstViewed.AddUnique(TScriptDelegate<void(const UReadableDataAsset*)>::Create(
            this, OnReadableUnlockedName, &UQuillstoneXpGrantingSubsystem::OnReadableUnlocked));
    }
    BindToWorldServices(this, GetWorld());
}

void UQuillstoneXpGrantingSubsystem::OnEndPlay()
{
    if (UGlossarySubsystem* Glossary_ = Glossary(this))
    {
        Glossary_->OnReadableFirstViewed.Remove(this, OnReadableUnlockedName);
    }
    UnbindFromWorldServices(this, GetWorld());
}

void UQuillstoneXpGrantingSubsystem::OnCharacterDied(UCombatComponentBase* Victim, UCombatComponentBase* Killer)
{
    if (!IsKillByPlayer(this, Victim, Killer))
    {
        return;
    }
    const UVantrelNPCDefinition* Definition = NPCDefinitionOf(*Victim);
    // Victims without an NPC definition have no reward row to look up and pay nothing.
    if (!Definition)
    {
        return;
    }
    UCharacterDevelopmentSubsystem* CharacterDevelopment = Development(this);
    const UDataTable* Rewards = CharacterDevelopment ? CharacterDevelopment->LoadedCombatRewardsTable : nullptr;
    const FCombatReward* Reward =
        Rewards ? Rewards->FindRow<FCombatReward>(Definition->KillReward.RowName, "UQuillstoneXpGrantingSubsystem::GetKillReward") : nullptr;
    // A missing subsystem, table or row all end here, so CharacterDevelopment is known to be valid
    // further down.
    if (!Reward)
    {
        return;
    }
    // Stays at 1 when the victim has no stub and therefore no level to compare, so the full reward
    // is paid.
    float Multiplier = 1.0f;
    const AActor* Owner = Victim->GetOwner();
    const auto* StubComponent = Owner ? Owner->FindComponentByClass<UActorStubComponent>() : nullptr;
    if (const UActorStub* Stub = StubComponent ? StubComponent->GetStub() : nullptr)
    {
        const int32 PlayerLevel = CharacterDevelopment->GetCurrentLevel();
        // Both levels are signed before the subtraction, so a weaker victim gives a negative curve
        // position: level 5 against player level 8 evaluates the curve at -3. If the curve yields
        // 0.5 there, a reward of 50 adds 25.
        Multiplier = Reward->RewardMultiplierForLevelDifference.GetRichCurveConst()->Eval(float(int32(Stub->GetLevel()) - PlayerLevel));
    }
    // Truncated toward zero: 99.9 pays 99.
    PendingKillXp += int32(std::trunc(double(Reward->XP) * double(Multiplier)));
}

void UQuillstoneXpGrantingSubsystem::OnCombatEnded()
{
    if (UCharacterDevelopmentSubsystem* CharacterDevelopment = Development(this))
    {
        CharacterDevelopment->AddExperience(PendingKillXp, true);
    }
    // Cleared even when nothing could be paid, so experience from one fight never carries over
    // into the next.
    PendingKillXp = 0;
}

void UQuillstoneXpGrantingSubsystem::OnReadableUnlocked(const UReadableDataAsset* ReadableDataAsset)
{
    UCharacterDevelopmentSubsystem* CharacterDevelopment = Development(this);
    if (CharacterDevelopment && ReadableDataAsset)
    {
        // Paid at once, outside the combat total, and bound to the first viewing, so rereading
        // does not come through this event.
        CharacterDevelopment->AddExperience(ReadableDataAsset->XpReward, true);
    }
}

void UQuillstoneXpGrantingSubsystem::OnRegionStatusUpdated(const FRegionData& RegionData, bool bIsNewlyDiscovered, bool)
{
    UCharacterDevelopmentSubsystem* CharacterDevelopment = Development(this);
    // Only a new discovery pays; entering a known region again grants nothing.
    if (bIsNewlyDiscovered && CharacterDevelopment)
    {
        CharacterDevelopment->AddExperience(RegionData.DiscoveryXp, true);
    }
}

// --- glossary ---

void UQuillstoneGlossaryUnlockingSubsystem::OnBeginPlay()
{
    UGameInstance* GameInstance = GetGameInstance();
    // This subsystem reaches its world through the game instance, and a null world is accepted by
    // the helper.
    BindToWorldServices(this, GameInstance ? GameInstance->GetWorld() : nullptr);
    if (UGlossarySubsystem* Glossary_ = GameInstance ? GameInstance->GetSubsystem<UGlossarySubsystem>() : nullptr)
    {
        Glossary_->OnGlossaryEntryUnlocked.AddUnique(TScriptDelegate<void(const FGameplayTag&, bool, bool)>::Create(
            this, OnGlossaryEntryUnlockedName, &UQuillstoneGlossaryUnlockingSubsystem::OnGlossaryEntryUnlocked));
    }
}

void UQuillstoneGlossaryUnlockingSubsystem::OnEndPlay()
{
    UGameInstance* GameInstance = GetGameInstance();
    UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
    if (World)
    {
        // Stops a pending notification from firing after end play; the timer manager can be
        // reached only while the world exists.
        World->GetTimerManager().ClearTimer(NotificationTimer);
    }
    NotificationTimer.Invalidate();
    UnbindFromWorldServices(this, World);
}

void UQuillstoneGlossaryUnlockingSubsystem::OnCharacterDied(UCombatComponentBase* Victim, UCombatComponentBase* Killer)
{
    UGameInstance* GameInstance = GetGameInstance();
    // The world serves as the context for finding the player pawn; when it is null the kill does
    // not count.
    if (!IsKillByPlayer(GameInstance ? GameInstance->GetWorld() : nullptr, Victim, Killer))
    {
        return;
    }
    const UVantrelNPCDefinition* Definition = NPCDefinitionOf(*Victim);
    if (Definition && Definition->GlossaryEntry.IsValid())
    {
        // The container holds each tag once, so three kills of the same kind in one fight lead to
        // a single unlock.
        PendingKillGlossaryEntries.AddTag(Definition->GlossaryEntry);
    }
}

void UQuillstoneGlossaryUnlockingSubsystem::OnCombatEnded()
{
    // The pending tags are taken out before the loop, because unlocking can call back into other
    // code. Tags added meanwhile join the next batch instead of changing the container being
    // iterated.
    const FGameplayTagContainer Entries = std::move(PendingKillGlossaryEntries);
    // A moved-from container has no guaranteed content, so it is explicitly set to empty.
    PendingKillGlossaryEntries = FGameplayTagContainer();
    UGameInstance* GameInstance = GetGameInstance();
    UGlossarySubsystem* Glossary_ = GameInstance ? GameInstance->GetSubsystem<UGlossarySubsystem>() : nullptr;
    for (const FGameplayTag& Entry : Entries.GetGameplayTagArray())
    {
        // Without a glossary subsystem the collected entries are dropped, not kept for a later
        // fight.
        if (Glossary_)
        {
            Glossary_->UnlockEntry(Entry, false);
        }
    }
}

void UQuillstoneGlossaryUnlockingSubsystem::OnRegionStatusUpdated(const FRegionData& RegionData, bool bIsNewlyDiscovered, bool bEnteredRegion)
{
    UGameInstance* GameInstance = GetGameInstance();
    UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
    const UNotificationSubsystem* Notifications = World ? World->GetSubsystem<UNotificationSubsystem>() : nullptr;
    if ((Notifications && Notifications->bRegionEnteredNotificationsBlocked) || (!bIsNewlyDiscovered && !bEnteredRegion))
    {
        return;
    }
    // Without a notification service there is no notice, and the entry still unlocks.
    UNotificationSystemLibrary::PushRegionEnteredNotification(World, RegionData, bIsNewlyDiscovered);
    UGlossarySubsystem* Glossary_ = GameInstance ? GameInstance->GetSubsystem<UGlossarySubsystem>() : nullptr;
    // Entering a known region gets this far for its notice, but only a discovery unlocks the
    // entry.
    if (bIsNewlyDiscovered && Glossary_)
    {
        Glossary_->UnlockEntry(RegionData.GlossaryEntry, false);
    }
}

void UQuillstoneGlossaryUnlockingSubsystem::OnGlossaryEntryUnlocked(const FGameplayTag& EntryTag, bool IsUpdated, bool bSilent)
{
    UGameInstance* GameInstance = GetGameInstance();
    UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
    // A silent unlock leaves a notification that is already waiting untouched, along with its
    // timer.
    if (bSilent || !World)
    {
        return;
    }
    FTimerManager& Timers = World->GetTimerManager();
    // Each further unlock restarts the wait, so the notice appears one full delay after the last
    // of them. With a delay of D, unlocks at 0 and at half of D produce one notice at one and a
    // half D.
    Timers.ClearTimer(NotificationTimer);
    // The timer fires once, and the weak binding skips the call if this subsystem is gone by then.
    Timers.SetTimer(NotificationTimer, FTimerDelegate::CreateWeakLambda(this, [this] { OnNotificationTimer(); }), NotificationDelay, false);
    // The first unlock stores its own tag and the second replaces it with the Multiple tag. That
    // tag is valid too, so a third and later ones keep it.
    if (WaitingNotificationEntry.IsValid())
    {
        WaitingNotificationEntry = TAG_Glossary_Entry_Multiple;
    }
    else
    {
        WaitingNotificationEntry = EntryTag;
        bWaitingEntryIsUpdated = IsUpdated;
    }
}

void UQuillstoneGlossaryUnlockingSubsystem::OnNotificationTimer()
{
    UGameInstance* GameInstance = GetGameInstance();
    UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
    if (UNotificationSubsystem* Notifications = World ? World->GetSubsystem<UNotificationSubsystem>() : nullptr)
    {
        auto* Info = NewObject<UGlossaryEntryNotificationInfo>(GetTransientPackage());
        // Either the tag of the single waiting entry or the Multiple tag, as set while the timer
        // was running.
        Info->EntryTag = WaitingNotificationEntry;
        Info->IsUpdated = bWaitingEntryIsUpdated;
        Notifications->PushNotification(Info);
    }
    NotificationTimer.Invalidate();
    // Reset even when no notification could be pushed. A tag left here would make the next single
    // unlock look like the second of a batch and announce it as Multiple.
    WaitingNotificationEntry = FGameplayTag();
    bWaitingEntryIsUpdated = false;
}
