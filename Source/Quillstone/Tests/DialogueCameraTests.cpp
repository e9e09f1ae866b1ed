// The dialogue camera's answers: its lens through the cine camera's setter, the handle it keeps, and whom it focuses on.
#include "Camera/DialogueCameraActor.h"
#include "Camera/DialogueCameraComponent.h"
#include "Cinematic/CinematicDialogue.h"
#include "Cinematic/CinematicSubsystem.h"
#include "EngineTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Adds nothing to the engine fixture but a suite name of its own; the tests need its world to make
// components, actors and the dialogue in.
class DialogueCameraTest : public FEngineTest
{
};
} // namespace

// Half the filmback is 12.445 mm. At 90 degrees the tangent of 45 is 1, so the focal length is
// 12.445; at 60 it is 12.445 / 0.57735, about 21.555.
TEST_F(DialogueCameraTest, TheFieldOfViewSetsTheFocalLengthThatGivesItOverTheFilmback)
{
    auto* Camera = NewObject<UDialogueCameraComponent>(World());
    IDialogueCameraInterface& Answers = *Camera;
    struct FCase
    {
        float FieldOfView;
        float FocalLength;
    };
    // Half the 24.89 mm filmback over the tangent of half the view.
    for (const FCase& Case : {FCase{90.0f, 12.445f}, FCase{60.0f, 21.5554f}, FCase{30.0f, 46.4453f}})
    {
        Answers.SetCameraFOV(Case.FieldOfView);
        EXPECT_FLOAT_EQ(Answers.GetCameraFOV(), Case.FieldOfView);
        // The expected lengths are rounded to four decimals, hence the tolerance.
        EXPECT_NEAR(Camera->CurrentFocalLength, Case.FocalLength, 1e-3f) << Case.FieldOfView;
    }
    // A view no lens gives keeps the last focal length.
    Answers.SetCameraFOV(0.0f);
    // The tangent of half of zero is zero, which would mean a division by zero. The view is still
    // stored as asked, while the lens keeps the length from 30 degrees.
    EXPECT_FLOAT_EQ(Answers.GetCameraFOV(), 0.0f);
    EXPECT_NEAR(Camera->CurrentFocalLength, 46.4453f, 1e-3f);
}

TEST_F(DialogueCameraTest, KeepsTheCameraHandleUntilItIsSetAgain)
{
    auto* Camera = NewObject<UDialogueCameraComponent>(World());
    IDialogueCameraInterface& Answers = *Camera;
    EXPECT_FALSE(Answers.GetCameraHandle().IsValid());
    FCameraSpecHandle Handle;
    Handle.Id = 7;
    Answers.SetCameraHandle(Handle);
    EXPECT_EQ(Answers.GetCameraHandle().Id, 7);
    // A default handle is invalid, so setting one clears the stored handle.
    Answers.SetCameraHandle(FCameraSpecHandle());
    EXPECT_FALSE(Answers.GetCameraHandle().IsValid());
    EXPECT_TRUE(UDialogueCameraComponent::StaticClass()->ImplementsInterface(UDialogueCameraInterface::StaticClass()));
}

// The actor holds no answers of its own: it passes each call to its component, so values set on
// one can be read from the other.
TEST_F(DialogueCameraTest, TheCameraActorAnswersWithItsComponentAndNeutrallyWithoutOne)
{
    auto* Actor = World()->SpawnActor<ADialogueCameraActor>();
    ASSERT_NE(Actor, nullptr);
    UDialogueCameraComponent* Camera = Actor->DialogueCameraComponent;
    ASSERT_NE(Camera, nullptr);
    EXPECT_EQ(Camera->GetFName(), FName("CameraComponent"));
    EXPECT_EQ(Camera->GetOwner(), Actor);
    EXPECT_TRUE(ADialogueCameraActor::StaticClass()->ImplementsInterface(UDialogueCameraInterface::StaticClass()));

    IDialogueCameraInterface& Answers = *Actor;
    Answers.SetCameraFOV(60.0f);
    EXPECT_FLOAT_EQ(Camera->GetCameraFOV(), 60.0f);
    FCameraSpecHandle Handle;
    Handle.Id = 4;
    Answers.SetCameraHandle(Handle);
    EXPECT_EQ(Camera->GetCameraHandle().Id, 4);
    EXPECT_FLOAT_EQ(Answers.GetCameraFOV(), 60.0f);
    EXPECT_EQ(Answers.GetCameraHandle().Id, 4);

    // The local pointer still reaches the component after the actor lets go of it. Its values
    // staying at 60 and 4 show that the later calls stop at the actor.
    Actor->DialogueCameraComponent = nullptr;
    Answers.SetCameraFOV(30.0f);
    Answers.SetCameraHandle(FCameraSpecHandle());
    EXPECT_FLOAT_EQ(Answers.GetCameraFOV(), 0.0f);
    EXPECT_FALSE(Answers.GetCameraHandle().IsValid());
    EXPECT_FLOAT_EQ(Camera->GetCameraFOV(), 60.0f) << "nothing reaches the component";
    EXPECT_EQ(Camera->GetCameraHandle().Id, 4);
}

TEST_F(DialogueCameraTest, FocusesOnTheActiveDialoguesSpeakerOfItsTag)
{
    auto* Actor = World()->SpawnActor<ADialogueCameraActor>();
    UDialogueCameraComponent* Camera = Actor->DialogueCameraComponent;
    ASSERT_NE(Camera, nullptr);
    const FGameplayTag Speaker = FGameplayTag::RequestGameplayTag("Character.Main");
    // The tag is set first, so the null result below comes from the missing dialogue and not from
    // an empty tag.
    Camera->FocusActorTag = Speaker;
    EXPECT_EQ(Camera->GetFocusActor(), nullptr) << "no active dialogue";

    AActor* Villager = World()->SpawnActor<AActor>();
    auto* Dialogue = NewObject<UCinematicDialogue>(World());
    Dialogue->BoundSpeakers.push_back({Speaker, Villager});
    World()->GetSubsystem<UCinematicSubsystem>()->ActiveDialogue = Dialogue;
    EXPECT_EQ(Camera->GetFocusActor(), Villager);
    // The dialogue is still active here, but an empty tag matches none of its speakers.
    Camera->FocusActorTag = FGameplayTag();
    EXPECT_EQ(Camera->GetFocusActor(), nullptr);
}
