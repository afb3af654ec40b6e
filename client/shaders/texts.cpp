#include "client/shaders/texts.hpp"

#include <fmt/format.h>

namespace client::shaders::texts {

using resources::client_error_invalid;
using resources::client_error_message;
using resources::error_with_subject;

ClientError no_shader_file(std::string_view path) {
    return client_error_invalid(fmt::format("Shader dosyası yok: {}", path));
}

ClientError shader_file_not_utf8(std::string_view path, std::string_view fault) {
    return error_with_subject(fmt::format("Shader dosyası ({})", path), fault);
}

ClientError broken_import(std::string_view path, std::string_view name) {
    return client_error_invalid(fmt::format("Shader eklemesi bozuk ({}): {}", path, name));
}

ClientError imports_too_deep(std::string_view path) {
    return client_error_invalid(fmt::format("Shader eklemeleri çok derin: {}", path));
}

ClientError source_too_large(std::string_view path, std::size_t limit) {
    return client_error_invalid(fmt::format("Shader kaynağı {} baytı aşıyor: {}", limit, path));
}

std::string unknown_uniform_block(std::string_view name) {
    return fmt::format("Shader'da tanınmayan uniform bloğu: {}", name);
}

std::string unclosed_layout() {
    return "Shader'da kapanmamış layout";
}

std::string unsupported_uniform(std::string_view statement) {
    return fmt::format("Shader'da desteklenmeyen uniform bildirimi: {}", statement);
}

std::string unknown_sampler(std::string_view name) {
    return fmt::format("Shader'da tanınmayan örnekleyici: {}", name);
}

std::string unknown_vertex_input(std::string_view name) {
    return fmt::format("Shader'da tanınmayan köşe girdisi: {}", name);
}

std::string sampler_misused(std::string_view name) {
    return fmt::format("Shader'da örnekleyici `{}` desteklenmeyen bir yerde kullanılıyor", name);
}

std::string brackets_too_deep(std::size_t limit) {
    return fmt::format("Shader'da ayraçlar {} kattan derin iç içe", limit);
}

ClientError in_file(std::string_view path, std::string_view message) {
    return client_error_invalid(fmt::format("{}: {}", path, message));
}

ClientError shader_diagnostic(std::string_view path, std::string_view detail) {
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' '))
        detail.remove_suffix(1);
    return error_with_subject(fmt::format("Shader ({})", path), detail);
}

std::string unsupported_capability(std::string_view name) {
    return fmt::format("bu ekran kartında desteklenmeyen shader yeteneği {}", name);
}

std::string no_entry_point() {
    return "shader'da main giriş noktası yok";
}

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
    return client_error_invalid(fmt::format("Boru hattı tablosunda yok: {}", id));
}

ClientError no_vertex_format(std::string_view name) {
    return client_error_invalid(fmt::format("Köşe biçimi yok: {}", name));
}

ClientError gpu_failure(std::string_view what, std::string_view detail) {
    return client_error_message(fmt::format("{}: {}", what, detail));
}

std::string fallback_warning(std::string_view pipeline_id, const ClientError& why) {
    return fmt::format(
        "Uyarı: paketin {} shader'ları kullanılamadı, yerleşik shader'lar çiziyor ({})",
        pipeline_id, why.display());
}

}  // namespace client::shaders::texts
