#pragma once
// Holds while every NPC of a community entry is spawned (Spawned: the entry has stubs and each has its actor) or
// none is (Despawned: also for an entry without stubs, or none at all). Computed over the entry's stubs at every
// evaluation; while its node waits, a spawn (Spawned) or despawn (Despawned) of any stub wakes the node when the
// test holds. Without Definition or EntryName it stays false. Game thread only.
#include "Conditions/QuestConditionType.h"
#include "Core/Delegate.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class UDataTable;
class UPopulationSystemInterface;
enum class ESpawnEventType : uint8;

QS_ENUM(ESpawnCondition, uint8, Spawned = 0, Despawned = 1)

class UQuestConditionSpawnType : public UQuestConditionType
{
    QS_CLASS(UQuestConditionSpawnType, UQuestConditionType)
public:
    bool IsFinal() const override { return false; }
    bool EvaluateCondition() const override;
    // Subscribes to the population's spawn notifications, once.
    void BeginEvaluation(FQuestRunContext& Context, UQuestGraphInstance* GraphInstance) override;
    void EndEvaluation(FQuestRunContext& Context) override;
    // The entry names the editor offers: the rows of Definition.
    std::vector<FName> GetEntryNameOptions() const;

    UDataTable* Definition = nullptr;
    FName EntryName;
    ESpawnCondition Condition = ESpawnCondition::Spawned;

private:
    void OnSpawnEvent(ESpawnEventType Type, uint32 StubId);

    TWeakObjectPtr<UPopulationSystemInterface> BoundPopulation;
    FDelegateHandle SpawnHandle;
};
