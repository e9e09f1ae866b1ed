/*
 * Registers the creature type and category filters, both as structs and as classes, and holds the
 * functions that match an actor against their accepted values. Both functions separate an actor
 * that is no known creature, which is NotApplicable, from a creature outside the accepted set,
 * which is Rejected.
 */
#include "Quest/Filters/CreatureQuestConditionFilters.h"
#include "Framework/WorldContextSubsystem.h"
#include "Creatures/CreatureInterface.h"
#include "Creatures/CreaturesSubsystem.h"
#include "Framework/Actor.h"
#include "Framework/GameInstance.h"
#include "Framework/World.h"
#include "Object/ClassRegistration.h"
#include "QuillstoneSharedHelpers.h"

QS_IMPLEMENT_STRUCT(FQuestConditionActorFilter_CreatureType, "Quillstone", [](auto& S) { QS_PROPERTY(S, AcceptedCreatureTypes); })
QS_IMPLEMENT_STRUCT(FQuestConditionActorFilter_CreatureCategory, "Quillstone", [](auto& S) { QS_PROPERTY(S, AcceptedCreatureCategories); })
QS_IMPLEMENT_CLASS(UQuestConditionActorFilterType_CreatureType, "Quillstone", [](auto& C) { QS_PROPERTY(C, AcceptedCreatureTypes); })
QS_IMPLEMENT_CLASS(UQuestConditionActorFilterType_CreatureCategory, "Quillstone", [](auto& C) { QS_PROPERTY(C, AcceptedCreatureCategories); })

using QuillstoneShared::CreatureTypeOf;

EQuestConditionFilterResult MatchCreatureType(const FCreatureTypeContainer& AcceptedCreatureTypes, const AActor* Actor)
{
    const FName Type = CreatureTypeOf(Actor);
    if (Type.IsNone())
    {
        return EQuestConditionFilterResult::NotApplicable;
    }
    // An empty container accepts no type, so each creature is then rejected rather than let
    // through.
    return AcceptedCreatureTypes.Contains(Type) ? EQuestConditionFilterResult::Accepted : EQuestConditionFilterResult::Rejected;
}

EQuestConditionFilterResult MatchCreatureCategory(const std::set<ECreatureCategoryType>& AcceptedCreatureCategories, const AActor* Actor)
{
    // An actor without a creature type gets no world here, which skips the entry lookup.
    UWorld* World = Actor && !CreatureTypeOf(Actor).IsNone() ? Actor->GetWorld() : nullptr;
    const auto* Creatures = GetSubsystem<UCreaturesSubsystem>(World);
    bool bFound = false;
    const FCreatureEntry Entry = Creatures ? Creatures->GetCreatureEntryFromActor(Actor, bFound) : FCreatureEntry();
    // bFound stays false when the lookup was skipped, so a missing subsystem and an unknown
    // creature give the same answer.
    if (!bFound)
    {
        return EQuestConditionFilterResult::NotApplicable;
    }
    return AcceptedCreatureCategories.count(Entry.Category) > 0 ? EQuestConditionFilterResult::Accepted : EQuestConditionFilterResult::Rejected;
}
