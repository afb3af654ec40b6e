/*
 * Builds the Turkish texts and error values for shaders that cannot be loaded, rewritten or
 * matched to a pipeline. Some functions return a ClientError that carries a kind and the path or
 * name concerned; others return a bare sentence without a file. The display() methods belong to
 * types of the enclosing namespace, so `texts` is closed for them and opened again afterwards.
 */
#include "client/shaders/texts.hpp"

#include "client/shaders/rewrite.hpp"
#include "client/shaders/spirv.hpp"

#include <fmt/format.h>

namespace client::shaders::texts {

using resources::client_error_graphics;
using resources::client_error_invalid;
using resources::client_error_parse;
using Kind = resources::ClientError::Invalid::Kind;

ClientError no_shader_file(std::string_view path) {
    return client_error_invalid(Kind::NoShaderFile, std::string(path));
}

// The fault is taken by value and moved on, so a caller can hand over its own without a copy.
ClientError shader_file_not_utf8(std::string_view path, ClientError::Parse::Fault fault) {
    return client_error_parse(fmt::format("Shader dosyası ({})", path), std::move(fault));
}

// Both arguments are text, so swapping them would compile: the file's path comes first, the
// import's name second.
ClientError broken_import(std::string_view path, std::string_view name) {
    return client_error_invalid(Kind::BrokenShaderImport, std::string(path), std::string(name));
}

ClientError imports_too_deep(std::string_view path) {
    return client_error_invalid(Kind::ShaderImportsTooDeep, std::string(path));
}

// The empty third argument fills the place where broken_import() passes a name, so that the limit
// lands in the numeric one.
ClientError source_too_large(std::string_view path, std::size_t limit) {
    return client_error_invalid(Kind::ShaderTooLarge, std::string(path), {},
                                static_cast<std::int64_t>(limit));
}

}  // namespace client::shaders::texts

namespace client::shaders {

// `Kind` here is RewriteError's own, not the alias declared in `texts`. A new kind needs a case,
// or it displays as an empty string.
std::string RewriteError::display() const {
    switch (kind) {
        case Kind::UnknownUniformBlock:
            return fmt::format("Shader'da tanınmayan uniform bloğu: {}", subject);
        case Kind::UnclosedLayout:
            return "Shader'da kapanmamış layout";
        case Kind::UnsupportedUniform:
            return fmt::format("Shader'da desteklenmeyen uniform bildirimi: {}", subject);
        case Kind::UnknownSampler:
            return fmt::format("Shader'da tanınmayan örnekleyici: {}", subject);
        case Kind::UnknownVertexInput:
            return fmt::format("Shader'da tanınmayan köşe girdisi: {}", subject);
        case Kind::SamplerMisused:
            return fmt::format("Shader'da örnekleyici `{}` desteklenmeyen bir yerde kullanılıyor",
                               subject);
        case Kind::BracketsTooDeep:
            // Prints the permitted depth, not the depth that was found.
            return fmt::format("Shader'da ayraçlar {} kattan derin iç içe", max_bracket_depth);
    }
    return {};
}

// Every kind other than NotSpirv reads as damaged SPIR-V.
std::string SpirvError::display() const {
    return kind == Kind::NotSpirv ? "SPIR-V değil" : "SPIR-V bozuk";
}

}  // namespace client::shaders

namespace client::shaders::texts {

ClientError in_file(std::string_view path, std::string_view message) {
    return client_error_invalid(Kind::ShaderRewrite, std::string(path), std::string(message));
}

// Trailing newlines and spaces are cut so the text can sit inside a longer line: "error\n \n"
// becomes "error". Text made up only of these ends up empty.
ClientError shader_diagnostic(std::string_view path, std::string_view detail) {
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' '))
        detail.remove_suffix(1);
    return client_error_parse(fmt::format("Shader ({})", path),
                              ClientError::Parse::Message{std::string(detail)});
}

// Starts in lower case and names no file, like the sentences down to colour_output_type();
// in_file() can attach a path to such a text.
std::string unsupported_capability(std::string_view name) {
    return fmt::format("bu ekran kartında desteklenmeyen shader yeteneği {}", name);
}

std::string no_entry_point() {
    return "shader'da main giriş noktası yok";
}

// One text covers two cases: the binding is absent from the layout, or it is there with another
// type.
std::string resource_outside_layout(std::uint32_t group, std::uint32_t binding) {
    return fmt::format("grup {} bağlama {} boru hattının düzeninde yok ya da türü uymuyor", group,
                       binding);
}

std::string vertex_input_missing(std::uint32_t location) {
    return fmt::format("köşe girdisi {} bu köşe biçiminde yok", location);
}

std::string vertex_input_type(std::uint32_t location) {
    return fmt::format("köşe girdisi {} köşe biçimindeki türüyle uyuşmuyor", location);
}

std::string stage_input_unwritten(std::uint32_t location) {
    return fmt::format("parça girdisi {} köşe shader'ınca yazılmıyor", location);
}

std::string stage_input_type(std::uint32_t location) {
    return fmt::format("parça girdisi {} köşe shader'ının çıktısıyla aynı türde değil", location);
}

std::string colour_output_type() {
    return "renk çıktısı kayan noktalı değil";
}

ClientError no_pipeline(std::string_view id) {
    return client_error_invalid(Kind::NoPipeline, std::string(id));
}

ClientError no_vertex_format(std::string_view name) {
    return client_error_invalid(Kind::NoVertexFormat, std::string(name));
}

// Only builds the text; showing it is left to the caller. The full display text of `why` goes in
// the closing brackets.
std::string fallback_warning(std::string_view pipeline_id, const ClientError& why) {
    return fmt::format(
        "Uyarı: paketin {} shader'ları kullanılamadı, yerleşik shader'lar çiziyor ({})",
        pipeline_id, why.display());
}

}  // namespace client::shaders::texts
