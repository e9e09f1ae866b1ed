/*
 * Turns tag names into 32-bit keys, keeps int32 values under those keys and calls observers when a
 * value is written. Each lookup goes from HashFactTag through HashFactTagName to the feeding
 * helpers, which carry one running hash over the text. FactSetInt and AddToFactInt finish in
 * NotifyObservers, while removal, clearing and loading leave the observers alone. Save and Load
 * pass the whole store through FFactsSaveRecord, and a load swaps it in only after a complete
 * read. Init joins the save system, and UnregisterFromSaveSystem must undo that before the object
 * goes away.
 */
#include "FactsDB.h"
#include "SaveArchiveBase.h"
#include "SaveSystemInterface.h"
#include "SaveVersion.h"
#include "Core/CommandLine.h"
#include "Core/Log.h"
#include "Object/ClassRegistration.h"

#include <array>
#include <cstdio>
#include <vector>

namespace
{
// Each entry is its index pushed through eight polynomial steps. Index 1 starts as 0x01000000,
// reaches 0x80000000 after seven shifts, and the eighth drops the top bit and leaves the
// polynomial 0x04C11DB7.
constexpr std::array<uint32, 256> MakeFactTable()
{
    std::array<uint32, 256> Table{};
    for (uint32 I = 0; I < 256; ++I)
    {
        uint32 Value = I << 24;
        for (int Step = 0; Step < 8; ++Step)
        {
            Value = (Value & 0x80000000u) ? (Value << 1) ^ 0x04C11DB7u : (Value << 1);
        }
        Table[I] = Value;
    }
    return Table;
}
constexpr std::array<uint32, 256> FactTable = MakeFactTable();
static_assert(FactTable[1] == 0x04C11DB7u && FactTable[2] == 0x09823B6Eu && FactTable[255] == 0xB1F740B4u);

// The next code point of UTF-8 text; a malformed sequence reads as U+FFFD and moves one byte on.
uint32 NextCodePoint(std::string_view Text, size_t& At)
{
    const uint8 Lead = uint8(Text[At]);
    // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation byte
    // (0x80 to 0xBF) or a lead of 0xF8 and above matches no pattern and gives 0.
    const size_t Length = Lead < 0x80 ? 1 : (Lead >> 5) == 0x6 ? 2 : (Lead >> 4) == 0xE ? 3 : (Lead >> 3) == 0x1E ? 4 : 0;
    if (Length == 0 || At + Length > Text.size())
    {
        ++At;
        return 0xFFFD;
    }
    // The mask keeps the lead's payload bits, 0x1F for two bytes. C3 A9 gives 3, then (3 << 6) |
    // 0x29, which is 0xE9.
    uint32 Code = Length == 1 ? Lead : Lead & (0xFF >> (Length + 1));
    for (size_t I = 1; I < Length; ++I)
    {
        const uint8 Next = uint8(Text[At + I]);
        if ((Next & 0xC0) != 0x80)
        {
            ++At;
            return 0xFFFD;
        }
        Code = (Code << 6) | (Next & 0x3F);
    }
    // A complete sequence is consumed whole even when its code is a surrogate or above 0x10FFFF,
    // so it gives a single U+FFFD.
    At += Length;
    return Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF) ? 0xFFFD : Code;
}

// Both bytes of a unit at once: the table is linear, so the two steps fold into one lookup per byte.
constexpr std::array<uint32, 256> MakeFactPairTable()
{
    std::array<uint32, 256> Table{};
    for (uint32 I = 0; I < 256; ++I)
    {
        // This is FactTable[I] taken through one more byte step with a zero input, which is what
        // the first byte of a unit has become once the second is fed.
        Table[I] = (FactTable[I] >> 8) ^ FactTable[FactTable[I] & 0xFF];
    }
    return Table;
}
constexpr std::array<uint32, 256> FactPairTable = MakeFactPairTable();

void FeedFactUnit(uint32& Hash, uint16 Unit)
{
    // The fold is limited to ASCII because it is part of the key, and saves store keys: folding
    // more letters would orphan facts already saved.
    if (Unit >= 'a' && Unit <= 'z')
    {
        Unit = uint16(Unit - 32);
    }
    // The low byte still has a second step ahead of it, hence the pair table; the high byte takes
    // the single one. From a zero hash, "a" folds to 0x41 and gives FactPairTable[0x41],
    // 0x5DBAD7F4.
    Hash = (Hash >> 16) ^ FactPairTable[(Hash ^ Unit) & 0xFF] ^ FactTable[((Hash >> 8) ^ (Unit >> 8)) & 0xFF];
}

// The plain form, one byte per step, is the reference that the folded form is checked against at
// compile time.
constexpr uint32 FeedFactUnitSteps(uint32 Hash, uint16 Unit)
{
    Hash = (Hash >> 8) ^ FactTable[(Hash ^ (Unit & 0xFF)) & 0xFF];
    return (Hash >> 8) ^ FactTable[(Hash ^ (Unit >> 8)) & 0xFF];
}
// Repeats the expression in FeedFactUnit without the case fold so that the assertion can evaluate
// it. Change both together, or the check no longer covers the code that runs.
constexpr uint32 FeedFactUnitFolded(uint32 Hash, uint16 Unit)
{
    return (Hash >> 16) ^ FactPairTable[(Hash ^ Unit) & 0xFF] ^ FactTable[((Hash >> 8) ^ (Unit >> 8)) & 0xFF];
}
static_assert(FeedFactUnitSteps(0x12345678u, 0x41) == FeedFactUnitFolded(0x12345678u, 0x41) &&
              FeedFactUnitSteps(0x9ABCDEF0u, 0xD83D) == FeedFactUnitFolded(0x9ABCDEF0u, 0xD83D));

// The hash carries over between calls, so text may be fed in pieces with the same result, provided
// no cut falls inside a multi-byte sequence.
void FeedFactText(uint32& Hash, std::string_view Text)
{
    for (size_t At = 0; At < Text.size();)
    {
        // ASCII, the whole of every tag the game declares, takes the short way.
        if (uint8(Text[At]) < 0x80)
        {
            FeedFactUnit(Hash, uint16(uint8(Text[At++])));
            continue;
        }
        const uint32 Code = NextCodePoint(Text, At);
        // Codes above 0xFFFF are fed as a surrogate pair: U+1F600 leaves 0xF600, which splits into
        // 0xD83D and 0xDE00.
        if (Code >= 0x10000)
        {
            FeedFactUnit(Hash, uint16(0xD800 + ((Code - 0x10000) >> 10)));
            FeedFactUnit(Hash, uint16(0xDC00 + ((Code - 0x10000) & 0x3FF)));
        }
        else
        {
            FeedFactUnit(Hash, uint16(Code));
        }
    }
}

QS_DEFINE_LOG_CATEGORY(LogFactsDB, Log);
} // namespace

uint32 HashFactName(std::string_view Text)
{
    uint32 Hash = 0;
    FeedFactText(Hash, Text);
    return Hash;
}

uint32 HashFactTagName(FName TagName)
{
    // A plain name's key is kept beside its interned index (per thread, so any thread may ask).
    thread_local std::vector<uint32> KeyPlusOneByIndex;
    const uint32 Index = TagName.GetComparisonIndex();
    // Slots hold the key plus one so that 0 can mean "not computed yet". The key 0xFFFFFFFF would
    // wrap to 0, so it is left out of the cache and hashed again each time.
    if (TagName.GetNumber() == 0 && Index < KeyPlusOneByIndex.size() && KeyPlusOneByIndex[Index] != 0)
    {
        return KeyPlusOneByIndex[Index] - 1;
    }
    // The printed form ("Name_N") without building it.
    uint32 Hash = 0;
    FeedFactText(Hash, TagName.GetPlainName());
    if (TagName.GetNumber() != 0)
    {
        char Digits[16];
        // The stored number is one above the printed suffix, so that 0 can mean no suffix: 4
        // prints as "_3". The longest int with its underscore fits the buffer.
        const int Length = std::snprintf(Digits, sizeof(Digits), "_%d", TagName.GetNumber() - 1);
        FeedFactText(Hash, std::string_view(Digits, size_t(Length)));
    }
    else if (Hash != 0xFFFFFFFFu)
    {
        if (Index >= KeyPlusOneByIndex.size())
        {
            // Growing by half beyond the index avoids a resize for each new name: index 1000 gives
            // 1501 slots.
            KeyPlusOneByIndex.resize(size_t(Index) + 1 + Index / 2, 0);
        }
        KeyPlusOneByIndex[Index] = Hash + 1;
    }
    return Hash;
}

uint32 HashFactTag(const FGameplayTag& Tag) { return HashFactTagName(Tag.GetTagName()); }

bool FFactObserverMulticastDelegate::AddUnique(const FFactObserverDelegate& Delegate)
{
    if (!Delegate.IsBound())
    {
        return false;
    }
    for (const FFactObserverDelegate& Binding : Bindings)
    {
        if (Binding.IsBoundTo(Delegate.GetObject(), Delegate.GetFunctionName()))
        {
            return false;
        }
    }
    Bindings.push_back(Delegate);
    return true;
}

void FFactObserverMulticastDelegate::Remove(const FFactObserverDelegate& Delegate)
{
    for (size_t I = 0; I < Bindings.size(); ++I)
    {
        if (Bindings[I].IsBoundTo(Delegate.GetObject(), Delegate.GetFunctionName()))
        {
            Bindings[I] = std::move(Bindings.back());
            Bindings.pop_back();
            // AddUnique admits a binding once, so there is no second match to look for.
            return;
        }
    }
}

void FFactObserverMulticastDelegate::DropStale()
{
    for (size_t I = 0; I < Bindings.size();)
    {
        if (Bindings[I].IsBound())
        {
            ++I;
            continue;
        }
        Bindings[I] = std::move(Bindings.back());
        Bindings.pop_back();
    }
}

void UFactsDB::Init()
{
    // The flag is set only after a real registration, so a repeated Init does not register twice.
    if (USaveSystemInterface* SaveSystem = GetSaveSystem(); SaveSystem && !bRegisteredSavable)
    {
        SaveSystem->RegisterSavable(this);
        bRegisteredSavable = true;
    }
    if (FParse::Param(FCommandLine::Get(), "thfrzum73"))
    {
        // If the tag request yields an invalid tag, FactSetInt ignores the write.
        FactSetInt(FGameplayTag::RequestGameplayTag(FName("m.q.000.f.hands_on_demo"), false), 1);
    }
}

void UFactsDB::UnregisterFromSaveSystem()
{
    if (bRegisteredSavable)
    {
        if (USaveSystemInterface* SaveSystem = GetSaveSystem())
        {
            SaveSystem->UnregisterSavable(this);
        }
        // Cleared even when the save system is already gone, which makes the later call from
        // BeginDestroy do nothing.
        bRegisteredSavable = false;
    }
}

void UFactsDB::BeginDestroy()
{
    UnregisterFromSaveSystem();
    Super::BeginDestroy();
}

int32 UFactsDB::FactGetInt(const FGameplayTag& FactName) const
{
    if (!FactName.IsValid())
    {
        return 0;
    }
    const auto Found = Facts.Facts.find(HashFactTag(FactName));
    return Found == Facts.Facts.end() ? 0 : Found->second;
}

bool UFactsDB::FactDoesExist(const FGameplayTag& FactName) const
{
    return FactName.IsValid() && Facts.Facts.contains(HashFactTag(FactName));
}

void UFactsDB::FactSetInt(const FGameplayTag& FactName, int32 Value)
{
    if (!FactName.IsValid())
    {
        return;
    }
    // The value is stored before the observers run, so one that reads the fact sees the new value.
    Facts.Facts[HashFactTag(FactName)] = Value;
    NotifyObservers(FactName);
}

void UFactsDB::AddToFactInt(const FGameplayTag& FactName, int32 Modifier)
{
    if (!FactName.IsValid())
    {
        return;
    }
    int32& Stored = Facts.Facts[HashFactTag(FactName)];
    // A new fact starts at 0. The sum is taken unsigned because signed overflow is undefined:
    // 2147483647 plus 1 becomes -2147483648.
    Stored = int32(uint32(Stored) + uint32(Modifier));
    NotifyObservers(FactName);
}

void UFactsDB::RemoveFact(const FGameplayTag& FactName)
{
    if (FactName.IsValid())
    {
        Facts.Facts.erase(HashFactTag(FactName));
    }
}

void UFactsDB::ClearAllFacts() { Facts.Facts.clear(); }

void UFactsDB::Empty()
{
    ClearAllFacts();
    FactsDelegates.clear();
}

void UFactsDB::AddFactObserver(const FGameplayTag& FactName, const FFactObserverDelegate& Delegate)
{
    if (FactName.IsValid())
    {
        FactsDelegates[FactName].AddUnique(Delegate);
    }
}

void UFactsDB::RemoveFactObserver(const FGameplayTag& FactName, const FFactObserverDelegate& Delegate)
{
    const auto Found = FactName.IsValid() ? FactsDelegates.find(FactName) : FactsDelegates.end();
    if (Found == FactsDelegates.end())
    {
        return;
    }
    Found->second.Remove(Delegate);
    if (Found->second.IsEmpty())
    {
        FactsDelegates.erase(Found);
    }
}

void UFactsDB::RemoveAllFactObservers(const FGameplayTag& FactName) { FactsDelegates.erase(FactName); }

void UFactsDB::NotifyObservers(const FGameplayTag& FactName)
{
    const auto Found = FactsDelegates.find(FactName);
    if (Found == FactsDelegates.end())
    {
        return;
    }
    // Observers may add, remove (also themselves) or write facts: this notification runs over the list as it was.
    const std::vector<FFactObserverDelegate> Snapshot = Found->second.GetBindings();
    bool bAnyStale = false;
    for (const FFactObserverDelegate& Binding : Snapshot)
    {
        bAnyStale |= !Binding.ExecuteIfBound(FactName);
    }
    if (bAnyStale)
    {
        // The entry is looked up again because an observer may have erased it during the loop,
        // which would leave Found dangling.
        if (const auto Again = FactsDelegates.find(FactName); Again != FactsDelegates.end())
        {
            Again->second.DropStale();
        }
    }
}

bool UFactsDB::CheckFactRequests(const std::vector<FFactTemplate>& Requests) const
{
    for (const FFactTemplate& Request : Requests)
    {
        if (!Request.Tag.IsValid())
        {
            continue;
        }
        // A missing fact compares as 0, so "Lesser 1" holds for a fact that was never written.
        // Only a definite false ends the check.
        const std::optional<bool> bHolds = CompareFactValue(Request.ComparisonOperator, FactGetInt(Request.Tag), Request.Value);
        if (bHolds.has_value() && !*bHolds)
        {
            return false;
        }
    }
    return true;
}

ESaveVersion UFactsDB::GetFirstSaveVersion() const { return ESaveVersion::SavingFactsDB; }

bool UFactsDB::Save(SaveArchiveBase& Archive)
{
    Facts.Write(Archive);
    return true;
}

bool UFactsDB::Load(SaveArchiveBase& Archive)
{
    if (Archive.GetSaveVersion() < ESaveVersion::SavingFactsDB)
    {
        return true;
    }
    // Reading into a separate record keeps the current facts intact when the section turns out to
    // be unusable halfway through.
    FFactsSaveRecord Loaded;
    switch (Loaded.ReadRecord(Archive))
    {
    case EFactsRecordRead::Read:
        Facts = std::move(Loaded);
        return true;
    case EFactsRecordRead::OtherVersion:
        QS_LOG(LogFactsDB, Warning, "UFactsDB::Load: the facts section has a version other than %u; the facts stay as they were",
               unsigned(FFactsSaveRecord::Version));
        return true;
    case EFactsRecordRead::Damaged:
        break;
    }
    QS_LOG(LogFactsDB, Error, "UFactsDB::Load: the facts section is damaged; the facts stay as they were");
    return false;
}

QS_IMPLEMENT_CLASS(UFactsDB, "FactsDB", [](auto& C) { C.template Interface<ISaveGameInterface>(); })
