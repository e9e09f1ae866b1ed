/*
 * Holds the parts of the archive that turn names, strings, triples of doubles and soft object
 * paths into bytes and back, along with error and size checks. Names and paths are built on the
 * string functions, so the limits there cover them too. Failures go through SetError, which keeps
 * the first reason; loaders check the error state before they trust what they read.
 */
#include "SaveGame/Archive.h"
#include "Object/SoftObjectPtr.h"

#include <cmath>
#include <cstring>

// Later calls return at once, so the first reason stands and OnError runs once per error state.
// The flag is set before OnError, so a SetError made inside that hook does not recurse.
void FArchive::SetError(std::string_view Reason)
{
    if (bIsError)
    {
        return;
    }
    bIsError = true;
    WindowSize = 0;
    ErrorText = Reason.empty() ? FString("archive error") : FString(Reason);
    OnError(ErrorText);
}

int64 FArchive::RemainingBytes() const
{
    const int64 Size = TotalSize();
    const int64 Pos = Tell();
    // A negative size or position gives no usable bound, so the remainder is treated as
    // practically unlimited.
    if (Size < 0 || Pos < 0)
    {
        return std::numeric_limits<int64>::max();
    }
    return Size > Pos ? Size - Pos : 0;
}

// Divides the bytes instead of multiplying the count, which could overflow. With 10 bytes and
// elements of at least 4, 10 / 4 = 2, so a count of 3 is refused. A minimum of 0 or less accepts
// every count that is not negative.
bool FArchive::CountFits(int64 Count, int64 MinElementBytes, int64 Bytes)
{
    if (Count < 0)
    {
        return false;
    }
    // Byte counts (strings, most containers) need no division.
    return MinElementBytes <= 1 ? MinElementBytes <= 0 || Count <= Bytes : Count <= Bytes / MinElementBytes;
}

bool FArchive::IsCountPlausible(int64 Count, int64 MinElementBytes)
{
    if (!CanHold(Count, MinElementBytes))
    {
        SetError(QS::Printf("%s: count %lld does not fit in the %lld bytes left", GetArchiveName().c_str(), (long long)Count,
                            (long long)RemainingBytes()));
        return false;
    }
    return true;
}

FArchive& FArchive::operator<<(FName& Value)
{
    FString Text = IsLoading() ? FString() : Value.ToString();
    *this << Text;
    if (IsLoading())
    {
        // A failed load yields a default name, not one made from partial text.
        Value = IsError() ? FName() : FName(Text);
    }
    return *this;
}

namespace QSPrivate
{
FArchive& SaveString(FArchive& Ar, FString& Value)
{
    // The stored count includes the terminator and must fit an int32, so the longest text accepted
    // is one byte below the int32 maximum.
    if (Value.size() >= size_t(std::numeric_limits<int32>::max()))
    {
        Ar.SetError("string too long to store");
        return Ar;
    }
    // An empty string is a lone 0 with no terminator after it; "abc" is stored as 4 followed by
    // four bytes.
    int32 Count = Value.empty() ? 0 : int32(Value.size() + 1);
    Ar << Count;
    if (Count > 0)
    {
        Ar.SerializeBytes(Value.data(), int64(Value.size()));
        char Terminator = '\0';
        Ar.SerializeBytes(&Terminator, 1);
    }
    return Ar;
}

FArchive& LoadStringAfterCount(FArchive& Ar, FString& Value, int32 Count)
{
    Value.clear();
    if (Count == 0 || Ar.IsError())
    {
        return Ar;
    }
    // Checked before the resize, so a corrupt count cannot cause a huge allocation. If
    // IsCountPlausible has already reported an error, its message stands and the one below is
    // ignored.
    if (Count > MaxStringBytes || !Ar.IsCountPlausible(Count, 1))
    {
        Ar.SetError(QS::Printf("%s: string of %d bytes refused", Ar.GetArchiveName().c_str(), Count));
        return Ar;
    }
    Value.resize(size_t(Count));
    Ar.Serialize(Value.data(), Count);
    // The count is not 0 here, so back() has a byte to read: the stored terminator, which is
    // dropped once verified.
    if (Ar.IsError() || Value.back() != '\0')
    {
        return RefuseUnterminated(Ar, Value);
    }
    Value.pop_back();
    return Ar;
}

FArchive& RefuseUnterminated(FArchive& Ar, FString& Value)
{
    Ar.SetError(QS::Printf("%s: string without terminator", Ar.GetArchiveName().c_str()));
    Value.clear();
    return Ar;
}

void RefuseBool(FArchive& Ar, uint32 Raw) { Ar.SetError(QS::Printf("%s: bool stored as %u", Ar.GetArchiveName().c_str(), Raw)); }

// Saving and loading both refuse infinities and NaN. Only a refusal while loading sets bRefused,
// and the refused values stay in Parts, so the caller must look at the flag or the error.
FArchive& SerializeThreeDoubles(FArchive& Ar, const char* What, double (&Parts)[3], bool& bRefused)
{
    if (Ar.IsSaving())
    {
        // What no reader takes is not written either: a record saved here always reads back.
        if (!Ar.IsError() && !(std::isfinite(Parts[0]) && std::isfinite(Parts[1]) && std::isfinite(Parts[2])))
        {
            RefuseNotFinite(Ar, What, Parts);
            return Ar;
        }
        Ar.SerializeBytes(Parts, int64(sizeof(Parts)));
        return Ar;
    }
    Ar.Serialize(Parts, int64(sizeof(Parts)));
    if (!Ar.IsError() && !(std::isfinite(Parts[0]) && std::isfinite(Parts[1]) && std::isfinite(Parts[2])))
    {
        RefuseNotFinite(Ar, What, Parts);
        bRefused = true;
    }
    return Ar;
}

void RefuseNotFinite(FArchive& Ar, const char* What, const double (&Parts)[3])
{
    Ar.SetError(QS::Printf("%s (%g, %g, %g) is not finite", What, Parts[0], Parts[1], Parts[2]));
}
} // namespace QSPrivate

FArchive& operator<<(FArchive& Ar, FSoftObjectPath& Value)
{
    FName Package;
    FName Asset;
    FString SubPath;
    if (Ar.IsSaving())
    {
        // "/Game/Maps/Town.Town:Sub" is package "/Game/Maps/Town", asset "Town", rest ":Sub".
        const FString& Path = Value.ToString();
        const FString PackageText = Value.GetLongPackageName();
        // The min keeps substr from throwing should the package text be longer than the path.
        std::string_view Rest = std::string_view(Path).substr(std::min(PackageText.size(), Path.size()));
        FString AssetText;
        if (!Rest.empty() && Rest.front() == '.')
        {
            Rest.remove_prefix(1);
            const size_t End = Rest.find_first_of(".:");
            AssetText = FString(Rest.substr(0, End));
            // The delimiter stays at the front of the rest, so loading can append it unchanged.
            // With no delimiter left, the asset takes the remaining text and the rest is empty.
            Rest = End == std::string_view::npos ? std::string_view() : Rest.substr(End);
        }
        Package = FName(PackageText);
        Asset = FName(AssetText);
        SubPath = FString(Rest);
    }
    // One line serves both directions, and its order is the stored layout; changing it would make
    // existing data unreadable.
    Ar << Package << Asset << SubPath;
    if (Ar.IsLoading())
    {
        // Without a package the whole path becomes empty, even if an asset or a rest was read.
        if (Ar.IsError() || Package.IsNone())
        {
            Value = FSoftObjectPath();
            return Ar;
        }
        FString Path = Package.ToString();
        if (!Asset.IsNone())
        {
            // Puts back the dot that saving removed.
            Path += "." + Asset.ToString();
        }
        Value = FSoftObjectPath(Path + SubPath);
    }
    return Ar;
}
