#pragma once
// Turns one stage of a pack's core shader into one self-contained GLSL
// text: "#moj_import" lines are replaced by the imported files (each file
// once per stage), the version lines of imported files are commented out,
// the top version becomes the highest one met, and the pipeline's defines
// follow the first line.

#include "client/pack_shaders/pipeline_table.hpp"
#include "client/pack_shaders/shader_error.hpp"
#include "client/resources/inflate.hpp"
#include "client/resources/resource_error.hpp"

#include <tl/expected.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace client::resources {
class ResourceReader;
}  // namespace client::resources

namespace client::shaders {

// Shader files (assets/minecraft/shaders/core/gui.vsh) are read as the
// topmost layer's copy.
using resources::ResourceReader;

// Pack files are not ours: neither the files one stage reads together nor
// its expanded text may be larger (a packed archive makes large files of
// little data).
inline constexpr std::size_t max_shader_source_bytes = 1 << 20;
inline constexpr std::uint32_t max_import_depth = 32;

struct IncludeContext {
    const ResourceReader* reader = nullptr;
    std::set<std::string, std::less<>> included;
    std::uint32_t highest_version = 0;
    std::size_t bytes_read = 0;
};

[[nodiscard]] tl::expected<std::string, ShaderError> preprocess_pack_shader(
    std::string_view path, const ResourceReader& reader, const ShaderDefines& defines);
[[nodiscard]] tl::expected<std::string, ShaderError> read_shader_source(
    std::string_view path, const ResourceReader& reader);
[[nodiscard]] tl::expected<std::string, ShaderError> expand_shader_imports(IncludeContext& context,
                                                                           std::string_view path,
                                                                           std::string_view text,
                                                                           std::uint32_t depth,
                                                                           bool imported);

// "  #  version 150" with keyword "version" gives "150"; "#versions" nothing.
std::optional<std::string_view> match_directive(std::string_view line, std::string_view keyword);
std::optional<std::uint32_t> parse_version_directive(std::string_view line);
bool is_valid_id_part(std::string_view text, bool allow_slash);

// The first fault of text that is not UTF-8: a sequence the end cuts short,
// or an invalid one, with its length and index; nothing for valid text.
std::optional<Utf8Fault> utf8_fault(std::string_view bytes);
// Unicode White_Space.
bool is_unicode_space(char32_t c);
// `text` without Unicode white space at either end (`text` must be UTF-8).
std::string_view trim_unicode(std::string_view text);

}  // namespace client::shaders
