#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace hr {

class BuildingSkinner;
class ParkDatabase;
class StackEngine;
struct BuildingSkin;

// Grows a small park on the strip of a floor's roof that a cut leaves uncovered. One per floor.
// Floor-local units: x and z span -0.5..0.5, the roof lies at height 0.8. It answers the stack
// engines' park events for its own floor.
class ParkGenerator : public ComponentOf<ParkGenerator> {
public:
    // The flat panel on the roof: its own X along the floor's X, its own Y along the floor's Z.
    ObjectRef<GameObject> Park;
    // The lawn on the panel; it fades to the skin's lawn colour once grown.
    ObjectRef<GameObject> ParkLawn;
    // Where the grown park's prop is placed; cleared on reset.
    ObjectRef<GameObject> ParkPropertiesRoot;
    // Prop templates for small strips, taken from the park table.
    std::vector<ObjectRef<GameObject>> SmallSizePark;
    // Prop templates for middle-sized strips.
    std::vector<ObjectRef<GameObject>> MidSizePark;
    // Prop templates for big strips.
    std::vector<ObjectRef<GameObject>> BigSizePark;
    // The skinner whose skin picks and colours the park; found by name when empty.
    ObjectRef<BuildingSkinner> skinController;
    // The park table; found by name when empty.
    ObjectRef<ParkDatabase> parkDatabase;
    // x, y: the grown panel's world size along its own X and Y.
    glm::vec3 ParkSize{0.0f};
    // x, z: the grown panel's local position.
    glm::vec3 ParkPosition{0.0f};

    // Floor-local height the panel and props stand at, just above the roof.
    static constexpr float PARK_HEIGHT = 0.81f;
    // How long the panel takes to grow.
    static constexpr float GROW_SECONDS = 1.0f;
    // How long the lawn takes to fade to its colour.
    static constexpr float LAWN_FADE_SECONDS = 0.25f;
    // No park when the top floor covers at least this share of the one below.
    static constexpr float NO_PARK_RATIO = 0.75f;

    // Finds its panel, skinner and table, and answers the engines' park events for its floor.
    void Awake() override;
    // Stops answering the park events.
    void OnDestroy() override;

    // Called on the second floor with the axis the next floor slides on (the last cut was
    // along the other one).
    void CreatePark(bool isMoveOnX, Transform& topTile, Transform& secondTile);
    // Clears the panel and the prop, for a floor that comes round again.
    void ResetPark();

    // The steps of a growing park. moveOnX: the last cut was along X, so the strip runs along Z.
    void ParkScaleAnimation(glm::vec3 scaleTo, bool moveOnX);
    // Places a prop that fits the grown strip (none when none fits), then the lawn.
    void ShowParkProperties(bool moveOnX);
    // Places a copy of `prop` on the strip, turned when the strip runs along Z.
    void SpawnPark(const GameObject& prop, bool moveOnX);
    // Fades the lawn to the skin's lawn colour.
    void DrawLawn();
    // Swaps a turned prop's X and Z scale so it still fits the strip, and sets its height.
    static void FixPropScale(Transform& prop);

    // Points the panel, lawn and prop root at the copy's own.
    void RemapRefs(RefRemapper& r) override {
        r(Park);
        r(ParkLawn);
        r(ParkPropertiesRoot);
    }

private:
    const BuildingSkin& SelectedSkin() const;
    void StopTweens();
    // True when `floor` is this generator's object or one of its parents.
    bool IsOn(const GameObject& floor) const;

    Subscription stripLaid_;
    Subscription floorRecycled_;
};

}  // namespace hr
