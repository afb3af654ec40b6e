/*
 * Turns the failures of the pack-shader library into error values and Turkish texts. The builders
 * of Invalid errors go through invalid(), which stores a kind, two strings and two numbers without
 * formatting them. The sentence is made later, when case_display() switches on the kind and picks
 * the fields that kind uses, so a builder and its case there must agree on what each field holds.
 * Mismatches between shaders and pipeline are plain strings instead, which in_file() or
 * shader_diagnostic() can join to a path.
 */
#include "client/pack_shaders/texts.hpp"

#include "client/pack_shaders/gpu_result.hpp"
#include "client/pack_shaders/rewrite.hpp"
#include "client/pack_shaders/spirv.hpp"

#include "client/resources/library_error_members.hpp"

#include <fmt/format.h>

#include <utility>

namespace client::shaders {

// The cases' texts, which the error finds by their type.
std::string case_display(const ShaderCases::Invalid& e) {
    using K = ShaderCases::Invalid::Kind;
    // The meaning of `first` and `second` depends on the kind; kinds that print neither leave them
    // at 0.
    switch (e.kind) {
        case K::NoShaderFile:
            return fmt::format("Shader dosyası yok: {}", e.subject);
        case K::BrokenShaderImport:
            return fmt::format("Shader eklemesi bozuk ({}): {}", e.subject, e.detail);
        case K::ShaderImportsTooDeep:
            return fmt::format("Shader eklemeleri çok derin: {}", e.subject);
        // `first` is the limit that was passed, not the size of the source: a limit of 65536
        // prints "65536 baytı aşıyor".
        case K::ShaderTooLarge:
            return fmt::format("Shader kaynağı {} baytı aşıyor: {}", e.first, e.subject);
        case K::IncompleteUtf8:
            return fmt::format(
                "Shader dosyası ({}) okunamadı: incomplete utf-8 byte sequence from index {}",
                e.subject, e.first);
        // Here `first` is the length and `second` the index, while IncompleteUtf8 keeps its index
        // in `first`. A fault of 2 bytes at 10 prints "sequence of 2 bytes from index 10".
        case K::InvalidUtf8:
            return fmt::format(
                "Shader dosyası ({}) okunamadı: invalid utf-8 sequence of {} bytes from index {}",
                e.subject, e.first, e.second);
        case K::ShaderRewrite:
            return fmt::format("{}: {}", e.subject, e.detail);
        case K::Diagnostic:
            return fmt::format("Shader ({}) okunamadı: {}", e.subject, e.detail);
        case K::NoPipeline:
            return fmt::format("Boru hattı tablosunda yok: {}", e.subject);
        case K::NoVertexFormat:
            return fmt::format("Köşe biçimi yok: {}", e.subject);
    }
    // The switch has no default, so a kind without a case of its own ends here and displays as an
    // empty text.
    return {};
}

std::string case_display(const ShaderCases::Graphics& e) {
    // Only GpuResource prints the subject; with another kind a subject given to gpu_error() is
    // stored but not shown.
    if (e.kind == ShaderCases::Graphics::Kind::GpuResource)
        return fmt::format("Ekran kartı / pencere: {}: {}", e.subject, e.cause);
    return fmt::format("Ekran kartı / pencere: {}", e.cause);
}

// The debug form takes the display text along, so a change to case_display() changes both.
std::string case_debug(const ShaderCases::Invalid& e) {
    return resources::kind_debug("Invalid", e, case_display(e));
}

std::string case_debug(const ShaderCases::Graphics& e) {
    return resources::kind_debug("Graphics", e, case_display(e));
}

}  // namespace client::shaders

// An explicit instantiation must stand in a namespace that encloses the template's own, so
// client::shaders is closed before it and opened again after it.
template class client::resources::LibraryError<client::shaders::ShaderCases>;

namespace client::shaders {

// Reduces the platform error to its display text, so the result keeps strings of its own and no
// reference to `error`.
ShaderError gpu_error(const platform::gpu::Error& error, GpuErrorKind kind,
                      std::string_view subject) {
    return ShaderError{ShaderError::Graphics{kind, error.display(), std::string(subject)}};
}

}  // namespace client::shaders

namespace client::shaders::texts {

namespace {
// Copies both views into strings, so callers may pass views of temporaries. The defaults let a
// builder name only the fields its kind prints.
ShaderError invalid(ShaderError::Invalid::Kind kind, std::string_view subject,
                    std::string_view detail = {}, std::uint64_t first = 0,
                    std::uint64_t second = 0) {
    return ShaderError{
        ShaderError::Invalid{kind, std::string(subject), std::string(detail), first, second}};
}
}  // namespace

using Kind = ShaderError::Invalid::Kind;

ShaderError no_shader_file(std::string_view path) {
    return invalid(Kind::NoShaderFile, path);
}

ShaderError shader_file_not_utf8(std::string_view path, const Utf8Fault& fault) {
    // A sequence cut off by the end of the data is reported by its start alone; `fault.length` is
    // used only for the other case.
    if (fault.cut_short) return invalid(Kind::IncompleteUtf8, path, {}, fault.at);
    return invalid(Kind::InvalidUtf8, path, {}, fault.length, fault.at);
}

ShaderError broken_import(std::string_view path, std::string_view name) {
    return invalid(Kind::BrokenShaderImport, path, name);
}

ShaderError imports_too_deep(std::string_view path) {
    return invalid(Kind::ShaderImportsTooDeep, path);
}

ShaderError source_too_large(std::string_view path, std::size_t limit) {
    return invalid(Kind::ShaderTooLarge, path, {}, limit);
}

}  // namespace client::shaders::texts

namespace client::shaders {

// Five of the kinds print `subject`; an unclosed layout and too deep brackets have no name to
// give, and the latter prints the shared limit instead.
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
            return fmt::format("Shader'da ayraçlar {} kattan derin iç içe", max_bracket_depth);
    }
    return {};
}

std::string SpirvError::display() const {
    return kind == Kind::NotSpirv ? "SPIR-V değil" : "SPIR-V bozuk";
}

}  // namespace client::shaders

namespace client::shaders::texts {

// The message becomes the detail, so the error displays as "path: message".
ShaderError in_file(std::string_view path, std::string_view message) {
    return invalid(Kind::ShaderRewrite, path, message);
}

ShaderError shader_diagnostic(std::string_view path, std::string_view detail) {
    // The detail ends the error's text, and fallback_warning() puts a bracket right after that
    // text, so a trailing newline would push the bracket onto a line of its own. "x \n\n" becomes
    // "x"; a detail of only spaces and newlines becomes empty, which the first test catches before
    // back() is called.
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' '))
        detail.remove_suffix(1);
    return invalid(Kind::Diagnostic, path, detail);
}

// From here to colour_output_type() the functions return bare text without a file path.
std::string unsupported_capability(std::string_view name) {
    return fmt::format("bu ekran kartında desteklenmeyen shader yeteneği {}", name);
}

std::string no_entry_point() {
    return "shader'da main giriş noktası yok";
}

// One text covers both a binding absent from the layout and one whose type differs, so a caller
// need not tell them apart.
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

ShaderError no_pipeline(std::string_view id) {
    return invalid(Kind::NoPipeline, id);
}

ShaderError no_vertex_format(std::string_view name) {
    return invalid(Kind::NoVertexFormat, name);
}

// Embeds the whole display text of `why`, including any path it names, so the reason needs no
// separate line.
std::string fallback_warning(std::string_view pipeline_id, const ShaderError& why) {
    return fmt::format(
        "Uyarı: paketin {} shader'ları kullanılamadı, yerleşik shader'lar çiziyor ({})",
        pipeline_id, why.display());
}

}  // namespace client::shaders::texts
