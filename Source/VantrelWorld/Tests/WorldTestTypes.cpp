/*
 * Sets up and takes down the engine for tests of world objects, with a content folder, save system
 * and spatial layers of their own, and offers helpers for time, references and paths.
 */
#include "WorldTestTypes.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Core/Tasks.h"
#include "SaveSystemDouble.h"
#include "SpatialTestLayers.h"

FWorldObjectsTest::FWorldObjectsTest() = default;
// Defined here because destroying the owned FSpatialTestLayers needs its complete type, which this
// source includes.
FWorldObjectsTest::~FWorldObjectsTest() = default;

void FWorldObjectsTest::SetUp()
{
    FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelWorld/Tests/Content");
    FServiceDoubles::Install({UTestSaveSystem::StaticClass()}, {USaveSystemInterface::StaticClass()});
    Layers = std::make_unique<FSpatialTestLayers>();
    // The content root, doubles and layers must be in place before the engine starts, and this is
    // the last chance for a derived fixture to add its own.
    BeforeEngineStart();
    FEngineTest::SetUp();
}

void FWorldObjectsTest::TearDown()
{
    // The engine goes first, while the layers and doubles it may still use exist.
    FEngineTest::TearDown();
    Layers.reset();
    FServiceDoubles::Uninstall();
    FGameThreadQueue::Drain();
    FAssetRegistry::Get().SetContentRoot(FPaths::ProjectContentDir());
}

UTestSaveSystem* FWorldObjectsTest::SaveSystem() const { return Engine()->GetEngineSubsystem<UTestSaveSystem>(); }

// Each of the Frames lasts Seconds, and the loop's former frame length is restored afterwards.
void FWorldObjectsTest::Step(float Seconds, int32 Frames)
{
    const float Saved = Loop.FixedDeltaSeconds;
    Loop.FixedDeltaSeconds = Seconds;
    Loop.TickFrames(Frames);
    Loop.FixedDeltaSeconds = Saved;
}

FActorReference FWorldObjectsTest::ReferenceTo(const FSoftObjectPath& Path)
{
    auto* Static = NewObject<UStaticActorReference>(World());
    Static->Actor = TSoftObjectPtr<AActor>(Path);
    FActorReference Reference;
    Reference.ReferenceType = Static;
    return Reference;
}

FSoftObjectPath FWorldObjectsTest::PathOf(const char* Name) const
{
    // Builds the level's path followed by a dot and the name.
    return FSoftObjectPath(FSoftObjectPath(World()->GetCurrentLevel()).ToString() + "." + Name);
}
