#pragma once

namespace hr {

class GameObject;
class ParkDatabase;
class ParkGenerator;
class World;

// The park table (park ids 0..7, each with prop templates for small, middle and big strips)
// and the park parts every floor carries. 0 city park, 1 flower garden, 2 kiosk plaza, 3 autumn
// wood, 4 desert garden, 5 beach, 6 snowy park, 7 stone garden.
class ParkProps {
public:
    // Park sets in the table; skins name them 0..PARK_COUNT-1.
    static constexpr int PARK_COUNT = 8;

    // The "ParkDatabase" object with the table; a set's templates are made below it when a
    // skin first asks for that set, and only the set in use is kept.
    static ParkDatabase& MakeDatabase(World& world);
    // The floor's lawn panel "Park" (hidden at scale 0), the "Park Props" root and the
    // generator that links them.
    static ParkGenerator& MakeFloorPark(GameObject& floor);
};

}  // namespace hr
