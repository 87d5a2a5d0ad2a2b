/*
 * Dresses the cup shooter from the player's profile. Update polls until the profile is loaded,
 * then hands over to ApplyUser once; that fills in default skins for a new player, passes the ball
 * template to PegfallManager and subscribes ApplyLook to userSkinID. ApplyLook then runs for the
 * current value and for each later change of that observable.
 */
#include "game/gameplay/shooter/BallShooter.h"

#include "engine/core/Debug.h"
#include "engine/storage/AssetDatabase.h"
#include "game/framework/statics/DataBase.h"
#include "game/framework/statics/Skin.h"
#include "game/gameplay/level/PegfallManager.h"
#include "game/metagame/profile/User.h"

namespace Script {

using engine::Debug;
using Moravel::Core::User;

void BallShooter::Start() { ballShooterAnim = gameObject()->GetComponent<engine::Animator>(); }

void BallShooter::Update() {
    if (isUserReady || !User::IsInitialize()) return;
    ApplyUser();
}

void BallShooter::ApplyUser() {
    // Set before the work, so a missing skin record or template is not tried again in every frame.
    isUserReady = true;
    Debug::Log("UserData is initialized!!!");
    userSkinID = std::make_unique<engine::ObservableValue<int>>(User::Skin());
    if (User::Skin() == -1) {
        // Cups and balls share one id space and one unlock array; the defaults 1 and 9 are two
        // entries of it.
        User::SetSkinUnlocked(defaultCupIndex);
        User::SetSkin(defaultCupIndex);
    }
    if (User::Item() == -1) {
        User::SetSkinUnlocked(defaultBallIndex);
        User::SetItem(defaultBallIndex);
    }
    ApplyBallTemplate(User::Item());
    // The callback captures this, so the subscription is held by the component. It is declared
    // after userSkinID and is therefore destroyed before it.
    userSkinDisposable = engine::Subscription();
    // An observable value gives its current value at once, then every change.
    userSkinDisposable = userSkinID->Subscribe([this](int k) { ApplyLook(k); });
}

void BallShooter::ApplyBallTemplate(int item) {
    const auto* skin = Moravel::Statics::DataBase::Get<Moravel::Statics::Skin>(item);
    if (!skin) {
        // Without a record the scene's own ball template stays.
        Debug::LogWarning("[Script.BallShooter] 공 스킨 " + std::to_string(item) +
                          " 의 레코드가 없어 기본 공 템플릿을 사용합니다.");
        return;
    }
    std::string error;
    engine::ObjectTemplate tmpl = engine::AssetDatabase::LoadTemplate(kBallFolder + skin->model, &error);
    if (!tmpl) return;  // logged by the loader; the scene's template stays
    if (auto* manager = PegfallManager::Instance.get()) {
        manager->ballPrefab = tmpl;
    } else {
        Debug::LogError("[Script.BallShooter] PegfallManager 가 없어 공 템플릿을 바꿀 수 없습니다.");
    }
}

void BallShooter::ApplyLook(int k) {
    if (k == -1) k = 1;
    Debug::Log("User cup is changed to => " + std::to_string(k) + " !!!");
    if (k >= 1 && k <= kCupCount) {
        // Skin ids start at 1 and the list at 0: cup 3 takes controller 2. A list that is too
        // short leaves the animator as it was.
        if (ballShooterAnim && static_cast<std::size_t>(k - 1) < shooterAnimControllers.size()) {
            ballShooterAnim->SetControllerPath(shooterAnimControllers[k - 1]);
        }
    } else {
        Debug::LogError("Cup skin is not exist for => " + std::to_string(k));
    }
    // Compared as signed numbers, so k = 0 gives -1 and matches no look. An id without a look
    // turns them all off.
    for (std::size_t i = 0; i < shooters.size(); ++i) {
        if (auto* look = shooters[i].get()) look->SetActive(static_cast<int>(i) == k - 1);
    }
    shownCup_ = (k >= 1 && k <= kCupCount) ? k : -1;
}

}  // namespace Script
