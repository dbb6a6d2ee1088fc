/*
 * Turns the roof strip bared by a cut into a coloured park, and clears it when the floor is
 * recycled. Engine events reach every live generator alike; the one whose floor matches claims
 * engine.parkGenerator and acts. CreatePark places the panel, ParkScaleAnimation grows it, and the
 * end of that tween runs ShowParkProperties, which measures the strip, chooses a prop and ends in
 * DrawLawn. ParkSize and ParkPosition carry the strip's measure between those steps, so their
 * order matters.
 */
#include "game/scenery/park_generator.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween.h"
#include "game/core/game_types.h"
#include "game/core/stack_engine.h"
#include "game/scenery/park_database.h"
#include "game/skins/building_skinner.h"

namespace hr {
namespace {

// Props are laid out first far from the tower, so they never show for a frame in the open.
constexpr glm::vec3 SPAWN_POSITION{1000.0f, 1000.0f, 1000.0f};
// Props are authored for a full-size floor, whose height is a third of its width and depth.
constexpr float TURNED_PROP_HEIGHT_SCALE = 3.5f;
// Leaves half a percent of the roof free along each edge; the reset panel uses the same scale.
constexpr float GROWN_PANEL_SCALE = 0.99f;
// A strip measured through the panel's turn can come out a rounding error short of its class.
constexpr float SIZE_TOLERANCE = 1e-4f;

// The list is a pointer to member, so one constant table serves all generators and each reads its
// own lists through it.
struct SizeClass {
    float minSize;
    std::vector<ObjectRef<GameObject>> ParkGenerator::*list;
};
// Largest first, because ShowParkProperties stops at the first class that fits.
constexpr SizeClass SIZE_CLASSES[] = {
    {1.7f, &ParkGenerator::BigSizePark},
    {1.2f, &ParkGenerator::MidSizePark},
    {0.6f, &ParkGenerator::SmallSizePark},
};

void SetMainColor(GameObject* obj, glm::vec4 color) {
    if (obj == nullptr) {
        return;
    }
    if (MeshRenderer* r = obj->GetComponent<MeshRenderer>()) {
        r->GetMaterial().SetColor("_Color", color);
    }
}

// Destroys what lies below `node`, sparing objects that carry the root's own name.
void ClearBelow(Transform& node, const std::string& rootName) {
    for (Transform* child : node.Children()) {
        GameObject& obj = child->gameObject();
        if (obj.Name() != rootName) {
            Destroy(obj);
        } else {
            // A child named like the root is kept, but its own children are cleared by the same
            // rule.
            ClearBelow(*child, rootName);
        }
    }
}

}  // namespace

void ParkGenerator::Awake() {
    if (!Park && gameObject().transform().ChildCount() > 0) {
        Park = &gameObject().transform().GetChild(0).gameObject();
    }
    if (!skinController) {
        if (GameObject* obj = GameObject::Find("BuildingSkinner")) {
            skinController = obj->GetComponent<BuildingSkinner>();
        }
    }
    if (!parkDatabase) {
        if (GameObject* obj = GameObject::Find("ParkDatabase")) {
            parkDatabase = obj->GetComponent<ParkDatabase>();
        }
    }
    // The event names only the engine, so each generator checks whether the second floor is its
    // own object or a parent of it. A filled engine.parkGenerator means the engine already has its
    // park, and the strip is left alone.
    stripLaid_ = StackEngine::OnParkStripLaid.Subscribe([this](StackEngine& engine) {
        GameObject* second = engine.secondTile.Get();
        GameObject* top = engine.topTile.Get();
        if (second == nullptr || top == nullptr || IsDestroyed() || !IsOn(*second) ||
            engine.parkGenerator) {
            return;
        }
        engine.parkGenerator = this;
        CreatePark(engine.isMoveOnX, top->transform(), second->transform());
    });
    floorRecycled_ =
        StackEngine::OnFloorRecycled.Subscribe([this](StackEngine& engine, GameObject& floor) {
            // Unlike the strip event, this one needs the generator to sit on the floor object
            // itself; a parent does not count.
            if (&floor != &gameObject() || IsDestroyed() || engine.parkGenerator) {
                return;
            }
            engine.parkGenerator = this;
            ResetPark();
        });
}

// Both handlers capture this, so they must not outlive the component.
void ParkGenerator::OnDestroy() {
    stripLaid_.Reset();
    floorRecycled_.Reset();
}

bool ParkGenerator::IsOn(const GameObject& floor) const {
    for (const Transform* t = &transform(); t != nullptr; t = t->Parent()) {
        if (&t->gameObject() == &floor) {
            return true;
        }
    }
    return false;
}

// Returns a reference, which is why the fallback is static: it has to live on after the call.
const BuildingSkin& ParkGenerator::SelectedSkin() const {
    // Without a skin the first park shows, with a green lawn and a white border.
    static const BuildingSkin FALLBACK{};
    if (const BuildingSkinner* skinner = skinController.Get()) {
        if (const BuildingSkin* skin = skinner->GetSelectedBuildingData()) {
            return *skin;
        }
    }
    return FALLBACK;
}

// Killing the panel's tweens also stops the sequence whose completion would place a prop.
void ParkGenerator::StopTweens() {
    if (GameObject* panel = Park.Get()) {
        Tweens::Kill(*panel);
    }
    if (GameObject* lawn = ParkLawn.Get()) {
        Tweens::Kill(*lawn);
    }
}

void ParkGenerator::CreatePark(bool isMoveOnX, Transform& topTile, Transform& secondTile) {
    GameObject* panel = Park.Get();
    if (panel == nullptr) {
        return;
    }
    StopTweens();
    const glm::vec4 border = SelectedSkin().SkinParkBorderColor;
    // Both start in the border colour. Only the lawn changes later, in DrawLawn, so the panel
    // keeps this colour around it.
    SetMainColor(ParkLawn.Get(), border);
    SetMainColor(panel, border);

    const glm::vec3 top = topTile.LocalScale();
    const glm::vec3 second = secondTile.LocalScale();
    const glm::vec2 ratio{top.x / second.x, top.z / second.z};
    Transform& t = panel->transform();
    // Zeroed before the ratio tests, so that an early return leaves the panel hidden. A top floor
    // covering 0.8 of the one below ends that way.
    t.SetLocalScale(glm::vec3(0.0f));
    t.SetLocalPosition(glm::vec3(0.0f));

    const glm::vec3 topPos = topTile.LocalPosition();
    const glm::vec3 secondPos = secondTile.LocalPosition();
    if (isMoveOnX) {
        if (ratio.y >= NO_PARK_RATIO) {
            return;
        }
        // Half the strip's width, since the panel is placed by its middle. A top floor covering
        // 0.6 leaves a strip of 0.4, so this is 0.2; with the top floor toward -Z the middle lands
        // at 0.3 and the panel spans 0.1 to 0.5. Toward +Z it is mirrored to -0.3.
        const float uncovered = (1.0f - ratio.y) * 0.5f;
        if (topPos.z < secondPos.z) {
            t.SetLocalPosition({0.0f, PARK_HEIGHT, 0.5f - uncovered});
        } else if (topPos.z > secondPos.z) {
            t.SetLocalPosition({0.0f, PARK_HEIGHT, uncovered - 0.5f});
        }
        // The share of the floor's Z goes into y because the panel's own Y runs along it. The flag
        // is the opposite of isMoveOnX: it names the axis of the last cut, not of the next slide.
        ParkScaleAnimation({1.0f, 1.0f - ratio.y, 1.0f}, false);
    } else {
        if (ratio.x >= NO_PARK_RATIO) {
            return;
        }
        const float uncovered = (1.0f - ratio.x) * 0.5f;
        if (topPos.x < secondPos.x) {
            t.SetLocalPosition({0.5f - uncovered, PARK_HEIGHT, 0.0f});
        } else if (topPos.x > secondPos.x) {
            t.SetLocalPosition({uncovered - 0.5f, PARK_HEIGHT, 0.0f});
        }
        ParkScaleAnimation({1.0f - ratio.x, 1.0f, 1.0f}, true);
    }
}

void ParkGenerator::ParkScaleAnimation(glm::vec3 scaleTo, bool moveOnX) {
    GameObject* panel = Park.Get();
    if (panel == nullptr) {
        return;
    }
    panel->transform().SetLocalScale(glm::vec3(0.0f));
    // The sequence is made on the panel so that StopTweens can reach it there.
    Tweens::MakeSequence(*panel)
        .Append(Tweens::Scale(panel->transform(), scaleTo, GROW_SECONDS).SetEase(Ease::OutBounce))
        .SetOwner(*this)
        .OnComplete([this, moveOnX] { ShowParkProperties(moveOnX); });
}

void ParkGenerator::ShowParkProperties(bool moveOnX) {
    GameObject* panel = Park.Get();
    if (panel == nullptr) {
        return;
    }
    Transform& t = panel->transform();
    // Measured along the panel's own axes, which a turned panel maps onto other world axes.
    glm::vec2 meshSize{1.0f};
    if (const MeshFilter* filter = panel->GetComponent<MeshFilter>(); filter && filter->GetMesh()) {
        const glm::vec3 size = filter->GetMesh()->LocalBounds().size;
        meshSize = {size.x, size.y};
    }
    const glm::mat4& m = t.LocalToWorldMatrix();
    // A matrix column's length is the world scale along that axis, whatever the rotation, and
    // includes the floor's own scale. It must be read before the panel is widened below, while the
    // scale is still the strip's.
    ParkSize = {glm::length(glm::vec3(m[0])) * meshSize.x,
                glm::length(glm::vec3(m[1])) * meshSize.y, 0.0f};
    // Kept for SpawnPark, because the next step moves the panel back to the middle.
    ParkPosition = t.LocalPosition();

    // The grown strip now widens to nearly the whole roof.
    t.SetLocalPosition({0.0f, PARK_HEIGHT, 0.0f});
    t.SetLocalScale(glm::vec3(GROWN_PANEL_SCALE));

    const int parkId = SelectedSkin().SkinParkId;
    ParkDatabase* table = parkDatabase.Get();
    if (table == nullptr) {
        table = ParkDatabase::Instance();
    }
    const ParkData* data = table != nullptr ? table->GetParkDataById(parkId) : nullptr;
    if (data != nullptr) {
        // The lists are copied because data points into the table's Parks, which a later lookup
        // for another id may rearrange.
        SmallSizePark = data->SmallSizePark;
        MidSizePark = data->MidSizePark;
        BigSizePark = data->BigSizePark;
    } else {
        // A park id the table does not know grows a bare lawn.
        Log::Warning("No park props for park id " + std::to_string(parkId));
        SmallSizePark.clear();
        MidSizePark.clear();
        BigSizePark.clear();
    }

    for (const SizeClass& size : SIZE_CLASSES) {
        // Both sides must reach the minimum, so the narrower one decides: a strip of 3.0 by 1.3
        // fails 1.7, passes 1.2 and takes a middle-sized prop.
        if (ParkSize.x + SIZE_TOLERANCE < size.minSize ||
            ParkSize.y + SIZE_TOLERANCE < size.minSize) {
            continue;
        }
        const std::vector<ObjectRef<GameObject>>& list = this->*size.list;
        // The draw stops short of the list's last entry; a single entry is always taken.
        const int count = static_cast<int>(list.size());
        const GameObject* prop =
            count > 0 ? list[static_cast<std::size_t>(Random::Range(0, count - 1))].Get() : nullptr;
        if (prop != nullptr) {
            SpawnPark(*prop, moveOnX);
            return;
        }
        // An empty list or a lost template in the fitting class ends the search; smaller classes
        // are not tried, and the lawn grows alone.
        break;
    }
    DrawLawn();
}

void ParkGenerator::SpawnPark(const GameObject& prop, bool moveOnX) {
    GameObject* root = ParkPropertiesRoot.Get();
    if (root != nullptr) {
        GameObject& copy = Instantiate(prop, SPAWN_POSITION, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        Transform& t = copy.transform();
        t.SetParent(&root->transform(), false);
        // Stands on the strip's middle as measured, not on the panel, which is centred by now.
        t.SetLocalPosition({ParkPosition.x, PARK_HEIGHT, ParkPosition.z});
        if (moveOnX) {
            t.SetLocalEulerAngles({0.0f, -90.0f, 0.0f});
            FixPropScale(t);
        }
    }
    DrawLawn();
}

void ParkGenerator::DrawLawn() {
    GameObject* lawn = ParkLawn.Get();
    if (lawn == nullptr) {
        return;
    }
    MeshRenderer* renderer = lawn->GetComponent<MeshRenderer>();
    if (renderer == nullptr) {
        return;
    }
    // The tween holds a reference it can test, so a renderer that goes away during the fade is
    // skipped.
    ObjectRef<MeshRenderer> ref = renderer;
    Tweens::Color(
        *lawn, [ref] { return ref ? ref->GetMaterial().Color() : glm::vec4(0.0f); },
        [ref](glm::vec4 c) {
            if (ref) {
                ref->GetMaterial().SetColor("_Color", c);
            }
        },
        SelectedSkin().SkinParkColor, LAWN_FADE_SECONDS);
}

void ParkGenerator::FixPropScale(Transform& prop) {
    const glm::vec3 s = prop.LocalScale();
    // After a quarter turn the prop's X lies along the floor's Z, so the two trade places; the
    // height is replaced, not scaled. A scale of (2, 1, 3) becomes (3, 3.5, 2).
    prop.SetLocalScale({s.z, TURNED_PROP_HEIGHT_SCALE, s.x});
}

void ParkGenerator::ResetPark() {
    // Comes first, or a panel still growing could finish later and put a prop on the cleared
    // floor.
    StopTweens();
    if (GameObject* panel = Park.Get()) {
        panel->transform().SetLocalScale(glm::vec3(GROWN_PANEL_SCALE));
        // Height 0 lies below the roof at 0.8, so the panel is out of sight although its scale is
        // nearly full.
        panel->transform().SetLocalPosition(glm::vec3(0.0f));
    }
    if (GameObject* root = ParkPropertiesRoot.Get()) {
        ClearBelow(root->transform(), root->Name());
    }
}

}  // namespace hr
