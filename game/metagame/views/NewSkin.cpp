/*
 * Presents a skin the player has just received, or adds a step of progress towards the next one.
 * Start turns the static `from` into a state and a reward id, then SetInfo builds the matching
 * layout from them, so both must be set first. In collection mode SetReward picks the skin and
 * Co_Progress books and animates the step, ending in a Next button or the unlock scene. In the
 * claim layout SetRewardInfo puts a model under the pivot, which Update keeps turning.
 * OnButtonEvent saves the profile and picks the next scene from `from`.
 */
#include "game/metagame/views/NewSkin.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/routine/Routines.h"
#include "engine/storage/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/framework/core/Analytics.h"
#include "game/framework/core/AnalyticsString.h"
#include "game/framework/statics/DataBase.h"
#include "game/framework/statics/ExtensionMethod.h"
#include "game/framework/statics/Skin.h"
#include "game/metagame/profile/User.h"
#include "game/metagame/views/SkinModel.h"
#include "game/metagame/views/SkinUnlock.h"

using Moravel::Core::User;
using Moravel::Statics::DataBase;
using Moravel::Statics::ExtensionMethod;

namespace {
// One full turn takes four seconds.
constexpr float kTurnDegreesPerSecond = 90.0f;
// Progress is counted in percent, and this is the value at which a skin counts as collected.
constexpr int kFull = 100;

std::string Lower(std::string s) {
    // The character goes through unsigned char because std::tolower has undefined behaviour for
    // negative values other than EOF.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

NewSkin::ElementCounts NewSkin::Counts() const { return CountsOf<NewSkin>(); }

// These helpers skip an element that is not there, so a layout can list what it wants without
// checking. They switch the whole game object, children included.
void NewSkin::ShowButton(BTN b, bool on) const {
    if (engine::Button* button = At(m_Btn, b)) button->gameObject()->SetActive(on);
}
void NewSkin::ShowImage(IMG i, bool on) const {
    if (engine::Image* image = At(m_Img, i)) image->gameObject()->SetActive(on);
}
void NewSkin::ShowObject(GO g, bool on) const {
    if (engine::GameObject* go = At(m_Go, g)) go->SetActive(on);
}
void NewSkin::ShowHighLight(bool on) const {
    if (engine::RectTransform* rt = At(m_Rt, RT::HighLight)) rt->gameObject()->SetActive(on);
}
void NewSkin::SetText(TXT t, const std::string& text) const {
    if (engine::Text* label = At(m_Txt, t)) label->text = text;
}

void NewSkin::Start() {
    // The cases below read the profile, so it is initialised first.
    User::Init();
    switch (from) {
        case From::Result:
            _state = State::SKIN_COLLECT;
            SetReward();
            break;
        case From::BallShop:
            _state = State::CLAIM;
            // The ball shop's reward is read from the profile's item, while the other claim cases
            // read its skin.
            _rewardSkinID = User::Item();
            break;
        case From::SkinShop:
        case From::TreasureBox:
        case From::SkinUnlock:
            _state = State::CLAIM;
            _rewardSkinID = User::Skin();
            break;
    }
    // Over another scene: that scene's input event system serves this one too.
    if (from == From::TreasureBox) {
        if (engine::GameObject* es = _eventSystem.get()) es->SetActive(false);
    }
    SetInfo();
    SetText(TXT::Claim, ExtensionMethod::Locale("NEWSKIN_BTN_CLAIM"));
    SetText(TXT::Next, ExtensionMethod::Locale("NEWSKIN_BTN_NEXT"));
}

// Takes the first record, in the database's order, that has the SWORD tap, is still locked and
// stands below 100. With the first unlocked, the second at 100 and the third at 50, the third is
// chosen. If none fits, the id stays 0, and SetInfo, finding no record for it, shows the
// all-collected screen.
void NewSkin::SetReward() {
    _rewardSkinID = 0;
    for (const Moravel::Statics::Skin* record : DataBase::GetValues<Moravel::Statics::Skin>(DataBase::TYPE_BY::ID)) {
        if (record && record->tap == "SWORD" && !User::IsSkinUnlocked(record->id) && User::GetSkinCnt(record->id) < kFull) {
            _rewardSkinID = record->id;
            return;
        }
    }
}

void NewSkin::SetInfo() {
    switch (_state) {
        case State::SKIN_COLLECT: {
            const auto* record = DataBase::Get<Moravel::Statics::Skin>(_rewardSkinID);
            if (!record) {
                ShowAllCollected();
                return;
            }
            SetText(TXT::Title, ExtensionMethod::Locale("NEWSKIN_TITLE"));
            engine::Routines::Start(this, Co_Progress());
            ShowObject(GO::Gauge, true);
            ShowButton(BTN::Next, false);
            ShowButton(BTN::Claim, false);
            ShowButton(BTN::Unlock, false);
            if (engine::Transform* pivot = _pivot.get()) pivot->gameObject()->SetActive(false);
            ShowObject(GO::Particle, false);
            ShowImage(IMG::Reward, true);
            ShowImage(IMG::Dim, true);
            // The folder is the shop name in lower case: shop "CUP" with res "a" gives
            // "Sprites/cup/a". The extension is added separately, so the log lines show the path
            // without it.
            const std::string path = "Sprites/" + Lower(record->shop) + "/" + record->res;
            engine::Debug::Log("[NewSkin.SetInfo] reward path: " + path);
            const std::string file = path + ".png";
            const bool found = engine::Resources::Resolve(file).has_value();
            if (!found) engine::Debug::LogError("[NewSkin.SetInfo] 스프라이트를 찾을 수 없습니다. path: " + path);
            // Both images get the same picture. Dim is the copy whose fill shrinks in Co_Progress
            // as the percentage climbs.
            for (IMG i : {IMG::Dim, IMG::Reward}) {
                if (engine::Image* image = (*this)[i]) image->SetSpritePath(found ? file : "");
            }
            ShowHighLight(false);
            break;
        }
        case State::CLAIM: ShowModelLayout("NEWSKIN_TITLE_REWARD", BTN::Claim); break;
        case State::UNLOCKED:
            ShowModelLayout("NEWSKIN_TITLE_UNLOCK", BTN::Unlock);
            Moravel::Core::Analytics::EVENT_AdReward(
                Moravel::Core::Analytics::Ad_Action::prompt,
                std::string(Moravel::Core::AnalyticsString::ToString(Moravel::Core::AnalyticsString::AD_Placement::unlock_cool_)) +
                    std::to_string(_rewardSkinID),
                !User::IsRewardShown());
            break;
        case State::NONE: break;
    }
}

// Comparing with `button` shows the requested one of Claim and Unlock and hides the other, so
// switching layouts leaves no stale button. If SetRewardInfo finds no record or pivot it logs an
// error, and the title and button still appear.
void NewSkin::ShowModelLayout(const char* titleKey, BTN button) {
    SetText(TXT::Title, ExtensionMethod::Locale(titleKey));
    ShowObject(GO::Gauge, false);
    ShowButton(BTN::Next, false);
    ShowButton(BTN::Claim, button == BTN::Claim);
    ShowButton(BTN::Unlock, button == BTN::Unlock);
    ShowImage(IMG::Reward, false);
    ShowImage(IMG::Dim, false);
    SetRewardInfo();
    ShowHighLight(true);
}

void NewSkin::ShowAllCollected() {
    // Nothing left to collect: say so, leave the profile as it is and let the player go on.
    SetText(TXT::Title, ExtensionMethod::Locale(kAllCollectedKey));
    SetText(TXT::Prgress, "");
    ShowObject(GO::Gauge, false);
    ShowButton(BTN::Next, true);
    ShowButton(BTN::Claim, false);
    ShowButton(BTN::Unlock, false);
    if (engine::Transform* pivot = _pivot.get()) pivot->gameObject()->SetActive(false);
    ShowObject(GO::Particle, false);
    ShowImage(IMG::Reward, false);
    ShowImage(IMG::Dim, false);
    ShowHighLight(false);
}

void NewSkin::SetRewardInfo() {
    const auto* record = DataBase::Get<Moravel::Statics::Skin>(_rewardSkinID);
    if (!record) {
        engine::Debug::LogError("[NewSkin.SetRewardInfo] no skin record for id " + std::to_string(_rewardSkinID));
        return;
    }
    engine::Transform* root = _pivotRoot.get();
    engine::Transform* pivot = _pivot.get();
    if (!root || !pivot) {
        engine::Debug::LogError("[NewSkin.SetRewardInfo] _pivotRoot or _pivot is not set on \"" + name() + "\"");
        return;
    }
    // The cup model is put in place while root and pivot are unrotated. The 30 degree tilt of the
    // root is set only afterwards, and the pivot starts its turn from zero.
    if (record->shop == "CUP") {
        root->SetLocalRotation(engine::Quaternion::identity());
        ShowObject(GO::Particle, true);
        pivot->gameObject()->SetActive(true);
        pivot->SetLocalRotation(engine::Quaternion::identity());
        RefreshCurrentSkin(_rewardSkinID);
        root->SetLocalRotation(engine::Quaternion::Euler(-30.0f, 0.0f, 0.0f));
    } else if (record->shop == "BALL") {
        root->SetLocalRotation(engine::Quaternion::identity());
        ShowObject(GO::Particle, true);
        pivot->gameObject()->SetActive(true);
        // A ball gets no tilt. The pivot's current rotation is set aside while the model is placed
        // and then put back, so the turn goes on from the same angle.
        const engine::Quaternion kept = pivot->localRotation();
        pivot->SetLocalRotation(engine::Quaternion::identity());
        RefreshCurrentSkin(_rewardSkinID);
        pivot->SetLocalRotation(kept);
    }
}

void NewSkin::RefreshCurrentSkin(int skinId) {
    engine::Transform* pivot = _pivot.get();
    const auto* record = DataBase::Get<Moravel::Statics::Skin>(skinId);
    if (!pivot || !record) return;
    // The old model goes before the new one is loaded, so two never share the pivot. If loading
    // fails, the pivot is left empty.
    SkinModel::Clear(pivot);
    const std::string folder = record->shop == "CUP" ? "Prefabs/Cups/" : "Prefabs/New Balls/";
    engine::GameObject* model = SkinModel::Show(folder + record->model, pivot);
    if (!model) return;
    // A kinematic body is not moved by gravity, so the model stays on the pivot instead of
    // falling. Models with a body are also shown at twice the unit scale, while those without one
    // keep their own.
    if (auto* body = model->GetComponent<engine::Rigidbody2D>()) {
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        model->transform()->SetLocalScale({2.0f, 2.0f, 2.0f});
    }
}

engine::Routine NewSkin::Co_Progress() {
    float p = 0.0f;
    // Read before the increase below, so the gauge starts from the old value.
    const int s = User::GetSkinCnt(_rewardSkinID);
    // The sum is made in long long so it cannot overflow, then capped: 90 plus 25 gives 100, not
    // 115.
    const int e = static_cast<int>(std::min<long long>(static_cast<long long>(s) + _skinIncreaseValue, kFull));
    // The step is booked before the animation starts, so leaving early does not lose it:
    // OnButtonEvent saves the profile on the way out.
    User::IncreaseSkinCnt(_rewardSkinID, _skinIncreaseValue);
    engine::Text* label = (*this)[TXT::Prgress];
    engine::Image* gaugeOn = (*this)[IMG::GaugeOn];
    engine::Image* dim = (*this)[IMG::Dim];
    while (p <= 1.0f) {
        p += engine::Time::deltaTime;
        // From 25 to 50, p = 0.5 gives 37.5: the label reads "37%", the gauge fills to 0.375 and
        // Dim covers 0.625. The clamp stops the last frame from passing the target.
        const float v = static_cast<float>(s) + static_cast<float>(e - s) * std::clamp(p, 0.0f, 1.0f);
        if (label) label->text = std::to_string(static_cast<int>(v)) + "%";
        if (gaugeOn) gaugeOn->fillAmount = v / 100.0f;
        if (dim) dim->fillAmount = 1.0f - v / 100.0f;
        co_await engine::WaitForNextFrame();
    }
    if (label) label->text = std::to_string(e) + "%";
    if (gaugeOn) gaugeOn->fillAmount = static_cast<float>(e) / 100.0f;
    if (e < kFull) {
        ShowButton(BTN::Next, true);
    } else {
        // The unlock scene is told its skin through a static, so this is set before the load is
        // requested.
        SkinUnlock::SKIN_ID = _rewardSkinID;
        engine::SceneManager::LoadScene(kSkinUnlockScene);
    }
    User::Save();
}

void NewSkin::Update() {
    const float degrees = kTurnDegreesPerSecond * engine::Time::deltaTime;
    if (engine::RectTransform* highLight = At(m_Rt, RT::HighLight)) {
        engine::Transform* t = highLight->transform();
        // Multiplying on the left turns the highlight about the parent's axis, whereas the pivot
        // below multiplies on the right and turns about its own up axis. A frame of 0.02 seconds
        // adds 1.8 degrees to either.
        t->SetLocalRotation(engine::Quaternion::AngleAxis(degrees, {0.0f, 0.0f, -1.0f}) * t->localRotation());
    }
    if (engine::Transform* pivot = _pivot.get()) {
        pivot->SetLocalRotation(pivot->localRotation() * engine::Quaternion::AngleAxis(degrees, engine::Vector3::up()));
    }
    // Escape acts as Claim in every mode, even while that button is hidden, so it also leaves
    // during the progress animation.
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnButtonEvent(static_cast<int>(BTN::Claim));
}

void NewSkin::OnButtonEvent(int buttonId) {
    const auto button = static_cast<BTN>(buttonId);
    // Next and Claim lead to the same place. Other ids, Unlock among them, end here without saving
    // or changing scene.
    if (button != BTN::Next && button != BTN::Claim) return;
    User::Save();
    switch (from) {
        case From::Result:
        case From::SkinUnlock:
        case From::BallShop: engine::SceneManager::LoadScene(kGameScene); break;
        // The treasure box opens this screen on top of its own scene, so unloading this one is
        // enough to return. The other origins load their target scene.
        case From::TreasureBox: engine::SceneManager::UnloadSceneAsync(kSceneName); break;
        case From::SkinShop: engine::SceneManager::LoadScene(kShopScene); break;
    }
}
