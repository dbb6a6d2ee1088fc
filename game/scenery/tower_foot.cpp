/*
 * On late update, moves this object so that its origin sits Height below the lowest child position
 * of the stack, changing only its y.
 */
#include "game/scenery/tower_foot.h"

#include <algorithm>
#include <limits>

namespace hr {

void TowerFoot::LateUpdate() {
    const GameObject* stack = Stack.Get();
    if (stack == nullptr || stack->transform().ChildCount() == 0) {
        return;
    }
    float lowest = std::numeric_limits<float>::max();
    const Transform& s = stack->transform();
    for (int i = 0; i < s.ChildCount(); ++i) {
        lowest = std::min(lowest, s.GetChild(i).Position().y);
    }
    glm::vec3 p = transform().Position();
    // An unchanged height skips the transform write.
    if (p.y != lowest - Height) {
        p.y = lowest - Height;
        transform().SetPosition(p);
    }
}

}  // namespace hr
