/*
 * Stores and reads whole texts in the persistent data folder. Save and TryLoad both get their path
 * from PathOf, so a file is found again only with the same name and the same name-encoding flag.
 * Load is a thin layer over TryLoad that logs the failure and reduces it to an empty text.
 */
#include "game/metagame/profile/FileSaveUtil.h"

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/storage/AtomicFile.h"
#include "game/framework/core/ExtensionMethod.h"

namespace Moravel::Core {

std::string FileSaveUtil::PathOf(std::string_view fileName, bool useEncodeFileName) {
    const std::string name = useEncodeFileName ? ExtensionMethod::EncodeToBase64(fileName) : std::string(fileName);
    return engine::Application::persistentDataPath() + "/" + name;
}

bool FileSaveUtil::Save(std::string_view fileName, std::string_view data, bool useEncodeFileName, bool useEncodeData) {
    if (fileName.empty()) {
        engine::Debug::LogError("[Moravel.Core.FileSaveUtil.Save] 파일명이 비어있습니다.");
        return false;
    }
    if (data.empty()) engine::Debug::LogWarning("[Moravel.Core.FileSaveUtil.Save] 저장할 정보가 비어있습니다.");
    const std::string path = PathOf(fileName, useEncodeFileName);
    const std::string content = useEncodeData ? ExtensionMethod::EncodeToBase64(data) : std::string(data);
    std::string error;
    if (!engine::AtomicFile::Write(path, content, &error)) {
        engine::Debug::LogError("[Moravel.Core.FileSaveUtil.Save] 파일을 저장하지 못했습니다: " + error);
        return false;
    }
    return true;
}

FileSaveUtil::LoadResult FileSaveUtil::TryLoad(std::string_view fileName, bool useEncodeFileName, bool useEncodeData) {
    LoadResult r;
    if (fileName.empty()) {
        engine::Debug::LogError("[Moravel.Core.FileSaveUtil.Load] 파일명이 비어있습니다.");
        // The untouched result has exists false and ok true, so to the caller an empty name looks
        // like a missing file.
        return r;
    }
    r.path = PathOf(fileName, useEncodeFileName);
    // This clears leftovers in the whole data folder, not just those of this file, before anything
    // is read.
    engine::AtomicFile::RemoveStaleTemps(engine::Application::persistentDataPath());
    engine::AtomicFile::ReadResult file = engine::AtomicFile::TryRead(r.path);
    r.exists = !file.missing();
    // A missing file is no failure: ok stays true and the text stays empty.
    if (!r.exists) return r;
    if (!file.ok()) {
        r.ok = false;
        r.unreadable = true;
        r.error = file.error + " (파일을 읽을 수 없습니다)";
        return r;
    }
    std::optional<std::string> content = std::move(file.text);
    if (!useEncodeData) {
        r.text = std::move(*content);
        return r;
    }
    std::string why;
    auto decoded = ExtensionMethod::DecodeFromBase64(*content, &why);
    if (!decoded) {
        // unreadable stays false here: the bytes were read but do not decode.
        // UserData::LoadFromLocal relies on the difference, moving such a file aside but never
        // writing over an unreadable one.
        r.ok = false;
        r.error = r.path + ": " + why;
        return r;
    }
    r.text = std::move(*decoded);
    return r;
}

std::string FileSaveUtil::Load(std::string_view fileName, bool useEncodeFileName, bool useEncodeData) {
    LoadResult r = TryLoad(fileName, useEncodeFileName, useEncodeData);
    if (!r.ok) engine::Debug::LogError("[Moravel.Core.FileSaveUtil.Load] " + r.error);
    return r.ok ? std::move(r.text) : std::string();
}

}  // namespace Moravel::Core
