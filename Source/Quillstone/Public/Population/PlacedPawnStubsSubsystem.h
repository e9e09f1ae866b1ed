#pragma once
// Stubs of the pawns a level places for its quests. A placed pawn that the level gives a persistent GUID and that
// carries an unbound stub component gets an actor stub of its own under its GUID's persistent id, with that id's
// saved record, as a quest's community entry gives its NPCs: a save keeps where the pawn stands (its stub component
// hands every move to the record) and the pawn states a quest gave its stub. A pawn with an ability system also keeps
// its health in the attribute save service under that id, written when a save prepares. When a load ends each pawn
// goes back to its record's place and takes its saved health. The stubs are bound as the world begins play, before
// its pawns do, so that a character takes the pawn states of its record at its own begin play, as a spawned one does.
// Pawns without a GUID are left to whoever binds them (the population, the player's set-up, a placed NPC's agent).
#include "Core/Delegate.h"
#include "Framework/Subsystems.h"
#include "Object/WeakObjectPtr.h"

#include <vector>

class APawn;
class UOstraAIStub;

class UPlacedPawnStubsSubsystem : public UWorldSubsystem
{
    QS_CLASS(UPlacedPawnStubsSubsystem, UWorldSubsystem)
public:
    void OnWorldBeginPlay(UWorld& World) override;
    void Deinitialize() override;

    // The stub bound to a placed pawn by this subsystem; null for any other pawn.
    UOstraAIStub* FindPlacedStub(const APawn* Pawn) const;

private:
    void WriteSavedHealth();
    void RestoreFromSave();

    struct FPlacedStub
    {
        TWeakObjectPtr<APawn> Pawn;
        TWeakObjectPtr<UOstraAIStub> Stub;
    };
    std::vector<FPlacedStub> PlacedStubs;
    FDelegateHandle SavePreparingHandle;
    FDelegateHandle GameLoadedHandle;
};
