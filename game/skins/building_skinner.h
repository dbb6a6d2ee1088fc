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
    // The materials every floor block shares; a skin sets their texture.
    std::vector<std::shared_ptr<Material>> defaultBuildingMaterial;
    // The material every rubble piece shares.
    std::shared_ptr<Material> rubleMaterial;
    // The material of every roof and underside of floors, rubble and the lower storeys.
    std::shared_ptr<Material> roofMaterial;
    // The three sky pictures.
    ObjectRef<SpriteRenderer> skyCenter;
    // The sky picture left of the centre one.
    ObjectRef<SpriteRenderer> skyLeft;
    // The sky picture right of the centre one.
    ObjectRef<SpriteRenderer> skyRight;
    // The catalogue; buildingSkins[i].SkinId is i.
    std::vector<BuildingSkin> buildingSkins;
    // The id of the applied skin.
    int selectedSkin = 0;
    // The shop's list, which the entries are made under.
    ObjectRef<GameObject> SkinShopItemRoot;
    // The template of one entry (it carries a SkinItem).
    ObjectRef<GameObject> SkinShopItem;
    // Raised with the new skin's SkinCloudId whenever a skin is applied.
    static inline Event<int> ChangeCloud;
    // Raised with the new skin's SkinParkId whenever a skin is applied.
    static inline Event<int> OnSkinParkChanged;
    // A shop entry of a skin not owned yet was tapped: the screens ask to confirm the purchase
    // of GameController::SelectedSkinData.
    static inline Event<> OnBuySkinRequested;

    // Subscribes to the boot data and to purchases.
    void Awake() override;
    // After a reload (the boot is over) the list is built at once.
    void Start() override;
    // Stops listening.
    void OnDestroy() override;

    // Builds the shop's list once and applies the stored skin ("latestSkin").
    void CreateItemList();
    // Restyles the floors, roofs, rubble, skies and clouds with skin `skinId` and stores it.
    void ChangeSkin(int skinId);
    // Every entry of the list refreshes its owned and selected marks.
    void UpdateSkinItemStatus();
    // OnSkinAcquired: applies GameController::SelectedSkinData at once.
    void ApplySkinAfterBuy();
    // The entry with that SkinId, or null.
    const BuildingSkin* GetBuildingSkinData(int skinId) const;
    // The applied skin's entry, or null (read by the park generator).
    const BuildingSkin* GetSelectedBuildingData() const;
    // The shop's list has been built.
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
    // The id of the skin shown.
    int SkinId = 0;
    // The skin's picture, tinted grey while it is locked.
    ObjectRef<Image> SkinPreview;
    // The frame, blue while this skin is applied.
    ObjectRef<Image> SkinPreviewBorder;
    // The skin's name.
    ObjectRef<Label> SkinName;
    // The price: coins, a Ruby price or "Free"; "OWNED" once the skin is the player's.
    ObjectRef<Label> SkinPrice;
    // This skin is the applied one.
    bool SkinSelected = false;
    // Shown on the applied skin.
    ObjectRef<Image> SkinSelectedMark;
    // Shown while the skin is not owned.
    ObjectRef<GameObject> SkinLockedMark;
    // The player owns this skin.
    bool Unlocked = false;
    // The record shown.
    std::optional<BuildingSkin> buildingSkinData;

    // Finds the skinner and listens to the entry's button.
    void OnEnable() override;
    // Points the entry's parts at the copy's own.
    void RemapRefs(RefRemapper& r) override;

    // Shows `skin`: name, price, picture and marks.
    void UpdateItemData(const BuildingSkin& skin);
    // Refreshes the lock, the price, the selected mark and the frame from the progress record.
    void UpdateSelectedSkinStatus();
    // The entry's button: applies an owned skin, or asks the screens to confirm a purchase.
    void SelectSkin();

    // The applied skin's controller, found when the entry was enabled.
    BuildingSkinner* SkinController() const { return skinController_.Get(); }

private:
    // The price label for the skin and whether it is owned.
    void ShowPrice();

    ObjectRef<BuildingSkinner> skinController_;
    Subscription click_;
    // The coin price's outline as laid out, kept before a Ruby or free price replaces it.
    std::optional<glm::vec4> coinOutline_;
};

}  // namespace hr
