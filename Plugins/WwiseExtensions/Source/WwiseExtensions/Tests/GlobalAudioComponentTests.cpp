// The process's one emitter without a place.
#include "Audio/AkAudioType.h"
#include "Audio/AkSoundEngine.h"
#include "GlobalAudioComponent.h"
#include "TestSupport/EngineTestFixture.h"
#include "WwiseExtensionsBlueprintLibrary.h"

#include <gtest/gtest.h>

using GlobalAudioComponentTest = FEngineTest;

// Asks for the global emitter once without a context and once with a world, and must get the same
// object both times. It then posts on it directly, with no actor or place involved.
TEST_F(GlobalAudioComponentTest, TheSubsystemMakesOneGlobalEmitterThatPostsWithoutAWorld)
{
    UGlobalAudioComponent* Global = UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(nullptr);
    ASSERT_NE(Global, nullptr);
    EXPECT_EQ(Global->GetFName(), "GlobalAudioComponent");
    EXPECT_EQ(Global, UWwiseExtensionsBlueprintLibrary::GetGlobalAudioComponent(World())) << "the context does not matter";
    EXPECT_TRUE(FAkAudioDevice::Get()->IsRegistered(*Global));
    auto* Event = NewObject<UAkAudioEvent>(GetTransientPackage(), nullptr, FName("Play_Global"));
    // An id of 0 is the answer of a failed post, so anything else means it was accepted.
    EXPECT_NE(Global->PostAudioEvent(Event), 0);
    EXPECT_EQ(FAkAudioDevice::Get()->GetPosts().back().Component.Get(), Global);
}
