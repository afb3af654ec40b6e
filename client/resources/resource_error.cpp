/*
 * Turns the resource library's failures into text. An error value holds one case; case_display,
 * case_debug and case_cause are overloads told apart by the case's type, and the LibraryError
 * instantiation below ties them to the error. A Parse case holds the fault of one reader as a
 * variant, and detail_text() asks that fault for its own words, so the display() methods further
 * down supply the tail of a Parse message. The resource_error_* functions build the cases, and a
 * fault's kind decides which of its other fields the text reads. Nothing here keeps state.
 */
#include "client/resources/resource_error.hpp"

#include "client/resources/archive.hpp"
#include "client/resources/blockstate.hpp"
#include "client/resources/library_error_members.hpp"
#include "client/resources/pack_meta.hpp"
#include "client/resources/png.hpp"

#include "platform/base/overloaded.hpp"
#include "platform/base/text.hpp"

#include <utility>

namespace client::resources {

namespace {

using platform::Overloaded;

// Words for a Parse::Fault, reached through detail_text(). The switch has no default, so a
// compiler that warns about unhandled enumerators can point at a kind added without a text; the
// empty string after it is for a value outside the enum.
std::string fault_text(const ResourceCases::Parse::Fault& e) {
    using K = ResourceCases::Parse::Fault::Kind;
    switch (e.kind) {
        case K::UnsupportedEntry:
            return "desteklenmeyen sıkıştırma ya da şifreli dosya";
        case K::EntryTooLarge:
            return "dosya çok büyük";
        case K::PackBudgetExceeded:
            return "paketin toplam boyut sınırı aşıldı";
        case K::TooManyElements:
            // The limit travels in `second`, which defaults to 0, so a caller that leaves it out
            // gets a text naming 0 as the limit.
            return fmt::format("modelin öğe sayısı {} sınırını aşıyor", e.second);
        case K::BadEntryHeader:
            return "dosya başlığı bozuk";
        case K::DamagedEntryData:
            return "sıkıştırılmış veri bozuk";
        case K::EntryMismatch:
            return "içerik listedeki boyut ya da sağlama toplamıyla uyuşmuyor";
        case K::BadAssetHash:
            return fmt::format("`{}` için geçersiz özet: {}", e.name, e.value);
    }
    return {};
}

}  // namespace

// The cases' texts, which the error finds by their type.
std::string case_display(const ResourceCases::Io& e) {
    // The system's reason is left out of this text; it goes out through case_debug() and
    // case_cause() instead.
    return fmt::format("Dosya işlemi başarısız: {}", display_path(e.path));
}

std::string case_display(const ResourceCases::Parse& e) {
    // With `what` "a.png" and a PngError of kind NoSignature this gives "a.png okunamadı: PNG
    // imzası yok". An empty detail text would leave the sentence ending at the colon.
    return fmt::format("{} okunamadı: {}", e.what, e.detail_text());
}

std::string case_display(const ResourceCases::Invalid& e) {
    using K = ResourceCases::Invalid::Kind;
    // TooManyPacks ignores `subject`, while the other kinds put it into the sentence, so they need
    // it filled by whoever builds the error.
    switch (e.kind) {
        case K::NoAssetIndex:
            return fmt::format("Varlık deposunda dizin yok: {}", e.subject);
        case K::TooManyPacks:
            return "Çok fazla doku paketi";
        case K::AssetStoreClosed:
            return fmt::format("{}: varlık deposu açık değil", e.subject);
        case K::LayerArchiveClosed:
            return fmt::format("{}: katmanın arşivi açık değil", e.subject);
    }
    return {};
}

std::string case_debug(const ResourceCases::Io& e) {
    // The doubled braces print as single ones, and {:?} quotes and escapes the strings, so a line
    // break in a path cannot split the diagnostic.
    return fmt::format("Io {{ path: {:?}, source: {:?} }}", display_path(e.path),
                       e.source.message());
}

std::string case_debug(const ResourceCases::Parse& e) {
    return fmt::format("Parse {{ what: {:?}, detail: {:?} }}", e.what, e.detail_text());
}

std::string case_debug(const ResourceCases::Invalid& e) {
    // Unlike the two forms above, this one is left to kind_debug, which receives the case together
    // with its display text.
    return kind_debug("Invalid", e, case_display(e));
}

// Hands on the error code that Io holds as a field. Parse and Invalid have no such overload here.
std::error_code case_cause(const ResourceCases::Io& e) {
    return e.source;
}

std::string ResourceCases::Parse::detail_text() const {
    // For a Fault both lambdas match equally well, and the non-template one wins, so faults go to
    // fault_text() and the other alternatives to their own display(). A type added to Detail must
    // therefore have a display() returning std::string, or this does not compile.
    return std::visit(Overloaded{
                          [](const Fault& f) { return fault_text(f); },
                          [](const auto& typed) { return typed.display(); },
                      },
                      detail);
}

}  // namespace client::resources

// The header declares this instantiation extern, so units that include it count on the members
// being generated here, from library_error_members.hpp. Without this line their uses of those
// members would not link.
template class client::resources::LibraryError<client::resources::ResourceCases>;

namespace client::resources {

ResourceError resource_error_io(std::filesystem::path path, std::error_code source) {
    return ResourceError{ResourceError::Io{std::move(path), source}};
}

ResourceError resource_error_parse(std::string what, ResourceError::Parse::Detail detail) {
    return ResourceError{ResourceError::Parse{std::move(what), std::move(detail)}};
}

// Shorthand that packs a Fault and passes it to the overload above. The trailing arguments are
// positional, so a limit in `second` needs the ones before it written out: kind TooManyElements
// with {}, {}, 0, 500 reads "modelin öğe sayısı 500 sınırını aşıyor".
ResourceError resource_error_parse(std::string what, ResourceError::Parse::Fault::Kind kind,
                                   std::string name, std::string value, std::uint64_t first,
                                   std::uint64_t second) {
    return resource_error_parse(
        std::move(what),
        ResourceError::Parse::Fault{kind, std::move(name), std::move(value), first, second});
}

ResourceError resource_error_invalid(ResourceError::Invalid::Kind kind, std::string subject) {
    return ResourceError{ResourceError::Invalid{kind, std::move(subject)}};
}

std::string ArchiveError::display() const {
    switch (kind) {
        case Kind::TooShort:
            return "invalid Zip archive: file too short";
        case Kind::NoDirectoryEnd:
            return "invalid Zip archive: could not find central directory end";
        case Kind::MultiDisk:
            return "unsupported Zip archive: multi-disk files are not supported";
        case Kind::Zip64EndMisplaced:
            return "invalid Zip archive: ZIP64 end record out of place";
        case Kind::Zip64EndSignature:
            return "invalid Zip archive: bad ZIP64 end record signature";
        case Kind::DirectoryOutsideFile:
            return "invalid Zip archive: central directory lies outside the file";
        case Kind::DirectoryEndsEarly:
            return "invalid Zip archive: central directory ends early";
        case Kind::BadDirectoryHeader:
            return "invalid Zip archive: invalid central directory header";
        case Kind::BadZip64Extra:
            return "invalid Zip archive: damaged ZIP64 extra field";
        case Kind::Io:
            // The one kind whose words come from the stored error code; the other kinds do not
            // read `io`.
            return io.message();
    }
    return {};
}

std::string BlockStateError::display() const {
    // `subject` is read for KeyWithoutEquals, ListNotArray and UnreadableWhenValue.
    // KeyWithoutEquals with subject "facing" gives "`facing` anahtarında `=` yok".
    switch (kind) {
        case Kind::NoDefinition:
            return "`variants` da `multipart` da yok";
        case Kind::VariantsNotObject:
            return "`variants` nesne değil";
        case Kind::MultipartNotArray:
            return "`multipart` dizi değil";
        case Kind::PartWithoutApply:
            return "`multipart` parçasında `apply` yok";
        case Kind::KeyWithoutEquals:
            return fmt::format("`{}` anahtarında `=` yok", subject);
        case Kind::EmptyModelList:
            return "model listesi boş";
        case Kind::NoModel:
            return "`model` yok";
        case Kind::WhenNotObject:
            return "`when` nesne değil";
        case Kind::ListNotArray:
            return fmt::format("`{}` dizi değil", subject);
        case Kind::UnreadableWhenValue:
            return fmt::format("`when` içindeki `{}` değeri okunamadı", subject);
    }
    return {};
}

std::string PngError::display() const {
    // `width` and `height` matter for the two size kinds and `detail` for Decoder; the remaining
    // kinds have fixed texts.
    switch (kind) {
        case Kind::NoSignature:
            return "PNG imzası yok";
        case Kind::TooLarge:
            return fmt::format("boyutu çok büyük ({} × {})", width, height);
        case Kind::SizeRefused:
            return fmt::format("boyutu kabul edilmiyor ({} × {})", width, height);
        case Kind::NoDecoder:
            return "PNG çözücüsü kurulamadı";
        case Kind::RowLength:
            return "satır uzunluğu beklenmedik";
        case Kind::Damaged:
            return "PNG verisi bozuk";
        case Kind::Decoder:
            return detail;
    }
    return {};
}

namespace {

// The fault without its layer, kept apart from display() so that the layer's prefix is added in
// one place. `value` holds the name or text to quote, `first` and `second` the format numbers.
std::string pack_meta_text(const PackMetaError& e) {
    using K = PackMetaError::Kind;
    switch (e.kind) {
        case K::NotUtf8:
            return "dosya UTF-8 değil";
        case K::Json:
            return e.json.display();
        case K::RootNotObject:
            return "dosyanın kökü bir nesne değil";
        case K::EntriesNotList:
            return "`overlays.entries` bir liste değil";
        case K::EntryNotObject:
            return "`overlays.entries` içinde nesne olmayan bir girdi var";
        case K::NoDirectory:
            return "bir katmanın `directory` alanı yok";
        case K::BadDirectory:
            return fmt::format("`{}` geçerli bir katman klasörü adı değil", e.value);
        case K::NotInteger:
            return fmt::format("`{}` bir tam sayı değil", e.value);
        case K::ElementCount:
            // The bounds 1 and 256 are part of the sentence and do not come from the error, so
            // they must be changed together with the check that raises this kind.
            return fmt::format("`{}` 1 ile 256 arasında eleman taşımalı", e.value);
        case K::Negative:
            return fmt::format("`{}` negatif olamaz", e.value);
        case K::FormatsNotPair:
            return fmt::format("`formats` iki elemanlı olmalı: {}", e.value);
        case K::FormatsBounds:
            return fmt::format("`formats` içinde `min_inclusive` ve `max_inclusive` olmalı: {}",
                               e.value);
        case K::FormatsReversed:
            return fmt::format("`formats` aralığı ters: {}", e.value);
        case K::MinMaxApart:
            return "`min_format` ve `max_format` birlikte verilmeli";
        case K::FormatsRequired:
            return fmt::format(
                "`formats` alanı yok; paket {} ve öncesi biçimlere uzandığı için bütün "
                "katmanlarda zorunlu",
                e.first);
        case K::MinAboveMax:
            return "`min_format`, `max_format`'tan büyük";
        case K::FormatsUnused:
            return fmt::format("`formats` alanı {} biçiminden başlayarak kullanılmıyor", e.first);
        case K::StartsDiffer:
            // `first` belongs to `formats` and `second` to `min_format`: 15 and 18 read "`formats`
            // 15'den, `min_format` 18'den başlıyor". EndsDiffer keeps the same order for the upper
            // ends, and swapping the two would blame the wrong field.
            return fmt::format("`formats` {}'den, `min_format` {}'den başlıyor", e.first, e.second);
        case K::EndsDiffer:
            return fmt::format("`formats` {}'de, `max_format` {}'de bitiyor", e.first, e.second);
        case K::RangeRequired:
            return fmt::format(
                "{}'ten yeni biçimler için `min_format` ve `max_format` alanları zorunlu", e.first);
    }
    return {};
}

}  // namespace

// An empty `layer` means the fault is not tied to a named layer and the text stands alone. With
// layer "yeni" and kind MinMaxApart the result is "`yeni` katmanı: `min_format` ve `max_format`
// birlikte verilmeli".
std::string PackMetaError::display() const {
    if (layer.empty()) return pack_meta_text(*this);
    return fmt::format("`{}` katmanı: {}", layer, pack_meta_text(*this));
}

// The conversion can lose bytes, so two different paths may come out as the same text. Use the
// result for messages, not to open a file.
std::string display_path(const std::filesystem::path& path) {
    return platform::text::utf8_lossy(path.native());
}

std::string display_name(const std::filesystem::path& path) {
    const auto name = path.filename();
    // filename() is empty for a root and also for a path with a trailing slash, and "." or ".."
    // would tell the player nothing. So "packs/a.zip" shows as "a.zip", but "packs/" shows whole.
    if (name.empty() || name == "." || name == "..") return display_path(path);
    return display_path(name);
}

}  // namespace client::resources
