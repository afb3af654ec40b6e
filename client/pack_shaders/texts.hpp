#pragma once
// Every text of the pack-shader library: the errors a pack's core shaders
// can end in and the warning of a pipeline that falls back to its built-in
// shaders.

#include "client/pack_shaders/shader_error.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace client::shaders::texts {

// Preprocessing.
ShaderError no_shader_file(std::string_view path);
ShaderError shader_file_not_utf8(std::string_view path, const Utf8Fault& fault);
ShaderError broken_import(std::string_view path, std::string_view name);
ShaderError imports_too_deep(std::string_view path);
ShaderError source_too_large(std::string_view path, std::size_t limit);

// The binding rewrite's fault (RewriteError::display() is here too), with
// the file path before it.
ShaderError in_file(std::string_view path, std::string_view message);

// The front end and the contract between the shaders and the pipeline.
ShaderError shader_diagnostic(std::string_view path, std::string_view detail);
std::string unsupported_capability(std::string_view name);
std::string no_entry_point();
std::string resource_outside_layout(std::uint32_t group, std::uint32_t binding);
std::string vertex_input_missing(std::uint32_t location);
std::string vertex_input_type(std::uint32_t location);
std::string stage_input_unwritten(std::uint32_t location);
std::string stage_input_type(std::uint32_t location);
std::string colour_output_type();
ShaderError no_pipeline(std::string_view id);
ShaderError no_vertex_format(std::string_view name);

// "Uyarı: ..." for a pipeline drawn with the built-in shaders instead.
std::string fallback_warning(std::string_view pipeline_id, const ShaderError& why);

}  // namespace client::shaders::texts
