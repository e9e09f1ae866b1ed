/*
 * Checks the prefetch handle alone and then through the dialogue task that owns it. Requests that
 * reach the renderer are recorded in a list shared by the tests, so the fixture empties it before
 * each one. Loop.Tick() stands for the later frame on which a load completes; before it, no mesh
 * has arrived.
 */
#include "NaniteMeshPrefetchHandle.h"
#include "PrefetchNaniteMeshesStartupTask.h"
#include "EngineTestFixture.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Framework/RenderRecords.h"
#include "Framework/StaticMesh.h"

#include <gtest/gtest.h>

namespace
{
class NanitePrefetchTest : public FEngineTest
{
protected:
    // No map is named, as these tests need only assets and the loop.
    FString GetMapUrl() const override { return FString(); }
    void SetUp() override
    {
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Source/VantrelNanitePrefetch/Tests/Content");
        FRenderRecords::NanitePrefetchRequests().clear();
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FAssetRegistry::Get().ClearContentRoot();
    }
    // An empty text becomes a null path, which lets a test mix null entries into the request.
    static std::vector<TSoftObjectPtr<UStaticMesh>> Meshes(std::initializer_list<const char*> Paths)
    {
        std::vector<TSoftObjectPtr<UStaticMesh>> Result;
        for (const char* Path : Paths)
        {
            Result.emplace_back(FSoftObjectPath(Path));
        }
        return Result;
    }
    // Besides collecting the names, it checks that each request asks for 10 frames, the value of
    // PrefetchFramesUntilRender.
    static std::vector<FString> RequestedMeshNames()
    {
        std::vector<FString> Names;
        for (const auto& Request : FRenderRecords::NanitePrefetchRequests())
        {
            EXPECT_EQ(Request.NumFramesUntilRender, 10);
            Names.push_back(Request.Mesh->GetName());
        }
        return Names;
    }
};
} // namespace

TEST_F(NanitePrefetchTest, OnlyLoadedMeshesWithNaniteDataAreKeptAndPrefetchedOnALaterFrame)
{
    auto* Handle = NewObject<UNaniteMeshPrefetchHandle>();
    // Five entries lead to two meshes: the null one is not requested, SM_Missing does not load and
    // SM_Plain has no Nanite data. Rock and Tree remain, in request order.
    Handle->PrefetchMeshes(Meshes({"/Game/Meshes/SM_Rock", "", "/Game/Meshes/SM_Plain", "/Game/Meshes/SM_Missing", "/Game/Meshes/SM_Tree"}));
    EXPECT_TRUE(FRenderRecords::NanitePrefetchRequests().empty()); // never inside the request
    Loop.Tick();
    ASSERT_EQ(Handle->LoadedMeshes.size(), 2u);
    EXPECT_EQ(RequestedMeshNames(), (std::vector<FString>{"SM_Rock", "SM_Tree"}));
    Handle->ReleasePrefetch();
    EXPECT_TRUE(Handle->LoadedMeshes.empty());
    Handle->ReleasePrefetch(); // nothing held: harmless
}

TEST_F(NanitePrefetchTest, ReleasingBeforeTheLoadCompletesPrefetchesNothing)
{
    auto* Handle = NewObject<UNaniteMeshPrefetchHandle>();
    Handle->PrefetchMeshes(Meshes({"/Game/Meshes/SM_Rock"}));
    // The release comes before the tick, so the load is cancelled while under way and its
    // completion must not add anything.
    Handle->ReleasePrefetch();
    Loop.Tick();
    EXPECT_TRUE(Handle->LoadedMeshes.empty());
    EXPECT_TRUE(FRenderRecords::NanitePrefetchRequests().empty());

    // A second prefetch replaces the first: only its own meshes arrive.
    Handle->PrefetchMeshes(Meshes({"/Game/Meshes/SM_Rock"}));
    Handle->PrefetchMeshes(Meshes({"/Game/Meshes/SM_Tree"}));
    Loop.Tick();
    // The record covers the whole test, so a lone SM_Tree also shows that neither request for
    // SM_Rock got through.
    EXPECT_EQ(RequestedMeshNames(), (std::vector<FString>{"SM_Tree"}));
}

TEST_F(NanitePrefetchTest, TheStartupTaskHoldsAPrefetchFromItsStartToItsEnd)
{
    auto* Task = NewObject<UPrefetchNaniteMeshesStartupTask>();
    int32 Finished = 0;
    // The mesh list is still empty here, so this start only has to report that it finished.
    Task->StartTask(FOnStartupTaskFinished::CreateLambda([&](UDialogueStartupTaskBase*) { ++Finished; }));
    EXPECT_TRUE(Task->IsStarted());
    EXPECT_EQ(Finished, 1) << "finished at its start";
    EXPECT_EQ(Task->NanitePrefetchHandle, nullptr); // nothing to prefetch: no handle

    Task->MeshesToPrefetch = Meshes({"/Game/Meshes/SM_Rock"});
    Task->StartTask(FOnStartupTaskFinished());
    ASSERT_NE(Task->NanitePrefetchHandle, nullptr);
    // The task is the outer of the handle it creates.
    EXPECT_EQ(Task->NanitePrefetchHandle->GetOuter(), Task);
    // The task clears its own pointer when the dialogue ends, so a copy is kept to look at the
    // handle's list afterwards.
    UNaniteMeshPrefetchHandle* Handle = Task->NanitePrefetchHandle;
    Loop.Tick();
    EXPECT_EQ(Handle->LoadedMeshes.size(), 1u);
    Task->OnDialogueEnded();
    EXPECT_FALSE(Task->IsStarted());
    EXPECT_EQ(Task->NanitePrefetchHandle, nullptr);
    EXPECT_TRUE(Handle->LoadedMeshes.empty());
}
