#pragma once
// The game's agents as the tests build them: the record is the test's, the level the definition's, and MakeReady
// gives the agent its board, definition and proxy as an initialised agent has them, without a pawn's set-up.
#include "ActorStubDoubles.h"
#include "OstraAIBoard.h"

class UAbilitySystemComponent;
class UOstraAIDef;
class UOstraAIStubEquipmentProxy;

template <typename TStub>
class TTestVantrelStub : public TTestActorStub<TStub>
{
public:
    uint8 GetLevel() const override { return TStub::GetLevel(); }
    uint8 GetDefinitionLevel() const override { return this->Level; }
    void MakeReady(UOstraAIBoard* Board, const UOstraAIDef* Definition, UOstraAIStubEquipmentProxy* Proxy = nullptr)
    {
        this->AIBoard = Board;
        Board->AIStub = this;
        this->CachedAIDefinition = Definition;
        this->EquipmentProxy = Proxy;
        this->StubState = UOstraAIStub::StubStateInitialized;
    }
    void SetReady(bool bReady) { this->StubState = bReady ? UOstraAIStub::StubStateInitialized : 0; }
    // What the agent's initialisation takes from its pawn.
    void BindAbilities(UAbilitySystemComponent* Abilities) { this->AbilitySystemRef = Abilities; }
    // The root of the agent's service tree.
    FInstancedStruct& ServiceRoot() { return this->Services; }
    void PerformDynamicAction(const FGameplayTagContainer& ActionTags) override { DynamicActions.push_back(ActionTags); }
    std::vector<FGameplayTagContainer> DynamicActions;
};

