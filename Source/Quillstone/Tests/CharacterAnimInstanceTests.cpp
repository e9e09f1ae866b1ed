// The characters' main anim instance: the player's mesh animates through the game's instance, and a plain common
// character takes over its instance (and links its default layer) on its first frame; the player's default layer
// comes from its settings.
#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/QuillstoneCommonCharacterBase.h"
#include "Characters/Player/PlayerConfigSettings.h"
#include "Characters/QuillstonePlayerCharacter.h"
#include "Content/AssetRegistry.h"
#include "Core/Paths.h"
#include "EngineTestFixture.h"
#include "Object/ClassRegistration.h"
#include "VantrelAnimInstance.h"
#include "VantrelCharacterAnimInstance_AnimLayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
class UCommonTestLayerGroup : public UAnimLayerInterface
{
    QS_CLASS(UCommonTestLayerGroup, UAnimLayerInterface)
};
class ICommonTestLayerGroup
{
    QS_INTERFACE(UCommonTestLayerGroup)
};
// A concrete layer that adds nothing to its parent, so a lookup by this class tells whether this
// particular layer was linked.
class UCommonTestLayer : public UVantrelCharacterAnimInstance_AnimLayer, public ICommonTestLayerGroup
{
    QS_CLASS(UCommonTestLayer, UVantrelCharacterAnimInstance_AnimLayer)
};
} // namespace

// The group is registered as abstract because it only describes an interface. The layer's
// registration also lists that interface through the lambda, next to the C++ inheritance above.
QS_IMPLEMENT_ABSTRACT_CLASS(UCommonTestLayerGroup, "QuillstoneTests")
QS_IMPLEMENT_CLASS(UCommonTestLayer, "QuillstoneTests", [](auto& C) { C.template Interface<ICommonTestLayerGroup>(); })

class CharacterAnimInstanceTest : public FEngineTest
{
};

TEST_F(CharacterAnimInstanceTest, ThePlayersMeshAnimatesThroughTheGamesInstance)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    ASSERT_NE(Player, nullptr);
    EXPECT_EQ(Player->GetMesh()->GetAnimClass(), UVantrelAnimInstance::StaticClass());
    EXPECT_NE(Cast<UVantrelAnimInstance>(Player->GetMesh()->GetAnimInstance()), nullptr);
}

// The mesh has its anim instance before any tick, but the character's own pointer stays null until
// the first frame. Checking both sides of TickFrames(1) pins the takeover to that frame.
TEST_F(CharacterAnimInstanceTest, APlainCommonCharacterTakesOverItsInstanceOnItsFirstFrame)
{
    auto* Villager = World()->SpawnActor<AQuillstoneCommonCharacterBase>();
    // The default layer is given before the first tick, since that tick is when it gets linked.
    // The movement argument stays null and the last one empty because only the layer matters here.
    Villager->SetDefaultMovementAndLayers(nullptr, UCommonTestLayer::StaticClass(), {});
    Villager->GetMesh()->SetAnimInstanceClass(UVantrelAnimInstance::StaticClass());
    auto* Main = Cast<UVantrelAnimInstance>(Villager->GetMesh()->GetAnimInstance());
    ASSERT_NE(Main, nullptr);
    EXPECT_EQ(Villager->GetAnimInstance(), nullptr) << "nothing until it ticks";
    Loop.TickFrames(1);
    EXPECT_EQ(Villager->GetAnimInstance(), Main);
    EXPECT_NE(Main->GetLinkedAnimLayerInstanceByClass(UCommonTestLayer::StaticClass()), nullptr) << "its default layer is linked";
}

TEST_F(CharacterAnimInstanceTest, ThePlayersFocusLayersAreLinkedOnItsMeshWhileTheFocusAbilitiesAskForThem)
{
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    ASSERT_NE(Player, nullptr);
    // The same main instance is kept for the whole test, so the checks below see layers being
    // linked to and unlinked from it, not a replacement instance.
    const UAnimInstance* Main = Player->GetMesh()->GetAnimInstance();
    ASSERT_NE(Main, nullptr);
    Player->SetFocusAnimLayersActive(true);
    EXPECT_EQ(Main->GetLinkedAnimLayerInstanceByClass(UCommonTestLayer::StaticClass()), nullptr) << "no layer class: nothing to link";
    Player->FocusAbilitiesAnimLayer = UCommonTestLayer::StaticClass();
    // The flag was already set to true with no class assigned, so this second call must link the
    // new class even though the requested state has not changed.
    Player->SetFocusAnimLayersActive(true);
    EXPECT_NE(Main->GetLinkedAnimLayerInstanceByClass(UCommonTestLayer::StaticClass()), nullptr);
    // A cinematic character of the dialogue system switches them through its own virtual.
    static_cast<ACinematicCharacter*>(Player)->SetFocusAnimLayersActive(false);
    // The call through the base class reference must reach the player's override, so the layer
    // linked above is gone again.
    EXPECT_EQ(Main->GetLinkedAnimLayerInstanceByClass(UCommonTestLayer::StaticClass()), nullptr);
}

TEST_F(CharacterAnimInstanceTest, APlayerWithoutItsOwnLayerLinksTheConfiguredOneAndOneWithItsOwnKeepsIt)
{
    // The class defaults are changed before the player spawns, so the setting is in place when its
    // first frame picks a layer.
    ChangeDefaults<UPlayerConfigSettings>()->DefaultPlayerAnimLayer = TSoftClassPtr<UAnimInstance>(UCommonTestLayer::StaticClass());
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    Loop.TickFrames(1);
    const UAnimInstance* Main = Player->GetMesh()->GetAnimInstance();
    ASSERT_NE(Main, nullptr);
    EXPECT_NE(Main->GetLinkedAnimLayerInstanceByClass(UCommonTestLayer::StaticClass()), nullptr);

    // Deferred spawning leaves room to set the character's own layer before FinishSpawning. The
    // settings still name UCommonTestLayer, so both candidates compete.
    auto* Own = World()->SpawnActorDeferred<AQuillstonePlayerCharacter>(nullptr, FTransform());
    Own->SetDefaultMovementAndLayers(nullptr, UVantrelCharacterAnimInstance_AnimLayer::StaticClass(), {});
    Own->FinishSpawning(FTransform());
    Loop.TickFrames(1);
    const UAnimInstance* OwnMain = Own->GetMesh()->GetAnimInstance();
    ASSERT_NE(OwnMain, nullptr);
    EXPECT_NE(OwnMain->GetLinkedAnimLayerInstanceByClass(UVantrelCharacterAnimInstance_AnimLayer::StaticClass()), nullptr);
    // UCommonTestLayer derives from the player's own layer class, so its absence is checked
    // separately from the presence of the other.
    EXPECT_EQ(OwnMain->GetLinkedAnimLayerInstanceByClass(UCommonTestLayer::StaticClass()), nullptr) << "its own layer wins";
}

namespace
{
// The project's own player settings section and its content.
class ShippedPlayerLayerTest : public FEngineTest
{
protected:
    // Reduces the project's ini to the one setting under test, so its other settings do not reach
    // this fixture through the returned text. If the file cannot be opened, the loop never runs
    // and "Game" maps to empty text.
    std::map<FString, FString> GetConfig() const override
    {
        std::ifstream File(FPaths::SourceRoot() + "/Config/DefaultGame.ini");
        std::string Line;
        std::ostringstream Section;
        bool bInSection = false;
        while (std::getline(File, Line))
        {
            if (!Line.empty() && Line.front() == '[')
            {
                // Each line starting with a bracket re-evaluates the flag, so the next section
                // header ends the match. The whole line must be equal: a trailing space or
                // carriage return would keep the section from being recognised.
                bInSection = Line == "[/Script/Quillstone.PlayerConfigSettings]";
            }
            // Searching backwards from position 0 can only match at the start of the line, so this
            // is a prefix test: "DefaultPlayerAnimLayer=X" passes, while the same key after a
            // leading space or semicolon does not.
            if (bInSection && Line.rfind("DefaultPlayerAnimLayer=", 0) == 0)
            {
                Section << "[/Script/Quillstone.PlayerConfigSettings]\n" << Line << "\n";
            }
        }
        return {{"Game", FString(Section.str())}};
    }
    void SetUp() override
    {
        FEngineTest::SetUp();
        // The content root is set after the base setup and cleared before the base teardown, so
        // the registry points at the project's content only while the fixture is up.
        FAssetRegistry::Get().SetContentRoot(FPaths::SourceRoot() + "/Content");
    }
    void TearDown() override
    {
        FAssetRegistry::Get().ClearContentRoot();
        FEngineTest::TearDown();
    }
};
} // namespace

TEST_F(ShippedPlayerLayerTest, ThePlayerLinksTheCombatLayerThatTheProjectsContentNames)
{
    // Loading synchronously resolves the soft class before the player spawns, and gives the exact
    // class to look for among the linked layers at the end.
    UClass* Layer = GetDefault<UPlayerConfigSettings>()->DefaultPlayerAnimLayer.LoadSynchronous();
    ASSERT_NE(Layer, nullptr) << "the configured class loads from the content";
    EXPECT_TRUE(Layer->IsChildOf(UVantrelCharacterAnimInstance_AnimLayer::StaticClass()));
    auto* Player = World()->SpawnActor<AQuillstonePlayerCharacter>();
    Loop.TickFrames(1);
    EXPECT_NE(Player->GetMesh()->GetAnimInstance()->GetLinkedAnimLayerInstanceByClass(Layer), nullptr);
}
