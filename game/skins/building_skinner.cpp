/*
 * Puts the chosen skin's textures on the floors, roof and sky, and fills the skin shop with
 * entries made from the catalogue. A tap on an entry stores its skin in GameController; an owned
 * skin goes straight to ChangeSkin, while a locked one raises a purchase request, and
 * OnSkinAcquired later leads to ChangeSkin with the stored skin. ChangeSkin ends by making the
 * shop entries read their owned and selected state again. Skin ids double as positions in
 * buildingSkins, so the catalogue order and each SkinId must agree.
 */
#include "game/skins/building_skinner.h"

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rich_text.h"
#include "game/core/building.h"
#include "game/core/game_controller.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"

namespace hr {

namespace {

constexpr const char* LATEST_SKIN_KEY = "latestSkin";
constexpr const char* SKINNER_NAME = "BuildingSkinner";
constexpr glm::vec3 OFF_SCREEN{1000.0f, 1000.0f, 1000.0f};
constexpr glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 GREY_OUTLINE{0.5f, 0.5f, 0.5f, 1.0f};
constexpr glm::vec4 RED_OUTLINE{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 LOCKED_TINT{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f};
constexpr const char* SELECTED_BORDER = "#177CDFFF";
constexpr const char* RUBY_PRICE = "#FFA1A1FF";
constexpr const char* COIN_PRICE = "#FFED00FF";

void SetSky(const ObjectRef<SpriteRenderer>& sky, const SpritePtr& sprite) {
    if (SpriteRenderer* r = sky.Get()) {
        r->SetSprite(sprite);
    }
}

// A template because Building and RubleCutter are handled alike through nothing but their four
// equally named face members. A face whose reference is empty is skipped, so fn always gets a live
// renderer.
template <typename Faces>
void ForEachFace(const Faces& faces, const std::function<void(MeshRenderer&)>& fn) {
    for (const ObjectRef<MeshRenderer>* face :
         {&faces.FrontRenderer, &faces.RightRenderer, &faces.LeftRenderer, &faces.BackRenderer}) {
        if (MeshRenderer* r = face->Get()) {
            fn(*r);
        }
    }
}

}  // namespace

// ---- BuildingSkinner

void BuildingSkinner::Awake() {
    // Both callbacks capture this, so OnDestroy has to reset the subscriptions before the
    // component is gone.
    bootLoaded_ = GameServices::OnBootDataLoaded.Subscribe([this] { CreateItemList(); });
    skinAcquired_ = GameServices::OnSkinAcquired.Subscribe([this] { ApplySkinAfterBuy(); });
}

// During the boot itself the list waits for OnBootDataLoaded, because filling an entry already
// asks GameServices whether its skin is owned.
void BuildingSkinner::Start() {
    // A reload comes after the boot: the progress record is already there.
    if (!GameController::Get().IsOnAppBoot) {
        CreateItemList();
    }
}

void BuildingSkinner::OnDestroy() {
    bootLoaded_.Reset();
    skinAcquired_.Reset();
}

void BuildingSkinner::CreateItemList() {
    // The boot event and Start both lead here; without this check a second call would add every
    // entry again.
    if (isShopCreated_) {
        return;
    }
    GameObject* tmpl = SkinShopItem.Get();
    GameObject* root = SkinShopItemRoot.Get();
    if (tmpl != nullptr && root != nullptr) {
        for (std::size_t i = 0; i < buildingSkins.size(); ++i) {
            GameObject& item = Instantiate(*tmpl, OFF_SCREEN, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            if (SkinItem* entry = item.GetComponent<SkinItem>()) {
                entry->UpdateItemData(buildingSkins[i]);
            }
            Transform& t = item.transform();
            // Parenting comes first because the scale and position below are relative to the
            // parent. The x and y it leaves are kept; only z is forced to 1.
            t.SetParent(&root->transform(), true);
            item.SetName("Item (" + std::to_string(i) + ")");
            t.SetLocalScale(glm::vec3(1.0f));
            const glm::vec3 p = t.LocalPosition();
            t.SetLocalPosition({p.x, p.y, 1.0f});
        }
    } else {
        Log::Warning("the skin shop has no entry template or list to fill");
    }

    int latest = 0;
    if (GameEnvironment::Exists()) {
        latest = static_cast<int>(GameEnvironment::Get().preferences().GetInt(LATEST_SKIN_KEY, 0));
    }
    // A catalogue that shrank since the skin was chosen: fall back to the free look.
    if (latest < 0 || latest >= static_cast<int>(buildingSkins.size())) {
        Log::Warning("the stored skin " + std::to_string(latest) +
                     " is not in the catalogue; showing skin 0");
        // With 5 skins and a stored 7, skin 0 is shown, and ChangeSkin then writes 0 over the
        // stored 7. An empty catalogue also lands here, but ChangeSkin is not called for it.
        latest = 0;
    }
    selectedSkin = latest;
    if (!buildingSkins.empty()) {
        ChangeSkin(selectedSkin);
    }
    isShopCreated_ = true;
}

// Here skinId is an index into the catalogue: with 5 skins, 0 to 4 are accepted, and anything else
// is logged and changes nothing.
void BuildingSkinner::ChangeSkin(int skinId) {
    if (skinId < 0 || skinId >= static_cast<int>(buildingSkins.size())) {
        Log::Warning("no skin " + std::to_string(skinId) + " in the catalogue");
        return;
    }
    const BuildingSkin& s = buildingSkins[static_cast<std::size_t>(skinId)];
    for (const std::shared_ptr<Material>& m : defaultBuildingMaterial) {
        if (m != nullptr) {
            m->SetMainTexture(s.SkinTexture);
        }
    }
    if (rubleMaterial != nullptr) {
        rubleMaterial->SetMainTexture(s.SkinTexture);
    }
    RestyleOwnFaces(s.SkinTexture);
    // A skin without a roof texture leaves the previous skin's roof in place.
    if (roofMaterial != nullptr && s.SkinRoof != nullptr) {
        roofMaterial->SetMainTexture(s.SkinRoof);
    }

    SetSky(skyCenter, s.SkinSky);
    SetSky(skyLeft, s.SkinSky);
    SetSky(skyRight, s.SkinSky);

    // Must be set before UpdateSkinItemStatus, since each entry compares its SkinId with this
    // field to decide whether it shows as selected. Listeners of ChangeCloud see the new value
    // too.
    selectedSkin = skinId;
    if (GameEnvironment::Exists()) {
        GameEnvironment::Get().preferences().SetInt(LATEST_SKIN_KEY, skinId);
    }
    ChangeCloud.Raise(s.SkinCloudId);
    UpdateSkinItemStatus();
}

void BuildingSkinner::RestyleOwnFaces(const TexturePtr& texture) {
    // The cut rules write texture offsets through GetMaterial, so a floor that was trimmed no
    // longer draws with the shared material. Faces still on a shared one get it set there:
    // whatever material a face shares is a floor material.
    auto restyle = [&texture](MeshRenderer& r) {
        // Asked before GetMaterial, because calling that on a face still sharing its material
        // would give it one of its own and cut it off from later changes to the shared one.
        if (r.HasOwnMaterial()) {
            r.GetMaterial().SetMainTexture(texture);
        } else if (r.SharedMaterial() != nullptr) {
            r.SharedMaterial()->SetMainTexture(texture);
        }
    };
    for (GameObject* obj : gameObject().world().Objects()) {
        if (const Building* b = obj->GetComponent<Building>()) {
            ForEachFace(*b, restyle);
        }
        if (const RubleCutter* c = obj->GetComponent<RubleCutter>()) {
            ForEachFace(*c, restyle);
        }
    }
}

void BuildingSkinner::UpdateSkinItemStatus() {
    GameObject* root = SkinShopItemRoot.Get();
    if (root == nullptr) {
        return;
    }
    // The shop is usually hidden when a skin changes, so hidden entries count too.
    for (SkinItem* item : root->GetComponentsInChildren<SkinItem>(true)) {
        if (!item->gameObject().IsTemplate()) {
            item->UpdateSelectedSkinStatus();
        }
    }
}

// Relies on SelectSkin having stored the choice before the purchase was requested. The refresh
// inside ChangeSkin is also what turns the bought entry from locked to owned.
void BuildingSkinner::ApplySkinAfterBuy() {
    const GameController& gc = GameController::Get();
    if (!gc.SelectedSkinData) {
        Log::Warning("a skin was bought with none chosen");
        return;
    }
    ChangeSkin(gc.SelectedSkinData->SkinId);
}

// Searches by SkinId rather than by position. The pointer refers into buildingSkins, so it must
// not be kept across a change to that list; null means no skin has this id.
const BuildingSkin* BuildingSkinner::GetBuildingSkinData(int skinId) const {
    for (const BuildingSkin& s : buildingSkins) {
        if (s.SkinId == skinId) {
            return &s;
        }
    }
    return nullptr;
}

const BuildingSkin* BuildingSkinner::GetSelectedBuildingData() const {
    return GetBuildingSkinData(selectedSkin);
}

// ---- SkinItem

void SkinItem::OnEnable() {
    if (GameObject* go = GameObject::Find(SKINNER_NAME)) {
        skinController_ = go->GetComponent<BuildingSkinner>();
    }
    // OnEnable can run again each time the entry is shown; a second subscription would make one
    // tap run SelectSkin twice.
    if (!click_.Active()) {
        if (Button* button = gameObject().GetComponent<Button>()) {
            click_ = button->OnClick.Subscribe([this] { SelectSkin(); });
        }
    }
}

// skinController_ is not passed on here; OnEnable finds it by object name instead.
void SkinItem::RemapRefs(RefRemapper& r) {
    r(SkinPreview);
    r(SkinPreviewBorder);
    r(SkinName);
    r(SkinPrice);
    r(SkinSelectedMark);
    r(SkinLockedMark);
}

void SkinItem::UpdateItemData(const BuildingSkin& skin) {
    buildingSkinData = skin;
    SkinId = skin.SkinId;
    if (Label* name = SkinName.Get()) {
        name->SetOutlineColor(WHITE);
        name->SetText(skin.Name);
    }
    // Taken once, before UpdateSelectedSkinStatus below lets ShowPrice recolour the label. Read
    // later, it could be the grey or red outline of another state instead of the label's own.
    if (Label* price = SkinPrice.Get(); price != nullptr && !coinOutline_) {
        coinOutline_ = price->OutlineColor();
    }
    if (Image* preview = SkinPreview.Get(); preview != nullptr && skin.SkinPreview != nullptr) {
        preview->SetSprite(skin.SkinPreview);
    }
    UpdateSelectedSkinStatus();
}

void SkinItem::ShowPrice() {
    Label* price = SkinPrice.Get();
    if (price == nullptr || !buildingSkinData) {
        return;
    }
    const BuildingSkin& skin = *buildingSkinData;
    // The order of the cases matters: an owned ruby skin priced 50 shows OWNED, a locked one
    // priced 0 shows Free whatever its type, and only then does the currency decide.
    if (Unlocked) {
        // Nothing left to pay.
        price->SetText("OWNED");
        price->SetColor(WHITE);
        price->SetOutlineColor(GREY_OUTLINE);
    } else if (skin.Price == 0) {
        price->SetText("Free");
        price->SetColor(WHITE);
        price->SetOutlineColor(GREY_OUTLINE);
    } else if (skin.SkinType == BuildingSkinType::Ruby) {
        price->SetText("<sprite=1> " + std::to_string(skin.Price));
        price->SetColor(RUBY_PRICE);
        price->SetOutlineColor(RED_OUTLINE);
    } else {
        price->SetText("<sprite=0> " + std::to_string(skin.Price));
        price->SetColor(COIN_PRICE);
        price->SetOutlineColor(coinOutline_.value_or(price->OutlineColor()));
    }
}

void SkinItem::UpdateSelectedSkinStatus() {
    GameServices* services = GameServices::Instance();
    // Ownership is looked up by the id as text, so 3 is asked for as "3". Without GameServices
    // every skin counts as locked.
    Unlocked = services != nullptr && services->GetSkinsOwnedStatus(std::to_string(SkinId));
    ShowPrice();
    Image* preview = SkinPreview.Get();
    GameObject* lock = SkinLockedMark.Get();
    if (!Unlocked) {
        if (preview != nullptr) {
            preview->SetColor(LOCKED_TINT);
        }
        if (lock != nullptr) {
            lock->SetActive(true);
        }
        return;
    }
    if (preview != nullptr) {
        preview->SetColor(WHITE);
    }
    if (lock != nullptr) {
        lock->SetActive(false);
    }
    const BuildingSkinner* skinner = skinController_.Get();
    SkinSelected = skinner != nullptr && skinner->selectedSkin == SkinId;
    if (Image* mark = SkinSelectedMark.Get()) {
        mark->SetEnabled(SkinSelected);
    }
    if (Image* border = SkinPreviewBorder.Get()) {
        if (SkinSelected) {
            glm::vec4 blue{0.0f};
            ParseHexColor(SELECTED_BORDER, blue);
            border->SetColor(blue);
        } else {
            border->SetColor(WHITE);
        }
    }
}

void SkinItem::SelectSkin() {
    BuildingSkinner* skinner = skinController_.Get();
    if (skinner == nullptr || !buildingSkinData) {
        Log::Warning("a shop entry was tapped without its skin or the skinner");
        return;
    }
    // Stored before either branch, because the purchase request carries no skin and
    // ApplySkinAfterBuy reads it from here.
    GameController::Get().SelectedSkinData = buildingSkinData;

    if (Unlocked) {
        skinner->ChangeSkin(SkinId);
        return;
    }
    if (!BuildingSkinner::OnBuySkinRequested.HasSubscribers()) {
        Log::Warning("the shop has no screen controller to ask about the purchase");
        return;
    }
    BuildingSkinner::OnBuySkinRequested.Raise();
}

}  // namespace hr
