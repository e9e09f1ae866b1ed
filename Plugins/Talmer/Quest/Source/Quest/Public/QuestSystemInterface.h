#pragma once
// The quest runtime's service. Declared with the operations the game's framework uses; the
// implementation lives with the quest runtime.
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <unordered_map>
#include <vector>

class UActorComponent;
class UFactsDB;
class UJournal;

// Quest components registered under the tags they carry, by tag name.
using FQuestTaggedActorRegistry = std::unordered_map<FName, std::vector<TWeakObjectPtr<UActorComponent>>>;

class UQuestSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UQuestSystemInterface, UGameInstanceSubsystem)
public:
    // Whether the quest runtime runs (a map's quest sketch has started).
    virtual bool IsRunning() const;
    // The facts database; null when there is none.
    virtual UFactsDB* GetFactsDB() const;
    // The quest runtime's journal; null when there is none.
    virtual UJournal* GetJournal() const;
    // The registry of tagged quest components; null when there is none.
    virtual FQuestTaggedActorRegistry* GetTaggedActorRegistry();
};
