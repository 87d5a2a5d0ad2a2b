#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

/// The JSON DOM of scene, template and data asset files (the same type as storage's Json).
using Json = nlohmann::ordered_json;

class TypeRegistry;
class GameObject;
class DataAsset;
class ObjectTemplate;

/// What reading a field value needs from the file being read: its objects by local id, and data
/// assets and object templates by resource path. The storage module implements it for scene,
/// template and data asset files; every method reports failure through `error`, never throws.
class FieldReadContext {
public:
    virtual ~FieldReadContext() = default;
    virtual const TypeRegistry& registry() const = 0;
    /// The object with local id `id` in this file, or its descendant at `path` ("a/b") when not
    /// empty; nullptr with `error` set when there is none.
    virtual GameObject* FindObject(const std::string& id, const std::string& path, std::string& error) = 0;
    /// The shared data asset at a resource path; nullptr with `error` set on failure.
    virtual std::shared_ptr<DataAsset> LoadAsset(const std::string& path, std::string& error) = 0;
    /// The object template at a resource path; empty with `error` set on failure.
    virtual ObjectTemplate LoadTemplate(const std::string& path, std::string& error) = 0;
};

}  // namespace engine
