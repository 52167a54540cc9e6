// FrameKey: the bytes a frame's picture is made from, gathered by the renderers before they draw. Two frames with
// equal keys draw the same pixels, so the window can leave the last picture on screen instead of drawing it again.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

namespace host {

class FrameKey {
public:
    /// Empties the key, keeping its buffer (a steady frame gathers without allocating).
    void clear() { bytes_.clear(); }
    /// Appends a value's bytes. Only for plain values without padding (numbers, GLM vectors and matrices,
    /// vertices), so that equal values give equal bytes; a struct with gaps goes in field by field.
    template <class T>
    FrameKey& add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "a type with indirection: add what it points at");
        return addBytes(&value, sizeof value);
    }
    /// Appends `count` contiguous values, preceded by the count so that neighbouring ranges cannot run together.
    template <class T>
    FrameKey& addRange(const T* values, std::size_t count) {
        add(count);
        return count ? addBytes(values, count * sizeof(T)) : *this;
    }
    FrameKey& addText(std::string_view text) { return addRange(text.data(), text.size()); }
    FrameKey& addBytes(const void* data, std::size_t size) {
        const auto* first = static_cast<const unsigned char*>(data);
        bytes_.insert(bytes_.end(), first, first + size);
        return *this;
    }
    std::size_t size() const { return bytes_.size(); }
    bool operator==(const FrameKey& other) const { return bytes_ == other.bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

}  // namespace host
