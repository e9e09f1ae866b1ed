#pragma once
// FArchive: a stream of bytes that one set of operators both writes and reads.
//
// `Ar << Value` writes Value when the archive saves and fills it when the archive loads, so one function
// serialises a record in both directions. Integers and floats are stored little-endian as they are, bool
// as a 32-bit 0 or 1, strings as an int32 count (with terminator) and their UTF-8 bytes, containers as an
// int32 count and their elements.
//
// A loading archive never trusts what it reads: a count or length that cannot fit in the bytes left, a
// bool that is not 0 or 1, a vector or rotation that is not finite, or a read past the end sets the error
// state, and the value read is zero. A saving archive refuses, with the same error, a vector or rotation that
// is not finite, so that nothing is written that no reader would take.
// Once in error, an archive reads zeros and writes nothing; callers check IsError() at the end.
#include "Core/Math.h"
#include "Core/Name.h"
#include "Core/StringUtils.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <type_traits>
#include <unordered_map>
#include <vector>

class FSoftObjectPath;

static_assert(std::endian::native == std::endian::little, "archives store the host's bytes as little-endian");

class FArchive
{
public:
    FArchive() = default;
    virtual ~FArchive() = default;
    QS_NONCOPYABLE(FArchive)

    virtual FString GetArchiveName() const { return "FArchive"; }
    // Writes Num bytes from Data (saving) or fills Data with Num bytes (loading).
    virtual void Serialize(void* Data, int64 Num) = 0;
    // Names are stored as text unless the archive has a better way.
    virtual FArchive& operator<<(FName& Value);
    // Position and size in bytes; INDEX_NONE when the archive does not know.
    virtual int64 Tell() const { return INDEX_NONE; }
    virtual int64 TotalSize() const { return INDEX_NONE; }
    virtual void Seek(int64 Position) {}
    virtual void Flush() {}

    bool IsLoading() const { return bIsLoading; }
    bool IsSaving() const { return !bIsLoading; }
    bool IsError() const { return bIsError; }
    // Marks the archive as failed; the first reason given is kept (and logged by the save archives).
    void SetError(std::string_view Reason = {});
    const FString& GetErrorText() const { return ErrorText; }
    // Archives that write save games skip what only the editor's packages keep.
    bool IsSaveGame() const { return bIsSaveGame; }
    bool IsPersistent() const { return bIsPersistent; }

    // Bytes between the position and the end, or the largest value when the archive does not know.
    int64 RemainingBytes() const;
    // Whether Count elements of at least MinElementBytes each can be in the bytes left (never for a
    // negative Count).
    bool CanHold(int64 Count, int64 MinElementBytes) const { return CountFits(Count, MinElementBytes, RemainingBytes()); }
    // Whether Count elements of at least MinElementBytes each can be in Bytes (never for a negative Count).
    static bool CountFits(int64 Count, int64 MinElementBytes, int64 Bytes);
    // For loading counts: CanHold, and the error state when it cannot.
    bool IsCountPlausible(int64 Count, int64 MinElementBytes);

    // Num bytes copied straight from or into the window when the window holds them all, otherwise through
    // Serialize: records are mostly small values, and this keeps their bounds check to one.
    void SerializeBytes(void* Data, int64 Num)
    {
        if (Num == 0)
        {
            // An empty array's data may be null, which the copies must never see.
            return;
        }
        if (WindowHolds(Num))
        {
            if (bIsLoading)
                std::memcpy(Data, WindowData + (Position - WindowStart), size_t(Num));
            else
                std::memcpy(WindowData + (Position - WindowStart), Data, size_t(Num));
            Position += Num;
            return;
        }
        Serialize(Data, Num);
    }
    // Whether the window holds the next Num bytes: then a loading count of that many bytes fits as well.
    // An archive in error has an empty window. Compared unsigned, a negative Num or a position before the
    // window is too large.
    bool WindowHolds(int64 Num) const
    {
        return uint64(Num) <= uint64(WindowSize) && uint64(Position - WindowStart) <= uint64(WindowSize - Num);
    }
    // Loading: At is the next Num bytes where they lie in the window, and the position moves past them;
    // false (nothing moved) when the window does not hold them all, and the caller reads through Serialize.
    bool TakeFromWindow(int64 Num, const uint8*& At)
    {
        if (!WindowHolds(Num)) [[unlikely]]
        {
            return false;
        }
        At = WindowData + (Position - WindowStart);
        Position += Num;
        return true;
    }

protected:
    // The bytes at hand, for an archive that keeps its stream in memory: logical [WindowStart, WindowStart +
    // WindowSize) at WindowData, where a copy needs no other check, and Position, the archive's place in the
    // stream. A loading archive never writes through it. Empty unless the archive sets it, and emptied for
    // good by the error state: an archive in error sets it no more.
    uint8* WindowData = nullptr;
    int64 WindowStart = 0;
    int64 WindowSize = 0;
    int64 Position = 0;

    void SetIsLoading(bool bLoading) { bIsLoading = bLoading; }
    void SetIsSaveGame(bool bSaveGame) { bIsSaveGame = bSaveGame; }
    void SetIsPersistent(bool bPersistent) { bIsPersistent = bPersistent; }
    // Called once when the error state is first set.
    virtual void OnError(const FString& Reason) {}

private:
    bool bIsLoading = false;
    bool bIsError = false;
    bool bIsSaveGame = false;
    bool bIsPersistent = true;
    FString ErrorText;
};

template <typename T>
concept CArchivePlainValue = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

template <CArchivePlainValue T>
FArchive& operator<<(FArchive& Ar, T& Value)
{
    Ar.SerializeBytes(&Value, int64(sizeof(T)));
    return Ar;
}

template <typename T>
    requires std::is_enum_v<T>
FArchive& operator<<(FArchive& Ar, T& Value)
{
    auto Raw = static_cast<std::underlying_type_t<T>>(Value);
    Ar << Raw;
    Value = static_cast<T>(Raw);
    return Ar;
}

namespace QSPrivate
{
// Longest string a loading archive accepts, whatever the stream claims.
inline constexpr int64 MaxStringBytes = 64 * 1024 * 1024;

// What the inline operators below leave out of their common path: saving strings, loading a string that
// is empty or not in the window, and the refusals.
FArchive& SaveString(FArchive& Ar, FString& Value);
FArchive& LoadStringAfterCount(FArchive& Ar, FString& Value, int32 Count);
[[gnu::cold]] FArchive& RefuseUnterminated(FArchive& Ar, FString& Value);
[[gnu::cold]] void RefuseBool(FArchive& Ar, uint32 Raw);
[[gnu::cold]] void RefuseNotFinite(FArchive& Ar, const char* What, const double (&Parts)[3]);

// Three doubles stored one after the other, in one copy. Positions, rotations and scales are read as finite
// numbers or not at all: a NaN or an infinity would place what it loads nowhere. Saving, or loading what
// is outside the window or not finite, goes through SerializeThreeDoubles.
FArchive& SerializeThreeDoubles(FArchive& Ar, const char* What, double (&Parts)[3], bool& bRefused);

template <typename TValue>
[[gnu::always_inline]] inline FArchive& SerializeThree(FArchive& Ar, TValue& Value, const char* What, double& A, double& B, double& C)
{
    double Parts[3];
    const uint8* At = nullptr;
    if (Ar.IsLoading() && Ar.TakeFromWindow(int64(sizeof(Parts)), At))
    {
        std::memcpy(&A, At, 8);
        std::memcpy(&B, At + 8, 8);
        std::memcpy(&C, At + 16, 8);
        if (!(std::isfinite(A) && std::isfinite(B) && std::isfinite(C))) [[unlikely]]
        {
            std::memcpy(Parts, At, sizeof(Parts));
            RefuseNotFinite(Ar, What, Parts);
            Value = TValue();
        }
        return Ar;
    }
    Parts[0] = A;
    Parts[1] = B;
    Parts[2] = C;
    bool bRefused = false;
    SerializeThreeDoubles(Ar, What, Parts, bRefused);
    if (bRefused)
    {
        Value = TValue();
    }
    else
    {
        A = Parts[0];
        B = Parts[1];
        C = Parts[2];
    }
    return Ar;
}
} // namespace QSPrivate

// The loading paths are inline: a record is mostly such small values, read straight from the window.
inline FArchive& operator<<(FArchive& Ar, bool& Value)
{
    uint32 Raw = Value ? 1 : 0;
    Ar << Raw;
    if (Ar.IsLoading())
    {
        if (Raw > 1) [[unlikely]]
        {
            QSPrivate::RefuseBool(Ar, Raw);
            Raw = 0;
        }
        Value = Raw != 0;
    }
    return Ar;
}

inline FArchive& operator<<(FArchive& Ar, FString& Value)
{
    if (!Ar.IsLoading())
    {
        return QSPrivate::SaveString(Ar, Value);
    }
    int32 Count = 0;
    Ar << Count;
    // A string that lies whole in the window is copied once from there, into what Value already holds.
    const uint8* At = nullptr;
    if (Count > 0 && Count <= QSPrivate::MaxStringBytes && Ar.TakeFromWindow(Count, At))
    {
        if (At[Count - 1] != 0) [[unlikely]]
        {
            return QSPrivate::RefuseUnterminated(Ar, Value);
        }
        Value.clear();
        Value.append(reinterpret_cast<const char*>(At), size_t(Count - 1));
        return Ar;
    }
    return QSPrivate::LoadStringAfterCount(Ar, Value, Count);
}

inline FArchive& operator<<(FArchive& Ar, FVector& Value) { return QSPrivate::SerializeThree(Ar, Value, "a vector", Value.X, Value.Y, Value.Z); }

inline FArchive& operator<<(FArchive& Ar, FRotator& Value)
{
    return QSPrivate::SerializeThree(Ar, Value, "a rotation", Value.Pitch, Value.Yaw, Value.Roll);
}

// The package and asset names as names, then what follows them in the path as a string.
FArchive& operator<<(FArchive& Ar, FSoftObjectPath& Value);

namespace QSPrivate
{
// The elements after the count: each in turn, or plain ones in one copy.
template <typename T>
[[gnu::noinline]] FArchive& SerializeElements(FArchive& Ar, std::vector<T>& Values, int32 Count)
{
    if (Ar.IsLoading())
    {
        Values.clear();
        if (!Ar.WindowHolds(Count) && !Ar.IsCountPlausible(Count, 1))
        {
            return Ar;
        }
        Values.resize(size_t(Count));
    }
    if constexpr (CArchivePlainValue<T>)
    {
        // The elements are stored as they lie in memory: one copy.
        if (!Values.empty())
        {
            Ar.SerializeBytes(Values.data(), int64(Values.size() * sizeof(T)));
        }
    }
    else
    {
        for (T& Value : Values)
        {
            Ar << Value;
            if (Ar.IsError())
            {
                break;
            }
        }
    }
    return Ar;
}
} // namespace QSPrivate

template <typename T>
[[gnu::always_inline]] inline FArchive& operator<<(FArchive& Ar, std::vector<T>& Values)
{
    int32 Count = int32(Values.size());
    Ar << Count;
    if constexpr (CArchivePlainValue<T>)
    {
        // Loading plain elements that lie whole in the window: one bounded copy, over what the vector holds.
        const uint8* At = nullptr;
        if (Ar.IsLoading() && Ar.TakeFromWindow(int64(Count) * int64(sizeof(T)), At))
        {
            Values.resize(size_t(Count));
            if (Count > 0)
            {
                std::memcpy(Values.data(), At, size_t(Count) * sizeof(T));
            }
            return Ar;
        }
    }
    return QSPrivate::SerializeElements(Ar, Values, Count);
}

namespace QSPrivate
{
template <typename MapType>
FArchive& SerializeMap(FArchive& Ar, MapType& Map)
{
    int32 Count = int32(Map.size());
    Ar << Count;
    if (Ar.IsLoading())
    {
        Map.clear();
        if (!Ar.IsCountPlausible(Count, 2))
        {
            return Ar;
        }
        for (int32 I = 0; I < Count && !Ar.IsError(); ++I)
        {
            typename MapType::key_type Key{};
            typename MapType::mapped_type Value{};
            Ar << Key << Value;
            if (!Ar.IsError())
            {
                Map.insert_or_assign(std::move(Key), std::move(Value));
            }
        }
        return Ar;
    }
    for (auto& [Key, Value] : Map)
    {
        auto KeyCopy = Key;
        Ar << KeyCopy << Value;
    }
    return Ar;
}
} // namespace QSPrivate

template <typename K, typename V, typename C, typename A>
FArchive& operator<<(FArchive& Ar, std::map<K, V, C, A>& Map)
{
    return QSPrivate::SerializeMap(Ar, Map);
}

template <typename K, typename V, typename H, typename E, typename A>
FArchive& operator<<(FArchive& Ar, std::unordered_map<K, V, H, E, A>& Map)
{
    return QSPrivate::SerializeMap(Ar, Map);
}
