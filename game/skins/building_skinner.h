#pragma once

#include <optional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "game/core/game_types.h"

namespace hr {

class Image;
class Label;
class Material;
class SpriteRenderer;

// Owns the skin catalogue, applies a skin to the whole scene and builds the shop's list.
// On the scene object named "BuildingSkinner". The skin is scene data: scenery reads it, and
// the screens hear of purchases through OnBuySkinRequested rather than being called from here.
class BuildingSkinner : public ComponentOf<BuildingSkinner> {
public:
    std::vector<std::shared_ptr<Material>> defaultBuildingMaterial;
    std::shared_ptr<Material> rubleMaterial;
    ObjectRef<SpriteRenderer> skyCenter;
    ObjectRef<SpriteRenderer> skyLeft;
    ObjectRef<SpriteRenderer> skyRight;
    std::vector<BuildingSkin> buildingSkins;
    int selectedSkin = 0;
    ObjectRef<GameObject> SkinShopItemRoot;
    ObjectRef<GameObject> SkinShopItem;  // template with a SkinItem
    static inline Event<int> ChangeCloud;
    // A shop entry of a skin not owned yet was tapped: the screens ask to confirm the purchase
    // of GameController::SelectedSkinData.
    static inline Event<> OnBuySkinRequested;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void CreateItemList();
    void ChangeSkin(int skinId);
    void UpdateSkinItemStatus();
    void ApplySkinAfterBuy();
    const BuildingSkin* GetBuildingSkinData(int skinId) const;
    const BuildingSkin* GetSelectedBuildingData() const;
    bool IsShopCreated() const { return isShopCreated_; }

private:
    // Floor and rubble faces that were given a material of their own take the texture too.
    void RestyleOwnFaces(const TexturePtr& texture);

    bool isShopCreated_ = false;
    Subscription bootLoaded_;
    Subscription skinAcquired_;
};

// One entry of the shop's list.
class SkinItem : public ComponentOf<SkinItem> {
public:
    int SkinId = 0;
    ObjectRef<Image> SkinPreview;
    ObjectRef<Image> SkinPreviewBorder;
    ObjectRef<Label> SkinName;
    ObjectRef<Label> SkinPrice;
    bool SkinSelected = false;
    ObjectRef<Image> SkinSelectedMark;
    ObjectRef<GameObject> SkinLockedMark;
    bool Unlocked = false;
    std::optional<BuildingSkin> buildingSkinData;

    void OnEnable() override;
    void RemapRefs(RefRemapper& r) override;

    void UpdateItemData(const BuildingSkin& skin);
    void UpdateSelectedSkinStatus();
    void SelectSkin();

    // The applied skin's controller, found when the entry was enabled.
    BuildingSkinner* SkinController() const { return skinController_.Get(); }

private:
    ObjectRef<BuildingSkinner> skinController_;
    Subscription click_;
    // The coin price's outline as laid out, kept before a Ruby or free price replaces it.
    std::optional<glm::vec4> coinOutline_;
};

}  // namespace hr
