#pragma once
// Sets registered component fields by name the way a scene file does, with references to
// objects and data assets given by the names registered here. Lets tests build scenes in code
// and still fill the fields that only the editor writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/FieldReadContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/TypeRegistry.h"

class EditorFields final : public engine::FieldReadContext {
public:
    /// `id` names `go` in reference values ("id" or {"ref": "id"}).
    EditorFields& Object(const std::string& id, engine::GameObject* go) {
        objects_[id] = go;
        return *this;
    }
    /// `path` names `asset` in data asset values.
    EditorFields& Asset(const std::string& path, std::shared_ptr<engine::DataAsset> asset) {
        assets_[path] = std::move(asset);
        return *this;
    }

    /// Sets field `field` of `target` from `value`; a failure is a test failure.
    void Set(engine::Object& target, const std::string& field, const engine::Json& value) {
        const auto& reg = engine::TypeRegistry::Global();
        const auto* type = reg.FindFor(target);
        ASSERT_NE(type, nullptr) << "type of the target is not registered";
        const auto* info = reg.FindField(*type, field);
        ASSERT_NE(info, nullptr) << "no field " << field << " on " << type->name;
        std::string error;
        EXPECT_TRUE(info->read(target, value, *this, error)) << field << ": " << error;
    }

    const engine::TypeRegistry& registry() const override { return engine::TypeRegistry::Global(); }
    engine::GameObject* FindObject(const std::string& id, const std::string& path, std::string& error) override {
        auto it = objects_.find(id);
        if (it == objects_.end()) {
            error = "no object named " + id;
            return nullptr;
        }
        if (path.empty()) return it->second;
        engine::Transform* t = it->second->transform()->Find(path);
        if (!t) error = "no child " + path;
        return t ? t->gameObject() : nullptr;
    }
    std::shared_ptr<engine::DataAsset> LoadAsset(const std::string& path, std::string& error) override {
        auto it = assets_.find(path);
        if (it == assets_.end()) error = "no asset named " + path;
        return it == assets_.end() ? nullptr : it->second;
    }
    engine::ObjectTemplate LoadTemplate(const std::string& path, std::string& error) override {
        error = "templates are not used here: " + path;
        return {};
    }

private:
    std::unordered_map<std::string, engine::GameObject*> objects_;
    std::unordered_map<std::string, std::shared_ptr<engine::DataAsset>> assets_;
};
