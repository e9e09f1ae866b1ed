/*
 * Tests how path options are filled from whoever asks for a path, and how votes on road use from
 * several channels merge into one mode. FillRoadOptionsFromQuerier treats four kinds of querier
 * differently: the roads service and its objects, an owner carrying complete options, a roads
 * agent that answers questions, and anything else. Most tests start from CallerOptions, whose two
 * flags and name show what a fill keeps, clears or overwrites.
 */
#include "RoadsWorldTest.h"

#include "Object/ClassRegistration.h"
#include "OstraRoadsAgentInterface.h"
#include "OstraRoadsPathFindingQueryOwnerWithContext.h"
#include "OstraRoadsQuerierOptions.h"

#include <gtest/gtest.h>

namespace
{
// A roads agent whose every answer is one switch, with the zone it reports when that switch is on.
class UAnsweringRoadsAgent : public UObject, public IOstraRoadsAgentInterface
{
    QS_CLASS(UAnsweringRoadsAgent, UObject)
public:
    bool CanFollowRoads() const override { return bAnswer; }
    bool IsHybridAllowed() const override { return bAnswer; }
    bool WantsNavMeshIfNoRoadPath() const override { return bAnswer; }
    bool WantsNavMeshResultAsRoadPath() const override { return bAnswer; }
    bool WantsDirectionPenalties() const override { return bAnswer; }
    bool GetRoadZone(FTransform& OutZoneTransform, FVector& OutZoneExtent) const override
    {
        // These checks run inside the call under test, so a caller that passes an uninitialised
        // zone fails here even if the answer is false.
        EXPECT_TRUE(OutZoneTransform.Equals(FTransform::Identity())) << "the zone starts as the identity";
        EXPECT_EQ(OutZoneExtent, FVector::ZeroVector());
        // A false answer still writes, so that a copy despite it shows.
        OutZoneTransform.SetLocation(FVector(5, 6, 7));
        OutZoneExtent = FVector(100, 200, 300);
        return bAnswer;
    }
    bool WantsHybridPath() const override { return bAnswer; }
    bool WantsHybridSmoothing() const override { return bAnswer; }

    bool bAnswer = false;
};
} // namespace

QS_IMPLEMENT_CLASS(UAnsweringRoadsAgent, "OstraRoadsTests", [](auto& C) { C.template Interface<IOstraRoadsAgentInterface>(); })

namespace
{
using FOptions = FOstraRoadsPathFindingOptions;

FOptions CallerOptions()
{
    FOptions Options;
    // Bits 0x08 and 0x10, in this order. The first is one that an agent's answer can clear, the
    // second one that no answer touches, so together they tell a cleared flag from a kept one.
    Options.Flags = FOptions::bNavMeshIfNoRoadPath | FOptions::bAlwaysRoadPathRecord;
    Options.ContextName = FName("Caller");
    return Options;
}

class RoadOptionsFromQuerier : public RoadsService
{
};

TEST_F(RoadOptionsFromQuerier, TheRoadsServiceAndWhatItOwnsAskForRoadPathsTakingMeshResults)
{
    // The service is passed as the outer, and that ownership is what makes a plain object count as
    // speaking for it.
    UObject* OwnedByService = NewObject<UObject>(Roads());
    for (const UObject* Querier : {static_cast<const UObject*>(Roads()), static_cast<const UObject*>(OwnedByService)})
    {
        FOptions Options = CallerOptions();
        ASSERT_TRUE(OstraRoads::FillRoadOptionsFromQuerier(Querier, Options));
        // The service's flags are added to the caller's, so 0x10 survives, while the name is
        // overwritten. An owner with context, tested next, replaces everything instead.
        EXPECT_EQ(Options.Flags, FOptions::bRoadPath | FOptions::bNavMeshResultAsRoadPath | FOptions::bNavMeshIfNoRoadPath | FOptions::bAlwaysRoadPathRecord);
        EXPECT_EQ(Options.ContextName, FName("RoadsSubsystem"));
    }
}

TEST_F(RoadOptionsFromQuerier, AQueryOwnerWithContextHandsOverItsWholeOptions)
{
    auto* Owner = NewObject<UOstraRoadsPathFindingQueryOwnerWithContext>(World());
    Owner->Options.Flags = FOptions::bRoadPath | FOptions::bUseZone;
    Owner->Options.Flags2 = FOptions::bHybridSmoothing;
    Owner->Options.ZoneTransform.SetLocation(FVector(1, 2, 3));
    Owner->Options.ZoneExtent = FVector(4, 5, 6);
    Owner->Options.ContextName = FName("RoadsFollowing");

    FOptions Options = CallerOptions();
    ASSERT_TRUE(OstraRoads::FillRoadOptionsFromQuerier(Owner, Options));
    EXPECT_EQ(Options.Flags, Owner->Options.Flags) << "the caller's 0x08 and 0x10 are not kept";
    EXPECT_EQ(Options.Flags2, Owner->Options.Flags2);
    EXPECT_EQ(Options.ZoneTransform.GetLocation(), FVector(1, 2, 3));
    EXPECT_EQ(Options.ZoneExtent, FVector(4, 5, 6));
    EXPECT_EQ(Options.ContextName, FName("RoadsFollowing"));
}

TEST_F(RoadOptionsFromQuerier, ARoadsAgentSetsWhatItsAnswersSwitchOn)
{
    auto* Agent = NewObject<UAnsweringRoadsAgent>(World());

    FOptions Refused = CallerOptions();
    // The road path flag is set beforehand to show that the agent's refusal to follow roads does
    // not remove it: that answer can only switch the flag on, whereas the one for 0x08 is written
    // either way.
    Refused.Flags |= FOptions::bRoadPath;
    ASSERT_TRUE(OstraRoads::FillRoadOptionsFromQuerier(Agent, Refused));
    EXPECT_EQ(Refused.Flags, FOptions::bRoadPath | FOptions::bAlwaysRoadPathRecord) << "0x08 cleared, the rest as filled";
    EXPECT_EQ(Refused.Flags2, 0);
    EXPECT_EQ(Refused.ZoneExtent, FVector::ZeroVector()) << "no zone copied from a false answer";
    EXPECT_EQ(Refused.ContextName, FName("Caller"));

    Agent->bAnswer = true;
    FOptions Granted;
    Granted.Flags = 0;
    ASSERT_TRUE(OstraRoads::FillRoadOptionsFromQuerier(Agent, Granted));
    // Flags started at 0, so each bit here comes from an answer: 0xFF without 0x10 is 0xEF.
    EXPECT_EQ(Granted.Flags, 0xEF) << "every flag but 0x10";
    EXPECT_EQ(Granted.Flags2, FOptions::bHybridSmoothing);
    EXPECT_EQ(Granted.ZoneTransform.GetLocation(), FVector(5, 6, 7));
    EXPECT_EQ(Granted.ZoneExtent, FVector(100, 200, 300));
}

TEST_F(RoadOptionsFromQuerier, AnyOtherQuerierLeavesTheOptionsAsTheCallerFilledThem)
{
    UObject* Plain = NewObject<UObject>(World());
    UObject* Gone = NewObject<UAnsweringRoadsAgent>(World());
    // The weak pointer is taken while the object is still valid and goes stale on the next line.
    // The object is a roads agent on purpose: if it were still resolved, the fill would accept it
    // and return true.
    const TWeakObjectPtr<const UObject> GoneQuerier(Gone);
    Gone->MarkAsGarbage();
    for (const TWeakObjectPtr<const UObject>& Querier : {TWeakObjectPtr<const UObject>(), TWeakObjectPtr<const UObject>(Plain), GoneQuerier})
    {
        FOptions Options = CallerOptions();
        EXPECT_FALSE(OstraRoads::FillRoadOptionsFromQuerier(Querier, Options));
        EXPECT_EQ(Options.Flags, CallerOptions().Flags);
        EXPECT_EQ(Options.ContextName, FName("Caller"));
    }
}

TEST(RoadsUseModes, SwitchingOffChannelsOverruleTheTraitWhichOverrulesTheVolume)
{
    using M = EOstraRoadsUseMode;
    using C = EOstraRoadsUseRoadsChannel;
    struct FCase
    {
        std::vector<std::pair<M, C>> Votes;
        M Expected;
    };
    // No votes mean Disable. The trait beats the volume whatever the order of the calls, and Unset
    // withdraws the trait's vote so that the volume's shows again. The behaviour tree service and
    // Blueprint channels count only when they say Disable: in the row before the last, their two
    // enabling votes leave the trait's Enable as it is, although one asks for followers only. A
    // vote on Max, which is no real channel, is ignored.
    const FCase Cases[] = {
        {{}, M::Disable},
        {{{M::Enable, C::Volume}}, M::Enable},
        {{{M::Enable, C::Volume}, {M::EnableRoadFollowerOnly, C::Trait}}, M::EnableRoadFollowerOnly},
        {{{M::Disable, C::Trait}, {M::Enable, C::Volume}}, M::Disable},
        {{{M::Enable, C::Trait}, {M::Unset, C::Trait}, {M::Enable, C::Volume}}, M::Enable},
        {{{M::Enable, C::Trait}, {M::Disable, C::BTServiceIgnoreRoads}}, M::Disable},
        {{{M::Enable, C::Trait}, {M::Disable, C::Blueprint}}, M::Disable},
        {{{M::Enable, C::Trait}, {M::Enable, C::Blueprint}, {M::EnableRoadFollowerOnly, C::BTServiceIgnoreRoads}}, M::Enable},
        {{{M::Enable, C::Trait}, {M::Disable, C::Max}}, M::Enable},
    };
    for (size_t Index = 0; Index < std::size(Cases); ++Index)
    {
        // Votes stay until replaced, so each case needs a fresh object to keep the one before from
        // leaking in.
        FOstraRoadsUseModes Modes;
        for (const auto& [Mode, Channel] : Cases[Index].Votes)
            Modes.Set(Mode, Channel);
        EXPECT_EQ(Modes.Get(), Cases[Index].Expected) << "case " << Index;
    }
}
} // namespace
