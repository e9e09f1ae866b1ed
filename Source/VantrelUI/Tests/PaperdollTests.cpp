/*
 * Resizes the game viewport and checks the render target that the paperdoll system holds. The
 * fixture names the target's asset through the config and mounts the content it lies in, then the
 * tests change the viewport size and read the target's size or texels back. The target is fetched
 * once per test and read after several resizes, so the system has to resize that object in place.
 * A derived fixture changes the asset name to run the same path with an asset of another kind.
 */
#include "EngineTestFixture.h"
#include "UISystem/PaperdollManagementSystem.h"
#include "UISystem/UIConsoleVariables.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "Framework/Engine.h"
#include "Framework/GameViewportClient.h"
#include "Framework/TextureRenderTarget2D.h"

#include <gtest/gtest.h>

namespace
{
class Paperdoll : public FEngineTest
{
protected:
    std::map<FString, FString> GetConfig() const override
    {
        // An object path is the package, a dot and the object, so the name goes in twice:
        // /VantrelUITests/Paperdoll/RT_Paperdoll.RT_Paperdoll.
        return {{"Game", FString("[/Script/VantrelUI.VantrelUISettings]\nPaperdollRenderTarget=/VantrelUITests/Paperdoll/") + Asset + "." + Asset + "\n"}};
    }
    void SetUp() override
    {
        // The mount comes before the base set-up, so that the path from the config can be resolved
        // once the engine starts.
        FAssetRegistry::Get().MountContent("/VantrelUITests/", FPaths::SourceRoot() + "/Source/VantrelUI/Tests/Content");
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        // The console variable outlives the test; a maximum left over from the size table would
        // change what a later test sees at 1920 x 1080.
        VantrelUIConsoleVariables::MaxPaperdollTextureSize->Set("2048", EConsoleSetBy::Code);
        FEngineTest::TearDown();
    }
    UPaperdollManagementSystem* System() const { return GameInstance()->GetSubsystem<UPaperdollManagementSystem>(); }
    void Resize(int32 X, int32 Y) const { Engine()->GameViewport->SetViewportSize(X, Y); }

    const char* Asset = "RT_Paperdoll";
};

class PaperdollWithoutTarget : public Paperdoll
{
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the other name is in place when
    // the config is put together.
    PaperdollWithoutTarget() { Asset = "T_NotATarget"; }
};
} // namespace

TEST_F(Paperdoll, TheTargetIsSquareAndSizedToTheScreen)
{
    ASSERT_NE(System(), nullptr);
    UTextureRenderTarget2D* Target = System()->PaperdollRenderTarget;
    ASSERT_NE(Target, nullptr);
    EXPECT_EQ(Target->SizeX, 0) << "not sized before the first resize";
    struct FCase
    {
        const char* Maximum;
        int32 Width;
        int32 Height;
        int32 Size;
    };
    // The sizes fit the height rounded up to a power of two and then cut to the maximum: 720 gives
    // 1024, or 800 under a maximum of 800. A maximum of 0 cuts nothing, and 900 stays at 1024
    // under 4096.
    const FCase Cases[] = {
        {"2048", 1920, 1080, 2048}, {"2048", 1280, 720, 1024}, {"800", 1280, 720, 800}, {"0", 1920, 1080, 2048}, {"4096", 1600, 900, 1024},
    };
    for (const FCase& Case : Cases)
    {
        VantrelUIConsoleVariables::MaxPaperdollTextureSize->Set(Case.Maximum, EConsoleSetBy::Code);
        // The second and third case share 1280 x 720; the step through 1 x 1 makes each case a
        // change of size under its own maximum.
        Resize(1, 1);
        Resize(Case.Width, Case.Height);
        EXPECT_EQ(Target->SizeX, Case.Size) << Case.Maximum << " at " << Case.Width << "x" << Case.Height;
        EXPECT_EQ(Target->SizeY, Case.Size);
    }
}

TEST_F(Paperdoll, OnlyARealChangeOfSizeResizesTheTarget)
{
    UTextureRenderTarget2D* Target = System()->PaperdollRenderTarget;
    ASSERT_NE(Target, nullptr);
    Resize(1920, 1080);
    ASSERT_EQ(Target->SizeX, 2048);
    // The red texel marks the buffer: 1440 rounds up to 2048 again, and a buffer made anew would
    // not hold it.
    Target->WriteTexel(3, 3, FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
    Resize(2560, 1440);
    EXPECT_EQ(Target->GetTexel(3, 3), FLinearColor(1.0f, 0.0f, 0.0f, 1.0f)) << "the same size twice keeps the buffer";
    Resize(0, 0);
    EXPECT_EQ(Target->SizeX, 2048) << "a viewport of zero size resizes nothing";
}

TEST_F(PaperdollWithoutTarget, AnAssetThatIsNoRenderTargetIsNotHeld)
{
    EXPECT_EQ(System()->PaperdollRenderTarget, nullptr);
    Resize(1280, 720);
    EXPECT_EQ(System()->PaperdollRenderTarget, nullptr);
}
