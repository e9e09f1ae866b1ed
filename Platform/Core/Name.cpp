/*
 * Interns names: a text is split into a base and a number, the base gets an index in one
 * process-wide table, and an FName holds only the index and the number. Constructors add an
 * unknown base, while Find only looks and leaves the table as it was. Adding takes the table's
 * lock exclusively and searching takes it shared; turning an index back into text takes no lock.
 * Entries are never removed or changed, so an index, and the text behind it, stays good until the
 * process ends.
 */
#include "Core/Name.h"
#include "Core/StringUtils.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <ostream>
#include <shared_mutex>
#include <unordered_map>

namespace
{
// Entries are stored in fixed blocks that never move, so a reader needs no lock once it has an index.
constexpr uint32 BlockBits = 12;
// 4096 names to a block: index 4097 is block 1 (4097 >> 12), slot 1 (4097 & 4095).
constexpr uint32 BlockSize = 1u << BlockBits;
constexpr uint32 MaxBlocks = 4096;

// Blocks maps an index to its spelling, ByLowerCase maps a lower-cased base to its index. Both
// change only in Add.
struct FNameTable
{
    // A null pointer marks a block that is not allocated yet.
    std::array<std::atomic<std::string*>, MaxBlocks> Blocks{};
    // The next index to hand out.
    std::atomic<uint32> Count{0};
    std::shared_mutex Mutex;
    // Looked up by a view, so that finding a name that exists allocates nothing.
    struct FViewHash
    {
        using is_transparent = void;
        // A stored string and a view with the same characters must hash alike; hashing both as
        // views ensures it.
        size_t operator()(std::string_view Text) const noexcept { return std::hash<std::string_view>{}(Text); }
    };
    std::unordered_map<std::string, uint32, FViewHash, std::equal_to<>> ByLowerCase;

    // "None" must be the first entry: it takes index 0, which a default FName holds, so the text
    // "none" in any case gives the empty name.
    FNameTable() { Add("None", "none"); }

    const std::string& Get(uint32 Index) const
    {
        return Blocks[Index >> BlockBits].load(std::memory_order_acquire)[Index & (BlockSize - 1)];
    }

    // The caller holds Mutex exclusively, except in the constructor, and has checked that the base
    // is absent.
    uint32 Add(std::string_view Display, std::string Lower)
    {
        const uint32 Index = Count.load(std::memory_order_relaxed);
        const uint32 Block = Index >> BlockBits;
        // Indices run out at 4096 * 4096 = 16,777,216 names, and the process then stops.
        if (Block >= MaxBlocks)
        {
            std::abort();
        }
        std::string* Storage = Blocks[Block].load(std::memory_order_relaxed);
        if (!Storage)
        {
            Storage = new std::string[BlockSize];
            // The release store pairs with the acquire load in Get, so a reader that sees the
            // pointer also sees constructed strings.
            Blocks[Block].store(Storage, std::memory_order_release);
        }
        Storage[Index & (BlockSize - 1)] = std::string(Display);
        ByLowerCase.emplace(std::move(Lower), Index);
        Count.store(Index + 1, std::memory_order_release);
        return Index;
    }

    // Returns the index of Base, ignoring case. With bAdd false an unknown base gives 0, which is
    // also the index of "None", so the caller must test bFound.
    uint32 FindOrAdd(std::string_view Base, bool bAdd, bool& bFound)
    {
        // Lower-cased on the stack for the names a program writes; only a very long one goes to the heap.
        char Buffer[256];
        // Lower may point into this string or into Buffer, so both have to live until the function
        // returns.
        std::string LongLower;
        std::string_view Lower;
        if (Base.size() <= sizeof(Buffer))
        {
            for (size_t I = 0; I < Base.size(); ++I)
            {
                Buffer[I] = QS::ToLowerChar(Base[I]);
            }
            Lower = std::string_view(Buffer, Base.size());
        }
        else
        {
            LongLower = QS::ToLower(Base);
            Lower = LongLower;
        }
        {
            // Names that exist, the common case, need only the shared lock, so threads can search
            // side by side.
            std::shared_lock Lock(Mutex);
            auto It = ByLowerCase.find(Lower);
            if (It != ByLowerCase.end())
            {
                bFound = true;
                return It->second;
            }
        }
        if (!bAdd)
        {
            bFound = false;
            return 0;
        }
        std::unique_lock Lock(Mutex);
        // Searched again because another thread may have added the same base between the release
        // of the shared lock and this one; without it one base could get two indices.
        auto It = ByLowerCase.find(Lower);
        bFound = true;
        if (It != ByLowerCase.end())
        {
            return It->second;
        }
        return Add(Base, std::string(Lower));
    }
};

// Built on the first call, so names made during static initialisation find the table ready.
FNameTable& Table()
{
    static FNameTable* Instance = new FNameTable; // never destroyed: names outlive every static
    return *Instance;
}

// Splits "Base_12" into "Base" and 13. Digits with a leading zero ("_01") and over-long runs are not numbers.
void SplitNumber(std::string_view Text, std::string_view& OutBase, int32& OutNumber)
{
    // These defaults are the answer for each early return below: the whole text is the base and
    // there is no number.
    OutBase = Text;
    OutNumber = 0;
    size_t Digits = 0;
    while (Digits < Text.size() && Text[Text.size() - 1 - Digits] >= '0' && Text[Text.size() - 1 - Digits] <= '9')
    {
        ++Digits;
    }
    // The base may not be empty, so "_7" and "12" stay whole. At most ten digits also keeps Value
    // well within int64.
    if (Digits == 0 || Digits + 1 >= Text.size() || Digits > 10 || Text[Text.size() - 1 - Digits] != '_')
    {
        return;
    }
    const std::string_view NumberText = Text.substr(Text.size() - Digits);
    // "Door_01" split would print as "Door_1", so it stays whole. "Door_0" does split, into number
    // 1.
    if (Digits > 1 && NumberText[0] == '0')
    {
        return;
    }
    int64 Value = 0;
    for (char C : NumberText)
    {
        Value = Value * 10 + (C - '0');
    }
    // Value + 1 must fit in int32: "A_2147483646" is the largest suffix that splits, and
    // "A_2147483647" stays whole.
    if (Value >= 0x7fffffff)
    {
        return;
    }
    OutBase = Text.substr(0, Text.size() - Digits - 1);
    OutNumber = int32(Value + 1);
}
} // namespace

FName::FName(const char* Text) : FName(std::string_view(Text ? Text : "")) {}

FName::FName(std::string_view Text)
{
    if (Text.empty())
    {
        return;
    }
    std::string_view Base;
    SplitNumber(Text, Base, Number);
    bool bFound = false;
    Index = Table().FindOrAdd(Base, true, bFound);
}

// A base such as "Door_4" is stored whole here, so the result differs from the name parsed out of
// the same text. An empty base keeps index 0 with the given number: number 3 prints as "None_2"
// and is not None.
FName::FName(std::string_view PlainBase, int32 InNumber) : Number(InNumber)
{
    if (!PlainBase.empty())
    {
        bool bFound = false;
        Index = Table().FindOrAdd(PlainBase, true, bFound);
    }
}

// Only the base is searched for: once "Door" is stored, "Door_7" is found with number 8, whether
// or not that number was used before.
FName FName::Find(std::string_view Text)
{
    FName Result;
    if (Text.empty())
    {
        return Result;
    }
    std::string_view Base;
    int32 Num = 0;
    SplitNumber(Text, Base, Num);
    bool bFound = false;
    const uint32 Found = Table().FindOrAdd(Base, false, bFound);
    if (bFound)
    {
        Result.Index = Found;
        Result.Number = Num;
    }
    return Result;
}

// The byte count is tested first, so a text within the limit is never converted.
bool FName::IsTooLong(std::string_view Text)
{
    // A UTF-8 text never has more code units than bytes.
    return Text.size() > size_t(MaxLength) && QS::ToUtf16(Text).size() > size_t(MaxLength);
}

// The view stays valid, since stored strings neither move nor change.
std::string_view FName::GetPlainName() const { return Table().Get(Index); }

FString FName::ToString() const
{
    FString Result(GetPlainName());
    if (Number != 0)
    {
        Result += '_';
        Result += std::to_string(Number - 1);
    }
    return Result;
}

// Empty text equals only None. "door_3" equals a name with base "Door" and number 4.
bool FName::IsEqual(std::string_view Text) const
{
    std::string_view Base;
    int32 Num = 0;
    SplitNumber(Text, Base, Num);
    if (Text.empty())
    {
        return IsNone();
    }
    return Num == Number && QS::EqualsIgnoreCase(Base, GetPlainName());
}

// Equal bases are ordered by number, not by digits as text: "Door", "Door_2", "Door_10".
bool FName::LexicalLess(const FName& Other) const
{
    const int Cmp = QS::CompareIgnoreCase(GetPlainName(), Other.GetPlainName());
    return Cmp != 0 ? Cmp < 0 : Number < Other.Number;
}

std::ostream& operator<<(std::ostream& Stream, const FName& Name) { return Stream << Name.ToString(); }

FString FName::NameToDisplayString(std::string_view DisplayName, bool bIsBool)
{
    auto IsUpper = [](char C) { return C >= 'A' && C <= 'Z'; };
    auto IsLower = [](char C) { return C >= 'a' && C <= 'z'; };
    auto IsDigit = [](char C) { return C >= '0' && C <= '9'; };
    // The prefix goes only when a capital follows, so "bIsHidden" loses it and "bounce" does not.
    if (bIsBool && DisplayName.size() > 1 && DisplayName[0] == 'b' && IsUpper(DisplayName[1]))
    {
        DisplayName.remove_prefix(1);
    }
    FString Out;
    Out.reserve(DisplayName.size() + 8);
    for (size_t I = 0; I < DisplayName.size(); ++I)
    {
        char C = DisplayName[I];
        if (C == '_' || C == ' ')
        {
            // A run of separators gives one space, and leading ones give none.
            if (!Out.empty() && Out.back() != ' ')
            {
                Out += ' ';
            }
            continue;
        }
        if (!Out.empty() && Out.back() != ' ')
        {
            // Out is not empty, so at least one character came before and I - 1 is in range.
            const char Prev = DisplayName[I - 1];
            const char Next = I + 1 < DisplayName.size() ? DisplayName[I + 1] : '\0';
            // A new word starts at a capital after a small letter or digit, at the last capital of an acronym
            // that a small letter follows, and at the first digit after a letter.
            const bool bWordStart = (IsUpper(C) && (IsLower(Prev) || IsDigit(Prev))) || (IsUpper(C) && IsUpper(Prev) && IsLower(Next)) ||
                                    (IsDigit(C) && (IsLower(Prev) || IsUpper(Prev)));
            if (bWordStart)
            {
                Out += ' ';
            }
        }
        // The first letter of each word is raised; the other letters keep their case.
        if (Out.empty() || Out.back() == ' ')
        {
            C = IsLower(C) ? char(C - 'a' + 'A') : C;
        }
        Out += C;
    }
    // A trailing separator has left a space behind: "Speed_" ends as "Speed".
    while (!Out.empty() && Out.back() == ' ')
    {
        Out.pop_back();
    }
    return Out;
}
