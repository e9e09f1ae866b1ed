#pragma once
// What the dialogue's camera code asks of a dialogue camera: its lens and the player camera's handle of the camera
// set-up that shows it.
#include "Object/Object.h"

// The player camera's handle of a pushed camera set-up (-1: none).
struct FCameraSpecHandle
{
    QS_STRUCT(FCameraSpecHandle)
    int32 Id = -1;
    bool IsValid() const { return Id != -1; }
    bool operator==(const FCameraSpecHandle& Other) const { return Id == Other.Id; }
};

class UDialogueCameraInterface : public UInterface
{
    QS_CLASS(UDialogueCameraInterface, UInterface)
};

class IDialogueCameraInterface
{
    QS_INTERFACE(UDialogueCameraInterface)
public:
    virtual ~IDialogueCameraInterface() = default;
    // The horizontal field of view, degrees.
    virtual float GetCameraFOV() const = 0;
    virtual void SetCameraFOV(float NewFOV) = 0;
    virtual FCameraSpecHandle GetCameraHandle() const = 0;
    virtual void SetCameraHandle(const FCameraSpecHandle& Handle) = 0;
};
