#pragma once
// Model files refused for their elements, for every road that reads them
// (the block bake, the icons, the held items, the weapon's data): a file
// whose topmost copy lists more than max_model_elements elements is refused
// once for the run, with one warning, and every road takes the same copy in
// its place: the topmost copy below it that is within the budget, or none.

#include "client/resources/layers.hpp"
#include "client/resources/resource_error.hpp"
#include "platform/base/text_hash.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace client::resources {

// Where the copy read in place of a refused model file comes from.
struct ModelStandIn {
    enum class From : std::uint8_t {
        None,  // no copy within the budget: an item draws the missing model, a block is flat
        Jar,   // the jar's (or the asset store's)
        Pack,  // a lower texture pack's
    };
    From from = From::None;
    std::string pack;  // the lower pack's name

    bool operator==(const ModelStandIn&) const = default;
};

// The one warning for a model file refused for its elements, which fits
// every road that meets it: `message` says why, then what is drawn instead.
std::string model_refused(std::string_view message, const ModelStandIn& stand_in);
// That warning for the file at `path`.
std::string model_refused_line(std::string_view path, const ModelStandIn& stand_in);

// The files refused so far, each reported with one warning line, and the
// copy read in place of each model file refused for its elements. Safe
// across threads: the block bake reads its models on its workers.
class ModelRefusals {
public:
    using Print = std::function<void(std::string_view)>;
    // Warnings go to stderr unless `print` is given.
    explicit ModelRefusals(Print print = {});
    // Moved only while no other thread uses either.
    ModelRefusals(ModelRefusals&& other) noexcept;
    ModelRefusals& operator=(ModelRefusals&& other) noexcept;

    // Prints `line` the first time `path` is reported.
    void report(std::string_view path, std::string_view line);
    // Takes `path` as reported: another record met it first and its line
    // was printed from there.
    void reported_before(std::string_view path);
    // Takes `path` as reported by a caller that prints its line itself:
    // true the first time, false when it was reported before.
    bool claim(std::string_view path);
    // What is read in place of the model file at `path`; none for a file
    // not refused, or not read through this record yet.
    std::optional<ModelStandIn> stand_in(std::string_view path) const;
    // Whether the model file at `path` was refused with no copy within the
    // budget: an item that reaches it draws the missing model, a block is
    // drawn flat.
    bool without_copy(std::string_view path) const {
        const auto read = stand_in(path);
        return read && read->from == ModelStandIn::From::None;
    }

private:
    friend tl::expected<std::optional<Bytes>, ResourceError> read_model_file(const ResourceReader&,
                                                                             std::string_view,
                                                                             ModelRefusals&);
    struct Refused {
        std::optional<Bytes> copy;
        ModelStandIn stand_in;
    };
    void report_locked(std::string_view path, std::string_view line);

    mutable std::mutex mutex_;
    Print print_;
    platform::TextSet reported_;
    platform::TextMap<Refused> refused_;
};

// The model file at `path` as the layers give it (nothing when no layer
// has it, or a read error of the topmost copy as it is), within the
// element budget: when the topmost copy lists more than max_model_elements
// elements it is refused, with one warning, and the topmost copy below it
// that does not is read in its place, or nothing when there is none. A file
// refused once is not read again: every road takes the same copy.
tl::expected<std::optional<Bytes>, ResourceError> read_model_file(const ResourceReader& reader,
                                                                  std::string_view path,
                                                                  ModelRefusals& refusals);

}  // namespace client::resources
