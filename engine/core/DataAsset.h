#pragma once
#include <string>

#include "engine/core/Object.h"

namespace engine {

/// Base of the shared data assets: objects read once from a data asset file and shared by every
/// component that names that file, so all of them see the same values. A subclass is registered
/// with TypeRegistry::Asset<T>() (default-constructible, fields listed there) and is loaded through
/// the asset database of the storage module.
class DataAsset : public Object {
public:
    DataAsset() = default;
    ~DataAsset() override = default;

    /// Runs once, after every field of the asset was set from its file (and never for an asset
    /// whose file failed to load). The place for "working value <- authored value".
    virtual void OnAfterLoad() {}

    /// The resource path it was loaded from, without ".json" (empty for an asset made in code).
    const std::string& assetPath() const { return assetPath_; }
    /// The file name without folder and extension (empty for an asset made in code).
    std::string name() const;

    /// Internal: set by the loader before the fields are read.
    void SetAssetPath(std::string path) { assetPath_ = std::move(path); }

private:
    std::string assetPath_;
};

}  // namespace engine
