/*
 * Sets all four dot images on each call, so the previous page's dot goes out without any
 * remembered state; images not found are skipped.
 */
#include "game/metagame/views/PageDots.h"

#include "engine/ui/Image.h"

PageDots::ElementCounts PageDots::Counts() const { return CountsOf<PageDots>(); }

void PageDots::SetPage(int page) {
    if (engine::Image* i = (*this)[IMG::DotGrey_1]) i->SetEnabled(true);
    if (engine::Image* i = (*this)[IMG::DotGrey_2]) i->SetEnabled(true);
    if (engine::Image* i = (*this)[IMG::Dot_1]) i->SetEnabled(page == 1);
    if (engine::Image* i = (*this)[IMG::Dot_2]) i->SetEnabled(page == 2);
}
