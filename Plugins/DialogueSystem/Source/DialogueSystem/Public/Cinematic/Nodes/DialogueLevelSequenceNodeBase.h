#pragma once
// The base of the dialogue nodes that play a level sequence: the line nodes and the game's sequence nodes.
#include "Cinematic/Nodes/DialogueNodeBase.h"

class UDialogueLevelSequencePlayer;

class UDialogueLevelSequenceNodeBase : public UDialogueNodeBase
{
    QS_CLASS(UDialogueLevelSequenceNodeBase, UDialogueNodeBase)
public:
    // Set by the authoring tools: the first line node reached from the start, and the last one before a finish
    // node (the end fade may begin while it plays).
    bool bIsFirstLevelSequenceNode = false;
    bool bIsLastLevelSequenceNode = false;

    // The player of the node's sequence; none here.
    virtual UDialogueLevelSequencePlayer* GetSequencePlayer() const { return nullptr; }
    // The finish node this node leads to, when it leads to one unambiguously, becomes the dialogue's finish input.
    virtual void MarkConnectedFinish();
    // Skips the node's playback; nothing here.
    virtual void SkipNode() {}
    // Whether the node's sequence drives the speakers' look-at.
    virtual bool SupportsCinematicLookAt() const = 0;

    // The node becomes the dialogue's active node (a node whose sequence leaves the look-at alone first frees the
    // speakers' look-at in a Cinematic dialogue).
    void ExecuteInput(const FName& PinName) override;
    // The dialogue's active node is cleared.
    void Cleanup() override;
};
