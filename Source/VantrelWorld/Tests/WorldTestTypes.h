#pragma once
// The world objects' test world: this folder's content (an empty map with a player start, small assets), the save
// system's double and the game's spatial layers in memory.
#include "Actors/ActorReference.h"
#include "EngineTestFixture.h"

#include <memory>

class FSpatialTestLayers;
class UTestSaveSystem;

class FWorldObjectsTest : public FEngineTest
{
protected:
    FWorldObjectsTest();
    ~FWorldObjectsTest() override;
    void SetUp() override;
    void TearDown() override;
    // After this folder's content is made the content root and the doubles are installed, before the engine starts.
    virtual void BeforeEngineStart() {}

    UTestSaveSystem* SaveSystem() const;
    // Runs frames of Seconds each (the timers, the tick of subsystems and components, the queued completions).
    void Step(float Seconds, int32 Frames = 1);
    // A static reference to the actor at the path, as quest nodes name actors.
    FActorReference ReferenceTo(const FSoftObjectPath& Path);
    // The path of the current level's actor of that name.
    FSoftObjectPath PathOf(const char* Name) const;

    std::unique_ptr<FSpatialTestLayers> Layers;
};
