/*
 * Keeps a list and a map in step: the list owns the entries in order of use, the map points into
 * it, and bytes_ holds the summed size of the listed sounds.
 */
#include "client/audio/sound_cache.hpp"

namespace client::audio {

std::shared_ptr<const DecodedSound> SoundCache::find(std::string_view path) {
    const auto it = by_path_.find(path);
    if (it == by_path_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->sound;
}

void SoundCache::insert(std::string path, std::shared_ptr<const DecodedSound> sound) {
    if (!sound || sound->bytes() > limit_) return;
    if (const auto it = by_path_.find(path); it != by_path_.end()) {
        bytes_ -= it->second->sound->bytes();
        order_.erase(it->second);
        by_path_.erase(it);
    }
    while (!order_.empty() && bytes_ + sound->bytes() > limit_) {
        bytes_ -= order_.back().sound->bytes();
        by_path_.erase(order_.back().path);
        order_.pop_back();
    }
    bytes_ += sound->bytes();
    order_.push_front(Entry{std::move(path), std::move(sound)});
    // The key is a view of the path stored in the list node, whose address stays fixed when find()
    // splices it.
    by_path_.emplace(order_.front().path, order_.begin());
}

}  // namespace client::audio
