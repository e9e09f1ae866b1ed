/*
 * Hashes fact names to 32 bits and keeps lists of observers under fact tags. HashFactName turns
 * UTF-8 into UTF-16 units and feeds their bytes through a table built at compile time. Notifying a
 * fact calls the observers stored under exactly that tag and hands them the tag alone.
 */
#include "FactsDB.h"
#include "Object/ClassRegistration.h"

#include <array>

namespace
{
// Builds the table high bit first. For index 1 the value starts as 0x01000000, reaches 0x80000000
// after seven shifts, and the eighth shift drops that bit and leaves the constant 0x04C11DB7.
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
// Pins three entries, so a change to the table, which would change the hashes, fails to compile.
static_assert(FactTable[1] == 0x04C11DB7u && FactTable[2] == 0x09823B6Eu && FactTable[255] == 0xB1F740B4u);

// The next code point of UTF-8 text; a malformed sequence reads as U+FFFD and moves one byte on.
uint32 NextCodePoint(std::string_view Text, size_t& At)
{
    const uint8 Lead = uint8(Text[At]);
    const size_t Length = Lead < 0x80 ? 1 : (Lead >> 5) == 0x6 ? 2 : (Lead >> 4) == 0xE ? 3 : (Lead >> 3) == 0x1E ? 4 : 0;
    if (Length == 0 || At + Length > Text.size())
    {
        ++At;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte. For C3 A9 the mask is 0x1F, which leaves 3, and the
    // next byte makes it 3 * 64 + 0x29 = 0xE9.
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
    At += Length;
    // Surrogates and values beyond the Unicode range are replaced as well, but here the whole
    // sequence has been consumed.
    return Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF) ? 0xFFFD : Code;
}
} // namespace

uint32 HashFactName(std::string_view Text)
{
    uint32 Hash = 0;
    auto Feed = [&Hash](uint16 Unit) {
        // Folds a to z to upper case and nothing else, so "Door" and "DOOR" hash alike while
        // accented letters stay distinct.
        if (Unit >= 'a' && Unit <= 'z')
        {
            Unit = uint16(Unit - 32);
        }
        // The low byte goes first whatever the machine's byte order, which keeps the hash the same
        // on each platform.
        for (uint8 Byte : {uint8(Unit & 0xFF), uint8(Unit >> 8)})
        {
            Hash = (Hash >> 8) ^ FactTable[(Hash ^ Byte) & 0xFF];
        }
    };
    for (size_t At = 0; At < Text.size();)
    {
        const uint32 Code = NextCodePoint(Text, At);
        if (Code >= 0x10000)
        {
            // Splits the code into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D and
            // 0xDE00.
            Feed(uint16(0xD800 + ((Code - 0x10000) >> 10)));
            Feed(uint16(0xDC00 + ((Code - 0x10000) & 0x3FF)));
        }
        else
        {
            Feed(uint16(Code));
        }
    }
    return Hash;
}

uint32 HashFactTag(const FGameplayTag& Tag) { return HashFactName(Tag.GetTagName().ToString()); }

FDelegateHandle UFactsDB::AddFactObserver(const FGameplayTag& Fact, FFactObserver Observer)
{
    const FDelegateHandle Handle = FDelegateHandle::Generate();
    FactObservers[Fact].emplace_back(Handle, std::move(Observer));
    return Handle;
}

void UFactsDB::RemoveFactObserver(const FGameplayTag& Fact, FDelegateHandle Handle)
{
    const auto Found = FactObservers.find(Fact);
    if (Found == FactObservers.end())
    {
        return;
    }
    std::erase_if(Found->second, [Handle](const auto& Entry) { return Entry.first == Handle; });
    // Empty lists are dropped, so a tag in the map has at least one observer.
    if (Found->second.empty())
    {
        FactObservers.erase(Found);
    }
}

int32 UFactsDB::GetNumFactObservers(const FGameplayTag& Fact) const
{
    const auto Found = FactObservers.find(Fact);
    return Found == FactObservers.end() ? 0 : int32(Found->second.size());
}

void UFactsDB::NotifyFactObservers(const FGameplayTag& Fact)
{
    const auto Found = FactObservers.find(Fact);
    if (Found == FactObservers.end())
    {
        return;
    }
    // Observers may remove themselves or others while they run.
    const auto Snapshot = Found->second;
    // An observer removed during this pass is still called from the copy; one added during it is
    // first called by the next notification.
    for (const auto& [Handle, Observer] : Snapshot)
    {
        Observer.ExecuteIfBound(Fact);
    }
}

QS_IMPLEMENT_STRUCT(FFactTemplate, "Quest", [](auto& S) {
    QS_PROPERTY(S, Tag);
    QS_PROPERTY(S, ComparisonOperator);
    QS_PROPERTY(S, Value);
})
