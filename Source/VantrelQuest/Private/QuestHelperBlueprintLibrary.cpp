/*
 * Gives Blueprints access to quest pings, quest icons and a quest's court tag. The icon and tag
 * lookups share one search through the quest's extensions; the icon prefers what the court system
 * offers and falls back to the journal's general icons.
 */
#include "QuestHelperBlueprintLibrary.h"
#include "Court/CourtTagQuestAssetExtension.h"
#include "Interfaces/ServiceInterfaces.h"
#include "Content/PaperSprite.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuestHelperInterface.h"
#include "QuestJournalImpl.h"

QS_IMPLEMENT_STRUCT(FCourtTagQuestAssetExtension, "VantrelQuest", [](auto& S) {
    QS_PROPERTY(S, CourtTag);
    QS_PROPERTY(S, IsFinalQuest);
})
QS_IMPLEMENT_CLASS(UQuestHelperBlueprintLibrary, "VantrelQuest")

const FCourtTagQuestAssetExtension* FCourtTagQuestAssetExtension::Find(const UQuest* Quest)
{
    if (!Quest)
    {
        return nullptr;
    }
    for (const FInstancedStruct& Extension : Quest->Extensions)
    {
        // Compares for the exact struct type and stops at the first match, so a second court
        // extension on the same quest is ignored. The result points at the quest's own data and
        // must not outlive it.
        if (Extension.GetScriptStruct() == StaticStruct())
        {
            return Extension.GetPtr<FCourtTagQuestAssetExtension>();
        }
    }
    return nullptr;
}

void UQuestHelperBlueprintLibrary::QuestPing(UQuestHelperInterface* QuestHelper, FName Name)
{
    if (QuestHelper)
    {
        QuestHelper->OnBlueprintPingFired(Name);
    }
}

UPaperSprite* UQuestHelperBlueprintLibrary::GetQuestIcon(const UObject* WorldContextObject, const UQuest* Quest, bool IsTracked)
{
    const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
    UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
    if (!GameInstance)
    {
        return nullptr;
    }
    if (const FCourtTagQuestAssetExtension* Court = FCourtTagQuestAssetExtension::Find(Quest))
    {
        const auto* Courts = GameInstance->GetSubsystem<UCourtSystemInterface>();
        // A missing court system or a court without an icon is not an error; control falls through
        // to the journal icons.
        if (UPaperSprite* Icon = Courts ? Courts->GetCourtIcon(Court->CourtTag, Court->IsFinalQuest, IsTracked) : nullptr)
        {
            return Icon;
        }
    }
    const auto* Journal = Cast<UQuestJournalImpl>(GameInstance->GetSubsystem<UQuestJournalInterface>());
    if (!Journal)
    {
        return nullptr;
    }
    // Checked before tracking, so a main goal shows the same icon whether tracked or not. A null
    // quest skips this and gets one of the two ordinary icons.
    if (Quest && Quest->NewType == ENewQuestType::MainGoal)
    {
        return Journal->GetMainQuestIcon();
    }
    return IsTracked ? Journal->GetTrackedQuestIcon() : Journal->GetQuestIcon();
}

FGameplayTag UQuestHelperBlueprintLibrary::GetQuestCourtTag(const UQuest* Quest)
{
    const FCourtTagQuestAssetExtension* Court = FCourtTagQuestAssetExtension::Find(Quest);
    // An empty tag means that the quest is null or has no court extension.
    return Court ? Court->CourtTag : FGameplayTag();
}
