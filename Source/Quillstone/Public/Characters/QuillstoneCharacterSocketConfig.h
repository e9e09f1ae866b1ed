#pragma once
// Points on a character named by gameplay tag (where its eyes are, where others aim their focus). NPC and player
// definitions name a socket configuration; the character asks it for the location of a tag.
#include "Content/DataAsset.h"
#include "Object/InstancedStruct.h"
#include "Object/SoftObjectPtr.h"
#include "Tags/GameplayTagContainer.h"

#include <map>

class AActor;
class UUserWidget;

// The character's location (its root component's); zero without a character or root component.
struct FQuillstoneCharacterSocket
{
    QS_STRUCT(FQuillstoneCharacterSocket)
    virtual ~FQuillstoneCharacterSocket() = default;
    virtual FVector GetSocketLocation(const AActor* Character) const;
};

// Where the character fights from: its look-source location less its combat component's offset; the character's
// location for a character without a combat component or look-at answers.
struct FQuillstoneCharacterCombatSocket : FQuillstoneCharacterSocket
{
    QS_DERIVED_STRUCT(FQuillstoneCharacterCombatSocket, FQuillstoneCharacterSocket)
    FVector GetSocketLocation(const AActor* Character) const override;
};

// A socket (or bone) of the character's mesh; zero without a character or mesh.
struct FQuillstoneCharacterMeshSocket : FQuillstoneCharacterSocket
{
    QS_DERIVED_STRUCT(FQuillstoneCharacterMeshSocket, FQuillstoneCharacterSocket)
    FVector GetSocketLocation(const AActor* Character) const override;
    FName SocketName;
};

// The first of the character's widget components that shows WidgetClass (a user-widget class, as loaded); zero
// when none does, when WidgetClass is unset or not loaded, and without a character.
struct FQuillstoneCharacterWidgetSocket : FQuillstoneCharacterSocket
{
    QS_DERIVED_STRUCT(FQuillstoneCharacterWidgetSocket, FQuillstoneCharacterSocket)
    FVector GetSocketLocation(const AActor* Character) const override;
    TSoftClassPtr<UUserWidget> WidgetClass;
};

// An offset in the space of the character's root component (scaled, rotated, moved); zero without a character.
struct FQuillstoneCharacterRootOffset : FQuillstoneCharacterSocket
{
    QS_DERIVED_STRUCT(FQuillstoneCharacterRootOffset, FQuillstoneCharacterSocket)
    FVector GetSocketLocation(const AActor* Character) const override;
    FVector Offset = FVector::ZeroVector();
};

class UQuillstoneCharacterSocketConfig : public UDataAsset
{
    QS_CLASS(UQuillstoneCharacterSocketConfig, UDataAsset)
public:
    // Tag -> a FQuillstoneCharacterSocket kind.
    std::map<FGameplayTag, FInstancedStruct> Sockets;

    // The socket of the tag, when the table has one that is a FQuillstoneCharacterSocket kind; null otherwise.
    const FQuillstoneCharacterSocket* FindSocket(const FGameplayTag& Tag) const;
    // The character's location of the tag in Config (which may be null); the character's location (zero without a
    // root component) when Config has no socket for it. The mesh's own sockets are not consulted.
    static FVector GetCharacterSocketLocation(const UQuillstoneCharacterSocketConfig* Config, const FGameplayTag& Tag, const AActor* Character);
};
