#pragma once
// The decoded sounds kept for playing again, by resource path, within a
// byte limit: the least recently used go first, and a sound larger than the
// whole limit is never kept. Voices that still play an evicted sound keep
// its samples alive themselves.

#include "client/audio/decoder.hpp"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace client::audio {

class SoundCache {
public:
    explicit SoundCache(std::size_t limit_bytes) : limit_(limit_bytes) {}

    std::shared_ptr<const DecodedSound> find(std::string_view path);
    void insert(std::string path, std::shared_ptr<const DecodedSound> sound);

    std::size_t bytes() const { return bytes_; }
    std::size_t limit() const { return limit_; }
    std::size_t size() const { return by_path_.size(); }

private:
    struct Entry {
        std::string path;
        std::shared_ptr<const DecodedSound> sound;
    };
    std::size_t limit_;
    std::size_t bytes_ = 0;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> by_path_;
};

}  // namespace client::audio
