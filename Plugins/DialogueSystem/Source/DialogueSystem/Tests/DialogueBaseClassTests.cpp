// The bases that the dialogue's kinds build on: what each starts with and passes on.
#include "Cinematic/Nodes/ChoiceCondition.h"
#include "Cinematic/StartupTasks/OptionalDialogueStartupTaskBase.h"
#include "MovieScene/MovieSceneCinematicIdleTrack.h"
#include "Object/ClassRegistration.h"

#include <gtest/gtest.h>

namespace
{
// Holds only while the context object is the one it was told.
class UTestContextCondition : public UChoiceCondition
{
    QS_CLASS(UTestContextCondition, UChoiceCondition)
public:
    const UObject* Expected = nullptr;

protected:
    // The null check comes first because Expected also starts as null: without it, a condition
    // nobody has set up would hold for a null context, since the two null pointers compare equal.
    bool CheckCondition(UObject* WorldContextObject) const override { return WorldContextObject && WorldContextObject == Expected; }
};

// Adds nothing to the base, so every value the tests read from it is one the base gave it.
class UTestStartupTask : public UOptionalDialogueStartupTaskBase
{
    QS_CLASS(UTestStartupTask, UOptionalDialogueStartupTaskBase)
};
} // namespace

QS_IMPLEMENT_CLASS(UTestContextCondition, "DialogueSystemTests")
QS_IMPLEMENT_CLASS(UTestStartupTask, "DialogueSystemTests")

TEST(DialogueBaseClasses, AnIdleTrackStartsWithoutSectionsAndBlendsOnlyAbsolutely)
{
    auto* Track = NewObject<UMovieSceneEyeIdleTrack>();
    EXPECT_TRUE(Track->Sections.empty());
    EXPECT_TRUE(Track->SupportedBlendTypes.Contains(EMovieSceneBlendType::Absolute));
    // Absolute being present says nothing about the rest, so the other blend types are checked one
    // by one; the streamed number tells which one failed.
    for (EMovieSceneBlendType Other : {EMovieSceneBlendType::Additive, EMovieSceneBlendType::Relative, EMovieSceneBlendType::AdditiveFromBase})
    {
        EXPECT_FALSE(Track->SupportedBlendTypes.Contains(Other)) << int(Other);
    }
    EXPECT_TRUE(Track->IsA(UMovieSceneNameableTrack::StaticClass()));
    // A plain track supports no blend type.
    EXPECT_TRUE(NewObject<UMovieSceneTrack>()->SupportedBlendTypes.IsEmpty());
}

TEST(DialogueBaseClasses, AChoiceConditionEvaluatesThroughItsKindsCheckWithTheWorldContext)
{
    auto* Context = NewObject<UTestStartupTask>();
    auto* Condition = NewObject<UTestContextCondition>();
    Condition->Expected = Context;
    EXPECT_TRUE(Condition->EvaluateCondition(Context));
    // The condition itself serves as a second, non-null object, so this false comes from the
    // comparison with Expected and the next one from the null check.
    EXPECT_FALSE(Condition->EvaluateCondition(Condition));
    EXPECT_FALSE(Condition->EvaluateCondition(nullptr));
}

TEST(DialogueBaseClasses, AStartupTaskStartsWithoutPrerequisitesOrTimeoutAndUnstarted)
{
    auto* Task = NewObject<UTestStartupTask>();
    EXPECT_TRUE(Task->PrerequisiteTaskClasses.empty());
    EXPECT_EQ(Task->Timeout, -1.0f);
    EXPECT_FALSE(Task->IsStarted());
    // A default-constructed delegate has nothing bound to it, so nobody hears of a finish here;
    // the test follows only the started flag, which OnDialogueEnded has to take back.
    Task->StartTask(FOnStartupTaskFinished());
    EXPECT_TRUE(Task->IsStarted());
    Task->OnDialogueEnded();
    EXPECT_FALSE(Task->IsStarted());
}
