/*
 * Checks the clues a player perceives in focus: decals that change their grey, silver objects kept
 * in custom depth, smell trails for vampires and sounds played on entering and leaving focus. The
 * fixture possesses a pawn with an ability system, because trail and sound depend on who the
 * player is. A test then calls EnterFocus and LeaveFocus on the detector itself and looks at the
 * effect or the posted sounds.
 */
#include "Abilities/AbilitySystemComponent.h"
#include "Audio/AkAudioType.h"
#include "Audio/AkComponent.h"
#include "FocusClues/FocusableSmellTrail.h"
#include "FocusClues/FocusableSoundSource.h"
#include "FocusClues/HighlightableFocusDecal.h"
#include "FocusClues/SilverHighlightComponent.h"
#include "Focusable/FocusableComponent.h"
#include "FocusTestTypes.h"
#include "Framework/BoxComponent.h"
#include "Framework/DecalComponent.h"
#include "Framework/NiagaraComponent.h"
#include "Framework/PlayerController.h"
#include "Framework/SplineComponent.h"
#include "Object/ClassRegistration.h"
#include "VantrelPlayerTags.h"

#include <gmock/gmock.h>

namespace
{
class AClueTestTrail : public AFocusableSmellTrail
{
    QS_CLASS(AClueTestTrail, AFocusableSmellTrail)
public:
    AClueTestTrail()
    {
        // The detector pointer and the spline both belong to the base class. The trail supplies
        // the detector here and hangs it on the spline that the base constructor has already made.
        FocusDetectorComponent = CreateDefaultSubobject<UFocusDetectorComponent>("Detector");
        FocusDetectorComponent->SetupAttachment(Spline);
        Spline->Points = {FVector(0, 0, 0), FVector(400, 0, 0)};
    }
};

class FocusCluesTest : public FFocusWorldTest
{
protected:
    void SetUp() override
    {
        FFocusWorldTest::SetUp();
        Player = World()->SpawnActor<AFocusTestAbilityPawn>();
        // Possession makes this pawn the one whose tags the clues ask for; it starts without the
        // vampire tag and so counts as human.
        World()->GetFirstPlayerController()->Possess(Player);
    }
    AFocusTestAbilityPawn* Player = nullptr;
};
} // namespace

QS_IMPLEMENT_CLASS(AClueTestTrail, "VantrelWorldTests")

TEST_F(FocusCluesTest, ADecalTakesTheGreyOfItsHighlightAtEveryRefresh)
{
    auto* Decal = World()->SpawnActor<AHighlightableFocusDecal>();
    EXPECT_EQ(Decal->RealDecal->DecalSize, FVector(100, 50, 50));
    // No highlight has been set yet, so this is the grey a decal gets from spawning alone.
    EXPECT_EQ(Decal->RealDecal->DecalColor.R, 0.25f) << "regular";
    Decal->FocusableComponent->SetHighlight(EFocusHighlightType::Important, false);
    EXPECT_EQ(Decal->RealDecal->DecalColor.R, 0.5f);
    EXPECT_EQ(Decal->RealDecal->DecalColor.B, 0.5f);
    EXPECT_EQ(Decal->RealDecal->DecalColor.A, 1.0f);
    // One refresh for the regular grey and one for the important one. A colour change that did not
    // mark the render state dirty would not be drawn.
    EXPECT_EQ(Decal->RealDecal->RenderStateDirtyCount, 2);
    EXPECT_EQ(AHighlightableFocusDecal::GetHighlightGrey(EFocusHighlightType::Hostile), 0.75f);
    EXPECT_EQ(AHighlightableFocusDecal::GetHighlightGrey(EFocusHighlightType::Disabled), 0.0f);
}

TEST_F(FocusCluesTest, ASilverObjectStaysInCustomDepth)
{
    AActor* Ring = SpawnOwner(FVector(300, 0, 0));
    // Adding the component is enough; no focus is entered and no highlight set. The flag lands on
    // the owner's root, not on the component.
    Ring->AddComponentByClass(USilverHighlightComponent::StaticClass());
    EXPECT_TRUE(Cast<UBoxComponent>(Ring->GetRootComponent())->bRenderCustomDepth);
}

TEST_F(FocusCluesTest, ASmellTrailShowsOnlyToAVampire)
{
    // Deferred so that the particle system is set before the trail finishes spawning.
    auto* Trail = World()->SpawnActorDeferred<AClueTestTrail>(nullptr, FTransform());
    Trail->ParticleSystem = NewObject<UNiagaraSystem>(World());
    Trail->FinishSpawning(FTransform());
    // The extent is half the size: the spline runs from x = 0 to 400, which gives 200, and a
    // straight line has no width or height.
    EXPECT_EQ(Trail->SplineBoundingBox->GetScaledBoxExtent(), FVector(200, 0, 0));
    Trail->FocusDetectorComponent->EnterFocus();
    EXPECT_EQ(Trail->GetSpawnedEffect(), nullptr) << "the player is human";
    Trail->FocusDetectorComponent->LeaveFocus();

    // The tag is added between two focus phases, so the form is judged anew on each entry.
    Player->AbilitySystem->AddLooseGameplayTag(TAG_Player_IsVampire.GetTag());
    Trail->FocusDetectorComponent->EnterFocus();
    UNiagaraComponent* Effect = Trail->GetSpawnedEffect();
    ASSERT_NE(Effect, nullptr);
    EXPECT_TRUE(Effect->bRenderCustomDepth);
    EXPECT_EQ(Effect->GetAttachParent(), Trail->Spline);
    Trail->FocusDetectorComponent->LeaveFocus();
    // The effect lives only as long as the focus, and the trail must drop its pointer to it too.
    EXPECT_EQ(Trail->GetSpawnedEffect(), nullptr);
}

TEST_F(FocusCluesTest, ASoundSourcePlaysItsEnteringSoundByFormAndItsLeavingSoundAlways)
{
    AActor* Bell = SpawnOwner(FVector(300, 0, 0));
    auto* Source = Cast<UFocusableSoundSource>(AddDetector(*Bell, UFocusableSoundSource::StaticClass()));
    EXPECT_TRUE(GetDefault<UFocusableSoundSource>()->bEverMoves);
    auto* Enter = NewObject<UAkAudioEvent>(World(), nullptr, "Enter");
    auto* Leave = NewObject<UAkAudioEvent>(World(), nullptr, "Leave");
    Source->EnterFocusSoundEvent = Enter;
    Source->LeaveFocusSoundEvent = Leave;
    // Looks the emitter up on every call, because the owner may have none until a sound is posted;
    // that counts as an empty list. Only the first emitter is read.
    auto Posted = [Bell] {
        auto Emitters = Bell->GetComponents<UAkComponent>();
        return Emitters.empty() ? std::vector<const UAkAudioEvent*>() : Emitters[0]->GetPostedEvents();
    };
    Source->EnterFocus();
    Source->LeaveFocus();
    // Entering was silent, as neither form is switched on by default, but leaving plays its sound
    // without asking for the form.
    EXPECT_THAT(Posted(), testing::ElementsAre(Leave)) << "neither form plays the entering sound";
    Source->bPlayInHumanForm = true;
    Source->EnterFocus();
    // The list keeps growing over the test, so the earlier leaving sound is still in front.
    EXPECT_THAT(Posted(), testing::ElementsAre(Leave, Enter));

    // A pawn that is not the player character: no entering sound.
    World()->GetFirstPlayerController()->Possess(World()->SpawnActor<APawn>());
    Source->EnterFocus();
    EXPECT_THAT(Posted(), testing::ElementsAre(Leave, Enter));
}
