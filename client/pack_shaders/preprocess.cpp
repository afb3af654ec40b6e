/*
 * Builds the text of one shader stage from resource files. preprocess_pack_shader reads the top
 * file, expand_shader_imports walks it line by line and calls itself for imported files, and the
 * finished text then gets its version line rewritten and the defines inserted. One IncludeContext
 * passes through the whole recursion with the paths already taken, the highest version met and the
 * bytes read. Files come in through read_shader_source, whose UTF-8 check the directive matching
 * relies on. An error at any depth ends the whole run.
 */
#include "client/pack_shaders/preprocess.hpp"

#include "client/pack_shaders/texts.hpp"
#include "client/resources/layers.hpp"
#include "platform/base/text.hpp"
#include "platform/base/try.hpp"

#include <fmt/format.h>

#include <vector>

namespace client::shaders {

namespace {

bool is_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The lines of `text`, each with its line feed (the last may have none).
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

struct ResolvedImport {
    std::string path;
    std::string marker_name;
};

// Resolves a quoted name against the directory of `path`.
tl::expected<ResolvedImport, ShaderError> resolve_relative(std::string_view path,
                                                           std::string_view name) {
    std::vector<std::string_view> parts;
    const std::size_t slash = path.rfind('/');
    // A path without a directory, or directly under a leading slash, starts with no parts; one
    // empty part would put a slash at the front of the result.
    if (slash != std::string_view::npos && slash != 0) {
        std::string_view base = path.substr(0, slash);
        while (true) {
            const std::size_t cut = base.find('/');
            parts.push_back(base.substr(0, cut));
            if (cut == std::string_view::npos) break;
            base.remove_prefix(cut + 1);
        }
    }
    std::string_view rest = name;
    while (true) {
        const std::size_t cut = rest.find('/');
        const std::string_view part = rest.substr(0, cut);
        // From assets/minecraft/shaders/core/a.vsh, the name ../include/b.glsl drops core and
        // gives assets/minecraft/shaders/include/b.glsl. Climbing past the first part is an error.
        // Empty parts are skipped below, so a leading slash does not make a name absolute.
        if (part == "..") {
            if (parts.empty()) return tl::unexpected(texts::broken_import(path, name));
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    ResolvedImport out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out.path += '/';
        out.path += parts[i];
    }
    out.marker_name = fmt::format("\"{}\"", name);
    return out;
}

tl::expected<ResolvedImport, ShaderError> resolve_bracketed(std::string_view path,
                                                            std::string_view name) {
    std::string_view space = "minecraft", rest = name;
    // Without a colon the namespace stays minecraft, so <a.glsl> becomes
    // assets/minecraft/shaders/include/a.glsl. A second colon ends up in rest and fails the check
    // below.
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) {
        space = name.substr(0, colon);
        rest = name.substr(colon + 1);
    }
    if (!is_valid_id_part(space, false) || !is_valid_id_part(rest, true))
        return tl::unexpected(texts::broken_import(path, name));
    return ResolvedImport{fmt::format("assets/{}/shaders/include/{}", space, rest),
                          fmt::format("<{}>", name)};
}

// The import a "#moj_import" line names, nothing when the line is left as
// it is (not an import, or a name without its closing character).
tl::expected<std::optional<ResolvedImport>, ShaderError> import_of(std::string_view path,
                                                                   std::string_view line) {
    const std::optional<std::string_view> rest = match_directive(line, "moj_import");
    if (!rest || rest->empty()) return std::nullopt;
    const char open = rest->front();
    if (open != '"' && open != '<') return std::nullopt;
    // Searching from 1 skips the opening character, which for a quoted name equals the closing
    // one. Text after the closing character is dropped with the line.
    const std::size_t close = rest->find(open == '"' ? '"' : '>', 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view name = rest->substr(1, close - 1);
    if (open == '"') return TRY(resolve_relative(path, name));
    return TRY(resolve_bracketed(path, name));
}

bool is_blank(std::string_view text) {
    return trim_unicode(text).empty();
}

}  // namespace

bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode(std::string_view text) {
    while (!text.empty()) {
        const auto d = platform::text::decode_utf8(text);
        if (!d.valid || !is_unicode_space(d.code_point)) break;
        text.remove_prefix(d.length);
    }
    while (!text.empty()) {
        // Step back to the start of the last sequence.
        std::size_t start = text.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        // The sequence must end exactly at the end of the text, or the wrong bytes would be cut.
        // U+3000 is E3 80 80: the step back passes both 80 bytes, and all three are removed
        // together.
        const auto d = platform::text::decode_utf8(text.substr(start));
        if (!d.valid || start + d.length != text.size() || !is_unicode_space(d.code_point)) break;
        text.remove_suffix(d.length);
    }
    return text;
}

std::optional<Utf8Fault> utf8_fault(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        const auto d = platform::text::decode_utf8(bytes.substr(i));
        if (d.valid) {
            i += d.length;
            continue;
        }
        // A valid lead byte whose sequence the end of the text cut short.
        if (b >= 0xC2 && b <= 0xF4 && i + d.length == bytes.size())
            return Utf8Fault{true, d.length, i};
        // Bytes such as C0 or FF come here even at the end of the text, since nothing that
        // followed could complete them.
        return Utf8Fault{false, d.length, i};
    }
    return std::nullopt;
}

std::optional<std::string_view> match_directive(std::string_view line, std::string_view keyword) {
    line = trim_unicode(line);
    if (!line.starts_with('#')) return std::nullopt;
    line = trim_unicode(line.substr(1));
    if (!line.starts_with(keyword)) return std::nullopt;
    line.remove_prefix(keyword.size());
    // A word character here means a longer keyword. A directive with nothing after it still
    // matches and gives an empty view, not an empty optional.
    if (!line.empty() && is_word_char(line.front())) return std::nullopt;
    return trim_unicode(line);
}

// Reads only the leading digits, so "#version 150 core" gives 150. No digits, or a number beyond
// 32 bits, gives nothing.
std::optional<std::uint32_t> parse_version_directive(std::string_view line) {
    const std::optional<std::string_view> rest = match_directive(line, "version");
    if (!rest) return std::nullopt;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (char c : *rest) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however many digits
        // follow.
        if (value > 0xFFFFFFFFu) return std::nullopt;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

bool is_valid_id_part(std::string_view text, bool allow_slash) {
    if (text.empty()) return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                        c == '.' || (allow_slash && c == '/');
        if (!ok) return false;
    }
    return true;
}

tl::expected<std::string, ShaderError> read_shader_source(std::string_view path,
                                                          const ResourceReader& reader) {
    std::optional<resources::Bytes> bytes = TRY(reader.read(path));
    if (!bytes) return tl::unexpected(texts::no_shader_file(path));
    // Limits a single file before it is copied; expand_shader_imports applies the same limit to
    // the sum of all files.
    if (bytes->size() > max_shader_source_bytes)
        return tl::unexpected(texts::source_too_large(path, max_shader_source_bytes));
    std::string text(bytes->begin(), bytes->end());
    if (auto fault = utf8_fault(text))
        return tl::unexpected(texts::shader_file_not_utf8(path, *fault));
    return text;
}

// Returns one file's text with its imports expanded in place. depth is 0 for the top file and
// grows by one per nested import, so 32 levels pass and the 33rd fails.
tl::expected<std::string, ShaderError> expand_shader_imports(IncludeContext& context,
                                                             std::string_view path,
                                                             std::string_view text,
                                                             std::uint32_t depth, bool imported) {
    if (depth > max_import_depth) return tl::unexpected(texts::imports_too_deep(path));
    std::string out;
    bool version_seen = false;
    for (std::string_view line : split_lines(text)) {
        if (out.size() > max_shader_source_bytes)
            return tl::unexpected(texts::source_too_large(path, max_shader_source_bytes));
        // Only the first version line that parses in a file counts towards the highest version;
        // later ones are copied unchanged.
        if (!version_seen) {
            if (auto version = parse_version_directive(line)) {
                context.highest_version = std::max(context.highest_version, *version);
                version_seen = true;
                if (imported) {
                    // The line ending stays outside the comment, so CR LF or LF is kept and the
                    // next line still starts on its own.
                    std::size_t body = line.size();
                    while (body > 0 && (line[body - 1] == '\n' || line[body - 1] == '\r')) --body;
                    out += "/*";
                    out += line.substr(0, body);
                    out += "*/";
                    out += line.substr(body);
                    continue;
                }
            }
        }
        std::optional<ResolvedImport> import = TRY(import_of(path, line));
        if (!import) {
            out += line;
            continue;
        }
        const std::string marker = fmt::format("/*#moj_import {}*/\n", import->marker_name);
        // The path enters the set before the file is read, so files that import each other end
        // here with a marker instead of recursing on. A quoted and a bracketed name that resolve
        // to one path count as the same file.
        if (!context.included.insert(import->path).second) {
            out += marker;
            continue;
        }
        const std::string source = TRY(read_shader_source(import->path, *context.reader));
        // The sum starts at the top file's size, so the limit covers the stage as a whole: a top
        // file of 600000 bytes and an import of 500000 together exceed 1048576.
        context.bytes_read += source.size();
        if (context.bytes_read > max_shader_source_bytes)
            return tl::unexpected(texts::source_too_large(import->path, max_shader_source_bytes));
        if (is_blank(source)) {
            out += marker;
            continue;
        }
        out += TRY(expand_shader_imports(context, import->path, source, depth + 1, true));
        // An imported file may end without a line feed. The importer's next line would then join
        // its last one, and a directive there would no longer start a line.
        if (!out.ends_with('\n')) out += '\n';
    }
    if (out.size() > max_shader_source_bytes)
        return tl::unexpected(texts::source_too_large(path, max_shader_source_bytes));
    return out;
}

tl::expected<std::string, ShaderError> preprocess_pack_shader(std::string_view path,
                                                              const ResourceReader& reader,
                                                              const ShaderDefines& defines) {
    const std::string source = TRY(read_shader_source(path, reader));
    // A fresh context per stage lets the vertex and fragment shaders each import the same file.
    // The top file's size is counted here because the expansion adds only imported files.
    IncludeContext context{&reader, {}, 0, source.size()};
    std::string text = TRY(expand_shader_imports(context, path, source, 0, false));

    // Rewrites the first version line found. One that was commented out does not match, as it no
    // longer starts with #. A top version of 150 and an import of 330 give "#version 330", and a
    // profile such as core is dropped. Text without a version line gets none.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        if (parse_version_directive(std::string_view(text).substr(at, end - at))) {
            text.replace(at, end - at, fmt::format("#version {}\n", context.highest_version));
            break;
        }
        at = end;
    }

    std::string block;
    for (const auto& [name, value] : defines.values)
        block += fmt::format("#define {} {}\n", name, value);
    for (const std::string& flag : defines.flags) block += fmt::format("#define {}\n", flag);
    if (block.empty()) return text;
    // The defines go after the first line, because GLSL wants a version line ahead of other
    // directives. For pipeline/gui_text_grayscale they are "#define IS_GUI" and "#define
    // IS_GRAYSCALE", each on its own line.
    const std::size_t first = text.find('\n');
    if (first == std::string::npos) return text + block;
    return fmt::format("{}{}{}", std::string_view(text).substr(0, first + 1), block,
                       std::string_view(text).substr(first + 1));
}

}  // namespace client::shaders
