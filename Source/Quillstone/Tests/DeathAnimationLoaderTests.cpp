/*
 * Runs the random loader and the per-form death loader against animations made in memory. A load
 * request completes through the game thread queue, and a test drains that queue by hand to reach
 * the later frame, so checks placed before a drain see the state between request and completion.
 * The teardown empties the queue and destroys the objects, which keeps a pending load of one test
 * out of the next.
 */
#include "Animation/AnimSequence.h"
#include "Characters/PlayerDeathAnimationLoader.h"
#include "Characters/RandomAnimationLoader.h"
#include "Core/Random.h"
#include "Core/Tasks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
class DeathAnimationLoaderTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // Completions still queued run here while the objects they refer to exist; destroying
        // first would leave them to run afterwards.
        FGameThreadQueue::Drain();
        DestroyAllObjects();
    }

    // An animation asset in memory at /Game/Test/<Name>.<Name>.
    static TSoftObjectPtr<UAnimSequenceBase> MakeAnimation(const char* Name, UAnimSequence** OutAnimation = nullptr)
    {
        auto* Package = NewObject<UPackage>(nullptr, nullptr, FName(FString("/Game/Test/") + Name));
        auto* Animation = NewObject<UAnimSequence>(Package, nullptr, FName(Name));
        if (OutAnimation)
        {
            *OutAnimation = Animation;
        }
        // The pointer is built from the path alone, so a loader has to resolve it. The resolved
        // object is the one handed out in OutAnimation, which lets a test compare by address.
        return TSoftObjectPtr<UAnimSequenceBase>(FSoftObjectPath(Animation->GetPathName()));
    }
};
} // namespace

TEST_F(DeathAnimationLoaderTest, ARandomLoaderLoadsItsOnlyAnimationOnALaterFrame)
{
    UAnimSequence* Only = nullptr;
    auto* Loader = NewObject<URandomAnimationLoader>();
    Loader->Animations = {MakeAnimation("Only", &Only)};
    // With a single entry a random pick can only land on index 0, so the result must be the same
    // for every seed.
    for (const int32 Seed : {1, 2, 3})
    {
        FMath::SRand(uint32(Seed));
        // From the second seed on the loader still holds the animation of the round before;
        // clearing it gives the null check below a known start.
        Loader->ClearLoadedAnimation();
        Loader->LoadRandomAnimation();
        EXPECT_EQ(Loader->LoadedAnimation, nullptr) << "never inside the request";
        FGameThreadQueue::Drain();
        EXPECT_EQ(Loader->LoadedAnimation, Only);
    }
}

TEST_F(DeathAnimationLoaderTest, ASecondRequestLeavesOnlyItsOwnLoadPending)
{
    UAnimSequence* First = nullptr;
    UAnimSequence* Second = nullptr;
    auto* FirstLoader = NewObject<URandomAnimationLoader>();
    FirstLoader->Animations = {MakeAnimation("First", &First)};
    // The queue is not drained before the next request, so that one is made while this load is
    // still pending.
    FirstLoader->LoadRandomAnimation();
    FirstLoader->Animations = {MakeAnimation("Second", &Second)};
    FirstLoader->LoadRandomAnimation();
    FGameThreadQueue::Drain();
    EXPECT_EQ(FirstLoader->LoadedAnimation, Second);
    EXPECT_FALSE(FirstLoader->IsLoadPending());

    // Nothing to load, or a null entry: no animation, at once.
    auto* Empty = NewObject<URandomAnimationLoader>();
    // The field is preset so that the null found afterwards proves the request cleared it. The
    // checks come without a drain, because this case must not wait for a later frame.
    Empty->LoadedAnimation = First;
    Empty->LoadRandomAnimation();
    EXPECT_EQ(Empty->LoadedAnimation, nullptr);
    EXPECT_FALSE(Empty->IsLoadPending());
    Empty->Animations = {TSoftObjectPtr<UAnimSequenceBase>()};
    Empty->LoadedAnimation = First;
    Empty->LoadRandomAnimation();
    EXPECT_EQ(Empty->LoadedAnimation, nullptr);

    // A loader destroyed before its load completes is left alone by the completion.
    auto* Doomed = NewObject<URandomAnimationLoader>();
    Doomed->Animations = {TSoftObjectPtr<UAnimSequenceBase>(FSoftObjectPath(First->GetPathName()))};
    Doomed->LoadRandomAnimation();
    Doomed->MarkAsGarbage();
    // The loader has to be collected before the drain, or the completion would still find it
    // alive. There is no expectation here: the test passes if the drain gets through.
    CollectGarbage();
    FGameThreadQueue::Drain();
}

TEST_F(DeathAnimationLoaderTest, TheDeathLoaderKeepsTheAnimationsOfTheCurrentForm)
{
    UAnimSequence* Human = nullptr;
    UAnimSequence* Vampire = nullptr;
    UAnimSequence* ClawLeft = nullptr;
    UAnimSequence* ClawHeavyTop = nullptr;
    auto* Loader = NewObject<UPlayerDeathAnimationLoader>();
    Loader->HumanSwordDeathAnimations = NewObject<URandomAnimationLoader>(Loader);
    Loader->HumanSwordDeathAnimations->Animations = {MakeAnimation("Human", &Human)};
    Loader->VampireSwordDeathAnimations = NewObject<URandomAnimationLoader>(Loader);
    Loader->VampireSwordDeathAnimations->Animations = {MakeAnimation("Vampire", &Vampire)};
    // The maps ending in Ptrs are the input, soft pointers by swing direction; the loaded
    // animations appear under the same key in the maps without that ending.
    Loader->VampireClawDeathAnimationsRegularPtrs = {{EWeaponSwingDirection::Left, MakeAnimation("ClawLeft", &ClawLeft)}};
    Loader->VampireClawDeathAnimationsHeavyPtrs = {{EWeaponSwingDirection::Top, MakeAnimation("ClawHeavyTop", &ClawHeavyTop)}};

    Loader->PrepareForForm(1);
    FGameThreadQueue::Drain();
    EXPECT_EQ(Loader->VampireSwordDeathAnimations->LoadedAnimation, Vampire);
    EXPECT_EQ(Loader->HumanSwordDeathAnimations->LoadedAnimation, Human) << "the human ones load in either form";
    EXPECT_THAT(Loader->VampireClawDeathAnimationsRegular, testing::ElementsAre(testing::Pair(EWeaponSwingDirection::Left, ClawLeft)));
    EXPECT_THAT(Loader->VampireClawDeathAnimationsHeavy, testing::ElementsAre(testing::Pair(EWeaponSwingDirection::Top, ClawHeavyTop)));

    // Any other form changes nothing.
    Loader->PrepareForForm(2);
    Loader->PrepareForForm(255);
    EXPECT_EQ(Loader->VampireSwordDeathAnimations->LoadedAnimation, Vampire);
    EXPECT_EQ(Loader->VampireClawDeathAnimationsRegular.size(), 1u);

    // The vampire fields must be empty as soon as the call returns, so they are checked before the
    // drain.
    Loader->PrepareForForm(0);
    EXPECT_TRUE(Loader->VampireClawDeathAnimationsRegular.empty());
    EXPECT_TRUE(Loader->VampireClawDeathAnimationsHeavy.empty());
    EXPECT_EQ(Loader->VampireSwordDeathAnimations->LoadedAnimation, nullptr);
    FGameThreadQueue::Drain();
    EXPECT_EQ(Loader->HumanSwordDeathAnimations->LoadedAnimation, Human);

    // Back to human before the vampire loads completed: they do not fill the cleared fields afterwards.
    Loader->PrepareForForm(1);
    // Form 0 follows with no drain in between, so the loads requested for form 1 are still pending
    // when the fields are cleared.
    Loader->PrepareForForm(0);
    FGameThreadQueue::Drain();
    EXPECT_TRUE(Loader->VampireClawDeathAnimationsRegular.empty());
    EXPECT_TRUE(Loader->VampireClawDeathAnimationsHeavy.empty());
    EXPECT_EQ(Loader->VampireSwordDeathAnimations->LoadedAnimation, nullptr);
    EXPECT_FALSE(Loader->IsClawLoadPending());
}
