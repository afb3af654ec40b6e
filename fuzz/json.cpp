// Reads arbitrary bytes as JSON: into a value tree, into a typed record
// strictly and leniently, and by skipping. Whatever reads must write and
// read back to the same tree or record: a number that does not fit its
// field is refused on reading (or held to its range by the lenient
// reading), never carried into a record that cannot be written.
#include "platform/json/json.hpp"
#include "platform/json/lenient.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace json = platform::json;

namespace {

enum class Kind { Cube, Slab };
constexpr auto json_enum(Kind) {
    return std::array{json::Variant{Kind::Cube, "cube"}, json::Variant{Kind::Slab, "slab"}};
}

struct Face {
    std::array<float, 4> uv{};
    std::string texture;
    std::optional<std::int32_t> tint;
    static constexpr std::string_view json_name = "Face";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("uv", uv);
        v("texture", texture);
        v("tint", tint);
    }
    bool operator==(const Face&) const = default;
};

struct Model {
    std::optional<std::string> parent;
    Kind kind = Kind::Cube;
    std::map<std::string, std::string> textures;
    std::vector<Face> faces;
    std::optional<json::Value> extra;
    std::uint32_t weight = 1;
    static constexpr std::string_view json_name = "Model";
    void fields(auto& v) {
        v("parent", parent);
        v("kind", kind, json::defaulted);
        v("textures", textures, json::defaulted);
        v("faces", faces, json::defaulted);
        v("extra", extra);
        v("weight", weight, json::defaulted);
    }
    bool operator==(const Model&) const = default;
};

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    auto tree = json::parse(text);
    if (tree) {
        for (auto style : {json::Style::Compact, json::Style::Pretty}) {
            auto again = json::parse(json::write(*tree, style));
            check(again.has_value() && *again == *tree);
        }
    } else {
        check(tree.error().line >= 1);
        (void)tree.error().display();
    }

    json::Reader skipper(text);
    if (skipper.skip_value() && skipper.finish())
        check(tree.has_value() || tree.error().message == "recursion limit exceeded" ||
              tree.error().message == "number out of range");

    // Skipping that counts its depth refuses what the tree refuses for it.
    json::Reader counted(text, json::ReadOptions{.count_skipped = true});
    if (counted.skip_value() && counted.finish())
        check(tree.has_value() || tree.error().message == "number out of range");

    if (tree) {
        if (auto lenient = json::from_value_lenient<Model>(*tree))
            check(json::to_json(*lenient).has_value());
    }

    for (auto policy : {json::DuplicateKeys::KeepAll, json::DuplicateKeys::Reject}) {
        json::ReadOptions options;
        options.duplicate_keys = policy;
        (void)json::parse(text, options);
    }

    auto model = json::from_json<Model>(text);
    if (model) {
        for (auto style : {json::Style::Compact, json::Style::Pretty}) {
            auto written = json::to_json(*model, style);
            check(written.has_value());
            auto back = json::from_json<Model>(*written);
            check(back.has_value() && *back == *model);
        }
    } else {
        (void)model.error().display();
    }
    return 0;
}
