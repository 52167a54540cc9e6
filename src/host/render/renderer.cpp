// Renderer: material slots with copy-on-first-use, and the enable switch; see renderer.h.
#include "host/render/renderer.h"

#include "host/core/entity.h"

namespace host {

Material& Renderer::material() {
    if (materials_.empty()) {
        materials_.push_back(std::make_shared<Material>());
        owned_->assign(1, true);
        return *materials_[0];
    }
    owned_->resize(materials_.size(), false);
    if (!(*owned_)[0] || !materials_[0]) {
        auto copy = materials_[0] ? std::make_shared<Material>(*materials_[0]) : std::make_shared<Material>();
        if (materials_[0]) copy->path = materials_[0]->path + " (instance)";
        materials_[0] = std::move(copy);
        (*owned_)[0] = true;
    }
    return *materials_[0];
}

void Renderer::setMaterial(MaterialRef material) {
    if (materials_.empty()) materials_.push_back(nullptr);
    materials_[0] = std::move(material);
    if (!owned_->empty()) (*owned_)[0] = false;  // slots past its end are not owned: most renderers own none
}

std::vector<MaterialRef> Renderer::materials() {
    owned_->resize(materials_.size(), false);
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        if ((*owned_)[i]) continue;
        auto copy = materials_[i] ? std::make_shared<Material>(*materials_[i]) : std::make_shared<Material>();
        materials_[i] = std::move(copy);
        (*owned_)[i] = true;
    }
    return materials_;
}

void Renderer::setMaterials(std::vector<MaterialRef> materials) {
    materials_ = std::move(materials);
    owned_->clear();
}

bool Renderer::visible() const { return enabled_ && entity().activeInHierarchy() && !entity().destroyed(); }

}  // namespace host
