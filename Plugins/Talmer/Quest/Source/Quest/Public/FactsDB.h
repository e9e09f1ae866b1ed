#pragma once
// The facts database: named integer facts that quests set and read, with observers. Declared with the
// operations the game's framework uses; the implementation lives with the quest runtime.
#include "Core/Delegate.h"
#include "Object/Object.h"
#include "Tags/GameplayTagContainer.h"

#include <map>
#include <vector>

// How a fact's value is compared with a condition's value.
QS_ENUM(EComparisonOperator, uint8, Equal = 0, NotEqual = 1, Greater = 2, GreaterOrEqual = 3, Lesser = 4, LesserOrEqual = 5)

// One condition on a fact: its value (0 when missing) compared with Value.
struct FFactTemplate
{
    QS_STRUCT(FFactTemplate)
    FGameplayTag Tag;
    EComparisonOperator ComparisonOperator = EComparisonOperator::Equal;
    int32 Value = 1;
    bool operator==(const FFactTemplate&) const = default;
};

class UFactsDB : public UObject
{
    QS_CLASS(UFactsDB, UObject)
public:
    // The fact's value; 0 for a missing fact or the empty tag.
    virtual int32 FactGetInt(const FGameplayTag& Fact) const = 0;
    virtual bool FactDoesExist(const FGameplayTag& Fact) const = 0;
    // Creates or overwrites the fact and notifies its observers; nothing for the empty tag.
    virtual void FactSetInt(const FGameplayTag& Fact, int32 Value) = 0;
    // Forgets the fact (its observers are told); nothing for a missing fact.
    virtual void RemoveFact(const FGameplayTag& Fact) = 0;

    // Observers of a fact are told its tag whenever the fact is set (by the implementation, after it stored the
    // value). Removing the last observer of a fact drops its entry.
    using FFactObserver = TDelegate<void(const FGameplayTag&)>;
    FDelegateHandle AddFactObserver(const FGameplayTag& Fact, FFactObserver Observer);
    void RemoveFactObserver(const FGameplayTag& Fact, FDelegateHandle Handle);
    int32 GetNumFactObservers(const FGameplayTag& Fact) const;

protected:
    void NotifyFactObservers(const FGameplayTag& Fact);

private:
    std::map<FGameplayTag, std::vector<std::pair<FDelegateHandle, FFactObserver>>> FactObservers;
};

// The 32-bit key under which the facts database stores a fact: a CRC-32 over the tag name's text as UTF-16 code
// units (ASCII a-z folded to upper case, each unit fed low byte first), with the most-significant-bit-first table
// of polynomial 0x04C11DB7 used in a right-shifting update, no inversion. Names that differ only in ASCII case are
// one fact; "abc" gives 0xC05C9C7B.
uint32 HashFactTag(const FGameplayTag& Tag);
uint32 HashFactName(std::string_view TagNameText);

