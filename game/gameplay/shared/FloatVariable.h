#pragma once
#include "engine/core/DataAsset.h"
#include "game/gameplay/shared/IInitializable.h"

/// A shared float, used as a per-level accumulator (the score). InitialValue is free for use as
/// scratch during a level (the chains keep the score before a multiplication there).
class FloatVariable : public engine::DataAsset, public Script::CustomTrigger::IInitializable {
public:
    float InitialValue = 0.0f;
    /// The working value; never saved with the asset.
    float RuntimeValue = 0.0f;

    /// RuntimeValue <- InitialValue when the asset is loaded.
    void OnAfterLoad() override { RuntimeValue = InitialValue; }
    /// Both values <- 0 (unlike IntVariable: the accumulator restarts from zero).
    void Init() override {
        InitialValue = 0.0f;
        RuntimeValue = 0.0f;
    }
};
