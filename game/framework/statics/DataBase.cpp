/*
 * Does the part of table loading that does not depend on the record type: it checks the text,
 * shortens the type's name and enters records in the indexes. The Parse template calls TableName,
 * then ParseTable, then Index for each record row. Index runs before the record's fields are
 * decoded, so it takes id and key from the JSON row and uses the record only as an address.
 */
#include "game/framework/statics/DataBase.h"

#include "engine/core/Debug.h"
#include "game/framework/util/JsonNode.h"

namespace Moravel::Statics {

bool DataBase::ParseTable(std::string_view jsonString, const char* table, engine::Json& out) {
    engine::JsonParseResult r = engine::JsonParser::Parse(jsonString, table);
    // Element 0 is the header, so an array of one element holds no record.
    if (!r.ok || !r.value.is_array() || r.value.size() < 2) {
        engine::Debug::LogError("!!!");
        // The bare "!!!" is the table's failure line; the detail helps whoever edits the file.
        const std::string why =
            !r.ok ? r.error  // already names the table and the position
                  : std::string(table) + ": " +
                        (!r.value.is_array() ? "JSON 배열이 아닙니다" : "헤더와 레코드가 최소 하나씩 필요합니다");
        engine::Debug::LogWarning("[Moravel.Statics.DataBase.Parse] " + why);
        return false;
    }
    out = std::move(r.value);
    return true;
}

std::string DataBase::TableName(const char* typeName) {
    const std::string name(typeName);
    // "Moravel.Statics.Locale" becomes "Locale"; a name without a dot stays whole.
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// One index is enough to keep a record: with a duplicate id but a new key it returns true, and the
// record is reachable by key only. On false the caller frees the record, so neither index may hold
// its pointer then.
bool DataBase::Index(Store& store, const engine::Json& row, const Data* record, bool hasId, bool hasKey,
                     const std::string& table) {
    bool indexed = false;
    if (hasId) {
        const int id = Util::JsonNode::AsInt(Util::JsonNode::Member(row, "id"));
        if (id > 0) {
            if (store.byId.Add(id, record)) {
                indexed = true;
            } else {
                engine::Debug::LogWarning("[Moravel.Statics.DataBase.Parse] " + table + " 테이블: id " +
                                          std::to_string(id) +
                                          " 이(가) 중복되었습니다. 먼저 읽은 레코드를 유지합니다.");
            }
        }
    }
    if (hasKey) {
        const std::string key = Util::JsonNode::AsText(Util::JsonNode::Member(row, "key"));
        if (!key.empty()) {
            if (store.byKey.Add(key, record)) {
                indexed = true;
            } else {
                engine::Debug::LogWarning("[Moravel.Statics.DataBase.Parse] " + table + " 테이블: key \"" + key +
                                          "\" 이(가) 중복되었습니다. 먼저 읽은 레코드를 유지합니다.");
            }
        }
    }
    return indexed;
}

}  // namespace Moravel::Statics
