/*
 * Stands in for the resource layers: a test fills the maps, hands the object to a loader as its
 * reader, and afterwards looks at the read counts. Every read goes through one method that counts
 * it, runs a waiting hook, then fails, finds nothing or returns a copy of the bytes. The counts
 * and hooks are mutable because reading is const.
 */
#pragma once
// Resource files held in memory for the item-model tests, with a count of
// the reads and paths that fail to read.

#include "client/resources/layers.hpp"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace client::items::testing {

struct MemorySource final : resources::ResourceReader {
    std::map<std::string, std::string> files;
    std::set<std::string> unreadable;
    mutable std::map<std::string, int> reads;
    // Each run once, as the file at its path is first read: what a test
    // makes happen at that moment of a load.
    mutable std::map<std::string, std::function<void()>, std::less<>> before_read;

    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
        std::string_view path) const override {
        ++reads[std::string(path)];
        if (const auto hook = before_read.find(path); hook != before_read.end()) {
            // Taken out of the map before it runs, so a hook that reads the same path again does
            // not start itself, and it may change the maps freely.
            const std::function<void()> run = std::move(hook->second);
            before_read.erase(hook);
            run();
        }
        // Checked before the files, so a path in both maps fails.
        if (unreadable.contains(std::string(path)))
            return tl::unexpected(resources::resource_error_io(
                std::string(path), std::make_error_code(std::errc::io_error)));
        const auto found = files.find(std::string(path));
        // An absent file is a success with an empty optional, distinct from a failed read.
        if (found == files.end()) return std::optional<resources::Bytes>{};
        return std::optional<resources::Bytes>(
            resources::Bytes(found->second.begin(), found->second.end()));
    }
    tl::expected<std::vector<resources::Bytes>, resources::ResourceError> read_every_layer(
        std::string_view path) const override {
        std::vector<resources::Bytes> out;
        if (auto bytes = read(path); bytes && *bytes) out.push_back(std::move(**bytes));
        return out;
    }
    std::vector<std::string> namespaces() const override { return {"minecraft"}; }
    std::vector<std::string> list_dir(std::string_view dir,
                                      std::string_view suffix) const override {
        std::set<std::string> out;
        for (const auto& [path, _] : files)
            if (path.starts_with(std::string(dir) + "/") && path.ends_with(suffix))
                out.insert(path);
        // Unreadable paths are listed too, so a loader finds them and meets the error on reading.
        for (const auto& path : unreadable)
            if (path.starts_with(std::string(dir) + "/") && path.ends_with(suffix))
                out.insert(path);
        return {out.begin(), out.end()};
    }

    // "a:b" is stored at assets/a/models/b.json; an id without a colon goes under minecraft.
    void model(const std::string& id, const std::string& json) {
        const auto colon = id.find(':');
        const std::string ns = colon == std::string::npos ? "minecraft" : id.substr(0, colon);
        const std::string path = colon == std::string::npos ? id : id.substr(colon + 1);
        files["assets/" + ns + "/models/" + path + ".json"] = json;
    }
    int model_reads(const std::string& path) const {
        const auto found = reads.find("assets/minecraft/models/" + path + ".json");
        return found == reads.end() ? 0 : found->second;
    }
};

}  // namespace client::items::testing
