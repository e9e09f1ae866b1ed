#pragma once
// The base of the node-graph nodes that read and change facts. Each reaches the one facts database of the game
// through the quest system; without it (no world, game instance, quest system or database) the nodes change
// nothing and take their "absent" answer. Only its kinds are made.
#include "FactsDB.h"
#include "Nodes/FlowNode.h"
#include "Object/WeakObjectPtr.h"

// How a fact's value is compared with a node's value (the fact on the left).
QS_ENUM(EFlowValueComparator, uint8, Equal = 0, GreaterThan = 1, LessThan = 2, LessOrEqual = 3, GreaterOrEqual = 4)

// Value against Reference by Comparator; false for a comparator outside the five.
bool CompareFlowValue(EFlowValueComparator Comparator, int32 Value, int32 Reference);

class UFactNode : public UFlowNode
{
    QS_CLASS(UFactNode, UFlowNode)
public:
    // Takes the database from the quest system; keeps what it had when a link is missing.
    void InitializeInstance() override;

protected:
    // The database while it lives; null otherwise.
    UFactsDB* GetFactsDB() const { return CachedFactsDB.Get(); }
    // The facts database of the node's world, through its game instance's quest system; null when a link is missing.
    UFactsDB* FindFactsDB() const;

    TWeakObjectPtr<UFactsDB> CachedFactsDB;
};

// Binds an observer node's fact callback under the name its qualified member name gives ("&Class::Function":
// "Function"), the name the facts database keeps it by.
template <typename T>
FFactObserverDelegate MakeFactObserverDelegate(T* Node, const char* QualifiedFunction, void (T::*Method)(FGameplayTag))
{
    const std::string_view Text(QualifiedFunction);
    const size_t Scope = Text.rfind("::");
    return FFactObserverDelegate::Create(Node, FName(Scope == std::string_view::npos ? Text : Text.substr(Scope + 2)), Method);
}
