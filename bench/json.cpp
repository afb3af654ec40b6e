// Reading speed of a 1 MiB resource-pack-model-like document: nested
// objects with arrays of numbers and short strings, read into the value
// tree, into typed records, and skipped.
#include "platform/json/json.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace json = platform::json;

namespace {

// Generates one JSON text and times four ways of handling it: parsing to a tree, reading into the
// records Pack, Model, Element, Rotation and Face, skipping it, and writing a parsed tree back to
// text. The records nest in the same shape as the text that document() generates, so a key changed
// in one must be changed in the other. Each benchmark calls document() before its loop, which
// keeps the generation out of the timing.
struct Face {
    std::optional<std::array<float, 4>> uv;
    std::string texture;
    std::optional<std::string> cullface;
    std::int32_t rotation = 0;
    std::int32_t tintindex = -1;
    static constexpr std::string_view json_name = "Face";
    // Pairs each JSON key with its member through the visitor v, so a new member is not read until
    // it is listed here.
    void fields(auto& v) {
        v("uv", uv);
        v("texture", texture);
        v("cullface", cullface);
        v("rotation", rotation, json::defaulted);
        // The generated text gives each face a tintindex but no rotation, so rotation stays at its
        // initial 0.
        v("tintindex", tintindex, json::defaulted);
    }
};

struct Rotation {
    std::array<float, 3> origin{};
    std::string axis;
    float angle = 0;
    bool rescale = false;
    static constexpr std::string_view json_name = "Rotation";
    void fields(auto& v) {
        v("origin", origin);
        v("axis", axis);
        v("angle", angle);
        // The generated rotations have no rescale key, so this member depends on json::defaulted
        // and stays false.
        v("rescale", rescale, json::defaulted);
    }
};

struct Element {
    std::array<float, 3> from{};
    std::array<float, 3> to{};
    std::optional<Rotation> rotation;
    bool shade = true;
    // The map sorts by face name, so the typed read holds down, east, north, south, up, west, not
    // the order of the text.
    std::map<std::string, Face> faces;
    static constexpr std::string_view json_name = "Element";
    void fields(auto& v) {
        v("from", from);
        v("to", to);
        v("rotation", rotation);
        v("shade", shade, json::defaulted);
        v("faces", faces, json::defaulted);
    }
};

struct Model {
    std::optional<std::string> parent;
    std::map<std::string, std::string> textures;
    std::vector<Element> elements;
    static constexpr std::string_view json_name = "Model";
    void fields(auto& v) {
        v("parent", parent);
        v("textures", textures, json::defaulted);
        v("elements", elements, json::defaulted);
    }
};

struct Pack {
    std::map<std::string, Model> models;
    static constexpr std::string_view json_name = "Pack";
    void fields(auto& v) { v("models", models); }
};

const std::string& document() {
    // Built on the first call and kept until the program ends, so all the benchmarks work on the
    // same text and may hold references to it.
    static const std::string doc = [] {
        static constexpr std::array<const char*, 6> faces{"down",  "up",   "north",
                                                          "south", "west", "east"};
        std::string out = "{\n  \"models\": {\n";
        // The size is checked only between models, so the last one is always completed and the
        // text ends somewhat above 1 MiB. The number m in each key keeps the model names unique.
        for (int m = 0; out.size() < (1u << 20); ++m) {
            if (m > 0) out += ",\n";
            // Doubled braces in a format string give one brace in the text. Model 40 gets the
            // textures item/gun_3 and item/gun_7_body, from 40 % 37 and 40 % 11.
            out += fmt::format(
                "    \"block/gun_part_{}\": {{\n      \"parent\": \"block/block\",\n"
                "      \"textures\": {{\"particle\": \"item/gun_{}\", \"body\": "
                "\"item/gun_{}_body\"}},\n"
                "      \"elements\": [\n",
                m, m % 37, m % 11);
            for (int e = 0; e < 4; ++e) {
                if (e > 0) out += ",\n";
                // Element 2 runs from [2, 3.5, 13] to [5.25, 16, 14]; the .5 and .25 in the format
                // make the reader handle fractions as well as whole numbers.
                out += fmt::format(
                    "        {{\"from\": [{}, {}.5, {}], \"to\": [{}.25, 16, {}], "
                    "\"rotation\": {{\"origin\": [8, 8, 8], \"axis\": \"y\", \"angle\": -22.5}},\n"
                    "         \"faces\": {{",
                    e, e + 1, 15 - e, e + 3, 16 - e);
                for (std::size_t f = 0; f < faces.size(); ++f) {
                    if (f > 0) out += ", ";
                    // Face 5, east, gets the uv [5, 0, 9.75, 16] and tintindex 1.
                    out += fmt::format(
                        "\"{}\": {{\"uv\": [{}, 0, {}.75, 16], \"texture\": \"#body\", "
                        "\"cullface\": \"{}\", "
                        "\"tintindex\": {}}}",
                        faces[f], f, f + 4, faces[f], f % 2);
                }
                // This string is appended without fmt, so both braces reach the text: one closes
                // faces, the other the element.
                out += "}}";
            }
            out += "\n      ]\n    }";
        }
        out += "\n  }\n}\n";
        return out;
    }();
    return doc;
}

void BM_ValueTree(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) {
        auto v = json::parse(doc);
        // A failed parse marks the run as an error, so it isn't reported as a speed.
        if (!v) state.SkipWithError(v.error().display().c_str());
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_ValueTree)->Unit(benchmark::kMillisecond);

void BM_TypedRecords(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) {
        auto v = json::from_json<Pack>(doc);
        if (!v) state.SkipWithError(v.error().display().c_str());
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_TypedRecords)->Unit(benchmark::kMillisecond);

void BM_Skip(benchmark::State& state) {
    const std::string& doc = document();
    for (auto _ : state) {
        // skip_value() consumes the input, so each iteration needs its own reader at the start of
        // the text.
        json::Reader reader(doc);
        auto r = reader.skip_value();
        if (!r) state.SkipWithError(r.error().display().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_Skip)->Unit(benchmark::kMillisecond);

void BM_WriteCompact(benchmark::State& state) {
    // Parsed once outside the loop, so only the writing is timed.
    const auto tree = json::parse(document());
    for (auto _ : state) {
        auto text = json::write(*tree);
        benchmark::DoNotOptimize(text);
    }
    // The rate counts the bytes of the indented source document, not of the text written, so it
    // shares its base with the reading benchmarks.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document().size()));
}
BENCHMARK(BM_WriteCompact)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
