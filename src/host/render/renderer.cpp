// Renderer: material slots with copy-on-first-use, and the enable switch; see renderer.h.
#include "host/render/renderer.h"

#include <iterator>

#include "host/core/entity.h"

namespace host {

namespace {
// Ownership is one bit a slot; a slot past the mask's width is never marked owned, so it is copied on every use.
constexpr std::size_t kMaskedSlots = 64;
std::uint64_t bit(std::size_t slot) { return slot < kMaskedSlots ? std::uint64_t{1} << slot : 0; }
}  // namespace

Material& Renderer::material() {
    if (materials_.empty()) {
        materials_.push_back(std::make_shared<Material>());
        *owned_ = bit(0);
        return *materials_[0];
    }
    if (!(*owned_ & bit(0)) || !materials_[0]) {
        auto copy = materials_[0] ? std::make_shared<Material>(*materials_[0]) : std::make_shared<Material>();
        if (materials_[0]) copy->path = materials_[0]->path + " (instance)";
        materials_[0] = std::move(copy);
        *owned_ |= bit(0);
    }
    return *materials_[0];
}

void Renderer::setMaterial(MaterialRef material) {
    if (materials_.empty()) materials_.push_back(nullptr);
    materials_[0] = std::move(material);
    *owned_ &= ~bit(0);
}

std::vector<MaterialRef> Renderer::materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        if (*owned_ & bit(i)) continue;
        auto copy = materials_[i] ? std::make_shared<Material>(*materials_[i]) : std::make_shared<Material>();
        materials_[i] = std::move(copy);
        *owned_ |= bit(i);
    }
    return {materials_.begin(), materials_.end()};
}

void Renderer::setMaterials(std::vector<MaterialRef> materials) {
    materials_.assign(std::make_move_iterator(materials.begin()), std::make_move_iterator(materials.end()));
    *owned_ = 0;
}

bool Renderer::visible() const { return enabled_ && entity().activeInHierarchy() && !entity().destroyed(); }

}  // namespace host
