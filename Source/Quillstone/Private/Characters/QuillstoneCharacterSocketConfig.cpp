/*
 * Turns a gameplay tag into a world position on a character. A config maps tags to socket structs,
 * and the static lookup picks the struct for a tag and lets its virtual-style GetSocketLocation
 * compute the point from the actor's root, mesh, combat offset or widget. Without a config or an
 * entry for the tag, the root location is used.
 */
#include "Characters/QuillstoneCharacterSocketConfig.h"
#include "Animation/SkeletalMeshComponent.h"
#include "Characters/LookAt/QuillstoneLookAtCharacterInterface.h"
#include "Components/CombatComponentBase.h"
#include "Framework/Character.h"
#include "Object/ClassRegistration.h"
#include "UI/UserWidget.h"
#include "UI/WidgetComponent.h"

QS_IMPLEMENT_STRUCT(FQuillstoneCharacterSocket, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneCharacterCombatSocket, "Quillstone")
QS_IMPLEMENT_STRUCT(FQuillstoneCharacterMeshSocket, "Quillstone", [](auto& S) { QS_PROPERTY(S, SocketName); })
QS_IMPLEMENT_STRUCT(FQuillstoneCharacterWidgetSocket, "Quillstone", [](auto& S) { QS_PROPERTY(S, WidgetClass); })
QS_IMPLEMENT_STRUCT(FQuillstoneCharacterRootOffset, "Quillstone", [](auto& S) { QS_PROPERTY(S, Offset); })
QS_IMPLEMENT_CLASS(UQuillstoneCharacterSocketConfig, "Quillstone", [](auto& C) { QS_PROPERTY(C, Sockets); })

namespace
{
FVector GetRootLocation(const AActor* Character)
{
    const USceneComponent* Root = Character ? Character->GetRootComponent() : nullptr;
    return Root ? Root->GetComponentLocation() : FVector::ZeroVector();
}
} // namespace

FVector FQuillstoneCharacterSocket::GetSocketLocation(const AActor* Character) const { return GetRootLocation(Character); }

FVector FQuillstoneCharacterCombatSocket::GetSocketLocation(const AActor* Character) const
{
    const auto* LookAtCharacter = Cast<IQuillstoneLookAtCharacterInterface>(Character);
    const UCombatComponentBase* Combat = Character ? Character->FindComponentByClass<UCombatComponentBase>() : nullptr;
    if (LookAtCharacter && Combat)
    {
        // Needs both the look-at interface and a combat component; an actor that lacks either gets
        // the root location instead.
        return LookAtCharacter->GetLookAtOrigin() - Combat->GetCombatOffset();
    }
    return FQuillstoneCharacterSocket::GetSocketLocation(Character);
}

// Without a character mesh this gives the zero vector, not the root location as the combat socket
// does.
FVector FQuillstoneCharacterMeshSocket::GetSocketLocation(const AActor* Character) const
{
    const auto* AsCharacter = Cast<ACharacter>(Character);
    const USkeletalMeshComponent* Mesh = AsCharacter ? AsCharacter->GetMesh() : nullptr;
    return Mesh ? Mesh->GetSocketLocation(SocketName) : FVector::ZeroVector();
}

FVector FQuillstoneCharacterWidgetSocket::GetSocketLocation(const AActor* Character) const
{
    // Unset or unresolved matches nothing, not even a component without a widget class.
    const UClass* Wanted = WidgetClass.Get();
    if (!Character || !Wanted)
    {
        return FVector::ZeroVector();
    }
    FVector Location = FVector::ZeroVector();
    Character->ForEachComponent<UWidgetComponent>([&](const UWidgetComponent* Widget) {
        // The classes must be identical, so a widget of a derived class is passed over. Returning
        // true continues the walk and false ends it, which makes the first match win.
        if (Widget->GetWidgetClass() != Wanted)
        {
            return true;
        }
        Location = Widget->GetComponentLocation();
        return false;
    });
    return Location;
}

FVector FQuillstoneCharacterRootOffset::GetSocketLocation(const AActor* Character) const
{
    const USceneComponent* Root = Character ? Character->GetRootComponent() : nullptr;
    // The offset is in the root's own space, so it turns and scales with the root before the
    // position is added.
    return Root ? Root->GetComponentTransform().TransformPosition(Offset) : FVector::ZeroVector();
}

// The result points into this config's map, so it must not be kept beyond a change to Sockets or
// the life of the config.
const FQuillstoneCharacterSocket* UQuillstoneCharacterSocketConfig::FindSocket(const FGameplayTag& Tag) const
{
    const auto Found = Sockets.find(Tag);
    return Found != Sockets.end() ? Found->second.GetPtr<FQuillstoneCharacterSocket>() : nullptr;
}

FVector UQuillstoneCharacterSocketConfig::GetCharacterSocketLocation(const UQuillstoneCharacterSocketConfig* Config, const FGameplayTag& Tag,
                                                                     const AActor* Character)
{
    // The root fallback covers a missing config or tag only. A socket that was found but answers
    // with the zero vector is returned as it is.
    if (const FQuillstoneCharacterSocket* Socket = Config ? Config->FindSocket(Tag) : nullptr)
    {
        return Socket->GetSocketLocation(Character);
    }
    return GetRootLocation(Character);
}
