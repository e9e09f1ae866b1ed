#pragma once
// Demo content of the executable until the population places the demo quest's NPCs: on the maps that the game
// configuration names ("+Maps=" under [/Script/QuillstoneGame.DemoQuestStubsSubsystem]) each placed pawn that
// "+Pawns=" names gets an actor stub under a fixed odd id with its persistent record, as a quest's community entry
// gives its NPCs, so that a save keeps where the pawn stands (its stub component hands every move to the record) and
// the pawn states a quest gave its stub. A pawn with an ability system also keeps its health in the attribute save
// service under that id, written when a save prepares. When a load ends each pawn goes back to its record's place
// and takes its saved health; the load's new world binds the stubs before its pawns begin play, so a character takes
// the pawn states of its record then, as a spawned one does.
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class APawn;
class UOstraAIStub;

class UDemoQuestStubsSubsystem : public UWorldSubsystem
{
    QS_CLASS(UDemoQuestStubsSubsystem, UWorldSubsystem)
public:
    bool ShouldCreateSubsystem(UObject* Outer) const override;
    void OnWorldBeginPlay(UWorld& World) override;
    void Deinitialize() override;

private:
    void WriteSavedHealth();
    void RestoreFromSave();

    struct FQuestStub
    {
        TWeakObjectPtr<APawn> Pawn;
        TWeakObjectPtr<UOstraAIStub> Stub;
    };
    std::vector<FQuestStub> QuestStubs;
    FDelegateHandle SavePreparingHandle;
    FDelegateHandle GameLoadedHandle;
};
