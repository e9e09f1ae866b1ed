/*
 * Checks when an actor stub has an element in the actor-stub spatial layer, and that the three
 * flag sets keep their byte layout. The spatial test makes its stubs itself, with no service
 * creating them, so it calls UpdateSpatialElement after setting one up or moving it. It then looks
 * from the other side, with a point query on the layer, which shows missing, stale and duplicate
 * elements alike. The flag test needs no world and works on a bare stub.
 */
#include "ActorStubDoubles.h"
#include "EngineTestFixture.h"
#include "OstraSpatialLayer.h"
#include "OstraSpatialQueryRequest.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "PopulationDoubles.h"
#include "ServiceDoubles.h"
#include "SpatialTestLayers.h"

#include <gmock/gmock.h>

#include <cstring>
#include <memory>

namespace
{
class ActorStubSpatialElement : public FEngineTest
{
protected:
    void SetUp() override
    {
        // The layers and the doubles are in place before the base set-up runs, and TearDown undoes
        // the three steps in reverse, so the base fixture runs wholly within their lifetime.
        Layers = std::make_unique<FSpatialTestLayers>();
        FServiceDoubles::Install({UTestActorStubSystem::StaticClass()}, {UActorStubSystemInterface::StaticClass()});
        FEngineTest::SetUp();
    }
    void TearDown() override
    {
        FEngineTest::TearDown();
        FServiceDoubles::Uninstall();
        Layers.reset();
    }
    UTestActorStub* MakeStub(uint32 Id, const FVector& Location, bool bReady)
    {
        // Writes the fields directly and does not enter the stub in the stub table; a test that
        // needs it listed must do that itself.
        auto* Stub = NewObject<UTestActorStub>(World());
        Stub->Id = Id;
        Stub->Location = Location;
        // The stub's own flags (the double's Flags are its record's).
        static_cast<UActorStub*>(Stub)->Flags = bReady ? FActorStubFlags(EActorStubFlag::Ready) : FActorStubFlags();
        return Stub;
    }
    // The stub objects in the actor-stub layer within 1 unit of the point.
    std::vector<UObject*> StubsAt(const FVector& Location) const
    {
        const UOstraSpatialLayer* Layer = World()->GetSubsystem<UOstraSpatialSubsystem>()->FindLayer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs);
        FOstraSpatialQueryRequest Request;
        Request.Center = Location;
        // The short reach keeps the answer local: an element centred at 100 with an extent of 42
        // still answers at 142, but not at 5000.
        Request.Distance = 1.0f;
        std::vector<UObject*> Found;
        Layer->ForEachElement(Request, [&Found](FOstraSpatialElement* Element) {
            Found.push_back(Element->GetProxyObject());
            return true;
        });
        return Found;
    }
    std::unique_ptr<FSpatialTestLayers> Layers;
};
} // namespace

TEST_F(ActorStubSpatialElement, AReadyStubHasOneElementThatFollowsItsMovesAndOneNotReadyHasNone)
{
    UTestActorStub* Player = MakeStub(1, FVector(100, 0, 0), true);
    Player->UpdateSpatialElement();
    // A second call with nothing changed must keep the one element: ElementsAre(Player) fails if
    // the stub is found twice.
    Player->UpdateSpatialElement();
    EXPECT_THAT(StubsAt(FVector(142, 0, 0)), testing::ElementsAre(Player)) << "42 units each way, once";
    ASSERT_NE(Player->GetSpatialElement(), nullptr);
    EXPECT_EQ(Player->GetSpatialElement()->GetExtent(), FVector(42.0));
    EXPECT_EQ(Player->GetSpatialElement()->GetActor(), nullptr) << "no pawn bound";

    Player->SetStubLocationAndYaw(FVector(5000, 0, 0), 0.0f);
    // Afterwards the element must answer at 5000 and no longer at 100, so it was moved and not
    // added a second time.
    Player->UpdateSpatialElement();
    EXPECT_THAT(StubsAt(FVector(5000, 0, 0)), testing::ElementsAre(Player));
    EXPECT_THAT(StubsAt(FVector(100, 0, 0)), testing::IsEmpty());

    // Id 1 again, which got an element above without a table entry, so the cleared Ready flag is
    // what keeps this one out.
    UTestActorStub* NotReady = MakeStub(1, FVector(-800, 0, 0), false);
    NotReady->UpdateSpatialElement();
    EXPECT_THAT(StubsAt(FVector(-800, 0, 0)), testing::IsEmpty());
    EXPECT_EQ(NotReady->GetSpatialElement(), nullptr);

    // Any other id only when the stub table gives this very stub for it.
    UTestActorStub* Listed = MakeStub(7, FVector(0, 900, 0), true);
    Listed->UpdateSpatialElement();
    EXPECT_THAT(StubsAt(FVector(0, 900, 0)), testing::IsEmpty());
    Cast<UTestActorStubSystem>(World()->GetSubsystem<UActorStubSystemInterface>())->Stubs[7] = Listed;
    // Nothing on the stub has changed since the last call; the new table entry alone lets it in.
    Listed->UpdateSpatialElement();
    EXPECT_THAT(StubsAt(FVector(0, 900, 0)), testing::ElementsAre(Listed));

    // A destroyed stub takes its element with it.
    Listed->MarkAsGarbage();
    CollectGarbage();
    EXPECT_THAT(StubsAt(FVector(0, 900, 0)), testing::IsEmpty());
}

// The flag sets keep the bytes of the raw masks they replaced: the same bit for each flag, one byte a set, and the
// reflected stub flags read as that byte.
TEST(ActorStubFlags, EachSetIsTheByteOfItsOldMask)
{
    auto* Stub = NewObject<UTestActorStub>();
    // Through the base reference, since the double has a Flags of its own that would hide this
    // one.
    UActorStub& Base = *Stub;
    Base.Flags = {EActorStubFlag::Ready, EActorStubFlag::Queued, EActorStubFlag::Dead, EActorStubFlag::HighImportance};
    Base.StateFlags = {EActorStubStateFlag::DespawnRequested, EActorStubStateFlag::RegisteredWithAI, EActorStubStateFlag::RegisteredWithPopulation,
                       EActorStubStateFlag::HideRequested, EActorStubStateFlag::PawnHiddenForReveal, EActorStubStateFlag::Poolable};
    Base.CrowdFlags = {EActorStubCrowdFlag::PawnRequested, EActorStubCrowdFlag::PawnSpawned, EActorStubCrowdFlag::PawnReturned, EActorStubCrowdFlag::Placed};
    // ByteOf copies a single byte, so a wider set has to fail at compile time and not be cut
    // short.
    static_assert(sizeof(Base.Flags) == 1 && sizeof(Base.StateFlags) == 1 && sizeof(Base.CrowdFlags) == 1);
    const auto ByteOf = [](const auto& Flags) {
        uint8 Byte = 0;
        std::memcpy(&Byte, &Flags, 1);
        return Byte;
    };
    // Four flags, four bits: 0x01 + 0x02 + 0x08 + 0x10, with 0x04 left clear. The six state flags
    // below fill bits 0 to 5 without a gap.
    EXPECT_EQ(ByteOf(Base.Flags), 0x1b);
    EXPECT_EQ(ByteOf(Base.StateFlags), 0x3f);
    EXPECT_EQ(ByteOf(Base.CrowdFlags), 0x0f);
    Base.Flags = {EActorStubFlag::Ready, EActorStubFlag::HighImportance};
    const FProperty* Property = UActorStub::StaticClass()->FindPropertyByName(FName("Flags"));
    ASSERT_NE(Property, nullptr);
    // The text is decimal: 17 is 0x11, the two bits of the two flags just set.
    EXPECT_EQ(Property->ExportText(Stub), "17");
}
