#pragma once
// The encounter service of a world: starts an encounter by loading its data in the background, spawning its actors
// and starting its sketch with the encounter as owner; stops it on request; and counts each encounter's completions.
// The counts are also written to the fact named by the encounter's tag, so that they outlive the world and are saved
// with the facts; a world that has no record of a tag reads the fact. Game thread only.
#include "Content/StreamableManager.h"
#include "Framework/Subsystems.h"
#include "Object/SubclassOf.h"
#include "Object/WeakObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <memory>

class AEncounterActor;
class UEncounterData;
class UQuestSketch;

struct FActiveEncounterData
{
    QS_STRUCT(FActiveEncounterData)
    TWeakObjectPtr<AEncounterActor> ActiveEncounterActor;
    TSubclassOf<UQuestSketch> ActiveEncounterSketchClass;
};

struct FCompletedEncounterData
{
    QS_STRUCT(FCompletedEncounterData)
    FGameplayTag EncounterTag;
    // Completions so far; stays at 255 once there.
    uint8 CompletionCount = 0;
};

QS_ENUM(EEncounterDeactivationResult, uint8, Deactivated = 0, NoActiveInstance = 1)

class UEncounterSubsystem : public UWorldSubsystem
{
    QS_CLASS(UEncounterSubsystem, UWorldSubsystem)
public:
    void Deinitialize() override;

    // Starts the encounter of the actor's tag unless it runs already or its data is still loading; the data loads in
    // the background and the actors spawn and the sketch starts on a later frame.
    void BPActivateEncounter(AEncounterActor* OnActor);
    void BPDeactivateEncounter(AEncounterActor* OnActor) { DeactivateEncounter(OnActor); }
    // Despawns the encounter's actors and forgets it (its sketch runs on); NoActiveInstance when it is not active.
    EEncounterDeactivationResult DeactivateEncounter(AEncounterActor* OnActor);
    bool IsEncounterActive(const UEncounterData* EncounterData) const;
    // The record of the tag (from the fact of that name when this world has none), or an empty record with count 0.
    FCompletedEncounterData GetCompletedEncounterData(const FGameplayTag& Tag) const;
    // Counts one completion; nothing for an empty tag.
    void MarkEncounterComplete(const FGameplayTag& EncounterTag);

    // The active encounters by tag, for tests and the console.
    const std::map<FGameplayTag, FActiveEncounterData>& GetActiveEncounters() const { return ActiveEncounters; }
    bool IsLoading(const FGameplayTag& Tag) const { return PendingLoads.contains(Tag); }

private:
    void OnEncounterLoaded(FGameplayTag Tag, TWeakObjectPtr<AEncounterActor> Actor);
    class UFactsDB* GetFacts() const;

    std::map<FGameplayTag, FActiveEncounterData> ActiveEncounters;
    std::map<FGameplayTag, FCompletedEncounterData> CompletedEncounters;
    // One pending load per encounter, so that a second activation never cancels another encounter's load.
    std::map<FGameplayTag, std::shared_ptr<FStreamableHandle>> PendingLoads;
};
