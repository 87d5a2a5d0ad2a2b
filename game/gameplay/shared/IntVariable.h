#pragma once
#include <cstdint>

#include "engine/core/DataAsset.h"
#include "game/gameplay/shared/IInitializable.h"

/// A shared integer: an authored start value and a working value.
class IntVariable : public engine::DataAsset, public Script::CustomTrigger::IInitializable {
public:
    int32_t InitialValue = 0;
    /// The working value; never saved with the asset.
    int32_t RuntimeValue = 0;

    /// RuntimeValue <- InitialValue when the asset is loaded.
    void OnAfterLoad() override { RuntimeValue = InitialValue; }
    /// RuntimeValue <- InitialValue.
    void Init() override { RuntimeValue = InitialValue; }
};
