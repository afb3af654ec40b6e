#pragma once
// The resource library's error: a file that did not open or read, a file
// that did not read as what it must be, or a layer stack beyond its limits.
// The libraries above carry it as a case of their own errors, up to the
// shell's (client/shell/client_error). Its display text is what the player
// sees; the debug form names the case and its fields for diagnostics.

#include "client/resources/file_errors.hpp"
#include "client/resources/library_error.hpp"
#include "platform/base/try.hpp"
#include "platform/json/error.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <variant>

namespace client::resources {

struct ResourceCases {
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
                TooManyElements,     // second: the limit of a model's elements
                BadEntryHeader,
                DamagedEntryData,
                EntryMismatch,  // the entry's size or checksum against the directory
                BadAssetHash    // name: the asset; value: its hash
            };
            Kind kind = Kind::DamagedEntryData;
            std::string name;
            std::string value;
            std::uint64_t first = 0;
            std::uint64_t second = 0;

            bool operator==(const Fault&) const = default;
        };
        using Detail = std::variant<platform::json::Error, ArchiveError, PngError, PackMetaError,
                                    BlockStateError, Fault>;

        std::string what;
        Detail detail;

        // The reader's fault as the player reads it after "okunamadı: ".
        std::string detail_text() const;
    };
    // Something the resource layers need is missing or beyond their limits.
    struct Invalid {
        enum class Kind : std::uint8_t {
            NoAssetIndex,  // subject: the index directory
            TooManyPacks,
            AssetStoreClosed,   // subject: the resource path
            LayerArchiveClosed  // subject: the resource path
        };
        Kind kind = Kind::NoAssetIndex;
        std::string subject;
    };
    using Value = std::variant<Io, Parse, Invalid>;
};
using ResourceError = LibraryError<ResourceCases>;

ResourceError resource_error_io(std::filesystem::path path, std::error_code source);
ResourceError resource_error_parse(std::string what, ResourceError::Parse::Detail detail);
ResourceError resource_error_parse(std::string what, ResourceError::Parse::Fault::Kind kind,
                                   std::string name = {}, std::string value = {},
                                   std::uint64_t first = 0, std::uint64_t second = 0);
ResourceError resource_error_invalid(ResourceError::Invalid::Kind kind, std::string subject = {});

// A path as the player sees it: bytes that are not UTF-8 become U+FFFD.
std::string display_path(const std::filesystem::path& path);
// The last component of a path in display form, or the whole path when it
// has none (a root, or one ending in "..").
std::string display_name(const std::filesystem::path& path);

}  // namespace client::resources

extern template class client::resources::LibraryError<client::resources::ResourceCases>;
