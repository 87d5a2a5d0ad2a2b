#pragma once
// The skin screens (shop, new skin, skin unlock) over the real engine, headless and frame by
// frame, on the shipped scene files and the shipped skin, locale and remote-setting tables, with
// the analytics calls recorded and the build list (with its second name of the game scene) read
// as the application reads it.
#include <algorithm>
#include <string>
#include <vector>

#include "app/BuildList.h"
#include "engine/core/Transform.h"
#include "engine/sdk/AnalyticsRecorder.h"
#include "engine/sdk/AnalyticsSinks.h"
#include "engine/ui/Image.h"
#include "game/framework/core/Analytics.h"
#include "game/framework/statics/RemoteConfig.h"
#include "game/framework/statics/Skin.h"
#include "game/metagame/views/CuteItem.h"
#include "game/metagame/views/NewSkin.h"
#include "game/metagame/views/SkinModel.h"
#include "game/metagame/views/SkinShop.h"
#include "game/metagame/views/SkinUnlock.h"
#include "tests/game/metagame/MetagameWorld.h"

class SkinWorld : public MetagameWorld {
protected:
    using User = Moravel::Core::User;

    void SetUp() override {
        MetagameWorld::SetUp();
        // Every line reaches the log (a release start-up earlier in the process keeps only errors).
        engine::Debug::SetFilter(engine::LogType::Exception);
        LoadTablesOnce();
        ASSERT_TRUE(pegfall::LoadBuildList());
        engine::AnalyticsSinks::Use(recorder);
        Moravel::Core::Analytics::Reset();
        SkinShop::shop = SkinShop::ESHOP::CUP;
        NewSkin::from = NewSkin::From::SkinShop;
        SkinUnlock::SKIN_ID = 0;
        User::Init();
    }

    void TearDown() override {
        Moravel::Core::Analytics::Reset();
        engine::AnalyticsSinks::UseDesktopFiles();
        MetagameWorld::TearDown();
    }

    static void LoadTablesOnce() {
        static bool loaded = false;
        if (loaded) return;
        loaded = true;
        for (const char* file : {"text/statics/Skin_1.json", "text/statics/RemoteConfig_1.json"}) {
            const auto text = engine::Resources::LoadText(file);
            ASSERT_TRUE(text) << file;
            if (std::string(file).find("Skin") != std::string::npos) {
                Moravel::Statics::DataBase::Parse<Moravel::Statics::Skin>(*text);
            } else {
                Moravel::Statics::DataBase::Parse<Moravel::Statics::RemoteConfig>(*text);
            }
        }
    }

    /// Loads a shipped scene as the game does (replacing every other scene) and lets its Start
    /// run and the fast buttons' first half second pass.
    engine::Scene* Open(const std::string& scene, int frames = 40) {
        engine::Scene* s = engine::SceneManager::LoadSceneNow(scene);
        EXPECT_NE(s, nullptr) << scene << ": " << (errors.empty() ? "" : errors.back());
        engine.RunFrames(frames);
        return s;
    }

    SkinShop* OpenShop(SkinShop::ESHOP page, int frames = 40) {
        SkinShop::shop = page;
        if (!Open("SkinShop", frames)) return nullptr;
        return Find<SkinShop>("SkinShop", "ShopCanvas", "");
    }

    /// A finger's tap on the middle of `go`, then two frames.
    void Tap(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        const engine::Vector2 at = Middle(go);
        Play({{1, "down", at}, {2, "up", at}});
        engine.RunFrames(3);
    }
    void TapShop(const std::string& path) { Tap(Find("SkinShop", "ShopCanvas", path)); }

    /// The back key (Escape) pressed and released.
    void PressBack() {
        std::string error;
        const int64_t f = engine::Time::frameCount + 1;
        auto script = engine::InputScript::Parse("[{\"frame\": " + std::to_string(f) + ", \"type\": \"key\", \"key\": \"Escape\"}]", "key", error);
        ASSERT_TRUE(script) << error;
        input->SetScript(std::move(*script));
        engine.RunFrames(2);
    }

    static bool Loaded(const std::string& scene) { return engine::SceneManager::GetSceneByName(scene) != nullptr; }

    static CuteItem* Item(SkinShop* shop, int id) {
        for (const auto& h : shop->cuteItemList()) {
            if (h.get() && h->id() == id) return h.get();
        }
        return nullptr;
    }
    static bool On(CuteItem* item, CuteItem::IMG e) {
        engine::Image* i = item ? (*item)[e] : nullptr;
        return i && i->enabled();
    }
    /// The ids of the items whose roll highlight is lit.
    static std::vector<int> Lit(SkinShop* shop) {
        std::vector<int> ids;
        for (const auto& h : shop->cuteItemList()) {
            if (On(h.get(), CuteItem::IMG::Gatcha)) ids.push_back(h->id());
        }
        return ids;
    }
    /// The model shown under a pivot (the one child not being destroyed), or nullptr.
    static engine::GameObject* Model(engine::Transform* pivot) {
        if (!pivot) return nullptr;
        for (engine::Transform* c : pivot->children()) {
            if (!c->gameObject()->destroying()) return c->gameObject();
        }
        return nullptr;
    }

    /// Unlocks every cute skin of a kind except `keepLocked`.
    static void UnlockAllBut(const std::string& kind, const std::vector<int>& keepLocked) {
        for (const auto* r : Moravel::Statics::DataBase::GetValues<Moravel::Statics::Skin>(Moravel::Statics::DataBase::TYPE_BY::ID)) {
            if (r->shop != kind || r->tap != "CUTE") continue;
            if (std::find(keepLocked.begin(), keepLocked.end(), r->id) == keepLocked.end()) User::SetSkinUnlocked(r->id);
        }
    }

    std::vector<engine::AnalyticsCall> Firebase(const std::string& event) const { return recorder->Find("firebase", "LogEvent", event); }

    std::shared_ptr<engine::AnalyticsRecorder> recorder = std::make_shared<engine::AnalyticsRecorder>();
};
