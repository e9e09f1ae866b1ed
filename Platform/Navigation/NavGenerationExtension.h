#pragma once
// How the navigation build lets something other than a component's collision shape the mesh: the geometry
// exporter the build hands out (custom meshes become walkable geometry, modifiers mark areas), the export context
// of a static-mesh component's generation extension, and the two interfaces of such extensions and of the actors
// that own them. The build asks every static-mesh component for its extension (FindNavGenerationExtension): one
// that forces a hole takes away the component's own geometry; whatever the extension exports is added.
#include "Core/Math.h"
#include "Object/Object.h"

class UActorComponent;
class UStaticMeshComponent;
struct FCompositeNavModifier;
struct FNavigationRelevantData;

// Takes what an export gives, in world space.
class FNavigableGeometryExport
{
public:
    virtual ~FNavigableGeometryExport() = default;
    // Triangles (three indices each, corners counter-clockwise seen from the side they face) of vertices placed by
    // LocalToWorld.
    virtual void ExportCustomMesh(const FVector* Vertices, int32 NumVertices, const int32* Indices, int32 NumIndices, const FTransform& LocalToWorld) = 0;
    virtual void AddNavModifiers(const FCompositeNavModifier& Modifiers) = 0;
};

struct FNavGenerationExportContext
{
    // Where geometry (and modifiers) may go; may be null.
    FNavigableGeometryExport* GeomExport = nullptr;
    // Where modifiers may go; may be null.
    FNavigationRelevantData* Data = nullptr;
    // The component's world transform places the export (otherwise the identity does).
    bool bUseComponentWorldTransform = true;
    // The exporter may be taken even where relevant data is given.
    bool bAllowGeometryExport = true;
};

class UOstraNavMeshGenerationExtensionInterface : public UInterface
{
    QS_CLASS(UOstraNavMeshGenerationExtensionInterface, UInterface)
};

class IOstraNavMeshGenerationExtensionInterface
{
    QS_INTERFACE(UOstraNavMeshGenerationExtensionInterface)
public:
    virtual ~IOstraNavMeshGenerationExtensionInterface() = default;
    // The component gives no geometry of its own.
    virtual bool IsNavMeshHoleForced() const = 0;
    // Exports the extension's shape for the component; true when it exported something.
    virtual bool ExportGenerationData(const UStaticMeshComponent* Component, FNavGenerationExportContext& Context) const = 0;
};

class UOstraNavMeshGenerationExtensionOwnerInterface : public UInterface
{
    QS_CLASS(UOstraNavMeshGenerationExtensionOwnerInterface, UInterface)
};

class IOstraNavMeshGenerationExtensionOwnerInterface
{
    QS_INTERFACE(UOstraNavMeshGenerationExtensionOwnerInterface)
public:
    virtual ~IOstraNavMeshGenerationExtensionOwnerInterface() = default;
    // The owner's extension (an object implementing the extension interface); none by default.
    virtual UObject* GetNavGenerationExtension() const { return nullptr; }
    // Whether the owner's extension forces a hole; false without one.
    virtual bool IsNavGenerationExtensionHoleForced() const;
};

// The extension of a static-mesh component (or of a kind derived from it; none for others): the owner's, asked
// through the owner interface; else the first of the component's asset user data that implements the extension
// interface; else the first such of its static mesh's; else none.
const IOstraNavMeshGenerationExtensionInterface* FindNavGenerationExtension(const UActorComponent* Component);
// The extension's answer for the component: whether it forces a hole; false without an extension.
bool IsNavGenerationExtensionHoleForced(const UActorComponent* Component);
// The extension's export for the component with the caller's context: what the extension answers, false without an
// extension (and so for anything but a static-mesh component).
bool ExportNavGenerationExtensionData(const UActorComponent* Component, FNavGenerationExportContext& Context);
