#pragma once
// The facts database: the game's story memory of named int32 facts. One per game instance, created and owned by
// the quest system; everyone reaches it through UQuestSystemInterface::GetFactsDB. Game thread only.
//
// A fact is stored under its tag's key (HashFactTag) alone: names that differ only in ASCII case, and names whose
// keys collide, are one fact. Observers are kept under the tag itself, so a write tells only the observers of the
// tag it was written through. A missing fact reads 0; the empty tag reads 0 and is never written.
#include "FactsDBTypes.h"
#include "FactsSaveRecord.h"
#include "SaveGameInterface.h"
#include "Core/ScriptDelegate.h"
#include "Object/Object.h"

#include <map>
#include <vector>

// An observer: an object and the name of its function, called with the written tag.
using FFactObserverDelegate = TScriptDelegate<void(FGameplayTag FactName)>;

// The observers of one tag, in the order they were added, except that dropping a binding moves the last one into
// its place.
class FFactObserverMulticastDelegate
{
public:
    // False when the binding is unbound or the same object and function are there already.
    bool AddUnique(const FFactObserverDelegate& Delegate);
    void Remove(const FFactObserverDelegate& Delegate);
    // Drops the bindings whose object is gone.
    void DropStale();
    bool IsEmpty() const { return Bindings.empty(); }
    const std::vector<FFactObserverDelegate>& GetBindings() const { return Bindings; }

private:
    std::vector<FFactObserverDelegate> Bindings;
};

class UFactsDB : public UObject, public ISaveGameInterface
{
    QS_CLASS(UFactsDB, UObject)
public:
    UFactsDB() = default;
    QS_NONCOPYABLE(UFactsDB)

    // Registers with the save system (when there is one); with the switch "thfrzum73" on the command line sets
    // "m.q.000.f.hands_on_demo" to 1. Called once by the quest system right after creating the database.
    void Init();
    // Leaves the save system (the quest system's end of play); the database itself lives on while its owner keeps it.
    void UnregisterFromSaveSystem();

    int32 FactGetInt(const FGameplayTag& FactName) const;
    bool FactDoesExist(const FGameplayTag& FactName) const;
    // Stores the value and tells the tag's observers, also when the value did not change.
    void FactSetInt(const FGameplayTag& FactName, int32 Value);
    // FactSetInt with the current value plus Modifier, wrapping around in 32 bits.
    void AddToFactInt(const FGameplayTag& FactName, int32 Modifier);
    // Forgets the fact; nobody is told and the observers stay.
    void RemoveFact(const FGameplayTag& FactName);
    // Forgets every fact; nobody is told and the observers stay.
    void ClearAllFacts();
    // ClearAllFacts, then drops every observer.
    void Empty();

    // Adds the binding unless the same object and function observe the tag already.
    void AddFactObserver(const FGameplayTag& FactName, const FFactObserverDelegate& Delegate);
    // Removing the tag's last binding removes its entry.
    void RemoveFactObserver(const FGameplayTag& FactName, const FFactObserverDelegate& Delegate);
    void RemoveAllFactObservers(const FGameplayTag& FactName);

    // Every template holds (an empty list does); templates without a tag or with an operator outside 0 to 5 are
    // skipped.
    bool CheckFactRequests(const std::vector<FFactTemplate>& Requests) const;

    // Fact keys and values, for readers that look at the whole store (debug views, tests).
    const std::unordered_map<uint32, int32>& GetAllFacts() const { return Facts.Facts; }
    const std::map<FGameplayTag, FFactObserverMulticastDelegate>& GetFactsDelegates() const { return FactsDelegates; }

    // --- ISaveGameInterface ---
    UObject* _getUObject() const override { return const_cast<UFactsDB*>(this); }
    ESaveVersion GetFirstSaveVersion() const override;
    // The section: FFactsSaveRecord. Always succeeds.
    bool Save(SaveArchiveBase& Archive) override;
    // Replaces the facts with the section's, telling nobody; a save older than SavingFactsDB or a section of
    // another version leaves them as they were. A damaged section fails the load and also keeps them.
    bool Load(SaveArchiveBase& Archive) override;

    void BeginDestroy() override;

private:
    void NotifyObservers(const FGameplayTag& FactName);

    FFactsSaveRecord Facts;
    std::map<FGameplayTag, FFactObserverMulticastDelegate> FactsDelegates;
    bool bRegisteredSavable = false;
};

// The 32-bit key under which the facts database stores a fact: a CRC-32 over the text of the tag's name as the
// engine prints it ("Name_N" with an instance number), as UTF-16 code units (ASCII a-z folded to upper case, each
// unit fed low byte first), with the most-significant-bit-first table of polynomial 0x04C11DB7 used in a
// right-shifting update, no inversion. "abc" and "ABC" give 0xC05C9C7B.
uint32 HashFactTag(const FGameplayTag& Tag);
uint32 HashFactName(std::string_view TagNameText);
uint32 HashFactTagName(FName TagName);
