/*
 * Start builds the items from the skin table for the kind in SkinShop::shop, then sets the
 * selection marks, the unlock button's look and the turning model from the profile in User. The
 * random button leads through OnButtonEvent to UnlockRandom, which draws the spins, pays, saves
 * and starts CO_Random to play the roll and end in ShowNewSkin. _gachaTargetList is the locked
 * part of _cuteItemList, rebuilt by RefreshBtns. Touches take a separate path, from Update through
 * ResetScrollPosition to Co_Scroll.
 */
#include "game/metagame/views/SkinShop.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/storage/AssetDatabase.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/framework/core/Analytics.h"
#include "game/framework/core/AnalyticsString.h"
#include "game/framework/statics/DataBase.h"
#include "game/framework/statics/ExtensionMethod.h"
#include "game/framework/statics/RemoteConfig.h"
#include "game/framework/statics/Skin.h"
#include "game/framework/util/ExtensionMethod.h"
#include "game/metagame/profile/User.h"
#include "game/metagame/views/CoinHud.h"
#include "game/metagame/views/CuteItem.h"
#include "game/metagame/views/NewSkin.h"
#include "game/metagame/views/PageDots.h"
#include "game/metagame/views/SkinModel.h"

using Moravel::Core::Analytics;
using Moravel::Core::AnalyticsString;
using Moravel::Core::User;
using Moravel::Statics::DataBase;

namespace {
constexpr const char* kPriceKey = "RANDOM_UNLOCK_COST";
constexpr float kTurnDegreesPerSecond = 90.0f;
constexpr float kGlideSpeed = 3.3f;
constexpr float kTouchSlopPixels = 10.0f;
}  // namespace

SkinShop::ElementCounts SkinShop::Counts() const { return CountsOf<SkinShop>(); }

const char* SkinShop::ToString(ESHOP page) { return page == ESHOP::BALL ? "BALL" : "CUP"; }
std::string SkinShop::ModelFolder(ESHOP page) { return page == ESHOP::BALL ? "Prefabs/New Balls/" : "Prefabs/Cups/"; }
std::string SkinShop::PictureFolder(ESHOP page) { return page == ESHOP::BALL ? "Sprites/ball/" : "Sprites/cup/"; }

// Returns -1 when the setting has no record, and callers take any negative price as the random
// unlock being off. A price of 0 still counts as a price.
int SkinShop::Price() {
    const auto* record = DataBase::Get<Moravel::Statics::RemoteConfig>(kPriceKey);
    if (!record) return -1;
    return Moravel::Util::ExtensionMethod::IntValue(record->value);
}

int SkinShop::Chosen() { return shop == ESHOP::BALL ? User::Item() : User::Skin(); }

void SkinShop::SetChosen(int id) {
    if (shop == ESHOP::BALL) {
        User::SetItem(id);
    } else {
        User::SetSkin(id);
    }
}

// The profile is initialised before the steps that read it. SetItems must come before
// RefreshItems, RefreshBtns and the childCount test, which all depend on the items it places.
void SkinShop::Start() {
    User::Init();
    if (PageDots* dots = _cuteDots.get()) dots->SetPage(1);
    RefreshText();
    SetItems();
    RefreshItems();
    RefreshBtns();
    SetCuteView();
    engine::RectTransform* right = (*this)[RT::CuteContainer_R];
    if (!right || right->transform()->childCount() == 0) {
        // One page only: nothing to swipe to.
        if (engine::ScrollRect* scroll = _cuteScroll.get()) scroll->SetEnabled(false);
        if (PageDots* dots = _cuteDots.get()) dots->gameObject()->SetActive(false);
    }
    Analytics::LogFirebase("visit_shop");
}

void SkinShop::OnDestroy() {
    _cuteItemList.clear();
    _gachaTargetList.clear();
}

void SkinShop::RefreshText() {
    const int price = Price();
    if (price < 0) engine::Debug::LogError("[SkinShop.RefreshText] the remote setting \"" + std::string(kPriceKey) + "\" is missing or negative; the random unlock is off");
    if (engine::Text* t = (*this)[TXT::UnlockCost]) t->text = price < 0 ? "-" : CoinHud::FormatCoin(price);
    if (engine::Text* t = (*this)[TXT::RandomUnlock]) t->text = Moravel::Statics::ExtensionMethod::Locale("SKINSHOP_BTN_UNLOCK");
}

void SkinShop::SetItems() {
    CuteItem* templateItem = _cuteItem.get();
    engine::RectTransform* left = (*this)[RT::CuteContainer_L];
    engine::RectTransform* right = (*this)[RT::CuteContainer_R];
    if (!templateItem || !left || !right) {
        engine::Debug::LogError("[SkinShop.SetItems] the item template or a page container is not set on \"" + name() + "\"");
        return;
    }
    const std::string kind = ToString(shop);
    int k = 0;
    for (const Moravel::Statics::Skin* record : DataBase::GetValues<Moravel::Statics::Skin>(DataBase::TYPE_BY::ID)) {
        if (!record || record->shop != kind || record->tap != "CUTE") continue;
        CuteItem* item = templateItem;
        // The first matching record reuses the scene's own template item and later ones clone it,
        // so a single match instantiates nothing.
        if (k > 0) {
            engine::GameObject* copy = engine::GameObject::Instantiate(*templateItem->gameObject());
            item = copy ? copy->GetComponent<CuteItem>() : nullptr;
            if (!item) continue;
        }
        ++k;
        _cuteItemList.emplace_back(item);
        // The left page fills first: while it has 0 to 5 children the item goes left, and from 6
        // on it goes right, where no limit is checked.
        engine::Transform* page = left->transform()->childCount() > kItemsPerPage - 1 ? right->transform() : left->transform();
        engine::Transform* t = item->transform();
        if (t->parent() != page) t->SetParent(page, false);
        t->SetLocalScale({1.0f, 1.0f, 1.0f});
        t->SetLocalPosition({0.0f, 0.0f, 0.0f});
        item->SetInfo(record->id, record->res);
        item->gameObject()->SetActive(true);
    }
}

void SkinShop::RefreshItems() {
    const int chosen = Chosen();
    for (const auto& h : _cuteItemList) {
        CuteItem* item = h.get();
        if (!item) continue;
        item->RefreshStatus();
        if (item->id() == chosen) {
            item->ShowSelectedImage();
        } else {
            item->HideSelectedImage();
        }
    }
}

void SkinShop::RefreshGachaList() {
    _gachaTargetList.clear();
    for (const auto& h : _cuteItemList) {
        if (h.get() && h->status() == CuteItem::Status::LOCKED) _gachaTargetList.push_back(h);
    }
}

void SkinShop::RefreshBtns() {
    // The list is rebuilt first because an empty one also dims the button. Dimming changes only
    // the look, so UnlockRandom repeats the checks. At a price of 100, 99 coins give 0.5 and 100
    // coins give 1.0 if a locked item remains.
    RefreshGachaList();
    const int price = Price();
    const float alpha = price >= 0 && User::Coin() >= price && !_gachaTargetList.empty() ? 1.0f : 0.5f;
    const engine::Color c{1.0f, 1.0f, 1.0f, alpha};
    if (engine::Image* i = (*this)[IMG::RandomBtn]) i->color = c;
    if (engine::Image* i = (*this)[IMG::IconCoin]) i->color = c;
    if (engine::Text* t = (*this)[TXT::RandomUnlock]) t->color = c;
    if (engine::Text* t = (*this)[TXT::UnlockCost]) t->color = c;
}

void SkinShop::SetCuteView() {
    if (engine::GameObject* view = (*this)[GO::CuteView]) view->SetActive(true);
    RefreshItems();
    if (shop == ESHOP::BALL) {
        // -1 is taken as no choice yet and is replaced before the model lookup: id 9 for balls, id
        // 1 for cups.
        if (User::Item() == -1) User::SetItem(9);
        RefreshCurrentSkin(User::Item());
    } else {
        if (User::Skin() == -1) User::SetSkin(1);
        RefreshCurrentSkin(User::Skin());
    }
}

void SkinShop::RefreshCurrentSkin(int skinId) {
    engine::Transform* pivot = _skinPivot.get();
    if (!pivot) {
        engine::Debug::LogError("[SkinShop.RefreshCurrentSkin] _skinPivot is not set on \"" + name() + "\"");
        return;
    }
    // Clearing comes before the lookups, so an unknown id or unreadable template leaves the pivot
    // empty instead of showing the previous skin.
    SkinModel::Clear(pivot);
    const auto* record = DataBase::Get<Moravel::Statics::Skin>(skinId);
    if (!record) {
        engine::Debug::LogError("[SkinShop.RefreshCurrentSkin] no skin record for id " + std::to_string(skinId));
        return;
    }
    engine::GameObject* model = SkinModel::Show(ModelFolder(shop) + record->model, pivot);
    if (!model) return;
    // A kinematic body is not pulled down by gravity, so the model stays at the pivot. Only models
    // with a body get the fixed scale of 2; others keep the template scale set by Show.
    if (auto* body = model->GetComponent<engine::Rigidbody2D>()) {
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        model->transform()->SetLocalScale({2.0f, 2.0f, 2.0f});
    }
}

// Locked ids are ignored. The loop marks this item and unmarks the others without the
// RefreshStatus calls that RefreshItems makes.
void SkinShop::OnSelectCuteItem(int id) {
    if (!User::IsSkinUnlocked(id)) return;
    SetChosen(id);
    RefreshCurrentSkin(id);
    for (const auto& h : _cuteItemList) {
        if (CuteItem* item = h.get()) {
            if (item->id() == id) {
                item->ShowSelectedImage();
            } else {
                item->HideSelectedImage();
            }
        }
    }
}

void SkinShop::OnSelectCoolItem(int id) {
    if (!User::IsSkinUnlocked(id)) return;
    SetChosen(id);
    RefreshCurrentSkin(id);
}

void SkinShop::OnButtonEvent(int buttonId) {
    switch (static_cast<BTN>(buttonId)) {
        case BTN::Random: UnlockRandom(); break;
        case BTN::Close:
            User::Save();
            engine::SceneManager::LoadScene(kGameScene);
            break;
        default: break;
    }
}

void SkinShop::UnlockRandom() {
    // CO_Random holds the lock until the roll is over, so a press meanwhile neither draws nor
    // charges.
    if (_inputLock) return;
    if (_gachaTargetList.empty()) {
        engine::Debug::Log("[SkinShop.UnlockRandom] every skin of this page is unlocked already");
        return;
    }
    const int price = Price();
    if (price < 0) {
        engine::Debug::Log("[SkinShop.UnlockRandom] the random unlock has no price; nothing is sold");
        return;
    }
    if (User::Coin() < price) {
        engine::Debug::Log("[SkinShop.UnlockRandom] not enough coins: " + std::to_string(User::Coin()) + " of " + std::to_string(price));
        return;
    }
    // The winner is drawn when the coins are paid, and the payment and the unlock are written in
    // one go: an app killed during the roll has either both or neither.
    const std::vector<int> spins = DrawSpins(static_cast<int>(_gachaTargetList.size()));
    // The last spin's index names the winner: spins ending in 2 unlock the third item of the list.
    CuteItem* winner = _gachaTargetList[static_cast<std::size_t>(spins.back())].get();
    User::SetCoin(User::Coin() - price);
    if (winner) User::SetSkinUnlocked(winner->id());
    User::Save();
    Analytics::Event_UseCoin(AnalyticsString::COIN, price, AnalyticsString::ToString(AnalyticsString::ItemType::buy),
                             AnalyticsString::ToString(AnalyticsString::ItemID::RandomUnlock));
    RefreshBtns();
    engine::Routines::Start(this, CO_Random(spins));
}

std::vector<int> SkinShop::DrawSpins(int count) {
    if (count < 2) return {0};
    // Drawn from the last spin back, each spin unlike the one after it: the highlight never
    // stays on one item two spins running and the last spin lights the winner.
    std::vector<int> spins(kSpins);
    spins[kSpins - 1] = engine::Random::Range(0, count);
    for (int s = kSpins - 2; s >= 0; --s) {
        // Draws among the count - 1 other items and steps over the one lit next. With count 4 and
        // the later spin at 2, a draw of 0, 1 or 2 becomes 0, 1 or 3. This relies on the integer
        // Range leaving out its upper bound.
        int index = engine::Random::Range(0, count - 1);
        if (index >= spins[static_cast<std::size_t>(s + 1)]) ++index;
        spins[static_cast<std::size_t>(s)] = index;
    }
    return spins;
}

// Plays spins that were already paid for and saved by UnlockRandom, then makes the last one lit
// the choice through ShowNewSkin. The vector is taken by value because the coroutine outlives the
// caller's local.
engine::Routine SkinShop::CO_Random(std::vector<int> spins) {
    _inputLock = true;
    engine::Handle<CuteItem> target;
    int cnt = kSpins;
    float interval = 0.2f;
    // The spins index this list as it stood when they were drawn, so it must hold the same items
    // in the same order here. The copy keeps the indices valid through the waits, even if
    // RefreshGachaList rebuilds the member.
    const std::vector<engine::Handle<CuteItem>> candidates = _gachaTargetList;
    if (candidates.size() >= 2) {
        for (int s = 1; s <= kSpins; ++s) {
            cnt = kSpins - s;
            for (const auto& h : candidates) {
                if (CuteItem* item = h.get()) item->HideGachaLight();
            }
            target = candidates[static_cast<std::size_t>(spins[static_cast<std::size_t>(s - 1)])];
            rollTarget_ = target.get() ? target->id() : 0;
            if (CuteItem* item = target.get()) item->ShowGachaLight();
            // Spins 1 to 3 wait 0.2 s each. From spin 4, where cnt is 4, each wait grows by 0.1 s,
            // giving 0.3, 0.4, 0.5, 0.6 and 0.7 s, which brings the total to 3.1 s.
            if (cnt <= 4) interval += 0.1f;
            co_await engine::WaitForSeconds(interval);
        }
    } else if (candidates.size() == 1) {
        target = candidates.front();
        rollTarget_ = target.get() ? target->id() : 0;
    }
    // The handle is read again because the item may have gone during the last wait; id 0 then
    // skips the model refresh below.
    const int id = target.get() ? target->id() : 0;
    if (CuteItem* item = target.get()) {
        item->HideGachaLight();
        item->RefreshStatus();
        User::SetSkinUnlocked(id);
        ShowNewSkin(id);
    }
    _inputLock = false;
    RefreshItems();
    if (id != 0) RefreshCurrentSkin(id);
}

// The choice, NewSkin::from and the save all come before the scene load, so they are settled when
// the next screen starts.
void SkinShop::ShowNewSkin(int id) {
    SetChosen(id);
    NewSkin::from = shop == ESHOP::BALL ? NewSkin::From::BallShop : NewSkin::From::SkinShop;
    User::Save();
    engine::SceneManager::LoadScene(kNewSkinScene);
}

void SkinShop::Update() {
    const float degrees = kTurnDegreesPerSecond * engine::Time::deltaTime;
    const engine::Quaternion turn = engine::Quaternion::AngleAxis(degrees, engine::Vector3::up());
    for (engine::Transform* pivot : {_skinPivot.get(), _swordPivot.get()}) {
        // Multiplying on the right turns the pivot about its own up axis, by 1.5 degrees a frame
        // at 60 frames a second.
        if (pivot) pivot->SetLocalRotation(pivot->localRotation() * turn);
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnButtonEvent(static_cast<int>(BTN::Close));
    if (engine::Input::touchCount() > 0) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        if (touch.phase == engine::TouchPhase::Began) {
            if (engine::ScrollRect* scroll = _cuteScroll.get()) _cuteScrollBegin = scroll->horizontalNormalizedPosition();
            _prvTouch = {touch.position.x, touch.position.y, 0.0f};
            touchSeen_ = true;
        } else if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
            // A touch that began before the shop opened (the press on the title's button) has no
            // start here and moves no page.
            const engine::Vector3 at{touch.position.x, touch.position.y, 0.0f};
            // The straight screen distance counts: 6 across and 9 up is about 10.8 pixels and
            // moves a page, while a tap that shifts by 10 or less leaves the scroll alone.
            if (touchSeen_ && (at - _prvTouch).magnitude() > kTouchSlopPixels) ResetScrollPosition();
            touchSeen_ = false;
        }
    }
}

void SkinShop::ResetScrollPosition() {
    engine::RectTransform* right = (*this)[RT::CuteContainer_R];
    engine::ScrollRect* scroll = _cuteScroll.get();
    if (!right || right->transform()->childCount() == 0 || !scroll || !scroll->gameObject()->activeInHierarchy()) return;
    // The direction since the touch began decides, not the distance: a move from 0.0 to 0.1 glides
    // on to 1.0, and one from 1.0 to 0.9 glides back to 0.0.
    const float target = scroll->horizontalNormalizedPosition() < _cuteScrollBegin ? 0.0f : 1.0f;
    // Two glides at once would write different positions to the same scroll, so the running one is
    // stopped first.
    if (coScroll_) engine::Routines::Stop(coScroll_);
    coScroll_ = engine::Routines::Start(this, Co_Scroll(scroll, target));
    if (PageDots* dots = _cuteDots.get()) dots->SetPage(static_cast<int>(target) + 1);
}

engine::Routine SkinShop::Co_Scroll(engine::ScrollRect* sr, float e) {
    // The scroll rect can be destroyed between frames, so the loop goes through a handle and ends
    // when it is gone. The raw pointer is read only before the first wait and must not be null.
    engine::Handle<engine::ScrollRect> scroll(sr);
    const float s = sr->horizontalNormalizedPosition();
    float p = 0.0f;
    while (p <= 1.0f) {
        // At 3.3 per second the glide takes about 0.3 s. p oversteps 1 on the last pass, for
        // example 0.98 + 0.055, and the clamp makes that pass land on e.
        p += engine::Time::deltaTime * kGlideSpeed;
        if (engine::ScrollRect* r = scroll.get()) {
            // Cancels leftover swipe speed, which would otherwise pull against the glide.
            r->StopMovement();
            r->SetHorizontalNormalizedPosition(s + (e - s) * std::clamp(p, 0.0f, 1.0f));
        } else {
            co_return;
        }
        co_await engine::WaitForNextFrame();
    }
}
