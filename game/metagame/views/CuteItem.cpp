/*
 * Shows one skin in the shop and reflects its lock state from the profile. SetInfo gives the item
 * its id and RefreshStatus turns that id into a status, a tint and the Active image. A press goes
 * to the owning shop with the id, and the shop can drive the selection and roll marks through the
 * show and hide calls.
 */
#include "game/metagame/views/CuteItem.h"

#include "engine/core/Debug.h"
#include "engine/ui/Image.h"
#include "game/metagame/profile/User.h"
#include "game/metagame/views/SkinShop.h"

using Moravel::Core::User;

CuteItem::ElementCounts CuteItem::Counts() const { return CountsOf<CuteItem>(); }

void CuteItem::SetInfo(int inId, const std::string& inRes) {
    if (id_ == 0) {
        if (engine::Image* picture = (*this)[IMG::Item]) picture->SetSpritePath(SkinShop::PictureFolder(SkinShop::shop) + inRes + ".png");
    }
    // Stored after the picture check, which relies on the id still being 0, and before
    // RefreshStatus, which looks the skin up by it.
    id_ = inId;
    RefreshStatus();
}

void CuteItem::RefreshStatus() {
    const bool unlocked = User::IsSkinUnlocked(id_);
    status_ = unlocked ? Status::UNLOCKED : Status::LOCKED;
    SetImage(IMG::Active, unlocked);
    if (engine::Image* picture = (*this)[IMG::Item]) {
        picture->color = unlocked ? engine::Color{1.0f, 1.0f, 1.0f, 1.0f} : engine::Color{0.0f, 0.0f, 0.0f, 0.5f};
    }
}

void CuteItem::SetImage(IMG e, bool on) {
    if (engine::Image* i = (*this)[e]) i->SetEnabled(on);
}

void CuteItem::ShowGachaLight() { SetImage(IMG::Gatcha, true); }
void CuteItem::HideGachaLight() { SetImage(IMG::Gatcha, false); }
void CuteItem::ShowSelectedImage() { SetImage(IMG::Select, true); }
void CuteItem::HideSelectedImage() { SetImage(IMG::Select, false); }

void CuteItem::OnButtonEvent(int) {
    if (SkinShop* shop = owner.get()) {
        shop->OnSelectCuteItem(id_);
    } else {
        engine::Debug::LogError("[CuteItem.OnButtonEvent] the item \"" + name() + "\" has no shop (owner)");
    }
}
