#include "game/content/game_scene.h"

#include <cmath>
#include <span>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/settings.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/data_paths.h"
#include "game/content/art.h"
#include "game/content/cloud_art.h"
#include "game/content/game_setup.h"
#include "game/content/park_props.h"
#include "game/content/skin_catalogue.h"
#include "game/content/sound_bank.h"
#include "game/content/ui_layout.h"
#include "game/core/audio_players.h"
#include "game/core/building.h"
#include "game/core/game_controller.h"
#include "game/core/stack_original.h"
#include "game/core/stack_pro.h"
#include "game/core/stack_timer.h"
#include "game/scenery/cam_follow.h"
#include "game/scenery/cloud_database.h"
#include "game/scenery/cloud_trail.h"
#include "game/scenery/drop_feel.h"
#include "game/scenery/park_database.h"
#include "game/scenery/sky_depth.h"
#include "game/scenery/sky_fit.h"
#include "game/scenery/stack_flip.h"
#include "game/scenery/tower_foot.h"
#include "game/services/ads_manager.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"
#include "game/services/play_games_control.h"
#include "game/skins/building_skinner.h"
#include "game/ui/ui_controller.h"

namespace hr {
namespace {

// The default look's clear colour (ClassicLook, art.h, holds the rest).
constexpr glm::vec4 SKY_COLOR{0.62f, 0.80f, 0.95f, 1.0f};

// Where the camera watches the tower from: front right, above, looking down at the top, far
// enough that a full-size floor fits at either end of its slide on a 540 x 960 screen.
constexpr glm::vec3 CAMERA_POSITION{16.5f, 17.0f, -16.5f};
constexpr glm::vec3 CAMERA_TARGET{0.0f, 0.6f, 0.0f};
constexpr float CAMERA_FOV = 42.0f;
// Before a run the camera looks at the tower from higher up and further away.
constexpr glm::vec3 TITLE_CAMERA_POSITION{19.0f, 24.0f, -19.0f};
constexpr float SKY_DISTANCE = 80.0f;

struct SharedLook {
    MaterialPtr facade;
    // The floors' left faces share one material and their back faces another: the Flip engine
    // sets them for every floor at once to what the hanging floor shows (the left face when it
    // hangs on the -X edge, the back face on the -Z edge). On the tower those faces never face
    // the play camera.
    MaterialPtr leftFacade;
    MaterialPtr backFacade;
    MaterialPtr roof;
    MaterialPtr rubble;
    MaterialPtr burst;
};

SharedLook MakeLook() {
    SharedLook look;
    TexturePtr facade = Art::Facade(ClassicLook::WALL, ClassicLook::TRIM, ClassicLook::GLASS);
    look.facade = std::make_shared<Material>();
    look.facade->SetMainTexture(facade);
    look.leftFacade = std::make_shared<Material>(*look.facade);
    look.backFacade = std::make_shared<Material>(*look.facade);
    // The roof that goes with the facade's trim, as skin 0 wears it.
    look.roof = std::make_shared<Material>();
    look.roof->SetMainTexture(Art::SkinRoof(ClassicLook::TRIM));
    look.rubble = std::make_shared<Material>();
    look.rubble->SetMainTexture(facade);
    look.burst = std::make_shared<Material>();
    look.burst->SetMainTexture(Art::BurstRing());
    look.burst->SetTransparent(true);
    look.burst->SetUnlit(true);
    look.burst->SetDoubleSided(true);
    return look;
}

MeshRenderer& AddPart(GameObject& parent, const char* name, MeshPtr mesh,
                      const MaterialPtr& material) {
    GameObject& part = parent.world().CreateObject(name, &parent.transform());
    part.AddComponent<MeshFilter>(std::move(mesh));
    return part.AddComponent<MeshRenderer>(material);
}

// A closed box of four side faces, a roof and an underside, as floors and rubble pieces are
// drawn: a Flip floor hangs upside down and rubble tumbles, so the underside shows too.
template <typename Faces>
void AddFaces(GameObject& obj, Faces& faces, float height, const SharedLook& look,
              const MaterialPtr& sides, const MaterialPtr& left, const MaterialPtr& back) {
    faces.FrontRenderer = &AddPart(obj, "Front", Art::FloorFace(BoxFace::Front, height), sides);
    faces.RightRenderer = &AddPart(obj, "Right", Art::FloorFace(BoxFace::Right, height), sides);
    faces.LeftRenderer = &AddPart(obj, "Left", Art::FloorFace(BoxFace::Left, height), left);
    faces.BackRenderer = &AddPart(obj, "Back", Art::FloorFace(BoxFace::Back, height), back);
    AddPart(obj, "Roof", Art::FloorFace(BoxFace::Top, height), look.roof);
    AddPart(obj, "Bottom", Art::FloorFace(BoxFace::Bottom, height), look.roof);
}

GameObject& MakeFloor(World& world, Transform& stack, int index, const SharedLook& look) {
    GameObject& floor = world.CreateObject("Floor " + std::to_string(index), &stack);
    floor.transform().SetLocalPosition({0.0f, -SceneLayout::FLOOR_MESH_HEIGHT * index, 0.0f});
    floor.transform().SetLocalScale({3.5f, 1.0f, 3.5f});
    Building& building = floor.AddComponent<Building>();
    // The faces hang from a look of their own, so a landing can squash them without touching
    // the floor's scale.
    GameObject& faces = world.CreateObject("Look", &floor.transform());
    building.Look = &faces;
    AddFaces(faces, building, SceneLayout::FLOOR_MESH_HEIGHT, look, look.facade, look.leftFacade,
             look.backFacade);
    GameObject& inner = world.CreateObject("Inner", &floor.transform());
    building.FloorObject = &inner;
    BoxCollider& box = floor.AddComponent<BoxCollider>();
    box.SetSize({1.0f, SceneLayout::FLOOR_MESH_HEIGHT, 1.0f});
    box.SetCenter({0.0f, SceneLayout::FLOOR_MESH_HEIGHT * 0.5f, 0.0f});
    ParkProps::MakeFloorPark(floor);
    return floor;
}

// The building's lower storeys under the ring of floors: full size, on the facade grid of the
// floors, reaching far below the screen so the tower never shows its end, and always right
// under the ring's lowest floor.
MaterialPtr MakeBase(World& world, const SharedLook& look, GameObject& stack) {
    constexpr float HEIGHT = 80.0f;
    GameObject& base = world.CreateObject("Base");
    // Under the lowest of the floors as the scene lays them out; TowerFoot keeps it there.
    constexpr float TOP = -SceneLayout::FLOOR_MESH_HEIGHT * (SceneLayout::FLOOR_COUNT - 1);
    base.transform().SetPosition({0.0f, TOP - HEIGHT, 0.0f});
    base.transform().SetLocalScale({3.5f, 1.0f, 3.5f});
    MaterialPtr walls = std::make_shared<Material>(*look.facade);
    walls->SetTextureScale({1.0f, HEIGHT / SceneLayout::FLOOR_MESH_HEIGHT});
    for (BoxFace f : {BoxFace::Front, BoxFace::Right, BoxFace::Left, BoxFace::Back}) {
        AddPart(base, "Wall", Art::FloorFace(f, HEIGHT), walls);
    }
    // Shows where the floors above are cut narrower than the storeys.
    AddPart(base, "Roof", Art::FloorFace(BoxFace::Top, HEIGHT), look.roof);
    TowerFoot& foot = base.AddComponent<TowerFoot>();
    foot.Stack = &stack;
    foot.Height = HEIGHT;
    return walls;
}

GameObject& MakeRubbleTemplate(World& world, const SharedLook& look) {
    GameObject& piece = world.CreateObject("Ruble");
    RubleCutter& cutter = piece.AddComponent<RubleCutter>();
    AddFaces(piece, cutter, SceneLayout::RUBBLE_MESH_HEIGHT, look, look.rubble, look.rubble,
             look.rubble);
    // CreateRubble fits its collider to this mesh.
    piece.AddComponent<MeshFilter>(
        Art::Box(Bounds{{0.0f, SceneLayout::RUBBLE_MESH_HEIGHT * 0.5f, 0.0f},
                        {1.0f, SceneLayout::RUBBLE_MESH_HEIGHT, 1.0f}}));
    piece.MakeTemplate();
    return piece;
}

GameObject& MakeBurstTemplate(World& world, const SharedLook& look) {
    GameObject& burst = world.CreateObject("Burst");
    burst.transform().SetLocalScale(glm::vec3(SceneLayout::BURST_SIZE));
    GameObject& ring = world.CreateObject("Ring", &burst.transform());
    ring.AddComponent<MeshFilter>(Art::Quad());
    ring.AddComponent<MeshRenderer>(look.burst);
    burst.AddComponent<ExplosionEffect>().RingDiameter = Art::BURST_RING_DIAMETER;
    burst.MakeTemplate();
    return burst;
}

AudioSource& MakeSource(GameObject& parent, const char* name, AudioClipPtr clip, float volume,
                        bool loop) {
    GameObject& obj = parent.world().CreateObject(name, &parent.transform());
    AudioSource& s = obj.AddComponent<AudioSource>();
    s.SetClip(std::move(clip));
    s.SetVolume(volume);
    s.SetLoop(loop);
    return s;
}

// The singletons survive reloads: the first build makes them and later builds leave them be
// (their copies would only remove themselves again).
void MakeSurvivors(World& world, MusicLoading music) {
    if (GameController::Instance() == nullptr) {
        GameController& gc = world.CreateObject("GameController").AddComponent<GameController>();
        gc.ModeData = {{0, "CLASSIC", 0}, {1, "FLIP", 250}, {2, "PRO", 500}, {3, "TIMER", 750}};
    }
    if (GameServices::Instance() == nullptr) {
        world.CreateObject("GameServices").AddComponent<GameServices>();
    }
    if (PlayGamesControl::Instance() == nullptr) {
        world.CreateObject("PlayGamesControl").AddComponent<PlayGamesControl>();
    }
    if (SFXPlayer::Instance() == nullptr) {
        GameObject& obj = world.CreateObject("SFXPlayer");
        SFXPlayer& sfx = obj.AddComponent<SFXPlayer>();
        sfx.PerfectSFX = &MakeSource(obj, "Perfect", SoundBank::PerfectChime(), 0.8f, false);
        sfx.NormalSFX = &MakeSource(obj, "Normal", SoundBank::NormalKnock(), 0.9f, false);
        sfx.FailedSFX = &MakeSource(obj, "Failed", SoundBank::FailedCrumble(), 0.9f, false);
    }
    if (ParkDatabase::Instance() == nullptr) {
        ParkProps::MakeDatabase(world);
    }
    if (BGMPlayer::Instance() == nullptr) {
        GameObject& obj = world.CreateObject("BGMPlayer");
        BGMPlayer& bgm = obj.AddComponent<BGMPlayer>();
        bgm.HomeBGM = &MakeSource(obj, "Home Music", nullptr, 0.55f, true);
        if (music == MusicLoading::InSteps) {
            bgm.LoadHomeBGMInSteps(SoundBank::HomeMusicInSteps(ClipCache(DataPaths::CacheDir())));
        } else if (music != MusicLoading::None) {
            bgm.LoadHomeBGM([] { return SoundBank::HomeMusic(); },
                            music == MusicLoading::Background);
        }
    }
}

// One cloud of the sky: where it rests (in the space of its view's sky), its scale, how far it
// drifts sideways in sky units, seconds per drift and before the first.
struct CloudPlace {
    glm::vec3 rest;
    float scale;
    float travel;
    float seconds;
    float delay;
    CloudTrail::Size size;
};

// Home-view clouds, seen from the title camera 52..58 units away (the view is about 24 wide):
// most cross from one edge to the other, out of sight where each loop starts again; the first
// starts in view so the home screen has a cloud from the first frame.
constexpr CloudPlace HOME_CLOUDS[] = {
    {{-6.0f, 4.0f, -25.0f}, 1.5f, 26.0f, 50.0f, 0.0f, CloudTrail::Size::Medium},
    {{-19.0f, 13.0f, -25.0f}, 1.6f, 38.0f, 70.0f, 0.0f, CloudTrail::Size::Big},
    {{17.0f, -3.0f, -22.0f}, 1.3f, -34.0f, 60.0f, 5.0f, CloudTrail::Size::Small},
    {{-18.0f, -8.0f, -28.0f}, 1.4f, 36.0f, 65.0f, 14.0f, CloudTrail::Size::Medium},
};
// Play-view clouds, 46..50 units from the play camera (about 22 wide). They stand in view from
// the start, since a restarted run (no intro) never sets them drifting.
constexpr CloudPlace PLAY_CLOUDS[] = {
    {{-5.0f, 11.0f, -30.0f}, 1.3f, 22.0f, 55.0f, 0.0f, CloudTrail::Size::Big},
    {{6.0f, 3.0f, -30.0f}, 1.2f, -24.0f, 60.0f, 2.0f, CloudTrail::Size::Small},
    {{-4.0f, -6.0f, -34.0f}, 1.4f, 22.0f, 65.0f, 4.0f, CloudTrail::Size::Medium},
};
constexpr int CLOUD_SORTING_ORDER = -90;  // over the sky (-100), under everything else
// The clouds' places above were chosen for a 9:16 portrait window; wider ones spread them.
constexpr float CLOUD_DESIGN_ASPECT = 9.0f / 16.0f;

// The cloud table and the clouds, in front of the sky and behind the tower. Each view's clouds
// hang from a still root placed where that view's sky is, facing the camera; they are not
// children of the sky, which moves during the intro.
void MakeClouds(World& world, glm::quat view, glm::vec3 forward) {
    const CloudDatabase* table = CloudDatabase::Instance();
    if (table == nullptr) {
        CloudDatabase& made = world.CreateObject("CloudDatabase").AddComponent<CloudDatabase>();
        made.Clouds = CloudArt::Styles();
        table = &made;
    }
    // Until a skin announces its style, the clouds wear style 0.
    const CloudData& look = *table->GetCloudData(0);
    auto makeViewClouds = [&](const char* name, glm::vec3 skyPosition,
                              std::span<const CloudPlace> places, CloudTrail::CloudScene scene) {
        GameObject& root = world.CreateObject(name);
        root.transform().SetPosition(skyPosition);
        root.transform().SetRotation(view);
        root.AddComponent<CloudSpread>().DesignViewWidth =
            2.0f * std::tan(glm::radians(CAMERA_FOV) * 0.5f) * CLOUD_DESIGN_ASPECT;
        int n = 0;
        for (const CloudPlace& c : places) {
            GameObject& cloud =
                world.CreateObject("Cloud " + std::to_string(++n), &root.transform());
            cloud.transform().SetLocalPosition(c.rest);
            cloud.transform().SetLocalScale(glm::vec3(c.scale));
            const SpritePtr& sprite = c.size == CloudTrail::Size::Small    ? look.SmallCloudSprite
                                      : c.size == CloudTrail::Size::Medium ? look.MedCloudSprite
                                                                           : look.BigCloudSprite;
            cloud.AddComponent<SpriteRenderer>(sprite).SetSortingOrder(CLOUD_SORTING_ORDER);
            CloudTrail& trail = cloud.AddComponent<CloudTrail>();
            trail.MoveDuration = c.seconds;
            trail.MoveDelay = c.delay;
            trail.EndPosition = {c.travel / c.scale, 0.0f, 0.0f};  // in its own scaled units
            trail.CloudSize = c.size;
            trail.CloudScenePosition = scene;
        }
    };
    makeViewClouds("Home Clouds", TITLE_CAMERA_POSITION + forward * SKY_DISTANCE, HOME_CLOUDS,
                   CloudTrail::CloudScene::InHome);
    makeViewClouds("Play Clouds", CAMERA_POSITION + forward * SKY_DISTANCE, PLAY_CLOUDS,
                   CloudTrail::CloudScene::InGame);
}

}  // namespace

void BuildGameScene(World& world, MusicLoading music) {
    MakeSurvivors(world, music);
    const SharedLook look = MakeLook();

    GameObject& cameraObj = world.CreateObject("Main Camera");
    cameraObj.SetTag("MainCamera");
    const glm::quat view =
        glm::quatLookAtLH(glm::normalize(CAMERA_TARGET - CAMERA_POSITION), glm::vec3(0, 1, 0));
    cameraObj.transform().SetPosition(TITLE_CAMERA_POSITION);
    cameraObj.transform().SetRotation(view);

    // The sky: three pictures side by side far behind the tower, facing the camera.
    GameObject& sky = world.CreateObject("Sky");
    const glm::vec3 forward = view * glm::vec3(0, 0, 1);
    sky.transform().SetRotation(view);
    sky.transform().SetPosition(TITLE_CAMERA_POSITION + forward * SKY_DISTANCE);
    SpritePtr skySprite =
        Sprite::Whole(Art::Sky(ClassicLook::SKY_TOP, ClassicLook::SKY_BOTTOM), 1.0f);
    const char* skyNames[] = {"Sky Left", "Sky Center", "Sky Right"};
    for (int i = 0; i < 3; ++i) {
        GameObject& part = world.CreateObject(skyNames[i], &sky.transform());
        part.transform().SetLocalPosition({(i - 1) * 16.0f, 0.0f, 0.0f});
        part.transform().SetLocalScale({4.0f, 0.25f, 1.0f});
        part.AddComponent<SpriteRenderer>(skySprite).SetSortingOrder(-100);
    }
    // The three side by side, as scaled above; any window's view is filled from them.
    sky.AddComponent<SkyFit>().BaseSize = skySprite->Size() * glm::vec2(3 * 4.0f, 0.25f);
    MakeClouds(world, view, forward);
    CamFollow& rig = cameraObj.AddComponent<CamFollow>();
    // Moves the eye, never the rig.
    cameraObj.AddComponent<CameraShake>();
    rig.defaultPositionCam = CAMERA_POSITION;
    rig.skyTransform = &sky;
    rig.defaultPositionSky = CAMERA_POSITION + forward * SKY_DISTANCE;
    Camera& camera = cameraObj.AddComponent<Camera>();
    camera.SetFieldOfView(CAMERA_FOV);
    camera.SetClearColor(SKY_COLOR);
    camera.SetFarClip(200.0f);
    // Taps count when they hit this: a wide trigger just in front of the lens.
    GameObject& touch = world.CreateObject("TouchRay", &cameraObj.transform());
    touch.SetTag("TouchRay");
    touch.transform().SetLocalPosition({0.0f, 0.0f, 2.0f});
    BoxCollider& touchBox = touch.AddComponent<BoxCollider>();
    touchBox.SetSize({40.0f, 40.0f, 0.1f});
    touchBox.SetIsTrigger(true);

    GameObject& sun = world.CreateObject("Sun");
    sun.transform().SetEulerAngles({50.0f, -35.0f, 0.0f});
    DirectionalLight& light = sun.AddComponent<DirectionalLight>();
    light.SetColor({1.0f, 0.97f, 0.9f});
    light.SetIntensity(0.85f);
    light.SetAmbientColor({0.46f, 0.5f, 0.58f});

    GameObject& rubble = MakeRubbleTemplate(world, look);
    GameObject& burst = MakeBurstTemplate(world, look);

    GameObject& stack = world.CreateObject("Stack");
    for (int i = 0; i < SceneLayout::FLOOR_COUNT; ++i) {
        MakeFloor(world, stack.transform(), i, look);
    }
    const MaterialPtr baseWalls = MakeBase(world, look, stack);
    stack.AddComponent<LandingSquash>();
    StackOriginal& classic = stack.AddComponent<StackOriginal>();
    classic.RubbleTemplate = &rubble;
    classic.ExplosionEffect = &burst;
    StackPro& pro = stack.AddComponent<StackPro>();
    pro.ExplosionEffect = &burst;
    StackTimer& timer = stack.AddComponent<StackTimer>();
    timer.RubbleTemplate = &rubble;
    timer.ExplosionEffect = &burst;
    // The Flip hinges sit beside the stack, not under it: the stack moves, they stay put.
    StackFlip& flip = stack.AddComponent<StackFlip>();
    flip.RubbleTemplate = &rubble;
    flip.ExplosionEffect = &burst;
    flip.flipHingeX = &world.CreateObject("FlipHingeX");
    flip.flipHingeZ = &world.CreateObject("FlipHingeZ");

    GameObject& catcher = world.CreateObject("Catcher");
    catcher.transform().SetPosition({0.0f, SceneLayout::CATCHER_Y, 0.0f});
    BoxCollider& catchBox = catcher.AddComponent<BoxCollider>();
    catchBox.SetSize({200.0f, 1.0f, 200.0f});
    catcher.AddComponent<RemoveRuble>();

    GameObject& uiObject = world.CreateObject("UIController");
    UIController& ui = uiObject.AddComponent<UIController>();
    ui.CameraManager = &rig;
    ui.AdManager = &world.CreateObject("AdsManager").AddComponent<AdsManager>();
    ui.RateUrl = GameEnvironment::Get().settings().RateUrl();
    // Made before the screens: the shop's layout hands it the entry template and the list.
    BuildingSkinner& skinner =
        world.CreateObject("BuildingSkinner").AddComponent<BuildingSkinner>();
    skinner.defaultBuildingMaterial = {look.facade, look.leftFacade, look.backFacade, baseWalls};
    skinner.rubleMaterial = look.rubble;
    skinner.roofMaterial = look.roof;
    auto skyPart = [&world](const char* name) -> SpriteRenderer* {
        GameObject* part = world.Find(name);
        return part != nullptr ? part->GetComponent<SpriteRenderer>() : nullptr;
    };
    skinner.skyCenter = skyPart("Sky Center");
    skinner.skyLeft = skyPart("Sky Left");
    skinner.skyRight = skyPart("Sky Right");
    skinner.buildingSkins = *SkinCatalogue::Skins();
    sky.AddComponent<SkyDepth>().Skinner = &skinner;
    BuildUi(world, ui);
}

}  // namespace hr
