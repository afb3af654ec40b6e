// A pack's shader file comes from the server: any bytes preprocess (every
// import reads the same bytes again), rewrite in both stages and reflect as
// SPIR-V words to a result or an error with a text, never a crash.
#include "client/pack_shaders/preprocess.hpp"
#include "client/pack_shaders/rewrite.hpp"
#include "client/pack_shaders/spirv.hpp"
#include "client/resources/layers.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace client::shaders;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every path reads the input.
    struct Input final : ResourceReader {
        explicit Input(client::resources::Bytes b) : bytes(std::move(b)) {}
        client::resources::Bytes bytes;
        tl::expected<std::optional<client::resources::Bytes>, client::resources::ResourceError>
        read(std::string_view) const override {
            return bytes;
        }
    };
    const Input reader(client::resources::Bytes(data, data + size));
    auto text = preprocess_pack_shader("assets/minecraft/shaders/core/x.vsh", reader,
                                       {{{"ALPHA_CUTOUT", "0.1"}}, {"IS_GUI"}});
    if (!text) {
        if (text.error().display().empty()) std::abort();
    } else {
        VaryingList varyings;
        for (auto stage : {ShaderStage::Vertex, ShaderStage::Fragment}) {
            auto out = rewrite_to_explicit_bindings(*text, stage, varyings);
            if (!out && out.error().display().empty()) std::abort();
        }
    }
    std::vector<std::uint32_t> words(size / 4);
    if (!words.empty()) std::memcpy(words.data(), data, words.size() * 4);
    auto interface = reflect_spirv(words);
    if (!interface && interface.error().display().empty()) std::abort();
    return 0;
}
