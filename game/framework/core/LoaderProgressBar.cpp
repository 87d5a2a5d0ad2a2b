/*
 * Passes Loader::Progress on to the image; an unset handle skips the frame.
 */
#include "game/framework/core/LoaderProgressBar.h"

namespace Moravel::Core {

void LoaderProgressBar::Update() {
    if (!loader || !fill) return;
    fill->fillAmount = loader->Progress();
}

}  // namespace Moravel::Core
