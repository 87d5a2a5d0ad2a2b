#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/storage/Json.h"
#include "game/framework/statics/Data.h"
#include "game/framework/util/ExtensionMethod.h"
#include "game/framework/util/RecordFields.h"

namespace Moravel::Statics {

/// The static-data store: per record type, an index by id and an index by key, each listing
/// its records in the order they were added (their order in the table file). It only grows;
/// records live until the process ends, so pointers handed out stay valid.
class DataBase {
public:
    /// The index to list from.
    enum class TYPE_BY { ID = 0, KEY = 1 };

    /// Adds the records of one table file (a JSON array: a header object, then one object per
    /// record). The header's member names decide the indexes: "id" gives an id index, "key" a
    /// key index. A record with id <= 0 is not indexed by id, one with an empty key not by key,
    /// and a record in neither index is dropped. A text that is not a JSON array of at least two
    /// elements logs the error "!!!" and changes nothing. An id or key already present keeps its
    /// first record; the later one is reported as a warning naming the table and the id or key.
    template <class T>
    static void Parse(std::string_view jsonString);

    /// The record of type T with this id, or nullptr.
    template <class T>
    static const T* Get(int id);
    /// The record of type T with this key, or nullptr.
    template <class T>
    static const T* Get(std::string_view key);
    /// Records of T in the id index (0 when T has none).
    template <class T>
    static int GetCount();
    /// Ids of T in index order (empty when T has no id index).
    template <class T>
    static std::vector<int> GetIds();
    /// Keys of T in index order (empty when T has no key index).
    template <class T>
    static std::vector<std::string> GetKeys();
    /// Records of T from the chosen index in index order (empty when that index does not exist).
    template <class T>
    static std::vector<const T*> GetValues(TYPE_BY by);
    /// The same records as a new list.
    template <class T>
    static std::vector<const T*> GetValuesToList(TYPE_BY by) {
        return GetValues<T>(by);
    }

private:
    template <class K>
    struct OrderedIndex {
        bool exists = false;
        std::vector<std::pair<K, const Data*>> entries;
        std::unordered_map<K, std::size_t> position;

        const Data* Find(const K& k) const {
            const auto it = position.find(k);
            return it == position.end() ? nullptr : entries[it->second].second;
        }
        bool Add(const K& k, const Data* record) {
            if (position.count(k)) return false;
            position.emplace(k, entries.size());
            entries.emplace_back(k, record);
            return true;
        }
    };

    struct Store {
        OrderedIndex<int> byId;
        OrderedIndex<std::string> byKey;
        std::vector<std::unique_ptr<Data>> records;
    };

    template <class T>
    static Store& StoreOf() {
        static Store store;
        return store;
    }

    /// The guarded parse of a table file; false (after logging "!!!") when it is no table.
    static bool ParseTable(std::string_view jsonString, const char* table, engine::Json& out);
    static std::string TableName(const char* typeName);
    /// Adds a new record to the indexes the table has; false when it went into neither.
    static bool Index(Store& store, const engine::Json& row, const Data* record, bool hasId, bool hasKey,
                      const std::string& table);
};

template <class T>
void DataBase::Parse(std::string_view jsonString) {
    static_assert(std::is_base_of_v<Data, T>, "table records derive from Data");
    static_assert(Util::DescribedRecord<T>, "table records declare their fields with Fields()");
    const std::string table = TableName(T::Fields().TypeName());
    engine::Json rows;
    if (!ParseTable(jsonString, table.c_str(), rows)) return;
    const bool hasId = rows[0].is_object() && rows[0].contains("id");
    const bool hasKey = rows[0].is_object() && rows[0].contains("key");
    Store& store = StoreOf<T>();
    if (hasId) store.byId.exists = true;
    if (hasKey) store.byKey.exists = true;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const engine::Json& row = rows[i];
        if (!row.is_object()) continue;
        auto record = std::make_unique<T>();
        if (!Index(store, row, record.get(), hasId, hasKey, table)) continue;
        Util::ExtensionMethod::DecodeTo(row, *record);
        record->ParseJson();
        store.records.push_back(std::move(record));
    }
}

template <class T>
const T* DataBase::Get(int id) {
    return static_cast<const T*>(StoreOf<T>().byId.Find(id));
}

template <class T>
const T* DataBase::Get(std::string_view key) {
    return static_cast<const T*>(StoreOf<T>().byKey.Find(std::string(key)));
}

template <class T>
int DataBase::GetCount() {
    return static_cast<int>(StoreOf<T>().byId.entries.size());
}

template <class T>
std::vector<int> DataBase::GetIds() {
    std::vector<int> out;
    for (const auto& [id, record] : StoreOf<T>().byId.entries) out.push_back(id);
    return out;
}

template <class T>
std::vector<std::string> DataBase::GetKeys() {
    std::vector<std::string> out;
    for (const auto& [key, record] : StoreOf<T>().byKey.entries) out.push_back(key);
    return out;
}

template <class T>
std::vector<const T*> DataBase::GetValues(TYPE_BY by) {
    std::vector<const T*> out;
    const Store& store = StoreOf<T>();
    if (by == TYPE_BY::ID) {
        for (const auto& e : store.byId.entries) out.push_back(static_cast<const T*>(e.second));
    } else if (by == TYPE_BY::KEY) {
        for (const auto& e : store.byKey.entries) out.push_back(static_cast<const T*>(e.second));
    }
    return out;
}

}  // namespace Moravel::Statics
