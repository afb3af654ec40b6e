#pragma once
// The error value of the client's libraries below the shell: resource
// loading, shaders, rendering, the GUI, items, fonts and audio. The shell
// carries it on to the player in its own error (client/shell/client_error).
// Its display text is what the player sees; the debug form names the case
// and its fields for diagnostics.

#include "client/resources/file_errors.hpp"
#include "platform/base/try.hpp"
#include "platform/json/error.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace client::resources {

struct ClientError {
    struct Io {
        std::filesystem::path path;
        std::error_code source;
    };
    // A file did not read as what it must be: `what` names the file, `detail`
    // is the reader's fault as the reader gave it.
    struct Parse {
        // A fault the readers of this library find beyond their typed errors.
        struct Fault {
            enum class Kind : std::uint8_t {
                UnsupportedEntry,  // an archive entry's compression, or an encrypted entry
                EntryTooLarge,
                PackBudgetExceeded,  // the pack's files beyond its total budget
                TooManyElements,     // first: a model's elements; second: the limit
                BadEntryHeader,
                DamagedEntryData,
                EntryMismatch,       // the entry's size or checksum against the directory
                BadAssetHash,        // name: the asset; value: its hash
                PixelCountMismatch,  // a decoded image against its size
                IncompleteUtf8,      // first: where the cut sequence starts
                InvalidUtf8          // first: the sequence's length; second: where it starts
            };
            Kind kind = Kind::DamagedEntryData;
            std::string name;
            std::string value;
            std::uint64_t first = 0;
            std::uint64_t second = 0;

            bool operator==(const Fault&) const = default;
        };
        // The text of a library that gives no typed fault (the shader
        // compiler, its validator), or of a library above this one.
        struct Message {
            std::string text;

            bool operator==(const Message&) const = default;
        };
        using Detail = std::variant<platform::json::Error, ArchiveError, PngError, PackMetaError,
                                    BlockStateError, Fault, Message>;

        std::string what;
        Detail detail;

        // The reader's fault as the player reads it after "okunamadı: ".
        std::string detail_text() const;
    };
    // Something the client needs is missing or out of its limits.
    struct Invalid {
        enum class Kind : std::uint8_t {
            UnevenGlyphRows,       // subject: the font; detail: the page's file
            AscentAboveHeight,     // subject: the font; detail: the page's file; first: ascent
            GlyphImageTooSmall,    // subject: the image
            NoGlyphPages,          // subject: the font
            MissingGameFile,       // subject: the path
            AtlasOverflow,         // subject: what; first, second: its width and height
            GuiTextureTooLarge,    // first: the texture's side; second: the device's limit
            NoPipelineDefinition,  // subject: the pipeline
            NoPipeline,            // subject: the pipeline
            NoVertexFormat,        // subject: the format
            NoDynamicTransforms,
            WeaponWorkerFailed,
            MeshWorkerStart,     // detail: the system's reason
            MeshWorkersStopped,  // detail: the last stopped worker's reason
            NoAssetIndex,        // subject: the index directory
            TooManyPacks,
            AssetStoreClosed,      // subject: the resource path
            LayerArchiveClosed,    // subject: the resource path
            NoShaderFile,          // subject: the path
            BrokenShaderImport,    // subject: the path; detail: the import's name
            ShaderImportsTooDeep,  // subject: the path
            ShaderTooLarge,        // subject: the path; first: the limit in bytes
            ShaderRewrite          // subject: the path; detail: the rewrite's fault
        };
        Kind kind = Kind::MissingGameFile;
        std::string subject;
        std::string detail;
        std::int64_t first = 0;
        std::int64_t second = 0;
    };
    // The graphics device or something made on it.
    struct Graphics {
        enum class Kind : std::uint8_t {
            Gpu,  // cause: the GPU layer's text
            BlockModelsTooLarge,
            EntityDrawing,  // cause: the GPU layer's text
            GpuResource     // subject: what was made; cause: the GPU layer's text
        };
        Kind kind = Kind::Gpu;
        std::string cause;
        std::string subject;
    };
    using Value = std::variant<Io, Parse, Invalid, Graphics>;

    // Defined in the library: the variant's copies, moves and destructor are
    // compiled there once instead of in every file that passes an error on.
    ClientError();
    // Built from one of the cases: `ClientError{ClientError::Io{...}}`.
    explicit ClientError(Value value);
    ClientError(const ClientError&);
    ClientError(ClientError&&) noexcept;
    ClientError& operator=(const ClientError&);
    ClientError& operator=(ClientError&&) noexcept;
    ~ClientError();

    Value value;

    std::string display() const;
    std::string debug() const;
    // The operating system's error behind an Io case; the other cases have none.
    std::optional<std::error_code> cause() const;

    template <class Case>
    const Case* as() const {
        return std::get_if<Case>(&value);
    }
};

ClientError client_error_io(std::filesystem::path path, std::error_code source);
ClientError client_error_parse(std::string what, ClientError::Parse::Detail detail);
ClientError client_error_parse(std::string what, ClientError::Parse::Fault::Kind kind,
                               std::string name = {}, std::string value = {},
                               std::uint64_t first = 0, std::uint64_t second = 0);
ClientError client_error_invalid(ClientError::Invalid::Kind kind, std::string subject = {},
                                 std::string detail = {}, std::int64_t first = 0,
                                 std::int64_t second = 0);
ClientError client_error_graphics(ClientError::Graphics::Kind kind, std::string cause = {},
                                  std::string subject = {});

// A path as the player sees it: bytes that are not UTF-8 become U+FFFD.
std::string display_path(const std::filesystem::path& path);
// The last component of a path in display form, or the whole path when it
// has none (a root, or one ending in "..").
std::string display_name(const std::filesystem::path& path);

}  // namespace client::resources

template <>
struct fmt::formatter<client::resources::ClientError> : fmt::formatter<std::string_view> {
    auto format(const client::resources::ClientError& e, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.display(), ctx);
    }
};
