/*
 * Keeps one flag in asset user data and exposes it through an abstract interface, so callers can
 * read or change it without knowing the concrete class.
 */
#pragma once
// Traversal data attached to a mesh: whether the player's anti-gravity power can lift it.
#include "Framework/AssetUserData.h"

class UQuillstoneTraversalMetaDataInterface : public UInterface
{
    QS_CLASS(UQuillstoneTraversalMetaDataInterface, UInterface)
};

class IQuillstoneTraversalMetaDataInterface
{
    QS_INTERFACE(UQuillstoneTraversalMetaDataInterface)
public:
    // Virtual so that destroying an implementer through this interface runs its own destructor
    // too.
    virtual ~IQuillstoneTraversalMetaDataInterface() = default;
    virtual bool IsAntiGravable() const = 0;
    virtual void SetAntiGravable(bool bValue) = 0;
};

class UQuillstoneTraversalMetaData : public UAssetUserData, public IQuillstoneTraversalMetaDataInterface
{
    QS_CLASS(UQuillstoneTraversalMetaData, UAssetUserData)
public:
    bool IsAntiGravable() const override { return bAntiGravable; }
    void SetAntiGravable(bool bValue) override { bAntiGravable = bValue; }
    // Starts false: freshly attached metadata answers no until this is set.
    bool bAntiGravable = false;
};
