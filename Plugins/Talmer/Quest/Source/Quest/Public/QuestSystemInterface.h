#pragma once
// The quest runtime: a game-instance service. Operations are declared as the game needs them; the
// implementation lives with the quest system.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Object/SubclassOf.h"
#include "QuestSketch.h"

class UFactsDB;
class UJournal;
class UQuest;
class UQuestActorObserver;

class UQuestSystemInterface : public UGameInstanceSubsystem
{
    QS_CLASS(UQuestSystemInterface, UGameInstanceSubsystem)
public:
    // The index of quest components by identity tag; null before the quest system begins play.
    virtual UQuestActorObserver* GetActorObserver() const = 0;
    // Started with the map's quest sketch by the world settings of game maps, and stopped at the map's end.
    virtual void OnBeginPlay(TSubclassOf<UQuestSketch> QuestSketch) = 0;
    virtual void OnEndPlay() = 0;
    // Whether the quest runtime runs (a map's quest sketch has started).
    virtual bool IsRunning() const = 0;
    // The facts database; null when there is none.
    virtual UFactsDB* GetFactsDB() const = 0;
    // The quest runtime's journal; null when there is none.
    virtual UJournal* GetJournal() const = 0;
    // The quest the player tracks; null when none is.
    virtual UQuest* GetTrackedQuest() const = 0;

    // The callback runs once the quest system is ready (at once when it runs already; the handle is then invalid).
    FDelegateHandle AddReadyCallback(TDelegate<void()> Callback);
    void RemoveReadyCallback(FDelegateHandle Handle);

protected:
    // Runs and drops the waiting callbacks; the implementation calls it when it becomes ready.
    void RunReadyCallbacks();

private:
    std::vector<std::pair<FDelegateHandle, TDelegate<void()>>> ReadyCallbacks;
};
