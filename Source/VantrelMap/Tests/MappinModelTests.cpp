// The map pins' vocabulary: identifiers, kinds and their groups, and what a pin's record answers.
#include "GameFrameworkDoubles.h"
#include "MappinInstance.h"
#include "MappinSource.h"
#include "QuestStartSpotRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
// Checks the pin record and the functions around it without the whole pin service: identifiers
// come from a GUID and an index, kind numbers fall into groups, content names become kinds, and a
// record turns its fields into a rotation, a place and area events. The area case gives its pin a
// UTestMappins as System, because entering and leaving are reported through that object's
// delegates.
const FGuid PlayerMappinGuid(0, 0, 0, 1);
const FGuid UserMappinGuid(0, 0, 0, 2);

TEST(MappinModel, IdentifiersAreTheXxh3OfTheGuidWordsAndIndexLittleEndian)
{
    // XXH3-64 (seed 0) of the 20 bytes 00×12, 01 00 00 00, 00 00 00 00.
    EXPECT_EQ(FMappinInstanceId::Make(PlayerMappinGuid, 0).Value, 0x7f1ba05d62dad54cull);
    // The same with 02 as the thirteenth byte.
    EXPECT_EQ(FMappinInstanceId::Make(UserMappinGuid, 0).Value, 0x155d4ee0d08f0271ull);
    EXPECT_NE(FMappinInstanceId::Make(PlayerMappinGuid, 1), FMappinInstanceId::Make(PlayerMappinGuid, 0));
    const FGuid Quest(0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00);
    // Four different words and an index other than 0, so a handle that dropped or swapped one of
    // them would not match.
    EXPECT_EQ(FQuestStartSpotRegistry::MakeStartSpotHandle(Quest, 3), FMappinInstanceId::Make(Quest, 3))
        << "quest-start pins follow the one identifier rule";
}

TEST(MappinModel, KindsFallIntoGroupsByTheirRanges)
{
    // Both ends of each range and their neighbours: 1 to 12 are quests, 13 to 21 quest starts, 24
    // to 56 open world. 22 and 23 lie in a gap between two ranges and read as Other, like 0 and
    // 57.
    const std::pair<uint8, EMappinGroupType> Cases[] = {
        {0, EMappinGroupType::Other},       {1, EMappinGroupType::Quest},      {12, EMappinGroupType::Quest},
        {13, EMappinGroupType::QuestStart}, {21, EMappinGroupType::QuestStart}, {22, EMappinGroupType::Other},
        {23, EMappinGroupType::Other},      {24, EMappinGroupType::OpenWorld},  {56, EMappinGroupType::OpenWorld},
        {57, EMappinGroupType::Other},      {255, EMappinGroupType::Other},
    };
    for (const auto& [Kind, Group] : Cases)
    {
        EXPECT_EQ(GetMappinTypeGroup(EMappinType(Kind)), Group) << "kind " << int(Kind);
    }
}

TEST(MappinModel, ContentKindNamesReadByTheEnumerationAndUnknownNamesRead255)
{
    EXPECT_EQ(MappinTypeFromName("FastTravel"), EMappinType::FastTravel);
    // The lookup ignores case, so content may spell a kind's name in lower case.
    EXPECT_EQ(MappinTypeFromName("npcblacksmith"), EMappinType::NPCBlacksmith);
    EXPECT_EQ(uint8(MappinTypeFromName("Windmill")), 255);
    // 255 lies outside the group ranges, so an unknown name ends up in Other.
    EXPECT_EQ(GetMappinTypeGroup(MappinTypeFromName("Windmill")), EMappinGroupType::Other);
    EXPECT_EQ(StaticEnum<EMappinType>()->GetNameStringByValue(1), "MainQuest") << "range markers never name a kind";
    EXPECT_EQ(MappinDayPhaseFromSource(1), EMappinDayPhaseType::Day);
    EXPECT_EQ(MappinDayPhaseFromSource(2), EMappinDayPhaseType::Night);
    EXPECT_EQ(MappinDayPhaseFromSource(0), EMappinDayPhaseType::None);
    // Each GUID word becomes eight upper-case hex digits padded with zeros, without separators:
    // 0xA gives 0000000A.
    EXPECT_EQ(MappinCacheRowName(FGuid(0xA, 0xB0, 0xC00, 0xDEADBEEF)), FName("0000000A000000B000000C00DEADBEEF"));
}

TEST(MappinModel, ARecordReadsItsRotationFrom0To360AndShowsWhereItsKindSays)
{
    FMappinInstance Pin;
    Pin.Rotation = -90.0f;
    EXPECT_FLOAT_EQ(Pin.GetRotation(), 270.0f);
    Pin.Location = FVector(1, 2, 3);
    Pin.DisplayLocation = FVector(FLT_MAX, 7, FLT_MAX);
    Pin.Type = EMappinType::SideQuest;
    EXPECT_EQ(Pin.GetWorldLocation(), FVector(FLT_MAX, 7, FLT_MAX)) << "one component set is enough";
    Pin.bUseOwnLocation = true;
    EXPECT_EQ(Pin.GetWorldLocation(), FVector(1, 2, 3));
    Pin.bUseOwnLocation = false;
    Pin.Type = EMappinType::SideQuestStart;
    EXPECT_EQ(Pin.GetWorldLocation(), FVector(1, 2, 3)) << "only quest kinds use the display location";
    Pin.Type = EMappinType::MainQuest;
    Pin.DisplayLocation = FMappinInstance::UnsetDisplayLocation();
    EXPECT_EQ(Pin.GetWorldLocation(), FVector(1, 2, 3));

    // The player is (3, 4, 7) away from the pin. The call returns the height difference, 7, while
    // the horizontal part is stored squared: 9 + 16 = 25.
    EXPECT_FLOAT_EQ(Pin.UpdateRelativeToPlayer(FVector(4, 6, 10)), 7.0f);
    EXPECT_FLOAT_EQ(Pin.DistanceSquared2D, 25.0f);
}

TEST(MappinModel, AQuestPinsCircleReportsEnteringAndLeavingByHorizontalDistanceAndOnlyWhileEnabled)
{
    auto* Mappins = NewObject<UTestMappins>(GetTransientPackage());
    auto* Circle = NewObject<UCircleMappinAreaType>(GetTransientPackage());
    FQuestMappinInstance Pin;
    Pin.Id = FMappinInstanceId{42};
    Pin.System = Mappins;
    Pin.Area = Circle;
    EXPECT_TRUE(Pin.IsAreaMappin());
    std::vector<FString> Heard;
    Mappins->OnEnteredMappinAreaMulticastDelegate.AddLambda([&](FMappinInstanceId Id) { Heard.push_back("enter " + std::to_string(Id.Value)); });
    Mappins->OnExitedMappinAreaMulticastDelegate.AddLambda([&](FMappinInstanceId Id) { Heard.push_back("leave " + std::to_string(Id.Value)); });
    Pin.UpdateRelativeToPlayer(FVector(499, 0, 1000));
    EXPECT_TRUE(Pin.IsPlayerInsideArea());
    // Still inside, 1000 units below instead of above. Height does not count, and staying inside
    // must not report a second entry.
    Pin.UpdateRelativeToPlayer(FVector(0, 499, -1000));
    Pin.UpdateRelativeToPlayer(FVector(500, 0, 0));
    EXPECT_FALSE(Pin.IsPlayerInsideArea()) << "at exactly the radius the player is outside";
    Pin.bEnabled = false;
    Pin.UpdateRelativeToPlayer(FVector(0, 0, 0));
    EXPECT_FALSE(Pin.IsPlayerInsideArea()) << "a disabled pin never becomes inside";
    Pin.bEnabled = true;
    Pin.UpdateRelativeToPlayer(FVector(0, 0, 0));
    EXPECT_THAT(Heard, testing::ElementsAre("enter 42", "leave 42", "enter 42"));

    // The pin still points at the area object, so the answer has to depend on whether that object
    // is valid and not just on the pointer being set.
    Circle->MarkAsGarbage();
    EXPECT_FALSE(Pin.IsAreaMappin());
}
} // namespace
