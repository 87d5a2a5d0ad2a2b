/*
 * Start fills the texts, puts the model of the skin in SKIN_ID under _pivot, hides the close
 * button and starts the routine that brings it back, while Update keeps the highlight and the
 * pivot turning. SKIN_ID must be set before the scene starts, since Start reads it for both the
 * model and the ad placement. A missing skin record is logged and leaves the pivot without a
 * model, but the texts, the close button and the prompt event are still handled.
 */
#include "game/metagame/views/SkinUnlock.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/routine/Routines.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/core/Analytics.h"
#include "game/framework/core/AnalyticsString.h"
#include "game/framework/statics/DataBase.h"
#include "game/framework/statics/ExtensionMethod.h"
#include "game/framework/statics/Skin.h"
#include "game/metagame/profile/User.h"
#include "game/metagame/views/SkinModel.h"

using Moravel::Core::Analytics;
using Moravel::Core::AnalyticsString;
using Moravel::Core::User;
using Moravel::Statics::ExtensionMethod;

namespace {
constexpr float kTurnDegreesPerSecond = 90.0f;
}

SkinUnlock::ElementCounts SkinUnlock::Counts() const { return CountsOf<SkinUnlock>(); }

void SkinUnlock::Start() {
    User::Init();
    if (engine::Text* t = (*this)[TXT::Claim]) t->text = ExtensionMethod::Locale("NEWSKIN_BTN_CLAIM");
    if (engine::Text* t = (*this)[TXT::Title]) t->text = ExtensionMethod::Locale("NEWSKIN_TITLE_UNLOCK");
    if (engine::Text* t = (*this)[TXT::LoseIt]) t->text = ExtensionMethod::Locale("NEWSKIN_BTN_LOSE_IT");

    const auto* record = Moravel::Statics::DataBase::Get<Moravel::Statics::Skin>(SKIN_ID);
    if (!record) {
        engine::Debug::LogError("[SkinUnlock.Start] no skin record for id " + std::to_string(SKIN_ID));
    } else if (engine::Transform* pivot = _pivot.get()) {
        // The model comes from the folder of the skin's own kind (cool cups exist too), held
        // still so it turns in place instead of falling out of view.
        const std::string folder = record->shop == "CUP" ? "Prefabs/Cups/" : "Prefabs/New Balls/";
        if (engine::GameObject* model = SkinModel::Show(folder + record->model, pivot)) {
            // Replaces the template scale that Show restored with a uniform 1, whether or not the
            // model has a body.
            model->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
            if (auto* body = model->GetComponent<engine::Rigidbody2D>()) body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        }
    }

    // Hidden before the routine starts, so that the activation by ShowCloseBtn comes last.
    if (engine::Button* close = (*this)[BTN::Close]) close->gameObject()->SetActive(false);
    closeDelay_ = engine::Random::Range(kCloseDelayMin, kCloseDelayMax);
    engine::Routines::Start(this, Co_ShowCloseBtn(closeDelay_));

    Analytics::EVENT_AdReward(Analytics::Ad_Action::prompt,
                              std::string(AnalyticsString::ToString(AnalyticsString::AD_Placement::unlock_cool_)) + std::to_string(SKIN_ID),
                              !User::IsRewardShown());
}

// The wait sits in a coroutine so that Start can finish and Update keeps turning the model during
// the delay.
engine::Routine SkinUnlock::Co_ShowCloseBtn(float delay) {
    co_await engine::WaitForSeconds(delay);
    ShowCloseBtn();
}

void SkinUnlock::ShowCloseBtn() {
    if (engine::Button* close = (*this)[BTN::Close]) close->gameObject()->SetActive(true);
}

void SkinUnlock::Update() {
    const float degrees = kTurnDegreesPerSecond * engine::Time::deltaTime;
    if (engine::Image* highLight = At(m_Img, IMG::HighLight)) {
        engine::Transform* t = highLight->transform();
        // The step is multiplied on the left, turning the image about its parent's z axis; the
        // pivot below has it on the right and turns about its own up axis. At 30 frames a second
        // each step is 3 degrees.
        t->SetLocalRotation(engine::Quaternion::AngleAxis(degrees, {0.0f, 0.0f, -1.0f}) * t->localRotation());
    }
    if (engine::Transform* pivot = _pivot.get()) {
        pivot->SetLocalRotation(pivot->localRotation() * engine::Quaternion::AngleAxis(degrees, engine::Vector3::up()));
    }
}

void SkinUnlock::OnButtonEvent(int buttonId) {
    if (static_cast<BTN>(buttonId) == BTN::Close) engine::SceneManager::LoadScene(kGameScene);
}
