/*
 * Registers the service interfaces and two quest extension structs, and works out a quest's level
 * from those extensions. GetQuestLevelRequirement scans the quest's extension list, prefers a
 * level stated there and otherwise asks the regions subsystem for the level of the quest's region.
 * It returns 0 for a null quest or when neither source is available.
 */
#include "Interfaces/CharacterInterfaces.h"
#include "Interfaces/QuestExtensionBlueprintLibrary.h"
#include "Interfaces/ServiceInterfaces.h"
#include "Regions/RegionsSubsystem.h"
#include "VantrelWorldTags.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"

QS_IMPLEMENT_ABSTRACT_CLASS(UCourtSystemInterface, "VantrelSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(ULootBagSystemInterface, "VantrelSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(UQuestJournalInterface, "VantrelSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(UQuickslotSubsystemInterface, "VantrelSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(UCharacterAbilitiesInterface, "VantrelSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(UCharacterReactionDialoguePlayer, "VantrelSystem")
QS_IMPLEMENT_ABSTRACT_CLASS(UCharacterVampireStateProvider, "VantrelSystem")
QS_IMPLEMENT_STRUCT(FQuestRegionExtension, "VantrelSystem", [](auto& S) { QS_PROPERTY(S, RegionTag); })
QS_IMPLEMENT_STRUCT(FQuestLevelRequirementExtension, "VantrelSystem", [](auto& S) { QS_PROPERTY(S, SuggestedLevel); })

FQuestRegionExtension::FQuestRegionExtension() : RegionTag(TAG_Region_None) {}

uint8 UQuestExtensionBlueprintLibrary::GetQuestLevelRequirement(const UObject* InWorldContext, const UQuest* TargetQuest)
{
    if (!TargetQuest)
    {
        return 0;
    }
    const FQuestLevelRequirementExtension* Requirement = nullptr;
    const FQuestRegionExtension* Region = nullptr;
    // The scan does not stop at a match, so the last extension of each kind wins: suggested levels
    // 5 and then 8 give 8.
    for (const FInstancedStruct& Extension : TargetQuest->Extensions)
    {
        if (const auto* AsRequirement = Extension.GetPtr<FQuestLevelRequirementExtension>())
        {
            Requirement = AsRequirement;
        }
        if (const auto* AsRegion = Extension.GetPtr<FQuestRegionExtension>())
        {
            Region = AsRegion;
        }
    }
    // A stated level ends the search even when it is 0, and needs no world. With a stated level of
    // 12 in a region of level 20, the result is 12.
    if (Requirement)
    {
        return Requirement->SuggestedLevel;
    }
    const UWorld* World = InWorldContext ? InWorldContext->GetWorld() : nullptr;
    const URegionsSubsystem* Regions = World ? World->GetSubsystem<URegionsSubsystem>() : nullptr;
    if (Region && Regions)
    {
        return Regions->GetRegionLevel(Regions->GetRegionIndexByTag(Region->RegionTag));
    }
    return 0;
}
