#include "Characters/QuillstoneCharacterMovement.h"
#include "Core/Math.h"
#include "Object/ClassRegistration.h"

#include <algorithm>

QS_IMPLEMENT_CLASS(UQuillstoneCharacterMovement, "Quillstone", [](auto& C) { QS_PROPERTY(C, bLockToNavMesh); })

namespace
{
template <typename TEntry>
bool EraseHandle(std::vector<TEntry>& Entries, int32 Handle)
{
    const auto It = std::find_if(Entries.begin(), Entries.end(), [Handle](const TEntry& Entry) { return Entry.Handle == Handle; });
    if (It == Entries.end())
    {
        return false;
    }
    Entries.erase(It);
    return true;
}

// The newest entry of the highest priority.
template <typename TEntry, typename TPriority>
const TEntry* Current(const std::vector<TEntry>& Entries, TPriority Priority)
{
    const TEntry* Best = nullptr;
    for (const TEntry& Entry : Entries)
    {
        if (!Best || Priority(Entry) >= Priority(*Best))
        {
            Best = &Entry;
        }
    }
    return Best;
}
} // namespace

int32 UQuillstoneCharacterMovement::PushMovementProfile(UOstraCharacterMovementProfile* Profile)
{
    if (!Profile)
    {
        return -1;
    }
    Profiles.push_back({NextHandle, Profile});
    return NextHandle++;
}

bool UQuillstoneCharacterMovement::PopMovementProfile(int32 Handle) { return EraseHandle(Profiles, Handle); }

UOstraCharacterMovementProfile* UQuillstoneCharacterMovement::GetCurrentMovementProfile() const
{
    const FProfileEntry* Entry = Current(Profiles, [](const FProfileEntry& E) { return E.Profile->Priority; });
    return Entry ? Entry->Profile : nullptr;
}

int32 UQuillstoneCharacterMovement::PushRotationMode(EOstraRotationMode Mode, uint8 Priority)
{
    RotationModes.push_back({NextHandle, Mode, Priority});
    return NextHandle++;
}

bool UQuillstoneCharacterMovement::PopRotationMode(int32 Handle) { return EraseHandle(RotationModes, Handle); }

EOstraRotationMode UQuillstoneCharacterMovement::GetCurrentRotationMode() const
{
    const FRotationEntry* Entry = Current(RotationModes, [](const FRotationEntry& E) { return E.Priority; });
    return Entry ? Entry->Mode : EOstraRotationMode::None;
}

void UQuillstoneCharacterMovement::SetMovementBudget(float Budget, float MaxTickInterval)
{
    MovementBudget = std::isfinite(Budget) ? FMath::Clamp(Budget, 0.0f, 1.0f) : 1.0f;
    BudgetedTickInterval = (1.0f - MovementBudget) * std::max(MaxTickInterval, 0.0f);
    SetComponentTickInterval(BudgetedTickInterval);
}
