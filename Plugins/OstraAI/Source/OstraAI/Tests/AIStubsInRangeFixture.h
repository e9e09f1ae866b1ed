#pragma once
// Agents that the AI finds by range: the world's actor-stub layer exists before the world starts, and each placed
// agent gets its element there, at its record's location, as the population gives every spawned stub one.
#include "AIAgentFixture.h"
#include "OstraSpatialElementProxyInterface.h"
#include "OstraSpatialSubsystem.h"
#include "OstraSpatialSystemTags.h"
#include "SpatialTestLayers.h"

#include <memory>
#include <utility>
#include <vector>

class FStubSpatialProxy : public IOstraSpatialElementProxyInterface
{
public:
    explicit FStubSpatialProxy(UOstraAIStub& InStub) : Stub(InStub) {}
    FVector GetProxyLocation() const override { return Stub.GetStubLocation(); }
    FVector GetProxyExtent() const override { return FVector(); }
    UObject* GetProxyObject() const override { return &Stub; }

private:
    UOstraAIStub& Stub;
};

// TBase is an AIAgentTest.
template <typename TBase>
class TStubsInRangeTest : public TBase
{
protected:
    void SetUp() override
    {
        Layers = std::make_unique<FSpatialTestLayers>();
        TBase::SetUp();
    }
    void TearDown() override
    {
        for (const auto& [Proxy, Element] : Elements)
            UOstraSpatialSubsystem::Instance->RemoveElement(Element);
        Elements.clear();
        TBase::TearDown();
        Layers.reset();
    }
    // The agent with a pawn, registered, at the location.
    template <typename TStub>
    TStub* Place(TStub* Placed, const FVector& Location)
    {
        this->GivePawn(Placed);
        this->AI()->RegisterStub(Placed);
        Placed->Location = Location;
        auto Proxy = std::make_unique<FStubSpatialProxy>(*Placed);
        FOstraSpatialElement* Element =
            UOstraSpatialSubsystem::Instance->AddProxyElement(Proxy.get(), FGameplayTagContainer(TAG_OstraSpatialSystem_Layers_Population_ActorStubs.GetTag()));
        EXPECT_NE(Element, nullptr);
        Elements.emplace_back(std::move(Proxy), Element);
        return Placed;
    }
    UAgentTestStub* Place(uint32 Id, const FVector& Location) { return Place(this->MakeStub(Id), Location); }

    std::unique_ptr<FSpatialTestLayers> Layers;
    std::vector<std::pair<std::unique_ptr<FStubSpatialProxy>, FOstraSpatialElement*>> Elements;
};
