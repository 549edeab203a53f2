/*
 * Climbs the parent chain to find the scroll view around a control, and tests whether a content
 * point falls on an object.
 */
#include "engine/widget/Common.h"

#include "engine/widget/ScrollView.h"

namespace engine::widget {

ScrollView* enclosingScrollView(const display::DisplayObject* obj) {
    // The search starts at the parent, so a scroll view does not count as its own container.
    for (auto* p = obj ? obj->parent() : nullptr; p; p = p->parent())
        if (auto* sv = dynamic_cast<ScrollView*>(p)) return sv;
    return nullptr;
}

bool isWithin(const display::DisplayObject& obj, double contentX, double contentY) {
    return obj.contentBounds().contains(contentX, contentY);
}

}  // namespace engine::widget
