#pragma once
// Everything of character development that a save keeps, and its save form. Plain data: the subsystem owns one,
// the New Game+ base save keeps another. Written in the full current layout whatever the version; read by the
// version of the save, older saves filling what they lack with defaults or copies of related fields.
#include "Core/Name.h"
#include "Object/ObjectMacros.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class FArchive;

// A map that keeps its entries in the order they were first added, as the save writes them.
template <typename K, typename V>
class TInsertionOrderMap
{
public:
    V* Find(const K& Key)
    {
        auto It = Index.find(Key);
        return It == Index.end() ? nullptr : &Entries[It->second].second;
    }
    const V* Find(const K& Key) const { return const_cast<TInsertionOrderMap*>(this)->Find(Key); }
    bool Contains(const K& Key) const { return Index.contains(Key); }
    // Replaces the value of a known key in place (its position stays).
    V& Add(const K& Key, V Value)
    {
        if (V* Existing = Find(Key))
        {
            *Existing = std::move(Value);
            return *Existing;
        }
        Index.emplace(Key, Entries.size());
        Entries.emplace_back(Key, std::move(Value));
        return Entries.back().second;
    }
    bool Remove(const K& Key)
    {
        auto It = Index.find(Key);
        if (It == Index.end())
        {
            return false;
        }
        Entries.erase(Entries.begin() + std::ptrdiff_t(It->second));
        Reindex();
        return true;
    }
    void Empty()
    {
        Entries.clear();
        Index.clear();
    }
    int32 Num() const { return int32(Entries.size()); }
    bool IsEmpty() const { return Entries.empty(); }
    auto begin() const { return Entries.begin(); }
    auto end() const { return Entries.end(); }
    bool operator==(const TInsertionOrderMap& Other) const { return Entries == Other.Entries; }

private:
    void Reindex()
    {
        Index.clear();
        for (size_t I = 0; I < Entries.size(); ++I)
        {
            Index.emplace(Entries[I].first, I);
        }
    }
    std::vector<std::pair<K, V>> Entries;
    std::unordered_map<K, size_t> Index;
};

// A set of names in the order they were first added.
class FInsertionOrderNameSet
{
public:
    bool Contains(FName Name) const { return Map.Contains(Name); }
    // False when it was there already.
    bool Add(FName Name)
    {
        if (Map.Contains(Name))
        {
            return false;
        }
        Map.Add(Name, 0);
        return true;
    }
    bool Remove(FName Name) { return Map.Remove(Name); }
    void Empty() { Map.Empty(); }
    int32 Num() const { return Map.Num(); }
    std::vector<FName> ToArray() const;
    bool operator==(const FInsertionOrderNameSet& Other) const { return Map == Other.Map; }

private:
    TInsertionOrderMap<FName, uint8> Map;
};

// The skill trees in which development is enabled (bits).
QS_ENUM(ECharacterDevelopmentMode, uint8, None = 0, Shared = 1, Human = 2, Vampire = 4, CombatFocus = 8)

// Kinds of ability slots (bits in EnabledAbilityTypes).
QS_ENUM(ECharacterDevelopmentAbilityType, uint8, None = 0, Combat = 1, Vampire = 2, Magic = 4)

using FTraitLevelMap = TInsertionOrderMap<FName, int32>;

struct FCharDevPersistentData
{
    // The player level, never below 1.
    int32 CurrentLevel = 1;
    // The level that the first key of the level table stands for (a New Game+ run starts from its carried level).
    int32 StartingLevel = 1;
    // Experience towards the next level; negative only at level 1.
    int32 CurrentXP = 0;
    // Unspent trait points (may go negative through spending).
    int32 TraitPoints = 0;
    int32 SpentTraitPoints = 0;
    // ECharacterDevelopmentMode bits; 0 stops experience.
    uint8 EnabledModes = 15;
    // Owned level per trait id.
    FTraitLevelMap TraitLevels;
    // Highest level ever owned per trait id.
    FTraitLevelMap OnceBoughtTraitLevels;
    FInsertionOrderNameSet UnhiddenTraits;
    // Highest unblocked level per trait id.
    FTraitLevelMap UnblockedTraitLevels;
    FTraitLevelMap ViewedUnblockedTraits;
    FTraitLevelMap DiscoveredUnblockedTraits;
    FInsertionOrderNameSet EquippedTraits;
    // Traits per ability type, in slot order.
    TInsertionOrderMap<ECharacterDevelopmentAbilityType, std::vector<FName>> UserEquippedTraits;
    // The demo variants of the focus abilities.
    bool bUseDemoActiveAbilities = false;
    // ECharacterDevelopmentAbilityType bits: Combat, Vampire and Magic.
    uint8 EnabledAbilityTypes = 7;

    bool operator==(const FCharDevPersistentData& Other) const = default;

    // The current layout, whatever version the archive reports.
    void Write(FArchive& Ar) const;
    // Reads in place by the save's version (fields a version lacks keep their value or take the copies the layout
    // gives). A negative count, one the bytes left cannot hold, or a boolean other than 0 or 1 sets the archive's
    // error before anything is allocated. So does a counter the game cannot reach: a level or starting level outside
    // 1 to LevelCap, experience below zero above level 1 or a negative spent-point count.
    void Read(FArchive& Ar, uint16 SaveVersion, int32 LevelCap = MaxLevelCap);

    // The highest level cap the balance can give (the cap is a byte).
    static constexpr int32 MaxLevelCap = 255;
};

// One quick-slot preset: a reserved value (0) and the ability in each direction.
struct FQuickslotPreset
{
    int32 Reserved = 0;
    int32 Left = 0;
    int32 Top = 0;
    int32 Right = 0;
    int32 Bottom = 0;

    bool operator==(const FQuickslotPreset& Other) const = default;
};
static_assert(sizeof(FQuickslotPreset) == 20, "a preset is saved as its 20 raw bytes");

// A uint16 count, then 20 bytes per preset. False (and nothing written) for more than 65,535 presets.
bool WriteQuickslotPresets(FArchive& Ar, const std::vector<FQuickslotPreset>& Presets);
// From the version that saves them on; a count of 0, or an older save, leaves the presets as they were.
void ReadQuickslotPresets(FArchive& Ar, uint16 SaveVersion, std::vector<FQuickslotPreset>& Presets);
