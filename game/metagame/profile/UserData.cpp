/*
 * Turns the profile record into encoded JSON text and back. Fields ties members to their stored
 * names, RecordSerializer converts by that table, and FileSaveUtil does the encoding and file
 * access. LoadFromLocal sorts the outcomes: a usable file is returned, an undecodable or malformed
 * one is moved aside and replaced by defaults, and one that cannot be read at all leads to a
 * record that refuses to be saved.
 */
#include "game/metagame/profile/UserData.h"

#include <cstdio>

#include "engine/core/Debug.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Json.h"
#include "game/framework/util/RecordSerializer.h"
#include "game/metagame/profile/FileSaveUtil.h"

namespace Moravel::Core {

namespace {

// Keeps an unusable profile file beside the new one so nothing the player had is destroyed.
void KeepAside(const std::string& path, const std::string& why) {
    // An empty result means that the file could not be moved; the message then says so.
    const std::string aside = engine::AtomicFile::SetAside(path);
    engine::Debug::LogError("[Moravel.Core.UserData.LoadFromLocal] 프로필 파일을 읽을 수 없습니다: " + why +
                            ". 파일을 " + (aside.empty() ? std::string("옮기지 못했습니다") : aside + " 로 옮겨 두고") +
                            " 새 프로필로 시작합니다.");
}

}  // namespace

// A record being loaded also starts with the current time, which stays if the file holds no
// createTime.
UserData::UserData() : createTime(NowText()) {}

// The table is built once, on the first call. A new member needs an entry here to be stored, and a
// changed name no longer finds its value in files already written.
const Util::RecordFields<UserData>& UserData::Fields() {
    static const auto fields = Util::RecordFields<UserData>("Moravel.Core.User+UserData")
                                   .Field<&UserData::color>("color")
                                   .Field<&UserData::skin>("skin")
                                   .Field<&UserData::item>("item")
                                   .Field<&UserData::coin>("coin")
                                   .Field<&UserData::key>("key")
                                   .Field<&UserData::stage>("stage")
                                   .Field<&UserData::adimpressionCount>("adimpressionCount")
                                   .Field<&UserData::nick_name>("nick_name")
                                   .Field<&UserData::country>("country")
                                   .Field<&UserData::createTime>("createTime")
                                   .Field<&UserData::updateTime>("updateTime")
                                   .Field<&UserData::skin_piece_cnt>("skin_piece_cnt")
                                   .Field<&UserData::skin_unlock>("skin_unlock")
                                   .Field<&UserData::skin_find>("skin_find")
                                   .Field<&UserData::is_country_unlocked>("is_country_unlocked")
                                   .Field<&UserData::is_reward_shown>("is_reward_shown");
    return fields;
}

std::string UserData::FormatTime(const std::tm& t) {
    // Maps 0 to 23 onto a 12-hour clock: 0 becomes 12 (AM), 12 stays 12 (PM) and 15 becomes 3
    // (PM).
    const int h12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    char buf[64];
    // std::tm counts months from 0 and years from 1900, so tm_mon 11 and tm_year 126 print as
    // month 12 and year 2026.
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d %s", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, h12, t.tm_min,
                  t.tm_sec, t.tm_hour < 12 ? "AM" : "PM");
    return buf;
}

std::string UserData::NowText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct instead of the static buffer that localtime
    // shares.
    localtime_r(&now, &local);
    return FormatTime(local);
}

std::string UserData::ToJson() const { return Util::RecordSerializer::ToJson(*this); }

bool UserData::SaveToLocal() {
    // Checked before updateTime changes, so a refused save leaves the record as it was.
    if (!saveBlocked.empty()) {
        engine::Debug::LogError("[Moravel.Core.UserData.SaveToLocal] 프로필을 저장하지 않습니다: " + saveBlocked);
        engine::AtomicFile::ReportRefusedWrite("profile not saved: " + saveBlocked);
        return false;
    }
    // Must come before ToJson, or the file would carry the time of the previous write.
    updateTime = NowText();
    return FileSaveUtil::Save(kFileName, ToJson(), true, true);
}

UserData UserData::LoadFromLocal() {
    const FileSaveUtil::LoadResult file = FileSaveUtil::TryLoad(kFileName, true, true);
    if (file.unreadable) {
        // Not a first start: the file is there. Play on with a default record in memory and
        // never write over what the file holds.
        engine::Debug::LogError("[Moravel.Core.UserData.LoadFromLocal] " + file.error +
                                ". 기본 프로필로 계속하며 이 파일에는 쓰지 않습니다.");
        UserData fresh;
        // This record is returned without a first write, and the reason set here makes later
        // SaveToLocal calls fail as well.
        fresh.saveBlocked = file.error;
        return fresh;
    }
    if (file.exists && !file.ok) {
        KeepAside(file.path, file.error);
    } else if (!file.text.empty()) {
        const engine::JsonParseResult parsed = engine::JsonParser::Parse(file.text, file.path);
        // Parsed into a record of its own, so a conversion that fails halfway leaves no values in
        // the fresh profile made below.
        UserData stored;
        std::string why;
        if (!parsed.ok) {
            KeepAside(file.path, parsed.error);
        } else if (!Util::RecordSerializer::FromJson(parsed.value, stored, &why)) {
            KeepAside(file.path, file.path + ": " + why);
        } else {
            // Only the copy in memory is corrected; the file is not rewritten here.
            if (stored.coin < 0 || stored.key < 0) {
                engine::Debug::LogWarning("[Moravel.Core.UserData.LoadFromLocal] 음수인 coin/key 를 0 으로 바꿉니다.");
                if (stored.coin < 0) stored.coin = 0;
                if (stored.key < 0) stored.key = 0;
            }
            return stored;
        }
    }
    // Reached for a missing or empty file and after KeepAside. The old file has to be moved before
    // this point, because the write below goes to the same path.
    UserData fresh;
    fresh.SaveToLocal();
    return fresh;
}

}  // namespace Moravel::Core
